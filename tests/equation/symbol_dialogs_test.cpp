/*
 * Exercises two dialogs: the symbol window, which puts a button's caption into the control that
 * has the focus, and the editor for an exercise's tool palette. For the first, a window with a
 * target control is shown and focused before the symbol window appears, since the focus decides
 * where a click goes. For the second, catalogue buttons are toggled and the tests follow the
 * result into the preview and, on OK, into the problem.
 */
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include "document/content_hooks.h"
#include "document/problem.h"
#include "equation/palette_catalogue.h"
#include "equation/rv_items.h"
#include "equation/symbol_dialog.h"
#include "equation/tool_buttons_dialog.h"
#include "palette_test_support.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_edit.h"
#include "platform/ui/face_button.h"

namespace krv {
namespace {

QStringList CaptionsOf(QWidget* toolBar) {
  QStringList captions;
  for (ui::FaceButton* button : TdlgSymbolFormula::ButtonsOf(toolBar)) captions.append(button->text());
  return captions;
}

// A window holding the control a symbol goes to, active and focused.
struct SymbolTarget : testing::Test {
  // Brings up the control first and the symbol window second, in that order. The window has to be
  // active before focusWidget() can report the control, and the symbol window is shown without
  // activation so that it does not take the focus away again.
  void Show(QWidget* control) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(control);
    window.resize(400, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    control->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), control);
    symbols = new TdlgSymbolFormula(&window);
    symbols->showWithoutActivating();
    QApplication::processEvents();
  }
  void Click(const QString& caption) {
    ui::FaceButton* button = symbols->SymbolButton(caption);
    ASSERT_TRUE(button) << caption.toStdString();
    // Sends real press and release events instead of calling click(), so a button that took the
    // focus on a press would show up in the focus checks that follow.
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }

