#pragma once

#include <QRect>
#include <QWidget>

namespace krv::ui {

// A small window that shows a widget (a formula, a summary) at a point of the screen
// without taking the focus; it lives until the owner hides or deletes it.
class HoverHint : public QWidget {
 public:
  explicit HoverHint(QWidget* parent = nullptr);

  // Puts the content in the hint (owned by the hint); a previous content is deleted.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }

  // Shows the hint with its top-left at the screen point, moved left to fit the screen.
  void showAt(QPoint screenPoint);
  // Shows the hint below a rectangle of the screen, gap pixels under it; when it would
  // pass the bottom of the screen and there is room above, it goes above the rectangle.
  void showBelow(const QRect& screenRect, int gap);

 private:
  QRect availableArea(QPoint screenPoint) const;
  void place(QPoint topLeft);

  QWidget* content_ = nullptr;
};

// The top-left at which a box of the given size shows below the anchor inside the area
// (the rules of HoverHint::showBelow); exposed so the placement can be checked alone.
QPoint hintPositionBelow(const QRect& anchor, int gap, QSize size, const QRect& area);

}  // namespace krv::ui
