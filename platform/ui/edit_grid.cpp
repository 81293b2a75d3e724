/*
 * Shows an editable table whose texts, pictures and faults live in its own model, with an optional
 * last row that becomes data once text is entered there. The delegate creates an editor and hands
 * it to EditorOpened; while it is open, editor_ and editIndex_ tell what is being edited.
 * commitData asks the owner's check and records a refusal in vetoed_, and closeEditor reads that
 * flag to keep the editor open, so a commit has to come before its close. Changed texts reach the
 * row heights through dataChanged.
 */
#include "platform/ui/edit_grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "platform/ui/base_form.h"
#include "platform/ui/event_guard.h"

namespace krv::ui {
namespace {

constexpr int kCellMargin = 3;  // text inset on each side of a cell

struct GridCell {
  QString text;
  QPixmap picture;
  int textHeight = -1;  // the wrapped text's height in its column; -1 until measured
  QString fault;        // why the text was refused; the cell is marked while set
};

}  // namespace

// The grid's rows: data rows, then the insert row when it is on.
class EditGridModel : public QAbstractTableModel {
 public:
  explicit EditGridModel(EditGrid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

  QList<GridColumn> columns;
  // Each row holds as many cells as there are columns: EmptyRow creates them so and SetColumns
  // resizes them. Cell relies on this, since it compares the column with the column list and not
  // with the row's own length.
  QList<QList<GridCell>> rows;
  // The insert row has no entry in rows. Its index is rows.size(), so with three data rows it is
  // row 3 and rowCount is 4.
  bool insertRow = true;

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows.size()) + (insertRow ? 1 : 0);
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns.size());
  }

  // Null for the insert row as well as for indexes out of range, so callers handle both as a cell
  // without content.
  const GridCell* Cell(int row, int column) const {
    if (row < 0 || row >= rows.size() || column < 0 || column >= columns.size()) return nullptr;
    return &rows[row][column];
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const GridCell* cell = Cell(index.row(), index.column());
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return cell ? cell->text : QString();
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(columns[index.column()].alignment);
      case Qt::FontRole: {
        if (!columns[index.column()].bold) return {};
        QFont font = grid_.font();
        font.setBold(true);
        return font;
      }
      case Qt::ToolTipRole:
        return cell && !cell->fault.isEmpty() ? QVariant(cell->fault) : QVariant();
      case Qt::BackgroundRole:
        // Tested before the row colours, so a fault shows on odd and even rows alike.
        if (cell && !cell->fault.isEmpty()) return EditGrid::FaultColor();
        // Rows are counted from one: the first, third... data rows are the odd ones.
        if (index.row() < rows.size() && index.row() % 2 == 0) return EditGrid::AlternateRowColor();
        return QColor(Qt::white);
      default:
        return {};
    }
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const QString text = value.toString();
    int row = index.row();
    if (row == rows.size()) {
      if (text.isEmpty()) return false;  // an untouched insert row stays what it is
      // The owner hears RowInserted while the new row is still empty; the typed text follows as a
      // change of its own.
      row = grid_.InsertRow(row);
    }
    SetText(row, index.column(), text);
    return true;
  }

  void SetText(int row, int column, const QString& text) {
    GridCell& cell = rows[row][column];
    // Equal text emits nothing, so a handler that writes back the same text does not start another
    // round.
    if (cell.text == text) return;
    cell.text = text;
    // Has to be reset before the signal: dataChanged leads to UpdateRowHeight, which would
    // otherwise reuse the height of the old text.
    cell.textHeight = -1;
    const QModelIndex changed = this->index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The kind of the column alone decides, so cells of the insert row can be edited like those of
    // data rows.
    const GridCellKind kind = columns[index.column()].kind;
    if (kind == GridCellKind::Text || kind == GridCellKind::List || kind == GridCellKind::Combo)
      result |= Qt::ItemIsEditable;
    return result;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return section < columns.size() ? columns[section].heading : QString();
    return section < rows.size() ? QString() : QStringLiteral("*");
  }

  QList<GridCell> EmptyRow() const { return QList<GridCell>(columns.size()); }

  using QAbstractTableModel::beginInsertRows;
  using QAbstractTableModel::beginMoveRows;
  using QAbstractTableModel::beginRemoveRows;
  using QAbstractTableModel::beginResetModel;
  using QAbstractTableModel::endInsertRows;
  using QAbstractTableModel::endMoveRows;
  using QAbstractTableModel::endRemoveRows;
  using QAbstractTableModel::endResetModel;

 private:
  EditGrid& grid_;
};

