/*
 * Draws the grapher's button pictures in code and stores them in the shared resources. One painter
 * routine draws a single face in a given look, and GraphStrip sets several faces side by side in
 * one pixmap. The order of looks in a strip is a contract with the button, which picks faces by
 * index. The OK and Cancel strips are stored by name instead.
 */
#include "graph/sdgrapher_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "document/krv_resources.h"
#include "player/panel_pictures.h"

namespace krv {

namespace {

enum class Look { Normal, Hover, Disabled, Right, Wrong };

// A small graph on a card: axes, a rising line and a point.
void PaintGraphFace(QPainter& p, const QRect& box, Look look) {
  const bool grey = look == Look::Disabled;
  const QColor paper = look == Look::Hover ? QColor(255, 255, 217) : (grey ? QColor(236, 236, 236) : Qt::white);
  const QColor rim = look == Look::Hover ? QColor(40, 80, 170) : (grey ? QColor(160, 160, 160) : QColor(90, 100, 120));
  const QColor axis = grey ? QColor(150, 150, 150) : QColor(64, 64, 64);
  const QColor line = grey ? QColor(170, 170, 170) : QColor(30, 80, 220);
  const QColor dot = grey ? QColor(170, 170, 170) : QColor(220, 40, 40);
  // The state is saved because the shift to the box's corner would otherwise add up from face to
  // face along the strip.
  p.save();
  p.translate(box.topLeft());
  p.setRenderHint(QPainter::Antialiasing);
  // The inset of 1.5 keeps the one-pixel rim wholly inside the box, so it is not cut off or
  // spilled onto the neighbouring face.
  const QRectF card(1.5, 1.5, box.width() - 3, box.height() - 3);
  p.setPen(QPen(rim, 1));
  p.setBrush(paper);
  p.drawRoundedRect(card, 3, 3);
  p.setPen(QPen(grey ? QColor(215, 215, 215) : QColor(204, 204, 204), 0.8));
  for (double x = 6; x < card.right() - 1; x += 5) p.drawLine(QPointF(x, 4), QPointF(x, card.bottom() - 2));
  for (double y = 6; y < card.bottom() - 1; y += 5) p.drawLine(QPointF(4, y), QPointF(card.right() - 2, y));
  // The axes cross at 35% of the width and 65% of the height, and the dot is placed relative to
  // that crossing.
  const double ox = box.width() * 0.35, oy = box.height() * 0.65;
  p.setPen(QPen(axis, 1.2));
  p.drawLine(QPointF(4, oy), QPointF(card.right() - 2, oy));
  p.drawLine(QPointF(ox, 4), QPointF(ox, card.bottom() - 2));
  p.setPen(QPen(line, 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5, card.bottom() - 3), QPointF(card.right() - 3, 5));
  p.setPen(Qt::NoPen);
  p.setBrush(dot);
  p.drawEllipse(QPointF(ox + 6, oy - 6.5), 2.2, 2.2);
  if (look == Look::Right || look == Look::Wrong) {
    // The mark sits in the lower right corner on a white disc.
    const QPointF centre(box.width() - 8, box.height() - 8);
    p.setBrush(Qt::white);
    p.setPen(QPen(rim, 1));
    p.drawEllipse(centre, 6.5, 6.5);
    QPainterPath mark;
    if (look == Look::Right) {
      mark.moveTo(centre + QPointF(-3.5, 0));
      mark.lineTo(centre + QPointF(-1, 3));
      mark.lineTo(centre + QPointF(4, -3.5));
      p.setPen(QPen(QColor(0, 150, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    } else {
      mark.moveTo(centre + QPointF(-3, -3));
      mark.lineTo(centre + QPointF(3, 3));
      // A second moveTo starts a separate stroke; a lineTo here would join the two bars of the
      // cross.
      mark.moveTo(centre + QPointF(3, -3));
      mark.lineTo(centre + QPointF(-3, 3));
      p.setPen(QPen(QColor(210, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
    }
    // The brush is still white from the disc, and drawPath would fill the mark's outline with it;
    // only the strokes are wanted.
    p.setBrush(Qt::NoBrush);
    p.drawPath(mark);
  }
  p.restore();
}

QPixmap GraphStrip(std::initializer_list<Look> looks) {
  const QSize size = SDGrapherButtonSize;
  QPixmap strip(size.width() * static_cast<int>(looks.size()), size.height());
  // A new pixmap has undefined content, so it is cleared first; the corners outside the rounded
  // card then stay see-through.
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  int left = 0;
  for (Look look : looks) {
    PaintGraphFace(painter, QRect(QPoint(left, 0), size), look);
    left += size.width();
  }
  return strip;
}

}  // namespace

// When the list is too short for the button strip, neither graph strip is drawn and the button
// shows its caption; the named strips are set in either case.
void DrawSDGrapherPictures(TKRVResources& resources) {
  std::vector<TKRVImageStrip>& images = resources.KRVImages();
  if (static_cast<int>(images.size()) > SDGrapherButtonStrip) {
    // Pictures 2 and 3 must stay the tick and the cross, as ShowFinishedFaces asks for them by
    // number.
    images[SDGrapherFinishedStrip].Strip = GraphStrip({Look::Normal, Look::Hover, Look::Right, Look::Wrong});
    images[SDGrapherFinishedStrip].FaceWidth = SDGrapherButtonSize.width();
    // The button's face table expects normal at 0, hover at 1 and disabled at 2. The face width
    // stored with the strip is that of one picture, not of all three.
    images[SDGrapherButtonStrip].Strip = GraphStrip({Look::Normal, Look::Hover, Look::Disabled});
    images[SDGrapherButtonStrip].FaceWidth = SDGrapherButtonSize.width();
  }
  resources.SetStrip(QStringLiteral("SDGrapherOK"), CaptionButtonStrip(QStringLiteral("OK"), SDGrapherOKSize),
                     SDGrapherOKSize.width());
  resources.SetStrip(QStringLiteral("SDGrapherCancel"),
                     CaptionButtonStrip(QStringLiteral("Cancel"), SDGrapherCancelSize), SDGrapherCancelSize.width());
}

}  // namespace krv
