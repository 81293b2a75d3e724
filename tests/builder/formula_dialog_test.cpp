#include "builder/formula_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QApplication>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

#include "builder_objects.h"
#include "equation/formula_test_support.h"

#include "builder/formula_menu_grid.h"
#include "builder/matrix_size_dialog.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "equation/formula_editor.h"
#include "equation/formula_object.h"
#include "equation/formula_scroll_box.h"
#include "equation/markup_parser.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/qt_presenter.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

class FormulaCommands : public ExerciseObjectsTest {};
class FormulaDialog : public ExerciseObjectsTest {};

const FormulaMenuItem& item(FormulaMenu menu, const char* caption) {
  for (const FormulaMenuItem* entry : FormulaMenuItemsOf(menu)) {
    if (QByteArray(entry->caption) == caption) return *entry;
  }
  throw std::runtime_error(std::string("no item ") + caption);
}

TEST_F(FormulaCommands, EveryItemLeavesMarkupThatReadsBack) {
  int run = 0;
  for (const FormulaMenuItem& entry : FormulaMenuItems()) {
    if (entry.action == FormulaItemAction::Table || entry.action == FormulaItemAction::Matrix) continue;
    TQXEqEditor editor;
    ASSERT_TRUE(RunFormulaMenuItem(entry, editor)) << entry.caption;
    const QString markup = editor.Text();
    EXPECT_FALSE(markup.isEmpty()) << entry.caption;
    TQXEqEditor reread;
    EXPECT_NO_THROW(reread.SetText(markup)) << entry.caption << " " << markup.toStdString();
    EXPECT_EQ(reread.Text(), markup) << entry.caption;
    ++run;
  }
  EXPECT_GT(run, 150);
  const auto markupOf = [](FormulaMenu menu, const char* caption) {
    TQXEqEditor editor;
    RunFormulaMenuItem(item(menu, caption), editor);
    return editor.Text();
  };
  EXPECT_TRUE(markupOf(FormulaMenu::Math, "div").startsWith("@DIV{"));
  EXPECT_EQ(markupOf(FormulaMenu::GreekLower, "alpha"), "&alpha;");
  EXPECT_EQ(markupOf(FormulaMenu::Operators, "&minus;"), "-");
  EXPECT_EQ(markupOf(FormulaMenu::Miscellaneous, "i"), "i");
  EXPECT_EQ(item(FormulaMenu::Currency, "cent").hint, "&sent;");
  EXPECT_EQ(item(FormulaMenu::Currency, "euro").hint, "&euro");
  EXPECT_EQ(FormulaMenuButtons().size(), 16);
}

// Answers the next matrix size dialog: checks how it opened, then sets its choice.
void answerMatrix(ui::ScriptedPresenter& presenter, QStringList& opened, int rows, int columns, const char* alignment) {
  presenter.answerDialog([&opened, rows, columns, alignment](QDialog& shown) {
    auto& dialog = static_cast<TdlgMatrixSize&>(shown);
    opened << QStringLiteral("%1x%2 %3 %4%5")
                  .arg(dialog.spnRows->value())
                  .arg(dialog.spnColumns->value())
                  .arg(dialog.radAlignment->checkedButton()->text(), dialog.spnColumns->isEnabled() ? "" : "fixed ",
                       dialog.grpSize->title());
    if (rows) dialog.spnRows->setValue(rows);
    if (columns) dialog.spnColumns->setValue(columns);
    for (QAbstractButton* radio : dialog.radAlignment->buttons())
      if (radio->text() == alignment) radio->setChecked(true);
    dialog.btnOK1->click();
    return dialog.result();
  });
}

