// krvtool render: draws a graph offscreen to a PNG and prints its geometry.
// Its inputs, one of which the arguments choose:
//   no FILE       a bare graph set up from the options (--size, --x, --y, --grid, ...)
// A FILE argument (an exercise or a figure) and --objects are read by later inputs;
// each input fills the graph, the common part renders, dumps and writes the PNG.
#include <QImage>
#include <functional>
#include <map>
#include <memory>

#include "graph/graph_axis.h"
#include "graph/graph_blob.h"
#include "graph/graph_control.h"
#include "graph/graph_label.h"
#include "graph/graph_region.h"
#include "krvtool/command.h"
#include "platform/errors.h"
#include "platform/rtl/float_format.h"

namespace {

using krv::tool::printLine;

constexpr const char* kHelp =
    "render [--size WxH] [--x MIN,MAX[,SPACING[,LABELS]]] [--y ...] [--grid] [--outline] [--free] [--title TEXT] "
    "[--dump] [OUT.png]  draw a graph to a PNG";
constexpr const char* kDetails =
    "Draws a bare graph offscreen: 300 x 300 unless --size, axes -10..10 with ticks every 2 and every\n"
    "second tick labelled unless --x or --y (MIN,MAX[,SPACING[,LABELS]]; LABELS 0 labels no tick, -1\n"
    "only the ends, -2 the ends and the origin), one unit as long on both axes unless --free; --grid draws\n"
    "the grid, --outline a frame around the plot, --title TEXT a title above it.\n"
    "--dump prints the control and plot rectangles (right and bottom exclusive), each axis, its ticks\n"
    "and every part. A positional argument ending in .png is the picture to write; without one nothing\n"
    "is written. Exit 2 for bad usage, 1 when the picture cannot be written.";

struct RenderOptions {
  int width = 300;
  int height = 300;
  QStringList x;  // MIN,MAX[,SPACING[,LABELS]]
  QStringList y;
  bool grid = false;
  bool outline = false;
  bool free = false;
  QString title;
  bool dump = false;
  QString png;
  QString file;
};

class UsageError : public krv::KrvError {
 public:
  using KrvError::KrvError;
};

double NumberArgument(const QString& option, const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok) throw UsageError(option + QStringLiteral(": '") + text + QStringLiteral("' is not a number"));
  return value;
}

RenderOptions ReadArguments(const QStringList& args) {
  RenderOptions options;
  auto value = [&](int& i) {
    if (i + 1 >= args.size()) throw UsageError(args[i] + QStringLiteral(" needs a value"));
    return args[++i];
  };
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (arg == "--size") {
      const QStringList parts = value(i).split(u'x');
      bool okW = false, okH = false;
      if (parts.size() == 2) {
        options.width = parts[0].toInt(&okW);
        options.height = parts[1].toInt(&okH);
      }
      if (!okW || !okH || options.width <= 0 || options.height <= 0 || options.width > 10000 ||
          options.height > 10000)
        throw UsageError("--size takes WxH, two whole numbers from 1 to 10000");
    } else if (arg == "--x" || arg == "--y") {
      const QStringList parts = value(i).split(u',');
      if (parts.size() < 2 || parts.size() > 4) throw UsageError(arg + " takes MIN,MAX[,SPACING[,LABELS]]");
      (arg == "--x" ? options.x : options.y) = parts;
    } else if (arg == "--grid") {
      options.grid = true;
    } else if (arg == "--outline") {
      options.outline = true;
    } else if (arg == "--free") {
      options.free = true;
    } else if (arg == "--title") {
      options.title = value(i);
    } else if (arg == "--dump") {
      options.dump = true;
    } else if (arg.startsWith("--")) {
      throw UsageError("render: unknown option " + arg);
    } else if (arg.endsWith(".png", Qt::CaseInsensitive)) {
      options.png = arg;
    } else {
      options.file = arg;
    }
  }
  return options;
}

void SetUpAxis(krv::TQXGraphAxis& axis, const QString& option, const QStringList& parts) {
  if (parts.isEmpty()) return;
  const double minimum = NumberArgument(option, parts[0]), maximum = NumberArgument(option, parts[1]);
  if (!(minimum < maximum)) throw UsageError(option + ": MIN must be below MAX");
  axis.SetRange(minimum, maximum);
  if (parts.size() > 2) axis.SetTickSpacing(NumberArgument(option, parts[2]));
  if (parts.size() > 3) axis.SetLabelSpacing(static_cast<int>(NumberArgument(option, parts[3])));
}

// The bare graph of the options.
void SetUpBareGraph(krv::TQXXYGraph& graph, const RenderOptions& options) {
  SetUpAxis(graph.AxisX(), "--x", options.x);
  SetUpAxis(graph.AxisY(), "--y", options.y);
  graph.SetShowGrid(options.grid);
  graph.SetShowOutline(options.outline);
  graph.SetIsotropic(!options.free);
  graph.SetTitle(options.title);
}

