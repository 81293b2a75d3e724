/*
 * Recodes a string position by position into one of equal length, so an index into the text also
 * fits the result.
 */
#include "platform/text/symbol_glyphs.h"

#include "platform/rtl/code_page_1252.h"

namespace krv {

QString symbolGlyphText(const QString& text) {
  QString glyphs(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const std::optional<unsigned char> byte = rtl::codePage1252Byte(text[i].unicode());
    glyphs[i] = byte ? QChar(static_cast<char16_t>(*byte)) : QChar(u'?');
  }
  return glyphs;
}

}  // namespace krv
