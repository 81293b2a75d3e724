#pragma once

#include <vector>

#include "expr/coded_model.h"

namespace krv {

// A model over any number of values: each argument that is an array contributes its
// elements (one level), any other argument itself.
class TKRVModelVarArgs : public TKRVCodedModel {
 public:
  TKRVModelVarArgs(QString name, int argCount) : TKRVCodedModel(std::move(name), argCount, "(x1,x2....,xn)") {}
  void Evaluate(const Variant& arguments, Variant& value) final;

  Variant List;  // the flattened arguments of the evaluation

 protected:
  TKRVModelVarArgs(QString name, int argCount, QString signatureSuffix)
      : TKRVCodedModel(std::move(name), argCount, std::move(signatureSuffix)) {}
  // The model's value from List; `arguments` are the call's own.
  virtual Variant ValueOfList(const Variant& arguments) const = 0;
  // The flattened values from `first` on, as reals.
  std::vector<long double> Reals(int first = 0) const;
};

// The arithmetic mean of the values.
class TKRVModelMean final : public TKRVModelVarArgs {
 public:
  using TKRVModelVarArgs::TKRVModelVarArgs;

 protected:
  Variant ValueOfList(const Variant& arguments) const override;
};

// The sample standard deviation of the values (divisor n - 1).
class TKRVModelStdDev final : public TKRVModelVarArgs {
 public:
  using TKRVModelVarArgs::TKRVModelVarArgs;

 protected:
  Variant ValueOfList(const Variant& arguments) const override;
};

// The values sorted ascending.
class TKRVModelOrderA final : public TKRVModelVarArgs {
 public:
  using TKRVModelVarArgs::TKRVModelVarArgs;

 protected:
  Variant ValueOfList(const Variant& arguments) const override;
};

// The values sorted descending.
class TKRVModelOrderD final : public TKRVModelVarArgs {
 public:
  using TKRVModelVarArgs::TKRVModelVarArgs;

 protected:
  Variant ValueOfList(const Variant& arguments) const override;
};

// The middle value, or the mean of the two middle values for an even count.
class TKRVModelMedian final : public TKRVModelVarArgs {
 public:
  using TKRVModelVarArgs::TKRVModelVarArgs;

 protected:
  Variant ValueOfList(const Variant& arguments) const override;
};

// The most frequent value; the smallest among equally frequent ones.
class TKRVModelMode final : public TKRVModelVarArgs {
 public:
  using TKRVModelVarArgs::TKRVModelVarArgs;

 protected:
  Variant ValueOfList(const Variant& arguments) const override;
};

// The values as one text, separated by ",".
class TKRVModelList final : public TKRVModelVarArgs {
 public:
  using TKRVModelVarArgs::TKRVModelVarArgs;

 protected:
  Variant ValueOfList(const Variant& arguments) const override;
};

// The sum of the values (0 for none).
class TKRVModelSum final : public TKRVModelVarArgs {
 public:
  using TKRVModelVarArgs::TKRVModelVarArgs;

 protected:
  Variant ValueOfList(const Variant& arguments) const override;
};

// The product of the values (1 for none).
class TKRVModelProduct final : public TKRVModelVarArgs {
 public:
  using TKRVModelVarArgs::TKRVModelVarArgs;

 protected:
  Variant ValueOfList(const Variant& arguments) const override;
};

// The count of values x1.. that lie in [min, max].
class TKRVModelFrequency final : public TKRVModelVarArgs {
 public:
  TKRVModelFrequency(QString name, int argCount)
      : TKRVModelVarArgs(std::move(name), argCount, "(min,max,x1,x2....,xn)") {}

 protected:
  Variant ValueOfList(const Variant& arguments) const override;
};

// The normal density with mean mu and standard deviation sd at x.
class TKRVModelNormCurve final : public TKRVCodedModel {
 public:
  TKRVModelNormCurve(QString name, int argCount) : TKRVCodedModel(std::move(name), argCount, "(mu,sd,x)") {}
  void Evaluate(const Variant& arguments, Variant& value) override;
};

// The standard normal distribution function at x.
class TKRVModelNormDist final : public TKRVCodedModel {
 public:
  TKRVModelNormDist(QString name, int argCount) : TKRVCodedModel(std::move(name), argCount, "(x)") {}
  void Evaluate(const Variant& arguments, Variant& value) override;
};

// The sample covariance of two arrays of equal size.
class TKRVModelCovariance final : public TKRVCodedModel {
 public:
  TKRVModelCovariance(QString name, int argCount) : TKRVCodedModel(std::move(name), argCount, "(A1,A2)") {}
  void Evaluate(const Variant& arguments, Variant& value) override;
};

// The correlation coefficient of two arrays of equal size.
class TKRVModelCorrelation final : public TKRVCodedModel {
 public:
  TKRVModelCorrelation(QString name, int argCount) : TKRVCodedModel(std::move(name), argCount, "(A1,A2)") {}
  void Evaluate(const Variant& arguments, Variant& value) override;
};

}  // namespace krv