// Editors by cell kind, centred pictures and drawn buttons.
class EditGridDelegate : public QStyledItemDelegate {
 public:
  explicit EditGridDelegate(EditGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const GridColumn& column = grid_.Column(index.column());
    QWidget* editor = nullptr;
    if (column.kind == GridCellKind::List || column.kind == GridCellKind::Combo) {
      auto* combo = new QComboBox(parent);
      combo->setEditable(column.kind == GridCellKind::Combo);
      combo->addItems(column.items);
      if (column.kind == GridCellKind::List) {
        // Picking an item is the whole edit.
        QObject::connect(combo, &QComboBox::activated, combo, guard("Grid", [this, combo](int) {
          // Commit comes first, because closing gives up the editor with its text. The casts are
          // needed as createEditor is const and the signals are not.
          emit const_cast<EditGridDelegate*>(this)->commitData(combo);
          emit const_cast<EditGridDelegate*>(this)->closeEditor(combo, QAbstractItemDelegate::NoHint);
        }));
        // Delayed to the event loop because the editor is not yet placed and shown while it is
        // being created. With the combo as context, the call is dropped if the combo is deleted
        // first.
        QTimer::singleShot(0, combo, guard("Grid", [combo] {
          if (combo->isVisible()) combo->showPopup();
        }));
      }
      editor = combo;
    } else {
      auto* line = new QLineEdit(parent);
      line->setFrame(false);
      line->setAlignment(column.alignment);
      editor = line;
    }
    editor->setFont(option.font);
    // The grid has to know the editor before anything is committed: its commitData ignores an
    // editor other than editor_.
    grid_.EditorOpened(editor, index);
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      const int found = combo->findText(text);
      // A text missing from the items can be shown only by an editable combo; a List combo keeps
      // its present selection.
      if (found >= 0) combo->setCurrentIndex(found);
      else if (combo->isEditable()) combo->setEditText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setText(text);
    }
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    model->setData(index, EditorText(editor), Qt::EditRole);
  }

  // Focus that leaves the editor for another window (a box, a dialog the menu opened,
  // the dialog closing) or for the dialog's Cancel button leaves the cell in edit,
  // unchecked: only leaving it within the dialog ends the edit. Cancel always cancels.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::FocusOut &&
        (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason ||
         IsCancelButton(QApplication::focusWidget())))
      return false;
    return QStyledItemDelegate::eventFilter(object, event);
  }

  static QString EditorText(const QWidget* editor) {
    if (auto* combo = qobject_cast<const QComboBox*>(editor)) return combo->currentText();
    if (auto* line = qobject_cast<const QLineEdit*>(editor)) return line->text();
    return {};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const GridColumn& column = grid_.Column(index.column());
    if (column.kind == GridCellKind::Picture) {
      painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
      if (const GridCell* cell = Model().Cell(index.row(), index.column()); cell && !cell->picture.isNull()) {
        const QSize size = cell->picture.deviceIndependentSize().toSize();
        // The added pixel makes up for QRect::center() rounding down: in a cell of columns 0 to 99
        // the centre is 49, so a picture 20 wide starts at 49 - 10 + 1 = 40 and leaves 40 pixels
        // on both sides.
        const QPoint topLeft = option.rect.center() - QPoint(size.width() / 2, size.height() / 2) + QPoint(1, 1);
        painter->drawPixmap(topLeft, cell->picture);
      }
      return;
    }
    // On the insert row a Button column falls through to the plain text painting and shows an
    // empty cell.
    if (column.kind == GridCellKind::Button && index.row() < grid_.RowCount()) {
      QStyleOptionButton button;
      button.rect = option.rect.adjusted(1, 1, -1, -1);
      button.text = column.buttonCaption;
      button.state = QStyle::State_Enabled | QStyle::State_Raised;
      grid_.style()->drawControl(QStyle::CE_PushButton, &button, painter, &grid_);
      return;
    }
    QStyleOptionViewItem wrapped = option;
    // Wrapping has to be on here because UpdateRowHeight measures long texts as wrapped.
    wrapped.features |= QStyleOptionViewItem::WrapText;
    const bool ellipsis = column.ellipsis && index.row() < grid_.RowCount();
    // The text's rectangle ends on the pixel just before the button, so the two do not overlap.
    if (ellipsis) wrapped.rect.setRight(EditGrid::EllipsisRect(option.rect).left() - 1);
    QStyledItemDelegate::paint(painter, wrapped, index);
    if (ellipsis) {
      QStyleOptionButton button;
      button.rect = EditGrid::EllipsisRect(option.rect);
      button.text = QStringLiteral("...");
      button.state = QStyle::State_Enabled | QStyle::State_Raised;
      grid_.style()->drawControl(QStyle::CE_PushButton, &button, painter, &grid_);
    }
  }

 private:
  const EditGridModel& Model() const { return *grid_.model_; }
  EditGrid& grid_;
};

