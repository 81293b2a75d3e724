/*
 * Changes a table's shape by editing a matrix that names the cell covering each grid place. An
 * edit lays the table out as a CellMatrix, adds, drops or overwrites places in it, and passes it
 * to reshape(), which reads rows and spans back from it and runs one ReshapeTable command. That
 * command swaps the table's rows and keeps the cells left out, so undo brings back the same cell
 * objects. Merging first moves the contents with commands of their own; format changes don't touch
 * the shape and just swap values.
 */
#include "platform/richtext/table_edit.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/richtext/table_item.h"

namespace krv::rt {

namespace {

// Every grid place and the cell covering it (nullptr for a hole of a ragged table).
struct CellMatrix {
  int rows = 0;
  int cols = 0;
  std::vector<std::vector<TableCell*>> at;

  explicit CellMatrix(const TableItem& table) {
    const TableItem::Grid grid = table.grid();
    rows = grid.rows;
    cols = grid.cols;
    at.assign(static_cast<size_t>(rows), std::vector<TableCell*>(static_cast<size_t>(cols), nullptr));
    for (const TableItem::Placement& p : grid.cells) {
      // Columns need no bound here: grid.cols reaches at least the end of each placement. Where
      // two placements overlap, the later one takes the place.
      for (int r = p.row; r < p.row + p.rowSpan && r < rows; ++r) {
        for (int c = p.col; c < p.col + p.colSpan; ++c) place(r, c) = p.cell;
      }
    }
  }
  // Unlike get(), this checks no bounds: r and c must lie in the matrix.
  TableCell*& place(int r, int c) { return at[static_cast<size_t>(r)][static_cast<size_t>(c)]; }
  // Gives nullptr outside the matrix, so callers may probe row -1 or the column past the end
  // without tests of their own.
  TableCell* get(int r, int c) const {
    if (r < 0 || r >= rows || c < 0 || c >= cols) return nullptr;
    return at[static_cast<size_t>(r)][static_cast<size_t>(c)];
  }
};

// The table's cells as rows of pointers, with the spans each cell has in them.
struct Shape {
  struct Entry {
    TableCell* cell;
    int colSpan;
    int rowSpan;
  };
  std::vector<std::vector<Entry>> rows;
};

// Takes the spans as stored, not cut as grid() cuts them, so that undoing a reshape restores the
// exact numbers.
Shape shapeOf(const TableItem& table) {
  Shape shape;
  for (int r = 0; r < table.rowCount(); ++r) {
    shape.rows.emplace_back();
    for (int c = 0; c < table.cellCount(r); ++c) {
      TableCell* cell = table.cell(r, c);
      shape.rows.back().push_back({cell, cell->colSpan, cell->rowSpan});
    }
  }
  return shape;
}

std::unique_ptr<TableCell> emptyCell() {
  auto cell = std::make_unique<TableCell>();
  cell->doc.appendText(QString());
  return cell;
}

// Each cell listed at its top-left place, spans from the places it covers; holes get
// new empty cells (kept in `fresh`).
Shape shapeOf(CellMatrix& m, std::vector<std::unique_ptr<TableCell>>& fresh) {
  // Holes are filled before the scan: get() gives nullptr past the edge too, so a null cell would
  // be taken for a continuation there, or its span loop would find no end.
  for (int r = 0; r < m.rows; ++r) {
    for (int c = 0; c < m.cols; ++c) {
      if (m.get(r, c)) continue;
      fresh.push_back(emptyCell());
      m.place(r, c) = fresh.back().get();
    }
  }
  Shape shape;
  for (int r = 0; r < m.rows; ++r) {
    shape.rows.emplace_back();
    for (int c = 0; c < m.cols; ++c) {
      TableCell* cell = m.get(r, c);
      // A place with the same cell above or to the left is not the cell's top-left one. With rows
      // A A B and A A C, the result is A (2 by 2) and B in the first row and C alone in the
      // second.
      if (m.get(r - 1, c) == cell || m.get(r, c - 1) == cell) continue;
      int colSpan = 1;
      while (m.get(r, c + colSpan) == cell) ++colSpan;
      int rowSpan = 1;
      while (m.get(r + rowSpan, c) == cell) ++rowSpan;
      shape.rows.back().push_back({cell, colSpan, rowSpan});
    }
  }
  return shape;
}

// Gives the table another shape and back: the cells not in the shape it puts in
// place wait in the command.
class ReshapeTable : public EditCommand {
 public:
  // Records the present shape for revert(), so the command must be built before the table changes.
  // The fresh cells come along because `after` points to them.
  ReshapeTable(TableItem& table, Shape after, std::vector<std::unique_ptr<TableCell>> fresh)
      : table_(table), before_(shapeOf(table)), after_(std::move(after)), held_(std::move(fresh)) {}

