#include "player/steps_rollover.h"

#include <algorithm>

#include "document/frame_panel_widget.h"
#include "document/message.h"
#include "document/problem.h"
#include "document/step.h"
#include "platform/errors.h"
#include "platform/richtext/doc_layout.h"
#include "platform/richtext/inline_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "platform/text/text_measurer.h"

namespace krv {

namespace {

// The width of "x" in the exercise's first text style.
int XWidth(TKRVProblem& problem) {
  const rt::StyleSheet& styles = problem.StyleSheet();
  const FontSpec font = styles.textStyles.empty() ? FontSpec{} : rt::fontSpecOf(styles.textStyles.front());
  return std::max(1, defaultTextMeasurer().textWidth(font, QStringLiteral("x"), rt::screenPpi));
}

}  // namespace

QString TfrmStepsRollover::MissingStepText(const QString& name) {
  return QStringLiteral("<rvxml><document><text>Step with the name ") + name.toHtmlEscaped() +
         QStringLiteral(" can not be found.</text></document></rvxml>");
}

TfrmStepsRollover::TfrmStepsRollover(TKRVMessage& message, int maxHeight, QWidget* owner)
    : RoundedHoverWindow(4, 6, Qt::white, owner) {
  setObjectName(QStringLiteral("frmStepsRollover"));
  if (!message.Problem()) throw KrvError("The message belongs to no exercise");
  TKRVProblem& problem = *message.Problem();
  const int width = std::max(20, message.Cw()) * XWidth(problem) + 2 * Margin;
  const int highest = std::max(maxHeight, 2 * Margin + 1);
  resize(width, highest);

  framePanel_ = new TKRVFramePanelWidget(this, false);
  framePanel_->setObjectName(QStringLiteral("framePanel"));
  framePanel_->SetProblem(problem);
  // The mouse passes through the popup: scroll bars could not be used.
  framePanel_->View()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  framePanel_->SetBounds(QRect(Margin, Margin, width - 2 * Margin, highest - 2 * Margin));
  for (int i = 0; i < message.StepCount(); ++i) {
    const QString& name = message.GetStep(i);
    auto* step = dynamic_cast<TKRVStep*>(problem.FindElement(name));
    framePanel_->LoadContent(step ? step->Content() : MissingStepText(name), TKRVLineMode::NextLine);
  }
  const int height = std::min(framePanel_->ContentHeight() + 2 * Margin, highest);
  framePanel_->SetBounds(QRect(Margin, Margin, width - 2 * Margin, height - 2 * Margin));
  framePanel_->View()->scrollToItem(0);
  resize(width, height);
}

}  // namespace krv
