#pragma once

#include <QString>

#include "platform/richtext/hosted_control.h"
#include "platform/ui/bevel_panel.h"

namespace krv {

class TKRVProblem;
namespace rt {
class RichView;
}

// A panel showing a piece of the exercise's rich text read-only (the "hint" display
// of a multiple choice, the hover popups of answers). With auto-size on it takes the
// height of its text; its width is kept (the text wraps, `KeepWidth`) or taken from
// the unwrapped text.
class TKRVRichViewPanel : public ui::BevelPanel, public rt::HostedControl {
 public:
  explicit TKRVRichViewPanel(TKRVProblem* problem, QWidget* parent = nullptr);

  rt::RichView& View() const { return *view_; }
  // Empties the view and shows the rich-text XML with the objects it names.
  void LoadContent(const QString& xml);
  const QString& Content() const { return content_; }
  // The text (table cells included) holds a control sized in percent of the text width.
  bool HasControls() const;

  bool KeepWidth() const { return keepWidth_; }
  void SetKeepWidth(bool keep) { keepWidth_ = keep; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  // The size auto-size gives for the present width.
  void AdjustSize();

  // rt::HostedControl
  bool setHostedWidth(int width) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int FittedHeight();

  TKRVProblem* problem_;
  rt::RichView* view_;
  QString content_;
  bool keepWidth_ = false;
  bool autoSize_ = false;
  bool adjusting_ = false;
};

}  // namespace krv
