/*
 * Picks the text to show by the exception's dynamic type, testing two special classes before
 * falling back to what(), read as UTF-8.
 */
#include "platform/exception_message.h"

#include <new>

#include "platform/errors.h"

namespace krv {

QString ExceptionMessage(const std::exception& error) {
  if (const auto* krvError = dynamic_cast<const KrvError*>(&error)) return krvError->message();
  if (dynamic_cast<const std::bad_alloc*>(&error)) return QStringLiteral("Out of memory");
  return QString::fromUtf8(error.what());
}

}  // namespace krv