TEST_F(FormulaDialog, TablesAndMatricesAskForTheirSize) {
  TKRVProblem problem;
  problem.LoadFromBytes(ObjectsExercise("<formula name=\"F1\"><expr></expr></formula>"));
  auto& formula = dynamic_cast<TKRVFormula&>(*problem.FindObject("F1"));
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  TdlgFormulaEdit dialog;
  dialog.LoadFormula(formula);
  QStringList opened;
  struct Case {
    FormulaMenu menu;
    const char* caption;
    int rows, columns;
    const char* alignment;
    const char* markup;
  };
  const Case cases[] = {
      {FormulaMenu::Tables, "tab", 0, 0, "Centered", "@TAB{{;;};{;;};{;;}}"},
      {FormulaMenu::Tables, "tab", 2, 0, "Left", "@TABL{{;;};{;;}}"},
      {FormulaMenu::Matrices, "matrix2x2", 0, 3, "Right", "@MATR{{;;};{;;}}"},
      {FormulaMenu::Matrices, "augment", 0, 0, "Right", "@AUGMENTR{{;};{;};{;}}"},
  };
  for (const Case& c : cases) {
    dialog.edtFormula->Clear();
    answerMatrix(presenter, opened, c.rows, c.columns, c.alignment);
    dialog.RunItem(item(c.menu, c.caption));
    EXPECT_EQ(dialog.edtFormula->Text(), c.markup) << c.caption;
  }
  dialog.edtFormula->Clear();
  answerMatrix(presenter, opened, 4, 0, "Right");
  dialog.RunItem(item(FormulaMenu::Matrices, "check"));
  // Two columns of four rows each.
  EXPECT_EQ(dialog.edtFormula->Text(), "@CHECK{;{;;;};{;;;}}");
  EXPECT_EQ(opened, (QStringList{"3x3 Right Table size", "3x3 Right Table size", "2x2 Right Matrix size",
                                 "3x2 Right Matrix size", "3x2 Right fixed Table size"}));
  EXPECT_TRUE(dialog.btnUndo->isEnabled());
}

TEST_F(FormulaDialog, ANewFormulaMustNotBeBlankAndCancelLeavesNothing) {
  TKRVProblem problem;
  problem.LoadFromBytes(ObjectsExercise("<var name=\"V1\" type=\"int\"/>"));
  const QByteArray before = problem.SaveToBytes();
  rt::RichView view;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  presenter.answerDialog([&](QDialog& shown) {
    auto& dialog = static_cast<TdlgFormulaEdit&>(shown);
    dialog.show();
    EXPECT_EQ(dialog.lblName->text(), "F1");
    EXPECT_TRUE(dialog.chbInterpretFunctions->isChecked());
    EXPECT_TRUE(dialog.edtFormula->IsEmpty());
    EXPECT_FALSE(dialog.btnUndo->isEnabled());
    problem.LoadContentXML(view, "<rvxml><document stringtags=\"0\"><control name=\"F1\"/></document></rvxml>");
    dialog.btnOK1->click();
    EXPECT_TRUE(dialog.isVisible());
    dialog.btnCancel->click();
    return dialog.result();
  });
  TKRVFormula* formula = nullptr;
  EXPECT_FALSE(EditFormula(problem, formula, nullptr));
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text, "Formula can not be blank.");
  EXPECT_EQ(presenter.messages()[0].messageKind, ui::MessageKind::Warning);
  EXPECT_EQ(problem.FindObject("F1"), nullptr);
  EXPECT_EQ(problem.ObjectManager().ControlCount(), 0);
  EXPECT_EQ(problem.SaveToBytes(), before);
}

