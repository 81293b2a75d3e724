#pragma once

#include "equation/krv_formula_editor.h"

namespace krv {

class TKRVFormula;

// The look of a formula editor that sits in editable text: cream with a lowered grey
// frame while it is edited, white with a white frame otherwise.
void ApplyFormulaEditingLook(TQXEqEditor& editor, bool editing);

// The formula editor a formula shows in the builder's editor when its inline-formula
// switch is on: white while idle, cream with a grey bevel while the author types, and
// what the author types becomes the formula's markup.
class TKRVInlineEqEditor : public TKRVEqEditor {
 public:
  explicit TKRVInlineEqEditor(TKRVFormula& formula, QWidget* parent = nullptr);

  TKRVFormula& Formula() const { return formula_; }
  // Has the focus: changes go back into the formula.
  bool Editing() const { return editing_; }
  void EditingLook();
  void IdleLook();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  TKRVFormula& formula_;
  bool editing_ = false;
};

}  // namespace krv
