/*
 * Keeps one render entry per object kind, filled by static initializers through KRV_RENDER_KIND
 * and searched per object.
 */
#include "krvtool/render_kinds.h"

#include <map>

#include "document/named_object.h"

namespace krv::tool {

namespace {

std::map<ObjectKind, RenderKind>& table() {
  // Built on first use, so registrations from other files work in any initialization order.
  static std::map<ObjectKind, RenderKind> kinds;
  return kinds;
}

}  // namespace

bool registerRenderKind(ObjectKind kind, RenderKind entry) {
  // A repeated kind replaces its earlier entry.
  table()[kind] = entry;
  return true;
}

const RenderKind* renderKindOf(const TKRVNamedObject& object) {
  // Tested in ascending kind order; the first match wins.
  for (const auto& [kind, entry] : table())
    if (ObjectIs(object, kind)) return &entry;
  return nullptr;
}

}  // namespace krv::tool
