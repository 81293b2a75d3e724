/*
 * Drives the graph dialog through its real controls and compares what it shows, what its work
 * graph and preview hold, and what the problem saves afterwards. A test loads an exercise, queues
 * a script with the scripted presenter, and then calls the edit function, which runs the script in
 * place of a user. The queueing has to come first, since the answer must be waiting when the
 * dialog opens. Edits go from a control to the dialog's work graph and its preview, and reach the
 * problem only on OK, so byte comparisons of the saved problem tell whether a cancel or a refusal
 * left traces. Some tests also write pictures of the pages, and others try the colour picker and
 * the seed rounding alone.
 */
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
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "builder/color_combo.h"
#include "builder/expr_edit_dialog.h"
#include "builder/item_list.h"
#include "builder_objects.h"
#include "chart_dialog_support.h"
#include "charts/xy_data_plots.h"
#include "charts/xy_graph.h"
#include "charts/xy_plots.h"
#include "core/number_mask.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "expr/expression.h"
#include "fake_surface.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/xy_graph_control.h"
#include "platform/ui/edit_grid.h"
#include "platform/ui/expression_field.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

// An example that cannot be opened gives an empty array and reports nothing here, so look at the
// path first when a test that loads one fails in odd places.
QByteArray readExample(const char* name) {
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/examples/") + QString::fromLatin1(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class XYGraphDialog : public ExerciseObjectsTest {
 protected:
  // Null when no object has the name or when it is something other than a graph.
  TKRVXYGraph* Graph(const QString& name) { return dynamic_cast<TKRVXYGraph*>(problem.FindObject(name)); }
  // The graph's element as saved.
  QString GraphXml(const QString& name) {
    const QByteArray bytes = problem.SaveToBytes();
    // The closing quote is part of the search, so X1 does not match X10. The name must be the
    // first attribute of the element for this to find it.
    const int start = bytes.indexOf("<xygraph name=\"" + name.toUtf8() + "\"");
    if (start < 0) return {};
    // The text stops before the closing tag. Without a closing tag the length is -1, which for mid
    // means everything up to the end, so the caller still gets a text to show in its failure
    // message.
    const int end = bytes.indexOf("</xygraph>", start);
    return QString::fromUtf8(bytes.mid(start, end < 0 ? -1 : end - start));
  }
  // Runs the dialog on an existing graph with a script; true when it closed with OK.
  bool Edit(const QString& name, std::function<void(TdlgXYGraph&)> script, AuthoringSurface* surface = nullptr) {
    // The script works on the shown dialog without a modal loop. A dialog that the script leaves
    // open counts as rejected, and its result is read only once it has been closed. The
    // static_cast is unchecked, so this helper fits only calls that open the graph dialog.
    presenter.answerDialog([script](QDialog& shown) {
      auto& dialog = static_cast<TdlgXYGraph&>(shown);
      dialog.show();
      script(dialog);
      return dialog.isVisible() ? QDialog::Rejected : dialog.result();
    });
    return EditXYGraphObject(problem, surface, Graph(name));
  }
  static void Type(QLineEdit& field, const QString& text) {
    // The focus comes first, so that the field is the one being edited when the script goes on to
    // press Enter or OK; setText by itself moves no focus.
    field.setFocus();
    field.setText(text);
  }
  static void Activate(QWidget& window) {
    // The application reports a focus widget only while one of its windows is active, so tests
    // that check the focus or depend on a field losing it call this first. A failed ASSERT leaves
    // this helper alone, not the test that called it.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  TKRVProblem problem;
  ui::ScriptedPresenter presenter;
  // Built from presenter and therefore declared after it. Members are destroyed in reverse order,
  // so the scope ends while the presenter still exists.
  ui::PresenterScope scope{presenter};
};

TEST_F(XYGraphDialog, ANewGraphOpensWithItsDefaultsAndSavesThroughTheWizardOrLeavesNothingOnCancel) {
  problem.LoadFromBytes(chart_dialog_test::Exercise({}));
  const QByteArray before = problem.SaveToBytes();
  presenter.answerDialog([](QDialog& shown) {
    auto& dialog = static_cast<TdlgXYGraph&>(shown);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Edit Graph");
    EXPECT_EQ(dialog.size(), QSize(758, 589));
    EXPECT_EQ(dialog.edtName->text(), "X1");
    EXPECT_EQ(dialog.radGraphSize->checkedId(), 1);
    // Both axes open with the same values, so one loop checks them; just the titles differ and are
    // checked below.
    for (const TdlgXYGraph::AxisControls* axis : {&dialog.X, &dialog.Y}) {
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
  // A null pointer asks for a new graph. After a cancel it must still be null, and the name X1,
  // the control count and the saved bytes must be as before. The second run below relies on this,
  // as it expects the name X1 again.
  TKRVXYGraph* graph = nullptr;
  EXPECT_FALSE(EditXYGraph(problem, graph, nullptr));
  EXPECT_EQ(graph, nullptr);
  EXPECT_EQ(problem.FindObject("X1"), nullptr);
  EXPECT_EQ(problem.ObjectManager().ControlCount(), 0);
  EXPECT_EQ(problem.SaveToBytes(), before);

  QStringList captions;
  QStringList pages;
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgXYGraph&>(shown);
    dialog.show();
    // The caption and the page are noted before each click, since the click changes both. Four
    // clicks on Next lead through the pages and the fifth, on Save, closes the dialog and ends the
    // loop. The limit of 8 keeps a dialog that refuses to close from hanging the test.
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
  // Once for each axis: the default label format is written out even though nobody touched it.
  EXPECT_EQ(xml.count("format=\"#.-\""), 2) << xml.toStdString();
}

TEST_F(XYGraphDialog, CancelLeavesTheGraphAsItWasAndOkKeepsWhatTheDialogDoesNotEdit) {
  problem.LoadFromBytes(readExample("xygraph.krvex"));
  const QByteArray before = problem.SaveToBytes();
  EXPECT_FALSE(Edit("X1", [](TdlgXYGraph& dialog) {
    // An existing graph can be saved from the first page, whereas a new one has to be led through
    // the pages with Next.
    EXPECT_EQ(dialog.btnOK1->text(), "Save");
    dialog.edtGraphTitle->setText("changed");
    dialog.X.edtMin->setText("-3");
    // Setting a text from code does not count as leaving a field, so the script calls the exit
    // handler itself. It carries both texts, the title and the minimum, into the work graph and
    // the preview, while the problem must stay untouched until OK.
    dialog.EditfieldExit();
    EXPECT_EQ(dialog.WorkGraph()->Title, "changed");
    EXPECT_EQ(dialog.PreviewGraph()->Title(), "changed");
    EXPECT_EQ(dialog.PreviewGraph()->AxisX().Minimum(), -3);
    dialog.btnCancel->click();
  }));
  EXPECT_EQ(problem.SaveToBytes(), before);

  // Plots with an interaction, labels, regions, shapes, custom ticks and drawn objects pass through OK.
  EXPECT_TRUE(Edit("X1", [](TdlgXYGraph& dialog) { dialog.btnOK1->click(); }));
  // Opening and saving without a change has to give the same bytes. This guards the parts of a
  // graph that have no control in the dialog: losing one of them on the way would show here.
  EXPECT_EQ(problem.SaveToBytes(), before);

  // So does an enlarged label spacing of the Y axis without enlarged ticks.
  problem.LoadFromBytes(chart_dialog_test::Exercise(R"(<xygraph name="X2"><xaxis/><yaxis labelspacingenlarged="4"/></xygraph>)"));
  // The reference is what the problem saves right after loading, not the text above, because the
  // two need not be written alike.
  const QByteArray enlarged = problem.SaveToBytes();
  EXPECT_TRUE(Edit("X2", [](TdlgXYGraph& dialog) { dialog.btnOK1->click(); }));
  EXPECT_EQ(problem.SaveToBytes().toStdString(), enlarged.toStdString());
}

TEST_F(XYGraphDialog, SettingsTheDialogCannotShowAreStoredAsTheNearestItOffers) {
  problem.LoadFromBytes(chart_dialog_test::Exercise(
      "<xygraph name=\"X1\" size=\"xlarge\">"
      "<xaxis title=\"x\" min=\"-5\" max=\"5\" tickspacing=\"1\" location=\"max\" labelorigin=\"max\"/>"
      "<yaxis labelspacing=\"2\" title=\"y\" min=\"-5\" max=\"5\" tickspacing=\"1\" location=\"max\" "
      "labelorigin=\"max\"/></xygraph>"));
  EXPECT_TRUE(Edit("X1", [](TdlgXYGraph& dialog) {
    // The size "xlarge" has no button of its own and is shown as button 2, which saves as "large".
    // In the same way the axis location "max" is shown as button 1 and is saved as "min", for both
    // axes.
    EXPECT_EQ(dialog.radGraphSize->checkedId(), 2);
    EXPECT_EQ(dialog.X.grpAxisLocation->checkedId(), 1);
    EXPECT_EQ(dialog.Y.grpAxisLocation->checkedId(), 1);
    // The X axis came without a label spacing and shows button 0 with the count 1; the Y axis came
    // with a spacing of 2 and shows button 1.
    EXPECT_EQ(dialog.X.radLabelSpacing->checkedId(), 0);
    EXPECT_EQ(dialog.X.spnLabelSpacing->value(), 1);
    EXPECT_EQ(dialog.Y.radLabelSpacing->checkedId(), 1);
    // Button 1 has to be chosen before the count matters. Switching it on also resets the origin
    // of the X labels from max to min, which the last checks compare with the untouched Y axis.
    dialog.X.radLabelSpacing->button(1)->click();
    dialog.X.spnLabelSpacing->setValue(3);
    dialog.btnOK1->click();
  }));
  const QString xml = GraphXml("X1");
  EXPECT_TRUE(xml.contains("size=\"large\"")) << xml.toStdString();
  // The spacing directly follows the tag name here, so this check also depends on the order in
  // which the attributes are written.
  EXPECT_TRUE(xml.contains("<xaxis labelspacing=\"3\"")) << xml.toStdString();
  EXPECT_EQ(xml.count("location=\"min\""), 2) << xml.toStdString();
  // The switched X axis counts from its minimum; the Y axis kept its own origin.
  EXPECT_TRUE(xml.contains(QRegularExpression("<xaxis [^>]*labelorigin=\"min\""))) << xml.toStdString();
  EXPECT_TRUE(xml.contains(QRegularExpression("<yaxis [^>]*labelorigin=\"max\""))) << xml.toStdString();
}

TEST_F(XYGraphDialog, TheDataGraphersPlotCountIsHeldWithinOneToTenOnOk) {
  struct Case {
    const char* read;
    const char* written;
  };
  // Counts below the range rise to 1 and counts above it fall to 10: 0 and -3 give 1, 14 gives 10,
  // while 7 lies inside and stays.
  for (const Case& c : {Case{"0", "numbersets=\"1\""}, Case{"-3", "numbersets=\"1\""},
                        Case{"14", "numbersets=\"10\""}, Case{"7", "numbersets=\"7\""}}) {
    problem.LoadFromBytes(chart_dialog_test::Exercise(QStringLiteral("<xygraph name=\"X1\"><xaxis/><yaxis/><datagraph numbersets=\"%1\">"
                                                  "<XSeries arrayname=\"A\"/></datagraph></xygraph>")
                                       .arg(c.read)
                                       .toUtf8()));
    // The script touches no control but OK, so the count is corrected even for a graph the author
    // merely opened and saved.
    EXPECT_TRUE(Edit("X1", [](TdlgXYGraph& dialog) { dialog.btnOK1->click(); }));
    const QString xml = GraphXml("X1");
    // The pattern includes the closing bracket, so the plot count must be the only attribute of
    // the element.
    EXPECT_TRUE(xml.contains(QStringLiteral("<datagraph %1>").arg(c.written))) << c.read << ": " << xml.toStdString();
  }
}

TEST_F(XYGraphDialog, CalculatorModeAndIsotropicScalingDisableWhatTheyOverride) {
  problem.LoadFromBytes(chart_dialog_test::Exercise("<xygraph name=\"X1\" squaregraph=\"1\" anisotropic=\"1\"><xaxis title=\"x\" "
                                 "min=\"-5\" max=\"5\" tickspacing=\"1\"/><yaxis title=\"y\" min=\"-5\" max=\"5\" "
                                 "tickspacing=\"1\"/></xygraph>"));
  EXPECT_TRUE(Edit("X1", [](TdlgXYGraph& dialog) {
    // The widgets that calculator mode takes over. They are checked as enabled first, so that the
    // later check proves the calculator box, and not the sizing mode chosen before it, disabled
    // them.
    const QList<QWidget*> overridden{dialog.grpSizingMode, dialog.chbShowGrid,           dialog.X.edtTitle,
                                     dialog.Y.edtTitle,    dialog.X.grpLabelSpacing,     dialog.Y.grpLabelSpacing,
                                     dialog.X.cbxLabelOrigin, dialog.Y.cbxLabelOrigin};
    EXPECT_TRUE(dialog.chbSquare->isEnabled());
    // Sizing button 0 turns the anisotropic scaling off. The square box is then disabled but keeps
    // its tick, and that is why the saved graph still has squaregraph="1" while anisotropic is
    // gone.
    dialog.radSizingMode->button(0)->click();
    EXPECT_FALSE(dialog.chbSquare->isEnabled());
    EXPECT_TRUE(dialog.chbSquare->isChecked());

    for (QWidget* widget : overridden) EXPECT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
    dialog.chbTI82->click();
    for (QWidget* widget : overridden) EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    // The preview follows at once: calculator mode draws an outline and hides the grid, whatever
    // the disabled grid box says.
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
  // Parses the same malformed text directly to learn the error column and message. The checks
  // below then compare the dialog with the parser and need no copied wording.
  TKRVExpression parsed(&problem, "1+*2");
  int column = 0;
  QString message;
  try {
    parsed.Parse();
  } catch (const std::exception& error) {
    column = parsed.ErrorColumn();
    message = QString::fromUtf8(error.what());
  }
  // Also stops the test if the parser accepted the text. An empty message would make the later
  // contains check pass for every box, since each text contains the empty one.
  ASSERT_FALSE(message.isEmpty());

  EXPECT_FALSE(Edit("X1", [&](TdlgXYGraph& dialog) {
    Activate(dialog);
    Type(*dialog.X.edtMin, "1+*2");
    dialog.btnOK1->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(presenter.messages().size(), 1);
    EXPECT_EQ(presenter.messages()[0].messageKind, ui::MessageKind::Error);
    EXPECT_EQ(presenter.messages()[0].buttons, ui::Buttons::Ok);
    // Only the last line of the parser's message is compared, as the dialog may put other text
    // around it.
    EXPECT_TRUE(presenter.messages()[0].text.contains(message.section('\n', -1).trimmed()))
        << presenter.messages()[0].text.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), dialog.X.edtMin);
    // The error column - 1, within the text.
    EXPECT_EQ(dialog.X.edtMin->cursorPosition(), std::clamp(column - 1, 0, 4));
    // The refused text stays in the field, but the work graph keeps the minimum it was loaded
    // with.
    EXPECT_EQ(dialog.WorkGraph()->XAxis.Min.Text(), "-6");

    // Enter checks too, and is consumed.
    QTest::keyClick(dialog.X.edtMin, Qt::Key_Return);
    // Exactly one more box for one key press; a second check set off by the same Enter would raise
    // the count to 3.
    EXPECT_EQ(presenter.messages().size(), 2);
    EXPECT_TRUE(dialog.isVisible());

    // A click made from code does not move the focus, so the script moves it as a real click
    // would. Leaving the malformed field this way, and cancelling, must bring up no further box.
    dialog.btnCancel->setFocus();
    dialog.btnCancel->click();
    EXPECT_EQ(presenter.messages().size(), 2);
  }));
  EXPECT_EQ(problem.SaveToBytes(), before);
}

TEST_F(XYGraphDialog, ANameThatCannotBeAppliedWritesNothing) {
  problem.LoadFromBytes(readExample("xygraph.krvex"));
  const QByteArray before = problem.SaveToBytes();
  EXPECT_FALSE(Edit("X1", [&](TdlgXYGraph& dialog) {
    // The title is valid and has already reached the work graph when the name is refused, so there
    // is something to lose: neither the failed OK nor the cancel after it may let the title
    // through to the problem.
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
  problem.LoadFromBytes(chart_dialog_test::Exercise("<xygraph name=\"X1\" size=\"large\" anisotropic=\"1\"><xaxis title=\"x\" "
                                 "min=\"1.5\" max=\"5\" tickspacing=\"1\"/><yaxis title=\"y\" min=\"-2.25\" "
                                 "max=\"5\" tickspacing=\"1\"/></xygraph>"));
  EXPECT_TRUE(Edit("X1", [](TdlgXYGraph& dialog) {
    TQXCustomGraph& preview = *dialog.PreviewGraph();
    // A large graph is 230 by 230 pixels. The division is on integers, as in the dialog: a panel
    // 171 wide gives -59 / 2 = -29, where rounding down would give -30.
    const auto expectCentred = [&] {
      EXPECT_EQ(preview.size(), QSize(230, 230));
      EXPECT_EQ(preview.x(), (dialog.pnlPreview->width() - 230) / 2);
      EXPECT_EQ(preview.y(), (dialog.pnlPreview->height() - 230) / 2);
    };
    expectCentred();
    // A panel narrower than the graph gives negative offsets, truncated toward zero.
    dialog.resize(385 + 170, 589);
    // Lets the layout take in the new window size before the panel is measured.
    QApplication::processEvents();
    // Without this the narrow case could pass unnoticed with a panel that is still wide enough,
    // and the negative offset would go untested.
    ASSERT_LT(dialog.pnlPreview->width(), 230);
    expectCentred();
    EXPECT_LT(preview.x(), 0);
    dialog.resize(758, 589);
    QApplication::processEvents();

    dialog.chbPreviewActualSize->click();
    // With the box clear the preview fills its panel. rect() starts at 0,0, so both the position
    // and the size are compared.
    EXPECT_EQ(preview.geometry(), dialog.pnlGraph->rect());
    dialog.chbPreviewActualSize->click();
    expectCentred();

    preview.Render();
    // The pixel belongs to the minimum of each axis, 1.5 and -2.25. The status text must turn that
    // pixel back into the same two values, with no trailing digits.
    const int px = preview.AxisX().ValueToPixel(1.5);
    const int py = preview.AxisY().ValueToPixel(-2.25);
    // The event is sent straight to the preview, with no button held, so the test does not depend
    // on where the real pointer is.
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
      [&](TdlgXYGraph& dialog) {
        QTest::mouseClick(dialog.btnHelp1, Qt::LeftButton);
        for (QLineEdit* field : {dialog.edtGraphTitle, dialog.X.edtTitle, dialog.X.edtMin, dialog.Y.edtMax})
          EXPECT_TRUE(ui::LineExpressionField::of(*field).hasExpressionMenu()) << field->objectName().toStdString();
        // A field that takes plain numbers passes in two ways: it has no expression field at all,
        // or it has one without the menu. The && keeps the null pointer from being used.
        EXPECT_FALSE(ui::expressionFieldOf(dialog.X.edtTickSpacing) &&
                     ui::expressionFieldOf(dialog.X.edtTickSpacing)->hasExpressionMenu());
        dialog.btnOK1->click();
      },
      &surface));
  // One click on Help must ask for one topic, and opening the dialog must ask for none.
  EXPECT_EQ(surface.topics, QStringList{"xygraph"});
}

TEST_F(XYGraphDialog, TheColourPickerOffersTheStandardColoursAndAnyOtherThroughTheColourDialog) {
  TColorCombo combo;
  // Sixteen named colours, from Black at 0 to White at 15, and then the entry for a colour of the
  // author's choice.
  ASSERT_EQ(combo.count(), 17);
  EXPECT_EQ(combo.itemText(0), "Black");
  EXPECT_EQ(combo.itemText(15), "White");
  EXPECT_EQ(combo.itemText(16), "Custom...");
  combo.SetColor(rtl::clBlue);
  EXPECT_EQ(combo.currentText(), "Blue");
  QList<rtl::Color> picked;
  combo.OnColorChanged = [&](rtl::Color color) { picked << color; };
  presenter.answerDialog(QDialog::Rejected);
  // The activated signal stands for a choice by the user, and setting an index from code does not
  // emit it, so the test emits it. The rejected answer was queued before, and the picker must go
  // back to blue without reporting a change.
  emit combo.activated(combo.CustomIndex());
  EXPECT_EQ(combo.Color(), rtl::clBlue);
  EXPECT_TRUE(picked.isEmpty());
  combo.SetColor(rtl::RGB(1, 2, 3));
  EXPECT_EQ(combo.Color(), rtl::RGB(1, 2, 3));
  // A colour outside the list gets an entry of its own, so the count goes from 17 to 18.
  EXPECT_EQ(combo.count(), 18);
}

TEST_F(XYGraphDialog, WritesAPictureOfTheAxisPage) {
  problem.LoadFromBytes(chart_dialog_test::Exercise({}));
  presenter.answerDialog([](QDialog& shown) {
    auto& dialog = static_cast<TdlgXYGraph&>(shown);
    dialog.show();
    const QString dir = QStringLiteral(KRV_BINARY_DIR "/test-artifacts");
    QDir().mkpath(dir);
    // The names are in the order of the pages, as the loop uses the page number as the index.
    const char* names[] = {"xygraph_dialog_graph.png", "xygraph_dialog.png", "xygraph_dialog_yaxis.png"};
    for (int page = 0; page < 3; ++page) {
      dialog.pageMain->setCurrentIndex(page);
      // Gives the page just selected the chance to be laid out before it is grabbed. The test
      // checks that a file could be written, not what the picture shows.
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
  Edit("X1", [](TdlgXYGraph& dialog) {
    // The large size makes the plots easier to see in the picture; the cancel afterwards discards
    // it.
    dialog.radGraphSize->button(2)->click();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/xygraph_dialog_plots.png")));
    dialog.btnCancel->click();
  });
}

// ---- Plots and Shaded Regions pages ----

QByteArray plainGraph(const QByteArray& parts, const QByteArray& attributes = {}) {
  // The attributes are put directly behind the quote that ends the name, so a text passed in must
  // begin with a blank, as in " grid=\"1\"". Both axes run from -10 to 10, the range the seed
  // checks below pass to the rounding.
  return chart_dialog_test::Exercise("<xygraph name=\"X1\"" + attributes + "><xaxis title=\"x\" min=\"-10\" max=\"10\" tickspacing=\"1\"/><yaxis "
                  "title=\"y\" min=\"-10\" max=\"10\" tickspacing=\"1\"/>" +
                  parts + "</xygraph>");
}

QStringList ListLines(const ItemList& list) {
  QStringList lines;
  for (int row = 0; row < list.LineCount(); ++row) lines << list.Line(row);
  return lines;
}

// Emits the popup menu's signal directly, so a plot is added without opening the menu and waiting
// for a choice.
void AddPlot(TdlgXYGraph& dialog, QAction* item) { emit dialog.popAdd->triggered(item); }

// Leaves a field as the author does, by moving the focus on.
void Leave(TdlgXYGraph& dialog, QLineEdit& field, const QString& text) {
  // The list can take the focus only while it is visible, so the Plots page has to be shown before
  // this is called. An accepted text reaches the plot through the loss of focus, not through
  // setText.
  field.setFocus();
  field.setText(text);
  dialog.lboxFunctions->setFocus();
}

TEST(XYGraphSeed, APickedCoordinateIsRoundedToATenThousandthOfItsAxisRangeHalvesAwayFromZero) {
  struct Case {
    double value, min, max, expected;
  };
  // The rounding step is a power of ten that follows the axis range. A range of 20 rounds to 0.01,
  // so 2.3456 becomes 2.35; 5000 rounds to 1, 0.5 to 0.001 and 0.05 to 0.0001. The negative half
  // -1.205 goes to -1.21, away from zero. An axis of zero length, from 3 to 3, gives no step, and
  // the value 7 comes back as it is.
  for (const Case& c : {Case{2.3456, -10, 10, 2.35}, Case{3.2149, -10, 10, 3.21}, Case{-1.2, -10, 10, -1.2},
                        Case{-1.2034, -10, 10, -1.2}, Case{-1.205, -10, 10, -1.21}, Case{1234.56, 0, 5000, 1235},
                        Case{0.123456, 0, 0.5, 0.123}, Case{0.123456, 0, 0.05, 0.1235}, Case{7, 3, 3, 7}}) {
    EXPECT_DOUBLE_EQ(RoundSeedValue(c.value, c.min, c.max), c.expected) << c.value << " on " << c.min << ".." << c.max;
  }
  // The mask allows five decimals, so a remainder left by the rounding could show up as extra
  // digits. The value must print as plain -1.2.
  EXPECT_EQ(FormatNumberByMask("#.-----", RoundSeedValue(-1.2, -10, 10)), "-1.2");
}

TEST_F(XYGraphDialog, PlotFieldsAcceptOnlyFunctionsOfTheirVariableAndStoreWhenTheyParse) {
  problem.LoadFromBytes(plainGraph({}));
  EXPECT_TRUE(Edit("X1", [&](TdlgXYGraph& dialog) {
    Activate(dialog);
    dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabPlots);
    AddPlot(dialog, dialog.mniAddFunction);
    // Points into the dialog's work graph, so it shows what each field stored. It must not be used
    // once the dialog is gone.
    auto* plot = dynamic_cast<TKRVXYPlotFunc*>(dialog.WorkGraph()->GetPlot(0));
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(dialog.pagePlots->currentWidget(), dialog.shtFunction);

    // Leaving a field refuses its text at the field, under the preview: no box takes
    // the keys typed next, and the focus stays where the author sent it.
    Leave(dialog, *dialog.edtPlotFuncExpr, "2*t+1");
    EXPECT_EQ(presenter.messages().size(), 0);
    EXPECT_EQ(dialog.edtPlotFuncExpr->toolTip(), "Expression must be a function of x.");
    EXPECT_EQ(dialog.pnlFaults->text(), "Expression must be a function of x.");
    EXPECT_EQ(QApplication::focusWidget(), dialog.lboxFunctions);
    // The refused text is still to be seen in the field, but the plot keeps its former empty
    // expression.
    EXPECT_EQ(plot->Fx.Text(), "");

    // The variable is recognised without regard to case, and the text is stored as typed, with the
    // capital X.
    Leave(dialog, *dialog.edtPlotFuncExpr, "2*X+1");
    EXPECT_EQ(presenter.messages().size(), 0);
    EXPECT_EQ(dialog.edtPlotFuncExpr->toolTip(), "");
    EXPECT_EQ(plot->Fx.Text(), "2*X+1");
    EXPECT_EQ(ListLines(*dialog.lboxFunctions), QStringList{"Function: f(x)=2*X+1"});
    // Enter checks as well, and an empty f(x) counts as 0.
    dialog.edtPlotFuncExpr->setFocus();
    dialog.edtPlotFuncExpr->clear();
    QTest::keyClick(dialog.edtPlotFuncExpr, Qt::Key_Return);
    EXPECT_EQ(presenter.messages().size(), 0);
    // The plot stores the empty text itself and not a "0".
    EXPECT_EQ(plot->Fx.Text(), "");

    AddPlot(dialog, dialog.mniAddParametric);
    EXPECT_EQ(dialog.pagePlots->currentWidget(), dialog.shtParam);
    // What counts as the variable depends on the plot: x was right for the function above and is
    // refused here, where t is expected.
    Leave(dialog, *dialog.edtPlotParamX, "cos(x)");
    EXPECT_EQ(dialog.edtPlotParamX->toolTip(), "Expression must be a function of t.");
    Leave(dialog, *dialog.edtPlotParamX, "cos(T)");
    EXPECT_EQ(dialog.edtPlotParamX->toolTip(), "");
    // Other fields take any expression, but it must parse.
    Leave(dialog, *dialog.edtPlotParamMax, "2*pi+q");
    EXPECT_EQ(dialog.edtPlotParamMax->toolTip(), "");
    Leave(dialog, *dialog.edtPlotParamMin, "1+*2");
    EXPECT_FALSE(dialog.edtPlotParamMin->toolTip().isEmpty());
    EXPECT_EQ(presenter.messages().size(), 0);
    // Enter in it says it in a box, and so does OK while the field is refused.
    dialog.edtPlotParamMin->setFocus();
    QTest::keyClick(dialog.edtPlotParamMin, Qt::Key_Return);
    // Leaving the field produced just a tool tip, while Enter asks for an answer and gets a box.
    // OK with the field still refused adds the second box and keeps the dialog open.
    EXPECT_EQ(presenter.messages().size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), dialog.edtPlotParamMin);
    dialog.btnOK1->click();
    EXPECT_EQ(presenter.messages().size(), 2);
    EXPECT_TRUE(dialog.isVisible());
    // The field is corrected but not left, so OK itself must read the new text. The saved min="0"
    // below shows that it did.
    dialog.edtPlotParamMin->setText("0");
    dialog.btnOK1->click();
  }));
  const QString xml = GraphXml("X1");
  // The y expression was left empty and does not stop the save; it is written as an empty text.
  EXPECT_TRUE(xml.contains("type=\"parametric\" xt=\"cos(T)\" yt=\"\" min=\"0\" max=\"2*pi+q\"")) << xml.toStdString();
}

TEST_F(XYGraphDialog, ThePlotListNamesEachPlotAndOtherKindsShowTheHelpAndCanOnlyBeRemoved) {
  problem.LoadFromBytes(readExample("data_plots.krvex"));
  EXPECT_TRUE(Edit("X1", [&](TdlgXYGraph& dialog) {
    dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabPlots);
    const QStringList lines = ListLines(*dialog.lboxFunctions);
    // The lines are read by index below, so a different number has to end the script here.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("H: ")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "N: Normal Curve - mu=0 sd=1");
    EXPECT_TRUE(lines[2].startsWith("P1: {")) << lines[2].toStdString();
    // The first line is selected when the dialog opens; a histogram shows the help.
    EXPECT_EQ(dialog.lboxFunctions->Selected(), 0);
    EXPECT_EQ(dialog.pagePlots->currentWidget(), dialog.shtPlotBlank);
    EXPECT_TRUE(static_cast<QLabel*>(dialog.shtPlotBlank)->text().contains("Graph Plots"));

    // Without labels, the kind's word.
    for (int i = 0; i < dialog.WorkGraph()->PlotCount(); ++i) dialog.WorkGraph()->GetPlot(i)->Label = "  ";
    // The labels were changed in the work graph directly, which the list does not learn of until
    // it is refreshed. Labels made of blanks count as missing.
    dialog.lboxFunctions->Refresh();
    EXPECT_EQ(dialog.lboxFunctions->Line(1), "Plot: Normal Curve - mu=0 sd=1");
    EXPECT_TRUE(dialog.lboxFunctions->Line(2).startsWith("Data Set: {"));
    // A real click at the middle of the row shows the matching page without further help. Where a
    // script uses Select instead, it calls ShowPlot after it.
    QTest::mouseClick(dialog.lboxFunctions->viewport(), Qt::LeftButton, {},
                      dialog.lboxFunctions->visualRect(dialog.lboxFunctions->model()->index(2, 0)).center());
    EXPECT_EQ(dialog.pagePlots->currentWidget(), dialog.shtPlotData);
    dialog.lboxFunctions->Select(1);
    dialog.ShowPlot();
    EXPECT_EQ(dialog.pagePlots->currentWidget(), dialog.shtPlotBlank);
    dialog.btnPlotRemove->click();
    EXPECT_EQ(dialog.WorkGraph()->PlotCount(), 3);
    // The selection stays at index 1, which after the removal is the data set that was at 2
    // before. The page must follow, so it changes from the help to the data page.
    EXPECT_EQ(dialog.lboxFunctions->Selected(), 1);
    EXPECT_EQ(dialog.pagePlots->currentWidget(), dialog.shtPlotData);
    EXPECT_EQ(dialog.lboxFunctions->LineCount(), 3);

    // Remove with nothing selected does nothing.
    dialog.lboxFunctions->Select(-1);
    dialog.btnPlotRemove->click();
    EXPECT_EQ(dialog.WorkGraph()->PlotCount(), 3);
    dialog.btnOK1->click();
  }));
  const QString xml = GraphXml("X1");
  EXPECT_FALSE(xml.contains("type=\"normal\"")) << xml.toStdString();
  // The histogram cannot be edited in this dialog, yet it must still be there after OK; only the
  // normal curve was removed.
  EXPECT_TRUE(xml.contains("type=\"histogram\"")) << xml.toStdString();
}

TEST_F(XYGraphDialog, AFunctionKeepsItsLimitTextsWhileItUsesTheGraphsLimits) {
  problem.LoadFromBytes(readExample("xygraph.krvex"));
  EXPECT_TRUE(Edit("X1", [&](TdlgXYGraph& dialog) {
    dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabPlots);
    ASSERT_EQ(dialog.pagePlots->currentWidget(), dialog.shtFunction);
    EXPECT_EQ(ListLines(*dialog.lboxFunctions),
              (QStringList{"P: f(x)=~A*x^2-4", "C: x(t)=2*cos(t), y(t)=2*sin(t)", "L: (1)x+(-1)y=1"}));
    EXPECT_TRUE(dialog.radPlotFuncCustomLimit->isChecked());
    EXPECT_TRUE(dialog.edtPlotFuncMin->isEnabled());
    // Choosing the graph's limits disables both fields without clearing them, so the author can
    // switch back and find -3 and 3 again.
    dialog.radPlotFuncGraphLimit->click();
    EXPECT_FALSE(dialog.edtPlotFuncMin->isEnabled());
    EXPECT_FALSE(dialog.edtPlotFuncMax->isEnabled());
    EXPECT_EQ(dialog.edtPlotFuncMin->text(), "-3");
    // Changing the index from code does not emit activated, the signal that stands for a user's
    // choice, so the script sends it as well. Index 3 is saved as Dashdot.
    dialog.FuncLine.cbxStyle->setCurrentIndex(3);
    emit dialog.FuncLine.cbxStyle->activated(3);
    dialog.btnOK1->click();
  }));
  QString xml = GraphXml("X1");
  // Both limits are saved although they are not in use, and the bracket right after max shows that
  // no attribute follows them. The next run reads them back and turns them on.
  EXPECT_TRUE(xml.contains("linestyle=\"Dashdot\" arrowbegin=\"1\" arrowend=\"1\" type=\"function\" fx=\"~A*x^2-4\" "
                           "min=\"-3\" max=\"3\">"))
      << xml.toStdString();
  EXPECT_TRUE(Edit("X1", [&](TdlgXYGraph& dialog) {
    dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabPlots);
    EXPECT_TRUE(dialog.radPlotFuncGraphLimit->isChecked());
    dialog.radPlotFuncCustomLimit->click();
    EXPECT_TRUE(dialog.edtPlotFuncMin->isEnabled());
    EXPECT_TRUE(dialog.edtPlotFuncMax->isEnabled());
    EXPECT_EQ(dialog.edtPlotFuncMax->text(), "3");
    dialog.btnOK1->click();
  }));
  EXPECT_TRUE(GraphXml("X1").contains("customlimits=\"1\""));
}

// A points row with one coordinate is drawn nowhere: OK says which row of which plot
// lacks which value, shows its empty cell and keeps the dialog open; full and empty
// rows pass.
TEST_F(XYGraphDialog, OKSaysAPointsRowWithOneCoordinate) {
  // Rows and columns here count from 0, while the message counts rows from 1: "Row 2" goes with
  // row 1. Column 0 is x and column 1 is y.
  struct Case {
    const char* name;
    QStringList xs, ys;    // the second plot's rows
    const char* message;   // empty: OK closes the dialog
    int row, column;       // the cell shown
  };
  const Case cases[] = {
      {"no y", {"1", "3"}, {"2", ""}, "Row 2 of the points of \"Data Set\" has no y value. Fill it in or delete the row.", 1, 1},
      {"no x", {"", "3"}, {"2", "4"}, "Row 1 of the points of \"Data Set\" has no x value. Fill it in or delete the row.", 0, 0},
      {"blanks only", {"1", " "}, {"2", "4"}, "Row 2 of the points of \"Data Set\" has no x value. Fill it in or delete the row.", 1, 0},
      {"every row full", {"1", "3"}, {"2", "4"}, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    problem.LoadFromBytes(plainGraph({}));
    // Messages pile up in the presenter, so each case starts with none and can expect exactly one.
    presenter.clear();
    bool stayedOpen = false;
    Edit("X1", [&](TdlgXYGraph& dialog) {
      dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabPlots);
      AddPlot(dialog, dialog.mniAddFunction);
      Leave(dialog, *dialog.edtPlotFuncExpr, "x");
      AddPlot(dialog, dialog.mniAddPlotData);
      ui::EditGrid& grid = *dialog.gridPlotData;
      for (int i = 0; i < c.xs.size(); ++i) {
        // While i points exist, row i is the grid's insert row, so writing x there makes the point
        // and y then fills it. An empty text leaves that value missing.
        grid.model()->setData(grid.model()->index(i, 0), c.xs[i]);
        grid.model()->setData(grid.model()->index(i, 1), c.ys[i]);
      }
      // Another plot shown and another page open when OK is pressed.
      dialog.lboxFunctions->Select(0);
      dialog.ShowPlot();
      dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabGraph);
      dialog.btnOK1->click();
      stayedOpen = dialog.isVisible();
      // Once OK has closed the dialog there is no cell left to show, so the checks below are only
      // for the refused cases.
      if (!stayedOpen) return;
      EXPECT_EQ(dialog.pageMain->currentIndex(), int(TdlgXYGraph::tabPlots));
      // OK has to undo both detours: it returns to the Plots page and selects the second plot, the
      // one with the faulty row, before it marks the cell.
      EXPECT_EQ(dialog.lboxFunctions->Selected(), 1);
      EXPECT_EQ(grid.CurrentRow(), c.row);
      EXPECT_EQ(grid.CurrentColumn(), c.column);
    });
    if (!*c.message) {
      EXPECT_FALSE(stayedOpen);
      EXPECT_TRUE(presenter.messages().isEmpty());
      // The accepted case must also have saved its points, not just closed the dialog.
      EXPECT_TRUE(GraphXml("X1").contains("x=\"3\"")) << GraphXml("X1").toStdString();
      continue;
    }
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(presenter.messages().size(), 1);
    EXPECT_EQ(presenter.messages()[0].messageKind, ui::MessageKind::Error);
    EXPECT_EQ(presenter.messages()[0].text, QString::fromLatin1(c.message));
  }
}

TEST_F(XYGraphDialog, ANewPointsPlotIsFilledUntilFilledIsClearedAndItsGridEditsThePoints) {
  problem.LoadFromBytes(plainGraph({}));
  EXPECT_TRUE(Edit("X1", [&](TdlgXYGraph& dialog) {
    dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabPlots);
    AddPlot(dialog, dialog.mniAddPlotData);
    EXPECT_EQ(dialog.pagePlots->currentWidget(), dialog.shtPlotData);
    auto* plot = dynamic_cast<TKRVXYPlotData*>(dialog.WorkGraph()->GetPlot(0));
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(dialog.chbPointFilled->isChecked());
    // Filled is expressed by giving the symbol's background the colour of the symbol itself.
    EXPECT_EQ(plot->SymbolBackground, plot->SymbolColor);
    EXPECT_EQ(dialog.lboxFunctions->Line(0), "Data Set: ");

    // Typing into the insert row makes points; a malformed cell keeps its old text.
    ui::EditGrid& grid = *dialog.gridPlotData;
    const QStringList xs{"1", "2", "3", "4"};
    // The points lie on y = i * i with x from 1 to 4, which gives the pairs 1,0 and 2,1 and 3,4
    // and 4,9.
    for (int i = 0; i < 4; ++i) {
      grid.model()->setData(grid.model()->index(i, 0), xs[i]);
      grid.model()->setData(grid.model()->index(i, 1), QString::number(i * i));
    }
    ASSERT_EQ(plot->DataPointCount(), 4);
    EXPECT_EQ(plot->GetDataPoint(3).Y.Text(), "9");
    EXPECT_EQ(dialog.lboxFunctions->Line(0), "Data Set: {1, 0}, {2, 1}, {3, 4}, {4, 9}");
    grid.SetCurrentCell(1, 0);
    grid.StartEdit();
    grid.SetEditorText("2+");
    // A refused edit leaves the editor open with its text while cell and point keep "2". That is
    // why the next text can be set and accepted without starting a new edit.
    EXPECT_FALSE(grid.EndEdit());
    ASSERT_EQ(presenter.messages().size(), 1);
    EXPECT_EQ(presenter.messages()[0].messageKind, ui::MessageKind::Error);
    EXPECT_TRUE(presenter.messages()[0].text.startsWith("Error in expression: 2+"));
    EXPECT_EQ(grid.CellText(1, 0), "2");
    EXPECT_EQ(plot->GetDataPoint(1).X.Text(), "2");
    grid.SetEditorText("2.5");
    EXPECT_TRUE(grid.EndEdit());
    EXPECT_EQ(plot->GetDataPoint(1).X.Text(), "2.5");

    // The cell button's Edit Expression dialog writes into the cell on OK.
    presenter.answerDialog([](QDialog& shown) {
      auto& edit = static_cast<TdlgExprEdit&>(shown);
      edit.memExpr->setPlainText("3+1");
      edit.btnOK1Click();
      return edit.result();
    });
    dialog.gridPlotDataButtonClick(0, 1);
    EXPECT_EQ(grid.CellText(0, 1), "3+1");
    EXPECT_EQ(plot->GetDataPoint(0).Y.Text(), "3+1");

    // Dragging row 3 to the top moves the point too.
    grid.MoveRow(2, 0);
    EXPECT_EQ(plot->GetDataPoint(0).X.Text(), "3");
    EXPECT_EQ(plot->GetDataPoint(1).X.Text(), "1");
    EXPECT_EQ(plot->GetDataPoint(2).X.Text(), "2.5");
    EXPECT_EQ(plot->GetDataPoint(3).X.Text(), "4");

    // Rows 1-3 selected and Delete: No keeps them, Yes removes exactly those.
    const auto selectFirstThree = [&] {
      // Both corners belong to the range, so rows 0 to 2 are selected across both columns.
      grid.clearSelection();
      grid.selectionModel()->select(QItemSelection(grid.model()->index(0, 0), grid.model()->index(2, 1)),
                                    QItemSelectionModel::Select);
    };
    selectFirstThree();
    presenter.answer(ui::Answer::No);
    dialog.gridPlotDataKeyUp(Qt::Key_Delete);
    EXPECT_EQ(presenter.messages().last().text, "Are you sure you want to delete the selected points?");
    EXPECT_EQ(presenter.messages().last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(plot->DataPointCount(), 4);
    // The rows are selected anew, so the second try does not depend on what the refusal did to the
    // selection.
    selectFirstThree();
    presenter.answer(ui::Answer::Yes);
    dialog.gridPlotDataKeyUp(Qt::Key_Delete);
    // The rows 3, 1 and 2.5 go and the point with x = 4 moves up to index 0.
    ASSERT_EQ(plot->DataPointCount(), 1);
    EXPECT_EQ(plot->GetDataPoint(0).X.Text(), "4");
    EXPECT_EQ(grid.RowCount(), 1);
    // Insert puts an empty point at the current row.
    grid.SetCurrentCell(0, 1);
    // The new point goes in front of the current row and pushes the point 4,9 to index 1. Deleting
    // row 0 then takes the empty one away again, so just 4,9 is saved.
    dialog.gridPlotDataKeyUp(Qt::Key_Insert);
    ASSERT_EQ(plot->DataPointCount(), 2);
    EXPECT_TRUE(plot->GetDataPoint(0).IsEmpty());
    grid.DeleteRow(0);
    EXPECT_EQ(plot->DataPointCount(), 1);

    dialog.DataLine.cbxStyle->setCurrentIndex(3);
    emit dialog.DataLine.cbxStyle->activated(3);
    dialog.btnOK1->click();
  }));
  QString xml = GraphXml("X1");
  EXPECT_TRUE(xml.contains("linestyle=\"Dashdot\" type=\"data\" symbols=\"Circle\" fillsymbol=\"1\" "
                           "symbolbg=\"clBlack\" drawlines=\"1\"><data><pt x=\"4\" y=\"9\"/></data>"))
      << xml.toStdString();

  EXPECT_TRUE(Edit("X1", [&](TdlgXYGraph& dialog) {
    dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabPlots);
    EXPECT_TRUE(dialog.chbPointFilled->isChecked());
    // Clearing the box removes the background colour alone. The attribute fillsymbol stays 1, so
    // it cannot be used to tell whether the symbols are filled.
    dialog.chbPointFilled->click();
    dialog.trkPointSize->setValue(5);
    dialog.btnOK1->click();
  }));
  xml = GraphXml("X1");
  EXPECT_FALSE(xml.contains("symbolbg")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("fillsymbol=\"1\"")) << xml.toStdString();
  EXPECT_TRUE(xml.contains("symbolsize=\"5\"")) << xml.toStdString();
}

TEST_F(XYGraphDialog, APressOnThePreviewPlacesTheSelectedRegionsSeedOnlyOnTheRegionsPage) {
  problem.LoadFromBytes(plainGraph("<plot linecolor=\"clBlue\" type=\"function\" fx=\"x\"/>"
                                   "<region x=\"1\" y=\"5\" color=\"clLime\" xoff=\"0\" yoff=\"0\"/>"
                                   "<region x=\"-5\" y=\"1\" color=\"clBlue\" xoff=\"2\" yoff=\"0\"/>"));
  const QByteArray before = problem.SaveToBytes();
  // Selecting regions one after another changes none of them.
  EXPECT_TRUE(Edit("X1", [&](TdlgXYGraph& dialog) {
    dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabRegions);
    EXPECT_EQ(ListLines(*dialog.lboxRegions), (QStringList{"1: clLime at {1,5}", "2: clBlue at {-5,1}"}));
    EXPECT_TRUE(dialog.pnlRegionControls->isVisible());
    // Goes to the second region, back to the first and to the second again. Filling the fields for
    // one region must not write into another, which the byte comparison after OK would show.
    for (int row : {1, 0, 1}) {
      QTest::mouseClick(dialog.lboxRegions->viewport(), Qt::LeftButton, {},
                        dialog.lboxRegions->visualRect(dialog.lboxRegions->model()->index(row, 0)).center());
      EXPECT_EQ(dialog.edtRegionX->text(), row == 0 ? "1" : "-5");
    }
    dialog.btnOK1->click();
  }));
  EXPECT_EQ(problem.SaveToBytes(), before);

  EXPECT_FALSE(Edit("X1", [&](TdlgXYGraph& dialog) {
    TKRVXYGraphControl& preview = *dialog.PreviewGraph();
    preview.Render();
    const int px = preview.AxisX().ValueToPixel(2.3456);
    const int py = preview.AxisY().ValueToPixel(-1.2);
    // A pixel stands for a small range of values, so it does not give back exactly 2.3456. The
    // expected texts further down are therefore worked out from this value and not from the
    // numbers above.
    const TQXGraphPt picked = preview.PixelToValue(px, py);
    // Not on the Plots page.
    dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabPlots);
    QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(px, py));
    // Region 0 is still at its loaded x, though the press landed inside the graph.
    EXPECT_EQ(dialog.WorkGraph()->GetRegion(0)->X.Text(), "1");

    dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabRegions);
    dialog.btnAddRegion->click();
    EXPECT_EQ(dialog.lboxRegions->Selected(), 2);
    // A new region starts red, selected and without a seed, which is why the braces hold just a
    // comma.
    EXPECT_EQ(dialog.lboxRegions->Line(2), "3: clRed at {,}");
    EXPECT_EQ(dialog.WorkGraph()->GetRegion(2)->Color, rtl::clRed);
    EXPECT_TRUE(dialog.chbAutoRegion->isChecked());
    // The right button places the seed too. The text gets the same rounding and the same mask as
    // in the expected values below.
    QTest::mouseClick(&preview, Qt::RightButton, {}, QPoint(px, py));
    const QString x = FormatNumberByMask("#.-----", RoundSeedValue(picked.X, -10, 10));
    const QString y = FormatNumberByMask("#.-----", RoundSeedValue(picked.Y, -10, 10));
    EXPECT_EQ(dialog.edtRegionX->text(), x);
    EXPECT_EQ(dialog.edtRegionY->text(), y);
    EXPECT_EQ(dialog.lboxRegions->Line(2), QStringLiteral("3: clRed at {%1,%2}").arg(x, y));
    // The preview shades from the new seed, below the line y = x.
    preview.Render();
    const QImage image = preview.grab().toImage();
    // Looks two pixels away from the press, still below the line, so the red must have spread from
    // the seed. Full red without green is clRed.
    EXPECT_EQ(image.pixelColor(px + 2, py + 2).red(), 255);
    EXPECT_EQ(image.pixelColor(px + 2, py + 2).green(), 0);

    // With the box clear a press does nothing.
    dialog.chbAutoRegion->click();
    // A press 30 pixels further to the right would give another x, so an unchanged field proves
    // that it was ignored.
    QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(px + 30, py));
    EXPECT_EQ(dialog.edtRegionX->text(), x);

    dialog.btnRemoveRegion->click();
    EXPECT_EQ(dialog.WorkGraph()->RegionCount(), 2);
    // With the last of three regions removed, the selection goes to the first one.
    EXPECT_EQ(dialog.lboxRegions->Selected(), 0);
    dialog.lboxRegions->Select(-1);
    dialog.ShowRegion();
    // With no region selected there is nothing to edit, so the controls are hidden.
    EXPECT_FALSE(dialog.pnlRegionControls->isVisible());
    dialog.btnCancel->click();
  }));
  EXPECT_EQ(problem.SaveToBytes(), before);
}

