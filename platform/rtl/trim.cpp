#include "platform/rtl/trim.h"

#include <algorithm>

namespace krv::rtl {

QString Trim(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first].unicode() <= u' ') ++first;
  while (last > first && text[last - 1].unicode() <= u' ') --last;
  return first == 0 && last == text.size() ? text : text.mid(first, last - first);
}

bool IsBlank(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= u' '; });
}

}  // namespace krv::rtl
