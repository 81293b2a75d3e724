#include "platform/richtext/table_item.h"

#include <algorithm>

namespace krv::rt {

TableItem::TableItem() = default;
TableItem::~TableItem() = default;

void TableItem::markUsedStyles(std::vector<bool>& text, std::vector<bool>& para) const {
  Item::markUsedStyles(text, para);
  for (const auto& row : rows_) {
    for (const auto& cell : row) {
      if (cell) cell->doc.markUsedStyles(text, para);
    }
  }
}

void TableItem::remapStyles(const StyleRemap& remap) {
  Item::remapStyles(remap);
  for (const auto& row : rows_) {
    for (const auto& cell : row) {
      if (cell) cell->doc.remapStyles(remap);
    }
  }
}

int TableItem::colCount() const {
  size_t cols = 0;
  for (const auto& row : rows_) cols = std::max(cols, row.size());
  return static_cast<int>(cols);
}

TableCell* TableItem::cell(int row, int col) const {
  if (row < 0 || row >= rowCount() || col < 0) return nullptr;
  const auto& cells = rows_[static_cast<size_t>(row)];
  return col < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(col)].get() : nullptr;
}

int TableItem::appendRow() {
  rows_.emplace_back();
  if (owner_) owner_->touch();
  return rowCount() - 1;
}

TableCell& TableItem::putCell(int row, int col) {
  while (rowCount() <= row) rows_.emplace_back();
  auto& cells = rows_[static_cast<size_t>(row)];
  if (static_cast<int>(cells.size()) <= col) cells.resize(static_cast<size_t>(col) + 1);
  cells[static_cast<size_t>(col)] = std::make_unique<TableCell>();
  TableCell& cell = *cells[static_cast<size_t>(col)];
  cell.doc.parent_ = owner_;
  if (owner_) owner_->touch();
  return cell;
}

bool TableItem::isCovered(int row, int col) const {
  for (int r = 0; r <= row && r < rowCount(); ++r) {
    const auto& cells = rows_[static_cast<size_t>(r)];
    for (int c = 0; c <= col && c < static_cast<int>(cells.size()); ++c) {
      const TableCell* spanning = cells[static_cast<size_t>(c)].get();
      if (!spanning || (r == row && c == col)) continue;
      if (r + std::max(1, spanning->rowSpan) > row && c + std::max(1, spanning->colSpan) > col) {
        return true;
      }
    }
  }
  return false;
}

void TableItem::fillGaps() {
  const int cols = colCount();
  for (int r = 0; r < rowCount(); ++r) {
    rows_[static_cast<size_t>(r)].resize(static_cast<size_t>(cols));
    for (int c = 0; c < cols; ++c) {
      if (!cell(r, c) && !isCovered(r, c)) putCell(r, c);
    }
  }
}

void TableItem::setOwner(RichDoc* owner) {
  owner_ = owner;
  for (const auto& row : rows_) {
    for (const auto& cell : row) {
      if (cell) cell->doc.parent_ = owner;
    }
  }
}

}  // namespace krv::rt
