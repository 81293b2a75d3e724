/*
 * Narrows a view from both ends past characters up to the space.
 */
#include "platform/rtl/trim.h"

#include <algorithm>

namespace krv::rtl {

QString Trim(const QString& text) {
  const QStringView kept = TrimmedView(text);
  // Equal sizes mean nothing was cut, so the string itself is returned and shares its data.
  return kept.size() == text.size() ? text : kept.toString();
}

QStringView TrimmedView(QStringView text) {
  while (!text.isEmpty() && text.front().unicode() <= u' ') text = text.sliced(1);
  while (!text.isEmpty() && text.back().unicode() <= u' ') text.chop(1);
  return text;
}

// Empty text counts as blank.
bool IsBlank(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= u' '; });
}

}  // namespace krv::rtl
