#include "platform/ui/expression_field.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPointer>
#include <memory>

#include "platform/ui/event_guard.h"

namespace krv::ui {
namespace {

const char* const kFieldProperty = "krvExpressionField";

// Keeps a line's field alive as long as the line and opens its menu on a right click.
class LineFieldHolder : public QObject {
 public:
  explicit LineFieldHolder(QLineEdit& line) : QObject(&line), field(std::make_unique<LineExpressionField>(line)) {
    setObjectName(QStringLiteral("krvLineExpressionField"));
    line.installEventFilter(this);
  }
  std::unique_ptr<LineExpressionField> field;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ContextMenu || !field->hasExpressionMenu()) return false;
    return guardedOr("Expression field", false, [&] {
      if (auto* line = qobject_cast<QLineEdit*>(watched)) line->setFocus(Qt::MouseFocusReason);
      return field->showExpressionMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
    });
  }
};

}  // namespace

ExpressionField::~ExpressionField() = default;

bool ExpressionField::showExpressionMenu(const QPoint& globalPos) {
  if (!menu_) return false;
  menu_(*this, globalPos);
  return true;
}

void ExpressionField::registerWidget(QWidget& widget) {
  widget.setProperty(kFieldProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

ExpressionField* expressionFieldOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant value = w->property(kFieldProperty);
    if (value.isValid()) return reinterpret_cast<ExpressionField*>(value.value<quintptr>());
  }
  return nullptr;
}

LineExpressionField::LineExpressionField(QLineEdit& line) : line_(line) { registerWidget(line); }

LineExpressionField::~LineExpressionField() = default;

LineExpressionField& LineExpressionField::of(QLineEdit& line) {
  auto* holder = line.findChild<LineFieldHolder*>(QStringLiteral("krvLineExpressionField"), Qt::FindDirectChildrenOnly);
  if (!holder) holder = new LineFieldHolder(line);
  return *holder->field;
}

QWidget* LineExpressionField::fieldWidget() { return &line_; }
bool LineExpressionField::hasSelectedText() const { return line_.hasSelectedText(); }
void LineExpressionField::insertText(const QString& text) { line_.insert(text); }
void LineExpressionField::cut() { line_.cut(); }
void LineExpressionField::copy() { line_.copy(); }
void LineExpressionField::paste() { line_.paste(); }
void LineExpressionField::deleteSelection() {
  if (line_.hasSelectedText()) line_.del();
}
void LineExpressionField::selectAll() { line_.selectAll(); }

}  // namespace krv::ui
