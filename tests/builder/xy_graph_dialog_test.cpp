#include "builder/xy_graph_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "builder/color_combo.h"
#include "builder_objects.h"
#include "charts/xy_graph.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "expr/expression.h"
#include "fake_surface.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/xy_graph_control.h"
#include "platform/ui/expression_field.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

using Dialog = TdlgXYGraph;

QByteArray exercise(const QByteArray& objects) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<krv version=\"1.0\"><objects>" + objects +
         "</objects><windows><window name=\"Question\"><step name=\"Q1\"/></window></windows>"
         "<layout type=\"full\"><frame window=\"Question\"/></layout></krv>";
}

QByteArray readExample(const char* name) {
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/examples/") + QString::fromLatin1(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class XYGraphDialog : public ExerciseObjectsTest {
 protected:
  TKRVXYGraph* Graph(const QString& name) { return dynamic_cast<TKRVXYGraph*>(problem.FindObject(name)); }
  // The graph's element as saved.
  QString GraphXml(const QString& name) {
    const QByteArray bytes = problem.SaveToBytes();
    const int start = bytes.indexOf("<xygraph name=\"" + name.toUtf8() + "\"");
    if (start < 0) return {};
    const int end = bytes.indexOf("</xygraph>", start);
    return QString::fromUtf8(bytes.mid(start, end < 0 ? -1 : end - start));
  }
  // Runs the dialog on an existing graph with a script; true when it closed with OK.
  bool Edit(const QString& name, std::function<void(Dialog&)> script, AuthoringSurface* surface = nullptr) {
    presenter.answerDialog([script](QDialog& shown) {
      auto& dialog = static_cast<Dialog&>(shown);
      dialog.show();
      script(dialog);
      return dialog.isVisible() ? QDialog::Rejected : dialog.result();
    });
    return EditXYGraphObject(problem, surface, Graph(name));
  }
  static void Type(QLineEdit& field, const QString& text) {
    field.setFocus();
    field.setText(text);
  }
  static void Activate(QWidget& window) {
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  TKRVProblem problem;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

TEST_F(XYGraphDialog, ANewGraphOpensWithItsDefaultsAndSavesThroughTheWizardOrLeavesNothingOnCancel) {
  problem.LoadFromBytes(exercise({}));
  const QByteArray before = problem.SaveToBytes();
  presenter.answerDialog([](QDialog& shown) {
    auto& dialog = static_cast<Dialog&>(shown);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Edit Graph");
    EXPECT_EQ(dialog.size(), QSize(758, 589));
    EXPECT_EQ(dialog.edtName->text(), "X1");
    EXPECT_EQ(dialog.radGraphSize->checkedId(), 1);
    for (const Dialog::AxisControls* axis : {&dialog.X, &dialog.Y}) {
      EXPECT_EQ(axis->edtMin->text(), "-10");
      EXPECT_EQ(axis->edtMax->text(), "10");
      EXPECT_EQ(axis->edtTickSpacing->text(), "1");
      EXPECT_EQ(axis->radLabelSpacing->checkedId(), 1);
      EXPECT_EQ(axis->spnLabelSpacing->value(), 2);
      EXPECT_EQ(axis->cbxLabelFormat->currentText(), "#.-");
    }
    EXPECT_EQ(dialog.X.edtTitle->text(), "x");
    EXPECT_EQ(dialog.Y.edtTitle->text(), "y");
    EXPECT_TRUE(dialog.chbShowGrid->isChecked());
    EXPECT_TRUE(dialog.radTitleBelow->isChecked());
    EXPECT_TRUE(dialog.chbPreviewActualSize->isChecked());
    EXPECT_FALSE(dialog.chbSquare->isEnabled());
    dialog.btnCancel->click();
    return dialog.result();
  });
  TKRVXYGraph* graph = nullptr;
  EXPECT_FALSE(EditXYGraph(problem, graph, nullptr));
  EXPECT_EQ(graph, nullptr);
  EXPECT_EQ(problem.FindObject("X1"), nullptr);
  EXPECT_EQ(problem.ObjectManager().ControlCount(), 0);
  EXPECT_EQ(problem.SaveToBytes(), before);

  QStringList captions;
  QStringList pages;
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<Dialog&>(shown);
    dialog.show();
    for (int i = 0; i < 8 && dialog.isVisible(); ++i) {
      captions << dialog.btnOK1->text();
      pages << dialog.pageMain->tabText(dialog.pageMain->currentIndex());
      dialog.btnOK1->click();
    }
    return dialog.result();
  });
  EXPECT_TRUE(EditXYGraph(problem, graph, nullptr));
  EXPECT_EQ(captions, (QStringList{"Next", "Next", "Next", "Next", "Save"}));
  EXPECT_EQ(pages.last(), "Shaded Regions");
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->Name(), "X1");
  const QString xml = GraphXml("X1");
  EXPECT_TRUE(xml.contains("size=\"medium\"")) << xml.toStdString();
  EXPECT_EQ(xml.count("format=\"#.-\""), 2) << xml.toStdString();
}

