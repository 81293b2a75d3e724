/*
 * Provides the text editor that lies over a grid's current cell, and a variant with a button that
 * can open a pick list. The grid moves the editor and has it load the cell's text; typed changes
 * go back through UpdateText, picked ones through SetEditText. Keys that could leave the cell are
 * offered to the grid first, and the text field gets what the grid declines. Editor and popup
 * share listVisible_, which must be cleared before the popup is hidden so that its hide event is
 * not taken for a cancel from outside.
 */
#include "answers/grid/inplace_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "platform/richtext/rich_view.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {
constexpr const char* kInplaceEditGuard = "Grid editor";

// The first item with the text; -1 when none.
int ItemIndexOf(const QListWidget& list, const QString& text) {
  for (int i = 0; i < list.count(); ++i) {
    if (list.item(i)->text() == text) return i;
  }
  return -1;
}

// Qt reports Shift+Tab as Key_Backtab, so both codes have to be tested.
bool IsTab(const QKeyEvent* event) { return event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab; }
}  // namespace

// ---- TQXInplaceEdit ----

TQXInplaceEdit::TQXInplaceEdit(TQXCustomGrid& grid) : QLineEdit(&grid), grid_(&grid) {
  setFrame(false);
  // An explicit hide keeps Qt from showing this child along with the grid; it appears only through
  // Move.
  QWidget::hide();
  // textEdited is emitted for the user's edits but not for setText, so loading a cell does not
  // echo its text back to the grid.
  connect(this, &QLineEdit::textEdited, this, ui::guard(kInplaceEditGuard, [this] {
            if (grid_) grid_->UpdateText();
          }));
}

void TQXInplaceEdit::UpdateContents() {
  if (!grid_) return;
  setText(grid_->GetEditText(grid_->Col(), grid_->Row()));
  setModified(false);
}

void TQXInplaceEdit::Move(const QRect& rect) {
  if (rect.isEmpty()) {
    Hide(false);
    return;
  }
  setGeometry(rect);
  raise();
  show();
  // Focus is taken over only from the grid itself, so moving the editor while the student works
  // elsewhere does not steal it. The editor is shown before this because a hidden widget cannot
  // hold the focus.
  if (grid_ && grid_->hasFocus()) {
    setFocus();
    // The cell the student moved to comes into sight in a table wider or higher than its frame.
    if (rt::RichView* view = rt::RichView::containing(this)) view->ensureVisible(this);
  }
}

// With force, the grid gets the focus even if the editor was hidden or did not have it. Without
// force, a hidden editor is left alone.
void TQXInplaceEdit::Hide(bool force) {
  if (!force && !isVisible()) return;
  // Read before hiding, because a hidden widget loses the focus.
  const bool hadFocus = hasFocus();
  QWidget::hide();
  if ((hadFocus || force) && grid_ && grid_->isVisible()) {
    // Raised only around setFocus, so that the grid can tell during that call that the focus comes
    // from its own editor.
    grid_->focusFromEditor_ = hadFocus;
    grid_->setFocus();
    grid_->focusFromEditor_ = false;
  }
}

bool TQXInplaceEdit::ForwardsMovement() const { return grid_ && (grid_->Options() & goAlwaysShowEditor); }

// The grid takes the key by reference and sets it to 0 when it has used it. True therefore means
// the key is spent, and false leaves it to the text field.
bool TQXInplaceEdit::SendToGrid(QKeyEvent* event) {
  if (!grid_) return false;
  int key = event->key();
  grid_->KeyDown(key, event->modifiers());
  return key == 0;
}

