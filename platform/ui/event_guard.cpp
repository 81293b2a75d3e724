#include "platform/ui/event_guard.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QString>

#include "platform/exception_message.h"
#include "platform/ui/presenter.h"

namespace krv::ui {

namespace {

// A message shown again within this time counts as the same failure repeating
// (a paint that fails on every repaint) and is only logged.
constexpr qint64 repeatWindowMs = 1000;

QString messageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return ExceptionMessage(caught);
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

struct ShownError {
  QString message;
  QElapsedTimer since;
  bool boxOpen = false;
};

ShownError& lastShown() {
  static ShownError shown;
  return shown;
}

bool isFreshRepeat(const ShownError& shown, const QString& message) {
  return shown.since.isValid() && shown.message == message && shown.since.elapsed() < repeatWindowMs;
}

}  // namespace

void reportEventError(const char* context, std::exception_ptr error) noexcept {
  try {
    const QString message = messageOf(error);
    qWarning().noquote() << QString::fromUtf8(context) + QStringLiteral(": ") + message;
    ShownError& shown = lastShown();
    if (shown.boxOpen || isFreshRepeat(shown, message)) return;
    shown.message = message;
    shown.boxOpen = true;
    struct CloseBox {
      ShownError& shown;
      ~CloseBox() {
        shown.boxOpen = false;
        shown.since.start();
      }
    } closeBox{shown};
    showError(message);
  } catch (...) {
    // Reporting itself failed (out of memory, a failing presenter): nothing more can be done.
  }
}

}  // namespace krv::ui