TEST_F(XYGraphDialog, WritesPicturesOfThePlotsAndRegionsPages) {
  problem.LoadFromBytes(plainGraph("<plot label=\"f\" linecolor=\"clBlue\" type=\"function\" fx=\"x^2/4-3\"/>"
                                   "<plot label=\"D\" linecolor=\"clRed\" type=\"data\" symbols=\"Circle\" "
                                   "fillsymbol=\"1\" symbolcolor=\"clRed\" symbolbg=\"clRed\" drawlines=\"1\" "
                                   "symbolsize=\"3\"><data><pt x=\"-6\" y=\"-2\"/><pt x=\"-2\" y=\"4\"/>"
                                   "<pt x=\"3\" y=\"1\"/><pt x=\"7\" y=\"6\"/></data></plot>"
                                   "<plot linecolor=\"clGreen\" type=\"linear\" a=\"1\" b=\"1\" c=\"-2\"/>"
                                   "<region x=\"0\" y=\"0\" color=\"$00C0FFC0\" xoff=\"0\" yoff=\"0\"/>",
                                   " grid=\"1\" size=\"large\""));
  // The return value is not used: the script cancels, and the pictures are the purpose. The checks
  // cover only whether the files could be written.
  Edit("X1", [](TdlgXYGraph& dialog) {
    const QString dir = QStringLiteral(KRV_BINARY_DIR "/test-artifacts");
    QDir().mkpath(dir);
    dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabPlots);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/xygraph_plots_function.png")));
    dialog.lboxFunctions->Select(1);
    dialog.ShowPlot();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/xygraph_plots.png")));
    // With no plot selected the page shows its help, which is what the third picture records.
    dialog.lboxFunctions->Select(-1);
    dialog.ShowPlot();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/xygraph_plots_help.png")));
    dialog.pageMain->setCurrentIndex(TdlgXYGraph::tabRegions);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/xygraph_regions.png")));
    dialog.btnCancel->click();
  });
}

}  // namespace
}  // namespace krv
