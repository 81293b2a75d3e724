#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace krv {

// Numeric routines shared by the expression engine, the variable generator, the answer
// evaluator, the number formatter and the graphs. Reals are long double (at least the
// double range); whole numbers are 32-bit. Values outside the 32-bit range where a whole
// number is needed raise "Range check error"; floating-point faults raise FloatError
// (core/float_checks.h).

// The precision step of a value: 10^(ceil(log10 |x|) - 14), or 1e-10 when |x| < 1e-10.
// Moving a value one step away from zero before it is rounded for display, floored or
// ceiled keeps a stored 2.675 (really 2.67499999...) on the side it was written.
double FloatPrecision(double x);

// Every prime below 10 000 (2 .. 9973), ascending.
extern const std::array<int, 1229> PrimeTable;
using TPrimeList = std::vector<int>;

// A equals B within Eps; Eps 0 stands for max(1e-8, min(A, B) * 1e-8) (signed minimum:
// relative for large positive values, absolute 1e-8 otherwise). Infinities are equal only
// to an infinity of the same sign. NaN raises the invalid-operation error.
bool FloatsEqual(long double A, long double B, long double Eps);
// A equals B within the platform's default tolerance: |A - B| <= max(1e-12, 1e-12 *
// min(|A|, |B|)). Used where the drawing code asks whether two points coincide.
bool SameWithinDefaultTolerance(double A, double B);

// 10^n: the same double as std::pow(10.0, n), without its cost for -30 <= n <= 22.
double PowerOfTen(int n);

// x rounded to a multiple of 10^n, halves away from zero; the precision step makes a
// stored 2.675 round to 2.68.
long double RoundToPowerOfTen(long double x, int n);
// 10^n * trunc(x / 10^n).
long double TruncToPowerOfTen(long double x, int n);

// n! for x rounded to n (halves to even); n outside 0..65 raises
// "Factorial parameter out of range.".
long double Factorial(long double x);
long double Permutations(long double N, long double R);
long double Combinations(long double N, long double R);

// The greatest common divisor of A and B rounded to whole numbers (halves to even), always
// positive; 0 when A or B is 0 or lies more than 1e-9 from a whole number.
int GreatestCommonDivisor(long double A, long double B);
// |A * B / gcd(A, B)|; a gcd of 0 is a floating-point division fault.
long double LeastCommonMultiple(long double A, long double B);
// A / gcd(A, B), or A when the gcd is 0.
long double DivideByGcd(long double A, long double B);
// Both divided by their gcd when the denominator is not 0 and the gcd is not 0.
void ReduceFraction(long double& numerator, long double& denominator);

// round(x) (halves to even) when it lies within 1e-8 of x, else x truncated toward zero.
int NearestInteger(long double x);

// The prime factors of |n| in ascending order, repeated by multiplicity, into `factors`;
// returns their count (0 for n = 0 and n = ±1). A factor above 9973 raises the range error.
int PrimeFactors(int n, TPrimeList& factors);
// The largest k with k² dividing the whole number |x|; 0 when |x| > 10^8.
long double SquareFactor(long double x);
// x / SquareFactor(x)².
long double SquareFreePart(long double x);

// A random number in [Min, Max], not in `exclusions`, relatively prime to n: with
// `primeOnly` a prime below 10 000 that does not divide n, otherwise 1, such a prime or the
// product of two of them. The first factor is uniform among those that have an acceptable
// partner, the second uniform among its partners. Draws from the shared generator
// (core/random.h). Raises "Could not find a relative prime given the constraints." when
// no number qualifies.
int PickRelativePrime(int n, int Min, int Max, const std::vector<int>& exclusions, bool primeOnly);

// The numbers a relative prime to n is made of, ascending: 1, then every prime of the
// table up to Max that does not divide n. They are counted and indexed in the prime
// table without being listed. Raises the range error when n has a factor above the table.
class RelativePrimeCandidates {
 public:
  RelativePrimeCandidates(int n, int Max);
  std::ptrdiff_t size() const { return 1 + primeCount_ - factorCount_; }
  // The candidate at `index` (< size()).
  int at(std::ptrdiff_t index) const;
  // The index of the first candidate >= v: how many lie below v.
  std::ptrdiff_t countBelow(std::int64_t v) const;
  // The candidates in [low, high] as indexes [first, last).
  struct Range {
    std::ptrdiff_t first, last;
  };
  Range within(std::int64_t low, std::int64_t high) const;
  // Every candidate, the runs of primes between the factors copied whole.
  std::vector<int> list() const;

 private:
  std::ptrdiff_t primeCount_;
  // The table indexes of the distinct factors of n among the primes up to Max,
  // ascending; no int has more than nine distinct prime factors.
  std::array<std::size_t, 9> factorIndexes_{};
  int factorCount_ = 0;
};

// PickRelativePrime(n, Min, Max, {}, false) with what depends only on n and the bounds
// worked out once: a caller that draws again under the same rule keeps one. Each Next()
// consumes the random stream exactly as that call does.
class RelativePrimeDraw {
 public:
  RelativePrimeDraw(int n, int Min, int Max);
  bool Draws(int n, int Min, int Max) const { return n == n_ && Min == min_ && Max == max_; }
  int Next() const;
  // How many first factors Next() draws among.
  std::ptrdiff_t FirstFactorCount() const { return below_ + within_; }
  // Lists every first factor with its partners, so that Next() reads them rather than
  // counting them in the prime table: a draw kept for many calls. Costs
  // FirstFactorCount() + 1 ints for the factors and as many for the partners.
  void ListChoices();

 private:
  // A first factor and the run of candidates its partners are.
  struct Choice {
    int factor;
    int partnersFirst;
    int partnersCount;
  };
  Choice ChoiceAt(std::ptrdiff_t k) const;
  Choice ChoiceOf(int d) const;

  int n_, min_, max_;
  RelativePrimeCandidates candidates_;
  // Filled by ListChoices: each first factor's choice, and the candidates their partners
  // are among.
  std::vector<Choice> choices_;
  std::vector<int> listed_;
  // The candidates below Min that have a partner (they come first), then those from Min
  // to Max (each has the partner 1), starting at index `withinFirst_`.
  std::ptrdiff_t below_ = 0;
  std::ptrdiff_t withinFirst_ = 0;
  std::ptrdiff_t within_ = 0;
  // The candidate after 1 (beyond every int when there is none).
  std::int64_t secondCandidate_ = std::int64_t{1} << 32;
};

// The normal density with mean mu and standard deviation sd at x (sd = 0 is a division fault).
long double NormalDensity(long double mu, long double sd, long double x);
// An approximation of the standard normal distribution function (absolute error below
// 3.1e-5); NormalCdf(0) = 0.5.
long double NormalCdf(long double x);

// Shell sort in place, ascending or descending.
void SortRealsByValue(std::span<long double> values, bool descending);

// min(B1, B2) - Tol <= X <= max(B1, B2) + Tol.
bool InRangeWithTolerance(long double X, long double B1, long double B2, long double Tol);

}  // namespace krv
