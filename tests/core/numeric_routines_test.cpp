/*
 * Checks the numeric helpers against hand-worked values and against slower reference versions
 * written here. Fixed cases cover tolerant comparison, rounding, factorials, divisors, factoring,
 * the normal distribution and sorting; the prime table is compared with a sieve. The random pick
 * of a relative prime is held to a brute-force definition that must use the same random stream.
 * Those tests therefore seed the shared generator before each run they compare, and an additional
 * or missing draw on either side makes them fail.
 */
#include "core/numeric_routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <set>
#include <vector>

#include "core/float_checks.h"
#include "core/random.h"
#include "platform/rtl/float_format.h"
#include "support/error_of.h"

namespace krv {
namespace {

TEST(NumericRoutines, FloatsEqual) {
  // The gap of 5 is 5e-9 of 1e9, inside the relative 1e-8. The same gap between negative values is
  // measured absolutely and is far too large.
  EXPECT_TRUE(FloatsEqual(1e9, 1e9 + 5, 0));      // relative 1e-8 for large positive values
  EXPECT_FALSE(FloatsEqual(-1e9, -1e9 - 5, 0));   // absolute 1e-8 otherwise
  EXPECT_TRUE(FloatsEqual(1, 1 + 5e-9, 0));
  // A gap exactly as large as the third argument still counts as equal.
  EXPECT_TRUE(FloatsEqual(1, 1.5, 0.5));
  // Subtracting equal infinities gives NaN, so they cannot be judged by their difference.
  EXPECT_TRUE(FloatsEqual(INFINITY, INFINITY, 0));
  EXPECT_FALSE(FloatsEqual(INFINITY, -INFINITY, 0));
  EXPECT_FALSE(FloatsEqual(INFINITY, 1e300, 0));
  EXPECT_EQ(errorOf([] { FloatsEqual(NAN, 1, 0); }), "Invalid floating point operation");
}

TEST(NumericRoutines, PowersOfTenAreThoseOfPow) {
  // The comparison is exact, not approximate. The range runs past both ends of double, so the
  // zeros below the smallest value and the infinities above the largest must match too.
  for (int n = -400; n <= 400; ++n) ASSERT_EQ(PowerOfTen(n), std::pow(10.0, n)) << n;
}

// The second argument is the exponent of the last place kept: -2 keeps hundredths, 2 keeps
// hundreds. Rounding takes halves away from zero (-2.5 gives -3), while truncation goes toward
// zero (-2.59 to tenths gives -2.5).
TEST(NumericRoutines, RoundingToPowersOfTen) {
  EXPECT_DOUBLE_EQ(static_cast<double>(RoundToPowerOfTen(2.675, -2)), 2.68);  // stored as 2.67499...
  EXPECT_DOUBLE_EQ(static_cast<double>(RoundToPowerOfTen(-2.5, 0)), -3);
  EXPECT_DOUBLE_EQ(static_cast<double>(RoundToPowerOfTen(1234, 2)), 1200);
  EXPECT_DOUBLE_EQ(static_cast<double>(TruncToPowerOfTen(-2.59, -1)), -2.5);
  EXPECT_DOUBLE_EQ(static_cast<double>(TruncToPowerOfTen(1299, 2)), 1200);
}

TEST(NumericRoutines, FactorialsAndCombinations) {
  EXPECT_EQ(Factorial(2.4), 2);
  EXPECT_EQ(Factorial(0), 1);
  EXPECT_EQ(Factorial(2.5), 2);  // 2.5 rounds to even
  // The gamma function at 66 equals 65!, the largest factorial accepted. It has too many digits to
  // be held exactly, hence a relative bound.
  const long double expected = std::tgamma(66.0L);
  EXPECT_LT(std::fabs(Factorial(65) - expected) / expected, 1e-15L);
  EXPECT_EQ(errorOf([] { Factorial(66); }), "Factorial parameter out of range.");
  EXPECT_EQ(errorOf([] { Factorial(-1); }), "Factorial parameter out of range.");
  // 3e9 does not fit a 32-bit integer, so the conversion fails before the factorial's own limit is
  // looked at.
  EXPECT_EQ(errorOf([] { Factorial(3e9); }), "Range check error");
  EXPECT_EQ(Permutations(5, 2), 20);
  EXPECT_EQ(Combinations(5, 2), 10);
  // Choosing 7 from 5 needs the factorial of -2, which is where this message comes from.
  EXPECT_EQ(errorOf([] { Combinations(5, 7); }), "Factorial parameter out of range.");
}

// A divisor of 0 stands for "none": it is the answer when an argument is zero or not whole, as
// with 12.5 and 5. Signs are ignored, and 12 + 1e-10 is near enough to count as 12.
TEST(NumericRoutines, DivisorsAndFractions) {
  struct Case {
    long double a, b;
    int gcd;
  } cases[] = {{12, 18, 6}, {12.5, 5, 0}, {0, 5, 0}, {-12, 18, 6}, {18, -12, 6}, {7, 13, 1}, {12 + 1e-10, 18, 6}};
  for (const Case& c : cases) EXPECT_EQ(GreatestCommonDivisor(c.a, c.b), c.gcd) << c.a << " " << c.b;
  EXPECT_EQ(errorOf([] { GreatestCommonDivisor(3e9, 5); }), "Range check error");
  EXPECT_EQ(LeastCommonMultiple(-4, 6), 12);
  // 0.5 is not whole, so the common divisor is 0 and the multiple is divided by it.
  EXPECT_EQ(errorOf([] { LeastCommonMultiple(4, 0.5); }), "Floating point division by zero");
  EXPECT_EQ(DivideByGcd(12, 18), 2);
  // With no common divisor the first argument comes back unchanged instead of being divided by 0.
  EXPECT_EQ(DivideByGcd(2.5, 5), 2.5);

  long double numerator = 6, denominator = -8;
  // Both parts are divided by 2 and the minus stays where it was, in the denominator.
  ReduceFraction(numerator, denominator);
  EXPECT_EQ(numerator, 3);
  EXPECT_EQ(denominator, -4);
  numerator = 6, denominator = 0;
  ReduceFraction(numerator, denominator);
  EXPECT_EQ(numerator, 6);

  // Despite the name, this truncates unless the value is within a small tolerance of a whole
  // number: 2.999999999 gives 3, but 2.9 gives 2.
  EXPECT_EQ(NearestInteger(2.999999999), 3);
  EXPECT_EQ(NearestInteger(2.9), 2);
  EXPECT_EQ(NearestInteger(-2.9), -2);
}

TEST(NumericRoutines, PrimeTableMatchesASieve) {
  std::vector<bool> composite(10000, false);
  std::vector<int> sieve;
  for (int i = 2; i < 10000; ++i) {
    if (composite[i]) continue;
    sieve.push_back(i);
    // Smaller multiples of i were already struck out by smaller primes, so the start can be i * i.
    // The largest i, 9999, squares to under 10^8 and fits an int.
    for (int j = i * i; j < 10000; j += i) composite[j] = true;
  }
  ASSERT_EQ(sieve.size(), 1229u);
  // This walks as many entries as the sieve has, so the table must be at least that long; the last
  // entry is checked on its own below.
  EXPECT_TRUE(std::equal(sieve.begin(), sieve.end(), PrimeTable.begin()));
  EXPECT_EQ(PrimeTable.back(), 9973);
}

TEST(NumericRoutines, PrimeAndSquareFactors) {
  TPrimeList factors;
  EXPECT_EQ(PrimeFactors(72, factors), 5);
  EXPECT_EQ(factors, (TPrimeList{2, 2, 2, 3, 3}));
  // The list is replaced on each call, not extended: the factors of 72 are gone. The sign of the
  // number is ignored.
  EXPECT_EQ(PrimeFactors(-9973, factors), 1);
  EXPECT_EQ(factors, (TPrimeList{9973}));
  // A product of two table primes can be factored although it is far larger than the table's last
  // entry.
  EXPECT_EQ(PrimeFactors(9973 * 9973, factors), 2);
  EXPECT_EQ(PrimeFactors(1, factors), 0);
  EXPECT_EQ(PrimeFactors(0, factors), 0);
  // 10007 is the first prime after the table, so neither it nor a multiple of it can be fully
  // factored.
  EXPECT_EQ(errorOf([&] { PrimeFactors(10007, factors); }), "Range check error");
  EXPECT_EQ(errorOf([&] { PrimeFactors(2 * 10007, factors); }), "Range check error");

  // The result is the largest number whose square divides the argument: 72 = 36 * 2 gives 6,
  // leaving 2 as the square-free part.
  EXPECT_EQ(SquareFactor(72), 6);
  EXPECT_EQ(SquareFactor(-72), 6);
  EXPECT_EQ(SquareFactor(7), 1);
  EXPECT_EQ(SquareFactor(0), 1);
  EXPECT_EQ(SquareFactor(16), 4);
  // 0 marks an argument beyond the supported size. SquareFreePart divides by that factor squared,
  // which leads to the division error below.
  EXPECT_EQ(SquareFactor(2e8), 0);
  EXPECT_EQ(SquareFreePart(72), 2);
  EXPECT_EQ(errorOf([] { SquareFreePart(2e8); }), "Floating point division by zero");
}

TEST(NumericRoutines, PickRelativePrimeInPrimeMode) {
  SeedRandom(7);
  // These are the primes up to 20 that do not divide 6; 1 is not offered in prime mode.
  const std::set<int> allowed{5, 7, 11, 13, 17, 19};
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = PickRelativePrime(6, 2, 20, {}, true);
    ASSERT_TRUE(allowed.count(v)) << v;
    seen.insert(v);
  }
  // With 2000 draws over six values, one that never turns up points to a faulty pick and not to
  // bad luck.
  EXPECT_EQ(seen, allowed);
  EXPECT_EQ(PickRelativePrime(6, 2, 20, {5, 7, 11, 13, 17}, true), 19);
  // Between 2 and 4 there are only the primes 2 and 3, and both divide 6.
  EXPECT_EQ(errorOf([] { PickRelativePrime(6, 2, 4, {}, true); }),
            "Could not find a relative prime given the constraints.");
}

TEST(NumericRoutines, PickRelativePrimeProductsStayCoprimeAndInRange) {
  SeedRandom(11);
  struct Case {
    int n, min, max;
  } cases[] = {{6, 2, 20}, {30, 10, 100}, {0, 1, 50}, {1001, 1000, 5000}, {12, 1, 1}};
  for (const Case& c : cases) {
    for (int i = 0; i < 200; ++i) {
      const int v = PickRelativePrime(c.n, c.min, c.max, {}, false);
      ASSERT_TRUE(v >= c.min && v <= c.max) << v;
      // Zero is treated as having no prime factors, so anything in range may be picked; gcd(v, 0)
      // is v and would fail the check.
      if (c.n != 0) {
        ASSERT_EQ(std::gcd(v, c.n), 1) << c.n << " " << v;
      }
    }
  }
  // 1·1 and 5·5 excluded: 25 only comes as 5·5, 1 only as 1·1.
  for (int i = 0; i < 200; ++i) {
    const int v = PickRelativePrime(6, 1, 30, {1, 25}, false);
    ASSERT_TRUE(v != 1 && v != 25) << v;
  }
}

// The pick as documented, by brute force over every pair: the first factor uniform among
// the ascending candidates that have a partner, then the partner uniform among its own.
std::vector<int> CandidatesByDefinition(int n, int Max) {
  TPrimeList factors;
  PrimeFactors(n, factors);
  // 1 leads the list so that a pick may be a single prime (1 times p) or 1 itself. For n = 6 and
  // Max = 20 the list is 1, 5, 7, 11, 13, 17, 19.
  std::vector<int> candidates{1};
  for (int p : PrimeTable) {
    if (p <= Max && std::find(factors.begin(), factors.end(), p) == factors.end()) candidates.push_back(p);
  }
  return candidates;
}

int RelativePrimeByDefinition(int n, int Min, int Max, const std::vector<int>& exclusions) {
  const std::vector<int> candidates = CandidatesByDefinition(n, Max);
  const auto partnersOf = [&](int d) {
    // For n = 6 and the range 1 to 30, d = 5 has the partners 1 and 5, since 5 * 7 is already too
    // large, and d = 7 has only 1.
    std::vector<int> partners;
    for (int e : candidates) {
      const long long product = static_cast<long long>(d) * e;
      if (product >= Min && product <= Max && std::find(exclusions.begin(), exclusions.end(), product) == exclusions.end())
        partners.push_back(e);
    }
    return partners;
  };
  std::vector<int> first;
  for (int d : candidates) {
    if (!partnersOf(d).empty()) first.push_back(d);
  }
  // Candidates are at least 1, so no product is 0 and 0 can mean "nothing qualifies". Returning
  // here also leaves the random stream untouched.
  if (first.empty()) return 0;
  // Two draws, first factor then partner, in this order. The result is not uniform over the
  // products: for n = 6 and 1 to 30 there are nine first factors, and 25 comes up once in 18 picks
  // (1/9 for the 5, then 1/2 for its partner 5).
  const int d = first[RandomInt(static_cast<int>(first.size()))];
  const std::vector<int> partners = partnersOf(d);
  return d * partners[RandomInt(static_cast<int>(partners.size()))];
}

// One row of arguments for PickRelativePrime, used in both modes. The exclusions may hold repeats
// and numbers that could not be picked anyway.
struct PickCase {
  int n, min, max;
  std::vector<int> exclusions;
};

// PickRelativePrime against `byDefinition` for 50 seeds: the same number from the same
// stream, which goes on alike after it, or the error where the definition finds none.
void ExpectPicksAsDefined(const PickCase& c, bool primeOnly,
                          int (*byDefinition)(int n, int Min, int Max, const std::vector<int>& exclusions)) {
  for (int i = 0; i < 50; ++i) {
    SeedRandom(100 + i);
    const int expected = byDefinition(c.n, c.min, c.max, c.exclusions);
    // This extra draw records where the stream stands after the definition's pick. The same draw
    // after the real pick must match, which catches a routine that gives the right number with a
    // different count of draws.
    const int next = RandomInt(1 << 30);
    SeedRandom(100 + i);
    if (expected == 0) {
      EXPECT_EQ(errorOf([&] { PickRelativePrime(c.n, c.min, c.max, c.exclusions, primeOnly); }),
                "Could not find a relative prime given the constraints.")
          << c.n << " [" << c.min << "," << c.max << "]";
      // Whether anything qualifies does not depend on the seed, so one round is enough.
      return;
    }
    ASSERT_EQ(PickRelativePrime(c.n, c.min, c.max, c.exclusions, primeOnly), expected)
        << c.n << " [" << c.min << "," << c.max << "] seed " << 100 + i;
    ASSERT_EQ(RandomInt(1 << 30), next) << "the stream goes on alike after the pick";
  }
}

TEST(NumericRoutines, PickRelativePrimeDrawsAsDefined) {
  const PickCase cases[] = {
      {30, 2, 500, {}},          {6, -40, 60, {25, 35, 1}},   {0, 1, 50, {49}},    {7, 100, 200, {101, 103, 121}},
      {1, 9000, 10000, {}},      {30, -500, -2, {}},          {12, 1, 1, {}},      {210, 1, 2, {}},
      {6, 5, 5, {}},             {2, 19000, 20000, {19997}},  {6, -5, 0, {}},      {5, 0, 0, {}},
      {1, 3, 60, {}},            {30, 7, 7, {}},              {4, 0, 1, {}},       {30, 100, 500, {}},
      {1, 1, 1, {}},             {30, 2, 12, {}},             {6, 50, 60, {}},
      // nine distinct factors; repeated and negative ones; a factor above Max;
      // every prime of the table a candidate
      {223092870, 1, 2000, {}},  {-72, 2, 300, {}},           {2 * 9973, 9000, 99000000, {}},
      {INT_MIN, 1, 100, {}},     {30, 1000000, INT_MAX, {}},  {223092870, 29, 29, {}}};
  for (const PickCase& c : cases) {
    ExpectPicksAsDefined(c, false, RelativePrimeByDefinition);
    // A draw kept for the rule gives the same numbers from the same stream.
    if (!c.exclusions.empty() || !errorOf([&] { PickRelativePrime(c.n, c.min, c.max, {}, false); }).empty()) continue;
    // RelativePrimeDraw takes no exclusions, so only rows without them, and with something to
    // pick, come this far. Twenty direct calls set the sequence that both forms of the kept draw
    // must repeat.
    SeedRandom(7);
    std::vector<int> called;
    for (int i = 0; i < 20; ++i) called.push_back(PickRelativePrime(c.n, c.min, c.max, {}, false));
    SeedRandom(7);
    // Built after seeding on purpose: if construction consumed a random number, the whole sequence
    // would shift.
    const RelativePrimeDraw kept(c.n, c.min, c.max);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(kept.Next(), called[i]) << c.n << " [" << c.min << "," << c.max << "]";
    // And so does one whose choices are listed.
    SeedRandom(7);
    RelativePrimeDraw listed(c.n, c.min, c.max);
    // Listing the choices may change how a pick is found, but neither the numbers nor the draws it
    // takes.
    listed.ListChoices();
    for (int i = 0; i < 20; ++i) ASSERT_EQ(listed.Next(), called[i]) << c.n << " [" << c.min << "," << c.max << "] listed";
  }
  EXPECT_EQ(errorOf([] { RelativePrimeDraw(6, 100000000, 2147483647).Next(); }),
            "Could not find a relative prime given the constraints.");
  EXPECT_EQ(errorOf([] {
              RelativePrimeDraw listed(6, 100000000, 2147483647);
              listed.ListChoices();
              listed.Next();
            }),
            "Could not find a relative prime given the constraints.");
  // Here construction alone must raise the error, as 10007 lies beyond the prime table; Next is
  // not called.
  EXPECT_EQ(errorOf([] { RelativePrimeDraw(2 * 10007, 1, 100); }), "Range check error");
}

// The prime-only pick as documented: uniform among the acceptable candidates, ascending.
int PrimeByDefinition(int n, int Min, int Max, const std::vector<int>& exclusions) {
  // One draw over the ascending list, so order matters as much as content. For n = 6, 2 to 20
  // without 5 and 7, the list is 11, 13, 17, 19. An empty list gives 0 without drawing.
  std::vector<int> acceptable;
  for (int v : CandidatesByDefinition(n, Max)) {
    if (v != 1 && v >= Min && v <= Max && std::find(exclusions.begin(), exclusions.end(), v) == exclusions.end())
      acceptable.push_back(v);
  }
  return acceptable.empty() ? 0 : acceptable[RandomInt(static_cast<int>(acceptable.size()))];
}

TEST(NumericRoutines, PickRelativePrimeInPrimeModeDrawsAsDefined) {
  // The rows include repeated exclusions, exclusions that are not candidates (1, 98), the full int
  // range, a range beyond the table and cases where nothing is left.
  const PickCase cases[] = {
      {0, 2, 20, {}},       {6, 2, 20, {5, 7}},       {30, -50, 100, {1, 2, 31, 31, 97, 98}},
      {0, 1, 2, {}},        {0, INT_MIN, INT_MAX, {}}, {0, 9000, 10000, {9001, 9973, 4, 20000}},
      {-72, 3, 3, {}},      {0, 4, 4, {}},            {223092870, 1, 2000, {31, 37, 1999}},
      {1, 2, 3, {2, 3}},    {0, 10000, INT_MAX, {}},   {2 * 9973, 9900, 9973, {9901}}};
  for (const PickCase& c : cases) ExpectPicksAsDefined(c, true, PrimeByDefinition);
}

TEST(NumericRoutines, PickRelativePrimeFailsWhenNothingQualifies) {
  // No product of two primes below 10 000 reaches 10^8 (bench_numeric_routines times it).
  EXPECT_EQ(errorOf([] { PickRelativePrime(6, 100000000, 2147483647, {}, false); }),
            "Could not find a relative prime given the constraints.");
  // Two primes from 5 upward multiply to at least 25, so within 20 only 1 and the single primes
  // are possible, and all of them are excluded.
  EXPECT_EQ(errorOf([] { PickRelativePrime(6, 2, 20, {1, 5, 7, 11, 13, 17, 19}, false); }),
            "Could not find a relative prime given the constraints.");
  // A number with a prime factor beyond the table cannot be checked.
  EXPECT_EQ(errorOf([] { PickRelativePrime(2 * 10007, 1, 100, {}, false); }), "Range check error");
}

TEST(NumericRoutines, NormalDistribution) {
  EXPECT_EQ(NormalCdf(0), 0.5);
  EXPECT_EQ(NormalCdf(INFINITY), 1);
  EXPECT_EQ(NormalCdf(-INFINITY), 0);
  for (int i = -800; i <= 800; ++i) {
    const double x = i / 100.0;
    // The function is an approximation, held here to 3.1e-5 against the exact relation 0.5 *
    // erfc(-x / sqrt(2)) in steps of 0.01 from -8 to 8.
    ASSERT_LT(std::fabs(static_cast<double>(NormalCdf(x)) - 0.5 * std::erfc(-x / std::sqrt(2.0))), 3.1e-5) << x;
  }
  EXPECT_EQ(rtl::FloatToStr(static_cast<double>(NormalDensity(0, 1, 0))), "0.398942280401433");
  // The arguments are mean, deviation and point: 12 lies one deviation above 10, and the standard
  // density there, 0.24197, is halved by the deviation of 2.
  EXPECT_NEAR(static_cast<double>(NormalDensity(10, 2, 12)), 0.120985362259572, 1e-15);
  EXPECT_EQ(errorOf([] { NormalDensity(0, 0, 1); }), "Floating point division by zero");
}

TEST(NumericRoutines, SortsAndRanges) {
  std::vector<long double> values{5, 3};
  SortRealsByValue(values, false);
  EXPECT_EQ(values, (std::vector<long double>{3, 5}));
  values = {4, -1, 9, 2.5, 9, 0, 7};
  // true sorts from largest to smallest, and equal values are both kept.
  SortRealsByValue(values, true);
  EXPECT_EQ(values, (std::vector<long double>{9, 9, 7, 4, 2.5, 0, -1}));
  SortRealsByValue(values, false);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));

  // The bounds may come in either order. The tolerance widens the range at its ends, so 1 to 2
  // reaches down to 0.9 and 0.85 stays outside.
  EXPECT_TRUE(InRangeWithTolerance(1.05, 2, 1, 0.1));
  EXPECT_FALSE(InRangeWithTolerance(0.85, 1, 2, 0.1));
}

}  // namespace
}  // namespace krv
