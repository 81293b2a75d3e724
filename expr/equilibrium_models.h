#pragma once

#include "expr/coded_model.h"

namespace krv {

// The price line of a firm in perfect competition: the equilibrium price for every x.
class TKRVModelMarginalRevenuePC final : public TKRVCodedModel {
 public:
  TKRVModelMarginalRevenuePC(QString name, int argCount)
      : TKRVCodedModel(std::move(name), argCount, "(XCoordsCosts,MarketEquil)") {}
  void Evaluate(const Variant& arguments, Variant& value) override;
};

// The first point where the demand polyline (DX, DY) meets the supply polyline (SX, SY),
// as [x, y]; the demand's x array itself when they do not meet.
class TKRVModelMarketEquilibriumPC : public TKRVCodedModel {
 public:
  TKRVModelMarketEquilibriumPC(QString name, int argCount)
      : TKRVCodedModel(std::move(name), argCount, "(MarketDemandX,MarketDemandY,MarketSupplyX,MarketSupplyY)") {}
  void Evaluate(const Variant& arguments, Variant& value) override;

 protected:
  TKRVModelMarketEquilibriumPC(QString name, int argCount, QString signatureSuffix)
      : TKRVCodedModel(std::move(name), argCount, std::move(signatureSuffix)) {}
  // The failure for x and y arrays of different sizes.
  virtual const char* SizeMismatchMessage() const {
    return "MarketEquilbriumPC requires x and y arrays to have same number of values.";
  }
};

// The same for a firm's demand and supply, with its own size message.
class TKRVModelFirmEquilibriumPC final : public TKRVModelMarketEquilibriumPC {
 public:
  TKRVModelFirmEquilibriumPC(QString name, int argCount)
      : TKRVModelMarketEquilibriumPC(std::move(name), argCount, "(FirmDemandX,FirmDemandY,FirmSupplyX,FirmSupplyY)") {}

 protected:
  const char* SizeMismatchMessage() const override {
    return "FirmEquilbriumPC requires x and y arrays to have same number of values.";
  }
};

}  // namespace krv
