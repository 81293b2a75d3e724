/*
 * Holds small helpers for the builder's dialogs: a delete mark, grid keys, a surface's expression
 * menu and the set-up of feedback editors. SurfaceExpressionMenu and ExpressionMenuFieldWidget
 * work as a pair: the first stores the field's widget in a property of the menu while it is open,
 * the second reads it back.
 */
#include "builder/dialog_parts.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include "builder/problem_edit_base.h"
#include "document/authoring_surface.h"
#include "document/krv_rich_view_edit.h"
#include "document/problem.h"
#include "platform/ui/edit_grid.h"
#include "platform/ui/event_guard.h"

namespace krv {

QPixmap GridDeleteMark() {
  QPixmap mark(11, 11);
  mark.fill(Qt::transparent);
  QPainter painter(&mark);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(200, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(2, 2), QPointF(9, 9));
  painter.drawLine(QPointF(9, 2), QPointF(2, 9));
  return mark;
}

void GridInsertDeleteKey(ui::EditGrid& grid, int key, int valueColumn) {
  if (key == Qt::Key_Insert) {
    const int current = grid.CurrentRow();
    // With no current row (a negative index) the new row goes to the end: with 4 rows, to index 4.
    const int row = grid.InsertRow(current < 0 ? grid.RowCount() : current);
    grid.SetCurrentCell(row, valueColumn);
  } else if (key == Qt::Key_Delete) {
    grid.DeleteSelectedRows();
  }
}

namespace {
const char* const kExpressionMenuFieldProperty = "krvExpressionMenuField";
}

// The returned runner keeps the plain menu pointer, so the menu must outlive it.
ui::ExpressionMenu SurfaceExpressionMenu(AuthoringSurface* surface) {
  QMenu* menu = surface ? surface->ExpressionFieldPopup() : nullptr;
  if (!menu) return {};
  return [menu](ui::ExpressionField& field, const QPoint& globalPos) {
    field.focusField();
    // The menu acts on this field even when its window lost the focus meanwhile.
    menu->setProperty(kExpressionMenuFieldProperty, QVariant::fromValue(static_cast<QObject*>(field.fieldWidget())));
    // exec blocks until the menu closes; the property is cleared after it, so a later opening by
    // another route finds no field.
    menu->exec(globalPos);
    menu->setProperty(kExpressionMenuFieldProperty, QVariant());
  };
}

QWidget* ExpressionMenuFieldWidget(const QMenu& menu) {
  return qobject_cast<QWidget*>(menu.property(kExpressionMenuFieldProperty).value<QObject*>());
}

void HookFeedbackEditor(TKRVProblem& problem, AuthoringSurface* surface, TKRVRichViewEdit& editor) {
  problem.BindContentView(editor);
  editor.setTabTyped(true);
  if (auto* base = dynamic_cast<TFormProblemEditBase*>(surface)) base->HookContentEditor(editor);
}

}  // namespace krv
