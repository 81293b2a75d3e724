#include "builder/expr_edit_dialog.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextBlock>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "builder_objects.h"
#include "document/problem.h"
#include "platform/ui/edit_grid.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

class EditExpressionDialog : public ExerciseObjectsTest {
 protected:
  void SetUp() override {
    problem.LoadFromBytes(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<krv version=\"1.0\"><objects>"
        "<var name=\"V1\" type=\"int\" instructorcomments=\"first\"><constraint><incl><expr>4</expr></incl>"
        "</constraint></var>"
        "<var name=\"Bad\" type=\"real\"><constraint><incl><expr>2+*</expr></incl></constraint></var>"
        "<var name=\"a\" type=\"symbolic\"><constraint><incl><expr>x+1</expr></incl></constraint></var>"
        "</objects></krv>");
    grid.SetColumns({ui::GridColumn(QStringLiteral("Value"), 200)});
    grid.InsertRow(0);
    grid.SetCellText(0, 0, QStringLiteral("old"));
    grid.SetCurrentCell(0, 0);
  }

  // Runs the dialog on the grid's current cell with `script` acting in it.
  bool Edit(const std::function<void(TdlgExprEdit&)>& script) {
    presenter.answerDialog([&](QDialog& shown) {
      auto& dialog = static_cast<TdlgExprEdit&>(shown);
      dialog.show();
      script(dialog);
      return dialog.result();
    });
    return EditGridCellExpression(grid, &problem);
  }

  TKRVProblem problem;
  ui::EditGrid grid;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

TEST_F(EditExpressionDialog, TheTextGoesBackIntoTheCellOnlyWhenItParses) {
  EXPECT_TRUE(Edit([](TdlgExprEdit& dialog) {
    EXPECT_EQ(dialog.memExpr->toPlainText(), "old");
    dialog.memExpr->setPlainText(QString());
    dialog.btnOK1->click();
  }));
  EXPECT_EQ(grid.CellText(0, 0), "");

  EXPECT_TRUE(Edit([](TdlgExprEdit& dialog) {
    dialog.memExpr->setPlainText("2+  \n3");
    dialog.btnOK1->click();
  }));
  EXPECT_EQ(grid.CellText(0, 0), "2+\n3");

  struct Bad {
    QString text;
    int block;
    int column;
  };
  for (const Bad& bad : {Bad{"2+*", 0, 2}, Bad{"1+\n2+*", 1, 2}}) {
    presenter.clear();
    EXPECT_FALSE(Edit([&](TdlgExprEdit& dialog) {
      dialog.memExpr->setPlainText(bad.text);
      dialog.btnOK1->click();
      EXPECT_TRUE(dialog.isVisible());
      const QTextCursor caret = dialog.memExpr->textCursor();
      EXPECT_EQ(caret.blockNumber(), bad.block) << bad.text.toStdString();
      EXPECT_EQ(caret.positionInBlock(), bad.column) << bad.text.toStdString();
      dialog.btnCancel->click();
    }));
    ASSERT_EQ(presenter.messages().size(), 1);
    EXPECT_TRUE(presenter.messages().front().text.startsWith("Error in expression: "));
  }
  EXPECT_EQ(grid.CellText(0, 0), "2+\n3");

  // OK on the insert row makes a row of it.
  grid.SetCurrentCell(1, 0);
  EXPECT_TRUE(Edit([](TdlgExprEdit& dialog) {
    dialog.memExpr->setPlainText("~V1*2");
    dialog.btnOK1->click();
  }));
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.CellText(1, 0), "~V1*2");
}

TEST_F(EditExpressionDialog, DoubleClicksInsertValuesAndFunctions) {
  Edit([](TdlgExprEdit& dialog) {
    QTableWidget& values = *dialog.lboxOutput;
    ASSERT_EQ(values.rowCount(), 3);
    EXPECT_EQ(values.item(0, 0)->text(), "a");
    EXPECT_EQ(values.item(1, 0)->text(), "Bad");
    EXPECT_EQ(values.item(2, 0)->text(), "V1");
    EXPECT_EQ(values.item(0, 1)->text(), "Symbolic");
    EXPECT_EQ(values.item(1, 1)->text(), "Real");
    EXPECT_EQ(values.item(1, 2)->text(), "");
    EXPECT_EQ(values.item(2, 2)->text(), "4");
    EXPECT_EQ(values.item(2, 3)->text(), "first");

    dialog.memExpr->setPlainText("1+x");
    QTextCursor caret = dialog.memExpr->textCursor();
    caret.setPosition(2);
    caret.setPosition(3, QTextCursor::KeepAnchor);
    dialog.memExpr->setTextCursor(caret);
    QTreeWidgetItem* simple = dialog.treeFunctions->topLevelItem(0);
    dialog.treeFunctionsDblClick(simple);
    EXPECT_EQ(dialog.memExpr->toPlainText(), "1+x");
    dialog.treeFunctionsDblClick(simple->child(0));
    EXPECT_EQ(dialog.memExpr->toPlainText(), "1+ABS(X)");
    dialog.treeFunctionsDblClick(dialog.treeFunctions->topLevelItem(2)->child(0));  // an empty placeholder
    EXPECT_EQ(dialog.memExpr->toPlainText(), "1+ABS(X)");
    dialog.lboxOutputDblClick(2);
    EXPECT_EQ(dialog.memExpr->toPlainText(), "1+ABS(X)~V1");

    dialog.memExpr->setPlainText("~a + @b {c} and 3 \"s\" IsLine");
    dialog.resize(698, 520);
    QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/expr_edit.png")));
    dialog.btnCancel->click();
  });
  EXPECT_EQ(grid.CellText(0, 0), "old");
}

}  // namespace
}  // namespace krv
