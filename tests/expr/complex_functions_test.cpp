// The elementary functions against GSL's complex functions, on a grid that keeps off the
// branch cuts (which lie on the axes and on the real segments beyond ±1).
#include <gsl/gsl_complex.h>
#include <gsl/gsl_complex_math.h>
#include <gtest/gtest.h>

#include <complex>

#include "expr/function_node.h"
#include "expr/simple_nodes.h"

namespace krv {
namespace {

using Complex = std::complex<double>;

// Builds the function node straight from its code, with no parser involved, and widens the result
// to complex so that real results compare the same way.
Complex evaluate(std::uint8_t code, std::vector<Complex> arguments) {
  std::vector<ExprPtr> nodes;
  for (Complex z : arguments) nodes.push_back(std::make_unique<TKRVExprLiteral>(Variant(z)));
  return TKRVExprFunction(code, std::move(nodes)).Evaluate().toComplex();
}

Complex fromGsl(gsl_complex z) { return {GSL_REAL(z), GSL_IMAG(z)}; }
gsl_complex toGsl(Complex z) { return gsl_complex_rect(z.real(), z.imag()); }

// Zero is left out so that both parts of each z are nonzero, which keeps all 64 points off the
// axes. The magnitudes lie on both sides of 1, where several inverse functions change behaviour.
const double kGrid[] = {-2.5, -1.3, -0.7, -0.3, 0.3, 0.7, 1.3, 2.5};

// The bound is relative: for an expected magnitude of 2 the difference may be at most 2e-13, and
// an expected zero would demand an exact match.
void expectClose(Complex actual, Complex expected, const std::string& what) {
  EXPECT_LE(std::abs(actual - expected), 1e-13 * std::abs(expected))
      << what << ": " << actual << " against " << expected;
}

TEST(ComplexFunctions, AgreeWithGsl) {
  struct Case {
    std::uint8_t code;
    gsl_complex (*reference)(gsl_complex);
  } cases[] = {
      {fcSin, gsl_complex_sin},         {fcCos, gsl_complex_cos},         {fcTan, gsl_complex_tan},
      {fcSec, gsl_complex_sec},         {fcCsc, gsl_complex_csc},         {fcCot, gsl_complex_cot},
      {fcArcSin, gsl_complex_arcsin},   {fcArcCos, gsl_complex_arccos},   {fcArcTan, gsl_complex_arctan},
      {fcArcSec, gsl_complex_arcsec},   {fcArcCsc, gsl_complex_arccsc},   {fcArcCot, gsl_complex_arccot},
      {fcSinh, gsl_complex_sinh},       {fcCosh, gsl_complex_cosh},       {fcTanh, gsl_complex_tanh},
      {fcSech, gsl_complex_sech},       {fcCsch, gsl_complex_csch},       {fcCoth, gsl_complex_coth},
      {fcArcSinh, gsl_complex_arcsinh}, {fcArcCosh, gsl_complex_arccosh}, {fcArcTanh, gsl_complex_arctanh},
      {fcArcSech, gsl_complex_arcsech}, {fcArcCsch, gsl_complex_arccsch}, {fcArcCoth, gsl_complex_arccoth},
      {fcExp, gsl_complex_exp},         {fcLn, gsl_complex_log},          {fcLog, gsl_complex_log10},
      {fcSqrt, gsl_complex_sqrt},
  };
  for (const Case& c : cases) {
    for (double re : kGrid) {
      for (double im : kGrid) {
        const Complex z(re, im);
        const Complex expected = fromGsl(c.reference(toGsl(z)));
        const std::string name = FunctionNameTable[c.code];
        expectClose(evaluate(c.code, {z}), expected, name);
        // A twin is a second code for the same function and must meet the same reference. A
        // function without one maps to itself and is not evaluated twice.
        if (FunctionTwinTable[c.code] != c.code) {
          expectClose(evaluate(FunctionTwinTable[c.code], {z}), expected, FunctionNameTable[FunctionTwinTable[c.code]]);
        }
      }
    }
  }
}

TEST(ComplexFunctions, TwoArgumentFunctionsAndMagnitude) {
  for (double re : kGrid) {
    for (double im : kGrid) {
      const Complex z(re, im);
      // The base varies with im, so complex bases are covered too; it is never 1, whose logarithm
      // of zero would be the divisor.
      const Complex base(1.5, im);
      // The argument orders differ: the node takes the base first, GSL takes it second.
      expectClose(evaluate(fcLogX, {base, z}), fromGsl(gsl_complex_log_b(toGsl(z), toGsl(base))), "logx");
      // The degree comes first, so this is the cube root of z, compared with the principal power
      // 1/3.
      expectClose(evaluate(fcRtX, {3.0, z}), fromGsl(gsl_complex_pow_real(toGsl(z), 1.0 / 3)), "rtx");
      EXPECT_NEAR(evaluate(fcAbs, {z}).real(), gsl_complex_abs(toGsl(z)), 1e-15 * std::abs(z));
    }
  }
}

}  // namespace
}  // namespace krv
