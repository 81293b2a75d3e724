/*
 * Paints the popup pictures at run time as horizontal strips of equally wide cells and stores each
 * strip in the resources under its name, together with the width of one cell. DrawPopupPictures
 * fills the resources; SetButtonFaces later looks a strip up by name through the running resources
 * instance, so it finds pictures only after the drawing has been done. The two sides share the
 * cell sizes and the order of the cells, and a change to either must be made in both.
 */
#include "player/popup_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

#include "document/krv_resources.h"
#include "platform/ui/face_button.h"

namespace krv {

namespace {

// The size of one cell in each kind of strip. The painting code places cell i at i times the
// width, and the same width goes to the resources.
constexpr QSize BannerSize(330, 40);
constexpr QSize kPictureButtonSize(80, 26);
constexpr QSize CongratulationSize(260, 170);

// The size is in pixels, not points, so the words keep fitting their fixed cells whatever the
// screen's resolution.
QFont PictureFont(int pixelSize, bool bold = true) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

// A round badge at `centre` with a white mark drawn by `mark`.
template <typename Mark>
void DrawBadge(QPainter& painter, QPointF centre, qreal radius, const QColor& color, Mark mark) {
  // The light spot sits up and left of the centre, which makes the disc look raised. For radius 15
  // it is shifted by 5 each way and the gradient reaches 21.
  QRadialGradient fill(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
  fill.setColorAt(0, color.lighter(150));
  fill.setColorAt(1, color);
  painter.setPen(QPen(color.darker(130), 1));
  painter.setBrush(fill);
  painter.drawEllipse(centre, radius, radius);
  // The mark inherits this pen, whose thickness follows the badge: about 4.3 for radius 15 and 6.9
  // for radius 24.
  painter.setPen(QPen(Qt::white, radius / 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // Without this the disc's gradient would also fill a closed mark, such as the rectangle of
  // DrawPage.
  painter.setBrush(Qt::NoBrush);
  mark(painter);
}

void DrawCross(QPainter& painter, QPointF c, qreal r) {
  painter.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
  painter.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
}

void DrawTick(QPainter& painter, QPointF c, qreal r) {
  // Here y grows downwards, so with r = 6 the tick runs from (-6, 0) down to (-2, 4.2) and up to
  // (6, -4.2).
  painter.drawPolyline(QPolygonF({c + QPointF(-r, 0), c + QPointF(-r / 3, r * 0.7), c + QPointF(r, -r * 0.7)}));
}

void DrawPage(QPainter& painter, QPointF c, qreal r) {
  // Replaces the badge's thick pen, which would run the page's lines together: with r = 6 they are
  // only 2.7 apart.
  painter.setPen(QPen(Qt::white, 2));
  painter.drawRect(QRectF(c.x() - r * 0.7, c.y() - r, r * 1.4, r * 2));
  for (int line = 0; line < 3; ++line) {
    const qreal y = c.y() - r * 0.45 + line * r * 0.45;
    painter.drawLine(QPointF(c.x() - r * 0.4, y), QPointF(c.x() + r * 0.4, y));
  }
}

QPixmap BannerStrip() {
  struct Banner {
    QColor color;
    const char* words;
    void (*mark)(QPainter&, QPointF, qreal);
  };
  // The order is that of BannerWrong, BannerRight and BannerEssay, which number the cells of this
  // strip.
  const Banner banners[] = {{QColor(196, 30, 30), "Sorry, that's not correct.", DrawCross},
                            {QColor(30, 140, 50), "That's right!", DrawTick},
                            {QColor(30, 80, 170), "Essay Sample Answer", DrawPage}};
  QPixmap strip(BannerSize.width() * 3, BannerSize.height());
  // A new pixmap has undefined contents, so it has to be cleared before anything is painted.
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (int i = 0; i < 3; ++i) {
    const Banner& banner = banners[i];
    const int left = i * BannerSize.width();
    const QPointF centre(left + 20, BannerSize.height() / 2.0);
    // The lambda fits the three-argument mark function to the one-argument call that DrawBadge
    // makes.
    DrawBadge(painter, centre, 15, banner.color, [&](QPainter& p) { banner.mark(p, centre, 6); });
    painter.setPen(banner.color.darker(110));
    painter.setFont(PictureFont(20));
    // The badge covers 5 to 35 from the cell's left edge. The words start at 44 and their box ends
    // 4 before the next cell.
    painter.drawText(QRect(left + 44, 0, BannerSize.width() - 48, BannerSize.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(banner.words));
  }
  return strip;
}

// Four faces of a button with the caption: normal, hover, down, disabled.
QPixmap ButtonStrip(const QString& caption, const QColor& color) {
  QPixmap strip(kPictureButtonSize.width() * 4, kPictureButtonSize.height());
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(PictureFont(12));
  for (int face = 0; face < 4; ++face) {
    // These face numbers are the cell indexes that SetButtonFaces assigns to the button's states.
    const bool hover = face == 1, down = face == 2, disabled = face == 3;
    const QColor base = disabled ? QColor(190, 190, 190) : hover ? color.lighter(115) : color;
    // The inset keeps the outline inside its own cell: the box runs from 1.5 to 78.5, and half of
    // the pen's width on each side makes that 1 to 79. Without it a face would show the edge of
    // its neighbour.
    const QRectF box = QRectF(face * kPictureButtonSize.width(), 0, kPictureButtonSize.width(), kPictureButtonSize.height())
                           .adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    // A pressed face turns the shading over, darker at the top and lighter below, and its caption
    // moves one pixel right and down.
    fill.setColorAt(0, down ? base.darker(115) : base.lighter(140));
    fill.setColorAt(1, down ? base.lighter(110) : base);
    painter.setPen(QPen(base.darker(150), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 6, 6);
    painter.setPen(disabled ? QColor(240, 240, 240) : Qt::white);
    painter.drawText(box.translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter, caption);
  }
  return strip;
}

// The outline of a congratulation picture: a badge, a burst, a cloud...
QPainterPath CongratulationShape(int index, const QRectF& r) {
  QPainterPath shape;
  const QPointF c = r.center();
  // The shapes repeat after four, so pictures 0 to 6 use shapes 0, 1, 2, 3, 0, 1, 2.
  switch (index % 4) {
    case 0:
      shape.addRoundedRect(r, 28, 28);
      break;
    case 1:
      shape.addEllipse(r);
      break;
    case 2: {  // a burst of 16 points
      QPolygonF burst;
      for (int i = 0; i < 32; ++i) {
        // The 32 corners lie 11.25 degrees apart; the even ones reach the frame's ellipse and the
        // odd ones stop at 86% of it, giving 16 points.
        const qreal angle = i * M_PI / 16;
        const qreal scale = i % 2 ? 0.86 : 1.0;
        burst << c + QPointF(std::cos(angle) * r.width() / 2 * scale, std::sin(angle) * r.height() / 2 * scale);
      }
      shape.addPolygon(burst);
      // An added polygon stays open, so without closing it the outline would lack the edge from
      // the last corner to the first.
      shape.closeSubpath();
      break;
    }
    default: {  // a ribbon: a box with notched ends
      const qreal notch = 22;
      shape.addPolygon(QPolygonF({r.topLeft(), r.topRight(), QPointF(r.right() - notch, c.y()), r.bottomRight(),
                                  r.bottomLeft(), QPointF(r.left() + notch, c.y())}));
      shape.closeSubpath();
      break;
    }
  }
  return shape;
}

QPixmap CongratulationStrip() {
  const char* const captions[] = {"Correct!",  "Well done!", "Great job!", "Excellent!",
                                  "That's it!", "Perfect!",   "Right on!"};
  const QColor colors[] = {QColor(0, 140, 60),  QColor(0, 110, 190), QColor(220, 120, 0), QColor(150, 40, 160),
                           QColor(0, 150, 150), QColor(190, 40, 40),  QColor(70, 110, 200)};
  // Must equal the number of captions and of colours, since both arrays are indexed up to it.
  const int count = 7;
  QPixmap strip(CongratulationSize.width() * count, CongratulationSize.height());
  // The background is the opaque key colour, not alpha: the window cuts the picture out by leaving
  // away pixels of exactly this colour.
  strip.fill(popup_pictures::Transparent);
  QPainter painter(&strip);
  for (int i = 0; i < count; ++i) {
    // The inset of 2 leaves room for the outer half of the 3 pixel outline, which would otherwise
    // spill into the next cell.
    const QRectF frame = QRectF(i * CongratulationSize.width(), 0, CongratulationSize.width(),
                                CongratulationSize.height())
                             .adjusted(2, 2, -2, -2);
    const QPainterPath shape = CongratulationShape(i, frame);
    // The outline is drawn without antialiasing: the window keeps every pixel that
    // is not exactly olive, so a blended edge would show an olive fringe.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, colors[i].lighter(135));
    fill.setColorAt(1, colors[i]);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(colors[i].darker(140), 3));
    painter.drawPath(shape);
    // Smooth edges are harmless from here on, because the badge and the words blend with the
    // shape's own fill and not with the olive. The hint stays on until the next picture turns it
    // off again.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Holds the badge and the words inside the shape, so nothing smoothed lands on the olive
    // around it.
    painter.setClipPath(shape);
    const QPointF star(frame.center().x(), frame.top() + 52);
    DrawBadge(painter, star, 24, colors[i].darker(120), [&](QPainter& p) { DrawTick(p, star, 10); });
    painter.setPen(Qt::white);
    painter.setFont(PictureFont(26));
    painter.drawText(QRectF(frame.left(), frame.top() + 78, frame.width(), 36), Qt::AlignCenter,
                     QString::fromLatin1(captions[i]));
    // The painter is shared by the whole strip; a clip left in place would restrict the next
    // picture to this shape.
    painter.setClipping(false);
  }
  return strip;
}

}  // namespace

void DrawPopupPictures(TKRVResources& resources) {
  using namespace popup_pictures;
  // The second size argument is the width of one cell, not of the strip: 990 pixels at 330 each
  // make three banners.
  resources.SetStrip(Banners, BannerStrip(), BannerSize.width());
  resources.SetStrip(ContinueButton, ButtonStrip(QStringLiteral("Continue"), QColor(40, 110, 200)),
                     kPictureButtonSize.width());
  resources.SetStrip(DoneButton, ButtonStrip(QStringLiteral("Done"), QColor(60, 140, 70)), kPictureButtonSize.width());
  resources.SetStrip(NeedHelpButton, ButtonStrip(QStringLiteral("Need Help"), QColor(220, 120, 20)),
                     kPictureButtonSize.width());
  resources.SetStrip(OkButton, ButtonStrip(QStringLiteral("OK"), QColor(60, 60, 60)), kPictureButtonSize.width());
  resources.SetStrip(Congratulations, CongratulationStrip(), CongratulationSize.width());
}

void SetButtonFaces(ui::FaceButton& button, const QString& strip) {
  // Both a missing resources instance and an unknown strip name end up as a null pixmap, which
  // selects the plain caption below.
  const TKRVImageStrip* found = TKRVResources::Instance() ? TKRVResources::Instance()->FindStrip(strip) : nullptr;
  const QPixmap faces = found ? found->Strip : QPixmap();
  // The faces already contain the words, so the button's own caption is shown only when there are
  // no faces.
  button.setCaptionShown(faces.isNull());
  if (faces.isNull()) return;
  using Face = ui::FaceButton::Face;
  // The strip is cut with the size ButtonStrip paints with, so a strip of another cell size would
  // be sliced in the wrong places.
  button.setFaceStrip(faces, kPictureButtonSize, {{Face::Normal, 0}, {Face::Hover, 1}, {Face::Down, 2}, {Face::Disabled, 3}});
}

}  // namespace krv