EditGrid::EditGrid(QWidget* parent)
    : QTableView(parent), model_(new EditGridModel(*this)), delegate_(new EditGridDelegate(*this)) {
  setModel(model_);
  setItemDelegate(delegate_);
  setWordWrap(true);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(MinimumRowHeight());
  horizontalHeader()->setHighlightSections(false);
  // Long headings wrap; the header grows to the tallest (UpdateHeaderHeight).
  horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap));
  horizontalHeader()->setStretchLastSection(false);
  registerWidget(*this);
  // Covers texts set by code as well as typed ones, since both go through the model's SetText.
  connect(model_, &QAbstractItemModel::dataChanged, this,
          guard("Grid", [this](const QModelIndex& from, const QModelIndex& to) {
            for (int row = from.row(); row <= to.row(); ++row) UpdateRowHeight(row);
          }));
  // A new column width changes where texts wrap, so the cached heights no longer hold.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this,
          guard("Grid", [this](int, int, int) { UpdateAllRowHeights(); }));
  connect(verticalHeader(), &QHeaderView::sectionMoved, this,
          guard("Grid", [this](int logical, int oldVisual, int newVisual) { SectionMoved(logical, oldVisual, newVisual); }));
}

EditGrid::~EditGrid() = default;

QColor EditGrid::AlternateRowColor() { return QColor(255, 255, 225); }

void EditGrid::SetColumns(const QList<GridColumn>& columns) {
  model_->beginResetModel();
  model_->columns = columns;
  // Rows survive a change of columns and are matched by position: added columns start empty at the
  // end, and surplus cells at the end are dropped.
  for (auto& row : model_->rows) row.resize(columns.size());
  model_->endResetModel();
  // Widths can be set only after the reset, when the header has sections for the new columns.
  for (int column = 0; column < columns.size(); ++column) setColumnWidth(column, columns[column].width);
  UpdateHeaderHeight();
  // Run once more because sectionResized stays silent for a column that already has its width.
  UpdateAllRowHeights();
}

void EditGrid::UpdateHeaderHeight() {
  const QFontMetrics metrics(horizontalHeader()->font());
  int height = metrics.height() + 2 * kCellMargin;
  for (int column = 0; column < ColumnCount(); ++column) {
    const int width = std::max(1, columnWidth(column) - 4 * kCellMargin);
    // The height of 1 << 20 leaves the wrapped text free to grow downwards; only the width limits
    // it.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, Column(column).heading);
    height = std::max(height, bounds.height() + 2 * kCellMargin);
  }
  horizontalHeader()->setFixedHeight(height);
}

int EditGrid::ColumnCount() const { return static_cast<int>(model_->columns.size()); }

