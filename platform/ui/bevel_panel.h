#pragma once

#include <QWidget>

#include "platform/ui/bevel.h"

namespace krv::ui {

// A panel with a bevelled frame and a background colour. Its contents margins are
// the frame's extent, so a layout or child placed in contentsRect() sits inside it.
// Subclasses paint their contents in paintContents, after the frame.
class BevelPanel : public QWidget {
 public:
  explicit BevelPanel(QWidget* parent = nullptr);

  const Bevel& bevel() const { return bevel_; }
  void setBevel(const Bevel& bevel);
  QColor background() const { return background_; }
  void setBackground(const QColor& color);
  int bevelExtent() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  virtual void paintContents(QPainter& painter, const QRect& inside);

 private:
  Bevel bevel_;
  QColor background_ = QColor(240, 240, 240);
};

}  // namespace krv::ui
