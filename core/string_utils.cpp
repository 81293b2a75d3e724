/*
 * Independent helpers that turn text into other forms (markup, unquoted, URL-escaped), convert
 * durations, rectangles and versions to or from text, and step byte buffers through ranges and
 * permutations. They keep no state of their own; the one lasting effect is the reset of the
 * process-wide format settings. Parsers differ in strictness: a bad rectangle throws, while a bad
 * version part counts as 0. The buffer functions check every bound before the first write, so a
 * throw leaves the bytes as they were.
 */
#include "core/string_utils.h"

#include <QCryptographicHash>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/rtl/code_page_1252.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/format_settings.h"

namespace krv {

namespace {

bool isAsciiLetterOrDigit(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

void appendPercentByte(QString& out, unsigned char byte) {
  static const char kHex[] = "0123456789ABCDEF";
  out += u'%';
  out += QLatin1Char(kHex[byte >> 4]);
  out += QLatin1Char(kHex[byte & 0x0F]);
}

QString atLeastTwoDigits(int n) {
  // Widened before abs, because the magnitude of the lowest int does not fit an int.
  const QString digits = QString::number(std::abs(static_cast<long long>(n)));
  // The sign stays outside the padding, so -5 gives "-05".
  return (n < 0 ? QStringLiteral("-") : QString()) + digits.rightJustified(2, u'0');
}

void checkRange(std::span<std::uint8_t> buffer, int high) {
  // `high` is the last index, not a count, so a value equal to the size is already out of range.
  // Callers return on a negative `high` before they get here.
  if (high >= static_cast<long long>(buffer.size()))
    throw std::out_of_range("byte range beyond the end of the buffer");
}

}  // namespace

QString TextToMarkup(const QString& text) {
  QString t = text;
  // The entity and quote replacements must come before the loop below, which escapes what they
  // leave. "&" itself is not escaped, so other entities in the text pass through.
  t.replace(QLatin1String("&tilde;"), QLatin1String("&lognot;"), Qt::CaseInsensitive);
  t.replace(QLatin1String("&hyphen;"), QLatin1String("-"), Qt::CaseInsensitive);
  t.replace(QLatin1String("&lbrace;"), QLatin1String("{"), Qt::CaseInsensitive);
  t.replace(QLatin1String("&rbrace;"), QLatin1String("}"), Qt::CaseInsensitive);
  t.replace(QLatin1String("\\'"), QLatin1String("'"));
  t.replace(QLatin1String("\\\""), QLatin1String("\""));
  QString out;
  out.reserve(t.size());
  // A single pass over the characters, so the entities written to `out` are not escaped again.
  for (const QChar c : t) {
    switch (c.unicode()) {
      case u'<': out += QLatin1String("&lt;"); break;
      case u'>': out += QLatin1String("&gt;"); break;
      case u'[': out += QLatin1String("&lbracket;"); break;
      case u']': out += QLatin1String("&rbracket;"); break;
      case u'~': out += QLatin1String("&lognot;"); break;
      default: out += c;
    }
  }
  return out;
}

QString ExtractQuoted(const QString& text, bool& closed) {
  closed = false;
  if (text.isEmpty()) return {};
  const QChar quote = text[0];
  QString out;
  for (qsizetype i = 1; i < text.size(); ++i) {
    if (text[i] != quote) {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == quote) {
      out += quote;
      // Steps over the second quote of the pair, which would otherwise be taken as the closing
      // one.
      ++i;
    } else {
      closed = true;
      break;
    }
  }
  return out;
}

QString Dequote(const QString& text) {
  if (text == QLatin1String("\"\"") || text == QLatin1String("''")) return {};
  if (text.isEmpty() || (text[0] != u'"' && text[0] != u'\'')) return text;
  bool closed = false;
  return ExtractQuoted(text, closed);
}

QString UrlEscape(const QString& text) {
  QString out;
  // Works on whole code points, so a surrogate pair is encoded as one UTF-8 sequence. U+00E9 has a
  // code page byte and gives "%E9"; U+4E2D has none and gives "%E4%B8%AD".
  for (const char32_t c : text.toUcs4()) {
    if (isAsciiLetterOrDigit(c)) {
      out += QChar(static_cast<char16_t>(c));
    } else if (const std::optional<unsigned char> byte = rtl::codePage1252Byte(c)) {
      appendPercentByte(out, *byte);
    } else {
      for (const char b : QString::fromUcs4(&c, 1).toUtf8())
        appendPercentByte(out, static_cast<unsigned char>(b));
    }
  }
  return out;
}

bool IsMinusLike(QChar ch) {
  const char16_t code = ch.unicode();
  return code == 0x2212 || code == 0x2013 || code == 0xFE63 || code == 0xFF0D;
}

QString WithHyphenMinus(QString text) {
  for (QChar& ch : text) {
    if (IsMinusLike(ch)) ch = u'-';
  }
  return text;
}

bool StartsText(const QString& text, const QString& prefix) {
  return text.startsWith(prefix, Qt::CaseInsensitive);
}

void SplitSeconds(int seconds, int& hours, int& minutes, int& secs) {
  // Hours are not wrapped at a day: 90000 seconds give 25 hours. Division truncates toward zero,
  // so a negative duration makes no part positive.
  hours = seconds / 3600;
  minutes = (seconds % 3600) / 60;
  secs = seconds % 60;
}

QString SecondsToHMS(int seconds) {
  int hours = 0, minutes = 0, secs = 0;
  SplitSeconds(seconds, hours, minutes, secs);
  return atLeastTwoDigits(hours) + u':' + atLeastTwoDigits(minutes) + u':' + atLeastTwoDigits(secs);
}

QString RectToStr(const RectQuad& rect) {
  return QStringLiteral("%1,%2,%3,%4").arg(rect.Left).arg(rect.Top).arg(rect.Right).arg(rect.Bottom);
}

RectQuad StrToRect(const QString& text) {
  // Empty fields are dropped before the count, so "1,,2,3,4" still has four. A field of blanks
  // survives the split and fails as an integer below.
  const QStringList fields = text.split(u',', Qt::SkipEmptyParts);
  if (fields.size() != 4) throw KrvError("Rectangle string needs four comma delimitted integers.");
  int values[4];
  for (int i = 0; i < 4; ++i) {
    const std::optional<int> value = rtl::TryStrToInt(fields[i].trimmed());
    if (!value) throw KrvError("Invalid integer inside rectangle string.");
    values[i] = *value;
  }
  return RectQuad{values[0], values[1], values[2], values[3]};
}

int CompareVersionQuads(const VersionQuad& a, const VersionQuad& b) {
  // Parts compare as numbers, which puts 1.10 after 1.9.
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

VersionQuad StrToVersionQuad(const QString& text) {
  const QStringList parts = text.split(u'.');
  VersionQuad version{0, 0, 0, 0};
  // Parts past the fourth are ignored, and the rest keep their places: "2.x.7" gives 2, 0, 7, 0.
  for (qsizetype i = 0; i < std::min<qsizetype>(4, parts.size()); ++i)
    version[static_cast<size_t>(i)] = rtl::StrToIntDef(parts[i], 0);
  return version;
}

void FillByteRange(std::span<std::uint8_t> buffer, int high, int start) {
  if (high < 0) return;
  checkRange(buffer, high);
  // The last value, start + high, is the largest, so testing it covers the range: start 250 allows
  // high 5 but not 6. The sum is widened so that it cannot overflow.
  if (start < 0 || static_cast<long long>(start) + high > 255)
    throw std::out_of_range("byte range values outside 0..255");
  for (int i = 0; i <= high; ++i) buffer[static_cast<size_t>(i)] = static_cast<std::uint8_t>(start + i);
}

bool NextPermutation(std::span<std::uint8_t> buffer, int high) {
  if (high < 1) return false;
  checkRange(buffer, high);
  // The tail after the pivot is non-increasing, its last arrangement: the pivot takes
  // the next larger value from the tail, and the tail starts over in increasing order.
  int pivot = high - 1;
  while (pivot >= 0 && buffer[pivot] >= buffer[pivot + 1]) --pivot;
  // No byte is smaller than its right neighbour, so this is the last permutation.
  if (pivot < 0) return false;
  // The search needs no bound: the byte right after the pivot is larger and stops it at the
  // latest.
  int successor = high;
  while (buffer[successor] <= buffer[pivot]) --successor;
  std::swap(buffer[pivot], buffer[successor]);
  // The swap leaves the tail non-increasing, so reversing it sorts it. For 1 3 2 the pivot is 1
  // and the successor 2; the swap gives 2 3 1 and the reversal 2 1 3.
  std::reverse(buffer.begin() + pivot + 1, buffer.begin() + high + 1);
  return true;
}

// Replaces the whole settings object with a default-constructed one, so any earlier change to a
// single setting is lost too.
void SetUSFormatSettings() { rtl::formatSettings() = rtl::FormatSettings{}; }

QByteArray StateDigest(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

}  // namespace krv
