#pragma once

#include "platform/ui/expression_field.h"

class QMenu;
class QPixmap;
class QWidget;

namespace krv {

class AuthoringSurface;
class TKRVProblem;
class TKRVRichViewEdit;

// The delete mark of the builder's grids: a red cross.
QPixmap GridDeleteMark();

namespace ui {
class EditGrid;
}

// The Insert and Delete keys of an expression grid: Insert puts an empty row at the
// current one (the value column current), Delete removes the selected rows.
void GridInsertDeleteKey(ui::EditGrid& grid, int key, int valueColumn);

// The surface's expression menu as a field's menu runner (empty without a surface or
// before the surface has built its menu).
ui::ExpressionMenu SurfaceExpressionMenu(AuthoringSurface* surface);
// The widget of the field the surface's expression menu is open for; null when the menu
// was opened otherwise.
QWidget* ExpressionMenuFieldWidget(const QMenu& menu);

// Wires a dialog's feedback editor as the surface wires its own editors: the exercise's
// styles and object controls, the feedback menu, and (on the editing surface) its
// double-click, mouse and key handlers.
void HookFeedbackEditor(TKRVProblem& problem, AuthoringSurface* surface, TKRVRichViewEdit& editor);

}  // namespace krv
