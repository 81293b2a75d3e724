#include "builder/pie_chart_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "builder/color_combo.h"
#include "builder/item_list.h"
#include "builder_objects.h"
#include "chart_dialog_support.h"
#include "charts/pie_chart.h"
#include "charts/pie_chart_control.h"
#include "document/object_manager.h"
#include "fake_surface.h"

namespace krv {
namespace {

using namespace chart_dialog_test;

class PieChartDialog : public ExerciseObjectsTest {
 protected:
  TKRVPieChart* Chart(const QString& name) { return dynamic_cast<TKRVPieChart*>(problem.FindObject(name)); }
  QString Xml(const QString& name = QStringLiteral("P1")) { return ObjectXml(problem, "piechart", name); }
  bool Edit(const QString& name, std::function<void(TdlgPieChart&)> script) {
    AnswerWith<TdlgPieChart>(presenter, std::move(script));
    return EditPieChartObject(problem, &surface, Chart(name));
  }

  TKRVProblem problem;
  FakeSurface surface{problem};
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

TEST_F(PieChartDialog, ANewChartTakesPiecesInPaletteOrderAndCancelLeavesNothing) {
  problem.LoadFromBytes(Exercise({}));
  const QByteArray before = problem.SaveToBytes();
  AnswerWith<TdlgPieChart>(presenter, [](TdlgPieChart& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Edit PieChart");
    EXPECT_EQ(dialog.size(), QSize(656, 477));
    EXPECT_EQ(dialog.edtName->text(), "P1");
    EXPECT_EQ(dialog.pgcPieces->currentWidget(), dialog.shtPieceBlank);
    dialog.pageMain->setCurrentIndex(TdlgPieChart::pageData);
    dialog.btnAddPiePiece->click();
    dialog.btnCancel->click();
  });
  TKRVPieChart* chart = nullptr;
  EXPECT_FALSE(EditPieChart(problem, chart, nullptr));
  EXPECT_EQ(problem.FindObject("P1"), nullptr);
  EXPECT_EQ(problem.ObjectManager().ControlCount(), 0);
  EXPECT_EQ(problem.SaveToBytes(), before);

  QStringList captions;
  AnswerWith<TdlgPieChart>(presenter, [&](TdlgPieChart& dialog) {
    Activate(dialog);
    dialog.pageMain->setCurrentIndex(TdlgPieChart::pageData);
    for (int i = 0; i < 10; ++i) {
      dialog.btnAddPiePiece->click();
      EXPECT_EQ(QApplication::focusWidget(), dialog.edtPieceLabel);
      EXPECT_EQ(dialog.lboxPiePieces->Selected(), i);
      EXPECT_EQ(dialog.edtPieceValue->text(), "10");
    }
    const rtl::Color expected[] = {rtl::RGB(0, 0, 255), rtl::RGB(255, 0, 0), rtl::RGB(0, 255, 0)};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dialog.WorkChart()->GetPiece(i)->Color, expected[i]);
    EXPECT_EQ(dialog.WorkChart()->GetPiece(9)->Color, rtl::RGB(0, 0, 255));
    EXPECT_EQ(dialog.PreviewChart()->PieceCount(), 10);
    // An empty value is accepted and counts as nothing.
    dialog.edtPieceLabel->setText("Rent");
    dialog.edtPieceValue->setFocus();
    dialog.edtPieceValue->clear();
    dialog.lboxPiePieces->setFocus();
    EXPECT_TRUE(presenter.messages().isEmpty());
    EXPECT_EQ(dialog.WorkChart()->GetPiece(9)->Value.Text(), "");
    EXPECT_EQ(dialog.WorkChart()->GetPiece(9)->Desc, "Rent");
    EXPECT_TRUE(dialog.lboxPiePieces->Line(0).startsWith("1: ")) << dialog.lboxPiePieces->Line(0).toStdString();
    EXPECT_EQ(dialog.lboxPiePieces->Line(9), "10: Rent 0%");
    dialog.pageMain->setCurrentIndex(TdlgPieChart::pagePie);
    captions = WalkWizard(dialog, *dialog.btnOK1, *dialog.pageMain);
  });
  EXPECT_TRUE(EditPieChart(problem, chart, &surface));
  EXPECT_EQ(captions, (QStringList{"Next", "Next", "Save"}));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->PieceCount(), 10);
  EXPECT_EQ(Xml().count("<data "), 10) << Xml().toStdString();
}

// The rule under the value field holds: a value typed as a negative number, or one that
// comes out negative from a variable, is refused with that rule; the field keeps the
// focus and the slice keeps its value.
TEST_F(PieChartDialog, ANegativeValueIsRefusedUnderItsOwnRule) {
  problem.LoadFromBytes(Exercise(R"(<var name="n" type="int"><constraint><incl><expr>-2</expr></incl></constraint></var>)"
                                 R"(<piechart name="P1" title=""><legend visible="true" labelformat="percent"/>)"
                                 R"(<data desc="A" color="clBlue" value="6"/><data desc="B" color="clRed" value="4"/></piechart>)"));
  for (const char* typed : {"-3", "~n*2", "0-0.5"}) {
    SCOPED_TRACE(typed);
    EXPECT_FALSE(Edit("P1", [&](TdlgPieChart& dialog) {
      Activate(dialog);
      dialog.pageMain->setCurrentIndex(TdlgPieChart::pageData);
      dialog.lboxPiePieces->Select(1);
      dialog.edtPieceValue->setFocus();
      dialog.edtPieceValue->selectAll();
      QTest::keyClicks(dialog.edtPieceValue, typed);
      const int shown = presenter.messages().size();
      QTest::keyClick(dialog.edtPieceValue, Qt::Key_Return);
      ASSERT_EQ(presenter.messages().size(), shown + 1);
      EXPECT_TRUE(presenter.messages().last().text.contains("Use positive integers or decimals only."));
      EXPECT_EQ(QApplication::focusWidget(), dialog.edtPieceValue);
      EXPECT_EQ(dialog.WorkChart()->GetPiece(1)->Value.Text(), "4");
      EXPECT_EQ(dialog.lboxPiePieces->Line(1), "2: B 40%");
      dialog.edtPieceValue->setText("4");
      dialog.btnCancel->click();
    }));
  }
}

TEST_F(PieChartDialog, TheValueFormatIsRebuiltFromItsThreeControls) {
  problem.LoadFromBytes(Exercise(R"(<piechart name="P1"><legend valueformat="$#.##"/>)"
                                 R"(<data value="3" color="clBlue" desc="a"/></piechart>)"));
  EXPECT_TRUE(Edit("P1", [](TdlgPieChart& dialog) {
    EXPECT_EQ(dialog.spnFormatPrec->value(), 2);
    EXPECT_TRUE(dialog.chbFormatZeros->isChecked());
    EXPECT_FALSE(dialog.chbFormatComma->isChecked());
    dialog.btnOK1->click();
  }));
  EXPECT_TRUE(Xml().contains(R"(valueformat="-.##")")) << Xml().toStdString();

  EXPECT_TRUE(Edit("P1", [](TdlgPieChart& dialog) {
    dialog.chbFormatComma->click();
    EXPECT_EQ(dialog.WorkChart()->Legend.ValueFormat, "-,---.##");
    dialog.btnOK1->click();
  }));
  EXPECT_TRUE(Xml().contains(R"(valueformat="-,---.##")")) << Xml().toStdString();
  EXPECT_TRUE(Edit("P1", [](TdlgPieChart& dialog) {
    EXPECT_EQ(dialog.spnFormatPrec->value(), 2);
    EXPECT_TRUE(dialog.chbFormatZeros->isChecked());
    EXPECT_TRUE(dialog.chbFormatComma->isChecked());
    dialog.chbFormatZeros->click();
    dialog.spnFormatPrec->setValue(3);
    dialog.btnOK1->click();
  }));
  EXPECT_EQ(Chart("P1")->Legend.ValueFormat, MakeNumberMask(3, false, true));
}

TEST_F(PieChartDialog, SpacingsBeyondTheirTracksStayUntilATrackMoves) {
  problem.LoadFromBytes(Exercise(R"(<piechart name="P1"><legend visible="true" labelspacing="30" spacing="12"/></piechart>)"));
  EXPECT_TRUE(Edit("P1", [](TdlgPieChart& dialog) {
    EXPECT_EQ(dialog.trkLabelSPacing->value(), 20);
    EXPECT_EQ(dialog.spnLabelSpacing->value(), 30);
    dialog.chbShowLegend->click();
    EXPECT_EQ(dialog.WorkChart()->Legend.LabelSpacing, 30);
    dialog.btnOK1->click();
  }));
  EXPECT_EQ(Chart("P1")->Legend.LabelSpacing, 30);
  EXPECT_TRUE(Edit("P1", [](TdlgPieChart& dialog) {
    dialog.trkLegendSpacing->setValue(15);
    EXPECT_EQ(dialog.WorkChart()->Legend.LabelSpacing, 20);
    EXPECT_EQ(dialog.WorkChart()->Legend.LegendSpacing, 15);
    dialog.btnOK1->click();
  }));
  EXPECT_EQ(Chart("P1")->Legend.LabelSpacing, 20);
}

TEST_F(PieChartDialog, CancelAfterChangesLeavesTheExerciseAsItWas) {
  problem.LoadFromBytes(Exercise(R"(<piechart name="P1" size="medium" title="Budget"><legend visible="true" align="bottom" labelformat="percent"/>)"
                                 R"(<data value="30" color="clRed" desc="Food"/>)"
                                 R"(<data value="70" color="clLime" desc="Rent"/></piechart>)"));
  const QByteArray before = problem.SaveToBytes();
  EXPECT_FALSE(Edit("P1", [](TdlgPieChart& dialog) {
    EXPECT_EQ(dialog.radPieSize->checkedId(), 1);
    EXPECT_EQ(dialog.radAlignment->checkedId(), 3);
    EXPECT_EQ(dialog.lboxPiePieces->Line(0), "1: Food 30%");
    dialog.edtPieTitle->setText("Other");
    dialog.EditfieldExit();
    dialog.radPieSize->button(2)->click();
    dialog.btnAddPiePiece->click();
    dialog.lboxPiePieces->Select(0);
    dialog.btnPiePieceRemoveClick();
    EXPECT_EQ(dialog.WorkChart()->PieceCount(), 2);
    EXPECT_EQ(dialog.PreviewChart()->Title(), "Other");
    dialog.btnCancel->click();
  }));
  EXPECT_EQ(problem.SaveToBytes(), before);
}

TEST_F(PieChartDialog, APictureOfEachPage) {
  problem.LoadFromBytes(Exercise(R"(<piechart name="P1" size="medium" title="Budget">)"
                                 R"(<data value="30" color="clBlue" desc="Food"/>)"
                                 R"(<data value="70" color="clRed" desc="Rent"/></piechart>)"));
  EXPECT_FALSE(Edit("P1", [](TdlgPieChart& dialog) {
    const char* names[] = {"piechart_dialog_pie.png", "piechart_dialog.png", "piechart_dialog_legend.png"};
    for (int page = 0; page < 3; ++page) {
      dialog.pageMain->setCurrentIndex(page);
      QApplication::processEvents();
      EXPECT_TRUE(SavePicture(dialog, QString::fromLatin1(names[page])));
    }
    const QRect chart = dialog.PreviewChart()->geometry();
    EXPECT_EQ(chart.left(), (dialog.pnlPie->width() - chart.width()) / 2);
    EXPECT_EQ(chart.top(), (dialog.pnlPie->height() - chart.height()) / 2);
    dialog.btnCancel->click();
  }));
}

}  // namespace
}  // namespace krv
