#pragma once

#include "platform/richtext/hosted_control.h"
#include "platform/ui/face_button.h"

namespace krv {

class TKRVDetourLink;

// The button a detour link places in the text: the detour picture with a hand
// cursor; a click opens the detour of the step that holds it.
class TKRVDetourLinkControl : public ui::FaceButton, public rt::HostedControl {
 public:
  static constexpr const char* Hint = "Click here to get more detailed help on answering this.";

  explicit TKRVDetourLinkControl(TKRVDetourLink& link);

  // Hidden and 0 by 0: the link is gone from the text.
  void Vanish();
};

}  // namespace krv
