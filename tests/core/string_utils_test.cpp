/*
 * Checks the free text helpers (markup escaping, dequoting, URL escaping, time, rectangle and
 * version strings) together with the byte permutation and fill routines and the reset of the
 * format settings. Most checks compare a result with a literal; NextPermutation is walked in step
 * with std::next_permutation instead. Refused input is checked through the message errorOf returns
 * or through the exception type.
 */
#include "core/string_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "platform/errors.h"
#include "platform/rtl/format_settings.h"
#include "support/error_of.h"

namespace krv {
namespace {

TEST(StringUtils, TextToMarkupEscapesAndResolvesEntities) {
  EXPECT_EQ(TextToMarkup("a<b [x] ~y"), "a&lt;b &lbracket;x&rbracket; &lognot;y");
  EXPECT_EQ(TextToMarkup("&HYPHEN;5"), "-5");
  EXPECT_EQ(TextToMarkup("&Tilde;&lbrace;1&RBRACE; a>b"), "&lognot;{1} a&gt;b");
  // A backslash before a quote is dropped and the quote kept.
  EXPECT_EQ(TextToMarkup(R"(\'q\")"), R"('q")");
}

// Covers both quote characters: a doubled quote inside stands for one, the other kind of quote
// inside is left alone, a missing closing quote is tolerated, and text after the closing quote is
// dropped.
TEST(StringUtils, Dequote) {
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"'it''s'", "it's"}, {"\"\"", ""},         {"''", ""},        {"abc", "abc"},
      {"\"a\"\"b\"", "a\"b"}, {"'open", "open"}, {"'a' tail", "a"}, {"", ""},
      {"\"it's\"", "it's"},
  };
  for (const Case& c : cases) EXPECT_EQ(Dequote(c.text), QString::fromUtf8(c.result)) << c.text;
}

TEST(StringUtils, UrlEscapeUsesCodePage1252Bytes) {
  EXPECT_EQ(UrlEscape("x+1"), "x%2B1");
  EXPECT_EQ(UrlEscape("a b"), "a%20b");
  EXPECT_EQ(UrlEscape("Az09-_.~"), "Az09%2D%5F%2E%7E");
  // Code page 1252 holds the euro sign as byte 80 and the accented e as byte E9, so each becomes
  // one escape, not the several that UTF-8 would need.
  EXPECT_EQ(UrlEscape(QString::fromUtf16(u"\u20AC\u00E9")), "%80%E9");
  EXPECT_EQ(UrlEscape(QString::fromUtf16(u"\u4E2D")), "%E4%B8%AD");  // not in the code page: UTF-8 bytes
}

TEST(StringUtils, SmallRoutines) {
  EXPECT_TRUE(StartsText("Hello world", "hELLO"));
  EXPECT_TRUE(StartsText("abc", ""));
  EXPECT_FALSE(StartsText("ab", "abc"));
  EXPECT_EQ(ChooseStr(true, "a", "b"), "a");
  EXPECT_EQ(ChooseStr(false, "a", "b"), "b");

  int h = 0, m = 0, s = 0;
  SplitSeconds(3725, h, m, s);
  // 3725 = 1 * 3600 + 2 * 60 + 5.
  EXPECT_EQ((std::array{h, m, s}), (std::array{1, 2, 5}));
  EXPECT_EQ(SecondsToHMS(3725), "01:02:05");
  EXPECT_EQ(SecondsToHMS(0), "00:00:00");
  // Hours do not wrap at a day and may take more than two digits: 360000 / 3600 = 100.
  EXPECT_EQ(SecondsToHMS(360000), "100:00:00");
}

TEST(StringUtils, RectangleStrings) {
  EXPECT_EQ(RectToStr(RectQuad{1, 2, 3, 4}), "1,2,3,4");
  EXPECT_EQ(StrToRect("1,2,3,4"), (RectQuad{1, 2, 3, 4}));
  // Empty items are skipped and a blank before a number is allowed, so this still counts as four
  // integers.
  EXPECT_EQ(StrToRect("-1,,2, 3,4,"), (RectQuad{-1, 2, 3, 4}));
  EXPECT_EQ(StrToRect(RectToStr(RectQuad{-5, 0, 7, 2147483647})), (RectQuad{-5, 0, 7, 2147483647}));
  const std::string four = "Rectangle string needs four comma delimitted integers.";
  const std::string bad = "Invalid integer inside rectangle string.";
  EXPECT_EQ(errorOf([] { StrToRect("1,2,3"); }), four);
  EXPECT_EQ(errorOf([] { StrToRect("1,2,3,4,5"); }), four);
  EXPECT_EQ(errorOf([] { StrToRect(""); }), four);
  EXPECT_EQ(errorOf([] { StrToRect("1,2,x,4"); }), bad);
  EXPECT_EQ(errorOf([] { StrToRect("1,2,3.5,4"); }), bad);
}

