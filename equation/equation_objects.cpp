/*
 * Ties two document object kinds to factories that build a new object on each call, then has the
 * rich-text items and value controls register themselves.
 */
#include "equation/equation_objects.h"

#include "document/object_kinds.h"
#include "equation/formula_object.h"
#include "equation/math_image.h"
#include "equation/rv_items.h"
#include "equation/value_controls.h"

namespace krv {

void registerEquationObjects() {
  RegisterObjectFactory(ObjectKind::Formula, [] { return std::make_unique<TKRVFormula>(); });
  RegisterObjectFactory(ObjectKind::MathImage, [] { return std::make_unique<TKRVMathImage>(); });
  registerRichTextItems();
  registerValueControls();
}

}  // namespace krv
