#pragma once

#include <QColor>
#include <QWidget>

namespace krv::ui {

// A student-facing hover window (answer review tooltips, rollover steps): a
// borderless tool window that takes neither the focus nor the mouse (clicks and
// hovers fall through to the window below), clipped to a rounded region and
// outlined in black. Its font is 10-point Times New Roman.
class RoundedHoverWindow : public QWidget {
 public:
  // Corner sizes are the full width of the rounding (twice its radius); 0 for none.
  RoundedHoverWindow(int regionCorner, int outlineCorner, const QColor& background, QWidget* parent = nullptr);

  int RegionCorner() const { return regionCorner_; }
  void SetRegionCorner(int corner);
  QColor Background() const { return background_; }

  // Shows the window with its top-left at the screen point, without activating it.
  void ShowAt(QPoint screenPoint);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Paints what lies between the background and the outline.
  virtual void PaintContents(QPainter& painter);

 private:
  void UpdateRegion();

  int regionCorner_;
  int outlineCorner_;
  QColor background_;
};

}  // namespace krv::ui
