#pragma once

#include <QString>

#include "core/variant.h"
#include "document/model_manager.h"

namespace krv {

// A model computed in code. Its signature is "$" + Name + its parameter list.
class TKRVCodedModel : public TKRVModelDef {
 public:
  TKRVCodedModel(QString name, int argCount, QString signatureSuffix)
      : TKRVModelDef(std::move(name), argCount), SignatureSuffix(std::move(signatureSuffix)) {}
  QString Signature() const override { return TKRVModelDef::Signature() + SignatureSuffix; }

  QString SignatureSuffix;
};

// "Variant or safe array index out of bounds".
[[noreturn]] void RaiseArrayBoundsError();

// Element `index` of an array value; an index beyond the array (or a value that is no
// array) raises the array-bounds error instead of reading out of range.
const Variant& ArrayItem(const Variant& array, int index);
// The high bound of an array value (count - 1; -1 for an empty array).
int HighBound(const Variant& array);

// The argument converted as asked; a failure of the conversion (or a missing argument)
// raises `message` instead.
double RealArgument(const Variant& arguments, int index, const char* message);
int IntegerArgument(const Variant& arguments, int index, const char* message);

}  // namespace krv
