/*
 * Computes running sums, present values, and rates or durations of repayment. Accumulate and PV
 * work straight from their arguments; the other models store theirs in fields, then give a Newton
 * solver a callback to Residual, whose zero is the answer. Those fields are live state during a
 * solve: Evaluate must fill them before Residual is used, and one object cannot serve two solves
 * at once.
 */
#include "expr/finance_models.h"

#include <cmath>

#include "core/float_checks.h"
#include "core/variant_ops.h"
#include "expr/array_size.h"
#include "expr/evaluation_budget.h"
#include "expr/newton_ramson.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {

double power(double base, double exponent) { return CheckFloatResult(std::pow(base, exponent), {base, exponent}); }

// x rounded to `decimals` places, halves to even.
double roundTo(double x, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return rtl::RoundHalfEven(x * scale) / scale;
}

// What n payments of `annuity` at `rate` are worth now: a (1 - (1 + r)^-n) / r.
double annuityValue(double annuity, double rate, int n) {
  // With annuity 100, rate 0.1 and n 2 this is 100 * (1 - 1 / 1.21) / 0.1, about 173.55. The rate
  // is the divisor, so it must not be 0.
  return CheckedDivide(annuity * (1 - power(1 + rate, -n)), rate);
}

}  // namespace

void TKRVModelAccumulate::Evaluate(const Variant& arguments, Variant& value) {
  const Variant& m = ArrayItem(arguments, 0);
  if (!m.isArray()) throw KrvError("Accumulate expects array as argument");
  ChargeElementOperations(HighBound(m) + 1);
  VariantArray sums;
  sums.reserve(m.asArray().size());
  sums.push_back(ArrayItem(m, 0));
  // Each sum extends the one before it, so {1, 2, 3} gives {1, 3, 6}.
  for (int k = 1; k <= HighBound(m); ++k) sums.push_back(VarAdd(sums.back(), ArrayItem(m, k)));
  value = Variant(std::move(sums));
}

void TKRVModelPV::Evaluate(const Variant& arguments, Variant& value) {
  const double rate = ArrayItem(arguments, 0).toDouble();
  const int periods = ArrayItem(arguments, 1).toInt32();
  // No more periods than an array of payments may hold: with a scalar payment the sum
  // would otherwise run up to 2^31 terms.
  if (periods > static_cast<int>(kMaxArrayElements)) RaiseRangeError();
  const Variant& payment = ArrayItem(arguments, 2);
  // A payment array needs one entry per period, since the loop below indexes it by period: 3
  // periods take a last index of 2.
  if (payment.isArray() && HighBound(payment) != periods - 1) {
    throw KrvError("Payment argument to PV needs to be scalar or an array sized to periods");
  }
  ChargeElementOperations(periods);
  Variant total(0);
  for (int i = 1; i <= periods; ++i) {
    const Variant& pay = payment.isArray() ? ArrayItem(payment, i - 1) : payment;
    // Payment i is discounted i times, so even the first is a full period away: 110 twice at rate
    // 0.1 gives 100 + 90.91.
    total = VarAdd(total, VarDivide(pay, Variant(power(1 + rate, i))));
  }
  value = total;
}

double TKRVModelIRR_annuity::Residual(double rate) const { return IV - annuityValue(a, rate, n); }

void TKRVModelIRR_annuity::Evaluate(const Variant& arguments, Variant& value) {
  IV =
      RealArgument(arguments, 0, "First argument of IRRannuity should be a value equal to initial value of investment");
  a = RealArgument(arguments, 1, "Second argument of IRRannuity should be a value equal to an anuuity");
  n = IntegerArgument(arguments, 2, "Third argument of IRRannuity should be integer equal to number of annuities");
  value = TKRVNewtonRamson([this](double rate) { return Residual(rate); }).Solve(0.01, 0.05);
}

