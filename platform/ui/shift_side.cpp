#include "platform/ui/shift_side.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace krv::ui {

namespace {

// X11's key symbol of the right Shift key, and its key code.
constexpr quint32 kRightShiftKeySym = 0xFFE2;
constexpr quint32 kRightShiftKeyCode = 62;

}  // namespace

ShiftSide::ShiftSide() {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    setParent(application);
    application->installEventFilter(this);
  }
}

ShiftSide& ShiftSide::Instance() {
  // Owned by the application once there is one, which outlives every window.
  static ShiftSide* instance = new ShiftSide();
  return *instance;
}

bool ShiftSide::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Shift) NotePress(key->nativeScanCode(), key->nativeVirtualKey());
  }
  return QObject::eventFilter(watched, event);
}

void ShiftSide::NotePress(quint32 nativeScanCode, quint32 nativeVirtualKey) {
  lastScanCode_ = nativeScanCode;
  lastVirtualKey_ = nativeVirtualKey;
}

bool ShiftSide::LastWasRight() const {
  return lastVirtualKey_ == kRightShiftKeySym || lastScanCode_ == kRightShiftKeyCode;
}

bool ShiftSide::RightHeld(Qt::KeyboardModifiers modifiers) const {
  return (modifiers & Qt::ShiftModifier) && LastWasRight();
}

bool ShiftSide::LeftHeld(Qt::KeyboardModifiers modifiers) const {
  return (modifiers & Qt::ShiftModifier) && !LastWasRight();
}

}  // namespace krv::ui
