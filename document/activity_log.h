#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>

namespace krv {

// The document's activity log: time-stamped lines of what happened while an
// exercise was generated and played, optionally mirrored to a log window.
class TKRVActivityLog {
 public:
  using Clock = std::function<QTime()>;
  using LineSink = std::function<void(const QString& line)>;

  // With `separate` an empty line goes first. Then the time (US long time,
  // "2:05:09 PM"), a tab and the message; an empty message adds an empty line.
  void Log(const QString& message, bool separate = false);

  QStringList& Lines() { return lines_; }
  const QStringList& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

  // Where the time comes from; none (the default) reads the system clock.
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  // Every line added is also handed to `addLogLine` while `window` lives; a null
  // window detaches.
  void SetLogWindow(QObject* window, LineSink addLogLine);
  QObject* LogWindow() const { return window_.data(); }

 private:
  void Add(const QString& line);

  QStringList lines_;
  Clock clock_;
  QPointer<QObject> window_;
  LineSink addLogLine_;
};

}  // namespace krv
