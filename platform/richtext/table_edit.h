#pragma once

#include <functional>
#include <memory>

#include "platform/richtext/edit_commands.h"

namespace krv::rt {

class TableItem;
struct CellFormat;
struct TableCell;
struct TableFormat;

// A rectangle of grid places: rows top..bottom, columns left..right (inclusive).
struct CellRange {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// The changes of a table's shape, each made of undoable commands passed to `run`.
// Rows and columns are grid places; a cell spanning the place where a row or column
// is inserted grows over it. Every one returns false (and runs nothing) when it cannot
// be done.
bool insertTableRow(TableItem& table, int at, const RunCommand& run);
bool insertTableColumn(TableItem& table, int at, const RunCommand& run);
// Deleting the last row or column is refused: the caller deletes the table.
bool deleteTableRows(TableItem& table, int first, int last, const RunCommand& run);
bool deleteTableColumns(TableItem& table, int first, int last, const RunCommand& run);
// Makes the cells meeting `range` one cell (the range grows to whole cells); the
// paragraphs of the others follow the first cell's in reading order.
bool mergeTableCells(TableItem& table, CellRange range, const RunCommand& run);
// Undoes the span of a cell: the places it covered get empty cells.
bool splitTableCell(TableItem& table, TableCell& cell, const RunCommand& run);
// The whole range of grid places that the cells meeting `range` cover.
CellRange wholeCells(const TableItem& table, CellRange range);

std::unique_ptr<EditCommand> setTableFormatCommand(TableItem& table, const TableFormat& format);
std::unique_ptr<EditCommand> setCellFormatCommand(TableCell& cell, const CellFormat& format);

// A new table of rows × columns of cells holding an empty text item each.
std::unique_ptr<TableItem> newTable(int rows, int columns);

}  // namespace krv::rt
