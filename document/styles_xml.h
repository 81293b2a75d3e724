#pragma once

#include "platform/richtext/style_sheet.h"
#include "platform/xml/node.h"

namespace krv {

// The "styles" element of an exercise: the styles an author added to the default
// sheet, each written as its differences from a base style. Standard styles (those
// of the default sheet, and "font" entries whose base names no style) are never
// written.

// Gives every style a unique name (case-insensitive, text and paragraph styles
// apart) and every author style a base: "Monospaced" for a text style in its font
// (when that is not the font of "Normal"), else style 0. An author style keeps its
// own name when no earlier style has it; else it is named after its base, "Normal.1",
// "Monospaced.2"..., with the first number free.
void NormalizeStyleNames(rt::StyleSheet& sheet);

// Deletes the author styles and the standard styles whose names begin with "EX_"
// (imported from other exercises); the others keep their order.
void RemoveExtraStyles(rt::StyleSheet& sheet);

// Removes the extra styles, then appends one style per "font" and "para" child.
// Attributes that do not convert leave the value the base gave.
void ReadStyles(rt::StyleSheet& sheet, const xml::Element& styles);

// Normalises the names, then appends a "font" or "para" child to `styles` for
// every author style.
void WriteStyles(rt::StyleSheet& sheet, xml::Element styles);

}  // namespace krv
