#pragma once

#include <QStringList>

#include "figure/shape_painter.h"

namespace krv::fig {

// One drawing call as a recording painter saw it.
struct TPaintCall {
  QString Name;                // "LineTo", "Polygon", "FilledEllipse", "Arc", ...
  std::vector<QPoint> Points;  // the call's points; rectangles as two normalised corners
  quint32 Fore32 = 0;          // the painter's colours at the call
  quint32 Back32 = 0;
  TLineStyle Style = lnSolid;  // stroke pattern at the call
  int Thickness = 0;           // LineTo's thickness
  double StartAngle = 0;       // Arc's angles in degrees
  double EndAngle = 0;
  QString Text;                // TextOut's text, DrawFormula's markup
  QSize Size;                  // the size of a drawn formula or picture
};

// A painter that draws nothing and records every call with its numbers: the tests'
// view of what elements paint, and the geometry `krvtool render --dump` prints.
// Text is measured with the fake metrics (8 pixels per character, 16 high).
class TRecordingShapePainter : public TShapePainter {
 public:
  std::vector<TPaintCall> Calls;

  void SetHeight(int height) override { height_ = height; }
  int Height() const override { return height_; }
  void SetWidth(int width) override { width_ = width; }
  int Width() const override { return width_; }
  void SetLineStyle(TLineStyle style) override { style_ = style; }
  QSize TextExtent(const QString& text) override;
  void Clear() override;
  void ClearWithColor(rtl::Color color) override;
  void TextOut(int x, int y, const QString& text) override;
  void LineTo(int x, int y, int thickness) override;
  void FrameRect(int x1, int y1, int x2, int y2) override;
  void FillRect(int x1, int y1, int x2, int y2) override;
  void Arc(int x1, int y1, int x2, int y2, double startAngle, double endAngle) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void FilledEllipse(int x1, int y1, int x2, int y2) override;
  void Polyline(const std::vector<QPoint>& points) override;
  void Polygon(const std::vector<QPoint>& points) override;
  void FilledPolygon(const std::vector<QPoint>& points) override;
  void DrawFormula(int x, int y, TQXEqDocument& formula) override;
  void DrawImage(int x, int y, const QImage& image) override;
  void StretchDrawImage(const QRect& rect, const QImage& image) override;

  // The calls as lines "Name x,y x,y ..." for compact comparisons.
  QStringList Lines() const;

 private:
  TPaintCall& Record(const QString& name, std::vector<QPoint> points);
  TPaintCall& RecordRect(const QString& name, int x1, int y1, int x2, int y2);

  int width_ = 0;
  int height_ = 0;
  TLineStyle style_ = lnSolid;
};

}  // namespace krv::fig