  void apply(EditTarget&) override { put(after_); }
  void revert(EditTarget&) override { put(before_); }

 private:
  // Gathers the cells of the table and those held back into one pool, then draws the wanted ones
  // from it by pointer. Cells are moved between owners, not copied, so references to them in other
  // commands stay valid while this command holds them.
  void put(const Shape& shape) {
    std::unordered_map<const TableCell*, std::unique_ptr<TableCell>> pool;
    for (auto& cell : held_) pool.emplace(cell.get(), std::move(cell));
    held_.clear();
    TableItem::Rows old = table_.replaceRows({});
    for (auto& row : old) {
      for (auto& cell : row) pool.emplace(cell.get(), std::move(cell));
    }
    TableItem::Rows rows;
    for (const auto& row : shape.rows) {
      rows.emplace_back();
      for (const Shape::Entry& entry : row) {
        auto it = pool.find(entry.cell);
        if (it == pool.end()) continue;  // not this table's: leave it out rather than fail
        // The same cell can have other spans before and after, so they are written at each switch.
        entry.cell->colSpan = entry.colSpan;
        entry.cell->rowSpan = entry.rowSpan;
        rows.back().push_back(std::move(it->second));
        // Erasing the entry keeps an emptied pointer out of held_ and lets a cell be placed only
        // once.
        pool.erase(it);
      }
    }
    for (auto& [cell, owned] : pool) held_.push_back(std::move(owned));
    table_.replaceRows(std::move(rows));
  }

  TableItem& table_;
  Shape before_;
  Shape after_;
  std::vector<std::unique_ptr<TableCell>> held_;
};

// Uses the matrix up: its holes get the new cells, which pass to the command together with the
// shape naming them.
void reshape(TableItem& table, CellMatrix& m, const RunCommand& run) {
  std::vector<std::unique_ptr<TableCell>> fresh;
  Shape shape = shapeOf(m, fresh);
  run(std::make_unique<ReshapeTable>(table, std::move(shape), std::move(fresh)));
}

// Moves an item from one document to the end of another, and back.
class MoveItemAcross : public EditCommand {
 public:
  MoveItemAcross(RichDoc& from, int index, RichDoc& to) : from_(from), to_(to), index_(index) {}

  void apply(EditTarget&) override {
    // The paragraph values of the item and of the one after it are noted before take(), while both
    // are still in their places; revert() writes them back.
    Item& item = from_.item(index_);
    own_ = {item.newParagraph, item.paraNo};
    hasFollower_ = index_ + 1 < from_.count();
    if (hasFollower_) follower_ = {from_.item(index_ + 1).newParagraph, from_.item(index_ + 1).paraNo};
    std::unique_ptr<Item> taken = from_.take(index_);
    Item& placed = to_.append(std::move(taken));
    placed.newParagraph = placed.newParagraph || own_.first;
    placed.paraNo = own_.second;
    from_.touch();
    to_.touch();
  }
  void revert(EditTarget&) override {
    // The moved item is expected at the end of the target, so moves must be reverted in the
    // reverse of the order they were applied.
    std::unique_ptr<Item> taken = to_.take(to_.count() - 1);
    Item& placed = from_.insert(index_, std::move(taken));
    placed.newParagraph = own_.first;
    placed.paraNo = own_.second;
    if (hasFollower_) {
      Item& follower = from_.item(index_ + 1);
      follower.newParagraph = follower_.first;
      follower.paraNo = follower_.second;
    }
    from_.touch();
    to_.touch();
  }

