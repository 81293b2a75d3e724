#include "player/panel_pictures.h"

#include <QLabel>

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "document/krv_resources.h"
#include "platform/text/font.h"

namespace krv {

namespace {

struct FaceLook {
  QColor top, bottom, border, text;
  int shift;  // the caption moves right and down by this while pressed
};

// Normal, hover, down, disabled.
const FaceLook faceLooks[4] = {
    {{252, 252, 252}, {206, 218, 240}, {58, 72, 110}, {28, 48, 102}, 0},
    {{255, 250, 236}, {255, 212, 120}, {58, 72, 110}, {28, 48, 102}, 0},
    {{255, 199, 84}, {232, 160, 30}, {58, 72, 110}, {28, 48, 102}, 1},
    {{238, 240, 244}, {220, 224, 232}, {150, 156, 170}, {150, 156, 170}, 0},
};

QFont CaptionFont(const QString& caption, int width) {
  QFont font(mapFontFace(QStringLiteral("Verdana")));
  font.setBold(true);
  for (int pixels = 12; pixels > 7; --pixels) {
    font.setPixelSize(pixels);
    if (QFontMetrics(font).horizontalAdvance(caption) <= width - 10) break;
  }
  return font;
}

void PaintFace(QPainter& painter, const QRect& rect, const QString& caption, const QFont& font, const FaceLook& look) {
  QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
  fill.setColorAt(0, look.top);
  fill.setColorAt(1, look.bottom);
  painter.setPen(look.border);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  painter.setFont(font);
  painter.setPen(look.text);
  painter.drawText(rect.translated(look.shift, look.shift), Qt::AlignCenter, caption);
}

QPixmap TransparentPixmap(int width, int height) {
  QPixmap pixmap(width, height);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A piece of the white frame's rounded edge: the outer colour with the white quarter
// disc of radius 10 around `centre` (coordinates inside the piece).
void PaintCorner(QPainter& painter, const QRect& piece, const QColor& outer, QPointF centre) {
  painter.save();
  painter.setClipRect(piece);
  painter.translate(piece.topLeft());
  painter.fillRect(QRect(0, 0, piece.width(), piece.height()), outer);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(centre, 10.0, 10.0);
  painter.restore();
}

QPixmap UpperBorders() {
  // Ordinary and sample pieces alternate (left 0/1, right 2/3); the test pieces follow.
  const QColor colours[6] = {panel_colors::Ordinary, panel_colors::Sample, panel_colors::Ordinary,
                             panel_colors::Sample,   panel_colors::Test,   panel_colors::Test};
  const bool left[6] = {true, true, false, false, true, false};
  QPixmap strip = TransparentPixmap(60, 10);
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 6; ++i) PaintCorner(painter, QRect(i * 10, 0, 10, 10), colours[i], {left[i] ? 10.0 : 0.0, 10.0});
  return strip;
}

QPixmap LowerBorders() {
  // Lower left 0/1, bottom 2/3, lower right 4/5 (ordinary/sample); test 6, 7, 8.
  enum Kind { LowerLeft, Bottom, LowerRight };
  const QColor colours[9] = {panel_colors::Ordinary, panel_colors::Sample, panel_colors::Ordinary,
                             panel_colors::Sample,   panel_colors::Ordinary, panel_colors::Sample,
                             panel_colors::Test,     panel_colors::Test,     panel_colors::Test};
  const Kind kinds[9] = {LowerLeft, LowerLeft, Bottom, Bottom, LowerRight, LowerRight, LowerLeft, Bottom, LowerRight};
  QPixmap strip = TransparentPixmap(90, 15);
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 9; ++i) {
    const QRect piece(i * 10, 0, 10, 15);
    if (kinds[i] == Bottom) {
      painter.fillRect(piece, colours[i]);
      painter.fillRect(QRect(piece.left(), 0, 10, 10), Qt::white);
    } else {
      PaintCorner(painter, piece, colours[i], {kinds[i] == LowerLeft ? 10.0 : 0.0, 0.0});
    }
  }
  return strip;
}

QPixmap Arrow() {
  QPixmap arrow = TransparentPixmap(12, 12);
  QPainter painter(&arrow);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.moveTo(0.5, 3.5);
  path.lineTo(5.5, 3.5);
  path.lineTo(5.5, 0.5);
  path.lineTo(11.5, 6.0);
  path.lineTo(5.5, 11.5);
  path.lineTo(5.5, 8.5);
  path.lineTo(0.5, 8.5);
  path.closeSubpath();
  painter.setPen(QColor(150, 70, 0));
  painter.setBrush(QColor(255, 140, 0));
  painter.drawPath(path);
  return arrow;
}

QPixmap CorrectChecks() {
  QPixmap strip = TransparentPixmap(46, 23);
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 150, 0), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(QPolygonF({{4, 12}, {9, 18}, {19, 5}}));
  painter.setPen(QPen(QColor(191, 35, 36), 3.5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(28, 5), QPointF(41, 18));
  painter.drawLine(QPointF(41, 5), QPointF(28, 18));
  return strip;
}

}  // namespace

const std::vector<TKRVBarButtonInfo>& BarButtonInfos() {
  static const std::vector<TKRVBarButtonInfo> infos{
      {"btnCheckAnswer", "Check Answer", 112},        {"btnContinue", "Continue", 92},
      {"btnStartOver", "Start Over", 112},            {"btnSimilarExercise", "Similar Exercise", 112},
      {"btnDone", "Done", 92},                        {"btnCheckAnswerTest", "Check Answer", 112},
      {"btnReload", "Reload", 112},                   {"btnShowAnswer", "Show Answer", 112},
      {"btnShowSampleAnswer", "Show Sample Answer", 112}, {"btnPrintQuestion", "Print Question", 112},
  };
  return infos;
}

QPixmap CaptionButtonStrip(const QString& caption, QSize faceSize) {
  QPixmap strip = TransparentPixmap(faceSize.width() * 4, faceSize.height());
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QFont font = CaptionFont(caption, faceSize.width());
  for (int i = 0; i < 4; ++i)
    PaintFace(painter, QRect(QPoint(i * faceSize.width(), 0), faceSize), caption, font, faceLooks[i]);
  return strip;
}

void DrawPanelPictures(TKRVResources& resources) {
  for (const TKRVBarButtonInfo& button : BarButtonInfos()) {
    const QSize size(button.width, BarButtonHeight);
    resources.SetStrip(QString::fromLatin1(button.name), CaptionButtonStrip(QString::fromLatin1(button.caption), size),
                       size.width());
  }
  resources.SetStrip(QStringLiteral("upperborders"), UpperBorders(), 10);
  resources.SetStrip(QStringLiteral("lowerborders"), LowerBorders(), 10);
  resources.SetStrip(QStringLiteral("arrow"), Arrow());
  resources.SetStrip(QStringLiteral("correctchecks"), CorrectChecks(), 23);
}

void SetFramePieces(const FramePieceLabels& labels, int upperLeft, int upperRight, int lowerLeft, int bottom,
                    int lowerRight) {
  const QString upper = QStringLiteral("upperborders");
  const QString lower = QStringLiteral("lowerborders");
  labels.upperLeft->setPixmap(TKRVResources::Face(upper, upperLeft));
  labels.upperRight->setPixmap(TKRVResources::Face(upper, upperRight));
  labels.lowerLeft->setPixmap(TKRVResources::Face(lower, lowerLeft));
  labels.bottom->setPixmap(TKRVResources::Face(lower, bottom));
  labels.lowerRight->setPixmap(TKRVResources::Face(lower, lowerRight));
}

}  // namespace krv
