/*
 * Shows rich text in a bevelled panel that can fit itself to its content. Loading, switching
 * auto-size on and a new hosted width all lead to AdjustSize, which formats the view and then
 * resizes the panel. The keep-width setting decides whether text wraps at the present width or the
 * panel takes the text's own width.
 */
#include "answers/rich_view_panel.h"

#include <memory>

#include "document/problem.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "platform/richtext/table_item.h"

namespace krv {

namespace {

// Table cells hold documents of their own, so the search recurses into them, to tables within
// tables.
bool HoldsPercentControl(const rt::RichDoc& doc) {
  for (int i = 0; i < doc.count(); ++i) {
    rt::Item& item = doc.item(i);
    if (rt::ControlItem* control = item.asControl(); control && control->widthPercent > 0) return true;
    if (rt::TableItem* table = item.asTable()) {
      for (int row = 0; row < table->rowCount(); ++row)
        for (int cell = 0; cell < table->cellCount(row); ++cell)
          if (HoldsPercentControl(table->cell(row, cell)->doc)) return true;
    }
  }
  return false;
}

}  // namespace

TKRVRichViewPanel::TKRVRichViewPanel(TKRVProblem* problem, QWidget* parent)
    : ui::BevelPanel(parent), problem_(problem), view_(new rt::RichView(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setVScrollBarVisible(false);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setSmallStep(1);
  // Its own copy: wrapping set here must not reach the exercise's other views.
  if (problem_) view_->setStyles(std::make_shared<rt::StyleSheet>(problem_->StyleSheet()));
}

void TKRVRichViewPanel::LoadContent(const QString& xml) {
  view_->clear();
  content_ = xml;
  if (problem_) {
    problem_->LoadContentXML(*view_, xml);
  }
  if (autoSize_) AdjustSize();
}

bool TKRVRichViewPanel::HasControls() const { return HoldsPercentControl(view_->document()); }

void TKRVRichViewPanel::SetAutoSize(bool on) {
  autoSize_ = on;
  if (on) AdjustSize();
}

// Valid only after the view has been formatted. A document 50 high with a bevel extent of 2 gives
// 50 + 4 - 3 = 51.
int TKRVRichViewPanel::FittedHeight() { return view_->documentHeight() + 2 * bevelExtent() - 3; }

void TKRVRichViewPanel::AdjustSize() {
  // The resizing below may lead back here; a nested call returns at once.
  if (adjusting_) return;
  adjusting_ = true;
  view_->setWordWrap(keepWidth_);
  if (keepWidth_) {
    // The view must have its final width before formatting, as the line breaks depend on it.
    view_->setGeometry(contentsRect());
    view_->format();
    resize(width(), FittedHeight());
  } else {
    view_->format();
    // A text 200 wide with a bevel extent of 2 gives 200 + 4 + 8 = 212.
    const int contentWidth = view_->documentWidth() + 2 * bevelExtent() + 8;
    resize(contentWidth, FittedHeight());
  }
  view_->setGeometry(contentsRect());
  adjusting_ = false;
}

bool TKRVRichViewPanel::setHostedWidth(int width) {
  // With auto-size on, an unchanged width still refits the panel and reports a change.
  if (width == this->width() && !autoSize_) return false;
  resize(width, height());
  if (autoSize_) AdjustSize();
  return true;
}

void TKRVRichViewPanel::resizeEvent(QResizeEvent* event) {
  ui::BevelPanel::resizeEvent(event);
  view_->setGeometry(contentsRect());
}

}  // namespace krv
