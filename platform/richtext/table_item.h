#pragma once

#include <memory>
#include <vector>

#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rt_color.h"

namespace krv::rt {

enum class CellVAlign { Top, Middle, Bottom };

// One cell of a table: its own rich text and its formatting.
struct TableCell {
  RichDoc doc;
  int width = 0;  // content width in pixels; 0 = automatic
  Color color = clNone;
  CellVAlign valign = CellVAlign::Top;
  int colSpan = 1;
  int rowSpan = 1;
};

// A table: a grid of cells. A position covered by a neighbour's column or row span
// holds no cell.
class TableItem : public Item {
 public:
  TableItem();
  ~TableItem() override;

  ItemKind kind() const override { return ItemKind::Table; }
  TableItem* asTable() override { return this; }
  void markUsedStyles(std::vector<bool>& text, std::vector<bool>& para) const override;
  void remapStyles(const StyleRemap& remap) override;

  int rowCount() const { return static_cast<int>(rows_.size()); }
  int colCount() const;
  // The cell at that position, nullptr when the position is covered or outside.
  TableCell* cell(int row, int col) const;

  int appendRow();
  // Puts a new cell at (row, col), growing the row with covered positions as needed;
  // an existing cell there is replaced.
  TableCell& putCell(int row, int col);
  // True when a cell above or to the left spans over (row, col).
  bool isCovered(int row, int col) const;
  // Gives every uncovered empty position a cell and every row the same length.
  void fillGaps();

  int borderWidth = 0;
  int cellBorderWidth = 0;
  Color color = clNone;
  Color borderColor = clNone;
  Color cellBorderColor = clNone;
  int cellPadding = 1;
  int cellHSpacing = 2;
  int cellVSpacing = 2;
  int borderHSpacing = 2;
  int borderVSpacing = 2;
  int width = 0;  // > 0 pixels, < 0 percent of the available width, 0 automatic

 private:
  friend class RichDoc;
  void setOwner(RichDoc* owner);

  std::vector<std::vector<std::unique_ptr<TableCell>>> rows_;
  RichDoc* owner_ = nullptr;
};

}  // namespace krv::rt
