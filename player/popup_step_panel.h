#pragma once

#include <QFont>
#include <QLabel>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "document/object_facts.h"
#include "platform/richtext/hosted_control.h"
#include "platform/ui/bevel_panel.h"
#include "platform/ui/face_button.h"

class QTimer;

namespace krv {

class TKRVPopupStep;
class TfrmPopupMsg;
class TfrmStepsRollover;

// The icon of a popup step: one of the popup pictures, lit while the mouse is on it.
class TKRVPopupStepButton : public ui::FaceButton {
 public:
  explicit TKRVPopupStepButton(QWidget* parent);
  // Shows that picture of the popup icons; -1 before any.
  void SetPicture(int index);
  int Picture() const { return picture_; }

 private:
  int picture_ = -1;
};

// A plain text label (the hyperlink of a popup step).
class TKRVVarLabel : public QLabel {
 public:
  explicit TKRVVarLabel(QWidget* parent);
};

// The control a popup step places in the text: a white panel holding its icon or
// its hyperlink. It opens the popup step's popups and keeps them: a message popup,
// or a hover popup that a 100 ms timer closes once the mouse has left the panel.
class TKRVPopupStepPanel : public ui::BevelPanel, public TKRVPopupStepPanelFacts, public rt::HostedControl {
 public:
  explicit TKRVPopupStepPanel(TKRVPopupStep& popupStep, QWidget* parent = nullptr);
  ~TKRVPopupStepPanel() override;

  TKRVPopupStep& PopupStep() const { return popupStep_; }
  // The icon, or null for a hyperlink.
  TKRVPopupStepButton* Button() const { return button_; }
  // The hyperlink, or null for an icon.
  TKRVVarLabel* Label() const { return label_; }

  // The font of the hyperlink: the first text style of the view that shows it.
  void SetTextFont(const QFont& font);
  // Makes the inner control of the popup step's kind, shows its text or picture and
  // takes its size, hint, cursor and look.
  void Refresh();

  // The click of an active popup step that is no web link: the message's steps in a
  // hover popup (rollover) or in a message popup; a box when it has none.
  void ShowPopup();
  void ClosePopups() override;
  // The rollover handlers: entering opens the hover popup of an active rollover
  // popup step, leaving closes the hover popup.
  void MouseEntered();
  void MouseLeft();
  // One tick of the hover timer: closes the hover popup when the mouse is off the panel.
  void HoverTick();

  TfrmPopupMsg* MessagePopup() const { return messagePopup_; }
  TfrmStepsRollover* HoverPopup() const { return hoverPopup_; }
  QTimer* HoverTimer() const { return hoverTimer_.get(); }

  // The widget under the mouse cursor; tests put their own in.
  using WidgetUnderCursorFunction = std::function<QWidget*()>;
  static void SetWidgetUnderCursor(WidgetUnderCursorFunction function);

  std::optional<int> hostedDescent() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MakeInnerControl();
  void ShowHoverPopup();
  void ShowMessagePopup();
  void CloseHoverPopup();

  TKRVPopupStep& popupStep_;
  QFont textFont_;
  TKRVPopupStepButton* button_ = nullptr;
  TKRVVarLabel* label_ = nullptr;
  QPointer<TfrmPopupMsg> messagePopup_;
  QPointer<TfrmStepsRollover> hoverPopup_;
  std::unique_ptr<QTimer> hoverTimer_;
};

}  // namespace krv
