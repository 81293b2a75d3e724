/*
 * Paints the graph's button pictures at run time and stores them in the resources as strips of
 * side-by-side faces, the magnifier drawn here and the captioned ones by CaptionButtonStrip.
 */
#include "charts/xy_graph_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "document/krv_resources.h"
#include "player/panel_pictures.h"

namespace krv {

namespace {

constexpr int kZoomSide = 16;

// A magnifying glass with a plus in its lens.
void DrawZoomFace(QPainter& p, int left, const QColor& lens, const QColor& rim, int shift) {
  // Saved and restored so that one face's offset does not add to the next, whose left counts from
  // the strip's origin.
  p.save();
  p.translate(left + shift, shift);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(rim, 2.5, Qt::SolidLine, Qt::RoundCap));
  // The handle goes first: its round cap reaches inside the lens circle (centre 6, radius 4.5),
  // and the lens fill then covers it.
  p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
  p.setPen(QPen(rim, 1.5));
  p.setBrush(lens);
  p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  p.setPen(QPen(rim, 1.4));
  p.drawLine(QPointF(3.8, 6), QPointF(8.2, 6));
  p.drawLine(QPointF(6, 3.8), QPointF(6, 8.2));
  p.restore();
}

QPixmap ZoomButtonStrip() {
  QPixmap strip(3 * kZoomSide, kZoomSide);
  strip.fill(Qt::transparent);
  QPainter p(&strip);
  DrawZoomFace(p, 0, QColor(235, 240, 250), QColor(90, 100, 120), 0);
  DrawZoomFace(p, kZoomSide, QColor(255, 255, 220), QColor(40, 80, 170), 0);
  // Starts at 32 and sits one pixel right and down, unlike the other two faces.
  DrawZoomFace(p, 2 * kZoomSide, QColor(210, 220, 240), QColor(20, 50, 130), 1);
  return strip;
}

}  // namespace

void DrawXYGraphPictures(TKRVResources& resources) {
  resources.SetStrip(QStringLiteral("New Zoom Button"), ZoomButtonStrip(), kZoomSide);
  resources.SetStrip(QStringLiteral("EnlargedOK"), CaptionButtonStrip(QStringLiteral("OK"), EnlargedButtonSize),
                     EnlargedButtonSize.width());
  resources.SetStrip(QStringLiteral("EnlargedCancel"),
                     CaptionButtonStrip(QStringLiteral("Cancel"), EnlargedButtonSize), EnlargedButtonSize.width());
}

}  // namespace krv
