#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "graph/edit_object.h"

namespace krv {

// The edit object of a type word (any case) with the colour a read object starts with
// (arrows red, regions pale yellow); none for a word of no kind.
std::unique_ptr<TKRVXYGraphEditObject> CreateReadObject(const QString& typeWord, EditObjectContext* context);

// A drawing as one line of text, for tests and the command line: objects separated by
// ";", each its type word, its points "(x,y)", then "dashed", "leftright" (a sideways
// parabola), "label=A" and "text=..." (double quotes may hold blanks), e.g.
//   circle (0,0) (3,4); line (0,0) (1,1) dashed label="A 1"
// Values are written with 4 significant digits (a point that does not evaluate as its
// texts).
QString DrawnObjectsText(const std::vector<std::unique_ptr<TKRVXYGraphEditObject>>& objects);
// Reads that text; a word that does not read raises "Not a drawn object: <word>".
std::vector<std::unique_ptr<TKRVXYGraphEditObject>> ReadDrawnObjectsText(const QString& text,
                                                                         EditObjectContext* context);

}  // namespace krv