  QWidget window;
  // A QPointer turns null when the window is deleted, which is how closing is checked.
  QPointer<TdlgSymbolFormula> symbols;
  // The presenter must be declared before the scope that takes it, because members are built in
  // order of declaration and destroyed in reverse.
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

TEST(SymbolDialog, ShowsTheSixToolBarsWithTheirCaptions) {
  TdlgSymbolFormula symbols;
  EXPECT_EQ(symbols.windowTitle(), "Symbols");
  const QList<QWidget*> bars = symbols.ToolBars();
  QStringList names;
  for (QWidget* bar : bars) names.append(bar->objectName());
  // ToolBar2 comes before ToolBar1 in the list, so bars[0] holds the lowercase letters and bars[1]
  // the capitals. The indexes below follow this order and not the numbers in the object names.
  ASSERT_EQ(names, (QStringList{"ToolBar2", "ToolBar1", "ToolBar3", "ToolBar4", "ToolBar5", "ToolBar6"}));
  EXPECT_EQ(bars[0]->toolTip(), "Lowercase Greek Letters");
  EXPECT_EQ(bars[1]->toolTip(), "Capital Greek Letters");
  EXPECT_EQ(CaptionsOf(bars[0]).size(), 27);
  EXPECT_EQ(CaptionsOf(bars[1]), (QStringList{"&cdelta;", "&cgamma;", "&clambda;", "&comega;", "&cphi;", "&cpi;",
                                              "&cpsi;", "&csigma;", "&ctheta;", "&cupsi;", "&cxi;", "&yen;",
                                              "&pound;", "&euro;", "&mdash;"}));
  EXPECT_EQ(CaptionsOf(bars[2]).size(), 20);
  EXPECT_EQ(CaptionsOf(bars[3]).first(), "&inf;");
  EXPECT_EQ(CaptionsOf(bars[3]).last(), "@sup{3}");
  EXPECT_EQ(CaptionsOf(bars[4]), (QStringList{"&grad;", "&contourintegral;", "&integral;", "&partiald;"}));
  EXPECT_EQ(CaptionsOf(bars[5]).size(), 16);

  // Every caption is markup the formula reader takes.
  for (QWidget* bar : bars) {
    for (const QString& caption : CaptionsOf(bar)) {
      TQXEqDocument document;
      // Plain text controls receive the caption itself, so a caption the reader refused would put
      // broken markup into the exercise. A fresh document for each keeps one reading from
      // affecting the next.
      EXPECT_NO_THROW(document.SetMarkup(caption)) << caption.toStdString();
    }
  }
  symbols.adjustSize();
  test::WritePicture(symbols, "palette-symbols.png");
}

TEST_F(SymbolTarget, AlphaGoesIntoTheRichTextEditorAsAnUndoableSymbolItem) {
  TKRVProblem problem;
  auto* edit = new rt::RichEdit;
  edit->setStyles(problem.SharedStyleSheet());
  // In the rich text editor the symbol arrives as an item of its own and not as the characters of
  // the caption.
  edit->setHooks(std::make_shared<TKRVContentHooks>(problem, edit));
  Show(edit);
  edit->insertText("ab");
  Click("&alpha;");

  std::vector<TKRVRVSymbolItemInfo*> symbolItems;
  for (const auto& item : edit->document().items()) {
    if (auto* symbol = dynamic_cast<TKRVRVSymbolItemInfo*>(item.get())) symbolItems.push_back(symbol);
  }
  ASSERT_EQ(symbolItems.size(), 1u);
  EXPECT_EQ(symbolItems[0]->Markup(), "&alpha;");
  EXPECT_EQ(symbolItems[0]->TextStyleNo(), 0);
  EXPECT_GT(symbolItems[0]->Width(), 0);
  EXPECT_EQ(QApplication::focusWidget(), edit);
  EXPECT_EQ(QApplication::activeWindow(), &window);
  ASSERT_TRUE(edit->canUndo());
  // One undo takes the whole item out again, so the insertion must be a single step in the
  // editor's history.
  edit->undo();
  for (const auto& item : edit->document().items()) EXPECT_FALSE(dynamic_cast<TKRVRVSymbolItemInfo*>(item.get()));
}

TEST_F(SymbolTarget, SupGoesAfterTheTextOfTheCurrentGridCell) {
  auto* grid = new QTableWidget(2, 2);
  grid->setItem(0, 1, new QTableWidgetItem("x"));
  // The current cell is the target, and the caption goes after its text: "x" becomes "x@sup{2}".
  grid->setCurrentCell(0, 1);
  Show(grid);
  Click("@sup{2}");
  EXPECT_EQ(grid->item(0, 1)->text(), "x@sup{2}");
  EXPECT_EQ(QApplication::focusWidget(), grid);
}

TEST_F(SymbolTarget, PiReplacesTheSelectionOfALineEdit) {
  auto* line = new QLineEdit("ab");
  Show(line);
  // Selects one character from index 1, the "b", which the caption then replaces.
  line->setSelection(1, 1);
  Click("&pi;");
  EXPECT_EQ(line->text(), "a&pi;");

  // Nothing for other controls; closing deletes the window.
  auto* button = new QPushButton("b", &window);
  button->setFocusPolicy(Qt::StrongFocus);
  button->show();
  button->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), button);
  // A push button has the focus now, so the click must neither reach it nor fall back to the line
  // edit used before.
  Click("&pi;");
  EXPECT_EQ(line->text(), "a&pi;");
  symbols->close();
  QApplication::processEvents();
  // Closing deletes the window through a deferred delete, which processEvents() does not carry out
  // here, so these events are sent explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(symbols.isNull());
}

// --- Edit Tool Palette -----------------------------------------------------------------

QMap<QString, QPoint> PreviewPlaces(TdlgToolButtons& dialog) {
  QMap<QString, QPoint> places;
  // Keyed by button text, so two buttons of the same name would merge and the size check would
  // come out short.
  for (ui::FaceButton* button : dialog.Preview()->Buttons()) places.insert(button->text(), button->pos());
  return places;
}

