#pragma once

#include <QString>
#include <stdexcept>
#include <string>

namespace krv {

// Base of every error the system raises: an English message meant for the user.
class KrvError : public std::runtime_error {
 public:
  explicit KrvError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  explicit KrvError(const char* message) : KrvError(QString::fromUtf8(message)) {}
  explicit KrvError(const std::string& message) : KrvError(QString::fromStdString(message)) {}

  const QString& message() const noexcept { return message_; }

 private:
  QString message_;
};

// A structural fault in exercise XML (or in an object's element) that stops the load.
class TKRVParseException : public KrvError {
 public:
  using KrvError::KrvError;
};

}  // namespace krv
