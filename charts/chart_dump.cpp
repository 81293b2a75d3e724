#include "charts/chart_dump.h"

#include "charts/bar_chart_control.h"
#include "charts/pie_chart_control.h"
#include "platform/rtl/color.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {

QString rectText(const QRect& r) {
  return QStringLiteral("%1 %2 %3 %4").arg(r.left()).arg(r.top()).arg(r.left() + r.width()).arg(r.top() + r.height());
}

// "pie CX CY R", one "slice" line per slice drawn (degrees counter-clockwise from three
// o'clock), the legend box (right and bottom exclusive) and its rows.
QStringList dumpPie(TQXPieChart& chart) {
  QStringList lines;
  const QPoint centre = chart.PieCentre();
  lines << QStringLiteral("pie %1 %2 %3").arg(centre.x()).arg(centre.y()).arg(chart.PieRadius());
  for (const TQXPieSlice& slice : chart.Slices())
    lines << QStringLiteral("slice %1 start=%2 sweep=%3 color=%4")
                 .arg(slice.Piece)
                 .arg(rtl::FloatToStrGeneral(slice.Start, 6), rtl::FloatToStrGeneral(slice.Sweep, 6),
                      rtl::ColorToHexRGB(chart.GetPiece(slice.Piece)->Color()));
  if (chart.LegendRect().isEmpty()) return lines;
  lines << QStringLiteral("legend ") + rectText(chart.LegendRect());
  const double total = chart.Total();
  for (int i = 0; i < chart.PieceCount(); ++i)
    if (chart.GetPiece(i)->Visible())
      lines << QStringLiteral("row %1 %2").arg(i).arg(chart.Legend().GetLabelText(i, total));
  return lines;
}

// One "bar" line per bar as filled (right and bottom exclusive), the legend band and
// its rows; the category labels show as the axis' ticks.
QStringList dumpBars(TQXBarChart& chart) {
  QStringList lines;
  for (int i = 0; i < chart.BarCount(); ++i) {
    const QRect r = chart.GetBar(i)->BarRect();
    lines << QStringLiteral("bar %1 ").arg(i) + rectText(r);
  }
  if (chart.LegendRect().isEmpty()) return lines;
  lines << QStringLiteral("legend ") + rectText(chart.LegendRect());
  int row = 0;
  for (const TQXBar* bar : chart.LegendBars()) {
    const QString letter = chart.UseLetters() ? TQXBarChart::CategoryLetter(bar->VisibleIndex() + 1) + u':' : QString();
    lines << QStringLiteral("row %1 %2").arg(row++).arg(letter.isEmpty() ? bar->Text() : letter + u' ' + bar->Text());
  }
  return lines;
}

}  // namespace

QStringList DumpChartControl(QWidget& control) {
  if (auto* pie = dynamic_cast<TQXPieChart*>(&control)) {
    pie->RebuildPicture();
    return dumpPie(*pie);
  }
  if (auto* bars = dynamic_cast<TQXBarChart*>(&control)) {
    bars->RebuildPicture();
    return dumpBars(*bars);
  }
  return {};
}

}  // namespace krv