bool TQXInplaceEdit::event(QEvent* event) {
  // Tab belongs to the grid, not to the focus chain.
  if (event->type() == QEvent::KeyPress && IsTab(static_cast<QKeyEvent*>(event))) {
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  return QLineEdit::event(event);
}

void TQXInplaceEdit::keyPressEvent(QKeyEvent* event) {
  ui::guarded(kInplaceEditGuard, [&] {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int length = text().size();
    // Left may leave the cell only when there is nothing to move over: the cursor is at the start
    // with no selection or with everything selected. In "abc" with the cursor at 1, both sides are
    // false and the arrows stay in the text; at 3 without a selection, Right can go to the grid.
    // An empty text satisfies both.
    const bool leftSide = cursorPosition() == 0 && (!hasSelectedText() || selectedText().size() == length);
    const bool rightSide = cursorPosition() == length && (!hasSelectedText() || selectedText().size() == length);
    switch (event->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        if (SendToGrid(event)) return;
        break;
      case Qt::Key_Left:
      case Qt::Key_Home:
        if (ForwardsMovement() && (ctrl || leftSide) && SendToGrid(event)) return;
        break;
      case Qt::Key_Right:
      case Qt::Key_End:
        if (ForwardsMovement() && (ctrl || rightSide) && SendToGrid(event)) return;
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Escape:
        if (grid_) {
          QChar c = event->key() == Qt::Key_Escape ? QChar(27) : QChar(u'\r');
          // KeyPress takes the character by reference and may change it. Enter ends here too and
          // never reaches QLineEdit.
          grid_->KeyPress(c);
          // An Escape the grid did not use is the window's (it closes a dialog).
          if (c == QChar(27)) event->ignore();
        }
        return;
      default:
        break;
    }
    if (IsTab(event)) return;
    QLineEdit::keyPressEvent(event);
  });
}

void TQXInplaceEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (grid_) ui::guarded(kInplaceEditGuard, [&] { grid_->NoteFocusIn(); });
}

void TQXInplaceEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (grid_) grid_->NoteFocusOut(event->reason());
}

// ---- TPopupListbox ----

TPopupListbox::TPopupListbox(TQXInplaceEditList& editor)
    : QListWidget(&editor), editor_(editor) {
  // As a popup the list is a window of its own although the editor is its parent. Qt closes it on
  // a click outside, which hideEvent then has to handle.
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  setFrameShape(QFrame::Box);
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
  // The timer must be running before Search first reads its elapsed time.
  lastKey_.start();
}

// Letters typed in quick succession build one prefix: "s" then "o" looks for "so", but after a
// pause longer than kSearchPauseMs the "o" starts anew. At kMaxSearch further letters are dropped.
// Without a match the current row stays.
void TPopupListbox::Search(const QString& typed) {
  if (lastKey_.elapsed() > kSearchPauseMs) searchText_.clear();
  lastKey_.restart();
  if (searchText_.size() < kMaxSearch) searchText_ += typed;
  for (int i = 0; i < count(); ++i) {
    if (item(i)->text().startsWith(searchText_, Qt::CaseInsensitive)) {
      setCurrentRow(i);
      return;
    }
  }
}

void TPopupListbox::keyPressEvent(QKeyEvent* event) {
  ui::guarded(kInplaceEditGuard, [&] {
    switch (event->key()) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        // PassTabToGrid sends a plain Tab, so the direction of a Backtab has to travel as the
        // Shift modifier.
        editor_.PassTabToGrid(event->key() == Qt::Key_Backtab ? event->modifiers() | Qt::ShiftModifier
                                                               : event->modifiers());
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        editor_.CloseUp(true);
        return;
      case Qt::Key_Escape:
        searchText_.clear();
        editor_.CloseUp(false);
        return;
      case Qt::Key_Backspace:
        searchText_.clear();
        return;
      default:
        break;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      Search(typed);
      return;
    }
    if ((event->modifiers() & Qt::AltModifier) && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
      editor_.CloseUp(true);
      return;
    }
    QListWidget::keyPressEvent(event);
  });
}

void TPopupListbox::mouseReleaseEvent(QMouseEvent* event) {
  ui::guarded(kInplaceEditGuard, [&] {
    const bool inside = rect().contains(event->position().toPoint());
    if (inside) {
      if (QListWidgetItem* hit = itemAt(event->position().toPoint())) setCurrentItem(hit);
    }
    // A release inside accepts the current row even when it hits no item; a release outside
    // cancels.
    editor_.CloseUp(inside);
  });
}

void TPopupListbox::hideEvent(QHideEvent* event) {
  QListWidget::hideEvent(event);
  // Closed from outside (a click elsewhere): forget the list without accepting.
  if (editor_.listVisible_) ui::guarded(kInplaceEditGuard, [&] { editor_.CloseUp(false); });
}

// ---- TQXInplaceEditList ----

TQXInplaceEditList::TQXInplaceEditList(TQXCustomGrid& grid) : TQXInplaceEdit(grid) {}