QString Num(double v) { return krv::rtl::FloatToStr(v); }

const char* PartKind(krv::TQXGraphPartKind kind) {
  switch (kind) {
    case krv::TQXGraphPartKind::Plot: return "plot";
    case krv::TQXGraphPartKind::Region: return "region";
    case krv::TQXGraphPartKind::Label: return "label";
    case krv::TQXGraphPartKind::Shape: return "shape";
    case krv::TQXGraphPartKind::Blob: return "blob";
    default: return "part";
  }
}

void DumpAxis(std::ostream& out, const char* name, krv::TQXGraphAxis& axis) {
  printLine(out, QStringLiteral("axis %1 visible=%2 min=%3 max=%4 tick=%5 labels=%6 format=%7 title=%8 zoomed=%9 "
                                "pixels=%10..%11")
                     .arg(QLatin1String(name), axis.Visible() ? "1" : "0", Num(axis.Minimum()), Num(axis.Maximum()),
                          Num(axis.TickSpacing()), QString::number(axis.LabelSpacing()), axis.ValueFormat(),
                          axis.Title(), axis.Zoomed ? "1" : "0")
                     .arg(axis.PixelMin())
                     .arg(axis.PixelMax()));
  if (!axis.Visible()) return;
  axis.BuildTickList();
  if (!axis.TickList()) return;
  static const char* kinds[] = {"none", "minor", "major"};
  for (const krv::TQXGraphTick& tick : *axis.TickList())
    printLine(out, QStringLiteral("tick %1 %2 kind=%3 label=%4")
                       .arg(QLatin1String(name), Num(tick.Value),
                            QLatin1String(kinds[std::clamp(tick.MarkKind, 0, 2)]), tick.LabelText));
}

void DumpGraph(std::ostream& out, krv::TQXCustomGraph& graph) {
  printLine(out, QStringLiteral("control %1 %2").arg(graph.width()).arg(graph.height()));
  const krv::PixelRect& p = graph.PlotRect();
  printLine(out, QStringLiteral("plot %1 %2 %3 %4").arg(p.Left).arg(p.Top).arg(p.Right).arg(p.Bottom));
  DumpAxis(out, "x", graph.AxisX());
  DumpAxis(out, "y", graph.AxisY());
  DumpAxis(out, "y2", graph.AltYAxis());
  for (int i = 0; i < graph.GetPartCount(); ++i) {
    krv::TQXGraphPart* part = graph.GetPart(i);
    QString line = QStringLiteral("part %1 tag=%2 visible=%3")
                       .arg(QLatin1String(PartKind(part->Kind())))
                       .arg(part->Tag())
                       .arg(part->Visible() ? 1 : 0);
    if (auto* blob = dynamic_cast<krv::TQXGraphBlob*>(part))
      line += QStringLiteral(" at=%1,%2 pixel=%3,%4")
                  .arg(Num(blob->LocationX()), Num(blob->LocationY()))
                  .arg(blob->ViewX())
                  .arg(blob->ViewY());
    else if (auto* label = dynamic_cast<krv::TQXGraphLabel*>(part))
      line += QStringLiteral(" at=%1,%2 text=%3").arg(Num(label->LocationX()), Num(label->LocationY()), label->Text());
    else if (auto* region = dynamic_cast<krv::TQXGraphRegion*>(part))
      line += QStringLiteral(" at=%1,%2").arg(Num(region->LocationX()), Num(region->LocationY()));
    printLine(out, line);
  }
}

int RunRender(krv::tool::CommandContext& context) {
  RenderOptions options;
  try {
    options = ReadArguments(context.args);
  } catch (const UsageError& e) {
    printLine(context.err, e.message());
    printLine(context.err, QStringLiteral("usage: krvtool ") + kHelp);
    return 2;
  }
  if (!options.file.isEmpty()) {
    printLine(context.err, QStringLiteral("render: drawing from a file (") + options.file +
                               QStringLiteral(") is not built yet; leave FILE out for a bare graph"));
    return 2;
  }
  krv::TQXXYGraph graph;
  graph.resize(options.width, options.height);
  try {
    SetUpBareGraph(graph, options);
  } catch (const UsageError& e) {
    printLine(context.err, e.message());
    return 2;
  }
  const QImage picture = graph.Render();
  if (options.dump) DumpGraph(context.out, graph);
  if (!options.png.isEmpty() && !picture.save(options.png, "PNG")) {
    printLine(context.err, QStringLiteral("render: cannot write ") + options.png);
    return 1;
  }
  return 0;
}

}  // namespace

KRV_TOOL_COMMAND("render", kHelp, RunRender)
namespace {
const bool renderDetails = krv::tool::registerCommandDetails("render", kDetails);
}
