// Number masks and the number and text readers: the input is a mask line, a number
// line, then free text. The mask formats the number read from the second line and a
// few hard values under every separator setting; the second line goes through every
// number reader; the free text is read as comma text, a rectangle, a version, a
// colour and tokenized as a formula's text run under every option.
#include <QStringList>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/number_mask.h"
#include "core/string_utils.h"
#include "core/text_tokenizer.h"
#include "fuzz_support.h"
#include "platform/rtl/color.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/float_format.h"
#include "platform/rtl/string_list.h"

using namespace krv;

namespace {

constexpr TCurrencyType kCurrencies[] = {currDollar, currPound, currEuro, currYen};

std::vector<double> valuesToFormat(const QString& number) {
  std::vector<double> values = {0, -1.5, 2.675, 5e12, 6.67e-11, 1e300, -1e-300, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  if (const auto read = rtl::TryStrToFloat(number)) values.push_back(*read);
  return values;
}

void formatByMask(const QString& maskText, const std::vector<double>& values) {
  TNumberMask mask = ParseNumberMask(maskText);
  for (const int separators : {0, 1, 2}) {
    mask.SIComma = separators > 0;
    mask.SICommaDecimal = separators > 1;
    for (const TCurrencyType currency : kCurrencies) {
      for (const double x : values) fuzz::ignoringErrors([&] { FormatByMaskRecord(mask, currency, x); });
    }
  }
}

void readNumber(const QString& number) {
  rtl::TryStrToInt(number);
  rtl::TryStrToInt64(number);
  rtl::TryStrToFloat(number);
  rtl::TryStrToFloat(number, u',');
  for (const TCurrencyType currency : kCurrencies) {
    fuzz::ignoringErrors([&] { ParseFormattedNumber(number, currency); });
    for (int flags = 0; flags < 128; flags += 9) {
      double value = 0;
      TQXEqTextParser::IsPlainNumber(number, currency, flags, value);
    }
  }
}

void formatNumber(const QString& number, const std::vector<double>& values) {
  const int count = rtl::TryStrToInt(number).value_or(3);
  for (const double x : values) {
    rtl::FloatToStr(x);
    for (const int digits : {1, 3, 17, count, INT_MAX}) fuzz::ignoringErrors([&] { FormatSignificant(digits, x); });
    for (const int decimals : {0, 2, 15}) {
      fuzz::ignoringErrors([&] { rtl::FloatToStrFixed(x, decimals, true); });
      fuzz::ignoringErrors([&] { rtl::FloatToStrExponent(x, decimals + 1); });
    }
  }
}

void tokenize(const QString& text) {
  for (int options = 0; options < 4; ++options) {
    TQXEqTextParser parser;
    parser.AllowCommaNumbers = options & 1;
    parser.AllowDollarNumbers = options & 1;
    parser.AllowNegParens = options & 2;
    parser.SIComma = options & 2;
    parser.AllowMinus = options & 1;
    parser.AllowLeadingPoint = options & 2;
    parser.SetFunctionList({"sin", "cos", "log", "ln"});
    parser.SetText(text);
    qsizetype tokens = 0;
    while (parser.HasMore()) {
      parser.NextToken();
      if (++tokens > text.size() + 1) {
        std::fprintf(stderr, "the tokenizer does not move on\n");
        std::abort();
      }
    }
  }
}

void readText(const QString& text) {
  const QStringList items = rtl::SplitCommaText(text);
  rtl::SplitCommaText(rtl::CommaText(items));
  fuzz::ignoringErrors([&] { StrToRect(text); });
  StrToVersionQuad(text);
  rtl::TryStringToColor(text);
  Dequote(text);
  tokenize(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QStringList fields = fuzz::inputFields(fuzz::inputText(data, size), 3);
  const std::vector<double> values = valuesToFormat(fields[1]);
  formatByMask(fields[0], values);
  readNumber(fields[1]);
  formatNumber(fields[1], values);
  readText(fields[2]);
  return 0;
}
