/*
 * Each line goes through Add into the list first, then to the attached sink.
 */
#include "document/activity_log.h"

#include "platform/rtl/format_settings.h"

namespace krv {

void TKRVActivityLog::Log(const QString& message, bool separate) {
  if (separate) Add(QString());
  if (message.isEmpty()) {
    Add(QString());
    return;
  }
  const QTime now = clock_ ? clock_() : QTime::currentTime();
  Add(rtl::TimeToStr(now) + u'\t' + message);
}

void TKRVActivityLog::SetLogWindow(QObject* window, LineSink addLogLine) {
  window_ = window;
  // Detaching also drops the sink, and with it whatever the callable captured.
  addLogLine_ = window ? std::move(addLogLine) : LineSink();
}

void TKRVActivityLog::Add(const QString& line) {
  lines_.append(line);
  // The guarded pointer turns null when the window is destroyed, so the sink is not called after
  // that.
  if (window_ && addLogLine_) addLogLine_(line);
}

}  // namespace krv
