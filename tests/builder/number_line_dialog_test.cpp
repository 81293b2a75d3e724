#include "builder/number_line_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include "builder/color_combo.h"
#include "builder/item_list.h"
#include "builder_objects.h"
#include "chart_dialog_support.h"
#include "charts/number_line.h"
#include "charts/number_line_control.h"
#include "document/object_manager.h"
#include "fake_surface.h"

namespace krv {
namespace {

using namespace chart_dialog_test;

class NumberLineDialog : public ExerciseObjectsTest {
 protected:
  TKRVNumberLine* Line(const QString& name) { return dynamic_cast<TKRVNumberLine*>(problem.FindObject(name)); }
  QString Xml(const QString& name = QStringLiteral("X1")) { return ObjectXml(problem, "NumberLine", name); }
  bool Edit(const QString& name, std::function<void(TdlgNumberLine&)> script) {
    AnswerWith<TdlgNumberLine>(presenter, std::move(script));
    return EditNumberLineObject(problem, &surface, Line(name));
  }
  // The intervals the preview draws.
  static QList<TQXNumberLinePlot*> PreviewPlots(TdlgNumberLine& dialog) {
    QList<TQXNumberLinePlot*> plots;
    TQXNumberLine* line = dialog.PreviewLine();
    for (int i = 0; i < line->GetPlotCount(); ++i)
      if (auto* plot = dynamic_cast<TQXNumberLinePlot*>(line->GetPlot(i))) plots << plot;
    return plots;
  }