const GridColumn& EditGrid::Column(int column) const { return model_->columns.at(column); }

// An editor takes the items when it is created, so one that is already open keeps its old list.
// The column has to be in range.
void EditGrid::SetListItems(int column, const QStringList& items) { model_->columns[column].items = items; }

void EditGrid::SetInsertRow(bool on) {
  if (model_->insertRow == on) return;
  // The number of data rows is also the index at which the insert row appears or disappears.
  const int row = RowCount();
  if (on) {
    model_->beginInsertRows({}, row, row);
    model_->insertRow = true;
    model_->endInsertRows();
    setRowHeight(row, MinimumRowHeight());
  } else {
    model_->beginRemoveRows({}, row, row);
    model_->insertRow = false;
    model_->endRemoveRows();
  }
}

bool EditGrid::HasInsertRow() const { return model_->insertRow; }

void EditGrid::SetRowDragging(bool on) {
  verticalHeader()->setVisible(on);
  verticalHeader()->setSectionsMovable(on);
}

int EditGrid::RowCount() const { return static_cast<int>(model_->rows.size()); }

bool EditGrid::IsInsertRow(int row) const { return model_->insertRow && row == RowCount(); }

void EditGrid::ClearRows() {
  // The revert hint gets past the veto in closeEditor, so a refused text cannot hold an editor
  // open on a row that is about to go.
  if (editor_) closeEditor(editor_, QAbstractItemDelegate::RevertModelCache);
  model_->beginResetModel();
  // RowDeleted is not emitted for rows removed this way.
  model_->rows.clear();
  model_->endResetModel();
  UpdateAllRowHeights();
}

int EditGrid::InsertRow(int row) {
  // Positions out of range are moved to the nearest end: with five rows, 9 becomes 5 and -1
  // becomes 0. The returned index is the one really used.
  row = std::clamp(row, 0, RowCount());
  if (row == RowCount() && HasInsertRow()) return TurnInsertRowIntoDataRow();
  model_->beginInsertRows({}, row, row);
  model_->rows.insert(row, model_->EmptyRow());
  model_->endInsertRows();
  setRowHeight(row, MinimumRowHeight());
  // Emitted last, so handlers find the row in place and can fill its cells.
  emit RowInserted(row);
  return row;
}

// The insert row becomes the last data row and a new insert row opens below it, so
// the current cell and an open editor stay on the row being typed into.
int EditGrid::TurnInsertRowIntoDataRow() {
  const int row = RowCount();
  // With three data rows the insert row is row 3. Announcing row 4 as the new one leaves indexes
  // to row 3 valid, while the append turns row 3 into data.
  model_->beginInsertRows({}, row + 1, row + 1);
  model_->rows.append(model_->EmptyRow());
  model_->endInsertRows();
  setRowHeight(row + 1, MinimumRowHeight());
  // No insertion was announced for this row itself, so views have to be told that its cells now
  // count as data.
  emit model_->dataChanged(model_->index(row, 0), model_->index(row, ColumnCount() - 1));
  emit RowInserted(row);
  return row;
}

void EditGrid::DeleteRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  // An editor on another row stays open; editIndex_ is a persistent index and follows its row when
  // the rows above it shrink.
  if (editor_ && editIndex_.row() == row) closeEditor(editor_, QAbstractItemDelegate::RevertModelCache);
  model_->beginRemoveRows({}, row, row);
  model_->rows.removeAt(row);
  model_->endRemoveRows();
  // The colours of the rows below changed with their parity.
  viewport()->update();
  emit RowDeleted(row);
}

QList<int> EditGrid::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
    // A row with several selected cells counts once, and the insert row is left out since it
    // cannot be deleted.
    if (index.row() < RowCount() && !rows.contains(index.row())) rows.append(index.row());
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void EditGrid::DeleteSelectedRows() {
  const QList<int> rows = SelectedRows();
  // From the bottom up, so the remaining indexes stay right: with rows 1 and 3 selected, deleting
  // 1 first would turn row 3 into row 2.
  for (auto row = rows.crbegin(); row != rows.crend(); ++row) DeleteRow(*row);
}