TEST_F(XYGraphDialog, CancelLeavesTheGraphAsItWasAndOkKeepsWhatTheDialogDoesNotEdit) {
  problem.LoadFromBytes(readExample("xygraph.krvex"));
  const QByteArray before = problem.SaveToBytes();
  EXPECT_FALSE(Edit("X1", [](Dialog& dialog) {
    EXPECT_EQ(dialog.btnOK1->text(), "Save");
    dialog.edtGraphTitle->setText("changed");
    dialog.X.edtMin->setText("-3");
    dialog.EditfieldExit();
    EXPECT_EQ(dialog.WorkGraph()->Title, "changed");
    EXPECT_EQ(dialog.PreviewGraph()->Title(), "changed");
    EXPECT_EQ(dialog.PreviewGraph()->AxisX().Minimum(), -3);
    dialog.btnCancel->click();
  }));
  EXPECT_EQ(problem.SaveToBytes(), before);

  // Plots with an interaction, labels, regions, shapes, custom ticks and drawn objects pass through OK.
  EXPECT_TRUE(Edit("X1", [](Dialog& dialog) { dialog.btnOK1->click(); }));
  EXPECT_EQ(problem.SaveToBytes(), before);
}

TEST_F(XYGraphDialog, SettingsTheDialogCannotShowAreStoredAsTheNearestItOffers) {
  problem.LoadFromBytes(exercise(
      "<xygraph name=\"X1\" size=\"xlarge\">"
      "<xaxis title=\"x\" min=\"-5\" max=\"5\" tickspacing=\"1\" location=\"max\" labelorigin=\"max\"/>"
      "<yaxis labelspacing=\"2\" title=\"y\" min=\"-5\" max=\"5\" tickspacing=\"1\" location=\"max\" "
      "labelorigin=\"max\"/></xygraph>"));
  EXPECT_TRUE(Edit("X1", [](Dialog& dialog) {
    EXPECT_EQ(dialog.radGraphSize->checkedId(), 2);
    EXPECT_EQ(dialog.X.grpAxisLocation->checkedId(), 1);
    EXPECT_EQ(dialog.Y.grpAxisLocation->checkedId(), 1);
    EXPECT_EQ(dialog.X.radLabelSpacing->checkedId(), 0);
    EXPECT_EQ(dialog.X.spnLabelSpacing->value(), 1);
    EXPECT_EQ(dialog.Y.radLabelSpacing->checkedId(), 1);
    dialog.X.radLabelSpacing->button(1)->click();
    dialog.X.spnLabelSpacing->setValue(3);
    dialog.btnOK1->click();
  }));
  const QString xml = GraphXml("X1");
  EXPECT_TRUE(xml.contains("size=\"large\"")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("<xaxis labelspacing=\"3\"")) << xml.toStdString();
  EXPECT_EQ(xml.count("location=\"min\""), 2) << xml.toStdString();
  // The switched X axis counts from its minimum; the Y axis kept its own origin.
  EXPECT_TRUE(xml.contains(QRegularExpression("<xaxis [^>]*labelorigin=\"min\""))) << xml.toStdString();
  EXPECT_TRUE(xml.contains(QRegularExpression("<yaxis [^>]*labelorigin=\"max\""))) << xml.toStdString();
}

