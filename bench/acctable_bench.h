// What the accounting-table benchmarks share: a table of 26 columns by 100 rows whose
// even columns are typed answers holding their correct value and odd columns fixed texts.
#pragma once

#include <QString>

#include "answers/accounting_table.h"

namespace krv::bench {

// value(col, row) gives each cell's text.
template <typename Value>
void FillLargeTable(TKRVAccountingTable& table, Value value) {
  while (table.ColCount() < 26) table.AddColumn();
  while (table.RowCount() < 100) table.AddRow();
  for (int row = 0; row < 100; ++row) {
    for (int col = 0; col < 26; ++col) {
      TKRVAccountingCell& cell = table.EnsureCell(col, row);
      const QString text = value(col, row);
      cell.Text = text;
      if (col % 2 == 0) {
        cell.Kind = TKRVCellKind::InputField;
        cell.AddSolution(text);
        cell.Response = text;
      }
    }
  }
}

}  // namespace krv::bench