// Left to Qt, the child list would be deleted only in the base class destructor, after this
// class's members are gone.
TQXInplaceEditList::~TQXInplaceEditList() {
  // The list goes first, while the editor it reports to is still whole.
  listVisible_ = false;
  delete pickList_;
}

int TQXInplaceEditList::ButtonWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

void TQXInplaceEditList::SetEditStyle(TEditStyle style) {
  if (style == editStyle_) return;
  editStyle_ = style;
  // Reserves the button's width at the right so that the text does not run beneath it.
  setTextMargins(0, 0, style == TEditStyle::Simple ? 0 : ButtonWidth(), 0);
  update();
}

// The open list belongs to the cell being left, so it is cancelled before anything is loaded.
// Clearing pickListLoaded_ makes the next use fetch the items of the new cell.
void TQXInplaceEditList::UpdateContents() {
  if (listVisible_) CloseUp(false);
  pickListLoaded_ = false;
  if (TQXCustomGrid* grid = Grid()) SetEditStyle(grid->GetEditStyle(grid->Col(), grid->Row()));
  TQXInplaceEdit::UpdateContents();
}

void TQXInplaceEditList::Hide(bool force) {
  if (listVisible_) CloseUp(false);
  TQXInplaceEdit::Hide(force);
}

void TQXInplaceEditList::LoadPickList() {
  if (!pickList_) pickList_ = new TPopupListbox(*this);
  pickList_->clear();
  if (TQXCustomGrid* grid = Grid()) pickList_->addItems(grid->GetPickListItems(grid->Col(), grid->Row()));
  pickListLoaded_ = true;
}

void TQXInplaceEditList::DropDown() {
  if (listVisible_ || editStyle_ != TEditStyle::PickList) return;
  if (!pickListLoaded_) LoadPickList();
  TPopupListbox& list = *pickList_;
  list.setCurrentRow(ItemIndexOf(list, text()));
  // An empty list still opens one row high, and a row is at least 11 pixels. With 20 items, 8
  // drop-down rows, 18-pixel rows and a frame of 1, the height is 8 * 18 + 2 = 146. dropDownRows_
  // must be at least 1 for the clamp to be valid.
  const int rows = std::clamp(list.count(), 1, dropDownRows_);
  const int rowHeight = std::max(11, list.sizeHintForRow(0));
  int width = std::max(this->width(), list.sizeHintForColumn(0) + 2 * list.frameWidth());
  if (list.count() > dropDownRows_) width += list.verticalScrollBar()->sizeHint().width();
  const int height = rows * rowHeight + 2 * list.frameWidth();
  QPoint at = mapToGlobal(QPoint(0, this->height()));
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    // QRect::bottom() is the last row inside, hence the + 1. With an area ending at 800, an editor
    // from 700 to 720 and a list 146 high, 720 + 146 passes the edge, so the list opens above at
    // 554.
    if (at.y() + height > area.bottom() + 1) at.setY(mapToGlobal(QPoint(0, 0)).y() - height);
  }
  list.setGeometry(QRect(at, QSize(width, height)));
  listVisible_ = true;
  list.show();
  update();
}

void TQXInplaceEditList::CloseUp(bool accept) {
  if (!listVisible_) return;
  // Cleared before hiding: the popup's hideEvent calls CloseUp(false) while this is set, and an
  // accepted choice would be cancelled.
  listVisible_ = false;
  TPopupListbox& list = *pickList_;
  if (list.isVisible()) list.hide();
  const int index = list.currentRow();
  const QString chosen = index >= 0 ? list.item(index)->text() : QString();
  if (accept && index >= 0 && chosen != text()) {
    setText(chosen);
    setModified(true);
    // setText does not emit textEdited, so the grid has to be told here. Choosing the text already
    // shown writes nothing.
    if (TQXCustomGrid* grid = Grid()) grid->SetEditText(grid->Col(), grid->Row(), chosen);
  } else if (!accept) {
    // A cancelled list keeps the choice the text shows.
    list.setCurrentRow(ItemIndexOf(list, text()));
  }
  update();
}

void TQXInplaceEditList::PassTabToGrid(Qt::KeyboardModifiers shift) {
  // The choice is written to the current cell before the Tab can move the grid to another one.
  CloseUp(true);
  if (TQXCustomGrid* grid = Grid()) {
    int key = Qt::Key_Tab;
    grid->KeyDown(key, shift);
  }
}

