/*
 * Finds where demand and supply polylines meet, and spreads an equilibrium price over a list of x
 * values. The search returns the meeting as [x, y]; the price line takes such a pair as its second
 * argument and reads element 1. Both raise KrvError for arguments that are not arrays.
 */
#include "expr/equilibrium_models.h"

#include "core/segment_intersection.h"
#include "expr/evaluation_budget.h"

namespace krv {

namespace {

// Segments may meet up to 2% of their length beyond their ends.
constexpr double kSegmentTolerance = 0.02;

TQXGraphPt pointAt(const Variant& xs, const Variant& ys, int index) {
  return GraphPt(ArrayItem(xs, index).toDouble(), ArrayItem(ys, index).toDouble());
}

}  // namespace

void TKRVModelMarginalRevenuePC::Evaluate(const Variant& arguments, Variant& value) {
  const Variant& xs = ArrayItem(arguments, 0);
  if (!xs.isArray()) throw KrvError("MarginalRevenuePC expects first argument as array");
  const Variant& equilibrium = ArrayItem(arguments, 1);
  if (!equilibrium.isArray()) throw KrvError("MargainalRevenuePC expects second argument to be an array.");
  // Parentheses pick the fill constructor: three x values with the equilibrium [4, 7] give [7, 7,
  // 7].
  value = Variant(VariantArray(xs.asArray().size(), ArrayItem(equilibrium, 1)));
}

void TKRVModelMarketEquilibriumPC::Evaluate(const Variant& arguments, Variant& value) {
  const Variant& demandX = ArrayItem(arguments, 0);
  const Variant& demandY = ArrayItem(arguments, 1);
  const Variant& supplyX = ArrayItem(arguments, 2);
  const Variant& supplyY = ArrayItem(arguments, 3);
  if (!demandX.isArray() || !demandY.isArray() || !supplyX.isArray() || !supplyY.isArray()) {
    throw KrvError("MarketEquilibriumPC expects all 4 arugments to be arrays");
  }
  if (HighBound(demandX) != HighBound(demandY) || HighBound(supplyX) != HighBound(supplyY)) {
    throw KrvError(SizeMismatchMessage());
  }
  // Segments run from point i - 1 to i, so one-point arrays have none and the result is demandX.
  for (int i = 1; i <= HighBound(demandX); ++i) {
    const TQXGraphPt demandFrom = pointAt(demandX, demandY, i - 1), demandTo = pointAt(demandX, demandY, i);
    // Charged before each inner scan, so an oversized search stops on the budget between demand
    // segments.
    ChargeElementOperations(HighBound(supplyX));
    for (int j = 1; j <= HighBound(supplyX); ++j) {
      TQXGraphPt meeting;
      if (SegmentIntersection(demandFrom, demandTo, pointAt(supplyX, supplyY, j - 1), pointAt(supplyX, supplyY, j),
                              meeting, kSegmentTolerance)) {
        value = Variant(VariantArray{Variant(meeting.X), Variant(meeting.Y)});
        return;
      }
    }
  }
  value = demandX;
}

}  // namespace krv
