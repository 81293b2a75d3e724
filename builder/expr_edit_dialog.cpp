/*
 * Edits one expression as plain text beside a table of the problem's variables and a tree of
 * functions, whose double clicks insert at the caret. LoadExpression sets the problem that both
 * the table and the parse use, so it comes before the dialog is shown. OK parses the trimmed text
 * and stores it in text_ on success alone, so after a cancel Text() still gives what was loaded.
 * The grid entry runs the dialog modally and writes the accepted text back through the grid's
 * model.
 */
#include "builder/expr_edit_dialog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSyntaxHighlighter>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "builder/expr_highlighter.h"
#include "document/problem.h"
#include "expr/expression.h"
#include "expr/variable.h"
#include "platform/exception_message.h"
#include "platform/ui/edit_grid.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv {
namespace {

const char* const kExprEditDialogGuard = "Edit Expression";

// Paints an editor's text from the expression tokenizer, one block per line, the
// comment range carried in the block state.
class ExprSyntaxHighlighter : public QSyntaxHighlighter {
 public:
  ExprSyntaxHighlighter(QTextDocument* document, QColor text) : QSyntaxHighlighter(document) {
    const auto& styles = ExprAttributeStyles();
    // The index is the attribute number that GetTokenAttribute returns, so the style table must
    // keep the order of the attribute constants. A style without a colour of its own takes the
    // editor's text colour.
    for (int i = 0; i < ExprAttributeCount; ++i) {
      const ExprAttributeStyle& style = styles[i];
      QTextCharFormat& format = formats_[i];
      format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
      format.setFontItalic(style.italic);
      format.setForeground(style.hasColor ? QColor(style.red, style.green, style.blue) : text);
    }
  }

 protected:
  void highlightBlock(const QString& text) override {
    ui::guarded(kExprEditDialogGuard, [&] {
      TKRVSDGEditorSyn syn;
      // Qt gives -1 as the state before the first block, hence the clamp to 0. The range has to be
      // set before SetLine, which scans the first token at once and would read the rest of an open
      // comment as code.
      syn.SetRange(std::max(0, previousBlockState()));
      syn.SetLine(text, currentBlock().blockNumber());
      for (; !syn.GetEol(); syn.Next()) {
        const int attribute = syn.GetTokenAttribute();
        if (attribute >= 0)
          setFormat(syn.GetTokenPos(), static_cast<int>(syn.GetToken().size()), formats_[attribute]);
      }
      // Qt highlights the following block again when this state changes, so opening or closing a
      // comment recolours the lines below it too.
      setCurrentBlockState(syn.GetRange());
    });
  }

 private:
  QTextCharFormat formats_[ExprAttributeCount];
};

struct FunctionEntry {
  const char* name;
  const char* description;
};

struct FunctionGroup {
  const char* caption;
  QList<FunctionEntry> entries;
};

const QList<FunctionGroup>& FunctionGroups() {
  // An entry with an empty name is just a note in the tree: a double click on it inserts nothing.
  static const QList<FunctionGroup> groups{
      {"Simple Functions",
       {{"ABS(X)", "Absolute value"},
        {"DIV(A,B)", "Integer part of divide"},
        {"CEIL(A)", "Rounds a real number to the smallest integer not less than the given number"},
        {"FLOOR(A)", "Rounds a real number to the largest integer not exceeding the given number"},
        {"GCF(A,B)", "Greatest common factor"},
        {"LCM(A,B)", "Least common multiple"},
        {"MIN(A,B)", "Minimum"},
        {"MAX(A,B)", "Maximum"},
        {"MOD(A,B)", "Modulus"},
        {".", "....more to be added..."}}},
      {"Trigonometric Functions", {{"SIN(X)", "Sine"}, {"COS(X)", "Cosine"}}},
      {"Logarithmic Functions", {{"", "...more to be added..."}}},
      {"Combinatorial Functions", {{"", "...more to be added..."}}},
  };
  return groups;
}

// The caret position of a parse error: the parser counts the first character of the
// first line as column 2 and of a later line as column 1.
int ErrorPosition(const QTextDocument& document, int line, int column) {
  const QTextBlock block = document.findBlockByNumber(std::max(0, line - 1));
  if (!block.isValid()) return 0;
  // Column 5 gives offset 3 on the first line and offset 4 on a later one. A block's length counts
  // its separator, so length() - 1 lets the caret go no further than the end of the line.
  const int inLine = std::clamp(column - (line <= 1 ? 2 : 1), 0, block.length() - 1);
  return block.position() + inLine;
}

}  // namespace

