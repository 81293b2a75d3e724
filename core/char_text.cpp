#include "core/char_text.h"

#include <array>
#include <unordered_map>

namespace krv {

const QString& CharText(QChar c) {
  static std::array<QString, 256> latin1;
  // A node map: the strings handed out stay where they are as it grows.
  static std::unordered_map<char16_t, QString> others;
  if (c.unicode() < latin1.size()) {
    QString& text = latin1[c.unicode()];
    if (text.isEmpty()) text = QString(c);
    return text;
  }
  auto known = others.find(c.unicode());
  if (known == others.end()) known = others.emplace(c.unicode(), QString(c)).first;
  return known->second;
}

}  // namespace krv
