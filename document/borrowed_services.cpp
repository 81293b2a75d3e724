/*
 * Holds the process's single service table, created on first use, and raises the error for a
 * service nobody filled.
 */
#include "document/borrowed_services.h"

#include "platform/errors.h"

namespace krv {

BorrowedServices& borrowedServices() {
  static BorrowedServices services;
  return services;
}

void RaiseServiceMissing(const char* what) {
  throw KrvError(QStringLiteral("%1 is not available: the subsystem that provides it is not started")
                     .arg(QLatin1String(what)));
}

}  // namespace krv
