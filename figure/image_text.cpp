/*
 * Converts picture bytes to Base64 text in short lines and back. Decoding feeds the characters one
 * by one to a LineDecoder, whose bit buffer starts anew at each line break.
 */
#include "figure/image_text.h"

#include "platform/errors.h"

namespace krv::fig {

namespace {

// A multiple of 3, so full lines need no padding: 45 / 3 * 4 = 60 characters.
constexpr qsizetype kBytesPerLine = 45;

// The six-bit value of a Base64 character; -1 when it is not in the alphabet.
int SextetOf(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'A' && u <= u'Z') return u - u'A';
  if (u >= u'a' && u <= u'z') return u - u'a' + 26;
  if (u >= u'0' && u <= u'9') return u - u'0' + 52;
  if (u == u'+') return 62;
  if (u == u'/') return 63;
  return -1;
}

[[noreturn]] void RaiseInvalidCharacter(QChar c) {
  throw KrvError(QStringLiteral("Invalid character in picture data: U+%1").arg(c.unicode(), 4, 16, QChar(u'0')));
}

// Decodes the characters of one line onto `out`.
class LineDecoder {
 public:
  explicit LineDecoder(QByteArray& out) : out_(out) {}

  void Take(QChar c) {
    if (c == u' ' || c == u'\t') return;
    if (c == u'=') {
      padded_ = true;
      return;
    }
    const int sextet = SextetOf(c);
    // After "=" a further alphabet character is refused too, until EndLine clears the mark.
    if (sextet < 0 || padded_) RaiseInvalidCharacter(c);
    bits_ = (bits_ << 6) | static_cast<quint32>(sextet);
    count_ += 6;
    if (count_ >= 8) {
      count_ -= 8;
      // Takes the top 8 of the count_ pending bits. "TW" is 19 and 22, 12 bits in all: byte 77
      // goes out and 4 bits wait. Older bits above them are masked off.
      out_.append(static_cast<char>((bits_ >> count_) & 0xFF));
    }
  }
  // The bits left over at a line's end are dropped.
  void EndLine() {
    bits_ = 0;
    count_ = 0;
    padded_ = false;
  }

 private:
  QByteArray& out_;
  quint32 bits_ = 0;
  int count_ = 0;
  bool padded_ = false;
};

}  // namespace

QString ImageTextFromBytes(const QByteArray& bytes) {
  QString text;
  // 62 is 60 characters plus CR LF; 46 bytes reserve two lines, 124 characters.
  text.reserve((bytes.size() + kBytesPerLine - 1) / kBytesPerLine * 62);
  for (qsizetype at = 0; at < bytes.size(); at += kBytesPerLine) {
    text += QString::fromLatin1(bytes.mid(at, kBytesPerLine).toBase64());
    text += QStringLiteral("\r\n");
  }
  return text;
}

QByteArray BytesFromImageText(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size() * 3 / 4);
  LineDecoder decoder(bytes);
  for (const QChar c : text) {
    // CR LF ends the line twice, which is harmless as the second reset finds nothing pending.
    if (c == u'\r' || c == u'\n') {
      decoder.EndLine();
    } else {
      decoder.Take(c);
    }
  }
  return bytes;
}

}  // namespace krv::fig
