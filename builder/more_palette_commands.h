#pragma once

#include <QString>
#include <optional>

#include "equation/palette_catalogue.h"

namespace krv {

class TQXEqEditor;

// What a button of the more palette does to the surface's hidden formula editor when
// the focus is in an expression field (by caption, letter case ignored); none for a
// button the surface does not know.
std::optional<TPaletteCommand> MorePaletteCommand(const QString& caption);

// The markup a palette command writes into an empty formula editor (cleared first).
QString MarkupOfCommand(TQXEqEditor& editor, const TPaletteCommand& command);

}  // namespace krv
