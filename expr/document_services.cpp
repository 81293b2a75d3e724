/*
 * Holds the single service table, empty until callbacks are assigned.
 */
#include "expr/document_services.h"

namespace krv {

ExprDocumentServices& DocumentServices() {
  static ExprDocumentServices services;
  return services;
}

}  // namespace krv
