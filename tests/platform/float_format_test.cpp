#include "platform/rtl/float_format.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/rtl/code_page_1252.h"
#include "platform/rtl/format_settings.h"

namespace krv::rtl {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(FloatFormat, GeneralFormHasFifteenSignificantDigits) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {
      {0.0, "0"},          {-0.0, "0"},          {1.0, "1"},
      {-1.5, "-1.5"},      {0.1 + 0.2, "0.3"},   {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},            {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},      {999999999999999.9, "1E15"},  {1.25e20, "1.25E20"},
      {0.0001, "0.0001"},  {0.00001, "1E-5"},    {-1.5e-7, "-1.5E-7"},
      {1e308, "1E308"},    {5e-324, "5E-324"},
      {kInf, "INF"},       {-kInf, "-INF"},      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.x), QString::fromLatin1(c.text)) << c.text;
}

TEST(FloatFormat, FixedRoundsTheWrittenDigitsHalfAwayFromZero) {
  struct Case {
    double x;
    int decimals;
    bool grouped;
    const char* text;
  } cases[] = {
      {2.675, 2, false, "2.68"},        {-2.675, 2, false, "-2.68"},
      {2.5, 0, false, "3"},             {-0.5, 0, false, "-1"},
      {0.05, 1, false, "0.1"},          {0.04, 1, false, "0.0"},
      {9.995, 2, false, "10.00"},       {-0.001, 2, false, "0.00"},
      {3, 2, false, "3.00"},            {7, -1, false, "7"},
      {0.1 + 0.2, 17, false, "0.30000000000000000"},
      {1e20, 0, false, "100000000000000000000"},
      {1234567.891, 2, true, "1,234,567.89"},  {-1000, 0, true, "-1,000"},
      {999, 1, true, "999.0"},          {0.5, 2, true, "0.50"},
      {-kInf, 2, false, "-INF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloatToStrFixed(c.x, c.decimals, c.grouped), QString::fromLatin1(c.text)) << c.text;
}

// Whole numbers below 1e15 are written without the digit search: the texts must be
// those of the general road. FloatToStrGeneral takes that road always; a fixed text of
// the neighbour a step toward zero (not whole) takes it too and rounds to the same text.
std::vector<double> SmallWholeNumbers() {
  std::vector<double> values = {0.0, -0.0, 1, -1, 9, 10, 99, 100, 999, 1000, -1000, 1234, 123456, -1234567,
                                1e14, 1e14 - 1, 123456789012345, 999999999999999, -999999999999999};
  std::mt19937_64 random(91);
  for (int i = 0; i < 5000; ++i) {
    const double whole = static_cast<double>(random() % 1000000000000000);
    values.push_back(std::trunc(whole / std::pow(10.0, static_cast<double>(random() % 15))));
    values.push_back(-values.back());
  }
  return values;
}

TEST(FloatFormat, SmallWholeNumbersWriteAsTheGeneralRoadDoes) {
  for (const double x : SmallWholeNumbers()) {
    ASSERT_EQ(FloatToStr(x), FloatToStrGeneral(x, kFloatDigits)) << x;
    const double neighbour = std::nextafter(x, 0.0);
    for (const int decimals : {0, 2, 3}) {
      for (const bool grouped : {false, true}) {
        ASSERT_EQ(FloatToStrFixed(x, decimals, grouped), FloatToStrFixed(neighbour, decimals, grouped))
            << x << " " << decimals << " " << grouped;
      }
    }
  }
  EXPECT_EQ(FloatToStrFixed(-1234567, 2, true), "-1,234,567.00");
  EXPECT_EQ(FloatToStr(1e15), "1E15");
}

// Fixed texts of values that are not small whole numbers mostly come from the value
// scaled by the power of ten: they must be those of the shortest digits, also at the
// halves the written digits hold (2.675) and their neighbours, and at every magnitude.
TEST(FloatFormat, FixedTextsAgreeWithTheShortestDigits) {
  std::vector<double> values = {0.5,     2.675,   -2.675,  9.995,   0.005,   0.0049999, 1.0 / 3,    -0.001,
                                1e-300,  5e-324,  -5e-324, 2.2e-308, 0.1 + 0.2, 1e13 - 0.5, 9999999999999.995,
                                1e13,    1e15 + 0.5, 123456789012.345, 1e300, -1e300, 4503599627370495.5};
  std::mt19937_64 random(82);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 20000; ++i) {
    // Halves of the last written place, as authors write them, and what generation draws.
    const double written = static_cast<double>(random() % 100000000) / 1000 + 0.0005;
    values.push_back(written);
    values.push_back(std::nextafter(written, 0.0));
    values.push_back(std::nextafter(written, 1e9));
    values.push_back(7 + unit(random) * 993);
    values.push_back((unit(random) - 0.5) * std::pow(10.0, static_cast<double>(random() % 40) - 20));
    values.push_back(std::bit_cast<double>(random()));
  }
  for (const double x : values) {
    for (const int decimals : {0, 1, 2, 3, 5, 8, 15, 17}) {
      for (const bool grouped : {false, true}) {
        ASSERT_EQ(FloatToStrFixed(x, decimals, grouped), FloatToStrFixedByDigits(x, decimals, grouped))
            << std::hexfloat << x << " " << decimals << " " << grouped;
      }
    }
  }
  EXPECT_EQ(FloatToStrFixed(-0.0, 2), "0.00");
  EXPECT_EQ(FloatToStrFixed(-0.004, 2), "0.00");
  EXPECT_EQ(FloatToStrFixed(-1234.5678, 2, true), "-1,234.57");
}

// A text written into a kept text reuses its room: it must be the text written afresh at
// every length, growing, shrinking or the same, and a copy of the kept text must keep
// its own.
TEST(FloatFormat, FixedTextsWrittenIntoAKeptTextAreTheTextsWrittenAfresh) {
  const struct {
    double x;
    int decimals;
    bool grouped;
  } cases[] = {{7, 0, false},     {-1234567.891, 2, true}, {0.5, 3, false},  {42, 0, false},
               {-5, 0, false},    {10, 0, false},          {kInf, 0, false},  {1e300, 2, false},
               {2.675, 2, false}, {-0.0, 1, false},        {123456789012.345, 5, true}, {3, 0, false},
               {-kInf, 2, false}, {9.995, 2, false}};
  QString kept;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const QString copy = i % 3 == 1 ? kept : QString();
    const std::u16string copied = copy.toStdU16String();
    WriteFloatToStrFixed(kept, cases[i].x, cases[i].decimals, cases[i].grouped);
    EXPECT_EQ(kept, FloatToStrFixedByDigits(cases[i].x, cases[i].decimals, cases[i].grouped)) << i;
    EXPECT_EQ(copy.toStdU16String(), copied) << i;
  }
}