  TKRVProblem problem;
  FakeSurface surface{problem};
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

TEST_F(NumberLineDialog, ANewLineOpensWithItsDefaultsAndCancelLeavesNothing) {
  problem.LoadFromBytes(Exercise({}));
  const QByteArray before = problem.SaveToBytes();
  AnswerWith<TdlgNumberLine>(presenter, [](TdlgNumberLine& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Edit Number Line");
    EXPECT_EQ(dialog.size(), QSize(635, 495));
    EXPECT_EQ(dialog.edtXMin->text(), "-10");
    EXPECT_EQ(dialog.edtXMax->text(), "10");
    EXPECT_EQ(dialog.edtXTickSpacing->text(), "1");
    EXPECT_EQ(dialog.XLabelSpacing.radLabelSpacing->checkedId(), 0);
    EXPECT_EQ(dialog.XLabelSpacing.spnLabelSpacing->value(), 1);
    EXPECT_EQ(dialog.lboxFunctions->LineCount(), 0);
    EXPECT_EQ(dialog.pagePlots->currentWidget(), dialog.shtPlotBlank);
    dialog.btnPlotAdd->click();
    dialog.btnCancel->click();
  });
  TKRVNumberLine* line = nullptr;
  EXPECT_FALSE(EditNumberLine(problem, line, nullptr));
  EXPECT_EQ(problem.ObjectManager().ObjectCount(), 0);
  EXPECT_EQ(problem.ObjectManager().ControlCount(), 0);
  EXPECT_EQ(problem.SaveToBytes(), before);

  QStringList captions;
  AnswerWith<TdlgNumberLine>(presenter, [&](TdlgNumberLine& dialog) {
    captions = WalkWizard(dialog, *dialog.btnOK1, *dialog.pageMain);
  });
  EXPECT_TRUE(EditNumberLine(problem, line, &surface));
  EXPECT_EQ(captions, (QStringList{"Next", "Save"}));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(Xml(line->Name()).contains(R"(labelspacing="-2")")) << Xml(line->Name()).toStdString();
}

TEST_F(NumberLineDialog, LabelSpacingLoadsAndStoresThroughItsTwoItems) {
  problem.LoadFromBytes(Exercise(R"(<NumberLine name="X1"><axis min="-5" max="5" tickspacing="1"/></NumberLine>)"
                                 R"(<NumberLine name="X2"><axis labelspacing="0" min="0" max="5" tickspacing="1"/>)"
                                 R"(</NumberLine>)"));
  EXPECT_TRUE(Edit("X1", [](TdlgNumberLine& dialog) {
    EXPECT_EQ(dialog.XLabelSpacing.radLabelSpacing->checkedId(), 0);
    EXPECT_EQ(dialog.XLabelSpacing.spnLabelSpacing->value(), 1);
    dialog.btnOK1->click();
  }));
  EXPECT_EQ(Line("X1")->LabelSpacing, -2);
  EXPECT_TRUE(Edit("X2", [](TdlgNumberLine& dialog) {
    EXPECT_EQ(dialog.XLabelSpacing.radLabelSpacing->checkedId(), 1);
    EXPECT_EQ(dialog.XLabelSpacing.spnLabelSpacing->value(), 0);
    dialog.XLabelSpacing.spnLabelSpacing->setValue(3);
    dialog.btnOK1->click();
  }));
  EXPECT_TRUE(Xml("X2").contains(R"(labelspacing="3")")) << Xml("X2").toStdString();
}

TEST_F(NumberLineDialog, AnIntervalWithOneClosedEndIsOneSolidPointThatVisibleHides) {
  problem.LoadFromBytes(Exercise(R"(<NumberLine name="X1"><axis min="-10" max="10" tickspacing="1"/></NumberLine>)"));
  EXPECT_TRUE(Edit("X1", [&](TdlgNumberLine& dialog) {
    Activate(dialog);
    dialog.pageMain->setCurrentIndex(TdlgNumberLine::tabPlots);
    dialog.btnPlotAdd->click();
    EXPECT_EQ(dialog.pagePlots->currentWidget(), dialog.shtPlot);
    EXPECT_EQ(dialog.WorkLine()->GetPlot(0)->LineColor, rtl::RGB(50, 80, 210));
    EXPECT_EQ(dialog.lboxFunctions->Line(0), "1: (,)");
    dialog.edtPlotMax->setFocus();
    dialog.edtPlotMax->setText("5");
    dialog.chbPlotMaxInclude->setFocus();
    dialog.chbPlotMaxInclude->click();
    EXPECT_EQ(dialog.lboxFunctions->Line(0), "1: (,5]");
    QList<TQXNumberLinePlot*> plots = PreviewPlots(dialog);
    ASSERT_EQ(plots.size(), 1);
    EXPECT_EQ(plots[0]->MinPointStyle(), nlptNone);
    EXPECT_EQ(plots[0]->MaxPointStyle(), nlptClose);
    EXPECT_FALSE(plots[0]->ShowLine());
    EXPECT_EQ(plots[0]->Color(), rtl::RGB(50, 80, 210));

    // A malformed end is refused and nothing is stored.
    dialog.edtPlotMin->setFocus();
    dialog.edtPlotMin->setText("2+*");
    dialog.chbPlotVisible->setFocus();
    // Said at the field, not in a box that would take the keys typed next.
    EXPECT_EQ(presenter.messages().size(), 0);
    EXPECT_FALSE(dialog.edtPlotMin->toolTip().isEmpty());
    EXPECT_EQ(dialog.WorkLine()->GetPlot(0)->Min.Text(), "");
    dialog.edtPlotMin->setText("");
    dialog.chbPlotVisible->setFocus();
    dialog.chbPlotVisible->click();
    EXPECT_TRUE(PreviewPlots(dialog).isEmpty());
    EXPECT_EQ(dialog.lboxFunctions->LineCount(), 1);
    dialog.btnOK1->click();
  }));
  const QString xml = Xml();
  EXPECT_TRUE(xml.contains(R"(max="5")")) << xml.toStdString();
  EXPECT_TRUE(xml.contains(R"(maxinclude="1")")) << xml.toStdString();
}

TEST_F(NumberLineDialog, TheLineSpansThePreviewAndCancelLeavesTheExerciseAsItWas) {
  problem.LoadFromBytes(Exercise(R"(<NumberLine name="X1"><axis labelspacing="2" min="-6" max="6" tickspacing="1"/>)"
                                 R"(<plot linecolor="clRed" min="-3" max="2" mininclude="1" minshowlabel="1"/>)"
                                 R"(<plot linecolor="clBlue" min="4" max="" intervalnotation="1"/></NumberLine>)"));
  const QByteArray before = problem.SaveToBytes();
  EXPECT_FALSE(Edit("X1", [](TdlgNumberLine& dialog) {
    EXPECT_EQ(dialog.lboxFunctions->Line(0), "1: [-3,2)");
    EXPECT_EQ(dialog.lboxFunctions->Line(1), "2: (4,)");
    dialog.pageMain->setCurrentIndex(TdlgNumberLine::tabPlots);
    QApplication::processEvents();
    EXPECT_TRUE(SavePicture(dialog, QStringLiteral("numberline_dialog.png")));
    dialog.pageMain->setCurrentIndex(TdlgNumberLine::tabNumberLine);
    QApplication::processEvents();
    EXPECT_TRUE(SavePicture(dialog, QStringLiteral("numberline_dialog_axis.png")));
    const auto spans = [&dialog] {
      const QRect line = dialog.PreviewLine()->geometry();
      EXPECT_EQ(line.left(), 0);
      EXPECT_EQ(line.width(), dialog.pnlGraph->width());
      EXPECT_EQ(line.top(), (dialog.pnlGraph->height() - line.height()) / 2);
    };
    spans();
    dialog.resize(900, 560);
    QApplication::processEvents();
    spans();

    dialog.edtXMin->setText("-20");
    dialog.EditfieldExit();
    dialog.btnPlotRemoveClick();
    EXPECT_EQ(dialog.WorkLine()->PlotCount(), 1);
    dialog.btnCancel->click();
  }));
  EXPECT_EQ(problem.SaveToBytes(), before);
  EXPECT_TRUE(Edit("X1", [](TdlgNumberLine& dialog) { dialog.btnOK1->click(); }));
  EXPECT_EQ(problem.SaveToBytes(), before);
}

}  // namespace
}  // namespace krv