TdlgExprEdit::TdlgExprEdit(QWidget* owner) : ui::TBaseForm(owner) {
  setObjectName(QStringLiteral("dlgExprEdit"));
  setWindowTitle(QStringLiteral("Edit Expression"));
  resize(698, 520);

  lboxOutput = new QTableWidget(0, 4);
  lboxOutput->setObjectName(QStringLiteral("lboxOutput"));
  lboxOutput->setHorizontalHeaderLabels(
      {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Current Value"), QStringLiteral("Comments")});
  lboxOutput->verticalHeader()->hide();
  lboxOutput->verticalHeader()->setDefaultSectionSize(lboxOutput->fontMetrics().height() + 4);
  lboxOutput->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lboxOutput->setSelectionBehavior(QAbstractItemView::SelectRows);
  lboxOutput->setSelectionMode(QAbstractItemView::SingleSelection);
  lboxOutput->setShowGrid(true);
  lboxOutput->horizontalHeader()->setStretchLastSection(true);
  lboxOutput->setColumnWidth(0, 120);
  lboxOutput->setColumnWidth(1, 90);
  lboxOutput->setColumnWidth(2, 160);

  treeFunctions = new QTreeWidget;
  treeFunctions->setObjectName(QStringLiteral("treeFunctions"));
  treeFunctions->setHeaderLabels({QStringLiteral("Function"), QStringLiteral("Description")});
  treeFunctions->setAlternatingRowColors(true);
  treeFunctions->setColumnWidth(0, 200);
  for (const FunctionGroup& group : FunctionGroups()) {
    auto* groupItem = new QTreeWidgetItem(treeFunctions, {QString::fromLatin1(group.caption)});
    for (const FunctionEntry& entry : group.entries)
      new QTreeWidgetItem(groupItem, {QString::fromLatin1(entry.name), QString::fromLatin1(entry.description)});
  }
  treeFunctions->expandAll();

  pages = new QTabWidget;
  pages->addTab(lboxOutput, QStringLiteral("Algorithmic Values"));
  pages->addTab(treeFunctions, QStringLiteral("Functions"));

  memExpr = new QPlainTextEdit;
  memExpr->setObjectName(QStringLiteral("memExpr"));
  QFont mono(QStringLiteral("Liberation Mono"), 10);
  mono.setStyleHint(QFont::Monospace);
  memExpr->setFont(mono);
  memExpr->setFrameShape(QFrame::NoFrame);
  memExpr->setLineWrapMode(QPlainTextEdit::NoWrap);
  memExpr->setTabStopDistance(4 * QFontMetricsF(mono).horizontalAdvance(u' '));
  // The document owns the highlighter, so no pointer is kept. The text colour is read once here; a
  // later palette change does not reach it.
  new ExprSyntaxHighlighter(memExpr->document(), memExpr->palette().color(QPalette::Text));

  splitter = new QSplitter(Qt::Vertical);
  splitter->addWidget(pages);
  splitter->addWidget(memExpr);
  splitter->setSizes({230, 210});

  btnOK1 = new QPushButton(QStringLiteral("OK"));
  btnOK1->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK1);
  buttons->addWidget(btnCancel);

  // The widgets above were made without a parent. Adding them to the tabs, the splitter and this
  // layout gives them one, so they are deleted with the dialog.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);

  connect(btnOK1, &QPushButton::clicked, this, ui::guard(kExprEditDialogGuard, [this] { btnOK1Click(); }));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(lboxOutput, &QTableWidget::cellDoubleClicked, this,
          ui::guard(kExprEditDialogGuard, [this](int row, int) { lboxOutputDblClick(row); }));
  connect(treeFunctions, &QTreeWidget::itemDoubleClicked, this,
          ui::guard(kExprEditDialogGuard, [this](QTreeWidgetItem* item, int) { treeFunctionsDblClick(item); }));
}

TdlgExprEdit::~TdlgExprEdit() = default;

void TdlgExprEdit::LoadExpression(TKRVProblem* problem, const QString& text) {
  // Has to be set before FillValues, which lists this problem's variables and leaves the table
  // empty when it is null.
  problem_ = problem;
  text_ = text;
  memExpr->setPlainText(text);
  FillValues();
  pages->setCurrentWidget(lboxOutput);
}

void TdlgExprEdit::FillValues() {
  // With sorting on, setting the name cell could move the new row at once, and its other cells
  // would then land in a different row.
  lboxOutput->setSortingEnabled(false);
  lboxOutput->setRowCount(0);
  if (!problem_) return;
  TKRVProblem::NamedObjectList objects;
  problem_->ListAllObjects(objects);
  for (const auto& [name, object] : objects) {
    auto* variable = dynamic_cast<TKRVVariable*>(object);
    if (!variable) continue;
    QString value;
    // A value that cannot be formatted shows as an empty cell, so one failing variable does not
    // keep the others out of the table.
    try {
      value = variable->GetFormattedText();
    } catch (const std::exception&) {
      value.clear();
    }
    const int row = lboxOutput->rowCount();
    lboxOutput->insertRow(row);
    const QStringList cells{variable->Name(), VarTypeEditorNames().value(static_cast<int>(variable->VarType())), value,
                            variable->InstructorComments()};
    for (int column = 0; column < cells.size(); ++column)
      lboxOutput->setItem(row, column, new QTableWidgetItem(cells[column]));
  }
  lboxOutput->setSortingEnabled(true);
  lboxOutput->sortItems(0, Qt::AscendingOrder);
}

// Cuts blanks and tabs at line ends and nothing else: "a + 1  " becomes "a + 1", and a line of
// blanks becomes empty. Line numbers and the columns of the remaining text stay those of the
// editor, which ErrorPosition relies on.
QString TdlgExprEdit::EditedText() const {
  QStringList lines = memExpr->toPlainText().split(u'\n');
  for (QString& line : lines) {
    qsizetype end = line.size();
    while (end > 0 && (line[end - 1] == u' ' || line[end - 1] == u'\t')) --end;
    line.truncate(end);
  }
  return lines.join(u'\n');
}

void TdlgExprEdit::InsertText(const QString& text) {
  // Replaces the selection, if there is one. The focus then returns to the editor so that the
  // author can type on.
  memExpr->textCursor().insertText(text);
  memExpr->setFocus();
}

void TdlgExprEdit::lboxOutputDblClick(int row) {
  // The name comes from the cell because sorting can put the rows in another order than the object
  // list. A variable named Rate goes in as "~Rate", the prefix the highlighter colours as a
  // variable.
  if (const QTableWidgetItem* name = lboxOutput->item(row, 0)) InsertText(u'~' + name->text());
}

void TdlgExprEdit::treeFunctionsDblClick(QTreeWidgetItem* item) {
  if (!item || item->childCount() > 0 || !item->parent()) return;
  if (!item->text(0).isEmpty()) InsertText(item->text(0));
}

// Parses in a local TKRVExpression, so text_ stays as it was whatever the result. The holder
// stands outside the try because the handler asks it for the place of the error.
bool TdlgExprEdit::ValidateExpression() {
  TKRVExpression holder(problem_);
  holder.EmptyIsZero = true;
  holder.SetText(EditedText());
  try {
    holder.Parse();
    return true;
  } catch (const std::exception& error) {
    QTextCursor caret = memExpr->textCursor();
    caret.setPosition(ErrorPosition(*memExpr->document(), holder.ErrorLine(), holder.ErrorColumn()));
    // The caret moves before the message appears, so the error's place is set while the author
    // reads it. The focus is given back afterwards, as the message takes it.
    memExpr->setTextCursor(caret);
    ui::showError(ExceptionMessage(error));
    memExpr->setFocus();
    return false;
  }
}

void TdlgExprEdit::btnOK1Click() {
  // After a failed parse the dialog stays open with the typed text, and text_ is unchanged.
  if (!ValidateExpression()) return;
  text_ = EditedText();
  accept();
}

void TdlgExprEdit::showEvent(QShowEvent* event) {
  ui::TBaseForm::showEvent(event);
  // Runs on each show event. The dialog is centred by its size at that moment on the primary
  // screen's available area, which leaves out panels and task bars.
  ui::guarded(kExprEditDialogGuard, [this] {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    memExpr->setFocus();
  });
}

bool EditGridCellExpression(ui::EditGrid& grid, TKRVProblem* problem) {
  // An edit still open in the cell is ended before the cell is read; if the grid refuses, the
  // dialog does not open.
  if (!grid.EndEdit()) return false;
  const int row = grid.CurrentRow();
  const int column = grid.CurrentColumn();
  if (row < 0 || column < 0) return false;
  QWidget* focus = QApplication::focusWidget();
  // The window that has the focus becomes the owner, or the grid's own window when no widget has
  // it.
  TdlgExprEdit dialog(focus ? focus->window() : grid.window());
  dialog.LoadExpression(problem, grid.CellText(row, column));
  if (dialog.ShowModal() != QDialog::Accepted) return false;
  QAbstractItemModel* model = grid.model();
  // Row and column were taken before the dialog ran, so the text goes back to the cell it came
  // from.
  model->setData(model->index(row, column), dialog.Text(), Qt::EditRole);
  PostGridRow(grid);
  grid.EndEdit();
  return true;
}

void PostGridRow(ui::EditGrid& grid) { grid.PostRow(); }

}  // namespace krv
