#pragma once

#include <memory>
#include <vector>

#include "platform/richtext/rich_doc.h"
#include "platform/rtl/color.h"

namespace krv::rt {

enum class CellVAlign { Top, Middle, Bottom };

// One cell of a table: its own rich text and its formatting.
struct TableCell {
  RichDoc doc;
  int width = 0;  // content width in pixels; 0 = automatic
  rtl::Color color = rtl::clNone;
  CellVAlign valign = CellVAlign::Top;
  int colSpan = 1;
  int rowSpan = 1;
};

// A table: rows of cells. A cell spanning columns or rows covers its neighbours'
// places, so the cells of a row are placed on the grid left to right, each at the
// first place no earlier cell covers.
class TableItem : public Item {
 public:
  // Spans are cut at this many columns or rows, however large the file says they are.
  static constexpr int maxSpan = 1000;

  struct Placement {
    TableCell* cell = nullptr;
    int row = 0;
    int col = 0;
    int rowSpan = 1;
    int colSpan = 1;
  };
  struct Grid {
    int rows = 0;
    int cols = 0;
    std::vector<Placement> cells;  // row by row, left to right
  };

  TableItem();
  ~TableItem() override;

  ItemKind kind() const override { return ItemKind::Table; }
  TableItem* asTable() override { return this; }
  void markUsedStyles(std::vector<bool>& text, std::vector<bool>& para) const override;
  void remapStyles(const StyleRemap& remap) override;

  int rowCount() const { return static_cast<int>(rows_.size()); }
  int cellCount(int row) const;
  // The `index`-th cell of a row, nullptr outside.
  TableCell* cell(int row, int index) const;
  int appendRow();
  TableCell& appendCell(int row);

  // Where every cell sits; spans are cut at the last row and at maxSpan columns.
  Grid grid() const;

  int borderWidth = 0;
  int cellBorderWidth = 0;
  rtl::Color color = rtl::clNone;
  rtl::Color borderColor = rtl::clNone;
  rtl::Color cellBorderColor = rtl::clNone;
  int cellPadding = 1;
  int cellHSpacing = 2;
  int cellVSpacing = 2;
  int borderHSpacing = 2;
  int borderVSpacing = 2;
  int width = 0;  // > 0 pixels, < 0 percent of the available width, 0 automatic

 private:
  friend class RichDoc;
  void setOwner(RichDoc* owner);

  std::vector<std::vector<std::unique_ptr<TableCell>>> rows_;  // cells in file order
  RichDoc* owner_ = nullptr;
};

}  // namespace krv::rt