void EditGrid::MoveRow(int from, int to) {
  if (from < 0 || from >= RowCount() || to < 0 || to >= RowCount() || from == to) return;
  // Qt wants the row before which the moved one lands, counted before the move, while QList::move
  // takes the final index. Moving 1 to 3 therefore announces 4; moving 3 to 1 announces 1.
  model_->beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
  model_->rows.move(from, to);
  model_->endMoveRows();
  UpdateAllRowHeights();
  emit RowMoved(from, to);
}

void EditGrid::SectionMoved(int, int oldVisual, int newVisual) {
  // The header only shows the drag; the rows themselves move in the model.
  QHeaderView* header = verticalHeader();
  // Moving the section back would emit sectionMoved again and call this method anew.
  const QSignalBlocker blocker(header);
  header->moveSection(newVisual, oldVisual);
  const int last = RowCount() - 1;
  // A drop on the insert row counts as one on the last data row: with three data rows, dragging
  // row 0 to position 3 calls MoveRow(0, 2). Without data rows last is -1, which MoveRow rejects.
  MoveRow(std::min(oldVisual, last), std::min(newVisual, last));
}

QString EditGrid::CellText(int row, int column) const {
  const GridCell* cell = model_->Cell(row, column);
  return cell ? cell->text : QString();
}

// Ignores the insert row, which does not become data this way, and does not ask the end-of-edit
// check.
void EditGrid::SetCellText(int row, int column, const QString& text) {
  if (model_->Cell(row, column)) model_->SetText(row, column, text);
}

void EditGrid::SetCellFault(int row, int column, const QString& fault) {
  if (!model_->Cell(row, column) || model_->rows[row][column].fault == fault) return;
  // The mark stays until this is called again with an empty fault; a new text alone does not
  // remove it.
  model_->rows[row][column].fault = fault;
  // A repaint, not a change of the text: the owner's text handlers are not run again.
  viewport()->update(visualRect(model_->index(row, column)));
}

QString EditGrid::CellFault(int row, int column) const {
  const GridCell* cell = model_->Cell(row, column);
  return cell ? cell->fault : QString();
}

QColor EditGrid::FaultColor() { return QColor(255, 205, 205); }

void EditGrid::SetCellPicture(int row, int column, const QPixmap& picture) {
  if (!model_->Cell(row, column)) return;
  model_->rows[row][column].picture = picture;
  const QModelIndex changed = model_->index(row, column);
  emit model_->dataChanged(changed, changed, {Qt::DecorationRole});
}

bool EditGrid::HasCellPicture(int row, int column) const {
  const GridCell* cell = model_->Cell(row, column);
  return cell && !cell->picture.isNull();
}

// Can be the insert row, so the result may equal RowCount(); -1 without a current cell.
int EditGrid::CurrentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

int EditGrid::CurrentColumn() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

void EditGrid::SetCurrentCell(int row, int column) {
  setCurrentIndex(model_->index(row, column));
}

bool EditGrid::IsEditing() const { return editor_ != nullptr; }

void EditGrid::StartEdit() {
  if (!editor_ && currentIndex().isValid()) edit(currentIndex());
}

QString EditGrid::EditorText() const { return editor_ ? EditGridDelegate::EditorText(editor_) : QString(); }

// Changes the open editor only; the cell keeps its text until the edit is committed.
void EditGrid::SetEditorText(const QString& text) {
  if (auto* combo = qobject_cast<QComboBox*>(editor_.data())) {
    const int found = combo->findText(text);
    if (found >= 0) combo->setCurrentIndex(found);
    else if (combo->isEditable()) combo->setEditText(text);
  } else if (QLineEdit* line = EditorLine()) {
    line->setText(text);
  }
}

void EditGrid::SetEndEditCheck(EndEditCheck check) { check_ = std::move(check); }

