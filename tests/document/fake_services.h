#pragma once

#include <QString>

#include "document/document_services.h"

namespace krv {

// Puts services in for the life of the object, then puts the previous ones back.
class ScopedDocumentServices {
 public:
  explicit ScopedDocumentServices(const DocumentServices& services) : previous_(documentServices()) {
    documentServices() = services;
  }
  ~ScopedDocumentServices() { documentServices() = previous_; }
  ScopedDocumentServices(const ScopedDocumentServices&) = delete;
  ScopedDocumentServices& operator=(const ScopedDocumentServices&) = delete;

 private:
  DocumentServices previous_;
};

// Services that leave texts as they are and know no long names.
inline DocumentServices identityServices() {
  DocumentServices services;
  services.expressions.normalize = [](TKRVProblem&, const QString& text) { return text; };
  services.expressions.reparse = [](TKRVProblem&, const QString& text) { return text; };
  services.markup.holdFormToPlain = [](const QString& text) { return text; };
  services.markup.longNameEntity = [](const QString&) { return QString(); };
  return services;
}

}  // namespace krv
