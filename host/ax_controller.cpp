/*
 * Publishes the latest controller through a file-level pointer and keeps a list of forms that
 * drops each one when it is destroyed.
 */
#include "host/ax_controller.h"

namespace krv {

namespace {
TfrmAXController* instance = nullptr;
}

TfrmAXController::TfrmAXController() {
  setObjectName(QStringLiteral("frmAXController"));
  setWindowTitle(QStringLiteral("AXWindowController"));
  instance = this;
}

TfrmAXController::~TfrmAXController() {
  if (instance == this) instance = nullptr;
}

TfrmAXController* TfrmAXController::Instance() { return instance; }

void TfrmAXController::RegisterForm(QWidget* form) {
  if (!form || forms_.contains(form)) return;
  forms_.append(form);
  // The captured pointer is only compared, not dereferenced, because the form is already being
  // destroyed.
  connect(form, &QObject::destroyed, this, [this, form] { forms_.removeAll(form); });
}

}  // namespace krv
