/*
 * Checks the reading of integers and reals from text, where bad input gives an empty optional, a
 * KrvError or the caller's default, depending on the function. Reals must not depend on the
 * process locale. Short decimals are also compared with strtod_l in four rounding modes.
 */
#include "platform/rtl/convert.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <clocale>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace krv::rtl {
namespace {

TEST(Convert, IntegersAreStrict) {
  // Leading spaces pass but trailing ones do not. The lowest int is spelled as a subtraction
  // because 2147483648 alone does not fit an int.
  struct Case {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"12", 12},     {"  -7", -7},      {"+3", 3},           {"$1F", 31},
      {"0x10", 16},   {"12 ", {}},       {"   ", {}},          {"ab", {}},
      {"", {}},       {"1.5", {}},       {"2147483647", 2147483647},
      {"2147483648", {}}, {"-2147483648", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(TryStrToInt(c.text), c.value) << c.text;
  EXPECT_THROW(StrToInt("x"), KrvError);
  EXPECT_EQ(StrToIntDef("x", 9), 9);
}

TEST(Convert, RealsUseAPeriodWhateverTheLocale) {
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // no effect when the locale is not installed
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"1.5", 1.5}, {" -2.25 ", -2.25}, {".5", 0.5},  {"5.", 5.0},   {"1e3", 1000.0},
      {"1.5E-2", 0.015}, {"+4", 4.0},   {"1,5", {}},  {"1e", {}},    {"", {}},
      {".", {}},    {"1e999", {}},      {"1e-999", 0.0}, {"inf", {}}, {"1.2.3", {}},
  };
  // Unlike integers, reals allow a trailing space. Overflow (1e999) is refused, while underflow
  // (1e-999) reads as zero.
  for (const Case& c : cases) EXPECT_EQ(TryStrToFloat(c.text), c.value) << c.text;
  EXPECT_EQ(TryStrToFloat("1,5", u','), 1.5);
  std::setlocale(LC_ALL, "C");
}

// Short decimal texts are read without the C library, with the bits it gives in every
// rounding mode: whole numbers, fractions, signs, zeros and leading zeros.
TEST(Convert, ShortDecimalsReadAsTheCLibraryReadsThem) {
  std::vector<std::string> texts = {"0", "-0", "-0.0", "0.000", "1.", ".5", "-.25", "007", "999999999999999",
                                    "99999999999999.9", "0.1", "0.3", "2.675", "1.005", "123456.789012345"};
  std::mt19937_64 random(11);
  for (int i = 0; i < 5000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 15);
    // Both 0 and digits leave the text a whole number, since the loop never writes a point there;
    // 3 digits with point 1 give a text like 4.07.
    const int point = static_cast<int>(random() % (digits + 1));
    std::string text = (random() & 1) ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == point && point > 0) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    texts.push_back(text);
  }
  // A C locale of its own keeps the expected values independent of setlocale.
  const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  const int previous = std::fegetround();
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    for (const std::string& text : texts) {
      const double expected = strtod_l(text.c_str(), nullptr, c);
      const std::optional<double> read = TryStrToFloat(QString::fromStdString(text));
      ASSERT_TRUE(read) << text;
      // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(expected)) << text << " mode " << mode;
    }
  }
  // The rounding mode belongs to the thread, so later tests would inherit it.
  std::fesetround(previous);
  freelocale(c);
}

}  // namespace
}  // namespace krv::rtl
