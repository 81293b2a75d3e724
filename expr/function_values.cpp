/*
 * Computes the built-in functions on argument values that are already evaluated. FunctionValue
 * maps an alternative code to its standard one and then switches on it; codes without a branch of
 * their own go to complexValue, which tries the real-number shortcut first and falls back on the
 * principal complex value. ExtremeValue stands apart because min and max take a whole list of
 * values. Nothing is remembered between calls here, and failures leave as exceptions.
 */
#include "expr/function_values.h"

#include <cfloat>
#include <cmath>
#include <complex>

#include "core/complex_variant.h"
#include "core/float_checks.h"
#include "core/numeric_routines.h"
#include "core/variant_ops.h"
#include "expr/array_size.h"
#include "expr/evaluation_budget.h"
#include "expr/expr_node.h"
#include "expr/function_node.h"

namespace krv {

namespace {

using Complex = std::complex<double>;

bool isFinite(Complex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// Zero divisors are caught before dividing, since complex division would yield infinities or NaN
// instead of an error. 0/0 is an invalid operation, while any other dividend gives division by
// zero.
Complex quotient(Complex a, Complex b) {
  if (b == 0.0) {
    if (a == 0.0) RaiseInvalidOperation();
    RaiseFloatDivisionByZero();
  }
  return CheckComplexResult(a / b, a, b);
}

Complex reciprocal(Complex z) { return quotient(1.0, z); }

// std::log(0) would return minus infinity, so zero is turned into an error first.
Complex naturalLog(Complex z) {
  if (z == 0.0) RaiseFloatDivisionByZero();
  return std::log(z);
}

// The inverse tangents are infinite at their poles (arctan at ±i, arctanh at ±1).
Complex atPole(Complex value, Complex z) {
  // Only a finite argument with a non-finite result counts as a pole; the result of an argument
  // that was not finite to begin with is passed on to the caller.
  if (!isFinite(value) && isFinite(z)) RaiseFloatDivisionByZero();
  return value;
}

// The principal value of a one-argument elementary function (standard codes only).
Complex elementary(std::uint8_t code, Complex z) {
  switch (code) {
    case fcSin: return std::sin(z);
    case fcCos: return std::cos(z);
    case fcTan: return std::tan(z);
    case fcSec: return reciprocal(std::cos(z));
    case fcCsc: return reciprocal(std::sin(z));
    case fcCot: return reciprocal(std::tan(z));
    case fcArcSin: return std::asin(z);
    case fcArcCos: return std::acos(z);
    case fcArcTan: return atPole(std::atan(z), z);
    case fcArcSec: return std::acos(reciprocal(z));
    case fcArcCsc: return std::asin(reciprocal(z));
    // Taken as arctan(1/z), so -1 gives -π/4 and zero raises division by zero in reciprocal.
    case fcArcCot: return atPole(std::atan(reciprocal(z)), z);
    case fcSinh: return std::sinh(z);
    case fcCosh: return std::cosh(z);
    case fcTanh: return std::tanh(z);
    case fcSech: return reciprocal(std::cosh(z));
    case fcCsch: return reciprocal(std::sinh(z));
    case fcCoth: return reciprocal(std::tanh(z));
    case fcArcSinh: return std::asinh(z);
    case fcArcCosh: return std::acosh(z);
    case fcArcTanh: return atPole(std::atanh(z), z);
    case fcArcSech: return std::acosh(reciprocal(z));
    case fcArcCsch: return std::asinh(reciprocal(z));
    case fcArcCoth: return atPole(std::atanh(reciprocal(z)), z);
    case fcExp: return std::exp(z);
    case fcLn: return naturalLog(z);
    // The divisor is the same std::log(10.0) that the real shortcut uses, so both paths scale
    // alike.
    case fcLog: return naturalLog(z) / std::log(10.0);
    case fcSqrt: return std::sqrt(z);
    // min and max also end here if they are passed to FunctionValue, because no switch on the way
    // handles them.
    default: RaiseInvalidVariantOperation();
  }
}

bool isRealKind(const Variant& a) {
  const VarKind kind = a.kind();
  return kind == VarKind::Double || kind == VarKind::Formatted || kind == VarKind::Int64;
}

Variant complexValue(std::uint8_t code, const Variant& a) {
  double value = 0;
  // The shortcut may decline a real number: sqrt of -4 is refused because it is not positive, and
  // the complex path below then gives 2i.
  if (isRealKind(a) && RealStandardFunctionValue(code, a.toDouble(), value)) return value;
  const Complex z = a.toComplex();
  return CheckComplexResult(elementary(code, z), z, z);
}

// floor and ceil work on the value moved one precision step: a value less than that step
// below (floor) or above (ceil) a whole number is taken as that whole number.
int floorOf(double x) { return RoundToInt32(std::floor(x + FloatPrecision(x))); }
int ceilOf(double x) { return RoundToInt32(std::ceil(x - FloatPrecision(x))); }

// FillArray(n, start, step): n elements start + i·step, or n times start when the step is
// not positive.
Variant fillArray(const Variant& count, const Variant& start, const Variant& step) {
  const int n = count.toInt32();
  const double increment = step.toDouble();
  VariantArray items;
  if (n > 0) {
    // Both checks run before memory is reserved, so a count they refuse allocates nothing. A count
    // of zero or less skips them and yields an empty array.
    CheckArraySize(static_cast<std::size_t>(n));
    ChargeValueSize(start, n);
    items.reserve(n);
  }
  if (increment > 0) {
    // Each element is computed from start rather than from the one before, so rounding errors do
    // not add up: 3 elements from 1 by 0.5 are 1, 1.5 and 2.
    for (int i = 0; i < n; ++i) items.push_back(VarAdd(start, i * increment));
  } else if (n > 0) {
    items.assign(static_cast<std::size_t>(n), start);
  }
  return Variant(std::move(items));
}

const Variant& elementAt(const VariantArray& items, std::int64_t index) {
  if (index < 0 || index >= static_cast<std::int64_t>(items.size())) RaiseListIndexError(static_cast<int>(index));
  return items[index];
}

// SubArray(A, start, count): `count` elements from the 1-based `start` on, cut at the
// end of A; a single element is returned itself.
Variant subArray(const Variant& array, const Variant& first, const Variant& length) {
  if (!array.isArray()) throw KrvError("First parameter is not an array.");
  const VariantArray& items = array.asArray();
  const std::int64_t high = static_cast<std::int64_t>(items.size()) - 1;
  const std::int64_t start = first.toInt32();
  // Start and count are held in 64 bits, so their sum below cannot overflow although each comes
  // from a 32-bit value.
  std::int64_t count = length.toInt32();
  if (high <= start - 1) throw KrvError("Start element is outside of array");
  if (count < 1) count = 1;
  // Here high + 1 is the array's size. With 5 elements, start 4 and count 9, the last position
  // wanted is 12, so count becomes 4 - 4 + 2 = 2: elements 4 and 5.
  if (high + 1 < start + count - 1) count = high - start + 2;
  if (count == 1) return elementAt(items, start - 1);
  elementAt(items, start - 1);  // a start before the first element fails before anything is built
  ChargeElementOperations(count);
  VariantArray part;
  part.reserve(count);
  for (std::int64_t i = 0; i < count; ++i) part.push_back(elementAt(items, start - 1 + i));
  // This charge takes the finished list, so it can only follow the loop.
  ChargeHeldLists(part);
  return Variant(std::move(part));
}

// |x| of a real number is what the complex magnitude hypot(x, 0) gives.
double magnitude(const Variant& value) {
  return isRealKind(value) ? std::fabs(value.toDouble()) : std::abs(value.toComplex());
}

}  // namespace

// The twin table pairs names in both directions, so it is consulted only for the alternative
// names, which begin at fcSen; looking up sin as well would turn it into sen.
std::uint8_t StandardFunctionCode(std::uint8_t code) { return code >= fcSen ? FunctionTwinTable[code] : code; }

bool RealFunctionValue(std::uint8_t code, double x, double& value) {
  return RealStandardFunctionValue(StandardFunctionCode(code), x, value);
}

// These cases must match those of RealStandardFunctionValue. True does not promise a value for
// every number, as sqrt of a negative one shows.
bool HasRealFunctionValue(std::uint8_t code) {
  switch (StandardFunctionCode(code)) {
    case fcAbs:
    case fcSin:
    case fcCos:
    case fcExp:
    case fcSqrt:
    case fcLn:
    case fcLog: return true;
    default: return false;
  }
}

Variant FunctionValue(std::uint8_t code, const Variant& a, const Variant& b, const Variant& c) {
  const std::uint8_t function = StandardFunctionCode(code);
  switch (function) {
    case fcAbs: return magnitude(a);
    case fcLogX: {
      // The base comes first: for 2 and 8 the result is ln 8 / ln 2 = 3. Base 1 has logarithm
      // zero, so quotient raises an error.
      const Complex base = a.toComplex();
      const Complex x = b.toComplex();
      return quotient(naturalLog(x), naturalLog(base));
    }
    // The degree comes first: 3 and 8 give 8 to the power 1/3.
    case fcRtX: return VarPower(b, VarDivide(Variant(1), a));
    case fcFloor: return floorOf(a.toDouble());
    case fcCeil: return ceilOf(a.toDouble());
    case fcGcf: return GreatestCommonDivisor(a.toDouble(), b.toDouble());
    case fcDiv: return CheckedIntDiv(a.toInt64(), b.toInt64());
    case fcMod: return CheckedIntMod(a.toInt64(), b.toInt64());
    case fcPerm: return static_cast<double>(Permutations(a.toDouble(), b.toDouble()));
    case fcComb: return static_cast<double>(Combinations(a.toDouble(), b.toDouble()));
    case fcSimpAB: return static_cast<double>(DivideByGcd(a.toDouble(), b.toDouble()));
    case fcSimpBA: return static_cast<double>(DivideByGcd(b.toDouble(), a.toDouble()));
    case fcGcs: return static_cast<double>(SquareFactor(a.toDouble()));
    case fcGcsr: return static_cast<double>(SquareFreePart(a.toDouble()));
    case fcLcm: return static_cast<double>(LeastCommonMultiple(a.toDouble(), b.toDouble()));
    case fcTrunc: return static_cast<double>(TruncToPowerOfTen(a.toDouble(), b.toInt32()));
    case fcRound: return static_cast<double>(RoundToPowerOfTen(a.toDouble(), b.toInt32()));
    case fcFact: return static_cast<double>(Factorial(a.toDouble()));
    // Both have the plain quotient as their value; the mixed-number parts come from
    // TKRVExprFunction::SplitFraction.
    case fcDivX:
    case fcFrac2Mnum: return VarDivide(a, b);
    // Both alternatives arrive already evaluated, so this only selects one.
    case fcIfThen: return a.toBool() ? b : c;
    case fcFillArray: return fillArray(a, b, c);
    case fcSubArray: return subArray(a, b, c);
    // The texts are compared, so equal numbers written differently count as different.
    case fcEqCase: return a.toText() == b.toText();
    case fcNEqCase: return a.toText() != b.toText();
    default: return complexValue(function, a);
  }
}

Variant ExtremeValue(bool largest, const VariantArray& arguments) {
  // Pointers into the arguments avoid copying values while comparing; they stay valid because the
  // arguments outlive this call.
  std::vector<const Variant*> values;
  values.reserve(arguments.size());
  bool complexMode = false;
  for (const Variant& argument : arguments) {
    if (argument.isArray()) {
      for (const Variant& item : argument.asArray()) values.push_back(&item);
    } else {
      values.push_back(&argument);
    }
  }
  // Reached also when all arguments are empty arrays; front() below needs at least one value.
  if (values.empty()) RaiseListIndexError(0);
  ChargeElementOperations(static_cast<std::int64_t>(values.size()));
  // Settled over the whole list before comparing, so that one ordering applies throughout.
  for (const Variant* value : values) complexMode = complexMode || value->kind() == VarKind::Complex;
  const Variant* result = values.front();
  for (std::size_t i = 1; i < values.size(); ++i) {
    const Variant& value = *values[i];
    bool takes;
    if (complexMode) {
      // Magnitudes only decide the order; the value itself is returned. The larger of -5 and 3i is
      // -5, since 5 exceeds 3.
      const double current = magnitude(*result);
      const double candidate = magnitude(value);
      takes = largest ? current < candidate : current > candidate;
    } else {
      takes = VarCompare(largest ? VarCompareOp::GT : VarCompareOp::LT, value, *result);
    }
    if (takes) result = &value;
  }
  return *result;
}

}  // namespace krv
