/*
 * Builds the one shared DocumentServices object on first use and throws the error that names an
 * unavailable service.
 */
#include "document/document_services.h"

#include "platform/errors.h"

namespace krv {

DocumentServices& documentServices() {
  static DocumentServices services;
  return services;
}

void RaiseServiceMissing(const char* what) {
  throw KrvError(QStringLiteral("%1 is not available: the subsystem that provides it is not started")
                     .arg(QLatin1String(what)));
}

}  // namespace krv