bool EditGrid::PassesCheck(const QModelIndex& index, const QString& text) {
  // Without a check any text passes. While a check is running, a nested request is refused,
  // because the outer one has not decided yet.
  if (!check_ || checking_) return !checking_;
  checking_ = true;
  bool passes = false;
  try {
    passes = check_(index.row(), index.column(), text);
  } catch (...) {
    // Left set, the flag would make later edits fail without asking the check, so it is cleared
    // before the exception goes on.
    checking_ = false;
    throw;
  }
  checking_ = false;
  return passes;
}

bool EditGrid::CanEndEdit() {
  if (!editor_) return true;
  // Asks the check about the present text but neither stores it nor closes the editor.
  return PassesCheck(editIndex_, EditorText());
}

bool EditGrid::EndEdit() {
  if (!editor_) return true;
  QWidget* editor = editor_;
  commitData(editor);
  // commitData returns nothing, so its refusal is read from the flag. Clearing it lets the next
  // attempt start afresh.
  if (vetoed_) {
    vetoed_ = false;
    return false;
  }
  closeEditor(editor, QAbstractItemDelegate::NoHint);
  return true;
}

bool EditGrid::PostRow() { return EndEdit(); }

void EditGrid::EditorOpened(QWidget* editor, const QModelIndex& index) {
  editor_ = editor;
  editIndex_ = index;
  // A refusal left over from an earlier editor must not keep this one from closing.
  vetoed_ = false;
  // The editor's own right-click menu gives way to the expression menu.
  if (QLineEdit* line = EditorLine()) {
    line->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(line, &QWidget::customContextMenuRequested, this, guard("Grid", [this, line](const QPoint& pos) {
      showExpressionMenu(line->mapToGlobal(pos));
    }));
  }
}

void EditGrid::commitData(QWidget* editor) {
  if (editor != editor_ || checking_) {
    if (checking_) vetoed_ = true;  // a box of the check took the focus: stay in edit
    return;
  }
  guarded("Grid", [&] {
    // The check comes before the base call, which writes into the model through the delegate, so a
    // refused text does not get there.
    vetoed_ = !PassesCheck(editIndex_, EditGridDelegate::EditorText(editor));
    if (!vetoed_) QTableView::commitData(editor);
  });
}

void EditGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // A close with RevertModelCache, as Escape asks for, passes even after a refusal, so the user
  // can give up the edit.
  if (editor == editor_ && (vetoed_ || checking_) && hint != QAbstractItemDelegate::RevertModelCache) {
    // One refusal stops one close; the next commit asks the check again.
    vetoed_ = false;
    editor->setFocus();
    return;
  }
  // Enter posts the row and leaves its cell (the current cell is still the edited
  // one): what comes next is typed into the row below, never over what was entered.
  const bool entered = editor == editor_ && hint == QAbstractItemDelegate::SubmitModelCache &&
                       currentIndex() == QModelIndex(editIndex_);
  // Read here because editIndex_ is cleared a few lines below.
  const int column = editIndex_.column();
  if (editor == editor_) {
    // Cleared before the base call, which can move the current cell, so code run from there finds
    // no edit in progress.
    editor_ = nullptr;
    editIndex_ = QPersistentModelIndex();
  }
  QTableView::closeEditor(editor, hint);
  if (!entered || CurrentRow() + 1 >= model_->rowCount()) return;
  // Someone who types in column 0, tabs to column 2 and presses Enter goes on in column 0 of the
  // next row. If the remembered column takes no typed text, the column just edited is used.
  SetCurrentCell(CurrentRow() + 1, TakesTypedText(enterColumn_) ? enterColumn_ : column);
}

QModelIndex EditGrid::NextTypingCell(const QModelIndex& from, int step) const {
  const int columns = ColumnCount();
  const int cells = model_->rowCount() * columns;
  if (!from.isValid() || cells == 0) return from;
  // Cells are numbered row by row: with four columns, row 2 and column 1 give 9, and at / 4 and at
  // % 4 lead back to them.
  int at = from.row() * columns + from.column();
  for (int i = 0; i < cells; ++i) {
    // Adding cells keeps the number from going negative: in a grid of 12, one step back from 0
    // gives 11. The loop passes through the whole grid at most once and ends on the starting cell.
    at = (at + step + cells) % cells;
    const QModelIndex index = model_->index(at / columns, at % columns);
    if (!isColumnHidden(index.column()) && (model_->flags(index) & Qt::ItemIsEditable)) return index;
  }
  return from;
}

