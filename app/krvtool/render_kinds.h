#pragma once

#include <iosfwd>

#include "document/object_kinds.h"

class QDialog;
class QWidget;

namespace krv {

class TKRVNamedObject;

namespace tool {

// What `krvtool render FILE --object NAME` knows of one kind of object. Each kind
// registers its entry from a file of its own (render_<kind>.cpp) through
// KRV_RENDER_KIND; a kind without an entry still renders, its dump being the
// "control W H" line alone.
struct RenderKind {
  // Prints the kind's geometry lines after "control W H" (numbers by rtl::FloatToStr).
  void (*dump)(QWidget& control, TKRVNamedObject& object, std::ostream& out) = nullptr;
  // Opens the object's enlarged view for its placed control. The view must reach
  // ui::presenter().exec as a modal window; the command grabs it there and cancels it.
  // Null for a kind without an enlarged view.
  void (*openEnlarged)(QWidget& control, TKRVNamedObject& object) = nullptr;
  // The control inside the enlarged window that --dump describes (null: none).
  QWidget* (*enlargedControl)(QDialog& window) = nullptr;
};

bool registerRenderKind(ObjectKind kind, RenderKind entry);
// The entry of the object's kind (or of the kind it is a special case of); null when none.
const RenderKind* renderKindOf(const TKRVNamedObject& object);

}  // namespace tool
}  // namespace krv

#define KRV_RENDER_KIND(KIND, ...)                                                     \
  namespace {                                                                          \
  const bool KRV_RENDER_CONCAT(registered_render_kind_, __LINE__) =                    \
      ::krv::tool::registerRenderKind(KIND, ::krv::tool::RenderKind{__VA_ARGS__});     \
  }
#define KRV_RENDER_CONCAT_INNER(a, b) a##b
#define KRV_RENDER_CONCAT(a, b) KRV_RENDER_CONCAT_INNER(a, b)
