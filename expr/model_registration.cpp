/*
 * Fills a model manager with a fixed table of formula models followed by models coded as classes.
 * Registration takes its verdict on each table formula from a list computed once per process, and
 * only a formula that failed there is parsed again, this time on the manager's own object so that
 * the error lands in that problem's log. The same check can be run over all the formula models a
 * manager holds. Table and verdict list are matched by index, so both must keep the same order.
 */
#include "expr/model_registration.h"

#include <memory>
#include <vector>

#include "document/model_manager.h"
#include "expr/equilibrium_models.h"
#include "expr/expr_host.h"
#include "expr/finance_models.h"
#include "expr/formula_model.h"
#include "expr/statistics_models.h"
#include "platform/exception_message.h"

namespace krv {

namespace {

struct FormulaModel {
  const char* name;
  // Comma-separated without spaces; the formula refers to a parameter by its name with ~ in front.
  const char* parameters;
  // For example, "BudgetConstraint" with Income 100, PX 2, PY 4 and DS0 10 gives 100/4-2/4*10 =
  // 20.
  const char* formula;
};

// In "TaxDemand" and "TaxSupply" the bare letter T is the parameter T.
constexpr FormulaModel kFormulaModels[] = {
    {"Demand", "DS0,A0,A1,A2,A3,A4,A5,A6,A7,A8,B0,B1,B2",
     "(~A0+~A1+~A2+~A3+~A4-~A5-~A6-~A7-~A8)/(~B0+~B1-~B2)-(1/(~B0+~B1-~B2))*~DS0"},
    {"Supply", "DS0,C0,C1,C2,C3,C4,C5,C6,C7,C8,D0,D1,D2",
     "-(~C0+~C1+~C2+~C3+~C4-~C5-~C6-~C7-~C8)/(~D0+~D1-~D2)+(1/(~D0+~D1-~D2))*~DS0"},
    {"CeilingPF", "DS0,PC", "~DS0*0.0+~PC"},
    {"FloorPC", "DS0,PF", "~DS0*0.0+~PF"},
    {"Quota", "DSY0,Quota", "~DSY0*0.0+~Quota"},
    {"CeilingDemand", "DS0,A0,A1,A2,B", "(~A0+~A1-~A2)-~B*~DS0"},
    {"CeilingSupply", "DS0,C0,C1,C2,D", "(~C0+~C1+~C2)+~D*~DS0"},
    {"FloorDemand", "DS0,A0,A1,A2,B", "(~A0+~A1-~A2)-~B*~DS0"},
    {"FloorSupply", "DS0,C0,C1,C2,D", "(~C0+~C1+~C2)+~D*~DS0"},
    {"TaxDemand", "DS0,A0,A1,A2,B,T", "(~A0+~A1-~A2-T)-~B*~DS0"},
    {"TaxSupply", "DS0,C0,C1,C2,D,T", "(~C0+~C1-~C2+T)+~D*~DS0"},
    {"BudgetConstraint", "DS0,Income,PX,PY", "~Income/~PY-~PX/~PY*~DS0"},
    {"DemandPC", "YCoordsD,A0,A1,A2,A3,A4,B0,B1,B2", "(~A0+~A1+~A2-~A3-~A4)-(~B0+~B1-~B2)*~YCoordsD"},
    {"SupplyPC", "YCoordsS,G0,G1,G2,G3,E,F,Production",
     "(-~F+(~F*~F-4*(~G0-~G1+~G2-~YCoordsS)*~E)^0.5)*~G3/(2*~E)+~Production"},
    {"CostsPC", "XCoordsCosts,G0,G1,G2,E,F", "(~G0+~G1-~G2)+~F*~XCoordsCosts+~E*(~XCoordsCosts)^2"},
    {"MonopolyDemand", "XCoordsMonop,A0,A1,A2,A3,A4,B", "(~A0+~A1+~A2+~A3+~A4)-~B*~XCoordsMonop"},
    {"MonopolyMarginalCost", "XCoordsMonop,C0,C1,C2,C3,C4,D", "(~C0+~C1+~C2-~C3-~C4)+~D*~XCoordsMonop"},
    {"MonopolyMarginalRevenue", "XCoordsMonop,A0,A1,A2,A3,A4,B", "(~A0+~A1+~A2+~A3+~A4)-2*~B*~XCoordsMonop"},
    {"Expenditure", "XCoords,I,AC,G,EX,AT,MPC,MTR,MPM", "~I+~AC+~G+~EX-~MPC*~AT+(~MPC*(1-~MTR)-~MPM)*~XCoords"},
    {"QuotaDemand", "DSY0,A0,A1,A2,B", "(~A0+~A1-~A2)/~B-~DSY0/~B"},
};

template <typename Model>
void add(TKRVModelManager& manager, const char* name, int argCount) {
  // The manager takes ownership of the new model.
  manager.AddModel(std::make_unique<Model>(QString::fromLatin1(name), argCount));
}

void addCodedModels(TKRVModelManager& manager) {
  add<TKRVModelAccumulate>(manager, "Accumulate", 1);
  add<TKRVModelMarginalRevenuePC>(manager, "MarginalRevenuePC", 2);
  add<TKRVModelMarketEquilibriumPC>(manager, "MarketEquilibriumPC", 4);
  add<TKRVModelFirmEquilibriumPC>(manager, "FirmEquilibriumPC", 4);
  // The same class as "MarketEquilibriumPC" under a second name, so a change to that class reaches
  // both models.
  add<TKRVModelMarketEquilibriumPC>(manager, "EquilibriumSD", 4);
  add<TKRVModelPV>(manager, "PV", 3);
  add<TKRVModelIRR_annuity>(manager, "IRRannuity", 3);
  add<TKRVModelIRR_variableCF>(manager, "IRRvariableCF", 3);
  add<TKRVModelIRR_perpetuity>(manager, "IRRperpetuity", 6);
  add<TKRVModelMonth519>(manager, "Months519", 3);
  add<TKRVModelMean>(manager, "Mean", -1);
  add<TKRVModelNormCurve>(manager, "NormCurve", 3);
  add<TKRVModelOrderA>(manager, "OrderA", -1);
  add<TKRVModelOrderD>(manager, "OrderD", -1);
  add<TKRVModelMedian>(manager, "Median", -1);
  add<TKRVModelList>(manager, "List", -1);
  add<TKRVModelFrequency>(manager, "Frequency", -3);
  add<TKRVModelStdDev>(manager, "StdDev", -1);
  add<TKRVModelMode>(manager, "Mode", -1);
  add<TKRVModelSum>(manager, "Sum", -1);
  add<TKRVModelProduct>(manager, "Product", -1);
  add<TKRVModelCovariance>(manager, "Covariance", 2);
  add<TKRVModelCorrelation>(manager, "Correlation", 2);
  add<TKRVModelNormDist>(manager, "NormDist", 1);
}

}  // namespace

namespace {

// Parses a formula model as a problem registers it: a formula that does not parse keeps
// its error text, and the problem logs it.
void CheckModelFormula(TKRVModelManager& manager, TKRVModelDefExpr& model) {
  // Dropping the tree first makes Parse work from the formula text rather than meet a tree left by
  // an earlier evaluation.
  model.Tree.reset();
  try {
    model.Parse();
  } catch (const std::exception&) {
    // A manager without a problem has no log to write to, so the failure then shows only in the
    // model's error text.
    if (TKRVProblem* problem = manager.Problem()) {
      // Both values go into one arg call, so a percent sign followed by a digit in the name is not
      // taken for a placeholder.
      exprHost().Log(*problem, QStringLiteral("Error model definition %1 - %2").arg(model.Name, model.ErrorText));
    }
  }
  // Reached after a failure too, because the handler swallows the exception.
  model.Tree.reset();
}

std::unique_ptr<TKRVModelDefExpr> MakeFormulaModel(const FormulaModel& model) {
  return std::make_unique<TKRVModelDefExpr>(QString::fromLatin1(model.name), QString::fromLatin1(model.formula),
                                            QString::fromLatin1(model.parameters));
}

// The built-in formulas are fixed texts: whether each one parses is found once per
// process, not again for every problem that registers them.
const std::vector<bool>& BuiltInFormulaParses() {
  // A function-local static is initialised once, even when several threads arrive together, and
  // only read afterwards.
  static const std::vector<bool> parses = [] {
    std::vector<bool> result;
    for (const FormulaModel& model : kFormulaModels) {
      bool parsed = true;
      // Caught for each model, since an exception leaving the initialiser would abandon the whole
      // list and fail the registration.
      try {
        // The model is a temporary that belongs to no manager, so nothing is logged here and its
        // error text is lost with it.
        MakeFormulaModel(model)->Parse();
      } catch (const std::exception&) {
        parsed = false;
      }
      result.push_back(parsed);
    }
    return result;
  }();
  return parses;
}

}  // namespace

void CheckModelFormulas(TKRVModelManager& manager) {
  for (const std::unique_ptr<TKRVModelDef>& model : manager.Models()) {
    // The cast gives null for the coded models, which have no formula to parse and are passed
    // over.
    if (auto* formulaModel = dynamic_cast<TKRVModelDefExpr*>(model.get())) CheckModelFormula(manager, *formulaModel);
  }
}

void RegisterModels(TKRVModelManager& manager) {
  const std::vector<bool>& parses = BuiltInFormulaParses();
  for (size_t i = 0; i < std::size(kFormulaModels); ++i) {
    std::unique_ptr<TKRVModelDefExpr> model = MakeFormulaModel(kFormulaModels[i]);
    // Taken before the move, which leaves the pointer null; the object itself stays at the same
    // address.
    TKRVModelDefExpr& added = *model;
    manager.AddModel(std::move(model));
    // One that does not parse is checked as any formula model is, to keep its error
    // text and log it for this problem.
    if (!parses[i]) CheckModelFormula(manager, added);
  }
  addCodedModels(manager);
}

}  // namespace krv
