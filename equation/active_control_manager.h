#pragma once

#include <QEvent>
#include <QList>
#include <QMutex>
#include <QPointer>

class QWidget;

namespace krv {

// The process-wide tracker of the focused control. Forms that host a formula tool
// palette register here; after every focus change each of them, in registration
// order, receives a posted notice (an event of NoticeType()) and re-targets its
// palette. A destroyed form leaves the list by itself.
class TActiveControlManager {
 public:
  static TActiveControlManager& Instance();

  // The type of the notice event posted to registered forms.
  static QEvent::Type NoticeType();
  // The focused control, or none.
  static QWidget* ActiveControl();

  // Installs the focus hook on first use; registering a form twice keeps one entry.
  void RegisterForm(QWidget* form);
  void UnregisterForm(QWidget* form);
  // Posts the notice to every registered form still alive.
  void ActiveControlChanged();
  int FormCount() const;

 private:
  TActiveControlManager() = default;
  void InstallHook();

  mutable QMutex mutex_;
  QList<QPointer<QWidget>> forms_;
  QPointer<QObject> hookedApplication_;
};

}  // namespace krv