// The formula editor takes the arrows, Tab and characters: Escape is the dialog's
// Cancel and Enter its OK, also while the formula has the focus.
TEST_F(FormulaDialog, EscapeAndEnterInTheFormulaReachTheDialogsButtons) {
  const struct {
    Qt::Key key;
    int result;
    const char* markup;
  } cases[] = {{Qt::Key_Escape, QDialog::Rejected, "1"}, {Qt::Key_Return, QDialog::Accepted, "21"}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.markup);
    TKRVProblem problem;
    problem.LoadFromBytes(ObjectsExercise("<formula name=\"F1\"><expr>1</expr></formula>"));
    auto& formula = dynamic_cast<TKRVFormula&>(*problem.FindObject("F1"));
    TdlgFormulaEdit dialog;
    dialog.LoadFormula(formula);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_EQ(QApplication::focusWidget(), dialog.edtFormula);
    QTest::keyClicks(dialog.edtFormula, "2");
    QTest::keyClick(dialog.edtFormula, entry.key);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), entry.result);
    EXPECT_EQ(formula.Markup(), entry.markup);
  }
}

// The caret's box as the scroll box's viewport shows it.
QRect CaretInView(TdlgFormulaEdit& dialog) {
  const QRect caret = dialog.edtFormula->CaretBounds();
  return QRect(dialog.edtFormula->mapTo(dialog.scrEditor->viewport(), caret.topLeft()), caret.size());
}

// A formula longer or taller than the editor's box scrolls so that the caret stays in
// sight, whatever moves it: typing, End and Home, a deep superscript.
TEST_F(FormulaDialog, TheEditorScrollsToKeepTheCaretInSight) {
  QString sum = QStringLiteral("1");
  for (int i = 2; i <= 120; ++i) sum += QStringLiteral("+%1").arg(i);
  const struct {
    const char* name;
    std::function<void(QWidget*)> keys;
    bool scrolledRight;
  } cases[] = {
      {"a long sum", [&](QWidget* editor) { QTest::keyClicks(editor, sum); }, true},
      {"Home", [](QWidget* editor) { QTest::keyClick(editor, Qt::Key_Home); }, false},
      {"End", [](QWidget* editor) { QTest::keyClick(editor, Qt::Key_End); }, true},
      {"a deep superscript", [](QWidget* editor) { for (int i = 0; i < 100; ++i) QTest::keyClicks(editor, "x^"); },
       true},
  };
  TKRVProblem problem;
  problem.LoadFromBytes(ObjectsExercise("<formula name=\"F1\"><expr></expr></formula>"));
  TdlgFormulaEdit dialog;
  dialog.LoadFormula(dynamic_cast<TKRVFormula&>(*problem.FindObject("F1")));
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  ASSERT_EQ(QApplication::focusWidget(), dialog.edtFormula);
  for (const auto& c : cases) {
    c.keys(dialog.edtFormula);
    const QRect view = dialog.scrEditor->viewport()->rect();
    EXPECT_TRUE(view.contains(CaretInView(dialog))) << c.name;
    EXPECT_EQ(dialog.scrEditor->horizontalScrollBar()->value() > 0, c.scrolledRight) << c.name;
  }
  // The superscripts rose above the box's top: the box scrolls up and down too.
  EXPECT_GT(dialog.scrEditor->verticalScrollBar()->maximum(), 0);
  // The editor fills the box when the formula is smaller.
  dialog.edtFormula->Clear();
  EXPECT_GE(dialog.edtFormula->width(), dialog.scrEditor->viewport()->width());
  EXPECT_GE(dialog.edtFormula->height(), dialog.scrEditor->viewport()->height());
}

