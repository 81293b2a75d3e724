#include "core/variant.h"

#include <cmath>

#include "core/complex_variant.h"
#include "core/ordered_pair.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {
// 2^63 is exact as a double, while the largest 64-bit integer, 2^63 - 1, is not, so the upper
// limit is tested with >= against this value.
constexpr double kTwoTo63 = 9223372036854775808.0;

// The range is checked before the cast, which is undefined for a double outside 64 bits. NaN needs
// its own test because both range comparisons are false for it.
std::int64_t roundToInt64(double x, VarKind from) {
  const double rounded = rtl::RoundHalfEven(x);
  if (std::isnan(x) || rounded >= kTwoTo63 || rounded < -kTwoTo63) {
    RaiseConversionError(from, QStringLiteral("Int64"));
  }
  return static_cast<std::int64_t>(rounded);
}
}  // namespace

std::optional<bool> BooleanText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  // Nothing is not the same as false: toBool goes on to try the text as a number, and
  // otherToDouble raises its error.
  return std::nullopt;
}

QString VarKindName(VarKind kind) {
  switch (kind) {
    case VarKind::Empty: return QStringLiteral("Empty");
    case VarKind::Null: return QStringLiteral("Null");
    case VarKind::Double: return QStringLiteral("Double");
    case VarKind::String: return QStringLiteral("String");
    case VarKind::Boolean: return QStringLiteral("Boolean");
    case VarKind::Int64: return QStringLiteral("Int64");
    case VarKind::Complex: return QStringLiteral("Complex");
    case VarKind::Formatted: return QStringLiteral("Formatted");
    case VarKind::OrderedPair: return QStringLiteral("OrderedPair");
    case VarKind::Array: return QStringLiteral("Array Variant");
  }
  return QStringLiteral("Unknown");
}

void RaiseConversionError(VarKind from, const QString& toName) {
  throw VariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                         .arg(VarKindName(from), toName));
}

void RaiseCastError() { throw VariantError("Invalid variant type conversion"); }

void RaiseInvalidVariantOperation() { throw VariantError("Invalid variant operation"); }

Variant::Variant(VariantArray items) : value_(std::make_shared<VariantArray>(std::move(items))) {}

Variant::Variant(std::shared_ptr<const TKRVOrderedPairData> pair) : value_(std::move(pair)) {}

Variant Variant::Null() {
  Variant v;
  v.value_ = NullTag{};
  return v;
}

const TKRVOrderedPairData& Variant::asOrderedPair() const {
  return *std::get<std::shared_ptr<const TKRVOrderedPairData>>(value_);
}

const VariantArray& Variant::asArray() const { return *std::get<std::shared_ptr<VariantArray>>(value_); }

// Copies only the outer vector: nested arrays stay shared until mutableArray is called on them in
// turn. Copying this value while the returned reference is in use shares the items again, and
// writes through the reference then show in both.
VariantArray& Variant::mutableArray() {
  auto& items = std::get<std::shared_ptr<VariantArray>>(value_);
  if (items.use_count() > 1) items = std::make_shared<VariantArray>(*items);
  return *items;
}

double Variant::otherToDouble() const {
  switch (kind()) {
    case VarKind::Empty: return 0;
    case VarKind::Int64: return static_cast<double>(asInt64());
    case VarKind::Double: return asDouble();
    case VarKind::Boolean: return asBool() ? -1 : 0;
    case VarKind::String:
      if (const std::optional<double> value = rtl::TryStrToFloat(asString())) return *value;
      if (const std::optional<bool> flag = BooleanText(asString())) return *flag ? -1 : 0;
      break;
    case VarKind::Complex:
      // 3+0i reads as 3, while an imaginary part of even 1e-12 raises the error.
      if (asComplex().imag() == 0) return asComplex().real();
      break;
    case VarKind::Formatted: return asFormatted().Number;
    case VarKind::OrderedPair: RaiseCastError();
    case VarKind::Null:
    case VarKind::Array: break;
  }
  RaiseConversionError(kind(), QStringLiteral("Double"));
}

std::int64_t Variant::toInt64() const {
  switch (kind()) {
    case VarKind::Int64: return asInt64();
    case VarKind::Boolean: return asBool() ? -1 : 0;
    case VarKind::String:
      if (const std::optional<long long> value = rtl::TryStrToInt64(asString())) return *value;
      break;
    default: break;
  }
  return roundToInt64(toDouble(), kind());
}

int Variant::toInt32() const {
  const std::int64_t value = toInt64();
  // Rounding comes before this check: 2147483647.4 passes as 2147483647, while 2147483647.5 rounds
  // to 2147483648 and raises the error.
  if (value < INT32_MIN || value > INT32_MAX) RaiseConversionError(kind(), QStringLiteral("Integer"));
  return static_cast<int>(value);
}

bool Variant::toBool() const {
  switch (kind()) {
    case VarKind::Empty: return false;
    case VarKind::Boolean: return asBool();
    case VarKind::Int64: return asInt64() != 0;
    case VarKind::String:
      if (const std::optional<bool> flag = BooleanText(asString())) return *flag;
      if (const std::optional<double> value = rtl::TryStrToFloat(asString())) return *value != 0;
      RaiseConversionError(kind(), QStringLiteral("Boolean"));
    case VarKind::OrderedPair: RaiseCastError();
    case VarKind::Null:
    case VarKind::Array: RaiseConversionError(kind(), QStringLiteral("Boolean"));
    // Doubles are tested unrounded, so 0.4 is true although toInt64 makes it 0.
    default: return toDouble() != 0;
  }
}

QString Variant::toText() const {
  switch (kind()) {
    case VarKind::Empty: return QString();
    case VarKind::Int64: return QString::number(asInt64());
    case VarKind::Double: return rtl::FloatToStr(asDouble());
    case VarKind::Boolean: return asBool() ? QStringLiteral("True") : QStringLiteral("False");
    case VarKind::String: return asString();
    case VarKind::Complex: return ComplexText(asComplex());
    case VarKind::Formatted: return asFormatted().Formatted;
    case VarKind::OrderedPair: return OrderedPairText(asOrderedPair());
    case VarKind::Null:
    case VarKind::Array: break;
  }
  RaiseConversionError(kind(), QStringLiteral("String"));
}

std::complex<double> Variant::toComplex() const {
  if (kind() == VarKind::Complex) return asComplex();
  if (kind() == VarKind::Null || kind() == VarKind::Array) {
    RaiseConversionError(kind(), VarKindName(VarKind::Complex));
  }
  return {toDouble(), 0.0};
}

}  // namespace krv
