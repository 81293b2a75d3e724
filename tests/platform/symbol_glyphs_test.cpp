#include <gtest/gtest.h>

#include "platform/text/symbol_glyphs.h"

namespace krv {
namespace {

TEST(SymbolGlyphs, CharactersBecomeTheirCodePageBytes) {
  // "a" is the Symbol font's alpha; the euro sign's byte 128 is a glyph code there.
  EXPECT_EQ(symbolGlyphText(QString::fromUtf16(u"a\u20AC\u03B1")), QString::fromUtf16(u"a\u0080?"));
}

}  // namespace
}  // namespace krv
