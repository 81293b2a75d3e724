// Formulas stored side by side run as each formula's own program: the same bits, the
// same failure and the same error, whatever was stored before or dropped between them.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "document/problem.h"
#include "expr/expression.h"
#include "expr/real_program.h"
#include "platform/exception_message.h"

namespace krv {
namespace {

// What a run gives: its value's bits, that it gave no number, or the error it raised.
std::string Outcome(const std::function<bool(double&)>& run) {
  try {
    double value = 0;
    if (!run(value)) return "no number";
    return std::to_string(std::bit_cast<std::uint64_t>(value));
  } catch (const std::exception& e) {
    return "error: " + ExceptionMessage(e).toStdString();
  }
}

TEST(RealFormulaStore, RunsEachFormulaAsItsOwnProgram) {
  TKRVProblem problem;
  problem.LoadFromBytes(
      R"(<krv><objects><var name="A" type="int"/><var name="B" type="int"/></objects></krv>)");
  // Of different lengths, constants and kinds of step; the dropped ones are stored and
  // then dropped before the next is stored, as a plan drops a variable it cannot plan.
  struct Row {
    const char* text;
    bool dropped;
  };
  const Row rows[] = {{"~A+1000", false},      {"~A<>0", false},          {"~A*~A>400", true},
                      {"(~A+40)*3-~B", false}, {"100/(~A-~B)", false},    {"~A^~B", true},
                      {"-~A/8", false},         {"~A>=~B", false},         {"sqrt(~A)-~B*0.5", false},
                      {"2^~A+~B", false},       {"ln(~A)+abs(~B-3)", false}};
  std::vector<RealFormula> formulas;
  std::vector<RealFormulaStore::Stored> stored;
  RealFormulaStore store;
  for (const Row& row : rows) {
    TKRVExpression holder(&problem, QString::fromLatin1(row.text));
    holder.Parse();
    RealFormula formula;
    ASSERT_TRUE(holder.Tree() && formula.Compile(*holder.Tree(), &problem)) << row.text;
    store.KeepUpTo(stored.empty() ? nullptr : &stored.back());
    const RealFormulaStore::Stored at = store.Add(formula);
    if (row.dropped) continue;
    stored.push_back(at);
    formulas.push_back(std::move(formula));
  }
  const double numbers[] = {0, -0.0, 1, 2, 7.5, -3, 1e308, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  for (std::size_t f = 0; f < formulas.size(); ++f) {
    for (const double a : numbers) {
      for (const double b : numbers) {
        for (const bool formatted : {false, true}) {
          const RealFormula::Number read[] = {{a, formatted}, {b, !formatted}};
          const std::string own = Outcome([&](double& value) { return formulas[f].Run(read, value); });
          const std::string fromStore = Outcome([&](double& value) { return store.Run(stored[f], read, value); });
          ASSERT_EQ(fromStore, own) << "formula " << f << ", A " << a << ", B " << b << ", formatted " << formatted;
        }
      }
    }
  }
}

}  // namespace
}  // namespace krv
