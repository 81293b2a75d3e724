#include "builder/bar_chart_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "builder/color_combo.h"
#include "builder/item_list.h"
#include "builder_objects.h"
#include "chart_dialog_support.h"
#include "charts/bar_chart.h"
#include "charts/bar_chart_control.h"
#include "document/object_manager.h"
#include "fake_surface.h"

namespace krv {
namespace {

using namespace chart_dialog_test;

class BarChartDialog : public ExerciseObjectsTest {
 protected:
  TKRVBarChart* Chart(const QString& name) { return dynamic_cast<TKRVBarChart*>(problem.FindObject(name)); }
  QString Xml(const QString& name = QStringLiteral("B1")) { return ObjectXml(problem, "BarChart", name); }
  bool Edit(const QString& name, std::function<void(TdlgBarChart&)> script) {
    AnswerWith<TdlgBarChart>(presenter, std::move(script));
    return EditBarChartObject(problem, &surface, Chart(name));
  }

  TKRVProblem problem;
  FakeSurface surface{problem};
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

TEST_F(BarChartDialog, ANewChartOpensWithItsDefaultsAndItsFirstBarInTheAxisMiddle) {
  problem.LoadFromBytes(Exercise({}));
  const QByteArray before = problem.SaveToBytes();
  AnswerWith<TdlgBarChart>(presenter, [](TdlgBarChart& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Edit Bar Chart");
    EXPECT_EQ(dialog.size(), QSize(635, 500));
    EXPECT_EQ(dialog.edtName->text(), "B1");
    dialog.btnPlotAdd->click();
    dialog.btnCancel->click();
  });
  TKRVBarChart* chart = nullptr;
  EXPECT_FALSE(EditBarChart(problem, chart, nullptr));
  EXPECT_EQ(problem.FindObject("B1"), nullptr);
  EXPECT_EQ(problem.ObjectManager().ControlCount(), 0);
  EXPECT_EQ(problem.SaveToBytes(), before);

  QStringList captions;
  AnswerWith<TdlgBarChart>(presenter, [&](TdlgBarChart& dialog) {
    EXPECT_TRUE(dialog.chbShowGrid->isChecked());
    EXPECT_TRUE(dialog.chbShowLegend->isChecked());
    EXPECT_EQ(dialog.radOrientation->checkedId(), 0);
    EXPECT_EQ(dialog.edtXMin->text(), "0");
    EXPECT_EQ(dialog.edtXMax->text(), "100");
    EXPECT_EQ(dialog.edtXTickSpacing->text(), "5");
    EXPECT_EQ(dialog.XLabelSpacing.radLabelSpacing->checkedId(), 1);
    EXPECT_EQ(dialog.XLabelSpacing.spnLabelSpacing->value(), 2);
    EXPECT_EQ(dialog.spnBarWidth->value(), 20);
    EXPECT_EQ(dialog.spnBarHeight->value(), 400);
    EXPECT_EQ(dialog.spnBarGap->value(), 25);
    // The wizard walks to the bars.
    for (int i = 0; i < 2; ++i) {
      captions << dialog.btnOK1->text();
      dialog.btnOK1->click();
    }
    captions << dialog.btnOK1->text();
    ASSERT_EQ(dialog.pageMain->currentIndex(), TdlgBarChart::pageBars);
    EXPECT_FALSE(dialog.pnlBarControls->isVisible());
    EXPECT_FALSE(dialog.spnBarHeight->isVisible());

    dialog.btnPlotAdd->click();
    EXPECT_TRUE(dialog.pnlBarControls->isVisible());
    EXPECT_EQ(dialog.edtPlotFuncExpr->text(), "50");
    EXPECT_EQ(dialog.edtBarLabel->text(), "Bar 1");
    EXPECT_EQ(dialog.cbxPlotFuncColor->Color(), rtl::RGB(0, 0, 255));
    EXPECT_EQ(dialog.lboxFunctions->Line(0), "1: 50");
    dialog.btnPlotAdd->click();
    EXPECT_EQ(dialog.WorkChart()->GetBar(1)->Color, rtl::RGB(255, 0, 0));
    EXPECT_EQ(dialog.PreviewChart()->BarCount(), 2);
    dialog.btnPlotRemove->click();
    EXPECT_EQ(dialog.WorkChart()->BarCount(), 1);
    dialog.btnOK1->click();
  });
  EXPECT_TRUE(EditBarChart(problem, chart, &surface));
  EXPECT_EQ(captions, (QStringList{"Next", "Next", "Save"}));
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(Xml().contains(R"(<axis labelspacing="2")")) << Xml().toStdString();
  EXPECT_TRUE(Xml().contains(R"(value="50" text="Bar 1")")) << Xml().toStdString();
}

TEST_F(BarChartDialog, TracksClampTheSizingAndTheEndsChoiceStoresMinusOne) {
  problem.LoadFromBytes(Exercise(R"(<BarChart name="B1" grid="1" barheight="1000" bargap="300">)"
                                 R"(<axis labelspacing="4" min="0" max="7" tickspacing="1"/></BarChart>)"));
  EXPECT_TRUE(Edit("B1", [](TdlgBarChart& dialog) {
    EXPECT_EQ(dialog.XLabelSpacing.spnLabelSpacing->value(), 4);
    EXPECT_EQ(dialog.spnBarHeight->value(), 600);
    EXPECT_EQ(dialog.spnBarGap->value(), 200);
    dialog.btnPlotAdd->click();
    EXPECT_EQ(dialog.edtPlotFuncExpr->text(), "3.5");
    dialog.XLabelSpacing.radLabelSpacing->button(0)->click();
    dialog.btnOK1->click();
  }));
  const QString xml = Xml();
  EXPECT_TRUE(xml.contains(R"(barheight="600")")) << xml.toStdString();
  EXPECT_TRUE(xml.contains(R"(bargap="200")")) << xml.toStdString();
  EXPECT_FALSE(xml.contains("labelspacing")) << xml.toStdString();
  EXPECT_EQ(Chart("B1")->LabelSpacing, -1);
}

TEST_F(BarChartDialog, AnAxisLimitThatDoesNotEvaluateAddsNoBar) {
  problem.LoadFromBytes(Exercise(R"(<BarChart name="B1"><axis min="0" max="10/nothing" tickspacing="1"/>)"
                                 R"(<bar color="clRed" value="4" text="a"/></BarChart>)"));
  EXPECT_FALSE(Edit("B1", [&](TdlgBarChart& dialog) {
    const int shown = presenter.messages().size();
    dialog.btnPlotAdd->click();
    ASSERT_EQ(presenter.messages().size(), shown + 1);
    EXPECT_EQ(presenter.messages().last().messageKind, ui::MessageKind::Error);
    EXPECT_EQ(dialog.WorkChart()->BarCount(), 1);
    EXPECT_EQ(dialog.lboxFunctions->LineCount(), 1);
    EXPECT_EQ(dialog.PreviewChart()->BarCount(), 1);
    dialog.btnCancel->click();
  }));
}

TEST_F(BarChartDialog, CancelAfterChangesLeavesTheExerciseAsItWas) {
  problem.LoadFromBytes(Exercise(R"(<BarChart name="B1" grid="1" legend="1" title="Visits">)"
                                 R"(<axis labelspacing="2" title="people" min="0" max="100" tickspacing="10"/>)"
                                 R"(<bar linecolor="clBlack" color="clBlue" value="40" text="Mon" hidelegend="1"/>)"
                                 R"(<bar linecolor="clNavy" color="clRed" value="70" text="Tue"/>)"
                                 R"(<label x="1" y="3" text="best"/></BarChart>)"));
  const QByteArray before = problem.SaveToBytes();
  EXPECT_FALSE(Edit("B1", [](TdlgBarChart& dialog) {
    dialog.pageMain->setCurrentIndex(TdlgBarChart::pageBars);
    EXPECT_EQ(dialog.lboxFunctions->Selected(), 0);
    EXPECT_TRUE(dialog.chbHideFromLegend->isChecked());
    dialog.edtBarLabel->setText("Sun");
    dialog.PlotParamChanged();
    dialog.spnBarWidth->setValue(40);
    dialog.radOrientation->button(1)->click();
    EXPECT_EQ(dialog.WorkChart()->GetBar(0)->Text, "Sun");
    EXPECT_EQ(dialog.PreviewChart()->Orientation(), barHorizontal);
    dialog.btnCancel->click();
  }));
  EXPECT_EQ(problem.SaveToBytes(), before);
  // OK without changes keeps every bar and the label the dialog does not edit.
  EXPECT_TRUE(Edit("B1", [](TdlgBarChart& dialog) { dialog.btnOK1->click(); }));
  EXPECT_EQ(problem.SaveToBytes(), before);
}

TEST_F(BarChartDialog, APictureOfEachPageWithTheChartCentredAndThePointerInTheStatusBar) {
  problem.LoadFromBytes(Exercise(R"(<BarChart name="B1" grid="1" legend="1" title="Visits">)"
                                 R"(<axis labelspacing="2" title="people" min="0" max="100" tickspacing="10"/>)"
                                 R"(<bar color="clBlue" value="40" text="Mon"/><bar color="clRed" value="70" text="Tue"/>)"
                                 R"(</BarChart>)"));
  EXPECT_FALSE(Edit("B1", [](TdlgBarChart& dialog) {
    const char* names[] = {"barchart_dialog_graph.png", "barchart_dialog_axis.png", "barchart_dialog.png"};
    for (int page = 0; page < 3; ++page) {
      dialog.pageMain->setCurrentIndex(page);
      QApplication::processEvents();
      EXPECT_TRUE(SavePicture(dialog, QString::fromLatin1(names[page])));
    }
    const QRect chart = dialog.PreviewChart()->geometry();
    EXPECT_EQ(chart.left(), (dialog.pnlPreview->width() - chart.width()) / 2);
    EXPECT_EQ(chart.top(), (dialog.pnlPreview->height() - chart.height()) / 2);
    dialog.resize(800, 600);
    QApplication::processEvents();
    const QRect moved = dialog.PreviewChart()->geometry();
    EXPECT_EQ(moved.left(), (dialog.pnlPreview->width() - moved.width()) / 2);
    emit dialog.PreviewChart()->ImageMouseMove(Qt::NoModifier, chart.width() / 2, chart.height() / 2);
    EXPECT_TRUE(dialog.pnlStatus->text().contains(',')) << dialog.pnlStatus->text().toStdString();
    dialog.btnCancel->click();
  }));
}

}  // namespace
}  // namespace krv
