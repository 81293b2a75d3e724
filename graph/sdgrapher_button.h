#pragma once

#include <memory>
#include <optional>

#include "platform/richtext/hosted_control.h"
#include "platform/ui/face_button.h"

namespace krv {

class TfrmSDGrapherHint;
class TKRVSDGrapher;

// The drawing grapher's button in the exercise text: a small graph picture that opens
// the Graph Window; once the grapher is finished it shows a tick or a cross, and resting
// the mouse on it shows the review tooltip with the correct graph beside the student's.
// The grapher outlives its placed controls; the button owns its tooltip.
class TKRVSDGrapherButton : public ui::FaceButton, public rt::HostedControl {
 public:
  explicit TKRVSDGrapherButton(TKRVSDGrapher* grapher, QWidget* parent = nullptr);
  ~TKRVSDGrapherButton() override;

  TKRVSDGrapher* Grapher() const { return grapher_; }
  // The review tooltip, made on the first hover over a finished grapher.
  TfrmSDGrapherHint* Hint() const { return hint_.get(); }

  // The faces of a finished grapher: the graph with a tick or with a cross.
  void ShowFinishedFaces(bool correct);

  std::optional<int> hostedDescent() const override;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ShowHint();

  TKRVSDGrapher* grapher_;
  std::unique_ptr<TfrmSDGrapherHint> hint_;
};

}  // namespace krv
