/*
 * Holds one maker in a function-local static, built on first use so that registration may come
 * early, and calls it per request.
 */
#include "graph/xy_graph_link.h"

namespace krv {

namespace {
XYGraphReferencesMaker& referencesMaker() {
  static XYGraphReferencesMaker maker;
  return maker;
}
}  // namespace

void SetXYGraphReferencesMaker(XYGraphReferencesMaker maker) { referencesMaker() = std::move(maker); }

std::unique_ptr<XYGraphReferences> MakeXYGraphReferences(XYGraphLink& graph) {
  return referencesMaker() ? referencesMaker()(graph) : nullptr;
}

}  // namespace krv
