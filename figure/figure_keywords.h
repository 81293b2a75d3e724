#pragma once

#include <QStringList>

namespace krv::fig {

// Keywords of figure XML, index = enum value.
const QStringList& LineStyleWords();  // "Solid", "Dashed", "Dotted" (TLineStyle)
const QStringList& ArrowStyleWords(); // "arNone", "arTail", "arHead", "arBoth" (TLineArrowStyle)
const QStringList& FillStyleWords();  // "fUnfilled", "fSolid" (TElementFillStyle)

}  // namespace krv::fig
