#include <gtest/gtest.h>

#include "platform/text/cp1252.h"

namespace krv {
namespace {

TEST(Cp1252, BytesAndSymbolGlyphs) {
  EXPECT_EQ(cp1252Byte(QChar(0x20AC)), 0x80);
  EXPECT_EQ(cp1252Byte(QChar(0x2122)), 0x99);
  EXPECT_EQ(cp1252Byte(QChar(u'a')), 0x61);
  EXPECT_EQ(cp1252Byte(QChar(0x03B1)), -1);
  EXPECT_EQ(cp1252Char(0x80), QChar(0x20AC));
  EXPECT_EQ(cp1252Char(0xE9), QChar(0xE9));
  // "a" is the Symbol font's alpha; the euro sign's byte 128 is a glyph code there.
  EXPECT_EQ(symbolGlyphText(QString::fromUtf16(u"a\u20AC\u03B1")), QString::fromUtf16(u"a\u0080?"));
}

}  // namespace
}  // namespace krv
