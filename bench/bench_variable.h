#pragma once

#include <QString>

#include "core/variant.h"
#include "document/named_object.h"
#include "document/object_facts.h"

namespace krv::bench {

// A variable with a fixed value, as reference expansion and reference nodes read one:
// the same number through the empty property and "unf".
class BenchVariable : public TKRVNamedObject, public TKRVVariableFacts {
 public:
  explicit BenchVariable(double value) : TKRVNamedObject(ObjectKind::Variable, "var"), value_(value) {}
  bool IsMathKind() const override { return false; }
  bool IsSymbolicKind() const override { return false; }
  bool IsRandom() const override { return true; }
  QString GroupName() const override { return {}; }
  QString PlainValueText() override { return QString::number(value_); }
  TKRVVariableFacts* VariableFacts() override { return this; }
  bool HasProperty(const QString& property) override {
    return property.isEmpty() || property.compare(u"unf", Qt::CaseInsensitive) == 0;
  }
  void GetProperty(const QString& property, Variant& value) override {
    if (!HasProperty(property)) return TKRVNamedObject::GetProperty(property, value);
    value = Variant(value_);
  }

 private:
  double value_;
};

}  // namespace krv::bench