// FloatToStr finds short texts without the digit search: they must be those of the
// general form, also where two short texts read back as the value or none does.
TEST(FloatFormat, ShortTextsAgreeWithTheGeneralForm) {
  std::vector<double> values = {0.001, 0.0011, 0.00099, 0.1 + 0.2, 1.0 / 3, 523.46, -523.46, 2.675, 1e15 - 0.5,
                                123456789012.345, 99999999999999.98, 0.3, 5e-324, 1e-300, 4503599627370495.5};
  std::mt19937_64 random(83);
  for (int i = 0; i < 20000; ++i) {
    const double written = static_cast<double>(random() % 1000000000000000) /
                           std::pow(10.0, static_cast<double>(1 + random() % 15));
    values.push_back(written);
    values.push_back(-std::nextafter(written, 0.0));
    values.push_back(std::nextafter(written, 1e300));
    values.push_back(std::bit_cast<double>(random()));
  }
  for (const double x : values) ASSERT_EQ(FloatToStr(x), FloatToStrGeneral(x, kFloatDigits)) << std::hexfloat << x;
  EXPECT_EQ(FloatToStr(-523.46), "-523.46");
  EXPECT_EQ(FloatToStr(0.0011), "0.0011");
}

TEST(FloatFormat, ExponentFormHasASignedExponent) {
  struct Case {
    double x;
    int digits;
    const char* text;
  } cases[] = {
      {12345, 3, "1.23E+04"}, {0.00012345, 3, "1.23E-04"}, {9.999, 2, "1.0E+01"},
      {0, 3, "0.00E+00"},     {5, 1, "5E+00"},             {-1e100, 2, "-1.0E+100"},
      {kInf, 3, "INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStrExponent(c.x, c.digits), QString::fromLatin1(c.text)) << c.text;
}

TEST(FloatFormat, RoundHalfEven) {
  struct Case {
    double x, rounded;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4, 2}, {-2.6, -3}, {1e300, 1e300}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.x), c.rounded) << c.x;
}