 private:
  RichDoc& from_;
  RichDoc& to_;
  int index_;
  std::pair<bool, int> own_;
  std::pair<bool, int> follower_;
  bool hasFollower_ = false;
};

// Also counts a lone empty text item as blank, which is what an untouched cell holds.
bool isBlankDoc(const RichDoc& doc) {
  return doc.isEmpty() || (doc.count() == 1 && doc.item(0).asText() && doc.item(0).text.isEmpty());
}

// Keeps the other format in value_, so applying and reverting are the same swap and must
// alternate. The target is only the format base of a table or cell; its rows, text and spans are
// left alone.
template <typename Format>
class SetFormat : public EditCommand {
 public:
  SetFormat(Format& target, const Format& value, std::function<void()> touch)
      : target_(target), value_(value), touch_(std::move(touch)) {}
  void apply(EditTarget&) override { swap(); }
  void revert(EditTarget&) override { swap(); }

 private:
  void swap() {
    std::swap(target_, value_);
    touch_();
  }
  Format& target_;
  Format value_;
  std::function<void()> touch_;
};

}  // namespace

// Repeats until no cell sticks out, since each growth may meet further cells, also above or left
// of places already passed. It ends because cells are cut to the grid. Starting with row 0 only, a
// cell over rows 0 to 1 extends the range to row 1, where a cell over rows 1 to 2 extends it to
// row 2.
CellRange wholeCells(const TableItem& table, CellRange range) {
  const CellMatrix m(table);
  bool grown = true;
  while (grown) {
    grown = false;
    for (int r = range.top; r <= range.bottom; ++r) {
      for (int c = range.left; c <= range.right; ++c) {
        const TableCell* cell = m.get(r, c);
        if (!cell) continue;
        int row = 0;
        int col = 0;
        if (!table.placeOf(cell, row, col)) continue;
        const CellRange own{row, col, std::min(m.rows, row + std::max(1, cell->rowSpan)) - 1,
                            std::min(m.cols, col + std::max(1, cell->colSpan)) - 1};
        if (own.top < range.top || own.left < range.left || own.bottom > range.bottom || own.right > range.right) {
          range = {std::min(own.top, range.top), std::min(own.left, range.left), std::max(own.bottom, range.bottom),
                   std::max(own.right, range.right)};
          grown = true;
        }
      }
    }
  }
  return range;
}

bool insertTableRow(TableItem& table, int at, const RunCommand& run) {
  CellMatrix m(table);
  if (at < 0 || at > m.rows) return false;
  std::vector<TableCell*> row(static_cast<size_t>(m.cols), nullptr);
  for (int c = 0; c < m.cols; ++c) {
    TableCell* above = m.get(at - 1, c);
    // The same cell on both sides of the new row spans the boundary and takes the new place; other
    // places stay null and get new cells. Inserting at 1 into a cell over rows 0 and 1 makes its
    // span 3. At 0 or past the last row one side is null, so nothing grows.
    if (above && above == m.get(at, c)) row[static_cast<size_t>(c)] = above;
  }
  m.at.insert(m.at.begin() + at, row);
  ++m.rows;
  reshape(table, m, run);
  return true;
}

bool insertTableColumn(TableItem& table, int at, const RunCommand& run) {
  CellMatrix m(table);
  if (at < 0 || at > m.cols) return false;
  for (int r = 0; r < m.rows; ++r) {
    TableCell* left = m.get(r, at - 1);
    auto& row = m.at[static_cast<size_t>(r)];
    row.insert(row.begin() + at, left && left == m.get(r, at) ? left : nullptr);
  }
  // Raised only after the loop, so get() keeps the old bounds while rows are being widened.
  ++m.cols;
  reshape(table, m, run);
  return true;
}

bool deleteTableRows(TableItem& table, int first, int last, const RunCommand& run) {
  CellMatrix m(table);
  if (first < 0 || last < first || last >= m.rows || (first == 0 && last == m.rows - 1)) return false;
  // A cell partly in the deleted rows keeps its other places and shrinks: one over rows 1 to 3 has
  // a span of 2 once row 2 is gone. If its first row goes, it is listed at the next one left.
  m.at.erase(m.at.begin() + first, m.at.begin() + last + 1);
  m.rows -= last - first + 1;
  reshape(table, m, run);
  return true;
}

bool deleteTableColumns(TableItem& table, int first, int last, const RunCommand& run) {
  CellMatrix m(table);
  if (first < 0 || last < first || last >= m.cols || (first == 0 && last == m.cols - 1)) return false;
  // Cells with no place left drop out of the shape and wait in the command, contents included.
  for (auto& row : m.at) row.erase(row.begin() + first, row.begin() + last + 1);
  m.cols -= last - first + 1;
  reshape(table, m, run);
  return true;
}

bool mergeTableCells(TableItem& table, CellRange range, const RunCommand& run) {
  range = wholeCells(table, range);
  CellMatrix m(table);
  TableCell* target = m.get(range.top, range.left);
  if (!target) return false;
  std::vector<TableCell*> others;
  for (int r = range.top; r <= range.bottom; ++r) {
    for (int c = range.left; c <= range.right; ++c) {
      TableCell* cell = m.get(r, c);
      // Lists a cell covering several places once, in reading order, which becomes the order of
      // the joined contents.
      if (cell && cell != target && std::find(others.begin(), others.end(), cell) == others.end()) {
        others.push_back(cell);
      }
    }
  }
  if (others.empty()) return false;
  bool targetBlank = isBlankDoc(target->doc);
  for (TableCell* cell : others) {
    if (isBlankDoc(cell->doc)) continue;
    // The blank target's empty item goes just before the first real content arrives, so the merged
    // cell doesn't begin with it. If all cells are blank, it stays.
    if (targetBlank && !target->doc.isEmpty()) run(onDocCommand(target->doc, takeItemCommand(0)));
    targetBlank = false;
    // Index 0 each time, because every move brings the next item to the front.
    for (int n = cell->doc.count(); n > 0; --n) run(std::make_unique<MoveItemAcross>(cell->doc, 0, target->doc));
  }
  for (int r = range.top; r <= range.bottom; ++r) {
    for (int c = range.left; c <= range.right; ++c) m.place(r, c) = target;
  }
  reshape(table, m, run);
  return true;
}

bool splitTableCell(TableItem& table, TableCell& cell, const RunCommand& run) {
  int row = 0;
  int col = 0;
  if (!table.placeOf(&cell, row, col) || (cell.colSpan <= 1 && cell.rowSpan <= 1)) return false;
  CellMatrix m(table);
  for (int r = 0; r < m.rows; ++r) {
    for (int c = 0; c < m.cols; ++c) {
      // The cell keeps its top-left place and its contents; a 2 by 2 cell leaves three holes,
      // which reshape() fills with new cells.
      if (m.get(r, c) == &cell && (r != row || c != col)) m.place(r, c) = nullptr;
    }
  }
  reshape(table, m, run);
  return true;
}

// The command refers to the table itself, which must outlive it.
std::unique_ptr<EditCommand> setTableFormatCommand(TableItem& table, const TableFormat& format) {
  return std::make_unique<SetFormat<TableFormat>>(table, format, [&table] { table.changed(); });
}

std::unique_ptr<EditCommand> setCellFormatCommand(TableCell& cell, const CellFormat& format) {
  return std::make_unique<SetFormat<CellFormat>>(cell, format, [&cell] { cell.doc.touch(); });
}

std::unique_ptr<TableItem> newTable(int rows, int columns) {
  auto table = std::make_unique<TableItem>();
  for (int r = 0; r < rows; ++r) {
    table->appendRow();
    for (int c = 0; c < columns; ++c) table->appendCell(r).doc.appendText(QString());
  }
  return table;
}

}  // namespace krv::rt
