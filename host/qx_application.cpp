#include "host/qx_application.h"
#include "platform/ui/plain_hint.h"

#include <QHelpEvent>
#include <QWidget>

#include "platform/ui/event_guard.h"
#include "platform/vector_state.h"

namespace krv {

TQXApplication::TQXApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Qt's start-up leaves the vector registers' upper halves in use, which slows every
  // later call of the C library's mathematics.
  ClearUpperVectorState();
  installEventFilter(this);
}

TQXApplication* TQXApplication::Instance() { return qobject_cast<TQXApplication*>(QCoreApplication::instance()); }

void TQXApplication::DoIdle() { emit idle(); }

bool TQXApplication::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return QApplication::eventFilter(watched, event);
  return ui::guardedOr("Hint", false, [&] {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->toolTip().isEmpty()) return false;
    // Shown for as long as the mouse stays on the widget, however long it rests.
    const auto* help = static_cast<QHelpEvent*>(event);
    ui::showPlainHint(help->globalPos(), widget->toolTip(), widget);
    return true;
  });
}

}  // namespace krv
