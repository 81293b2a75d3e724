/*
 * Turns drawing calls into entries of a list instead of pixels. Each drawing method goes through
 * Record, directly or by way of RecordRect, which copies the colours and line style in force at
 * that moment; the method then adds its own extras, such as text, angles or size, to the new
 * entry. Setting a colour or style makes no entry and shows only in later ones.
 */
#include "figure/recording_painter.h"

#include <QImage>
#include <algorithm>

#include "equation/formula_document.h"

namespace krv::fig {

// The returned reference points into `Calls`, so it must be used before the next call is recorded,
// which may move the entries.
TPaintCall& TRecordingShapePainter::Record(const QString& name, std::vector<QPoint> points) {
  TPaintCall call;
  call.Name = name;
  call.Points = std::move(points);
  call.Fore32 = ForeColor32;
  call.Back32 = BackColor32;
  call.Style = style_;
  Calls.push_back(std::move(call));
  return Calls.back();
}

// Corners (5,9) and (2,4) are recorded as (2,4) and (5,9).
TPaintCall& TRecordingShapePainter::RecordRect(const QString& name, int x1, int y1, int x2, int y2) {
  return Record(name, {QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))});
}

QSize TRecordingShapePainter::TextExtent(const QString& text) { return QSize(8 * static_cast<int>(text.size()), 16); }

// This adds an entry like other drawing calls; the entries recorded so far stay.
void TRecordingShapePainter::Clear() { Record(QStringLiteral("Clear"), {}); }

void TRecordingShapePainter::ClearWithColor(rtl::Color color) {
  // Only the entry's back colour is replaced; the painter's own BackColor32 keeps its value.
  Record(QStringLiteral("ClearWithColor"), {}).Back32 = WithAlpha(ToColor32(color), 0);
}

void TRecordingShapePainter::TextOut(int x, int y, const QString& text) {
  Record(QStringLiteral("TextOut"), {QPoint(x, y)}).Text = text;
}

void TRecordingShapePainter::LineTo(int x, int y, int thickness) {
  // The start is the current point, so a thick line does not shift the next one: after MoveTo(1,1)
  // and a line to (5,1) of thickness 3, the next line starts at (1,1) again.
  Record(QStringLiteral("LineTo"), {current_, QPoint(x, y)}).Thickness = thickness;
  if (thickness == 1) current_ = QPoint(x, y);
}

void TRecordingShapePainter::FrameRect(int x1, int y1, int x2, int y2) {
  RecordRect(QStringLiteral("FrameRect"), x1, y1, x2, y2);
}

void TRecordingShapePainter::FillRect(int x1, int y1, int x2, int y2) {
  RecordRect(QStringLiteral("FillRect"), x1, y1, x2, y2);
}

void TRecordingShapePainter::Arc(int x1, int y1, int x2, int y2, double startAngle, double endAngle) {
  TPaintCall& call = RecordRect(QStringLiteral("Arc"), x1, y1, x2, y2);
  call.StartAngle = startAngle;
  call.EndAngle = endAngle;
}

void TRecordingShapePainter::Ellipse(int x1, int y1, int x2, int y2) {
  RecordRect(QStringLiteral("Ellipse"), x1, y1, x2, y2);
}

void TRecordingShapePainter::FilledEllipse(int x1, int y1, int x2, int y2) {
  RecordRect(QStringLiteral("FilledEllipse"), x1, y1, x2, y2);
}

void TRecordingShapePainter::Polyline(const std::vector<QPoint>& points) { Record(QStringLiteral("Polyline"), points); }

void TRecordingShapePainter::Polygon(const std::vector<QPoint>& points) { Record(QStringLiteral("Polygon"), points); }

void TRecordingShapePainter::FilledPolygon(const std::vector<QPoint>& points) {
  Record(QStringLiteral("FilledPolygon"), points);
}

void TRecordingShapePainter::DrawFormula(int x, int y, TQXEqDocument& formula) {
  TPaintCall& call = Record(QStringLiteral("DrawFormula"), {QPoint(x, y)});
  call.Text = formula.Markup();
  call.Size = QSize(formula.Width(), formula.Height());
}

void TRecordingShapePainter::DrawImage(int x, int y, const QImage& image) {
  Record(QStringLiteral("DrawImage"), {QPoint(x, y)}).Size = image.size();
}

void TRecordingShapePainter::StretchDrawImage(const QRect& rect, const QImage& image) {
  // QRect's bottomRight is the last pixel inside, so adding 1 records the corner just past it, as
  // passed to FrameRect by the picture element: left 10 and width 20 give 10 and 30.
  Record(QStringLiteral("StretchDrawImage"), {rect.topLeft(), rect.bottomRight() + QPoint(1, 1)}).Size = image.size();
}

// Colours, text, angles and sizes are left out, so calls that differ only there give equal lines.
// A call without points gives its bare name.
QStringList TRecordingShapePainter::Lines() const {
  QStringList lines;
  for (const TPaintCall& call : Calls) {
    QString line = call.Name;
    for (const QPoint& p : call.Points) line += QStringLiteral(" %1,%2").arg(p.x()).arg(p.y());
    lines << line;
  }
  return lines;
}

}  // namespace krv::fig
