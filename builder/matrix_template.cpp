/*
 * Takes the prefix, the argument flag and a group title from a menu item's template and builds
 * markup of a chosen size; both functions work on plain text and keep no state.
 */
#include "builder/matrix_template.h"

#include <QStringList>

namespace krv {

MatrixTemplate ReadMatrixTemplate(const QString& text) {
  MatrixTemplate result;
  // In "@CHECK{;{;;}}" the first brace is at 6 and the next at 8, beyond 7, so an argument
  // precedes the rows. With no second brace indexOf gives -1 and the flag stays false.
  const qsizetype open = text.indexOf(u'{');
  if (open >= 0) {
    result.prefix = text.left(open);
    // The rows' own "{" follows at once unless an argument comes first.
    result.extraFirstArgument = text.indexOf(u'{', open + 1) > open + 1;
  }
  const QString upper = text.toUpper();
  result.groupTitle = upper.contains(QStringLiteral("MAT")) || upper.contains(QStringLiteral("AUGMENT"))
                          ? QStringLiteral("Matrix size")
                          : QStringLiteral("Table size");
  return result;
}

QString AlignmentSuffix(int code) {
  switch (code) {
    case 2: return QStringLiteral("L");
    case 3: return QStringLiteral("R");
    default: return {};
  }
}

QString BuildMatrixTemplate(const QString& prefix, bool extraFirstArgument, int rows, int columns, int code) {
  // A row of n columns has n - 1 semicolons, so 3 columns give "{;;}"; counts below 1 are treated
  // as 1.
  const QString row = u'{' + QString(std::max(columns, 1) - 1, u';') + u'}';
  QStringList body;
  for (int index = 0; index < std::max(rows, 1); ++index) body << row;
  return prefix + AlignmentSuffix(code) + (extraFirstArgument ? QStringLiteral("{;") : QStringLiteral("{")) +
         body.join(u';') + u'}';
}

}  // namespace krv