TEST_F(XYGraphDialog, CalculatorModeAndIsotropicScalingDisableWhatTheyOverride) {
  problem.LoadFromBytes(exercise("<xygraph name=\"X1\" squaregraph=\"1\" anisotropic=\"1\"><xaxis title=\"x\" "
                                 "min=\"-5\" max=\"5\" tickspacing=\"1\"/><yaxis title=\"y\" min=\"-5\" max=\"5\" "
                                 "tickspacing=\"1\"/></xygraph>"));
  EXPECT_TRUE(Edit("X1", [](Dialog& dialog) {
    const QList<QWidget*> overridden{dialog.grpSizingMode, dialog.chbShowGrid,           dialog.X.edtTitle,
                                     dialog.Y.edtTitle,    dialog.X.grpLabelSpacing,     dialog.Y.grpLabelSpacing,
                                     dialog.X.cbxLabelOrigin, dialog.Y.cbxLabelOrigin};
    EXPECT_TRUE(dialog.chbSquare->isEnabled());
    dialog.radSizingMode->button(0)->click();
    EXPECT_FALSE(dialog.chbSquare->isEnabled());
    EXPECT_TRUE(dialog.chbSquare->isChecked());

    for (QWidget* widget : overridden) EXPECT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
    dialog.chbTI82->click();
    for (QWidget* widget : overridden) EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    EXPECT_TRUE(dialog.PreviewGraph()->ShowOutline());
    EXPECT_FALSE(dialog.PreviewGraph()->ShowGrid());
    dialog.btnOK1->click();
  }));
  const QString xml = GraphXml("X1");
  EXPECT_TRUE(xml.contains("style=\"ti82\"")) << xml.toStdString();
  EXPECT_FALSE(xml.contains("anisotropic")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("squaregraph=\"1\"")) << xml.toStdString();
}

TEST_F(XYGraphDialog, AMalformedAxisFieldKeepsTheDialogOpenUntilCorrectedOrCancelled) {
  problem.LoadFromBytes(readExample("xygraph.krvex"));
  const QByteArray before = problem.SaveToBytes();
  TKRVExpression parsed(&problem, "1+*2");
  int column = 0;
  QString message;
  try {
    parsed.Parse();
  } catch (const std::exception& error) {
    column = parsed.ErrorColumn();
    message = QString::fromUtf8(error.what());
  }
  ASSERT_FALSE(message.isEmpty());

  EXPECT_FALSE(Edit("X1", [&](Dialog& dialog) {
    Activate(dialog);
    Type(*dialog.X.edtMin, "1+*2");
    dialog.btnOK1->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(presenter.messages().size(), 1);
    EXPECT_EQ(presenter.messages()[0].messageKind, ui::MessageKind::Error);
    EXPECT_EQ(presenter.messages()[0].buttons, ui::Buttons::Ok);
    EXPECT_TRUE(presenter.messages()[0].text.contains(message.section('\n', -1).trimmed()))
        << presenter.messages()[0].text.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), dialog.X.edtMin);
    // The error column - 1, within the text.
    EXPECT_EQ(dialog.X.edtMin->cursorPosition(), std::clamp(column - 1, 0, 4));
    EXPECT_EQ(dialog.WorkGraph()->XAxis.Min.Text(), "-6");

    // Enter checks too, and is consumed.
    QTest::keyClick(dialog.X.edtMin, Qt::Key_Return);
    EXPECT_EQ(presenter.messages().size(), 2);
    EXPECT_TRUE(dialog.isVisible());

    dialog.btnCancel->setFocus();
    dialog.btnCancel->click();
    EXPECT_EQ(presenter.messages().size(), 2);
  }));
  EXPECT_EQ(problem.SaveToBytes(), before);
}

TEST_F(XYGraphDialog, ANameThatCannotBeAppliedWritesNothing) {
  problem.LoadFromBytes(readExample("xygraph.krvex"));
  const QByteArray before = problem.SaveToBytes();
  EXPECT_FALSE(Edit("X1", [&](Dialog& dialog) {
    dialog.edtGraphTitle->setText("changed");
    dialog.EditfieldExit();
    dialog.edtName->setText("not a name");
    dialog.btnOK1->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(presenter.messages().size(), 1);
    EXPECT_EQ(presenter.messages()[0].messageKind, ui::MessageKind::Error);
    dialog.btnCancel->click();
  }));
  EXPECT_EQ(problem.SaveToBytes(), before);
}

