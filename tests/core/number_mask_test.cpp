#include "core/number_mask.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <random>
#include <vector>
#include <limits>
#include <stdexcept>

#include "core/masked_number_writer.h"
#include "core/numeric_routines.h"
#include "platform/rtl/float_format.h"
#include "platform/errors.h"
#include "support/error_of.h"

namespace krv {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(NumberMask, FormatsByMask) {
  struct Case {
    const char* mask;
    double x;
    const char16_t* text;
  } cases[] = {
      {"-.##", 2.675, u"2.68"},       {"-.##", -2.675, u"-2.68"},   {"-.##", 3, u"3.00"},
      {"-.--", 3, u"3"},              {"-.--", 3.1, u"3.1"},        {"-.--", 3.14159, u"3.14"},
      {"#,###.##", 1234567.891, u"1,234,567.89"},
      {"#,###.##", 5, u"   5.00"},    {"-,---.--", -1234.5, u"-1,234.5"},
      {"$#.##", -5, u"-$5.00"},       {"$(#.##)", -5, u"$(5.00)"},  {"$(#.##)", 5, u"$5.00"},
      {"(#.##)", -5, u"(5.00)"},      {"###", 7, u"  7"},           {"###", -7, u" -7"},
      {"-", 7, u"7"},                 {"", 7.4, u"7"},              {"#", 2.5, u"3"},
      {"#.##E", 12345, u"1.23E4"},    {"#.##E", 0.00012345, u"1.23E-4"},
      {"##.#E", 12345, u"12.3E3"},    {"##.#E", -12345, u"-1.2E4"}, {"##E", 12345, u"12E3"},
      {"#.--E", 12000, u"1.2E4"},     {"#.##E", 0, u"0.00E0"},
      {"#.-----", 1.5, u"1.5"},       {"#.-----", 2, u"2"},         {"#.-----", 0.1 + 0.2, u"0.3"},
      // Negative values that round to zero show no minus; the currency stays.
      {"-.##", -0.001, u"0.00"},      {"$#.##", -0.001, u"$0.00"},  {"$(#.##)", -0.001, u"$0.00"},
      {"-.##", kInf, u"INF"},         {"$#.##", -kInf, u"-$INF"},   {"$#.##", kNaN, u"NAN"},
      // Blanks pad before the minus, the parentheses and the currency's minus.
      {"$###.##", -5, u" -$5.00"},    {"$(###.##)", -5, u"$ (5.00)"}, {"(###)", -7, u" (7)"},
      {"$###.##", 5, u"$  5.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatNumberByMask(c.mask, c.x), QString::fromUtf16(c.text)) << c.mask << " " << c.x;
}

// The step that carries a value stored just below a half across it stays below the
// last digit shown, and small values keep their digits.
TEST(NumberMask, PrecisionStepAddsNoDigits) {
  struct Case {
    const char* mask;
    double x;
    const char16_t* text;
  } cases[] = {
      {"-.##", 5e12, u"5000000000000.00"},          {"-.##", -5e12, u"-5000000000000.00"},
      {"-.--", 5e12, u"5000000000000"},             {"#,###", 12345678901234, u"12,345,678,901,234"},
      {"#,###.##", 1234567890123.45, u"1,234,567,890,123.45"},
      {"-", 123456789012345, u"123456789012345"},   {"#.##############E", 5e12, u"5.00000000000000E12"},
      {"#", 4.35 * 100, u"435"},  // 434.99999999999994
      {"#.##E", 6.67e-11, u"6.67E-11"},             {"#.##E", -6.67e-11, u"-6.67E-11"},
      {"#.##E", 1.5e-300, u"1.50E-300"},            {"#.##E", 1e-9, u"1.00E-9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatNumberByMask(c.mask, c.x), QString::fromUtf16(c.text)) << c.mask << " " << c.x;
}

TEST(NumberMask, CurrenciesAndSeparatorSettings) {
  EXPECT_EQ(FormatNumberByMask("$#.##", currPound, 5), u"\u00A35.00");
  EXPECT_EQ(FormatNumberByMask("$(#.##)", currEuro, -5), u"\u20AC(5.00)");
  EXPECT_EQ(FormatNumberByMask("$#.##", currYen, -5), u"-\u00A55.00");

  TNumberMask mask = ParseNumberMask("#,###.##");
  mask.SIComma = true;
  EXPECT_EQ(FormatByMaskRecord(mask, currDollar, 1234567.891), "1 234 567.89");
  mask.SICommaDecimal = true;
  EXPECT_EQ(FormatByMaskRecord(mask, currDollar, 1234567.891), "1 234 567,89");
  mask.SICommaChar = u'.';
  EXPECT_EQ(FormatByMaskRecord(mask, currDollar, 1234567.891), "1.234.567,89");

  // Padding counts digits, whatever separates the groups.
  TNumberMask wide = ParseNumberMask("$#,######.##");
  EXPECT_EQ(FormatByMaskRecord(wide, currDollar, 12345), "$  12,345.00");
  wide.SIComma = true;
  EXPECT_EQ(FormatByMaskRecord(wide, currDollar, 12345), "$  12 345.00");

  TNumberMask decimalComma = ParseNumberMask("-.##");
  decimalComma.SICommaDecimal = true;
  EXPECT_EQ(FormatByMaskRecord(decimalComma, currDollar, 3.14159), "3,14");
}

TEST(NumberMask, ParsesTheMaskRecord) {
  const TNumberMask m = ParseNumberMask("$(#,###.##)");
  EXPECT_EQ(m.Width, 11);
  EXPECT_EQ(m.IntDigits, 4);
  EXPECT_EQ(m.MaxDecimals, 2);
  EXPECT_EQ(m.MinDecimals, 2);
  EXPECT_TRUE(m.Grouped && m.Currency && m.NegParens && m.Valid);
  EXPECT_FALSE(m.Exponent || m.SIComma || m.SICommaDecimal);
  EXPECT_EQ(m.SICommaChar, u' ');

  const TNumberMask bare = ParseNumberMask("-.");
  EXPECT_EQ(bare.Width, 1);
  EXPECT_EQ(bare.MaxDecimals, 0);
  EXPECT_EQ(ParseNumberMask("").Width, 1);

  const TNumberMask exp = ParseNumberMask("##.#-E###");
  EXPECT_TRUE(exp.Exponent);
  EXPECT_EQ(exp.IntDigits, 2);
  EXPECT_EQ(exp.MaxDecimals, 2);
  EXPECT_EQ(exp.MinDecimals, 1);
  EXPECT_EQ(exp.ExpDigits, 3);
  EXPECT_FALSE(ParseNumberMask("(#").NegParens);
}

TEST(NumberMask, MakesMasks) {
  EXPECT_EQ(MakeNumberMask(3, false, false), "-.---");
  EXPECT_EQ(MakeNumberMask(2, true, true), "-,---.##");
  EXPECT_EQ(MakeNumberMask(0, true, false), "-");
  EXPECT_EQ(MakeNumberMask(0, false, true), "-,---");
}

TEST(NumberMask, FormatsSignificantDigits) {
  struct Case {
    int digits;
    double x;
    const char* text;
  } cases[] = {
      {3, 3.14159, "3.14"},  {3, 1234.5, "1230"}, {2, 0.0012345, "0.0012"}, {4, 2.5, "2.5"},
      {2, 125, "120"},       {2, 135, "140"},     {2, 9.99, "10"},          {1, 0.99, "1"},
      {3, 99.99, "100"},     {3, -3.14159, "-3.14"}, {3, 0, "0"},           {3, 1.2345e20, "123000000000000000000"},
      {3, kNaN, ""},         {3, kInf, "INF"},    {3, -kInf, "-INF"},
      {INT_MAX, 0.5, "0.5"}, {INT_MAX, -1.5e-5, "-0.000015"},  // huge counts stop at the double's digits
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatSignificant(c.digits, c.x), QString::fromLatin1(c.text)) << c.digits << " " << c.x;
  EXPECT_THROW(FormatSignificant(0, 1.0), std::invalid_argument);
}

TEST(NumberMask, ReadsFormattedNumbersBack) {
  struct Case {
    const char16_t* text;
    TCurrencyType currency;
    double value;
  } cases[] = {
      {u"$1,234.50", currDollar, 1234.5}, {u"(12)", currDollar, -12},
      {u"@CNUM{1,000}", currDollar, 1000}, {u"-INF", currDollar, -kInf},
      {u"INF", currDollar, kInf},          {u"\u00A35", currPound, 5},
      {u"$(5.00)", currDollar, -5},        {u"-$5.00", currDollar, -5},
      {u"1 234 567.89", currDollar, 1234567.89}, {u"7", currDollar, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseFormattedNumber(QString::fromUtf16(c.text), c.currency), c.value)
        << QString::fromUtf16(c.text).toStdString();
  EXPECT_THROW(ParseFormattedNumber("", currDollar), KrvError);
  EXPECT_THROW(ParseFormattedNumber("\u00A35", currDollar), KrvError);
  EXPECT_THROW(ParseFormattedNumber("1,5x", currDollar), KrvError);
}

TEST(NumberMask, EveryMaskedNumberReadsBack) {
  const char* masks[] = {"-.##", "$#,###.##", "$(#,###.--)", "###", "-.-----"};
  const double values[] = {0, 2.675, -2.675, 1234567.891, -0.5, 42};
  for (const char* mask : masks) {
    const TNumberMask m = ParseNumberMask(mask);
    for (const double x : values) {
      const QString text = FormatByMaskRecord(m, currDollar, x);
      EXPECT_NEAR(ParseFormattedNumber(text, currDollar), x, 0.5 * std::pow(10.0, -m.MaxDecimals) + 1e-9)
          << mask << " " << text.toStdString();
    }
  }
}

// The whole number the mask "#" shows, read back without the text, is the number the
// text reads back as, to the bit; NaN fails as the text does.
TEST(NumberMask, WholeNumberShownIsTheTextReadBack) {
  const auto throughText = [](double x) { return ParseFormattedNumber(FormatNumberByMask("#", x), currDollar); };
  std::vector<double> values = {0.0, -0.0, 0.4, 0.5, -0.5, 0.49999999999999994, 1.5, 2.5, -2.5, 2.675, 1e-300,
                                -1e-300, 4.4999999999999991, 123456789012345.6, 999999999999999.4,
                                999999999999999.9, -999999999999999.9, 1e15, -1e15, 1.5e15, 9007199254740993.0,
                                1e17, -1e300, kInf, -kInf, 1e14 - 0.5, 99.5, -99.5};
  std::mt19937_64 random(44);
  for (int i = 0; i < 20000; ++i) {
    const int place = static_cast<int>(random() % 34) - 16;
    const double unit = std::pow(10.0, place);
    values.push_back((static_cast<double>(random() % 2000001) - 1000000.0) / 1000.0 * unit);
    values.push_back(std::round(static_cast<double>(random() % 20001) - 10000.0) + 0.5);
    // Just below a half, where the rounding step decides.
    double below = std::trunc((static_cast<double>(random() % 2000001) - 1000000.0) * unit) + 0.5;
    for (int k = static_cast<int>(random() % 64); k >= 0 && below != 0; --k) below = std::nextafter(below, 0.0);
    values.push_back(below);
    values.push_back(-below);
  }
  for (const double x : values) {
    const double fast = WholeNumberShown(x);
    const double text = throughText(x);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(text)) << std::setprecision(17) << x;
  }
  EXPECT_EQ(errorOf([] { WholeNumberShown(kNaN); }), "'NAN' is not a valid floating point value");
}

// A whole number below 1e14 skips the rounding step: under every mask it shows as its
// neighbour a step toward zero, which takes the general road, does. Nearer 1e15 the
// step still shows, as it always has.
TEST(NumberMask, WholeNumbersShowAsTheirNeighboursDo) {
  std::vector<double> values = {0.0, -0.0, 7, -7, 1000, -1234567, 1e13, 9999999999999, -9999999999999};
  std::mt19937_64 random(91);
  for (int i = 0; i < 3000; ++i) {
    const double whole = static_cast<double>(random() % 10000000000000);
    values.push_back(std::trunc(whole / std::pow(10.0, static_cast<double>(random() % 15))) * (i % 2 ? -1 : 1));
  }
  for (const char* text : {"#", "-.###", "$#,###.##", "#,###", "(#.##)", "$(#,###)", "####", "-.-", "#.##E"}) {
    const TNumberMask mask = ParseNumberMask(QString::fromLatin1(text));
    for (const double x : values) {
      ASSERT_EQ(FormatByMaskRecord(mask, currEuro, x), FormatByMaskRecord(mask, currEuro, std::nextafter(x, 0.0)))
          << text << " " << std::setprecision(17) << x;
    }
  }
  EXPECT_EQ(FormatNumberByMask("#", 999999999999998), "999999999999999");
  EXPECT_EQ(FormatNumberByMask("#", 99999999999999), "99999999999999");
}

// Whole numbers under plain masks take a shorter road than the other texts: it must
// give the texts of every step, under every separator setting and currency.
TEST(NumberMask, PlainWholeNumbersShowAsInFull) {
  std::vector<double> values = {0.0, -0.0, 7, -7, 1e14 - 1, -(1e14 - 1), 1e14, 1e15 - 2, 0.5, -2.5, 1e20, kInf, kNaN};
  std::mt19937_64 random(17);
  for (int i = 0; i < 2000; ++i) {
    const double whole = static_cast<double>(random() % 100000000000000);
    values.push_back(std::trunc(whole / std::pow(10.0, static_cast<double>(random() % 15))) * (i % 2 ? -1 : 1));
  }
  for (const char* text : {"#", "-", "", "x", "#.", "-.", "(#", "##", "#.#", "(#)", "$#", "#,#", "#E"}) {
    for (const bool siComma : {false, true}) {
      TNumberMask mask = ParseNumberMask(QString::fromLatin1(text));
      mask.SIComma = siComma;
      mask.SICommaChar = u'.';
      mask.SICommaDecimal = siComma;
      for (const double x : values) {
        ASSERT_EQ(FormatByMaskRecord(mask, currYen, x), FormatByMaskInFull(mask, currYen, x))
            << text << " " << siComma << " " << std::setprecision(17) << x;
      }
    }
  }
}

// Most texts are written in one pass from their digits, which also gives the number the
// text reads back as: every text must be the one found through every step, and every
// number given must be the text's own reading, to the bit, under every mask kind,
// separator setting and currency.
TEST(NumberMask, OnePassTextsAreTheTextsInFullAndReadBackAsGiven) {
  std::vector<double> values = {0.0, -0.0, 2.675, -2.675, 0.5, -0.5, 1.5, 2.5, 0.125, 1.005, 999.995, -999.995,
                                0.004, 0.005, -0.005, 0.0049999999999999, 1e-5, -1e-5, 1e-300, 523.456, 1234567.891,
                                -1234567.891, 5e12, 1e13, 1e14 - 0.5, 1e14, 999999999999999.4, 1e15, 1.5e15, 1e20,
                                -1e300, 9007199254740993.0, kInf, -kInf, kNaN, 7, -7, 12345, 1000, -1000,
                                // Beside the reach of texts found without the precision step.
                                2.6753125, 2.67532, 2.6746875, 2.67468, 99999999.995, 99999999.965,
                                12345678.905, 9999999999.5, 99999999999.25, 9999999.9996875};
  std::mt19937_64 random(23);
  for (int i = 0; i < 400; ++i) {
    const double sign = i % 2 ? -1 : 1;
    const double whole = static_cast<double>(random() % 100000000000000);
    values.push_back(sign * std::trunc(whole / std::pow(10.0, static_cast<double>(random() % 15))));
    // Halves of the last place as authors write them, cents, and values of every size.
    values.push_back(sign * (static_cast<double>(random() % 100000000) / 1000 + 0.0005));
    values.push_back(sign * static_cast<double>(random() % 10000000) / 100);
    values.push_back(sign * std::ldexp(static_cast<double>(random() % (1ULL << 53)), static_cast<int>(random() % 120) - 100));
  }
  const char* masks[] = {"#",        "-",         "",           "x",        "#.",           "##",
                         "####",     "#.#",       "-.##",       "-.--",     "-.-#",         "-.-----",
                         "#.-----",  "$#,###.##", "$(#,###.--)", "(#.##)",  "$(#,###)",     "#,###",
                         "#,#",      "$#",        "(#)",        "$###.##",  "$(######.##)", "#,###.##E",
                         "#.##E",    "-.##############", "-.#################", "####,###.-"};
  struct Separators {
    bool siComma;
    char16_t group;
    bool decimalComma;
  } separators[] = {{false, u' ', false}, {true, u' ', false}, {true, u'.', true}, {true, u',', false},
                    {false, u' ', true},  {true, u'\'', false}, {true, u'$', false}};
  for (const char* text : masks) {
    for (const Separators& settings : separators) {
      const TNumberMask mask = WithSeparatorSettings(ParseNumberMask(QString::fromLatin1(text)), settings.siComma,
                                                     QChar(settings.group), settings.decimalComma);
      for (const TCurrencyType currency : {currDollar, currEuro}) {
        for (const double x : values) {
          const TMaskedNumber number = FormatByMaskReadingBack(mask, currency, x);
          ASSERT_EQ(number.text, FormatByMaskInFull(mask, currency, x))
              << text << " " << settings.siComma << settings.decimalComma << " " << std::setprecision(17) << x;
          if (std::isnan(number.readBack)) continue;
          ASSERT_EQ(std::bit_cast<std::uint64_t>(number.readBack),
                    std::bit_cast<std::uint64_t>(ParseFormattedNumber(number.text, currency)))
              << text << " " << number.text.toStdString();
        }
      }
    }
  }
  // The texts generation shows most are written in one pass and read back without reading.
  EXPECT_EQ(FormatByMaskReadingBack(ParseNumberMask("$#,###.##"), currDollar, 1523.456).readBack, 1523.46);
  EXPECT_EQ(FormatByMaskReadingBack(ParseNumberMask("#"), currDollar, -42).readBack, -42);
  EXPECT_EQ(FormatByMaskReadingBack(ParseNumberMask("$(#.##)"), currDollar, -5).readBack, -5);
}

// A masked text written into a kept text reuses its room: at every length, growing and
// shrinking, in one pass or through every step, it must be the text written afresh with
// the same reading, and a copy of the kept text must keep its own.
TEST(NumberMask, MaskedTextsWrittenIntoAKeptTextAreTheTextsWrittenAfresh) {
  const struct {
    const char* mask;
    double x;
  } cases[] = {{"$#,###.##", 1523.456}, {"$#,###.##", 7.5},  {"#.##E", 12345},    {"$(#,###.--)", -1234567.891},
               {"#", 42},               {"####", 3},         {"-.##", kInf},      {"$#,###.##", 1e20},
               {"(#.##)", -0.004},      {"#,###", 999999},   {"-.-----", 2.675},  {"$#", kNaN}};
  QString kept;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    TNumberMask mask = ParseNumberMask(QString::fromLatin1(cases[i].mask));
    if (i % 4 == 3) mask = WithSeparatorSettings(mask, true, u'.', true);
    const QString copy = i % 3 == 1 ? kept : QString();
    const std::u16string copied = copy.toStdU16String();
    const double readBack = WriteByMaskReadingBack(kept, mask, currEuro, cases[i].x);
    const TMaskedNumber fresh = FormatByMaskReadingBack(mask, currEuro, cases[i].x);
    EXPECT_EQ(kept, FormatByMaskInFull(mask, currEuro, cases[i].x)) << i;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(readBack), std::bit_cast<std::uint64_t>(fresh.readBack)) << i;
    EXPECT_EQ(copy.toStdU16String(), copied) << i;
  }
}

// The precision step finds the places of a value by comparison where it can: the texts
// must be those of the step taken with the logarithm and the power, also at and beside
// the powers of ten.
TEST(NumberMask, PrecisionStepFollowsTheLogarithm) {
  const auto steppedByLogarithm = [](double x, int decimals) {
    if (std::fabs(x) < 1e14 && x == std::trunc(x)) return rtl::FloatToStrFixed(x, decimals);
    const double magnitude = std::fabs(x);
    const int lastPlace = std::max(-decimals, static_cast<int>(std::floor(std::log10(magnitude))) + 1 - rtl::kFloatDigits);
    const double step = std::min(std::pow(10.0, std::ceil(std::log10(magnitude)) - 14.0), std::pow(10.0, lastPlace - 1));
    return rtl::FloatToStrFixed(x > 0 ? x + step : x - step, decimals);
  };
  std::vector<double> values = {2.675, 1.005, 999.995, 0.125, 4.35 * 100};
  std::mt19937_64 random(84);
  for (int place = -6; place <= 16; ++place) {
    const double power = std::pow(10.0, place);
    for (const double factor : {1.0, 1 + 1e-9, 1 - 1e-9, 1 + 1e-15, 1 - 1e-16, 5.0, 0.5}) {
      values.push_back(power * factor);
      values.push_back(std::nextafter(power * factor, 0.0));
      values.push_back(std::nextafter(power * factor, 1e300));
    }
  }
  for (int i = 0; i < 20000; ++i) {
    // Halves of the last place as authors write them, and values of every size.
    values.push_back(static_cast<double>(random() % 100000000) / 1000 + 0.0005);
    values.push_back(std::ldexp(static_cast<double>(random() % (1ULL << 53)), static_cast<int>(random() % 120) - 100));
  }
  for (const double x : values) {
    for (const int decimals : {0, 2, 3}) {
      const TNumberMask mask = ParseNumberMask(decimals == 0 ? QStringLiteral("-") : "-." + QString(decimals, u'#'));
      ASSERT_EQ(FormatByMaskRecord(mask, currDollar, x), steppedByLogarithm(x, decimals))
          << std::setprecision(17) << x << " " << decimals;
      ASSERT_EQ(FormatByMaskRecord(mask, currDollar, -x), steppedByLogarithm(-x, decimals))
          << std::setprecision(17) << -x << " " << decimals;
    }
  }
}

TEST(NumericRoutines, FloatPrecision) {
  struct Case {
    double x, step;
  } cases[] = {{0, 1e-10}, {5, 1e-13}, {-5, 1e-13}, {0.05, 1e-15}, {1e-11, 1e-10}, {2.675, 1e-13}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(FloatPrecision(c.x), c.step) << c.x;
}

}  // namespace
}  // namespace krv