double TKRVModelIRR_variableCF::Residual(double rate) const {
  double total = 0;
  // Entry 0 counts in full and entry i is discounted i times; {-100, 110} with n 2 has its zero at
  // rate 0.1.
  for (int i = 0; i < n; ++i) total += CheckedDivide(ArrayItem(cf, i).toDouble(), power(1 + rate, i));
  return CheckFloatResult(total, {});
}

void TKRVModelIRR_variableCF::Evaluate(const Variant& arguments, Variant& value) {
  cf = ArrayItem(arguments, 0);
  if (!cf.isArray()) throw KrvError("First argument of IRRvariableCF should be an array representing cash flow");
  n = ArrayItem(arguments, 1).toInt32();
  // Residual reads entries 0 to n - 1, so the last index must reach n - 1. A longer array is
  // accepted and its tail ignored.
  if (HighBound(cf) < n - 1) {
    throw KrvError(
        "Second argument of IRRvariabeCF should be an integer larger or equal than number of payments in cash flow "
        "array");
  }
  const double guess =
      RealArgument(arguments, 2, "Third argument of IRRvariableCF should be a value resresenting a rough guess of IRR");
  value = TKRVNewtonRamson([this](double rate) { return Residual(rate); }).Solve(guess, 0.05);
}

double TKRVModelIRR_perpetuity::Residual(double rate) const {
  const double discount = power(1 + rate, -n);
  // The perpetuity is worth p / (rate - prate) at period n, and discount brings that back n
  // periods: p 5, rate 0.1 and prate 0.05 give 100, or about 82.64 now for n 2.
  return IV - annuityValue(a, rate, n) - discount * CheckedDivide(p, rate - prate);
}

void TKRVModelIRR_perpetuity::Evaluate(const Variant& arguments, Variant& value) {
  IV = RealArgument(arguments, 0,
                    "First argument of IRRperpetuity should be a value equal to initial value of investment");
  a = RealArgument(arguments, 1, "Second argument of IRRperpetuity should be an anuuity value");
  n = IntegerArgument(arguments, 2, "Third argument of IRRperpetuity should be integer equal to number of annuities");
  p = RealArgument(arguments, 3, "Fourth argument of IRRperpetuity should be a perpetuity value");
  prate = RealArgument(arguments, 4,
                       "Fifth argument of IRRperpetuity should be a value of interest rate the perpetuity can grow at");
  const double guess =
      RealArgument(arguments, 5, "Last argument of IRRvariableCF should be a value resresenting a rough guess of IRR");
  value = TKRVNewtonRamson([this](double rate) { return Residual(rate); }).Solve(guess, 0.05);
}

double TKRVModelMonth519::Residual(double months) const {
  // Besides C every month, this counts an extra C at month 6 and one every 12 months after it. For
  // 60 months the last term is the one at month 6, and the middle term is the 4 later ones,
  // brought back six months.
  const double sixMonths = power(1 + m, 6);
  return P - CheckedDivide((1 - power(1 + m, -months)) * C, m) -
         CheckedDivide(CheckedDivide(C, A), sixMonths) * (1 - power(1 + A, -(months / 12 - 1))) -
         CheckedDivide(C, sixMonths);
}

void TKRVModelMonth519::Evaluate(const Variant& arguments, Variant& value) {
  P = RealArgument(arguments, 0,
                   "First argument of months519 should be a value equal to principal value of investment");
  m = RealArgument(arguments, 1, "Second argument of months519 should be a value equal to monthly discount rate");
  Y = IntegerArgument(arguments, 2, "Third argument of months519 should be an integer");
  A = roundTo(power(1 + m, 12) - 1, 4);
  // A is a divisor in Residual, and a tiny monthly rate rounds to 0 at 4 decimals.
  if (A == 0) A = 0.0001;
  C = roundTo(CheckedDivide(P * m, 1 - power(1 + m, -12.0 * Y)), 2);
  // With C at 0 the residual would be P for any number of months, leaving no zero to find.
  if (C == 0) C = 0.01;
  value = TKRVNewtonRamson([this](double months) { return Residual(months); }).Solve(5.0 * Y, 1.0);
}

}  // namespace krv
