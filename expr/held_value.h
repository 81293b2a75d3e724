#pragma once

#include <QString>
#include <utility>

#include "core/variant.h"
#include "document/object_facts.h"

namespace krv {

// A variable's value, emptied by a flag: the value emptied stays behind, unseen, as the
// room of the next one. Emptying moves nothing, and a number drawn again writes its text
// over the characters of the last one (rtl::SizeForWriting makes a new text when a copy
// of the old value still shares them, so a value a caller kept never changes). Every
// read sees an empty value while the flag is set. Every change is counted in
// variableValueChanges.
class HeldValue {
 public:
  bool isEmpty() const { return empty_; }
  const Variant& get() const { return empty_ ? kEmpty : held_; }
  operator const Variant&() const { return get(); }
  VarKind kind() const { return get().kind(); }
  double toDouble() const { return get().toDouble(); }
  double asDouble() const { return get().asDouble(); }
  const TKRVData& asFormatted() const { return get().asFormatted(); }

  HeldValue& operator=(const Variant& value) {
    ++variableValueChanges;
    held_ = value;
    empty_ = false;
    return *this;
  }
  HeldValue& operator=(Variant&& value) {
    ++variableValueChanges;
    held_ = std::move(value);
    empty_ = false;
    return *this;
  }
  void Forget() {
    ++variableValueChanges;
    empty_ = true;
  }
  // The same as assigning Variant(text), without making a value to assign.
  void SetText(const QString& text) {
    ++variableValueChanges;
    if (QString* held = held_.mutableStringIfAny()) {
      *held = text;
    } else {
      held_ = Variant(text);
    }
    empty_ = false;
  }

  // Empties the value and gives the text to write the next formatted number in: the last
  // formatted number's, or a null text after a value of another kind.
  QString& Room() {
    ++variableValueChanges;
    empty_ = true;
    if (TKRVData* data = held_.mutableFormattedIfAny()) return data->Formatted;
    held_ = Variant(TKRVData());
    return held_.mutableFormattedIfAny()->Formatted;
  }
  // Holds the formatted number whose text was written in Room().
  void HoldRoom(double number) {
    ++variableValueChanges;
    held_.mutableFormattedIfAny()->Number = number;
    empty_ = false;
  }
  void SetFormatted(QString&& text, double number) {
    Room() = std::move(text);
    HoldRoom(number);
  }
  // The room moved out, for a text written apart from the value; a null text while a
  // value is held, which must not be written over.
  QString TakeRoom() {
    if (!empty_) return {};
    TKRVData* data = held_.mutableFormattedIfAny();
    return data ? std::move(data->Formatted) : QString();
  }
  // A text taken with TakeRoom and not used, kept for the next one.
  void GiveRoom(QString&& text) {
    if (empty_) Room() = std::move(text);
  }

 private:
  static inline const Variant kEmpty{};
  bool empty_ = true;
  Variant held_;
};

}  // namespace krv