TEST(ToolButtonsDialog, ANewExerciseShowsTheDefaultButtonsPressed) {
  TKRVProblem problem;
  TdlgToolButtons dialog;
  EXPECT_EQ(dialog.windowTitle(), "Edit Tool Palette");
  dialog.SetProblem(&problem);
  EXPECT_EQ(dialog.GetPressed(), DefaultPaletteNames());
  EXPECT_EQ(dialog.Preview()->parentWidget(), dialog.pnlPreview);
  EXPECT_EQ(dialog.Preview()->pos(), QPoint(4, 20));
  const QMap<QString, QPoint> places = PreviewPlaces(dialog);
  EXPECT_EQ(places.size(), 8);
  EXPECT_EQ(places["over"], QPoint(5, 0));
  // The preview has two columns, at 5 and 5 + 27 = 32, and rows 27 apart. The eighth button is
  // therefore in the second column of the fourth row, at 3 * 27 = 81.
  EXPECT_EQ(places["pair"], QPoint(32, 81));

  // Clicking a pressed button releases it, and the preview closes the gap: mnum, second until now,
  // moves to the first place.
  dialog.CatalogueButton("over")->click();
  EXPECT_FALSE(PreviewPlaces(dialog).contains("over"));
  EXPECT_EQ(PreviewPlaces(dialog)["mnum"], QPoint(5, 0));

  // One row a group, a separator line above each further row.
  const int start = dialog.pnlMain->bevelExtent() + 5;
  EXPECT_EQ(dialog.CatalogueButton("plus")->pos(), QPoint(start, start));
  EXPECT_EQ(dialog.CatalogueButton("lt")->pos(), QPoint(start, start + 30));
  // Rows are 30 apart, 27 for the button and 3 for the gap with the line. subsub is the eighth
  // button of the tenth row, and ten rows need nine lines.
  EXPECT_EQ(dialog.CatalogueButton("subsub")->pos(), QPoint(start + 7 * 27, start + 9 * 30));
  EXPECT_EQ(dialog.pnlMain->findChildren<QWidget*>("separator").size(), 9);
  EXPECT_EQ(dialog.pnlMain->findChildren<QWidget*>("separator").first()->y(), start + 27);

  dialog.CatalogueButton("over")->click();
  dialog.SetInstructionsVisible(true);
  test::WritePicture(dialog, "palette-edit-dialog.png");
}

TEST(ToolButtonsDialog, PressedNamesAreStoredInCatalogueOrder) {
  TKRVProblem problem;
  problem.SetShowToolButtons(false);
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  // The answer has to be set before Execute, which shows the dialog and lets this function act as
  // the user. It empties the selection first so that the default buttons do not end up in the
  // stored list.
  presenter.answerDialog([](QDialog& shown) {
    auto& dialog = static_cast<TdlgToolButtons&>(shown);
    dialog.SetPressed({});
    dialog.CatalogueButton("sqrt")->click();
    dialog.CatalogueButton("over")->click();
    dialog.chbShowToolPalette->setChecked(true);
    dialog.btnOK->click();
    return dialog.result();
  });
  TdlgToolButtons dialog;
  dialog.SetProblem(&problem);
  EXPECT_EQ(dialog.Execute(), 1);
  // sqrt was clicked first, yet over comes first in the stored list.
  EXPECT_EQ(problem.ToolButtonNames(), (QStringList{"over", "sqrt"}));
  EXPECT_TRUE(problem.ShowToolButtons());
}

TEST(ToolButtonsDialog, TheStripDecidesWhetherOkWritesTheShownFlag) {
  TKRVProblem problem;
  TdlgToolButtons dialog;
  const int height = dialog.height();
  dialog.SetShowToolsVisible(false);
  EXPECT_LT(dialog.height(), height);
  dialog.SetInstructionsVisible(true);
  EXPECT_GT(dialog.height(), height - 28);
  dialog.SetProblem(&problem);
  dialog.chbShowToolPalette->setChecked(false);
  dialog.btnOK->click();
  EXPECT_EQ(dialog.result(), 1);
  // The box was unchecked, but its strip is hidden, so OK leaves the flag at its starting value of
  // true.
  EXPECT_TRUE(problem.ShowToolButtons());
}

TEST(ToolButtonsDialog, ReadsTheSampleExerciseAndCancelOrNoDocumentChangesNothing) {
  TKRVProblem problem;
  problem.LoadFromFile(QStringLiteral(KRV_SOURCE_DIR "/examples/palette.krvex"));
  TdlgToolButtons dialog;
  dialog.SetProblem(&problem);
  // The dialog reports names in catalogue order, while the problem keeps the order of its own
  // list, as the check after Cancel shows. Merely opening the dialog must not reorder that list.
  EXPECT_EQ(dialog.GetPressed(), (QStringList{"le", "ge", "over", "super", "sqrt", "pair", "pi"}));
  EXPECT_FALSE(dialog.chbShowToolPalette->isChecked());

  dialog.CatalogueButton("plus")->click();
  dialog.btnCancel->click();
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_EQ(problem.ToolButtonNames(), (QStringList{"over", "sqrt", "super", "pi", "le", "ge", "pair"}));
  EXPECT_FALSE(problem.ShowToolButtons());

  TdlgToolButtons empty;
  empty.CatalogueButton("plus")->click();
  // Without a problem OK still closes with result 1, but there is nothing to write to.
  empty.btnOK->click();
  EXPECT_EQ(empty.result(), 1);
  EXPECT_EQ(empty.Problem(), nullptr);
}

}  // namespace
}  // namespace krv
