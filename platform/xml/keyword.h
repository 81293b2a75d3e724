#pragma once

#include <QString>
#include <QStringList>

namespace krv {

// Position of the first word equal to the (untrimmed) text in any letter case.
int XmlStrToIndex(const QString& text, const QStringList& words, int defaultValue);
// The text when it is not empty and names none of the words, else empty: a keyword that
// does not read, kept to be written back as it was written.
QString XmlUnknownWord(const QString& text, const QStringList& words);

}  // namespace krv
