#include "player/learning_aid_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

#include "document/krv_resources.h"

namespace krv {

namespace {

using Drawing = std::function<void(QPainter& painter)>;

// A rounded badge in the colour with the drawing on it, in a 25 by 25 box.
void DrawIcon(QPainter& painter, int index, const QColor& badge, const Drawing& draw) {
  painter.save();
  painter.translate(index * kPopupIconSize, 0);
  painter.setPen(QPen(badge.darker(140), 1));
  painter.setBrush(badge);
  painter.drawRoundedRect(QRectF(1.5, 1.5, 22, 22), 5, 5);
  draw(painter);
  painter.restore();
}

void MoreInfo(QPainter& painter) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(12.5, 7.5), 2, 2);
  painter.drawRoundedRect(QRectF(10.5, 10.5, 4, 10), 1, 1);
}

void DataTable(QPainter& painter) {
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(5.5, 6.5, 14, 12));
  for (double y : {10.5, 14.5}) painter.drawLine(QPointF(5.5, y), QPointF(19.5, y));
  painter.drawLine(QPointF(10.5, 6.5), QPointF(10.5, 18.5));
  painter.fillRect(QRectF(6, 7, 13.5, 3.5), QColor(255, 255, 255, 150));
}

void Figure(QPainter& painter) {
  painter.setPen(QPen(Qt::white, 1.5));
  painter.setBrush(QColor(255, 255, 255, 90));
  painter.drawPolygon(QPolygonF({QPointF(5, 19), QPointF(12, 5), QPointF(20, 19)}));
  painter.drawEllipse(QPointF(16, 9), 3, 3);
}

void GraphChart(QPainter& painter) {
  painter.setPen(QPen(Qt::white, 1.5));
  painter.drawLine(QPointF(5.5, 5), QPointF(5.5, 19.5));
  painter.drawLine(QPointF(5.5, 19.5), QPointF(20, 19.5));
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(8, 13, 3, 6));
  painter.drawRect(QRectF(12, 9, 3, 10));
  painter.drawRect(QRectF(16, 11, 3, 8));
}

void Reference(QPainter& painter) {
  painter.setPen(QPen(Qt::white, 1.2));
  painter.setBrush(QColor(255, 255, 255, 90));
  QPainterPath book;
  book.moveTo(12.5, 7);
  book.cubicTo(10, 5, 7, 5, 5, 6);
  book.lineTo(5, 19);
  book.cubicTo(7, 18, 10, 18, 12.5, 20);
  book.cubicTo(15, 18, 18, 18, 20, 19);
  book.lineTo(20, 6);
  book.cubicTo(18, 5, 15, 5, 12.5, 7);
  painter.drawPath(book);
  painter.drawLine(QPointF(12.5, 7), QPointF(12.5, 20));
}

QPixmap PopupIcons() {
  QPixmap strip(5 * kPopupIconSize, kPopupIconSize);
  strip.fill(Qt::white);
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawIcon(painter, 0, QColor(40, 110, 200), MoreInfo);
  DrawIcon(painter, 1, QColor(30, 140, 110), DataTable);
  DrawIcon(painter, 2, QColor(200, 110, 30), Figure);
  DrawIcon(painter, 3, QColor(120, 80, 180), GraphChart);
  DrawIcon(painter, 4, QColor(170, 60, 60), Reference);
  return strip;
}

// A green signpost arrow turning off the road: the way to the detour.
QPixmap DetourPicture() {
  QPixmap picture(kDetourPictureSize, kDetourPictureSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(20, 110, 40), 1));
  painter.setBrush(QColor(60, 170, 80));
  painter.drawEllipse(QRectF(0.5, 0.5, 17, 17));
  painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  QPainterPath path;
  path.moveTo(5, 14);
  path.lineTo(5, 10);
  path.cubicTo(5, 7, 7, 6, 10, 6);
  path.lineTo(12, 6);
  painter.drawPath(path);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawPolygon(QPolygonF({QPointF(11, 2.5), QPointF(15, 6), QPointF(11, 9.5)}));
  return picture;
}

}  // namespace

void DrawLearningAidPictures(TKRVResources& resources) {
  resources.SetStrip(QString::fromLatin1(kPopupIconsStrip), PopupIcons(), kPopupIconSize);
  resources.SetStrip(QString::fromLatin1(kDetourLinkStrip), DetourPicture());
}

}  // namespace krv
