#include "core/numeric_routines.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <optional>
#include <utility>

#include "core/float_checks.h"
#include "core/random.h"
#include "platform/errors.h"

namespace krv {

namespace {
constexpr std::array<int, 1229> makePrimeTable() {
  std::array<int, 1229> primes{};
  int count = 0;
  for (int candidate = 2; count < 1229; ++candidate) {
    bool prime = true;
    for (int i = 0; i < count && primes[i] * primes[i] <= candidate; ++i) {
      if (candidate % primes[i] == 0) {
        prime = false;
        break;
      }
    }
    if (prime) primes[count++] = candidate;
  }
  return primes;
}

long double powerOfTen(int n) { return std::pow(10.0L, static_cast<long double>(n)); }

// From 2^64 on a long double holds no fraction.
constexpr long double kWholeLongDoubles = 18446744073709551616.0L;

// Rounding or truncating x to a multiple of p = 10^n where the quotient x / p cannot be
// formed: x holds nothing below p (also when p underflows to 0), so it stays as it is;
// or p lies beyond the range of reals, so every finite x is nearer to 0 than to p.
std::optional<long double> outsideQuotientRange(long double x, long double p) {
  if (std::fabs(x) >= kWholeLongDoubles * p) return x;
  if (std::isinf(p)) return std::isnan(x) ? x : 0.0L;
  return std::nullopt;
}

// a and b rounded to whole numbers, or nothing when either is 0 or not close to whole.
bool wholeOperands(long double A, long double B, std::int64_t& a, std::int64_t& b) {
  a = RoundToInt32(static_cast<double>(A));
  b = RoundToInt32(static_cast<double>(B));
  return std::fabs(A - a) <= 1e-9L && std::fabs(B - b) <= 1e-9L && a != 0 && b != 0;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

[[noreturn]] void raiseNoRelativePrime() {
  throw KrvError("Could not find a relative prime given the constraints.");
}

// The products d·e (e from the ascending `candidates`) that lie in [Min, Max] and are not
// excluded: the partners of d.
class PartnerFinder {
 public:
  PartnerFinder(const std::vector<int>& candidates, int Min, int Max, std::vector<int> exclusions)
      : candidates_(candidates), min_(Min), max_(Max), exclusions_(std::move(exclusions)) {
    std::sort(exclusions_.begin(), exclusions_.end());
    exclusions_.erase(std::unique(exclusions_.begin(), exclusions_.end()), exclusions_.end());
  }

  // The candidates that have at least one partner, ascending. As d grows, the bounds
  // Min/d and Max/d move one way only, so the ends of the partner range are found by
  // moving two indexes a little from where the previous d left them.
  std::vector<int> withPartners() const {
    std::vector<int> result;
    result.reserve(candidates_.size());
    Range range{0, 0};
    for (int d : candidates_) {
      // Without exclusions a factor within the bounds has at least the partner 1.
      if (exclusions_.empty() && min_ <= d && d <= max_) {
        result.push_back(d);
        continue;
      }
      range = moved(range, d);
      if (hasPartner(d, range)) result.push_back(d);
    }
    return result;
  }

  std::vector<int> partners(int d) const {
    const Range range = rangeOf(d);
    std::vector<int> result;
    result.reserve(range.last - range.first);
    for (size_t k = range.first; k < range.last; ++k) {
      const int e = candidates_[k];
      if (!std::binary_search(exclusions_.begin(), exclusions_.end(), d * e)) result.push_back(e);
    }
    return result;
  }

  // Indexes into the candidates: [first, last) are the e with Min <= d·e <= Max.
  struct Range {
    size_t first, last;
  };

  // The same range found by bisection.
  Range rangeOf(int d) const {
    const auto first = std::lower_bound(candidates_.begin(), candidates_.end(), ceilDiv(min_, d));
    const auto last = std::upper_bound(first, candidates_.end(), floorDiv(max_, d));
    return {static_cast<size_t>(first - candidates_.begin()), static_cast<size_t>(last - candidates_.begin())};
  }

 private:

  bool hasPartner(int d, Range range) const {
    long long count = static_cast<long long>(range.last) - static_cast<long long>(range.first);
    if (count <= 0) return false;
    const auto first = candidates_.begin() + static_cast<std::ptrdiff_t>(range.first);
    const auto last = candidates_.begin() + static_cast<std::ptrdiff_t>(range.last);
    for (int x : exclusions_) {
      if (x % d == 0 && std::binary_search(first, last, x / d)) --count;
    }
    return count > 0;
  }

  // The range for d, found from `from` (any range; the nearer, the faster): `first` is
  // the first candidate >= ceil(Min/d), `last` the first candidate > floor(Max/d), and
  // never before `first`.
  Range moved(Range from, int d) const {
    const std::int64_t low = ceilDiv(min_, d);
    const std::int64_t high = floorDiv(max_, d);
    const size_t n = candidates_.size();
    size_t first = from.first;
    while (first > 0 && candidates_[first - 1] >= low) --first;
    while (first < n && candidates_[first] < low) ++first;
    size_t last = from.last;
    while (last > 0 && candidates_[last - 1] > high) --last;
    while (last < n && candidates_[last] <= high) ++last;
    return {first, std::max(first, last)};
  }

  const std::vector<int>& candidates_;
  std::int64_t min_, max_;
  std::vector<int> exclusions_;
};
// Calls found(i) for each prime factor PrimeTable[i] of |n| in ascending order,
// repeated by multiplicity; raises the range error when a factor above the table remains.
template <typename Found>
void forEachPrimeFactor(int n, Found found) {
  if (n == 0) return;
  constexpr int kMaxFactors = 100;
  std::int64_t c = std::abs(static_cast<std::int64_t>(n));
  std::size_t i = 0;
  for (int count = 0; count < kMaxFactors;) {
    if (i == PrimeTable.size()) RaiseRangeError();  // a factor above the table remains
    const int p = PrimeTable[i];
    if (p >= c) break;
    if (c % p == 0) {
      found(i);
      ++count;
      c /= p;
    } else {
      ++i;
    }
  }
  if (c != 1) found(i);
}

// The first factor's partners: the candidates e with Min <= d·e <= Max.
RelativePrimeCandidates::Range partnersOf(const RelativePrimeCandidates& candidates, int d, int Min, int Max) {
  return candidates.within(ceilDiv(Min, d), floorDiv(Max, d));
}

bool hasPartner(const RelativePrimeCandidates& candidates, int d, int Min, int Max) {
  const std::ptrdiff_t first = candidates.countBelow(ceilDiv(Min, d));
  return first < candidates.size() && candidates.at(first) <= floorDiv(Max, d);
}

}  // namespace

RelativePrimeCandidates::RelativePrimeCandidates(int n, int Max)
    : primeCount_(std::upper_bound(PrimeTable.begin(), PrimeTable.end(), Max) - PrimeTable.begin()) {
  forEachPrimeFactor(n, [this](std::size_t i) {
    if (static_cast<std::ptrdiff_t>(i) < primeCount_ && (factorCount_ == 0 || factorIndexes_[factorCount_ - 1] != i))
      factorIndexes_[factorCount_++] = i;
  });
}

int RelativePrimeCandidates::at(std::ptrdiff_t index) const {
  if (index == 0) return 1;
  auto i = static_cast<std::size_t>(index - 1);
  for (int k = 0; k < factorCount_ && factorIndexes_[k] <= i; ++k) ++i;
  return PrimeTable[i];
}

std::ptrdiff_t RelativePrimeCandidates::countBelow(std::int64_t v) const {
  if (v <= 1) return 0;
  const std::ptrdiff_t primes = std::lower_bound(PrimeTable.begin(), PrimeTable.begin() + primeCount_, v,
                                                 [](int p, std::int64_t x) { return p < x; }) -
                                PrimeTable.begin();
  std::ptrdiff_t factors = 0;
  while (factors < factorCount_ && static_cast<std::ptrdiff_t>(factorIndexes_[factors]) < primes) ++factors;
  return 1 + primes - factors;
}

RelativePrimeCandidates::Range RelativePrimeCandidates::within(std::int64_t low, std::int64_t high) const {
  const std::ptrdiff_t first = countBelow(low);
  return {first, high < low ? first : countBelow(high + 1)};
}

std::vector<int> RelativePrimeCandidates::list() const {
  std::vector<int> candidates;
  candidates.reserve(static_cast<std::size_t>(size()));
  candidates.push_back(1);
  const auto end = PrimeTable.begin() + primeCount_;
  auto from = PrimeTable.begin();
  for (int k = 0; k < factorCount_; ++k) {
    const auto at = PrimeTable.begin() + static_cast<std::ptrdiff_t>(factorIndexes_[k]);
    candidates.insert(candidates.end(), from, at);
    from = at + 1;
  }
  candidates.insert(candidates.end(), from, end);
  return candidates;
}

// The draw when nothing is excluded, without listing the factors and partners: every
// candidate within the bounds has the partner 1 and the candidates never exceed Max, so
// the factors with partners are those below Min that have one, then the run of
// candidates from Min on; and a factor's partners are one run of the candidates. The
// same two draws as the listing pick, over the same counts.
RelativePrimeDraw::RelativePrimeDraw(int n, int Min, int Max)
    : n_(n), min_(Min), max_(Max), candidates_(n, Max) {
  const RelativePrimeCandidates::Range withinBounds = candidates_.within(Min, Max);
  for (std::ptrdiff_t i = 0; i < withinBounds.first; ++i) below_ += hasPartner(candidates_, candidates_.at(i), Min, Max);
  withinFirst_ = withinBounds.first;
  within_ = withinBounds.last - withinBounds.first;
  if (candidates_.size() > 1) secondCandidate_ = candidates_.at(1);
}

// The k-th first factor (k < FirstFactorCount()) and its partners.
RelativePrimeDraw::Choice RelativePrimeDraw::ChoiceAt(std::ptrdiff_t k) const {
  if (k < below_) {
    for (std::ptrdiff_t i = 0;; ++i) {
      if (hasPartner(candidates_, candidates_.at(i), min_, max_) && k-- == 0) return ChoiceOf(candidates_.at(i));
    }
  }
  const int d = candidates_.at(withinFirst_ + k - below_);
  // From Min on, the partners start at 1; they are 1 alone when the next candidate takes
  // the product beyond Max.
  if (static_cast<std::int64_t>(d) * secondCandidate_ > max_) return {d, 0, 1};
  return ChoiceOf(d);
}

RelativePrimeDraw::Choice RelativePrimeDraw::ChoiceOf(int d) const {
  const RelativePrimeCandidates::Range partners = partnersOf(candidates_, d, min_, max_);
  return {d, static_cast<int>(partners.first), static_cast<int>(partners.last - partners.first)};
}

void RelativePrimeDraw::ListChoices() {
  std::vector<Choice> choices;
  choices.reserve(static_cast<std::size_t>(FirstFactorCount()));
  // The first factors below Min in one walk, rather than one walk from the start each.
  for (std::ptrdiff_t i = 0; i < withinFirst_; ++i) {
    const int d = candidates_.at(i);
    if (hasPartner(candidates_, d, min_, max_)) choices.push_back(ChoiceOf(d));
  }
  for (std::ptrdiff_t k = below_; k < FirstFactorCount(); ++k) choices.push_back(ChoiceAt(k));
  std::ptrdiff_t partnersEnd = 0;
  for (const Choice& c : choices) partnersEnd = std::max<std::ptrdiff_t>(partnersEnd, c.partnersFirst + c.partnersCount);
  std::vector<int> listed = candidates_.list();
  listed.resize(static_cast<std::size_t>(partnersEnd));
  listed.shrink_to_fit();
  choices_ = std::move(choices);
  listed_ = std::move(listed);
}

int RelativePrimeDraw::Next() const {
  if (below_ + within_ == 0) raiseNoRelativePrime();
  const std::ptrdiff_t k = RandomInt(static_cast<int>(below_ + within_));
  if (!choices_.empty()) {
    const Choice& c = choices_[static_cast<std::size_t>(k)];
    return c.factor * listed_[static_cast<std::size_t>(c.partnersFirst + RandomInt(c.partnersCount))];
  }
  const Choice c = ChoiceAt(k);
  return c.factor * candidates_.at(c.partnersFirst + RandomInt(c.partnersCount));
}

const std::array<int, 1229> PrimeTable = makePrimeTable();

double FloatPrecision(double x) {
  const double magnitude = std::fabs(x);
  if (magnitude < 1e-10) return 1e-10;
  return std::pow(10.0, std::ceil(std::log10(magnitude)) - 14.0);
}

bool FloatsEqual(long double A, long double B, long double Eps) {
  if (std::isnan(A) || std::isnan(B) || std::isnan(Eps)) RaiseInvalidOperation();
  if (std::isinf(A) || std::isinf(B)) return std::isinf(A) && std::isinf(B) && (A > 0) == (B > 0);
  if (Eps == 0) Eps = std::max(1e-8L, std::min(A, B) * 1e-8L);
  return std::fabs(A - B) <= Eps;
}

bool SameWithinDefaultTolerance(double A, double B) {
  return std::fabs(A - B) <= std::max(1e-12, 1e-12 * std::min(std::fabs(A), std::fabs(B)));
}

double PowerOfTen(int n) {
  static constexpr int kLowest = -30;
  static constexpr double kPowers[] = {1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (n >= kLowest && n < kLowest + static_cast<int>(std::size(kPowers))) return kPowers[n - kLowest];
  return std::pow(10.0, n);
}

long double RoundToPowerOfTen(long double x, int n) {
  const long double p = powerOfTen(n);
  if (const std::optional<long double> result = outsideQuotientRange(x, p)) return *result;
  const long double c = CheckedDivide(x, p);
  const long double step = FloatPrecision(static_cast<double>(c));
  if (x >= 0) return p * std::trunc(c + 0.5L + step);
  return p * -std::trunc(std::fabs(c) + 0.5L + step);
}

long double TruncToPowerOfTen(long double x, int n) {
  const long double p = powerOfTen(n);
  if (const std::optional<long double> result = outsideQuotientRange(x, p)) return *result;
  return p * std::trunc(CheckedDivide(x, p));
}

long double Factorial(long double x) {
  const int n = RoundToInt32(static_cast<double>(x));
  if (n < 0 || n > 65) throw KrvError("Factorial parameter out of range.");
  long double product = 1;
  for (int i = 2; i <= n; ++i) product *= i;
  return product;
}

long double Permutations(long double N, long double R) {
  return CheckedDivide(Factorial(N), Factorial(N - R));
}

long double Combinations(long double N, long double R) {
  return CheckedDivide(Factorial(N), Factorial(N - R) * Factorial(R));
}

int GreatestCommonDivisor(long double A, long double B) {
  std::int64_t a = 0;
  std::int64_t b = 0;
  if (!wholeOperands(A, B, a, b)) return 0;
  a = std::abs(a);
  b = std::abs(b);
  while (b != 0) a = std::exchange(b, a % b);
  if (a > INT_MAX) RaiseRangeError();  // gcd(-2^31, -2^31) = 2^31
  return static_cast<int>(a);
}

long double LeastCommonMultiple(long double A, long double B) {
  return std::fabs(CheckedDivide(A * B, static_cast<long double>(GreatestCommonDivisor(A, B))));
}

long double DivideByGcd(long double A, long double B) {
  const int g = GreatestCommonDivisor(A, B);
  return g == 0 ? A : A / g;
}

void ReduceFraction(long double& numerator, long double& denominator) {
  if (denominator == 0) return;
  const int g = GreatestCommonDivisor(numerator, denominator);
  if (g == 0) return;
  numerator /= g;
  denominator /= g;
}

int NearestInteger(long double x) {
  const int rounded = RoundToInt32(static_cast<double>(x));
  if (std::fabs(rounded - x) < 1e-8L) return rounded;
  const long double truncated = std::trunc(x);
  if (truncated < INT_MIN || truncated > INT_MAX) RaiseRangeError();
  return static_cast<int>(truncated);
}

int PrimeFactors(int n, TPrimeList& factors) {
  factors.clear();
  factors.reserve(31);  // no int has more
  forEachPrimeFactor(n, [&factors](std::size_t i) { factors.push_back(PrimeTable[i]); });
  return static_cast<int>(factors.size());
}

long double SquareFactor(long double x) {
  x = std::fabs(x);
  if (x > 1e8L) return 0;
  TPrimeList factors;
  const int count = PrimeFactors(NearestInteger(x), factors);
  long double result = 1;
  for (int i = 1; i < count; ++i) {
    if (factors[i - 1] != 0 && factors[i - 1] == factors[i]) {
      result *= factors[i];
      factors[i - 1] = 0;
      factors[i] = 0;
    }
  }
  return result;
}

long double SquareFreePart(long double x) {
  const long double root = SquareFactor(x);
  return CheckedDivide(x, root * root);
}

namespace {

// A prime among the candidates from Min to Max that is not excluded, uniform over them
// in ascending order, found by its index among the candidates without listing them.
int PickAcceptablePrime(const RelativePrimeCandidates& candidates, int Min, int Max,
                        const std::vector<int>& exclusions) {
  const RelativePrimeCandidates::Range range = candidates.within(std::max(Min, 2), Max);
  std::vector<std::ptrdiff_t> excluded;
  for (int v : exclusions) {
    const std::ptrdiff_t index = candidates.countBelow(v);
    if (index >= range.first && index < range.last && candidates.at(index) == v) excluded.push_back(index);
  }
  std::sort(excluded.begin(), excluded.end());
  excluded.erase(std::unique(excluded.begin(), excluded.end()), excluded.end());
  const std::ptrdiff_t count = range.last - range.first - static_cast<std::ptrdiff_t>(excluded.size());
  if (count <= 0) raiseNoRelativePrime();
  std::ptrdiff_t index = range.first + RandomInt(static_cast<int>(count));
  for (std::ptrdiff_t skipped : excluded) index += skipped <= index;
  return candidates.at(index);
}

}  // namespace

int PickRelativePrime(int n, int Min, int Max, const std::vector<int>& exclusions, bool primeOnly) {
  if (!primeOnly && exclusions.empty()) return RelativePrimeDraw(n, Min, Max).Next();
  const RelativePrimeCandidates candidates(n, Max);
  if (primeOnly) return PickAcceptablePrime(candidates, Min, Max, exclusions);

  const std::vector<int> listed = candidates.list();
  const PartnerFinder finder(listed, Min, Max, exclusions);
  const std::vector<int> firstFactors = finder.withPartners();
  if (firstFactors.empty()) raiseNoRelativePrime();
  const int d = firstFactors[RandomInt(static_cast<int>(firstFactors.size()))];
  const std::vector<int> partners = finder.partners(d);
  return d * partners[RandomInt(static_cast<int>(partners.size()))];
}

long double NormalDensity(long double mu, long double sd, long double x) {
  const long double scale = CheckedDivide(1.0L, sd * std::sqrt(2 * std::numbers::pi_v<long double>));
  const long double z = x - mu;
  return scale * std::exp(-CheckedDivide(z * z, 2 * sd * sd));
}

long double NormalCdf(long double x) {
  // The last term below is INF × 0 at infinity.
  if (std::isinf(x)) return x > 0 ? 1 : 0;
  const long double x2 = x * x;
  const long double sum = 7 * std::exp(-x2 / 2) + 16 * std::exp(-x2 * (2 - std::numbers::sqrt2_v<long double>)) +
                          (7 + std::numbers::pi_v<long double> / 4 * x2) * std::exp(-x2);
  const int sign = (x > 0) - (x < 0);
  return 0.5L + 0.5L * sign * std::sqrt(std::max(0.0L, 1 - sum / 30));  // rounding can dip below 0 near x = 0
}

void SortRealsByValue(std::span<long double> values, bool descending) {
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(values.size());
  for (std::ptrdiff_t gap = n / 2; gap > 0; gap /= 2) {
    for (std::ptrdiff_t i = 0; i + gap < n; ++i) {
      for (std::ptrdiff_t j = i; j >= 0; j -= gap) {
        const bool outOfOrder = descending ? values[j] < values[j + gap] : values[j] > values[j + gap];
        if (!outOfOrder) break;
        std::swap(values[j], values[j + gap]);
      }
    }
  }
}

bool InRangeWithTolerance(long double X, long double B1, long double B2, long double Tol) {
  return std::min(B1, B2) - Tol <= X && X <= std::max(B1, B2) + Tol;
}

}  // namespace krv
