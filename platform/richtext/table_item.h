#pragma once

#include <memory>
#include <vector>

#include "platform/richtext/rich_doc.h"
#include "platform/rtl/color.h"

namespace krv::rt {

// Default: the file names no alignment (laid out as Top).
enum class CellVAlign { Default, Top, Middle, Bottom };

// What a cell's properties set.
struct CellFormat {
  int width = 0;  // content width in pixels; 0 = automatic
  rtl::Color color = rtl::clNone;
  CellVAlign valign = CellVAlign::Default;
  bool operator==(const CellFormat&) const = default;
};

// One cell of a table: its own rich text and its formatting.
struct TableCell : CellFormat {
  RichDoc doc;
  int colSpan = 1;
  int rowSpan = 1;
};

// What a table's properties set.
struct TableFormat {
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
  bool operator==(const TableFormat&) const = default;
};

// A table: rows of cells. A cell spanning columns or rows covers its neighbours'
// places, so the cells of a row are placed on the grid left to right, each at the
// first place no earlier cell covers.
class TableItem : public Item, public TableFormat {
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

  using Rows = std::vector<std::vector<std::unique_ptr<TableCell>>>;
  // Takes `rows` as the table's cells and hands the old ones over (for undoable edits).
  Rows replaceRows(Rows rows);
  // The place (row, column) of a cell on the grid; false when it is not in the table.
  bool placeOf(const TableCell* cell, int& row, int& col) const;
  // Marks the document holding the table changed (after its format was changed).
  void changed();
  // The cell covering a grid place, nullptr outside or at a hole.
  TableCell* cellAt(int row, int col) const;

 private:
  friend class RichDoc;
  void setOwner(RichDoc* owner);

  std::vector<std::vector<std::unique_ptr<TableCell>>> rows_;  // cells in file order
  RichDoc* owner_ = nullptr;
};

}  // namespace krv::rt
