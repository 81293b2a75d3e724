#pragma once

#include "expr/coded_model.h"

namespace krv {

// Running sums of an array.
class TKRVModelAccumulate final : public TKRVCodedModel {
 public:
  TKRVModelAccumulate(QString name, int argCount) : TKRVCodedModel(std::move(name), argCount, "(m0,m1,...,mn)") {}
  void Evaluate(const Variant& arguments, Variant& value) override;
};

// Present value of `periods` payments (one payment, or an array of one per period).
class TKRVModelPV final : public TKRVCodedModel {
 public:
  TKRVModelPV(QString name, int argCount) : TKRVCodedModel(std::move(name), argCount, "(rate,periods,payment)") {}
  void Evaluate(const Variant& arguments, Variant& value) override;
};

// The rate at which n annuities a repay the investment IV.
class TKRVModelIRR_annuity final : public TKRVCodedModel {
 public:
  TKRVModelIRR_annuity(QString name, int argCount) : TKRVCodedModel(std::move(name), argCount, "(IV,a,n)") {}
  void Evaluate(const Variant& arguments, Variant& value) override;
  double Residual(double rate) const;

  double IV = 0;
  double a = 0;
  int n = 0;
};

// The rate at which the first n entries of a cash flow discount to 0.
class TKRVModelIRR_variableCF final : public TKRVCodedModel {
 public:
  TKRVModelIRR_variableCF(QString name, int argCount) : TKRVCodedModel(std::move(name), argCount, "(cf,n,guessI)") {}
  void Evaluate(const Variant& arguments, Variant& value) override;
  double Residual(double rate) const;

  Variant cf;
  int n = 0;
};

// The rate of n annuities followed by a perpetuity p growing at prate.
class TKRVModelIRR_perpetuity final : public TKRVCodedModel {
 public:
  TKRVModelIRR_perpetuity(QString name, int argCount)
      : TKRVCodedModel(std::move(name), argCount, "(IV,a,n,p,prate,guessI)") {}
  void Evaluate(const Variant& arguments, Variant& value) override;
  double Residual(double rate) const;

  double IV = 0;
  double a = 0;
  double p = 0;
  double prate = 0;
  int n = 0;
};

// The number of monthly periods that repay a principal at a monthly rate.
class TKRVModelMonth519 final : public TKRVCodedModel {
 public:
  TKRVModelMonth519(QString name, int argCount)
      : TKRVCodedModel(std::move(name), argCount, "(principal, mdr, years)") {}
  void Evaluate(const Variant& arguments, Variant& value) override;
  double Residual(double months) const;

  double P = 0;  // principal
  double m = 0;  // monthly rate
  int Y = 0;     // years
  double A = 0;  // annual rate
  double C = 0;  // monthly payment
};

}  // namespace krv
