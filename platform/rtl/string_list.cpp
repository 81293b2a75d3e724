#include "platform/rtl/string_list.h"

#include <algorithm>

namespace krv::rtl {

namespace {

// Every control character separates, NUL included: an item stops at any of them.
bool isSeparatorBlank(QChar c) { return c.unicode() <= u' '; }

bool needsQuotes(const QString& item) {
  return std::any_of(item.begin(), item.end(),
                     [](QChar c) { return c.unicode() <= u' ' || c == u'"' || c == u','; });
}

QString quoted(const QString& item) {
  QString result = item;
  result.replace(u'"', QStringLiteral("\"\""));
  return u'"' + result + u'"';
}

// Reads a quoted item starting at `pos` (on the opening quote); leaves `pos` after
// the closing quote, or at the end when there is none.
QString readQuoted(const QString& text, qsizetype& pos) {
  QString item;
  ++pos;
  while (pos < text.size()) {
    if (text[pos] == u'"') {
      if (pos + 1 < text.size() && text[pos + 1] == u'"') {
        item += u'"';
        pos += 2;
        continue;
      }
      ++pos;
      break;
    }
    item += text[pos++];
  }
  return item;
}

}  // namespace

QString CommaText(const QStringList& items) {
  if (items.size() == 1 && items.first().isEmpty()) return QStringLiteral("\"\"");
  QString result;
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (i > 0) result += u',';
    result += needsQuotes(items[i]) ? quoted(items[i]) : items[i];
  }
  return result;
}

QStringList SplitCommaText(const QString& text) {
  QStringList items;
  qsizetype pos = 0;
  const qsizetype n = text.size();
  while (pos < n && isSeparatorBlank(text[pos])) ++pos;
  while (pos < n) {
    if (text[pos] == u'"') {
      items << readQuoted(text, pos);
    } else {
      const qsizetype start = pos;
      while (pos < n && text[pos].unicode() > u' ' && text[pos] != u',') ++pos;
      items << text.mid(start, pos - start);
    }
    while (pos < n && isSeparatorBlank(text[pos])) ++pos;
    if (pos < n && text[pos] == u',') {
      if (pos + 1 == n) items << QString();
      do {
        ++pos;
      } while (pos < n && isSeparatorBlank(text[pos]));
    }
  }
  return items;
}

void SortCaseInsensitive(QStringList& items) {
  std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
}

}  // namespace krv::rtl