TEST(StringUtils, VersionQuads) {
  // A part that is not a number and parts that are missing count as 0; parts after the fourth are
  // ignored.
  EXPECT_EQ(StrToVersionQuad("1.2.x"), (VersionQuad{1, 2, 0, 0}));
  EXPECT_EQ(StrToVersionQuad("4.3.2.1.9"), (VersionQuad{4, 3, 2, 1}));
  EXPECT_EQ(StrToVersionQuad(""), (VersionQuad{0, 0, 0, 0}));
  EXPECT_EQ(CompareVersionQuads({1, 2, 0, 0}, {1, 3, 0, 0}), -1);
  // The first part that differs decides, whatever follows it.
  EXPECT_EQ(CompareVersionQuads({2, 0, 0, 0}, {1, 9, 9, 9}), 1);
  EXPECT_EQ(CompareVersionQuads({1, 2, 3, 4}, {1, 2, 3, 4}), 0);
}

TEST(StringUtils, NextPermutationWalksAllPermutationsInOrder) {
  std::vector<std::uint8_t> ours(5), expected(5);
  // The second argument is the last index, not a count: 4 fills the five elements 0 to 4.
  FillByteRange(ours, 4, 0);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(ours, expected);
  int count = 1;
  while (true) {
    std::vector<std::uint8_t> before = ours;
    const bool more = NextPermutation(ours, 4);
    const bool stdMore = std::next_permutation(expected.begin(), expected.end());
    if (!more) {
      EXPECT_FALSE(stdMore);
      EXPECT_EQ(ours, before);  // the last permutation stays as it is
      EXPECT_EQ(ours, (std::vector<std::uint8_t>{4, 3, 2, 1, 0}));
      break;
    }
    ASSERT_EQ(ours, expected);
    ++count;
  }
  // 5! = 120; the count began at 1 for the starting order, which no call produces.
  EXPECT_EQ(count, 120);

  std::vector<std::uint8_t> empty;
  // A last index of -1 stands for an empty range, which has no next permutation.
  EXPECT_FALSE(NextPermutation(empty, -1));
  std::vector<std::uint8_t> one{7};
  EXPECT_FALSE(NextPermutation(one, 0));
  std::vector<std::uint8_t> partial{0, 2, 1, 9};  // only the first three take part
  EXPECT_TRUE(NextPermutation(partial, 2));
  // In 0,2,1 the 0 is swapped with the 1, giving 1,2,0, and the tail is then reversed to 1,0,2.
  // The 9 lies past the last index and stays.
  EXPECT_EQ(partial, (std::vector<std::uint8_t>{1, 0, 2, 9}));
  EXPECT_THROW(NextPermutation(one, 1), std::out_of_range);
}

TEST(StringUtils, FillByteRangeRefusesValuesOutsideAByte) {
  std::vector<std::uint8_t> buffer(16, 0xEE);
  const std::vector<std::uint8_t> untouched = buffer;
  // The last value would be 250 + 10 = 260, which does not fit a byte.
  EXPECT_THROW(FillByteRange(buffer, 10, 250), std::out_of_range);
  EXPECT_THROW(FillByteRange(buffer, 2, -1), std::out_of_range);
  // Index 16 is one past the end of the 16 bytes.
  EXPECT_THROW(FillByteRange(buffer, 16, 0), std::out_of_range);
  // The range must be checked before the first write, so that a refusal leaves the buffer as it
  // was.
  EXPECT_EQ(buffer, untouched);
  // 250 + 5 = 255 just fits, and element 6 must keep its old value.
  FillByteRange(buffer, 5, 250);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 7),
            (std::vector<std::uint8_t>{250, 251, 252, 253, 254, 255, 0xEE}));
}

TEST(StringUtils, SetUSFormatSettingsRestoresTheUnitedStatesValues) {
  // Two settings are spoiled first, so the test can't pass merely because they already held the
  // expected values.
  rtl::formatSettings().decimalSeparator = u',';
  rtl::formatSettings().timePMString = "nachm.";
  SetUSFormatSettings();
  const rtl::FormatSettings& s = rtl::formatSettings();
  EXPECT_EQ(s.decimalSeparator, u'.');
  EXPECT_EQ(s.thousandSeparator, u',');
  EXPECT_EQ(s.currencyString, "$");
  EXPECT_EQ(s.shortDateFormat, "M/d/yyyy");
  EXPECT_EQ(s.longTimeFormat, "h:mm:ss AMPM");
  EXPECT_EQ(s.timePMString, "PM");
}

}  // namespace
}  // namespace krv
