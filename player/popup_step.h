#pragma once

#include <QString>
#include <memory>

#include "document/named_object.h"
#include "document/object_facts.h"

namespace krv {

class TKRVMessage;
class TKRVPopupStepPanel;

// A popup step ("popupstep"): an icon or a hyperlink in the exercise text that
// opens extra material: the steps of its message in a message popup, in a hover
// popup while the mouse rests on it (rollover), or, as a web link, an outside
// address handed to the host. It takes no part in checking answers.
class TKRVPopupStep : public TKRVNamedObject, public TKRVPopupStepFacts {
 public:
  TKRVPopupStep();
  ~TKRVPopupStep() override;

  // The steps it shows; made on first use.
  TKRVMessage& Message();
  bool HasMessage() const { return message_ != nullptr; }

  bool IsHyperlink() const { return isHyperlink_; }
  void SetIsHyperlink(bool on) { isHyperlink_ = on; }
  const QString& HyperlinkText() const { return hyperlinkText_; }
  void SetHyperlinkText(const QString& text) { hyperlinkText_ = text; }
  int IconIndex() const { return iconIndex_; }
  void SetIconIndex(int index) { iconIndex_ = index; }
  // The picture the icon shows: the icon index when it names one of the first
  // categories but the last, else 0.
  int IconPicture() const;
  const QString& TooltipText() const { return tooltipText_; }
  void SetTooltipText(const QString& text) { tooltipText_ = text; }
  const QString& Url() const { return url_; }
  void SetUrl(const QString& url) { url_ = url; }
  bool IsWebLink() const override { return isWebLink_; }
  // On: a hyperlink shown in tests whose tooltip is the web address and whose text
  // is "link" unless it has one.
  void SetIsWebLink(bool on);
  bool HiddenInTests() const override { return invisibleTest_; }
  void SetHiddenInTests(bool on) { invisibleTest_ = on; }
  bool Rollover() const { return rollover_; }
  void SetRollover(bool on) { rollover_ = on; }
  bool OverrideTooltip() const { return overrideTooltip_; }
  void SetOverrideTooltip(bool on) { overrideTooltip_ = on; }
  bool NoPrint() const { return noPrint_; }
  void SetNoPrint(bool on) { noPrint_ = on; }

  // Not in the builder's design mode, and not hidden by a test.
  bool Active() const;
  // The text with its "~" references expanded; "!ERROR" when a reference fails.
  QString Expanded(const QString& text) const;
  // The expanded tooltip text, or "More Info" when there is none.
  QString PopupCaption() const;
  // The hint of the placed control: the expanded tooltip of an active popup step
  // that is no rollover; empty otherwise.
  QString ControlHint() const;
  // The url as the host opens it: "http://" put in front unless it names a scheme.
  QString WebAddress() const;
  // The control's click: a web link goes to the host's link event, anything else
  // opens the popup of the panel. Inactive popup steps do nothing.
  void Click(TKRVPopupStepPanel& panel);

  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void AddMetaEntries() override;
  void ElementNameChanged(const QString& oldName, const QString& newName) override;
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;

 private:
  std::unique_ptr<TKRVMessage> message_;
  bool isHyperlink_ = false;
  QString hyperlinkText_;
  int iconIndex_ = -1;
  QString tooltipText_;
  QString url_;
  bool isWebLink_ = false;
  bool invisibleTest_ = true;
  bool rollover_ = false;
  bool overrideTooltip_ = false;
  bool noPrint_ = false;
};

}  // namespace krv
