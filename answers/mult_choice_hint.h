#pragma once

#include "platform/ui/rounded_hover_window.h"

class QLabel;

namespace krv {

class TKRVMultChoice;
class TKRVRichViewPanel;

// The answer review tooltip of a multiple choice: "You answered:" over the chosen
// answers (the object's response summary) on light yellow, at most the given width
// + 36 wide (a wider summary wraps), at least 100.
class TfrmMultChoiceHint : public ui::RoundedHoverWindow {
 public:
  static constexpr int MinWidth = 100;

  TfrmMultChoiceHint(QWidget* owner, int width, TKRVMultChoice& choice);

  int MaxWidth() const { return maxWidth_; }
  QLabel* Label() const { return label_; }
  TKRVRichViewPanel* Panel() const { return panel_; }

 private:
  int maxWidth_;
  QLabel* label_;
  TKRVRichViewPanel* panel_;
};

}  // namespace krv
