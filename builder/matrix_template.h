#pragma once

#include <QString>

namespace krv {

// What the matrix size dialog reads from a menu item's template ("@MAT{{;};{;}}").
struct MatrixTemplate {
  QString prefix;                   // the text before the first "{" ("" when there is none)
  bool extraFirstArgument = false;  // "@CHECK{;{;;};{;;}}": an argument before the rows
  QString groupTitle;               // "Matrix size" or "Table size"
};

MatrixTemplate ReadMatrixTemplate(const QString& text);

// The suffix of an alignment code: 1 centred "", 2 left "L", 3 right "R".
QString AlignmentSuffix(int code);

// The markup the dialog previews: the prefix, the alignment suffix, then the rows of
// empty boxes. ("@MAT", false, 2, 3, 1) gives "@MAT{{;;};{;;}}".
QString BuildMatrixTemplate(const QString& prefix, bool extraFirstArgument, int rows, int columns, int code);

}  // namespace krv
