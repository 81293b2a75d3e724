/*
 * Checks how colors are read from text, written back and turned into values for painting. Reading
 * takes names, hex and decimal; writing prefers a name and otherwise gives hex, and a round trip
 * ties the two together.
 */
#include "platform/rtl/color.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace krv::rtl {
namespace {

TEST(Color, TextReadsNamesHexAndDecimal) {
  struct Case {
    const char* text;
    std::optional<Color> color;
  } cases[] = {
      {"clRed", 0x000000FF},          {"CLNAVY", 0x00800000},   {"clBtnFace", static_cast<Color>(0xFF00000F)},
      {"clNone", 0x1FFFFFFF},         {"$00FF0000", 0x00FF0000}, {"$FF00000F", static_cast<Color>(0xFF00000F)},
      {"0x10", 16},                   {"255", 255},             {"-1", -1},
      {"$100000000", {}},             {"4294967295", {}},       {"zz", {}},
      {"", {}},                       {"clRed ", {}},
  };
  // Hex may fill all 32 bits, as $FF00000F does, but decimal 4294967295 is refused.
  for (const Case& c : cases) EXPECT_EQ(TryStringToColor(c.text), c.color) << c.text;
  EXPECT_THROW(StringToColor("zz"), KrvError);
}

TEST(Color, TextWritesNamesElseEightHexDigits) {
  EXPECT_EQ(ColorToString(clRed), "clRed");
  EXPECT_EQ(ColorToString(clInfoBk), "clInfoBk");
  // Red sits in the lowest byte, so the hex text runs blue, green, red: BB, FF, FF.
  EXPECT_EQ(ColorToString(RGB(255, 255, 187)), "$00BBFFFF");
  EXPECT_EQ(ColorToString(static_cast<Color>(0xFF0000FE)), "$FF0000FE");
  for (Color c : {clSilver, clWindowText, RGB(1, 2, 3), clDefault}) EXPECT_EQ(StringToColor(ColorToString(c)), c);
}

TEST(Color, PaintingValues) {
  EXPECT_EQ(toQColor(RGB(51, 102, 204)), QColor(51, 102, 204));
  EXPECT_EQ(toQColor(clWindow), QColor(255, 255, 255));
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
  EXPECT_EQ(toQColor(clNone).alpha(), 0);
  EXPECT_FALSE(toQColor(clDefault).isValid());
}

}  // namespace
}  // namespace krv::rtl
