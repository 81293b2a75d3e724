/*
 * Shows formula items as a grid of icons and passes the chosen one to the OnChoose callback.
 * Painting and hit testing share ItemRect, so what is drawn under the pointer is what a click
 * picks. Mouse moves go through SetHighlighted, which keeps the frame and the hint window in step.
 * Icons are made on first paint by typesetting each item in a scratch editor, and are then kept
 * for every grid.
 */
#include "builder/formula_menu_grid.h"

#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "equation/formula_editor.h"
#include "equation/palette_catalogue.h"
#include "platform/ui/event_guard.h"

namespace krv {

// The cache key joins the menu number and the caption, as in "2/abc", so two items of one menu
// with the same caption would share a face.
QPixmap FormulaMenuIcon(const FormulaMenuItem& item) {
  static QHash<QString, QPixmap> icons;
  const QString key = QString::number(static_cast<int>(item.menu)) + u'/' + QString::fromUtf8(item.caption);
  if (const auto found = icons.constFind(key); found != icons.constEnd()) return *found;
  QPixmap icon(20, 20);
  icon.fill(Qt::transparent);
  try {
    TQXEqEditor scratch;
    scratch.EqDocument().SetEditable(true);  // constructs show their empty boxes
    // These two actions are not run: their hint is loaded as the editor's text, so it has to be
    // markup the editor can parse.
    if (item.action == FormulaItemAction::Table || item.action == FormulaItemAction::Matrix) {
      scratch.SetText(item.hint);
    } else {
      RunFormulaMenuItem(item, scratch);
    }
    const QImage face = TypesetIntoBox(scratch.EqDocument(), QSize(18, 18), Qt::black, 12);
    QPainter painter(&icon);
    // Centres the face: one of 18 x 10 pixels lands at (1, 5).
    painter.drawImage(QPoint((20 - face.width()) / 2, (20 - face.height()) / 2), face);
  } catch (const std::exception&) {
    // An item the engine cannot show keeps a blank face; choosing it still works.
  }
  // A blank icon is stored too, so an item that failed is not typeset again at each paint.
  icons.insert(key, icon);
  return icon;
}

FormulaMenuGrid::FormulaMenuGrid(QList<const FormulaMenuItem*> items, QWidget* parent)
    : QWidget(parent), items_(std::move(items)), hint_(new QLabel) {
  // Without tracking, Qt sends move events only while a button is held, and nothing would
  // highlight on hover.
  setMouseTracking(true);
  setFixedSize(sizeHint());
  hint_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  hint_->setAttribute(Qt::WA_ShowWithoutActivating);
  hint_->setWordWrap(true);
  hint_->setMaximumWidth(150);
  hint_->setMargin(3);
  hint_->setAutoFillBackground(true);
  QPalette palette = hint_->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
  palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
  hint_->setPalette(palette);
  hint_->setFrameStyle(QFrame::Box | QFrame::Plain);
}

// The hint is a top-level window with no parent, so Qt does not delete it along with the grid.
FormulaMenuGrid::~FormulaMenuGrid() { delete hint_; }

// Ten items need 8 columns and 2 rows, giving 178 x 46; an empty grid still takes one cell, 24 x
// 24.
QSize FormulaMenuGrid::sizeHint() const {
  const int count = static_cast<int>(items_.size());
  const int columns = std::min(count, kColumns);
  const int rows = (count + kColumns - 1) / kColumns;
  return {std::max(columns, 1) * kCell + 2, std::max(rows, 1) * kCell + 2};
}

int FormulaMenuGrid::IndexOf(const QString& caption) const {
  for (int index = 0; index < items_.size(); ++index) {
    if (caption == QLatin1String(items_[index]->caption)) return index;
  }
  return -1;
}

// Index 9 is column 1, row 1, so its cell starts at (23, 23).
QRect FormulaMenuGrid::ItemRect(int index) const {
  return {1 + (index % kColumns) * kCell, 1 + (index / kColumns) * kCell, kCell, kCell};
}

int FormulaMenuGrid::IndexAt(const QPoint& pos) const {
  for (int index = 0; index < items_.size(); ++index) {
    if (ItemRect(index).contains(pos)) return index;
  }
  return -1;
}

void FormulaMenuGrid::SetHighlighted(int index) {
  if (index < 0 || index >= items_.size()) index = -1;
  // Moves within one cell end here, so the hint is not laid out and placed again for each mouse
  // event.
  if (index == highlighted_) return;
  highlighted_ = index;
  update();
  if (index < 0) {
    hint_->hide();
    return;
  }
  hint_->setText(items_[index]->hint);
  hint_->adjustSize();
  const QRect cell = ItemRect(index);
  hint_->move(mapToGlobal(QPoint(cell.right() + 4, cell.top())));
  hint_->show();
}

void FormulaMenuGrid::paintEvent(QPaintEvent*) {
  ui::guarded("Formula menu", [&] {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    for (int index = 0; index < items_.size(); ++index) {
      const QRect cell = ItemRect(index);
      painter.drawPixmap(cell.topLeft() + QPoint(1, 1), FormulaMenuIcon(*items_[index]));
      if (index == highlighted_) {
        painter.setPen(palette().color(QPalette::Highlight));
        // A one-pixel pen draws the right and bottom edges just outside the rectangle, hence the
        // shrink to stay inside the cell.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
      }
    }
  });
}

void FormulaMenuGrid::mouseMoveEvent(QMouseEvent* event) {
  ui::guarded("Formula menu", [&] { SetHighlighted(IndexAt(event->position().toPoint())); });
}

void FormulaMenuGrid::mouseReleaseEvent(QMouseEvent* event) {
  ui::guarded("Formula menu", [&] {
    const int index = IndexAt(event->position().toPoint());
    if (index < 0 || event->button() != Qt::LeftButton) return;
    // The hint goes before the callback runs, so it does not hang over whatever the choice opens.
    SetHighlighted(-1);
    if (OnChoose) OnChoose(*items_[index]);
  });
}

void FormulaMenuGrid::leaveEvent(QEvent*) {
  ui::guarded("Formula menu", [&] { SetHighlighted(-1); });
}

void FormulaMenuGrid::hideEvent(QHideEvent*) {
  highlighted_ = -1;
  hint_->hide();
}

}  // namespace krv
