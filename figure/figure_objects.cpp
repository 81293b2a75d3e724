/*
 * Ties the figure object kind to a factory that returns a new TKRVFigure.
 */
#include "figure/figure_objects.h"

#include <memory>

#include "document/object_kinds.h"
#include "figure/figure.h"

namespace krv::fig {

void registerFigureObjects() {
  RegisterObjectFactory(ObjectKind::Figure, [] { return std::make_unique<TKRVFigure>(); });
}

}  // namespace krv::fig
