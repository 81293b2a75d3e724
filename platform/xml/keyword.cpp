/*
 * Looks a keyword up by its position in a word list, where the first match wins, and gives back
 * non-empty texts that match nothing.
 */
#include "platform/xml/keyword.h"

namespace krv {

int XmlStrToIndex(const QString& text, const QStringList& words, int defaultValue) {
  for (qsizetype i = 0; i < words.size(); ++i)
    if (words[i].compare(text, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return defaultValue;
}

QString XmlUnknownWord(const QString& text, const QStringList& words) {
  return text.isEmpty() || XmlStrToIndex(text, words, -1) >= 0 ? QString() : text;
}

}  // namespace krv
