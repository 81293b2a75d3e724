#pragma once

#include <QString>
#include <complex>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/errors.h"

namespace krv {

class Variant;
using VariantArray = std::vector<Variant>;
struct TKRVOrderedPairData;

// The kinds of value an expression evaluates to. The numbers are the type codes that
// the evaluator's log lines print ("v1 Type: %d"); they are fixed:
//   Empty 0, Null 1, Double 5, String 8, Boolean 11, Int64 20,
//   Complex 271, Formatted 272, OrderedPair 273, Array 8204 (an array of values).
enum class VarKind : int {
  Empty = 0,
  Null = 1,
  Double = 5,
  String = 8,
  Boolean = 11,
  Int64 = 20,
  Complex = 0x10F,
  Formatted = 0x110,
  OrderedPair = 0x111,
  Array = 0x200C,
};

// Payload of a formatted number: a number together with the text it was written or
// shown as ("1,234.50", "$5", "(3)").
struct TKRVData {
  double Number = 0;
  QString Formatted;

  TKRVData() = default;
  TKRVData(const QString& text, double number) : Number(number), Formatted(text) {}
  TKRVData(QString&& text, double number) : Number(number), Formatted(std::move(text)) {}
  TKRVData(int number, const QString& text) : Number(number), Formatted(text) {}
  // The text and the number read from it (SetFormatted).
  explicit TKRVData(const QString& text) { SetFormatted(text); }

  // Formatted := text, Number := the formatted-number reading of the text (group
  // separators, currency, blanks and "@CNUM{...}" dropped, "INF"/"-INF", "(3)" negative).
  // Throws the conversion error when the text holds no number.
  void SetFormatted(const QString& text);
};

// Every error of value conversion and value arithmetic:
//   "Could not convert variant of type (String) into type (Double)": a value of a
//     convertible kind that does not hold what the target needs (variable generation
//     recognises conversion failures by the words "Could not convert");
//   "Invalid variant type conversion": a kind that never converts to the target (an
//     ordered pair to a number);
//   "Invalid variant operation": an operator the operands' kinds do not support;
//   "Can not convert %s to an ordered pair": a text without ",".
class VariantError : public KrvError {
 public:
  using KrvError::KrvError;
};

// A tagged value: empty, null, 64-bit integer, double, boolean, text, complex number,
// formatted number, ordered pair or zero-based array of values. Copying is cheap and
// never allocates: texts are implicitly shared QStrings, ordered pairs and arrays are
// shared and copied on write.
class Variant {
 public:
  Variant() = default;  // Empty
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Variant(T value) : value_(static_cast<std::int64_t>(value)) {}
  Variant(double value) : value_(value) {}
  Variant(bool value) : value_(value) {}
  Variant(const QString& value) : value_(value) {}
  Variant(const char* utf8) : value_(QString::fromUtf8(utf8)) {}
  Variant(std::complex<double> value) : value_(value) {}
  Variant(const TKRVData& value) : value_(value) {}
  Variant(TKRVData&& value) : value_(std::move(value)) {}
  Variant(VariantArray items);
  explicit Variant(std::shared_ptr<const TKRVOrderedPairData> pair);
  static Variant Null();

  VarKind kind() const { return kKindOfAlternative[value_.index()]; }
  int VarType() const { return static_cast<int>(kind()); }
  bool isEmpty() const { return kind() == VarKind::Empty; }
  bool isNull() const { return kind() == VarKind::Null; }
  bool isString() const { return kind() == VarKind::String; }
  bool isArray() const { return kind() == VarKind::Array; }
  // Complex, formatted number and ordered pair: the kinds with operation hooks of their own.
  bool isCustom() const {
    const VarKind k = kind();
    return k == VarKind::Complex || k == VarKind::Formatted || k == VarKind::OrderedPair;
  }

  // The payload of the value's own kind (the kind must match).
  std::int64_t asInt64() const { return std::get<std::int64_t>(value_); }
  double asDouble() const { return std::get<double>(value_); }
  bool asBool() const { return std::get<bool>(value_); }
  const QString& asString() const { return std::get<QString>(value_); }
  std::complex<double> asComplex() const { return std::get<std::complex<double>>(value_); }
  const TKRVData& asFormatted() const { return std::get<TKRVData>(value_); }
  const TKRVOrderedPairData& asOrderedPair() const;
  const VariantArray& asArray() const;
  // The array's items for changing them; a shared array is copied first.
  VariantArray& mutableArray();
  // The formatted number's payload, to change in place; null for any other kind.
  TKRVData* mutableFormattedIfAny() { return std::get_if<TKRVData>(&value_); }
  // The text, to change in place; null for any other kind.
  QString* mutableStringIfAny() { return std::get_if<QString>(&value_); }

  // Conversions. Empty reads as 0, "" and false; booleans are -1 (true) and 0 as
  // numbers and "True"/"False" as text; a real becomes a whole number by rounding halves
  // to even; texts are read as United States numbers ("True"/"False" also as booleans);
  // a formatted number converts through its number, except to text, which is its
  // Formatted text. Failures throw VariantError.
  double toDouble() const {
    if (const double* number = std::get_if<double>(&value_)) return *number;
    if (const TKRVData* formatted = std::get_if<TKRVData>(&value_)) return formatted->Number;
    return otherToDouble();
  }
  std::int64_t toInt64() const;
  int toInt32() const;
  bool toBool() const;
  QString toText() const;
  std::complex<double> toComplex() const;

 private:
  // The kind of each alternative of value_, in declaration order.
  static constexpr VarKind kKindOfAlternative[] = {
      VarKind::Empty,   VarKind::Null,    VarKind::Int64,     VarKind::Double,      VarKind::Boolean,
      VarKind::String,  VarKind::Complex, VarKind::Formatted, VarKind::OrderedPair, VarKind::Array,
  };
  struct NullTag {};
  double otherToDouble() const;
  std::variant<std::monostate, NullTag, std::int64_t, double, bool, QString,
               std::complex<double>, TKRVData, std::shared_ptr<const TKRVOrderedPairData>,
               std::shared_ptr<VariantArray>>
      value_;
};

// Payload of an ordered pair.
struct TKRVOrderedPairData {
  Variant Item1;
  Variant Item2;
};

// true or false for a text "True" or "False" (any letter case, blanks around), else nothing.
std::optional<bool> BooleanText(const QString& text);

// "Double", "String", "Formatted"...: the kind's name in conversion messages.
QString VarKindName(VarKind kind);

[[noreturn]] void RaiseConversionError(VarKind from, const QString& toName);
[[noreturn]] void RaiseCastError();
[[noreturn]] void RaiseInvalidVariantOperation();

}  // namespace krv