TEST_F(XYGraphDialog, ThePreviewSitsAtItsActualSizeOrFillsThePanelAndTheStatusBarShowsThePointer) {
  problem.LoadFromBytes(exercise("<xygraph name=\"X1\" size=\"large\" anisotropic=\"1\"><xaxis title=\"x\" "
                                 "min=\"1.5\" max=\"5\" tickspacing=\"1\"/><yaxis title=\"y\" min=\"-2.25\" "
                                 "max=\"5\" tickspacing=\"1\"/></xygraph>"));
  EXPECT_TRUE(Edit("X1", [](Dialog& dialog) {
    TQXCustomGraph& preview = *dialog.PreviewGraph();
    const auto expectCentred = [&] {
      EXPECT_EQ(preview.size(), QSize(230, 230));
      EXPECT_EQ(preview.x(), (dialog.pnlPreview->width() - 230) / 2);
      EXPECT_EQ(preview.y(), (dialog.pnlPreview->height() - 230) / 2);
    };
    expectCentred();
    // A panel narrower than the graph gives negative offsets, truncated toward zero.
    dialog.resize(385 + 170, 589);
    QApplication::processEvents();
    ASSERT_LT(dialog.pnlPreview->width(), 230);
    expectCentred();
    EXPECT_LT(preview.x(), 0);
    dialog.resize(758, 589);
    QApplication::processEvents();

    dialog.chbPreviewActualSize->click();
    EXPECT_EQ(preview.geometry(), dialog.pnlGraph->rect());
    dialog.chbPreviewActualSize->click();
    expectCentred();

    preview.Render();
    const int px = preview.AxisX().ValueToPixel(1.5);
    const int py = preview.AxisY().ValueToPixel(-2.25);
    QMouseEvent move(QEvent::MouseMove, QPointF(px, py), preview.mapToGlobal(QPointF(px, py)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&preview, &move);
    EXPECT_EQ(dialog.pnlStatus->text(), "1.5,-2.25");
    dialog.btnOK1->click();
  }));
}

TEST_F(XYGraphDialog, TheSurfaceGivesHelpAndItsExpressionMenuToTheFieldsThatTakeExpressions) {
  problem.LoadFromBytes(readExample("xygraph.krvex"));
  FakeSurface surface(problem);
  EXPECT_TRUE(Edit(
      "X1",
      [&](Dialog& dialog) {
        QTest::mouseClick(dialog.btnHelp1, Qt::LeftButton);
        for (QLineEdit* field : {dialog.edtGraphTitle, dialog.X.edtTitle, dialog.X.edtMin, dialog.Y.edtMax})
          EXPECT_TRUE(ui::LineExpressionField::of(*field).hasExpressionMenu()) << field->objectName().toStdString();
        EXPECT_FALSE(ui::expressionFieldOf(dialog.X.edtTickSpacing) &&
                     ui::expressionFieldOf(dialog.X.edtTickSpacing)->hasExpressionMenu());
        dialog.btnOK1->click();
      },
      &surface));
  EXPECT_EQ(surface.topics, QStringList{"xygraph"});
}

TEST_F(XYGraphDialog, TheColourPickerOffersTheStandardColoursAndAnyOtherThroughTheColourDialog) {
  TColorCombo combo;
  ASSERT_EQ(combo.count(), 17);
  EXPECT_EQ(combo.itemText(0), "Black");
  EXPECT_EQ(combo.itemText(15), "White");
  EXPECT_EQ(combo.itemText(16), "Custom...");
  combo.SetColor(rtl::clBlue);
  EXPECT_EQ(combo.currentText(), "Blue");
  QList<rtl::Color> picked;
  combo.OnColorChanged = [&](rtl::Color color) { picked << color; };
  presenter.answerDialog(QDialog::Rejected);
  emit combo.activated(combo.CustomIndex());
  EXPECT_EQ(combo.Color(), rtl::clBlue);
  EXPECT_TRUE(picked.isEmpty());
  combo.SetColor(rtl::RGB(1, 2, 3));
  EXPECT_EQ(combo.Color(), rtl::RGB(1, 2, 3));
  EXPECT_EQ(combo.count(), 18);
}

TEST_F(XYGraphDialog, WritesAPictureOfTheAxisPage) {
  problem.LoadFromBytes(exercise({}));
  presenter.answerDialog([](QDialog& shown) {
    auto& dialog = static_cast<Dialog&>(shown);
    dialog.show();
    const QString dir = QStringLiteral(KRV_BINARY_DIR "/test-artifacts");
    QDir().mkpath(dir);
    const char* names[] = {"xygraph_dialog_graph.png", "xygraph_dialog.png", "xygraph_dialog_yaxis.png"};
    for (int page = 0; page < 3; ++page) {
      dialog.pageMain->setCurrentIndex(page);
      QApplication::processEvents();
      EXPECT_TRUE(dialog.grab().save(dir + u'/' + QString::fromLatin1(names[page])));
    }
    dialog.btnCancel->click();
    return dialog.result();
  });
  TKRVXYGraph* graph = nullptr;
  EditXYGraph(problem, graph, nullptr);

  // A graph with plots, a label, a region and a shape, as its preview draws them.
  problem.LoadFromBytes(readExample("xygraph.krvex"));
  Edit("X1", [](Dialog& dialog) {
    dialog.radGraphSize->button(2)->click();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/xygraph_dialog_plots.png")));
    dialog.btnCancel->click();
  });
}

}  // namespace
}  // namespace krv
