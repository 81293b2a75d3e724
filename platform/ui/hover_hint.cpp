/*
 * Shows a content widget in a frameless tool-tip window and keeps it on the screen. Both show
 * methods first adjust the size, because the placement depends on it, then fetch the available
 * area of the screen at the point, compute the top-left corner and let place move the window
 * before showing it.
 */
#include "platform/ui/hover_hint.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/ui/tool_window.h"

namespace krv::ui {

namespace {

// QRect::right() is the last pixel inside, hence the + 1. In an area from 0 to 1919, a box 100
// wide at 1900 moves to 1820. The left limit is applied last, so a box wider than the area keeps
// its left edge visible.
int leftToFit(int left, int width, const QRect& area) {
  if (left + width > area.right() + 1) left = area.right() + 1 - width;
  return qMax(left, area.left());
}

}  // namespace

QPoint hintPositionBelow(const QRect& anchor, int gap, QSize size, const QRect& area) {
  int top = anchor.bottom() + 1 + gap;
  // With an anchor from 1000 to 1019, gap 4 and an area ending at 1079, a box 50 high stays at
  // 1024, while one 100 high goes to 900, without the gap. If neither side has room it stays
  // below.
  if (top + size.height() > area.bottom() + 1 && anchor.top() - size.height() >= area.top()) {
    top = anchor.top() - size.height();
  }
  return {leftToFit(anchor.left(), size.width(), area), top};
}

HoverHint::HoverHint(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  makeNonActivating(*this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  setAutoFillBackground(true);
  QPalette hintPalette = palette();
  hintPalette.setColor(QPalette::Window, QColor(128, 128, 128));  // the 1-pixel frame around the content
  setPalette(hintPalette);
}

void HoverHint::setContent(QWidget* content) {
  delete content_;
  content_ = content;
  if (content_) {
    content_->setParent(this);
    content_->setAutoFillBackground(true);
    layout()->addWidget(content_);
  }
  adjustSize();
}

QRect HoverHint::availableArea(QPoint screenPoint) const {
  QScreen* screen = QGuiApplication::screenAt(screenPoint);
  if (!screen) screen = QGuiApplication::primaryScreen();
  // With no screen at all, a huge area starting at the point leaves the position unchanged.
  return screen ? screen->availableGeometry() : QRect(screenPoint, QSize(1 << 20, 1 << 20));
}

void HoverHint::place(QPoint topLeft) {
  move(topLeft);
  show();
}

void HoverHint::showAt(QPoint screenPoint) {
  adjustSize();
  const QRect area = availableArea(screenPoint);
  place(QPoint(leftToFit(screenPoint.x(), width(), area), screenPoint.y()));
}

void HoverHint::showBelow(const QRect& screenRect, int gap) {
  adjustSize();
  place(hintPositionBelow(screenRect, gap, size(), availableArea(screenRect.bottomLeft())));
}

}  // namespace krv::ui
