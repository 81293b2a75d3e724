/*
 * Hosts one inner widget in a frameless panel and keeps the two sizes in step. Normally the inner
 * widget leads and the event filter passes its resizes to the panel; at full width the panel leads
 * on width and the inner widget on height.
 */
#include "answers/collection_control.h"

#include <QEvent>
#include <QResizeEvent>

#include "equation/rv_items.h"
#include "platform/ui/event_guard.h"

namespace krv {

TKRVCollectionControl::TKRVCollectionControl(TKRVCollection& collection, QString property)
    : collection_(collection), property_(std::move(property)) {
  ui::Bevel none;
  none.outer = ui::BevelStyle::None;
  none.inner = ui::BevelStyle::None;
  setBevel(none);
  setBackground(Qt::white);
}

TKRVCollectionControl::~TKRVCollectionControl() {
  // The inner widget is a child that the base class deletes later, so the filter comes off before
  // this panel is half destroyed.
  if (inner_) inner_->removeEventFilter(this);
}

void TKRVCollectionControl::SetInner(QWidget* inner, TKRVNamedObject* shown) {
  // Without this case the delete below would free the very widget that is to be shown.
  if (inner_ == inner) {
    shown_ = shown;
    return;
  }
  delete inner_.data();
  inner_ = inner;
  shown_ = shown;
  if (!inner) return;
  inner->setParent(this);
  inner->move(0, 0);
  if (formulaFont_) ApplyFormulaFont(*inner, *formulaFont_);
  inner->installEventFilter(this);
}

void TKRVCollectionControl::SetFullWidth(bool on) {
  fullWidth_ = on;
  if (on && inner_) inner_->resize(width(), inner_->height());
}

void TKRVCollectionControl::AdjustToInner() {
  if (!inner_) return;
  resize(fullWidth_ ? width() : inner_->width(), inner_->height());
}

std::optional<int> TKRVCollectionControl::hostedDescent() const {
  const auto* hosted = dynamic_cast<const rt::HostedControl*>(inner_.data());
  return hosted ? hosted->hostedDescent() : std::nullopt;
}

bool TKRVCollectionControl::setHostedWidth(int width) {
  resize(width, height());
  SetFullWidth(fullWidth_);  // a hidden control hears of its new size only when shown
  AdjustToInner();
  return true;
}

void TKRVCollectionControl::SetFormulaFont(const CanvasFont& font) {
  formulaFont_ = font;
  if (inner_) ApplyFormulaFont(*inner_, font);
}

bool TKRVCollectionControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == inner_ && event->type() == QEvent::Resize)
    ui::guarded("Collection", [this] { AdjustToInner(); });
  return false;
}

void TKRVCollectionControl::resizeEvent(QResizeEvent* event) {
  BevelPanel::resizeEvent(event);
  // The width test ends the exchange: the inner resize comes back through the filter, where the
  // panel already has the right width.
  if (fullWidth_ && inner_ && inner_->width() != width()) inner_->resize(width(), inner_->height());
}

}  // namespace krv
