/*
 * Tells registered forms that the keyboard focus has moved, by posting each an event of a type
 * registered at run time. Registering a form also connects to the application's focus signal, and
 * a form's destruction takes it off the list. The mutex guards that list.
 */
#include "equation/active_control_manager.h"

#include <QApplication>
#include <QWidget>

#include "platform/ui/event_guard.h"

namespace krv {

TActiveControlManager& TActiveControlManager::Instance() {
  static TActiveControlManager instance;
  return instance;
}

QEvent::Type TActiveControlManager::NoticeType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

QWidget* TActiveControlManager::ActiveControl() { return QApplication::focusWidget(); }

void TActiveControlManager::InstallHook() {
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  // Remembering the application keeps later registrations from connecting again, which would post
  // every notice twice.
  if (!application || hookedApplication_ == application) return;
  hookedApplication_ = application;
  QObject::connect(application, &QApplication::focusChanged, application,
                   ui::guard("Active control", [this] { ActiveControlChanged(); }));
}

void TActiveControlManager::RegisterForm(QWidget* form) {
  if (!form) return;
  InstallHook();
  {
    QMutexLocker lock(&mutex_);
    if (forms_.contains(form)) return;
    forms_.append(form);
  }
  QObject::connect(form, &QObject::destroyed, [this, form] { UnregisterForm(form); });
}

void TActiveControlManager::UnregisterForm(QWidget* form) {
  QMutexLocker lock(&mutex_);
  // A widget's QPointers are cleared before destroyed is emitted, so its entry may already be null
  // and comparing pointers alone would miss it.
  forms_.removeIf([form](const QPointer<QWidget>& entry) { return entry.isNull() || entry.data() == form; });
}

void TActiveControlManager::ActiveControlChanged() {
  QMutexLocker lock(&mutex_);
  for (const QPointer<QWidget>& form : forms_) {
    // The event queue takes ownership, so each form needs its own event. Delivery comes later,
    // when the lock is no longer held.
    if (form) QCoreApplication::postEvent(form, new QEvent(NoticeType()));
  }
}

int TActiveControlManager::FormCount() const {
  QMutexLocker lock(&mutex_);
  return static_cast<int>(forms_.size());
}

}  // namespace krv
