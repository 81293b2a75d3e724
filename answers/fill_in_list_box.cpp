/*
 * Draws and hit-tests the open list of a fill-in, and turns keys and mouse moves into one
 * highlighted entry. The control does the rest: it measures and draws the entries, and its CloseUp
 * takes the choice when one is pressed. Heights are measured on first need and kept until the
 * entries change or InvalidateHeights is called. Painting and hit-testing stack them from the same
 * one-pixel frame, so an entry is hit where it is drawn.
 */
#include "answers/fill_in_list_box.h"

#include <QKeyEvent>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>

#include "answers/fill_in_control.h"
#include "core/string_utils.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

constexpr const char* kFillInListBoxGuard = "Fill-in list";
constexpr int kFrame = 1;

}  // namespace

TKRVFillInListBox::TKRVFillInListBox(TKRVFillInControl& control)
    : ui::ToolWindow(ui::ToolWindow::Caption::None), control_(control) {
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setMouseTracking(true);
  // Entries are painted and hit-tested here; the empty body must not take the mouse.
  body()->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  setAutoFillBackground(false);
}

void TKRVFillInListBox::SetItems(std::vector<Item> items) {
  items_ = std::move(items);
  // Needed even when the new list is as long as the old one: MeasureHeights compares only the
  // counts and would keep the old heights.
  heights_.clear();
  if (itemIndex_ >= ItemCount()) itemIndex_ = -1;
  update();
}

int TKRVFillInListBox::IndexOfText(const QString& text) const {
  for (int i = 0; i < ItemCount(); ++i) {
    if (items_[static_cast<std::size_t>(i)].text == text) return i;
  }
  return -1;
}

void TKRVFillInListBox::SetItemIndex(int index) {
  if (index < -1 || index >= ItemCount()) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  update();
}

void TKRVFillInListBox::MeasureHeights() {
  if (static_cast<int>(heights_.size()) == ItemCount()) return;
  heights_.clear();
  heights_.reserve(items_.size());
  for (int i = 0; i < ItemCount(); ++i) heights_.push_back(control_.MeasureItem(i).height());
}

int TKRVFillInListBox::ItemHeight(int index) {
  MeasureHeights();
  return heights_.at(static_cast<std::size_t>(index));
}

int TKRVFillInListBox::ContentHeight() {
  MeasureHeights();
  int height = 2 * kFrame;
  for (int h : heights_) height += h;
  return height;
}

// With heights 20, 20 and 30, entry 2 starts at 1 + 20 + 20 = 41 and ContentHeight is 72. The
// index must be that of an entry.
QRect TKRVFillInListBox::ItemRect(int index) {
  MeasureHeights();
  int top = kFrame;
  for (int i = 0; i < index; ++i) top += heights_[static_cast<std::size_t>(i)];
  return QRect(kFrame, top, width() - 2 * kFrame, heights_.at(static_cast<std::size_t>(index)));
}

int TKRVFillInListBox::ItemAtPoint(QPoint point) {
  if (point.x() < 0 || point.x() >= width()) return -1;
  MeasureHeights();
  int top = kFrame;
  for (int i = 0; i < ItemCount(); ++i) {
    const int bottom = top + heights_[static_cast<std::size_t>(i)];
    // The bottom is exclusive: a first entry 20 high covers y 1 to 20, and y 21 belongs to entry
    // 1.
    if (point.y() >= top && point.y() < bottom) return i;
    top = bottom;
  }
  return -1;
}

bool TKRVFillInListBox::HandleKey(int key, const QString& typed) {
  const int last = ItemCount() - 1;
  if (last < 0) return false;
  const int page = 8;
  int index = itemIndex_;
  switch (key) {
    case Qt::Key_Up: index = std::max(0, index - 1); break;
    case Qt::Key_Down: index = std::min(last, index + 1); break;
    case Qt::Key_Home: index = 0; break;
    case Qt::Key_End: index = last; break;
    case Qt::Key_PageUp: index = std::max(0, index - page); break;
    case Qt::Key_PageDown: index = std::min(last, index + page); break;
    default: {
      if (typed.isEmpty() || !typed.front().isPrint()) return false;
      for (int step = 1; step <= last + 1; ++step) {
        // The search starts after the highlight and comes back to it last, so repeating a letter
        // walks through its matches: with 5 entries and 3 highlighted, the order is 4, 0, 1, 2, 3.
        // Without a match the highlight stays, yet the key still counts as handled.
        const int candidate = (std::max(index, 0) + step) % (last + 1);
        // A minus-like sign finds an item written with "-", and the other way round.
        if (WithHyphenMinus(items_[static_cast<std::size_t>(candidate)].text)
                .startsWith(WithHyphenMinus(typed), Qt::CaseInsensitive)) {
          index = candidate;
          break;
        }
      }
    }
  }
  SetItemIndex(index);
  return true;
}

void TKRVFillInListBox::paintEvent(QPaintEvent*) {
  ui::guarded(kFillInListBoxGuard, [this] {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    for (int i = 0; i < ItemCount(); ++i) control_.DrawItem(painter, i, ItemRect(i), i == itemIndex_);
    painter.setPen(QColor(100, 100, 100));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  });
}

void TKRVFillInListBox::mouseMoveEvent(QMouseEvent* event) {
  ui::guarded(kFillInListBoxGuard, [&] {
    const int index = ItemAtPoint(event->position().toPoint());
    if (index >= 0) SetItemIndex(index);
  });
}

void TKRVFillInListBox::mousePressEvent(QMouseEvent* event) {
  ui::guarded(kFillInListBoxGuard, [&] {
    if (event->button() != Qt::LeftButton) return;
    const int index = ItemAtPoint(event->position().toPoint());
    if (index >= 0) SetItemIndex(index);
    // The highlight is set first because a commit takes the highlighted entry. A press on no entry
    // closes the list without a choice.
    control_.CloseUp(index >= 0);
  });
}

void TKRVFillInListBox::mouseReleaseEvent(QMouseEvent*) { control_.ClearJustClosed(); }

}  // namespace krv
