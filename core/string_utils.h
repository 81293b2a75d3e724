#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <span>

namespace krv {

// Plain text made safe inside formula markup and expression texts: the entities
// "&tilde;", "&hyphen;", "&lbrace;", "&rbrace;" (any case) and the escaped quotes \' and
// \" are resolved first, then "<", ">", "[", "]" and "~" are written as entities.
QString TextToMarkup(const QString& text);

// A text in single or double quotes without them, doubled quotes inside made single
// ("'it''s'" gives "it's"); without a closing quote the rest of the text. '' and ""
// give the empty text; any other text comes back unchanged.
QString Dequote(const QString& text);

// The text after the quote character text[0] up to its next single occurrence, with
// doubled quote characters made single; without that occurrence the whole rest, and
// `closed` is false.
QString ExtractQuoted(const QString& text, bool& closed);

// Letters A-Z, a-z and digits stay; every other character becomes "%XX" for its
// code-page-1252 byte, or for each byte of its UTF-8 form when the code page has none.
QString UrlEscape(const QString& text);

// The signs that read as a minus where a student types one: the minus sign U+2212 (the
// one formulas show), the en dash U+2013, the small and the full-width hyphen-minus
// U+FE63 and U+FF0D. The hyphen-minus "-" itself is not among them.
bool IsMinusLike(QChar ch);
// The text with each minus-like sign made the hyphen-minus "-".
QString WithHyphenMinus(QString text);

// The text begins with the prefix, without regard to letter case.
bool StartsText(const QString& text, const QString& prefix);

inline QString ChooseStr(bool flag, const QString& a, const QString& b) { return flag ? a : b; }

// The texts share their characters (one is a copy of the other and neither changed
// since), which makes them equal without comparing a character.
inline bool SharesCharacters(const QString& a, const QString& b) {
  return a.isSharedWith(b) && a.constData() == b.constData() && a.size() == b.size();
}

void SplitSeconds(int seconds, int& hours, int& minutes, int& secs);
// "hh:mm:ss", at least two digits each: 3725 gives "01:02:05".
QString SecondsToHMS(int seconds);

// Four integers kept in the order they are written: "left,top,right,bottom".
struct RectQuad {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const RectQuad&) const = default;
};

QString RectToStr(const RectQuad& rect);
// Throws KrvError "Rectangle string needs four comma delimitted integers." unless the
// text holds four non-empty comma-separated fields, and "Invalid integer inside rectangle
// string." when one of them is no integer.
RectQuad StrToRect(const QString& text);

using VersionQuad = std::array<int, 4>;
// -1, 0 or 1: the first differing number decides.
int CompareVersionQuads(const VersionQuad& a, const VersionQuad& b);
// "1.2.3.4"; a missing or invalid part is 0.
VersionQuad StrToVersionQuad(const QString& text);

// buffer[i] = start + i for i = 0 .. high. Throws std::out_of_range, the buffer unchanged,
// when a value would leave 0..255 or the buffer is shorter than high + 1.
void FillByteRange(std::span<std::uint8_t> buffer, int high, int start);

// Rearranges buffer[0 .. high] (distinct values) into the next permutation in
// lexicographic order and returns true; returns false and leaves the bytes unchanged
// after the last (non-increasing) permutation, and for an empty range. Throws
// std::out_of_range when the buffer is shorter than high + 1.
bool NextPermutation(std::span<std::uint8_t> buffer, int high);

// The digest a "modified?" check keeps of a saved state's bytes: 32 bytes in place of a
// copy of what may be megabytes of text.
QByteArray StateDigest(const QByteArray& bytes);

// Sets the process-wide number and date conventions to those of the United States
// (platform/rtl/format_settings.h), whatever the machine's locale.
void SetUSFormatSettings();

}  // namespace krv
