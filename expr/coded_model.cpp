/*
 * Gives coded models checked access to their argument arrays. The conversion helpers fetch an item
 * through ArrayItem, so a missing argument and a failed conversion both reach the caller as its
 * own message.
 */
#include "expr/coded_model.h"

namespace krv {

void RaiseArrayBoundsError() { throw KrvError("Variant or safe array index out of bounds"); }

const Variant& ArrayItem(const Variant& array, int index) {
  // The array test must come first, because HighBound reads the value as an array.
  if (!array.isArray() || index < 0 || index > HighBound(array)) RaiseArrayBoundsError();
  return array.asArray()[static_cast<size_t>(index)];
}

int HighBound(const Variant& array) { return static_cast<int>(array.asArray().size()) - 1; }

double RealArgument(const Variant& arguments, int index, const char* message) {
  try {
    return ArrayItem(arguments, index).toDouble();
  } catch (const KrvError&) {
    throw KrvError(message);
  }
}

int IntegerArgument(const Variant& arguments, int index, const char* message) {
  try {
    return ArrayItem(arguments, index).toInt32();
  } catch (const KrvError&) {
    throw KrvError(message);
  }
}

}  // namespace krv
