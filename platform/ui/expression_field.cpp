/*
 * Gives line edits and plain-text editors one expression-field interface and turns their right
 * clicks into the field's menu. The static of() methods search the widget's children for a holder
 * and create one on first use; the holder owns the field and filters the widget's events. The
 * field's constructor also stores its own address in a property of the widget, and
 * expressionFieldOf reads that property back while climbing from an inner widget to its parents.
 */
#include "platform/ui/expression_field.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <memory>
#include <type_traits>

#include "platform/ui/event_guard.h"

namespace krv::ui {
namespace {

// registerWidget writes the property under this name and expressionFieldOf reads it, so both have
// to use the same constant.
const char* const kFieldProperty = "krvExpressionField";

// Keeps a widget's field alive as long as the widget and opens its menu on a right click.
template <typename Field, typename Widget>
class FieldHolder : public QObject {
 public:
  // The widget becomes the holder's parent, so Qt deletes the holder, and the field with it, among
  // the widget's children. By then the destructor of the derived widget class has already run, so
  // a field's destructor must not use its widget.
  explicit FieldHolder(Widget& widget) : QObject(&widget), field(std::make_unique<Field>(widget)) {
    setObjectName(QStringLiteral("krvExpressionFieldHolder"));
    widget.installEventFilter(this);
    // A plain-text editor takes its mouse events in its viewport.
    if constexpr (std::is_base_of_v<QAbstractScrollArea, Widget>) widget.viewport()->installEventFilter(this);
  }
  std::unique_ptr<Field> field;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Returning false passes the event on, so a field without a menu keeps the widget's own
    // context menu. A true result from the handler below stops the event here.
    if (event->type() != QEvent::ContextMenu || !field->hasExpressionMenu()) return false;
    return guardedOr("Expression field", false, [&] {
      field->focusField();
      return field->showExpressionMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
    });
  }
};

template <typename Field, typename Widget>
Field& FieldOf(Widget& widget) {
  using Holder = FieldHolder<Field, Widget>;
  // The holder template declares no Q_OBJECT, so qobject_cast could not tell it from other
  // children; dynamic_cast matches this exact Field and Widget pair.
  for (QObject* child : widget.children()) {
    if (auto* holder = dynamic_cast<Holder*>(child)) return *holder->field;
  }
  return *(new Holder(widget))->field;
}

}  // namespace

ExpressionField::~ExpressionField() = default;

bool ExpressionField::showExpressionMenu(const QPoint& globalPos) {
  if (!menu_) return false;
  menu_(*this, globalPos);
  return true;
}

void ExpressionField::focusField() {
  QWidget* widget = fieldWidget();
  QWidget* focus = QApplication::focusWidget();
  if (widget && focus != widget && !widget->isAncestorOf(focus)) widget->setFocus(Qt::MouseFocusReason);
}

void ExpressionField::registerWidget(QWidget& widget) {
  // The address is stored as an ExpressionField pointer, not as the derived type, so the cast back
  // in expressionFieldOf yields the same pointer.
  widget.setProperty(kFieldProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

ExpressionField* expressionFieldOf(QWidget* widget) {
  // The search starts at the widget itself and the nearest marked ancestor wins: the viewport of a
  // plain-text editor has no mark, so its parent, the editor, answers. A null widget skips the
  // loop and gives null.
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant value = w->property(kFieldProperty);
    if (value.isValid()) return reinterpret_cast<ExpressionField*>(value.value<quintptr>());
  }
  return nullptr;
}

LineExpressionField::LineExpressionField(QLineEdit& line) : line_(line) { registerWidget(line); }

LineExpressionField::~LineExpressionField() = default;

LineExpressionField& LineExpressionField::of(QLineEdit& line) { return FieldOf<LineExpressionField>(line); }

QWidget* LineExpressionField::fieldWidget() { return &line_; }
bool LineExpressionField::hasSelectedText() const { return line_.hasSelectedText(); }
QString LineExpressionField::fieldText() const { return line_.text(); }
void LineExpressionField::insertText(const QString& text) { line_.insert(text); }
void LineExpressionField::cut() { line_.cut(); }
void LineExpressionField::copy() { line_.copy(); }
void LineExpressionField::paste() { line_.paste(); }
void LineExpressionField::deleteSelection() {
  // Without a selection, del() would remove the character to the right of the cursor.
  if (line_.hasSelectedText()) line_.del();
}
void LineExpressionField::selectAll() { line_.selectAll(); }

PlainTextExpressionField::PlainTextExpressionField(QPlainTextEdit& edit) : edit_(edit) { registerWidget(edit); }

PlainTextExpressionField::~PlainTextExpressionField() = default;

PlainTextExpressionField& PlainTextExpressionField::of(QPlainTextEdit& edit) {
  return FieldOf<PlainTextExpressionField>(edit);
}

QWidget* PlainTextExpressionField::fieldWidget() { return &edit_; }
bool PlainTextExpressionField::hasSelectedText() const { return edit_.textCursor().hasSelection(); }
QString PlainTextExpressionField::fieldText() const { return edit_.toPlainText(); }
void PlainTextExpressionField::insertText(const QString& text) { edit_.insertPlainText(text); }
void PlainTextExpressionField::cut() { edit_.cut(); }
void PlainTextExpressionField::copy() { edit_.copy(); }
void PlainTextExpressionField::paste() { edit_.paste(); }
// textCursor() returns a copy, but removing text through it still changes the document; with no
// selection it does nothing.
void PlainTextExpressionField::deleteSelection() { edit_.textCursor().removeSelectedText(); }
void PlainTextExpressionField::selectAll() { edit_.selectAll(); }

}  // namespace krv::ui
