/*
 * Keeps the pointer through which the engine reaches its host, starting at the document adapter.
 */
#include "expr/expr_host.h"

#include "expr/document_expr_host.h"

namespace krv {

namespace {

ExprHost& documentHost() {
  static DocumentExprHost host;
  return host;
}

ExprHost*& installedHost() {
  static ExprHost* host = &documentHost();
  return host;
}

}  // namespace

ExprHost& exprHost() { return *installedHost(); }

// Takes no ownership: the host must outlive its use here.
ExprHost* SetExprHost(ExprHost* host) {
  ExprHost* previous = installedHost();
  installedHost() = host ? host : &documentHost();
  return previous;
}

}  // namespace krv
