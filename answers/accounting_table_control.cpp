// The accounting table's side of its live control: the grid it makes, binds, finishes
// and points the arrow marker into.
#include <QLabel>
#include <memory>

#include "answers/accounting_grid.h"
#include "answers/accounting_table.h"
#include "document/control_info.h"
#include "document/problem.h"
#include "equation/rv_items.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"

namespace krv {

namespace {

// Gives null for a widget that is no accounting grid, such as the label NewControl makes for an
// unsupported property, so callers test the result before using it.
TKRVAccountingGrid* GridOf(QWidget* control) { return dynamic_cast<TKRVAccountingGrid*>(control); }

bool SameName(const QString& property, const char* name) {
  return property.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

}  // namespace

QWidget* TKRVAccountingTable::NewControl(rt::RichView& view, const QStringList&, const QString& property) {
  const bool output = SameName(property, "output");
  const bool response = SameName(property, "response");
  if (!property.isEmpty() && !output && !response) {
    auto label = std::make_unique<QLabel>(QStringLiteral("Cannot be printed"));
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->adjustSize();
    return label.release();
  }
  auto grid = std::make_unique<TKRVAccountingGrid>();
  if (view.styles()) {
    CanvasFont font = FirstStyleCanvasFont(view.styles());
    grid->SetGridFont(font);
  }
  // The grid has no table yet, so it starts at one pixel with auto-size off; RefreshControl turns
  // auto-size on and then binds the table.
  grid->SetAutoSize(false);
  grid->resize(1, 1);
  grid->IsOutput = output;
  grid->IsResponse = response;
  TKRVProblem* problem = Problem();
  if (problem && problem->Authoring()) grid->setEnabled(false);
  // Only the answer control adds the points. The "output" and "response" displays carry a property
  // name, so showing the same table again in feedback does not count it twice.
  if (property.isEmpty() && HasInputCells() && problem) problem->AddScore(GetPoints());
  return grid.release();
}

void TKRVAccountingTable::RefreshControl(rt::RichView&, QWidget* control, int&) {
  TKRVAccountingGrid* grid = GridOf(control);
  if (!grid) return;
  grid->SetAutoSize(true);
  grid->SetTable(this);
  const bool authoring = Problem() && Problem()->Authoring();
  // Adds the two editing flags to whatever options the grid already has. Displays, finished
  // tables, tables without input cells and authoring mode stay read-only.
  if (!IsDone() && !grid->IsOutput && !grid->IsResponse && HasInputCells() && !authoring)
    grid->SetOptions(grid->Options() | goEditing | goAlwaysShowEditor);
}

bool TKRVAccountingTable::TakesPart(TKRVControlInfo& info) {
  const TKRVAccountingGrid* grid = GridOf(info.control);
  return TKRVInputObject::TakesPart(info) && grid && !grid->IsOutput && !grid->IsResponse && HasInputCells();
}

void TKRVAccountingTable::Finish(TKRVControlInfo& info) {
  TKRVInputObject::Finish(info);
  TKRVAccountingGrid* grid = GridOf(info.control);
  if (!grid) return;
  // Takes away just the two flags RefreshControl adds and leaves the other options alone.
  grid->SetOptions(grid->Options() & ~(goEditing | goAlwaysShowEditor));
  grid->SetHint(QStringLiteral("Answered"));
  grid->ShowHint = true;
  grid->HideEditor(true);
  grid->update();
}

QWidget* TKRVAccountingTable::GetWinControl(TKRVControlInfo& info) {
  if (TKRVAccountingGrid* grid = GridOf(info.control)) {
    TQXInplaceEdit* editor = grid->InplaceEditor();
    // While a cell is being edited the focus sits in the in-place editor rather than in the grid,
    // so the editor is returned; otherwise the base class decides.
    if (editor && editor->hasFocus()) return editor;
  }
  return TKRVInputObject::GetWinControl(info);
}

void TKRVAccountingTable::GetMarkerOffset(QWidget* control, int& offset, bool& found) {
  offset = 0;
  found = false;
  if (TKRVAccountingGrid* grid = GridOf(control)) {
    const QRect cell = grid->CellRect(grid->Col(), grid->Row());
    if (!cell.isEmpty()) {
      // The offset is the middle of the current cell: top 40 and height 20 give 50. An empty
      // rectangle leaves found false.
      offset = cell.top() + cell.height() / 2;
      found = true;
    }
  } else if (auto* editor = dynamic_cast<TKRVAccountingInPlaceEdit*>(control)) {
    // GetWinControl can return the editor itself; the offset is then measured within the editor,
    // so a height of 21 gives 10.
    offset = editor->height() / 2;
    found = true;
  }
}

}  // namespace krv
