#include "platform/rtl/convert.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/errors.h"

namespace krv::rtl {
namespace {

TEST(Convert, IntegersAreStrict) {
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
  for (const Case& c : cases) EXPECT_EQ(TryStrToFloat(c.text), c.value) << c.text;
  EXPECT_EQ(TryStrToFloat("1,5", u','), 1.5);
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace krv::rtl
