#pragma once

#include "equation/formula_editor.h"
#include "platform/richtext/hosted_control.h"

namespace krv {

// The exercise's formula editor: tells the rich text its descent (the document's
// descent plus the frame), so that the formula sits on the text line.
class TKRVEqEditor : public TQXEqEditor, public rt::HostedControl {
 public:
  using TQXEqEditor::TQXEqEditor;

  // None when the descent cannot be computed (the caller keeps its default).
  std::optional<int> hostedDescent() const override;
};

}  // namespace krv