QModelIndex EditGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  // Tab passes over pictures, buttons and read-only cells, which take no typing. Without
  // a current cell (the grid just took the focus) the view picks its first cell as ever.
  const QModelIndex current = currentIndex();
  if ((action == MoveNext || action == MovePrevious) && current.isValid()) {
    const QModelIndex next = NextTypingCell(current, action == MoveNext ? 1 : -1);
    // Set only when the cell really changes, since it is currentChanged that clears the flag.
    tabbing_ = next != current;
    return next;
  }
  return QTableView::moveCursor(action, modifiers);
}

// List cells are left out although they can be edited, because their text is picked and not typed.
bool EditGrid::TakesTypedText(int column) const {
  if (column < 0 || column >= ColumnCount() || isColumnHidden(column)) return false;
  const GridCellKind kind = Column(column).kind;
  return kind == GridCellKind::Text || kind == GridCellKind::Combo;
}

void EditGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Tabbing within a row keeps the column where typing began; any other move, including a Tab that
  // wraps to another row, starts from the new column.
  if (!(tabbing_ && current.row() == previous.row())) enterColumn_ = current.column();
  tabbing_ = false;
}

void EditGrid::PostAndMoveDown() {
  const QModelIndex current = currentIndex();
  if (!EndEdit()) return;
  // Counted after posting: with three data rows, text typed into row 3 raises rowCount from 4 to
  // 5, so row 4 exists. If nothing was typed, the count stays at 4 and the current cell does not
  // move.
  if (current.row() + 1 < model_->rowCount()) SetCurrentCell(current.row() + 1, current.column());
}

void EditGrid::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const QModelIndex current = currentIndex();
  if (enter && !editor_ && current.isValid() && Column(current.column()).kind == GridCellKind::List) {
    // Enter on a list cell opens its list instead of moving on.
    edit(current);
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Down && editor_ && IsInsertRow(current.row())) {
    // Below the insert row there is no row to move to: Down posts what was typed
    // into it, which opens the next insert row.
    PostAndMoveDown();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void EditGrid::keyReleaseEvent(QKeyEvent* event) {
  QTableView::keyReleaseEvent(event);
  if (!editor_) guarded("Grid", [&] { emit KeyReleased(event->key()); });
}

void EditGrid::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  // The insert row has no pictures or buttons to click, which agrees with what paint draws there.
  if (!index.isValid() || index.row() >= RowCount()) return;
  guarded("Grid", [&] {
    const GridColumn& column = Column(index.column());
    if (column.kind == GridCellKind::Picture) emit PictureClicked(index.row(), index.column());
    else if (column.kind == GridCellKind::Button) emit ButtonClicked(index.row(), index.column());
    else if (column.ellipsis && EllipsisRect(visualRect(index)).contains(event->position().toPoint()))
      emit ButtonClicked(index.row(), index.column());
  });
}

void EditGrid::contextMenuEvent(QContextMenuEvent* event) {
  guarded("Grid", [&] {
    const QModelIndex index = indexAt(event->pos());
    // Done before the menu opens, because fieldText and insertText work on the current cell.
    if (index.isValid()) setCurrentIndex(index);
    if (!showExpressionMenu(event->globalPos())) event->ignore();
  });
}

QLineEdit* EditGrid::EditorLine() const {
  if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) return line;
  // Null for a List combo, which has no line edit, so callers have to test the result.
  if (auto* combo = qobject_cast<QComboBox*>(editor_.data())) return combo->lineEdit();
  return nullptr;
}

bool EditGrid::dropDownOpen() const {
  auto* combo = qobject_cast<QComboBox*>(editor_.data());
  return combo && combo->view() && combo->view()->isVisible();
}

bool EditGrid::hasSelectedText() const {
  const QLineEdit* line = EditorLine();
  return line && line->hasSelectedText();
}

