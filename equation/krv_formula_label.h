#pragma once

#include "equation/formula_label.h"
#include "platform/richtext/hosted_control.h"

namespace krv {

// The exercise's formula label: tells the rich text how far it reaches below the
// baseline, and keeps the name of the property of the control item it shows.
class TKRVEqLabel : public TQXEqLabel, public rt::HostedControl {
 public:
  using TQXEqLabel::TQXEqLabel;

  // The label's descent; none when it cannot be computed (the caller keeps its default).
  std::optional<int> hostedDescent() const override;
  // Turns auto-size on and takes the content's size now, also before the label has
  // a parent (within its minimum size).
  void SizeToContent();

  QString PropertyName;
};

// Sets the label's text; markup that does not parse shows the box "Error parsing
// expression:<text>\r\n<message>" and the label "!ERROR". False after an error.
bool SetTextReportingErrors(TQXEqLabel& label, const QString& text);

}  // namespace krv
