#pragma once

#include <QString>

#include "document/borrowed_services.h"

namespace krv {

// Puts services in for the life of the object, then puts the previous ones back.
class ScopedBorrowedServices {
 public:
  explicit ScopedBorrowedServices(const BorrowedServices& services) : previous_(borrowedServices()) {
    borrowedServices() = services;
  }
  ~ScopedBorrowedServices() { borrowedServices() = previous_; }
  ScopedBorrowedServices(const ScopedBorrowedServices&) = delete;
  ScopedBorrowedServices& operator=(const ScopedBorrowedServices&) = delete;

 private:
  BorrowedServices previous_;
};

// Services that leave texts as they are and know no long names.
inline BorrowedServices identityServices() {
  BorrowedServices services;
  services.expressions.normalize = [](TKRVProblem&, const QString& text) { return text; };
  services.expressions.reparse = [](TKRVProblem&, const QString& text) { return text; };
  services.markup.holdFormToPlain = [](const QString& text) { return text; };
  services.markup.longNameEntity = [](const QString&) { return QString(); };
  return services;
}

}  // namespace krv
