/*
 * Keeps a table's cells in file order and works out their grid places from the spans. The places
 * are not stored: grid() computes them at each call, and placeOf() and cellAt() search its result.
 * Each cell's document is linked to the table and to the document owning it, so these links are
 * renewed whenever cells or the owner change. Edits touch the owner if there is one.
 */
#include "platform/richtext/table_item.h"

#include <algorithm>

namespace krv::rt {

TableItem::TableItem() = default;
TableItem::~TableItem() = default;

void TableItem::markUsedStyles(std::vector<bool>& text, std::vector<bool>& para) const {
  Item::markUsedStyles(text, para);
  for (const auto& row : rows_) {
    for (const auto& cell : row) cell->doc.markUsedStyles(text, para);
  }
}

void TableItem::remapStyles(const StyleRemap& remap) {
  Item::remapStyles(remap);
  for (const auto& row : rows_) {
    for (const auto& cell : row) cell->doc.remapStyles(remap);
  }
}

int TableItem::cellCount(int row) const {
  return row >= 0 && row < rowCount() ? static_cast<int>(rows_[static_cast<size_t>(row)].size()) : 0;
}

// cellCount() is 0 for a row outside the table, so the index test refuses bad rows too.
TableCell* TableItem::cell(int row, int index) const {
  if (index < 0 || index >= cellCount(row)) return nullptr;
  return rows_[static_cast<size_t>(row)][static_cast<size_t>(index)].get();
}

int TableItem::appendRow() {
  rows_.emplace_back();
  if (owner_) owner_->touch();
  return rowCount() - 1;
}

// Creates any missing rows up to `row`. The returned reference survives later appends, since the
// vectors hold pointers to the cells.
TableCell& TableItem::appendCell(int row) {
  while (rowCount() <= row) rows_.emplace_back();
  auto& cells = rows_[static_cast<size_t>(row)];
  cells.push_back(std::make_unique<TableCell>());
  TableCell& cell = *cells.back();
  cell.doc.parent_ = owner_;
  cell.doc.holder_ = this;
  if (owner_) owner_->touch();
  return cell;
}

TableItem::Grid TableItem::grid() const {
  Grid grid;
  grid.rows = rowCount();
  // If row 0 holds A with a row span of 2 and then B, this is {2, 1} afterwards; in row 1 column 0
  // is still covered (2 > 1), so the first cell goes to column 1.
  std::vector<int> coveredUntil;  // per column: the first row no earlier cell covers
  for (int r = 0; r < grid.rows; ++r) {
    int col = 0;
    for (const auto& cell : rows_[static_cast<size_t>(r)]) {
      while (col < static_cast<int>(coveredUntil.size()) && coveredUntil[static_cast<size_t>(col)] > r) ++col;
      Placement placement;
      placement.cell = cell.get();
      placement.row = r;
      placement.col = col;
      placement.colSpan = std::clamp(cell->colSpan, 1, maxSpan);
      placement.rowSpan = std::clamp(cell->rowSpan, 1, grid.rows - r);
      const size_t end = static_cast<size_t>(col + placement.colSpan);
      // New columns start at 0, free in every row. The final size is the table's width.
      if (coveredUntil.size() < end) coveredUntil.resize(end, 0);
      for (size_t c = static_cast<size_t>(col); c < end; ++c) coveredUntil[c] = r + placement.rowSpan;
      grid.cells.push_back(placement);
      col += placement.colSpan;
    }
  }
  grid.cols = static_cast<int>(coveredUntil.size());
  return grid;
}

TableItem::Rows TableItem::replaceRows(Rows rows) {
  // After the swap `rows` holds the old cells, which are returned with their links unchanged.
  rows_.swap(rows);
  for (const auto& row : rows_) {
    for (const auto& cell : row) {
      cell->doc.parent_ = owner_;
      cell->doc.holder_ = this;
    }
  }
  if (owner_) owner_->touch();
  return rows;
}

void TableItem::changed() {
  if (owner_) owner_->touch();
}

// Leaves row and col untouched when the cell is not found.
bool TableItem::placeOf(const TableCell* cell, int& row, int& col) const {
  for (const Placement& placement : grid().cells) {
    if (placement.cell != cell) continue;
    row = placement.row;
    col = placement.col;
    return true;
  }
  return false;
}

TableCell* TableItem::cellAt(int row, int col) const {
  for (const Placement& p : grid().cells) {
    if (row >= p.row && row < p.row + p.rowSpan && col >= p.col && col < p.col + p.colSpan) return p.cell;
  }
  return nullptr;
}

// Also reaches cells that were appended before the table had an owner.
void TableItem::setOwner(RichDoc* owner) {
  owner_ = owner;
  for (const auto& row : rows_) {
    for (const auto& cell : row) {
      cell->doc.parent_ = owner;
      cell->doc.holder_ = this;
    }
  }
}

}  // namespace krv::rt