TEST(CodePage1252, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    const QChar c = charFromCodePage1252(static_cast<unsigned char>(b));
    EXPECT_EQ(codePage1252Byte(c.unicode()), std::optional<unsigned char>(static_cast<unsigned char>(b))) << b;
  }
  EXPECT_EQ(charFromCodePage1252(0x80), QChar(0x20AC));
  EXPECT_EQ(codePage1252Byte(0x0085), std::nullopt);  // a C1 control the code page replaces
  EXPECT_EQ(codePage1252Byte(0x4E2D), std::nullopt);
}

TEST(FormatSettings, UnitedStatesTimeAndDate) {
  EXPECT_EQ(formatSettings().decimalSeparator, u'.');
  EXPECT_EQ(TimeToStr(QTime(15, 4, 5)), "3:04:05 PM");
  EXPECT_EQ(TimeToStr(QTime(0, 30, 0)), "12:30:00 AM");
  EXPECT_EQ(TimeToStr(QTime(12, 0, 0)), "12:00:00 PM");
  EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 7, 4), QTime(9, 15, 0))), "7/4/2024 9:15:00 AM");
}

TEST(FloatFormat, FloatPictures) {
  struct Case {
    const char* picture;
    double x;
    const char* text;
  } cases[] = {
      {"##0.##", 4, "4"},          {"##0.##", -0.5, "-0.5"},     {"##0.##", 1.0 / 3, "0.33"},
      {"##0.##", 2.675, "2.68"},   {"##0.##", -0.001, "0"},      {"##0.##", 1000000, "1000000"},
      {"0.00", 0.5, "0.50"},       {"#.##", 0.25, ".25"},        {"#,##0.0", 1234567.25, "1,234,567.3"},
      {"000", 7, "007"},           {"#,000", 7, "007"},          {"$#0.00 m", -3.1, "-$3.10 m"},
      {"0%", 42, "42%"},           {"0.", 12.6, "13"},           {"", 0.1, "0.1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFloat(QString::fromLatin1(c.picture), c.x), QString::fromLatin1(c.text)) << c.picture << " " << c.x;
}

TEST(FloatFormat, GeneralFormOfC) {
  EXPECT_EQ(FormatG(0), "0");
  EXPECT_EQ(FormatG(2.5), "2.5");
  EXPECT_EQ(FormatG(1.0 / 3), "0.333333");
  EXPECT_EQ(FormatG(1e6), "1e+06");
  EXPECT_EQ(FormatG(123456789, 4), "1.235e+08");
  EXPECT_EQ(FormatG(-0.00001), "-1e-05");
}

// The system's general form with fewer digits: fixed while the integer digits fit and the
// value is at least 0.0001, else FloatToStr's scientific form.
TEST(FloatFormat, GeneralFormWithFewerDigits) {
  struct Case {
    double x;
    int digits;
    const char* text;
  };
  const Case cases[] = {{100.0 / 3, 3, "33.3"}, {200.0 / 3, 3, "66.7"}, {0.25, 3, "0.25"}, {50, 3, "50"},
                        {999.6, 3, "1E3"},      {1234, 3, "1.23E3"},    {0.00012345, 3, "0.000123"},
                        {0.00001234, 3, "1.23E-5"}, {-2.5, 3, "-2.5"},  {0, 3, "0"},
                        {1e308, 3, "1E308"},    {2.0 / 3, 15, "0.666666666666667"}};
  for (const Case& c : cases)
    EXPECT_EQ(FloatToStrGeneral(c.x, c.digits), QString::fromLatin1(c.text)) << c.x << " " << c.digits;
  EXPECT_EQ(FloatToStrGeneral(std::numeric_limits<double>::infinity(), 3), "INF");
}

}  // namespace
}  // namespace krv::rtl
