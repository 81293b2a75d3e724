#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "builder/formula_commands.h"

class QLabel;

namespace krv {

// The face of a menu item: what it inserts, typeset by the formula engine (cached).
QPixmap FormulaMenuIcon(const FormulaMenuItem& item);

// One drop-down menu of the formula dialog: a grid of 20 x 20 icons. The item under
// the mouse is framed and a hint window beside it shows the item's hint; a click
// chooses the item.
class FormulaMenuGrid : public QWidget {
 public:
  static constexpr int kColumns = 8;
  static constexpr int kCell = 22;  // a 20-pixel icon and its frame

  explicit FormulaMenuGrid(QList<const FormulaMenuItem*> items, QWidget* parent = nullptr);
  ~FormulaMenuGrid() override;

  const QList<const FormulaMenuItem*>& Items() const { return items_; }
  int IndexOf(const QString& caption) const;
  QRect ItemRect(int index) const;
  // -1: none; the hint window follows.
  int Highlighted() const { return highlighted_; }
  void SetHighlighted(int index);
  QLabel* HintWindow() const { return hint_; }

  std::function<void(const FormulaMenuItem&)> OnChoose;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int IndexAt(const QPoint& pos) const;

  QList<const FormulaMenuItem*> items_;
  int highlighted_ = -1;
  QLabel* hint_;
};

}  // namespace krv