// At the reader's nesting limit the next superscript is refused where the author types,
// and OK stores only a formula that reads back.
TEST_F(FormulaDialog, TheEditorRefusesAFormulaTooDeepForTheReader) {
  const QString markup = test::TowerMarkup(TQXEqParser::kMaxNesting - 1);
  TKRVProblem problem;
  problem.LoadFromBytes(ObjectsExercise("<formula name=\"F1\"><expr>" + markup.toUtf8() + "</expr></formula>"));
  auto& formula = dynamic_cast<TKRVFormula&>(*problem.FindObject("F1"));
  TdlgFormulaEdit dialog;
  dialog.LoadFormula(formula);
  ASSERT_EQ(dialog.pageMain->currentWidget(), dialog.tabFormula);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  TQXEqRow* innermost = test::InnermostRow(dialog.edtFormula->EqDocument());
  dialog.edtFormula->SetCaret(innermost, innermost->CaretCount());
  QTest::keyClicks(dialog.edtFormula, "^2");
  EXPECT_TRUE(dialog.edtFormula->Refusal().isEmpty());
  QTest::keyClicks(dialog.edtFormula, "^3");
  EXPECT_EQ(dialog.edtFormula->Refusal(),
            "Formula nested too deeply: a formula holds at most 512 levels of parts inside parts.");
  EXPECT_EQ(QToolTip::text(), dialog.edtFormula->Refusal());
  QTest::keyClick(dialog.edtFormula, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(TQXEqParser::Nesting(formula.Markup()), TQXEqParser::kMaxNesting);
  EXPECT_TRUE(formula.Markup().endsWith(QStringLiteral("x@Sup{23}") + QString(TQXEqParser::kMaxNesting - 1, u'}')))
      << formula.Markup().right(40).toStdString();
  EXPECT_NO_THROW(TQXEqDocument().SetMarkup(formula.Markup()));
}

TEST_F(FormulaDialog, MarkupThatDoesNotParseOpensAsTextForRepair) {
  TKRVProblem problem;
  problem.LoadFromFile(QStringLiteral(KRV_SOURCE_DIR "/examples/formulas.krvex"));
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  auto& stored = dynamic_cast<TKRVFormula&>(*problem.FindObject("F4"));
  {
    TdlgFormulaEdit dialog;
    dialog.LoadFormula(stored);
    EXPECT_EQ(dialog.pageMain->currentWidget(), dialog.tabText);
    EXPECT_EQ(dialog.memText->toPlainText(), "@DIV{1");
  }
  problem.LoadFromBytes(ObjectsExercise("<formula name=\"F1\"><expr>@DIV{1;</expr></formula>"));
  auto& formula = dynamic_cast<TKRVFormula&>(*problem.FindObject("F1"));
  TdlgFormulaEdit dialog;
  dialog.LoadFormula(formula);
  dialog.show();
  EXPECT_EQ(dialog.pageMain->currentWidget(), dialog.tabText);
  EXPECT_TRUE(dialog.pageMain->tabBar()->isVisible());
  dialog.btnOK1->click();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].messageKind, ui::MessageKind::Error);
  EXPECT_EQ(formula.Markup(), "@DIV{1;");
  dialog.memText->setPlainText("@DIV{1;2}");
  dialog.btnOK1->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(formula.Markup(), "@DIV{1;2}");

  // A formula that parses shows the editor alone.
  TdlgFormulaEdit good;
  good.LoadFormula(dynamic_cast<TKRVFormula&>(*problem.FindObject("F1")));
  good.show();
  EXPECT_EQ(good.pageMain->currentWidget(), good.tabFormula);
  EXPECT_FALSE(good.pageMain->tabBar()->isVisible());
}

TEST_F(FormulaDialog, ValuesMenuClearAllAndUndo) {
  TKRVProblem problem;
  problem.LoadFromBytes(ObjectsExercise("<formula name=\"F1\"><expr></expr></formula>"));
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  TdlgFormulaEdit dialog;
  dialog.LoadFormula(dynamic_cast<TKRVFormula&>(*problem.FindObject("F1")));
  QMenu* values = dialog.Menu(FormulaMenu::Values);
  const auto captions = [&] {
    emit values->aboutToShow();
    QStringList list;
    for (QAction* action : values->actions()) list << (action->isSeparator() ? "-" : action->text());
    return list;
  };
  EXPECT_EQ(captions(), QStringList{"New..."});
  problem.NewVariable();
  EXPECT_EQ(captions(), (QStringList{"New...", "-", "V1"}));
  values->actions().last()->trigger();
  EXPECT_EQ(dialog.edtFormula->Text(), "~V1");
  EXPECT_TRUE(dialog.btnUndo->isEnabled());
  dialog.btnUndo->click();
  EXPECT_TRUE(dialog.edtFormula->IsEmpty());
  EXPECT_FALSE(dialog.btnUndo->isEnabled());

  dialog.RunItem(item(FormulaMenu::Math, "div"));
  presenter.answer(ui::Answer::No);
  presenter.answer(ui::Answer::Yes);
  dialog.btnClearAll->click();
  EXPECT_FALSE(dialog.edtFormula->IsEmpty());
  dialog.btnClearAll->click();
  EXPECT_TRUE(dialog.edtFormula->IsEmpty());
  EXPECT_EQ(presenter.messages().last().text, "Are you sure you want to clear the entire formula?");
}

