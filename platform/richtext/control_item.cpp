/*
 * Places a live widget in the text flow as one item: measures its box, prints it and gives up or
 * takes over its ownership. Sizes come from the widget in screen pixels and are scaled to the
 * resolution of the context. A widget that is also a hosted control may answer for its descent,
 * width and printing; otherwise plain widget behaviour is used.
 */
#include "platform/richtext/control_item.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "platform/richtext/hosted_control.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/richtext/style_sheet.h"

namespace krv::rt {

namespace {

// Rounds to the nearest pixel by adding half the divisor. If the screen has 96 ppi, 5 pixels at
// 300 ppi give (1500 + 48) / 96 = 16. The product is 64 bits wide so that it cannot overflow.
int scaled(int pixels, int ppi) {
  return ppi == screenPpi ? pixels : static_cast<int>((static_cast<long long>(pixels) * ppi + screenPpi / 2) / screenPpi);
}

HostedControl* hostedControlOf(QWidget* widget) { return dynamic_cast<HostedControl*>(widget); }

// The widget's descent below the baseline, when it answers; a failing answer counts
// as none.
std::optional<int> answeredDescent(QWidget* widget) {
  HostedControl* hosted = hostedControlOf(widget);
  if (!hosted) return std::nullopt;
  try {
    return hosted->hostedDescent();
  } catch (...) {
    return std::nullopt;
  }
}

void giveWidth(QWidget* widget, int width) {
  HostedControl* hosted = hostedControlOf(widget);
  if (hosted && hosted->setHostedWidth(width)) return;
  if (widget->width() != width) widget->resize(width, widget->height());
}

}  // namespace

void HostedControl::printItem(QPainter&, const PrintNotice&) {}
bool HostedControl::setHostedWidth(int) { return false; }

ControlItem::ControlItem(QWidget* widget) : widget_(widget) {}

ControlItem::~ControlItem() { delete widget_.data(); }

QWidget* ControlItem::widget() const { return widget_.data(); }

QWidget* ControlItem::setWidget(QWidget* widget) {
  QWidget* old = widget_.data();
  widget_ = widget;
  return old;
}

QWidget* ControlItem::releaseWidget() { return setWidget(nullptr); }

void ControlItem::remapTextStyles(const StyleRemap& remap) {
  setTextStyleNo(std::max(0, remap.newTextNo(textStyleNo_)));
}

int ControlItem::spacingAt(int ppi) const { return scaled(spacing, ppi); }

ItemMetrics ControlItem::measure(const MeasureContext& context) {
  QWidget* w = widget();
  if (!w) return {};
  const int space = spacingAt(context.ppi);
  int boxWidth = 0;
  if (widthPercent > 0) {
    // A text width of 600 at 50 percent with a spacing of 5 gives a box of 300 and a widget 290
    // wide.
    boxWidth = std::max(0, context.textWidth) * widthPercent / 100;
    // Printing must not resize the live widget, which is still laid out for the screen.
    if (!context.printing) giveWidth(w, std::max(0, boxWidth - 2 * space));
  } else {
    boxWidth = scaled(w->width(), context.ppi) + 2 * space;
  }
  // Read after the width is given, because a new width may change the height.
  const int boxHeight = scaled(w->height(), context.ppi) + 2 * space;
  int descent = space;
  if (vAlign == ControlVAlign::Middle) {
    descent = boxHeight / 2;
  } else if (const std::optional<int> below = answeredDescent(w)) {
    descent = space + scaled(*below, context.ppi);
  }
  const int shift = vShiftAbsolute ? scaled(vShift, context.ppi) : boxHeight * vShift / 100;
  // The shift moves height from descent to ascent, so their sum stays the box height.
  return {boxWidth, boxHeight - descent + shift, descent - shift};
}

void ControlItem::paint(QPainter& painter, const QRect& box, const PaintContext& context) {
  QWidget* w = widget();
  if (!w || !context.printing) return;  // on screen the widget draws itself
  const int space = spacingAt(context.ppi);
  const QRect inner = box.adjusted(space, space, -space, -space);
  HostedControl* hosted = hostedControlOf(w);
  if (hosted && hosted->printsItself()) {
    hosted->printItem(painter, PrintNotice{inner, context.ppi});
    return;
  }
  if (context.controlPicture && *context.controlPicture) {
    const QImage image = (*context.controlPicture)(w);
    if (!image.isNull()) {
      painter.drawImage(inner, image);
      return;
    }
  }
  // The last resort is a picture at the widget's own size, stretched to the print box.
  QPixmap picture(w->size());
  picture.fill(Qt::transparent);
  w->render(&picture);
  painter.drawPixmap(inner, picture);
}

void ControlItem::writeXml(RvxmlWriter& writer) const { writer.writeControl(*this); }

}  // namespace krv::rt
