/*
 * Tests the models an exercise can call as $Name(...), from the manager that registers and finds
 * them to the values and messages they give. Most cases evaluate an expression against the
 * fixture's problem and compare the resulting text. Others take a model object out of the manager
 * and look at the state an evaluation leaves in it. The root finder behind the rate models is also
 * tested alone, without a problem.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "document/model_manager.h"
#include "document/problem.h"
#include "expr/expression.h"
#include "expr/finance_models.h"
#include "expr/formula_model.h"
#include "expr/model_registration.h"
#include "expr/newton_ramson.h"
#include "expr/value_text.h"
#include "fake_expr_host.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "support/error_of.h"

namespace krv {
namespace {

// host is declared before problem, so it is constructed first and destroyed last. Its log collects
// the messages about model formulas that fail to parse. Each test gets a new fixture, so models
// added in one test are not seen by another.
class ModelsTest : public ::testing::Test {
 protected:
  // The value of an expression of the exercise, or the message of its failure.
  std::string outcome(const QString& text) {
    try {
      // Value and failure both come back as text, so a table row that fails unexpectedly shows its
      // message in the comparison instead of ending the test.
      return ValueText(TKRVExpression(&problem, text).Evaluate()).toStdString();
    } catch (const std::exception& error) {
      return ExceptionMessage(error).toStdString();
    }
  }
  // Lets a failure escape as an exception, which gtest reports as a failed test.
  double number(const QString& text) { return TKRVExpression(&problem, text).Evaluate().toDouble(); }
  // The failure's message without the holder's first line.
  std::string failure(const QString& text) {
    const std::string message = outcome(text);
    const size_t lineEnd = message.find("\r\n");
    // The prefix keeps a message without a holder's line, or a value from a call that should have
    // failed, from matching an expected message. The 2 skips the "\r\n" itself.
    return lineEnd == std::string::npos ? "no line break: " + message : message.substr(lineEnd + 2);
  }
  // The name must be registered: FindModel gives null for an unknown one, and the result is
  // dereferenced here.
  TKRVModelDef& model(const QString& name) { return *problem.ModelManager().FindModel(name); }

  test::FakeExprHost host;
  TKRVProblem problem;
};

TEST_F(ModelsTest, TheManagerHoldsTheModelsInRegistrationOrderFoundWithoutRegardToCase) {
  const TKRVModelManager& manager = problem.ModelManager();
  // Position matters as well as number: the checks pin the first model, the last, and the
  // neighbours at 19 and 20, so inserting a model in between shows up here.
  ASSERT_EQ(manager.Models().size(), 44u);
  EXPECT_EQ(manager.Models().front()->Name, "Demand");
  EXPECT_EQ(manager.Models()[19]->Name, "QuotaDemand");
  EXPECT_EQ(manager.Models()[20]->Name, "Accumulate");
  EXPECT_EQ(manager.Models().back()->Name, "NormDist");
  EXPECT_TRUE(host.log.isEmpty()) << host.log.join('\n').toStdString();

  // The leading $ is optional and case is ignored, but a $ alone names no model.
  EXPECT_EQ(manager.FindModel("$demand"), manager.FindModel("DEMAND"));
  EXPECT_NE(manager.FindModel("Demand"), nullptr);
  EXPECT_EQ(manager.FindModel(""), nullptr);
  EXPECT_EQ(manager.FindModel("$"), nullptr);
  EXPECT_EQ(manager.FindModel("Nope"), nullptr);
  // A negative count is a minimum: -3 means three or more arguments. An unknown name gives 0,
  // which cannot be told from a model that takes none.
  EXPECT_EQ(manager.GetArgCount("$Frequency"), -3);
  EXPECT_EQ(manager.GetArgCount("Nope"), 0);
  EXPECT_NE(manager.FindModel("EquilibriumSD"), manager.FindModel("MarketEquilibriumPC"));

  // The parameter text is shown as it was registered, with its own spacing and dots.
  EXPECT_EQ(model("TaxDemand").Signature(), "$TaxDemand(DS0,A0,A1,A2,B,T)");
  EXPECT_EQ(model("Frequency").Signature(), "$Frequency(min,max,x1,x2....,xn)");
  EXPECT_EQ(model("Months519").Signature(), "$Months519(principal, mdr, years)");
  EXPECT_EQ(model("EquilibriumSD").Signature(),
            "$EquilibriumSD(MarketDemandX,MarketDemandY,MarketSupplyX,MarketSupplyY)");
}

TEST_F(ModelsTest, ModelCallsGiveTheirValues) {
  // Some rows worked out: PV(0.1,2,100) is 100/1.1 + 100/1.21. Frequency from 1 to 2 counts 1, 1.5
  // and 2, so both ends are included. In Mode(3,1,3,1,2) 3 and 1 both occur twice and 1 wins.
  // StdDev divides by n-1: the squared deviations from 5 add up to 32, and the result is the root
  // of 32/7. FirmEquilibriumPC crosses the line from (0,10) to (10,0) with the level 2, at [8,2].
  // Array arguments of the statistics models are spread among the scalars, and an empty Sum is 0,
  // an empty Product 1.
  const struct {
    const char* text;
    const char* value;
  } cases[] = {
      {"$Demand(1,10,0,0,0,0,0,0,0,0,2,0,0)", "4.5"},
      {"$demand(1,10,0,0,0,0,0,0,0,0,2,0,0)", "4.5"},
      {"$Supply(1,10,0,0,0,0,0,0,0,0,2,0,0)", "-4.5"},
      {"$TaxDemand(2,10,0,0,1,3)", "5"},
      {"$TaxSupply(2,10,0,0,1,3)", "15"},
      {"$CeilingPF([1,2,3],7)", "[7,7,7]"},
      {"$CeilingDemand([0,1,2],10,0,0,2)", "[10,8,6]"},
      {"$BudgetConstraint(2,100,5,10)", "9"},
      {"$CostsPC(2,1,0,0,1,3)", "11"},
      {"$PV(0.1,2,100)", "173.553719008264"},
      {"$PV(0.1,2,[100,200])", "256.198347107438"},
      {"$PV(0.1,0,100)", "0"},
      {"$Mean(1,2,3,4)", "2.5"},
      {"$Median(4,1,3,2)", "2.5"},
      {"$Median(5,[1,3])", "3"},
      {"$Mode(3,1,3,1,2)", "1"},
      {"$Mode(2,5,5)", "5"},
      {"$OrderA(2,1)", "[1,2]"},
      {"$OrderD(1,[3,2])", "[3,2,1]"},
      {"$Frequency(1,2,0.5,1,1.5,2,3)", "3"},
      {"$Frequency(0,10,[1,20],5)", "2"},
      {"$Sum(FillArray(0,1))", "0"},
      {"$Product(FillArray(0,1))", "1"},
      {"$Sum(1,[2,3])", "6"},
      {"$Product(2,[3,4])", "24"},
      {"$List(1,2,3)", "1,2,3"},
      {"$List('a',[2.5,'b'])", "a,2.5,b"},
      {"$StdDev(2,4,4,4,5,5,7,9)", "2.1380899352994"},
      {"$Covariance([1,2],[2,4])", "1"},
      {"$Correlation([1,2,3],[3,2,1])", "-1"},
      {"$MarketEquilibriumPC([0,10],[10,0],[0,10],[0,10])", "[5,5]"},
      {"$EquilibriumSD([0,10],[10,0],[0,10],[0,10])", "[5,5]"},
      {"$FirmEquilibriumPC([0,5,10],[10,5,0],[0,10],[2,2])", "[8,2]"},
      {"$MarketEquilibriumPC([0,10],[10,0],[0,10],[11,1])", "[0,10]"},
      {"$MarginalRevenuePC([1,2,3],[4,7])", "[7,7,7]"},
      {"$Accumulate([1,2,3])", "[1,3,6]"},
      {"$NormDist(0)", "0.5"},
      {"$NormCurve(0,1,0)", "0.398942280401433"},
      {"$NormCurve(10,2,10)", "0.199471140200716"},
  };
  // EXPECT_EQ goes on after a mismatch, and the streamed text names the row that failed.
  for (const auto& c : cases) EXPECT_EQ(outcome(c.text), c.value) << c.text;
}

TEST_F(ModelsTest, ModelFailuresCarryTheirMessages) {
  // The messages are compared letter for letter, so rewording one in a model means changing its
  // row here. Several rows are edge cases of arithmetic: the mean of nothing and the deviation of
  // one value both divide by zero, and MarginalRevenuePC needs a second element in its second
  // array, so [2] alone is out of bounds.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"$PV(0.1,3,[100,200])", "Payment argument to PV needs to be scalar or an array sized to periods"},
      {"$PV(0,2147483647,1)", "Range check error"},  // not 2^31 terms of a sum that never overflows
      {"$Correlation([1,1,1],[1,2,3])", "Data array 1 has zero standard deviation"},
      {"$Correlation([1,2,3],[4,4,4])", "Data array 2 has zero standard deviation"},
      {"$Covariance(1,[1,2])", "$Covariance model expects two array arguments"},
      {"$Correlation([1],2)", "$Correlation model expects two array arguments"},
      {"$Covariance([1,2],[1,2,3])", "The data arrays must have same number of elements"},
      {"$Covariance([1],[2])", "The data arrays have to have at least two elements"},
      {"$Accumulate(5)", "Accumulate expects array as argument"},
      {"$Accumulate(FillArray(0,1))", "Variant or safe array index out of bounds"},
      {"$MarginalRevenuePC(1,[1,2])", "MarginalRevenuePC expects first argument as array"},
      {"$MarginalRevenuePC([1],2)", "MargainalRevenuePC expects second argument to be an array."},
      {"$MarginalRevenuePC([1],[2])", "Variant or safe array index out of bounds"},
      {"$MarketEquilibriumPC([0],[1],[2],3)", "MarketEquilibriumPC expects all 4 arugments to be arrays"},
      {"$FirmEquilibriumPC(1,[1],[2],[3])", "MarketEquilibriumPC expects all 4 arugments to be arrays"},
      {"$MarketEquilibriumPC([0,1],[1],[2],[3])",
       "MarketEquilbriumPC requires x and y arrays to have same number of values."},
      {"$FirmEquilibriumPC([0],[1],[2,3],[3])",
       "FirmEquilbriumPC requires x and y arrays to have same number of values."},
      {"$IRRannuity(1000,0,20)", "Newton-Ramson algorithm reached a constant function point"},
      {"$IRRannuity('x',100,20)",
       "First argument of IRRannuity should be a value equal to initial value of investment"},
      {"$IRRannuity(1000,'x',20)", "Second argument of IRRannuity should be a value equal to an anuuity"},
      {"$IRRannuity(1000,100,'x')", "Third argument of IRRannuity should be integer equal to number of annuities"},
      {"$IRRvariableCF(5,2,0.1)", "First argument of IRRvariableCF should be an array representing cash flow"},
      {"$IRRvariableCF([1,2],3,0.1)",
       "Second argument of IRRvariabeCF should be an integer larger or equal than number of payments in cash flow "
       "array"},
      {"$IRRvariableCF([1,2],2,'x')",
       "Third argument of IRRvariableCF should be a value resresenting a rough guess of IRR"},
      {"$IRRperpetuity(1,2,3,4,'x',0.1)",
       "Fifth argument of IRRperpetuity should be a value of interest rate the perpetuity can grow at"},
      {"$IRRperpetuity(1,2,3,4,0.01,'x')",
       "Last argument of IRRvariableCF should be a value resresenting a rough guess of IRR"},
      {"$Months519(1000,'x',2)", "Second argument of months519 should be a value equal to monthly discount rate"},
      {"$Months519(1000,0.01,'x')", "Third argument of months519 should be an integer"},
      {"$Mean(FillArray(0,1))", "Invalid floating point operation"},
      {"$StdDev(3)", "Invalid floating point operation"},
      {"$Median(FillArray(0,1))", "Variant or safe array index out of bounds"},
      {"$Mode(FillArray(0,1))", "Variant or safe array index out of bounds"},
      {"$Mean(1,'x')", "Could not convert variant of type (String) into type (Double)"},
      {"$BudgetConstraint(1,100,5,0)", "Floating point division by zero"},
      // INF + -INF is no NaN that the order models would then sort and count without end.
      {"$Mean(&INF;,-&INF;)", "Invalid floating point operation"},
      {"$Sum(1,&INF;,-&INF;)", "Invalid floating point operation"},
      {"$StdDev(&INF;,1)", "Invalid floating point operation"},
      {"$Covariance([&INF;,1],[1,2])", "Invalid floating point operation"},
  };
  // failure drops the line that quotes the expression, so the rows hold the model's own message
  // only.
  for (const auto& c : cases) EXPECT_EQ(failure(c.text), c.message) << c.text;
}

TEST_F(ModelsTest, ArgumentCountsAreCheckedWhileParsing) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"$Demand(1,2)", "Model $Demand expected 13 arguments.  Only 2 arguments specified"},
      {"$frequency(1,2)", "Model $frequency requires a minimum of 3 argument(s).  Only 2 arguments specified"},
      {"$NormDist(1,2)", "Model $NormDist expected 1 arguments.  Only 2 arguments specified"},
  };
  // Only Parse is called, which shows that the count is checked before any argument is evaluated.
  // The message repeats the name as typed, here $frequency in lower case.
  for (const auto& c : cases) {
    TKRVExpression holder(&problem, c.text);
    EXPECT_EQ(errorOf([&] { holder.Parse(); }), c.message) << c.text;
  }
}

TEST_F(ModelsTest, MissingArgumentsReadAsZeroAndTheArgumentStackIsKeptOnFailure) {
  // A cast to a reference throws if the model is of another class, so a changed registration fails
  // the test at once.
  auto& taxDemand = dynamic_cast<TKRVModelDefExpr&>(model("TaxDemand"));
  Variant value;
  // Arguments are matched by position: DS0 = 1 and A0 = 10. With B and T read as 0 nothing is
  // taken off A0, so the result is 10.
  taxDemand.Evaluate(Variant(VariantArray{Variant(1), Variant(10)}), value);  // A0 = 10, the rest 0
  EXPECT_EQ(ValueText(value), "10");
  taxDemand.Evaluate(Variant(), value);
  EXPECT_EQ(ValueText(value), "0");

  auto& budget = dynamic_cast<TKRVModelDefExpr&>(model("BudgetConstraint"));
  // The division by zero is raised in the middle of the formula, when the arguments are already on
  // the stack. They must come off on that path too, or a later call would find them there.
  EXPECT_EQ(failure("$BudgetConstraint(1,100,5,0)"), "Floating point division by zero");
  EXPECT_TRUE(budget.ArgumentStack.empty());
  EXPECT_TRUE(taxDemand.ArgumentStack.empty());
}

// The built-in models are made when the manager is first used; one given to a manager
// before any lookup still comes after them and cannot take a built-in name.
TEST_F(ModelsTest, AModelGivenBeforeAnyLookupFollowsTheBuiltInOnes) {
  problem.LoadFromBytes(R"(<krv version="1.0"><objects/></krv>)");
  // The formula reads its parameter as ~A, so $Own(21) gives 42.
  problem.ModelManager().AddModel(std::make_unique<TKRVModelDefExpr>("Own", "~A*2", "A"));
  EXPECT_THROW(problem.ModelManager().AddModel(std::make_unique<TKRVModelDefExpr>("demand", "~A", "A")), KrvError);
  const auto& models = problem.ModelManager().Models();
  // 45 is the 44 built-in models and Own; the refused "demand" has left no entry.
  ASSERT_EQ(models.size(), 45u);
  EXPECT_EQ(models.front()->Name, "Demand");
  EXPECT_EQ(models.back()->Name, "Own");
  EXPECT_EQ(outcome("$Own(21)"), "42");
}

TEST_F(ModelsTest, AFormulaThatFailsToParseFailsOnEveryEvaluation) {
  auto bad = std::make_unique<TKRVModelDefExpr>("Bad", "~A+", "A");
  auto unknown = std::make_unique<TKRVModelDefExpr>("Unknown", "~A+~Z", "A");
  // The references are taken before the pointers are moved, since the moved-from pointers are
  // null. They stay valid because the manager then owns the same objects.
  TKRVModelDefExpr& badModel = *bad;
  TKRVModelDefExpr& unknownModel = *unknown;
  problem.ModelManager().AddModel(std::move(bad));
  problem.ModelManager().AddModel(std::move(unknown));
  // Parses the formulas ahead of any call, keeps each failure in the model's ErrorText and logs it
  // to the host.
  CheckModelFormulas(problem.ModelManager());

  // The column is one past the end of the formula: ~A+ has 3 characters and fails at 4, ~A+~Z has
  // 5 and fails at 6.
  EXPECT_EQ(badModel.ErrorText.toStdString(), "Model Bad(A): ~A+\r\ninvalid FactorPower near column 4");
  EXPECT_EQ(unknownModel.ErrorText.toStdString(), "Parameter Z does not exist in model Unknown near column 6");
  EXPECT_EQ(badModel.Tree, nullptr);
  // Exactly two entries also means that no built-in formula failed. The check must stop the test
  // here, because the next lines index the log.
  ASSERT_EQ(host.log.size(), 2);
  EXPECT_EQ(host.log[0].toStdString(), "Error model definition Bad - " + badModel.ErrorText.toStdString());
  EXPECT_EQ(host.log[1].toStdString(), "Error model definition Unknown - " + unknownModel.ErrorText.toStdString());

  // The second round shows that a failed call does not change the stored error. The call $unknown
  // still reports the name as defined, Unknown.
  for (int call = 0; call < 2; ++call) {
    EXPECT_EQ(failure("$Bad(1)"), badModel.ErrorText.toStdString());
    EXPECT_EQ(failure("$unknown(1)"), unknownModel.ErrorText.toStdString());
  }
}

TEST_F(ModelsTest, StatisticsAgreeWithAnExactReference) {
  // Reference values from Python's statistics module (exact rational arithmetic).
  const QString xs =
      "[1.801698,87.051599,86.816384,119.867232,-12.855165,-3.888278,-20.568016,-4.967413,"
      "96.80472,-23.957395,56.26295,-7.218494]";
  // Paired with xs by position, so both lists must keep their 12 values in order.
  const QString ys =
      "[-4.625653,81.363094,75.103789,60.570385,7.003682,-1.266693,10.078848,28.787729,"
      "81.042786,-50.471307,54.641269,-34.372353]";
  const struct {
    QString text;
    double expected;
  } cases[] = {
      {"$StdDev(" + xs + ")", 53.554711473943712},
      {"$Covariance(" + xs + "," + ys + ")", 2106.5669978234346},
      {"$Correlation(" + xs + "," + ys + ")", 0.87330140082521024},
      {"$Mean(" + xs + ")", 31.262485166666668},
      {"$Median(" + xs + ")", -1.04329},
  };
  // Dividing by the expected value makes the tolerance relative, which works because none of the
  // references is 0. The median of 12 values is the mean of the middle two: (-3.888278 + 1.801698)
  // / 2 = -1.04329.
  for (const auto& c : cases) EXPECT_NEAR(number(c.text) / c.expected, 1.0, 1e-12) << c.text.toStdString();
}

TEST_F(ModelsTest, RateModelsFindTheRootOfTheirFunction) {
  // Roots found by bisection to full precision on the same functions.
  const double annuityRate = number("$IRRannuity(1000,100,20)");
  EXPECT_NEAR(annuityRate, 0.0775, 0.0005);
  EXPECT_NEAR(annuityRate, 0.077546895300105112, 0.0005);
  auto& annuity = dynamic_cast<TKRVModelIRR_annuity&>(model("IRRannuity"));
  // Residual takes only the rate, so the other arguments are those of the last evaluation. It must
  // be called before the same model is evaluated again.
  EXPECT_LE(std::fabs(annuity.Residual(annuityRate)), 0.005);

  // The count 3 covers -1000, 500 and 600, and the 999 after them is left out: 500/1.0639 +
  // 600/1.0639^2 is about 1000. A count above the array's length is refused.
  const double cashFlowRate = number("$IRRvariableCF([-1000,500,600,999],3,0.1)");
  EXPECT_NEAR(cashFlowRate, 0.063941029804985283, 0.0005);

  const double perpetuityRate = number("$IRRperpetuity(1000,50,10,60,0.01,0.05)");
  auto& perpetuity = dynamic_cast<TKRVModelIRR_perpetuity&>(model("IRRperpetuity"));
  // The rate is checked by what it leaves of the function, not against a known root.
  EXPECT_LE(std::fabs(perpetuity.Residual(perpetuityRate)), 0.005);

  // 5 years are 60 monthly payments: 10000*0.01 / (1 - 1.01^-60) = 222.444, kept in C as 222.44. A
  // and C are set by this evaluation, so they are read after it.
  const double months = number("$Months519(10000,0.01,5)");
  auto& months519 = dynamic_cast<TKRVModelMonth519&>(model("Months519"));
  EXPECT_LE(std::fabs(months519.Residual(months)), 0.005);
  EXPECT_EQ(months519.A, 0.1268);  // 1.01^12 - 1 to 4 places
  EXPECT_EQ(months519.C, 222.44);  // the monthly payment to 2 places
}

// Uses no fixture, since the solver needs only a function and the two numbers given to Solve.
TEST(NewtonRamson, StopsAtAConstantFunctionOrAfter1000Steps) {
  // A constant function fails before any division by the zero difference of its values.
  EXPECT_EQ(errorOf([] { TKRVNewtonRamson([](double) { return 7.0; }).Solve(0, 0.05); }),
            "Newton-Ramson algorithm reached a constant function point");
  // x*x + 1 is never below 1 and so has no real root; only the step limit ends the search.
  EXPECT_EQ(errorOf([] { TKRVNewtonRamson([](double x) { return x * x + 1; }).Solve(1, 0.5); }),
            "Newton-Ramson algorithm reached 1000 iterations");
  // A start that is already a root is returned unchanged; 0 is moved off zero.
  EXPECT_EQ(TKRVNewtonRamson([](double x) { return x - 2; }).Solve(1, 1), 2);
  // The result is compared within 0.005 because the search ends near the root, not necessarily on
  // it.
  EXPECT_NEAR(TKRVNewtonRamson([](double x) { return x - 3; }).Solve(0, 1), 3, 0.005);
}

}  // namespace
}  // namespace krv
