/*
 * Writes a graph as lines of text: the plot rectangle, the axes with their ticks, then each part
 * followed by its own data. DumpPlotRect rebuilds the picture before anything is read, and
 * DumpAxesAndParts relies on that layout, so a caller using the two separately has to keep this
 * order. Parts are told apart by their class through dynamic_cast, and a part of no known class
 * still gets a plain line. Function strokes and interval geometry are worked out with scratch
 * bitmaps of the graph's size.
 */
#include "krvtool/graph_dump.h"

#include <QStringList>
#include <algorithm>
#include <ostream>
#include <vector>

#include "charts/number_line_control.h"
#include "charts/point_cursor.h"
#include "charts/xy_histogram.h"
#include "graph/graph_axis.h"
#include "graph/graph_blob.h"
#include "graph/graph_control.h"
#include "graph/graph_function.h"
#include "graph/graph_label.h"
#include "graph/graph_region.h"
#include "graph/graph_scatter.h"
#include "graph/graph_shape.h"
#include "graph/recorded_strokes.h"
#include "krvtool/command.h"
#include "platform/canvas/bitmap32.h"
#include "platform/rtl/color.h"
#include "platform/rtl/float_format.h"

namespace krv::tool {

namespace {

QString Num(double v) { return rtl::FloatToStr(v); }

// The coarse name, used when PartName finds no class of its own for a part. The default keeps a
// further kind in the dump as "part".
const char* PartKind(TQXGraphPartKind kind) {
  switch (kind) {
    case TQXGraphPartKind::Plot: return "plot";
    case TQXGraphPartKind::Region: return "region";
    case TQXGraphPartKind::Label: return "label";
    case TQXGraphPartKind::Shape: return "shape";
    case TQXGraphPartKind::Blob: return "blob";
    default: return "part";
  }
}

// A hidden axis still gets its "axis" line, with visible=0, but no ticks.
void DumpAxis(std::ostream& out, const char* name, TQXGraphAxis& axis) {
  printLine(out, QStringLiteral("axis %1 visible=%2 min=%3 max=%4 tick=%5 labels=%6 format=%7 title=%8 zoomed=%9 "
                                "pixels=%10..%11")
                     .arg(QLatin1String(name), axis.Visible() ? "1" : "0", Num(axis.Minimum()), Num(axis.Maximum()),
                          Num(axis.TickSpacing()), QString::number(axis.LabelSpacing()), axis.ValueFormat(),
                          axis.Title(), axis.Zoomed ? "1" : "0")
                     .arg(axis.PixelMin())
                     .arg(axis.PixelMax()));
  if (!axis.Visible()) return;
  // The ticks are built here before the list is asked for. The list may still be null, and the
  // axis then has just its own line.
  axis.BuildTickList();
  if (!axis.TickList()) return;
  // Indexed by a tick's MarkKind, which is clamped at the use so that no value reads outside the
  // array: -1 prints as "none" and 5 as "major".
  static const char* kinds[] = {"none", "minor", "major"};
  for (const TQXGraphTick& tick : *axis.TickList())
    printLine(out, QStringLiteral("tick %1 %2 kind=%3 label=%4")
                       .arg(QLatin1String(name), Num(tick.Value),
                            QLatin1String(kinds[std::clamp(tick.MarkKind, 0, 2)]), tick.LabelText));
}

QString PointText(QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }

// The strokes the plot draws, recorded from a draw of its own on the laid-out graph.
void DumpStrokes(std::ostream& out, TQXCustomGraph& graph, TQXGraphFunction& plot) {
  // Declared before the bitmap that records into it, so it is destroyed after that bitmap.
  std::vector<RasterCall> calls;
  // Has the graph's size, so the pixel positions of the laid-out plot fall on it as they do on the
  // graph.
  Bitmap32 scratch(graph.width(), graph.height());
  scratch.SetRecorder(&calls);
  plot.Draw(scratch, false, 0xFFFFFFFF);
  // RecordedStrokes turns the recorded calls into one list of points per stroke, and each list
  // becomes a line such as "stroke 10,20 11,22".
  for (const std::vector<QPoint>& stroke : RecordedStrokes(calls)) {
    QStringList points;
    for (QPoint p : stroke) points << PointText(p);
    printLine(out, QStringLiteral("stroke ") + points.join(u' '));
  }
}

// Units without a case of their own print as "plot".
const char* UnitsText(TQXGraphLocationUnits units) {
  switch (units) {
    case GraphPercent: return "graph";
    case XAxis: return "xaxis";
    case YAxis: return "yaxis";
    default: return "plot";
  }
}

// Returns the tail of the "part" line. It starts with a blank so that it can be appended directly,
// and is empty for a part that none of the tests recognizes.
QString PlacePart(TQXGraphPart& part) {
  if (auto* blob = dynamic_cast<TQXGraphBlob*>(&part)) {
    // Only a shape blob has a size to report; other blobs print size=0.
    auto* shaped = dynamic_cast<TQXGraphShapeBlob*>(blob);
    QString place = QStringLiteral(" at=%1,%2 pixel=%3,%4 size=%5 focused=%6")
                        .arg(Num(blob->LocationX()), Num(blob->LocationY()))
                        .arg(blob->ViewX())
                        .arg(blob->ViewY())
                        .arg(shaped ? shaped->Size : 0)
                        .arg(blob->Focused() ? 1 : 0);
    // Added for point cursors only; a mode other than mdPlacing counts as placed.
    if (auto* point = dynamic_cast<TKRVXYPointCursor*>(blob))
      place += point->Mode() == TKRVXYPointCursor::mdPlacing ? QStringLiteral(" mode=placing") : QStringLiteral(" mode=placed");
    return place;
  }
  if (auto* label = dynamic_cast<TQXGraphLabel*>(&part))
    return QStringLiteral(" at=%1,%2 units=%3 text=%4 symbol=%5 size=%6")
        .arg(Num(label->LocationX()), Num(label->LocationY()), QLatin1String(UnitsText(label->LocationUnits())),
             label->Text())
        .arg(static_cast<int>(label->Symbol()))
        .arg(label->SymbolSize());
  if (auto* region = dynamic_cast<TQXGraphRegion*>(&part))
    return QStringLiteral(" seed=%1,%2 color=%3").arg(region->SeedX()).arg(region->SeedY()).arg(rtl::ColorToHexRGB(region->Color()));
  if (auto* shape = dynamic_cast<TQXGraphShape*>(&part)) {
    // Two points (1,2) and (3,4) give "points=1,2;3,4"; a shape without points keeps the field,
    // with nothing after the equals sign.
    QStringList points;
    for (int i = 0; i < shape->GetPointCount(); ++i)
      points << Num(shape->GetPoint(i).X) + u',' + Num(shape->GetPoint(i).Y);
    return QStringLiteral(" points=") + points.join(u';');
  }
  if (auto* function = dynamic_cast<TQXGraphFunction*>(&part))
    return QStringLiteral(" samples=%1").arg(function->DrawnPoints().size());
  return {};
}

// Looks at the class first because the kind is coarser: it has no value of its own here for
// functions, scatters, histograms or intervals.
const char* PartName(TQXGraphPart& part) {
  if (dynamic_cast<TQXGraphFunction*>(&part)) return "function";
  if (dynamic_cast<TQXGraphScatter*>(&part)) return "scatter";
  if (dynamic_cast<TQXPlotHistogramKRV*>(&part)) return "histogram";
  if (dynamic_cast<TQXNumberLinePlot*>(&part)) return "interval";
  return PartKind(part.Kind());
}

// Opening and closing marks share a word, since the place in "marks=" tells the end:
// "marks=paren,bracket" is a parenthesis at the low end and a bracket at the high end.
const char* MarkName(TQXNumberLineMark mark) {
  switch (mark) {
    case TQXNumberLineMark::HollowCircle: return "hollow";
    case TQXNumberLineMark::SolidCircle: return "solid";
    case TQXNumberLineMark::OpenParen:
    case TQXNumberLineMark::CloseParen: return "paren";
    case TQXNumberLineMark::OpenBracket:
    case TQXNumberLineMark::CloseBracket: return "bracket";
    default: return "none";
  }
}

// An interval as its paint places it: the ordered ends, their pixels, the arrows, the
// marks of the low and the high end and the end labels' top-left corners.
void DumpInterval(std::ostream& out, TQXCustomGraph& graph, TQXNumberLinePlot& plot) {
  Bitmap32 scratch(graph.width(), graph.height());
  const TQXNumberLineGeometry g = plot.Geometry(scratch);
  // An interval that is not drawn has only its "part" line.
  if (!g.Drawn) return;
  const char* arrows = g.LeftArrow ? (g.RightArrow ? "both" : "left") : (g.RightArrow ? "right" : "none");
  QString line = QStringLiteral("interval lo=%1 hi=%2 x1=%3 x2=%4 y0=%5 arrows=%6 marks=%7,%8")
                     .arg(Num(g.Low.Value), Num(g.High.Value))
                     .arg(g.Low.X)
                     .arg(g.High.X)
                     .arg(g.Y0)
                     .arg(QLatin1String(arrows), QLatin1String(MarkName(g.Low.Mark)), QLatin1String(MarkName(g.High.Mark)));
  // Points into g rather than copying the ends. The low end comes first, and an end without label
  // text adds no field.
  for (const TQXNumberLineEnd* end : {&g.Low, &g.High})
    if (!end->LabelText.isEmpty())
      line += QStringLiteral(" label=%1@%2").arg(end->LabelText, PointText(end->LabelRect.topLeft()));
  printLine(out, line);
}

// A scatter's points ("gap" where undefined); a histogram's classes as counted for
// its paint and the vertices of its frequency polygon in pixels; an interval's place.
void DumpPartData(std::ostream& out, TQXCustomGraph& graph, TQXGraphPart& part) {
  // At most one branch applies to a part; one that is no interval, scatter or histogram prints
  // nothing here.
  if (auto* interval = dynamic_cast<TQXNumberLinePlot*>(&part)) {
    DumpInterval(out, graph, *interval);
    return;
  }
  if (auto* scatter = dynamic_cast<TQXGraphScatter*>(&part)) {
    int start = 0, end = 0;
    scatter->GetDataRange(start, end);
    // The end is exclusive: a range of 0 to 3 prints points 0, 1 and 2, and equal bounds print
    // none.
    for (int i = start; i < end; ++i) {
      TQXGraphPt pt;
      // GetDataPoint is the condition, so it has filled pt before the first branch reads it. A
      // "gap" line keeps an undefined point's place in the sequence.
      printLine(out, scatter->GetDataPoint(i, pt) ? QStringLiteral("point %1 %2").arg(Num(pt.X), Num(pt.Y))
                                                  : QStringLiteral("gap"));
    }
    return;
  }
  auto* histogram = dynamic_cast<TQXPlotHistogramKRV*>(&part);
  // Count() has to run before the frequencies and bounds are read; when it returns false, no class
  // or vertex lines follow.
  if (!histogram || !histogram->Count()) return;
  // Frequencies sets the number of classes, so both bounds arrays need at least as many entries.
  for (size_t i = 0; i < histogram->Frequencies.size(); ++i)
    printLine(out, QStringLiteral("class %1 %2 %3 %4")
                       .arg(i)
                       .arg(Num(histogram->LowerBounds[i]), Num(histogram->UpperBounds[i]),
                            Num(histogram->Frequencies[i])));
  if (!histogram->Histogram->ShowPolygon) return;
  for (const FixedPoint& vertex : histogram->PolygonVertices())
    printLine(out, QStringLiteral("vertex %1 %2").arg(Num(FixedToFloat(vertex.X)), Num(FixedToFloat(vertex.Y))));
}

}  // namespace

void DumpGraphGeometry(std::ostream& out, TQXCustomGraph& graph, bool strokes) {
  DumpPlotRect(out, graph);
  DumpAxesAndParts(out, graph, strokes);
}

void DumpPlotRect(std::ostream& out, TQXCustomGraph& graph) {
  // Comes first because the rectangle, and the pixel positions printed after it, depend on the
  // layout.
  graph.RebuildPicture();
  const PixelRect& p = graph.PlotRect();
  printLine(out, QStringLiteral("plot %1 %2 %3 %4").arg(p.Left).arg(p.Top).arg(p.Right).arg(p.Bottom));
}

// Does not rebuild the picture itself, so after a change to the graph DumpPlotRect has to run
// before it. The three axes are printed whether visible or not, then the parts in index order.
void DumpAxesAndParts(std::ostream& out, TQXCustomGraph& graph, bool strokes) {
  DumpAxis(out, "x", graph.AxisX());
  DumpAxis(out, "y", graph.AxisY());
  DumpAxis(out, "y2", graph.AltYAxis());
  for (int i = 0; i < graph.GetPartCount(); ++i) {
    TQXGraphPart* part = graph.GetPart(i);
    auto* function = dynamic_cast<TQXGraphFunction*>(part);
    // The place is appended after the placeholders are filled in, so a "%1" in a label's text
    // stays as it is.
    printLine(out, QStringLiteral("part %1 tag=%2 visible=%3")
                           .arg(QLatin1String(PartName(*part)))
                           .arg(part->Tag())
                           .arg(part->Visible() ? 1 : 0) +
                       PlacePart(*part));
    // Stroke and data lines carry no part name; they belong to the "part" line above them, so they
    // must be printed before the next part.
    if (function && strokes) DumpStrokes(out, graph, *function);
    DumpPartData(out, graph, *part);
  }
}

}  // namespace krv::tool