QString EditGrid::fieldText() const {
  // The open editor comes first, as it may hold text that the cell does not have yet.
  if (const QLineEdit* line = EditorLine()) return line->text();
  return currentIndex().isValid() ? CellText(CurrentRow(), CurrentColumn()) : QString();
}

void EditGrid::insertText(const QString& text) {
  // Has to be noted before StartEdit, which sets editor_. On a closed cell holding "ab", inserting
  // "c" gives "abc"; in an editor already open the text goes in at the caret.
  const bool opening = !editor_;
  StartEdit();
  QLineEdit* line = EditorLine();
  if (!line) return;
  if (opening) line->end(false);  // a cell just opened takes the text after its own
  line->insert(text);
}

void EditGrid::cut() {
  if (QLineEdit* line = EditorLine()) line->cut();
}

void EditGrid::copy() {
  if (QLineEdit* line = EditorLine()) line->copy();
}

void EditGrid::paste() {
  // Pasting opens the current cell when needed, whereas cut and copy act only on an editor that is
  // already open.
  StartEdit();
  if (QLineEdit* line = EditorLine()) line->paste();
}

void EditGrid::deleteSelection() {
  if (QLineEdit* line = EditorLine()) line->clear();
  else if (currentIndex().isValid()) SetCellText(CurrentRow(), CurrentColumn(), QString());
}

void EditGrid::selectAll() {
  // The current cell's text, as in an edit line.
  if (currentIndex().isValid()) StartEdit();
  if (QLineEdit* line = EditorLine()) line->selectAll();
}

void EditGrid::focusField() {
  if (editor_ && !editor_->hasFocus()) editor_->setFocus(Qt::MouseFocusReason);
  else if (!editor_) ExpressionField::focusField();
}

QRect EditGrid::EllipsisRect(const QRect& cell) {
  // Both the painting and the click test use this rectangle. In a cell of 100 by 24 pixels at the
  // origin the height is min(22, 19) = 19, and the button covers columns 82 to 98 and rows 2 to
  // 20.
  const int height = std::min(cell.height() - 2, 19);
  return QRect(cell.right() - 17, cell.center().y() - height / 2, 17, height);
}

int EditGrid::MinimumRowHeight() const { return fontMetrics().height() + 2 * kCellMargin; }

void EditGrid::UpdateRowHeight(int row) {
  if (row < 0 || row >= RowCount()) return;
  const QFontMetrics metrics = fontMetrics();
  int height = MinimumRowHeight();
  for (int column = 0; column < ColumnCount(); ++column) {
    const GridColumn& spec = Column(column);
    GridCell& cell = model_->rows[row][column];
    // Pictures and buttons do not raise the row; neither does empty text, which fits the minimum
    // height.
    if (cell.text.isEmpty() || spec.kind == GridCellKind::Picture || spec.kind == GridCellKind::Button) continue;
    if (cell.textHeight < 0) {
      // Measured once per text and column width; a text that fits takes one line.
      const int width = std::max(1, columnWidth(column) - 2 * kCellMargin - 2);
      cell.textHeight = metrics.horizontalAdvance(cell.text) <= width && !cell.text.contains(u'\n')
                            ? metrics.height()
                            : metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, cell.text).height();
    }
    // The tallest cell decides: with text heights of 16 and 48 the row needs 48 + 2 * 3 = 54
    // pixels.
    height = std::max(height, cell.textHeight + 2 * kCellMargin);
  }
  if (rowHeight(row) != height) setRowHeight(row, height);
}

void EditGrid::UpdateAllRowHeights() {
  for (auto& row : model_->rows) {
    // Forces a new measurement, since a cached height holds only for the column width it was taken
    // at.
    for (GridCell& cell : row) cell.textHeight = -1;
  }
  for (int row = 0; row < RowCount(); ++row) UpdateRowHeight(row);
  // UpdateRowHeight skips the insert row, so its height is set here.
  if (HasInsertRow()) setRowHeight(RowCount(), MinimumRowHeight());
}

}  // namespace krv::ui