TEST_F(FormulaDialog, Pictures) {
  TKRVProblem problem;
  problem.LoadFromBytes(ObjectsExercise("<formula name=\"F1\"><expr>@DIV{1;2}+&amp;alpha;</expr></formula>"));
  TdlgFormulaEdit dialog;
  dialog.LoadFormula(dynamic_cast<TKRVFormula&>(*problem.FindObject("F1")));
  dialog.show();
  QToolButton* button = dialog.MenuButton(FormulaMenu::Math);
  QMenu* menu = dialog.Menu(FormulaMenu::Math);
  menu->popup(button->mapToGlobal(QPoint(0, button->height())));
  FormulaMenuGrid* grid = dialog.MenuGrid(FormulaMenu::Math);
  const int div = grid->IndexOf("div");
  ASSERT_GE(div, 0);
  grid->SetHighlighted(div);
  QApplication::processEvents();
  EXPECT_EQ(grid->HintWindow()->text(), "@DIV{;}");
  EXPECT_TRUE(grid->HintWindow()->isVisible());

  // The dialog with its open menu and the hint window, each where it stands on screen.
  QImage picture(dialog.frameGeometry().size() + QSize(160, 120), QImage::Format_RGB32);
  picture.fill(Qt::darkGray);
  {
    QPainter painter(&picture);
    const QPoint origin = dialog.mapToGlobal(QPoint(0, 0));
    painter.drawPixmap(0, 0, dialog.grab());
    for (QWidget* window : {static_cast<QWidget*>(menu), static_cast<QWidget*>(grid->HintWindow())})
      painter.drawPixmap(window->mapToGlobal(QPoint(0, 0)) - origin, window->grab());
  }
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(picture.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/formula_dialog.png")));
  menu->close();

  TdlgMatrixSize size;
  size.SetTemplate("@MAT{{;;};{;;};{;;}}");
  size.FormShow();
  size.show();
  EXPECT_EQ(size.lblPreview->text(), "@MATR{{;;};{;;};{;;}}");
  EXPECT_TRUE(size.grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/matrix_size.png")));
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// Run by hand under a real display (see the variable dialog's DISABLED_ByHand).
TEST_F(FormulaDialog, DISABLED_ByHand) {
  TKRVProblem problem;
  problem.LoadFromBytes(ObjectsExercise("<var name=\"V1\" type=\"int\"/><formula name=\"F1\" dofunc=\"1\"><expr>@DIV{1;2}</expr></formula>"));
  TdlgFormulaEdit dialog;
  dialog.LoadFormula(dynamic_cast<TKRVFormula&>(*problem.FindObject("F1")));
  ui::QtPresenter onScreen;
  ui::PresenterScope scope(onScreen);
  const int seconds = qEnvironmentVariableIntValue("KRV_BY_HAND_SECONDS");
  QTimer::singleShot((seconds > 0 ? seconds : 60) * 1000, &dialog, &QDialog::reject);
  const int result = dialog.exec();
  std::printf("result %d\n%s\n", result, problem.SaveToBytes().constData());
}

}  // namespace
}  // namespace krv
