/*
 * Builds the popup that repeats a student's chosen answers under a caption. The constructor does
 * all the work: it loads the summary into a panel at its natural width, wraps it if needed, then
 * sizes the window around it. Later changes to the choice are not followed.
 */
#include "answers/mult_choice_hint.h"

#include <QLabel>
#include <algorithm>

#include "answers/mult_choice.h"
#include "answers/rich_view_panel.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"

namespace krv {

namespace {

const QColor kHintColor(255, 255, 187);
constexpr int kLeft = 5;

}  // namespace

TfrmMultChoiceHint::TfrmMultChoiceHint(QWidget* owner, int width, TKRVMultChoice& choice)
    : RoundedHoverWindow(3, 5, kHintColor, owner), maxWidth_(width + 36) {
  setObjectName(QStringLiteral("frmMultChoiceHint"));
  label_ = new QLabel(QStringLiteral("You answered:"), this);
  label_->setObjectName(QStringLiteral("lblCaption"));
  label_->setMargin(0);
  label_->adjustSize();
  label_->move(kLeft, 4);

  panel_ = new TKRVRichViewPanel(choice.Problem(), this);
  panel_->setObjectName(QStringLiteral("pnlSummary"));
  panel_->setBackground(kHintColor);
  ui::Bevel flat;
  flat.outer = ui::BevelStyle::None;
  panel_->setBevel(flat);
  panel_->SetKeepWidth(false);
  panel_->SetAutoSize(true);
  panel_->LoadContent(choice.GetResponseSummaryXML());
  // The text stands on the tooltip's yellow, not on the window colour of the exercise.
  if (const auto& styles = panel_->View().styles()) styles->color = rtl::RGB(255, 255, 187);
  panel_->AdjustSize();
  // A width of 300 allows 336. Controls sized in percent need a given width to measure against, so
  // they take the full maximum even when the text is narrow.
  if (panel_->width() > maxWidth_ || panel_->HasControls()) {
    panel_->SetKeepWidth(true);
    panel_->resize(maxWidth_, panel_->height());
    panel_->AdjustSize();
  }
  panel_->move(kLeft, label_->y() + label_->height() - 2);
  // A panel 60 wide would give 69, so the window takes the minimum of 100.
  resize(std::max(MinWidth, panel_->width() + 9), panel_->y() + panel_->height() + 2);
}

}  // namespace krv
