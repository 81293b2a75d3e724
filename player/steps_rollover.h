#pragma once

#include "platform/ui/rounded_hover_window.h"

namespace krv {

class TKRVFramePanelWidget;
class TKRVMessage;

// The hover popup of a rollover popup step: every step of the message at once, in
// a rounded window that the mouse passes through.
class TfrmStepsRollover : public ui::RoundedHoverWindow {
 public:
  static constexpr int Margin = 5;

  // Loads the message's steps and takes its size: max(20, cw) widths of "x" + 10
  // wide, the content + 10 high (at most `maxHeight`). The message needs a document.
  TfrmStepsRollover(TKRVMessage& message, int maxHeight, QWidget* owner = nullptr);

  TKRVFramePanelWidget* FramePanel() const { return framePanel_; }

  // The page shown for a step that does not exist.
  static QString MissingStepText(const QString& name);

 private:
  TKRVFramePanelWidget* framePanel_;
};

}  // namespace krv
