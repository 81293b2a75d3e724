/*
 * Swaps in its own Qt message handler for as long as the object lives. Qt calls a plain function
 * without an object, so a static pointer leads it to the current instance.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects every qDebug/qWarning line while it lives.
class LogCapture {
 public:
  LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::handle); active() = this; }
  ~LogCapture() {
    qInstallMessageHandler(previous_);
    active() = nullptr;
  }
  const QStringList& lines() const { return lines_; }
  bool holds(const QString& part) const {
    for (const QString& line : lines_) {
      if (line.contains(part)) return true;
    }
    return false;
  }

 private:
  static LogCapture*& active() {
    static LogCapture* capture = nullptr;
    return capture;
  }
  // Nothing goes on to the previous handler.
  static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (active()) active()->lines_ << message;
  }

  QtMessageHandler previous_ = nullptr;
  QStringList lines_;
};
