/*
 * Computes statistics in long double and narrows real results to double on return. Models over any
 * number of values share one path: Evaluate flattens the call's arguments into List, then calls
 * ValueOfList, which reads List directly or through Reals, so List must be filled first.
 * Covariance and Correlation bypass List and get their data checked and converted by pairedArrays.
 * Copying, converting and sorting values is charged to the evaluation's budget before the work is
 * done.
 */
#include "expr/statistics_models.h"

#include <algorithm>
#include <cmath>

#include "core/float_checks.h"
#include "core/numeric_routines.h"
#include "core/variant_ops.h"
#include "expr/evaluation_budget.h"

namespace krv {

namespace {

using Reals = std::vector<long double>;

// A model's data value as a real. NaN is refused as an invalid operation, like every
// arithmetic that would make one: sorting and counting runs need ordered values.
long double dataValue(const Variant& item) {
  const double value = item.toDouble();
  if (std::isnan(value)) RaiseInvalidOperation();
  return value;
}

// Σ values; INF + -INF is an invalid operation rather than a NaN.
long double checkedSum(const Reals& values) {
  long double sum = 0;
  for (long double v : values) sum = CheckFloatResult(sum + v, {sum, v});
  return sum;
}

// With no values this becomes 0 divided by 0, and CheckedDivide decides the outcome.
long double mean(const Reals& values) {
  return CheckedDivide(checkedSum(values), static_cast<long double>(values.size()));
}

// Σ (x_i - mean x)(y_i - mean y); the values' own spread when xs and ys are the same.
long double sumOfProducts(const Reals& xs, const Reals& ys) {
  // ys is indexed up to the size of xs, so both must be equally long. For 1, 2, 3 and 2, 4, 6 the
  // means are 2 and 4, and the products 2, 0, 2 sum to 4.
  const long double mx = mean(xs), my = mean(ys);
  Reals products;
  products.reserve(xs.size());
  for (size_t i = 0; i < xs.size(); ++i) {
    const long double dx = CheckFloatResult(xs[i] - mx, {xs[i], mx});
    const long double dy = CheckFloatResult(ys[i] - my, {ys[i], my});
    products.push_back(CheckFloatResult(dx * dy, {dx, dy}));
  }
  return checkedSum(products);
}

// For 2, 4, 6 the squared deviations 4, 0, 4 give 8 / 2 = 4, whose root is 2. The size is cast
// before 1 is subtracted, as an unsigned 0 would wrap round.
long double sampleStdDev(const Reals& values) {
  return std::sqrt(CheckedDivide(sumOfProducts(values, values), static_cast<long double>(values.size()) - 1));
}

Variant realArray(const Reals& values) {
  VariantArray items;
  items.reserve(values.size());
  for (long double v : values) items.emplace_back(static_cast<double>(v));
  return Variant(std::move(items));
}

// Sorts its own copy. The order is well defined only because dataValue has already refused NaN.
Reals sorted(Reals values) {
  ChargeElementOperations(static_cast<std::int64_t>(values.size()));
  std::sort(values.begin(), values.end());
  return values;
}

Reals arrayReals(const Variant& array) {
  ChargeElementOperations(static_cast<std::int64_t>(array.asArray().size()));
  Reals values;
  values.reserve(array.asArray().size());
  for (const Variant& item : array.asArray()) values.push_back(dataValue(item));
  return values;
}

// The two arrays of Covariance and Correlation as reals, checked: both arrays, of equal
// size, with at least two elements.
std::pair<Reals, Reals> pairedArrays(const Variant& arguments, const char* notArraysMessage) {
  const Variant& first = ArrayItem(arguments, 0);
  const Variant& second = ArrayItem(arguments, 1);
  if (!first.isArray() || !second.isArray()) throw KrvError(notArraysMessage);
  if (HighBound(first) != HighBound(second)) throw KrvError("The data arrays must have same number of elements");
  // HighBound is the last index, so a value below 1 means fewer than two elements, and the
  // callers' divisor n - 1 would be 0.
  if (HighBound(first) < 1) throw KrvError("The data arrays have to have at least two elements");
  return {arrayReals(first), arrayReals(second)};
}

}  // namespace

// The arguments 1, [2, 3], 4 become the list 1, 2, 3, 4; an array inside an array argument stays
// one item. The original arguments are passed on as well, because Frequency reads its limits from
// them.
void TKRVModelVarArgs::Evaluate(const Variant& arguments, Variant& value) {
  VariantArray flat;
  if (arguments.isArray()) {
    for (const Variant& argument : arguments.asArray()) {
      if (argument.isArray()) {
        ChargeElementOperations(static_cast<std::int64_t>(argument.asArray().size()));
        flat.insert(flat.end(), argument.asArray().begin(), argument.asArray().end());
      } else {
        flat.push_back(argument);
      }
    }
  }
  List = Variant(std::move(flat));
  value = ValueOfList(arguments);
}

// Starting past the end gives an empty result, though the whole list is still charged.
std::vector<long double> TKRVModelVarArgs::Reals(int first) const {
  ChargeElementOperations(HighBound(List) + 1);
  std::vector<long double> values;
  for (int i = first; i <= HighBound(List); ++i) values.push_back(dataValue(List.asArray()[i]));
  return values;
}

Variant TKRVModelMean::ValueOfList(const Variant&) const { return static_cast<double>(mean(Reals())); }

Variant TKRVModelStdDev::ValueOfList(const Variant&) const { return static_cast<double>(sampleStdDev(Reals())); }

Variant TKRVModelOrderA::ValueOfList(const Variant&) const {
  std::vector<long double> values = Reals();
  ChargeElementOperations(static_cast<std::int64_t>(values.size()));
  SortRealsByValue(values, false);
  return realArray(values);
}

Variant TKRVModelOrderD::ValueOfList(const Variant&) const {
  std::vector<long double> values = Reals();
  ChargeElementOperations(static_cast<std::int64_t>(values.size()));
  SortRealsByValue(values, true);
  return realArray(values);
}

Variant TKRVModelMedian::ValueOfList(const Variant&) const {
  const std::vector<long double> values = sorted(Reals());
  // Must come before the indexing: an empty list counts as even, and middle - 1 would wrap below
  // zero.
  if (values.empty()) RaiseArrayBoundsError();
  const size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return static_cast<double>(values[middle]);
  // For 1, 2, 3, 10 middle is 2, so the items at 1 and 2 give (2 + 3) / 2 = 2.5.
  return static_cast<double>((values[middle - 1] + values[middle]) / 2);
}

Variant TKRVModelMode::ValueOfList(const Variant&) const {
  const std::vector<long double> values = sorted(Reals());
  if (values.empty()) RaiseArrayBoundsError();
  long double mode = values.front();
  size_t modeCount = 0;
  for (size_t start = 0; start < values.size();) {
    size_t end = start;
    while (end < values.size() && values[end] == values[start]) ++end;
    // Ascending order: a later run replaces the mode only when it is strictly longer.
    if (end - start > modeCount) {
      mode = values[start];
      modeCount = end - start;
    }
    // Jumps to the next run. This advances only because a value equals itself, which NaN would
    // not, and the loop would never end.
    start = end;
  }
  return static_cast<double>(mode);
}

// Reads List itself rather than Reals, so items need not be numbers.
Variant TKRVModelList::ValueOfList(const Variant&) const {
  ChargeElementOperations(HighBound(List) + 1);
  QString text;
  for (int i = 0; i <= HighBound(List); ++i) {
    if (i > 0) text += u',';
    text += List.asArray()[i].toText();
  }
  return text;
}

Variant TKRVModelSum::ValueOfList(const Variant&) const { return static_cast<double>(checkedSum(Reals())); }

Variant TKRVModelProduct::ValueOfList(const Variant&) const {
  Variant product(1);
  for (long double v : Reals()) product = VarMultiply(product, Variant(static_cast<double>(v)));
  return product;
}

Variant TKRVModelFrequency::ValueOfList(const Variant& arguments) const {
  const long double low = ArrayItem(arguments, 0).toDouble();
  const long double high = ArrayItem(arguments, 1).toDouble();
  // Skips min and max at the front of the flattened list, which holds while both are single
  // values. For 2, 4, 1, [2, 3, 5] the values left are 1, 2, 3, 5, and two of them lie in range.
  const std::vector<long double> values = Reals(2);
  return static_cast<int>(
      std::count_if(values.begin(), values.end(), [&](long double v) { return low <= v && v <= high; }));
}

void TKRVModelNormCurve::Evaluate(const Variant& arguments, Variant& value) {
  value = static_cast<double>(NormalDensity(ArrayItem(arguments, 0).toDouble(), ArrayItem(arguments, 1).toDouble(),
                                            ArrayItem(arguments, 2).toDouble()));
}

void TKRVModelNormDist::Evaluate(const Variant& arguments, Variant& value) {
  value = static_cast<double>(NormalCdf(ArrayItem(arguments, 0).toDouble()));
}

void TKRVModelCovariance::Evaluate(const Variant& arguments, Variant& value) {
  const auto [xs, ys] = pairedArrays(arguments, "$Covariance model expects two array arguments");
  // pairedArrays guarantees at least two elements, so the divisor is at least 1.
  value = static_cast<double>(sumOfProducts(xs, ys) / (xs.size() - 1));
}

void TKRVModelCorrelation::Evaluate(const Variant& arguments, Variant& value) {
  const auto [xs, ys] = pairedArrays(arguments, "$Correlation model expects two array arguments");
  const long double sx = sampleStdDev(xs);
  // Checked before the division below, and separately for each array so that the message can name
  // the constant one.
  if (sx == 0) throw KrvError("Data array 1 has zero standard deviation");
  const long double sy = sampleStdDev(ys);
  if (sy == 0) throw KrvError("Data array 2 has zero standard deviation");
  // For 1, 2, 3 and 2, 4, 6 the deviations are 1 and 2, so 4 / 1 / 2 / 2 gives 1.
  value = static_cast<double>(sumOfProducts(xs, ys) / sx / sy / (xs.size() - 1));
}

}  // namespace krv