// True means the key is used up. Alt+Up and Alt+Down open the pick list or accept it; plain Enter
// accepts an open list and Escape cancels it. Ctrl+Enter stands for a click on the ellipsis
// button. What is left goes to the base editor.
bool TQXInplaceEditList::DoDropDownKeys(QKeyEvent* event) {
  const bool alt = event->modifiers() & Qt::AltModifier;
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (alt && editStyle_ == TEditStyle::PickList) {
        if (listVisible_) {
          CloseUp(true);
        } else {
          DropDown();
        }
        return true;
      }
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      if (listVisible_ && !alt) {
        CloseUp(event->key() != Qt::Key_Escape);
        return true;
      }
      if ((event->modifiers() & Qt::ControlModifier) && event->key() != Qt::Key_Escape &&
          editStyle_ == TEditStyle::Ellipsis && OnEditButtonClick) {
        OnEditButtonClick();
        return true;
      }
      break;
    default:
      break;
  }
  return false;
}

void TQXInplaceEditList::keyPressEvent(QKeyEvent* event) {
  bool used = false;
  ui::guarded(kInplaceEditGuard, [&] { used = DoDropDownKeys(event); });
  if (!used) TQXInplaceEdit::keyPressEvent(event);
}

bool TQXInplaceEditList::ButtonHit(const QPoint& pos) const {
  return editStyle_ != TEditStyle::Simple && pos.x() >= width() - ButtonWidth();
}

void TQXInplaceEditList::mousePressEvent(QMouseEvent* event) {
  ui::guarded(kInplaceEditGuard, [&] {
    if (event->button() == Qt::LeftButton && ButtonHit(event->position().toPoint())) {
      if (editStyle_ == TEditStyle::Ellipsis) {
        if (OnEditButtonClick) OnEditButtonClick();
      } else if (listVisible_) {
        CloseUp(false);
      } else {
        DropDown();
      }
      // A press on the button does not reach QLineEdit, so the cursor and selection stay as they
      // were.
      return;
    }
    QLineEdit::mousePressEvent(event);
  });
}

void TQXInplaceEditList::mouseDoubleClickEvent(QMouseEvent* event) {
  ui::guarded(kInplaceEditGuard, [&] {
    TQXCustomGrid* grid = Grid();
    // The grid's own double-click handler wins in every edit style. Without one, only a pick-list
    // cell steps on to its next item.
    if (editStyle_ != TEditStyle::PickList || !grid || grid->OnDoubleClick) {
      if (grid && grid->OnDoubleClick) {
        grid->OnDoubleClick();
      } else {
        QLineEdit::mouseDoubleClickEvent(event);
      }
      return;
    }
    if (!pickListLoaded_) LoadPickList();
    TPopupListbox& list = *pickList_;
    if (list.count() == 0) return;
    const int shown = ItemIndexOf(list, text());
    // Wraps at the end, so with 3 items index 2 is followed by 0. A text that is not in the list
    // starts at the first item.
    const int index = shown < 0 ? 0 : (shown + 1) % list.count();
    list.setCurrentRow(index);
    setText(list.item(index)->text());
    setModified(true);
    grid->SetEditText(grid->Col(), grid->Row(), text());
    selectAll();
  });
}

void TQXInplaceEditList::paintEvent(QPaintEvent* event) {
  // The text field paints first, so the button lies on top of it in the margin kept free by
  // SetEditStyle.
  QLineEdit::paintEvent(event);
  if (editStyle_ == TEditStyle::Simple) return;
  QPainter painter(this);
  const int w = ButtonWidth();
  const QRect button(width() - w, 0, w, height());
  painter.fillRect(button, palette().color(QPalette::Button));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(button.adjusted(0, 0, -1, -1));
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette().color(QPalette::ButtonText));
  const QPoint c = button.center();
  if (editStyle_ == TEditStyle::Ellipsis) {
    for (int dx : {-4, 0, 4}) painter.drawRect(c.x() + dx - 1, c.y(), 2, 2);
  } else {
    const QPoint arrow[3] = {QPoint(c.x() - 4, c.y() - 2), QPoint(c.x() + 4, c.y() - 2), QPoint(c.x(), c.y() + 2)};
    painter.drawPolygon(arrow, 3);
  }
}

}  // namespace krv
