#pragma once

#include <QObject>
#include <Qt>

namespace krv::ui {

// Which of the two Shift keys is held, which only key events tell (the modifiers
// do not): the process-wide record of the last Shift key pressed, kept by an
// application event filter installed on first use.
class ShiftSide : public QObject {
 public:
  static ShiftSide& Instance();

  // With Shift among the modifiers: whether the Shift key pressed last is the right one.
  bool RightHeld(Qt::KeyboardModifiers modifiers) const;
  // With Shift among the modifiers: whether the Shift key pressed last is the left one.
  bool LeftHeld(Qt::KeyboardModifiers modifiers) const;
  // Records a Shift press by its native codes (the filter does; tests inject).
  void NotePress(quint32 nativeScanCode, quint32 nativeVirtualKey);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ShiftSide();
  bool LastWasRight() const;

  quint32 lastScanCode_ = 0;
  quint32 lastVirtualKey_ = 0;
};

}  // namespace krv::ui
