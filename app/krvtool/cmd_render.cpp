// krvtool render: draws to a PNG what an exercise shows, one command for every input form:
//   no FILE                 a bare graph set up from the options (--size, --x, --y, --grid, ...)
//   FILE --object NAME      the control the exercise FILE places for object NAME
//   FILE (root "figure")    a stand-alone figure file
// Each form can print its geometry as numbers with --dump.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

#include "charts/chart_dump.h"
#include "document/control_info.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "expr/expression.h"
#include "figure/figure.h"
#include "figure/figure_control.h"
#include "figure/figure_dump.h"
#include "graph/graph_axis.h"
#include "graph/graph_blob.h"
#include "graph/graph_control.h"
#include "graph/graph_function.h"
#include "graph/graph_label.h"
#include "graph/graph_region.h"
#include "graph/recorded_strokes.h"
#include "host/library_startup.h"
#include "krvtool/command.h"
#include "platform/errors.h"
#include "platform/rtl/float_format.h"
#include "platform/xml/document.h"
#include "platform/xml/node.h"
#include "player/problem_panel.h"

namespace krv::tool {

namespace {
constexpr const char* kHelp =
    "render [FILE [--object NAME] [--seed N]] [--size WxH] [--x MIN,MAX[,SPACING[,LABELS]]] [--y ...] [--grid] "
    "[--outline] [--free] [--title TEXT] [--plot EXPR]... [--region X,Y[,RRGGBB]]... [--dump] [OUT.png]  draw a "
    "bare graph, a placed control or a figure file to PNG";
constexpr const char* kDetails =
    "Draws a bare graph offscreen: 300 x 300 unless --size, axes -10..10 with ticks every 2 and every\n"
    "second tick labelled unless --x or --y (MIN,MAX[,SPACING[,LABELS]]; LABELS 0 labels no tick, -1\n"
    "only the ends, -2 the ends and the origin), one unit as long on both axes unless --free; --grid draws\n"
    "the grid, --outline a frame around the plot, --title TEXT a title above it.\n"
    "--plot EXPR (repeatable) draws y = EXPR of the symbol x, one sample per pixel column, in blue,\n"
    "red and green in turn; where EXPR cannot be evaluated or is not a real number the curve has a gap.\n"
    "--region X,Y[,RRGGBB] (repeatable) shades the area around the point (X, Y) bounded by the curves\n"
    "and the plot's edges, in red unless RRGGBB names a colour in hexadecimal.\n"
    "--dump prints the control and plot rectangles (right and bottom exclusive), each axis, its ticks\n"
    "and every part: \"part function tag=N visible=0|1 samples=N\" with one \"stroke X,Y X,Y ...\" line\n"
    "per stroke drawn (whole pixels), \"part region tag=N visible=0|1 seed=PX,PY color=RRGGBB\".\n"
    "A positional argument ending in .png is the picture to write; without one nothing\n"
    "is written. Exit 2 for bad usage, 1 when the picture cannot be written.\n"
    "\n"
    "With a FILE:\n"
    "  render FILE --object NAME   the control the exercise FILE places for object NAME (a figure or a chart), as the\n"
    "                              player shows it\n"
    "  render FILE                 a stand-alone figure file (root \"figure\"), at its size\n"
    "  --seed N   repeatable random values of the exercise's variables\n"
    "  --dump     print the geometry: \"control W H\", then per figure element, back to front,\n"
    "             \"element TAG NAME points=X,Y;...\" in window pixels; for a pie chart \"pie CX CY R\",\n"
    "             \"slice I start=DEG sweep=DEG color=RRGGBB\" (counter-clockwise from three o'clock),\n"
    "             \"legend L T R B\" and \"row I TEXT\"; for a bar chart \"bar I L T R B\" per bar as\n"
    "             filled (right and bottom exclusive), \"legend L T R B\" and \"row I TEXT\"\n"
    "  OUT.png    the picture (default: FILE's base name + \".png\" in the current folder)\n"
    "Exit 0 when drawn, 1 when FILE cannot be read or the object is not placed, 2 for bad usage.";

struct RegionOption {
  double x = 0;
  double y = 0;
  rtl::Color color = rtl::clRed;
};

struct RenderOptions {
  int width = 300;
  int height = 300;
  QStringList x;  // MIN,MAX[,SPACING[,LABELS]]
  QStringList y;
  bool grid = false;
  bool outline = false;
  bool free = false;
  QString title;
  QStringList plots;  // --plot EXPR, y of x
  std::vector<RegionOption> regions;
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

RegionOption RegionArgument(const QString& text) {
  const QStringList parts = text.split(u',');
  if (parts.size() < 2 || parts.size() > 3) throw UsageError("--region takes X,Y[,RRGGBB]");
  RegionOption region;
  region.x = NumberArgument("--region", parts[0]);
  region.y = NumberArgument("--region", parts[1]);
  if (parts.size() == 3) {
    bool ok = false;
    const QString hex = parts[2].trimmed();
    const uint rgb = hex.toUInt(&ok, 16);
    if (!ok || hex.size() != 6) throw UsageError("--region: colour '" + parts[2] + "' is not RRGGBB");
    region.color = rtl::RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  return region;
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
    } else if (arg == "--plot") {
      options.plots << value(i);
    } else if (arg == "--region") {
      options.regions.push_back(RegionArgument(value(i)));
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

// y = EXPR of x: the expression is parsed once and evaluated with x as each sample. A
// value that is not a real number is a gap.
void AddCurve(krv::TQXXYGraph& graph, const QString& text, int index) {
  static const krv::rtl::Color colors[] = {krv::rtl::RGB(0, 0, 255), krv::rtl::RGB(255, 0, 0),
                                           krv::rtl::RGB(0, 128, 0)};
  struct Curve {
    TKRVExpression holder = TKRVExpression::CreateDefault(nullptr);
    double x = 0;
  };
  auto curve = std::make_shared<Curve>();
  curve->holder.SetText(text);
  Curve* raw = curve.get();
  curve->holder.OnSymbolValue = [raw](const TKRVExprSymbolicVar&, const QString& name) {
    return name.compare(u"x", Qt::CaseInsensitive) == 0 ? Variant(raw->x) : Variant(name);
  };
  auto* plot = new TQXGraphFunction(&graph);
  plot->SetTag(index + 1);
  plot->SetColor(colors[index % 3]);
  plot->OnGetFuncValue = [curve](TQXGraphFunction&, double t, TQXGraphPt& pt) {
    curve->x = t;
    const Variant value = curve->holder.Evaluate();
    if (value.kind() == VarKind::Complex) {
      if (value.asComplex().imag() != 0) return false;
      pt.Y = value.asComplex().real();
    } else if (value.kind() == VarKind::Int64 || value.kind() == VarKind::Double ||
               value.kind() == VarKind::Formatted) {
      pt.Y = value.toDouble();
    } else {
      return false;
    }
    return true;
  };
}

// The bare graph of the options.
void SetUpBareGraph(krv::TQXXYGraph& graph, const RenderOptions& options) {
  SetUpAxis(graph.AxisX(), "--x", options.x);
  SetUpAxis(graph.AxisY(), "--y", options.y);
  graph.SetShowGrid(options.grid);
  graph.SetShowOutline(options.outline);
  graph.SetIsotropic(!options.free);
  graph.SetTitle(options.title);
  for (int i = 0; i < options.plots.size(); ++i) AddCurve(graph, options.plots[i], i);
  for (size_t i = 0; i < options.regions.size(); ++i) {
    auto* region = new TQXGraphRegion(&graph);
    region->SetTag(static_cast<int>(i) + 1);
    region->SetLocationX(options.regions[i].x);
    region->SetLocationY(options.regions[i].y);
    region->SetColor(options.regions[i].color);
  }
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

QString PointText(QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }

// The strokes the plot draws, recorded from a draw of its own on the laid-out graph.
void DumpStrokes(std::ostream& out, krv::TQXCustomGraph& graph, krv::TQXGraphFunction& plot) {
  std::vector<RasterCall> calls;
  Bitmap32 scratch(graph.width(), graph.height());
  scratch.SetRecorder(&calls);
  plot.Draw(scratch, false, 0xFFFFFFFF);
  for (const std::vector<QPoint>& stroke : RecordedStrokes(calls)) {
    QStringList points;
    for (QPoint p : stroke) points << PointText(p);
    printLine(out, QStringLiteral("stroke ") + points.join(u' '));
  }
}

QString ColorText(rtl::Color color) {
  return QStringLiteral("%1%2%3")
      .arg(rtl::GetRValue(color), 2, 16, QChar(u'0'))
      .arg(rtl::GetGValue(color), 2, 16, QChar(u'0'))
      .arg(rtl::GetBValue(color), 2, 16, QChar(u'0'))
      .toUpper();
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
    auto* function = dynamic_cast<krv::TQXGraphFunction*>(part);
    QString line = QStringLiteral("part %1 tag=%2 visible=%3")
                       .arg(QLatin1String(function ? "function" : PartKind(part->Kind())))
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
      line += QStringLiteral(" seed=%1,%2 color=%3")
                  .arg(region->SeedX())
                  .arg(region->SeedY())
                  .arg(ColorText(region->Color()));
    else if (function)
      line += QStringLiteral(" samples=%1").arg(function->DrawnPoints().size());
    printLine(out, line);
    if (function) DumpStrokes(out, graph, *function);
  }
}

struct RenderRequest {
  QString file;
  QString object;
  QString out;
  std::optional<std::uint64_t> seed;
  bool dump = false;
};

// A positional argument ending in ".png" (any case) is OUT, any other FILE.
bool ParseRequest(const QStringList& args, RenderRequest& request, CommandContext& c) {
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--object" && hasValue) {
      request.object = args[++i];
    } else if (arg == "--seed" && hasValue) {
      bool ok = false;
      request.seed = args[++i].toULongLong(&ok);
      if (!ok) return false;
    } else if (arg == "--dump") {
      request.dump = true;
    } else if (arg.startsWith("--")) {
      printLine(c.err, QStringLiteral("krvtool render: %1 is not an option of this form").arg(arg));
      return false;
    } else if (arg.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
      request.out = arg;
    } else if (request.file.isEmpty()) {
      request.file = arg;
    } else {
      return false;
    }
  }
  if (request.file.isEmpty()) {
    return false;
  }
  if (request.out.isEmpty()) request.out = QFileInfo(request.file).completeBaseName() + QStringLiteral(".png");
  if (!request.seed) request.seed = c.seed;
  return true;
}

void WritePicture(const QImage& picture, const QString& path, CommandContext& c) {
  if (!picture.save(path, "PNG")) throw KrvError(QStringLiteral("Cannot write ") + path);
  printLine(c.out, QStringLiteral("wrote ") + path);
}

void DumpControl(QWidget& control, CommandContext& c) {
  printLine(c.out, QStringLiteral("control %1 %2").arg(control.width()).arg(control.height()));
}

QImage PictureOf(QWidget& control) {
  if (auto* image = dynamic_cast<fig::TImage32*>(&control)) return image->Composite();
  return control.grab().toImage();
}

// --- the forms

int RenderFigureFile(const RenderRequest& request, CommandContext& c) {
  fig::TKRVFigure figure;
  figure.LoadFromFile(request.file);
  fig::TFigureControl control;
  figure.UpdateControl(control);
  if (request.dump) {
    DumpControl(control, c);
    for (const QString& line : fig::DumpFigureElements(figure, control.ViewPort())) printLine(c.out, line);
  }
  WritePicture(control.Composite(), request.out, c);
  return 0;
}

int RenderPlacedObject(const RenderRequest& request, const QByteArray& bytes, CommandContext& c) {
  auto panel = std::unique_ptr<TKRVProblemPanel>(TKRVProblemPanelBase::Create<TKRVProblemPanel>());
  panel->SetPreviewMode(true);
  panel->show();
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  panel->LoadFromStream(buffer, false, -1, -1, false);
  QCoreApplication::processEvents();
  TKRVObjectManager& manager = panel->Problem().ObjectManager();
  for (int i = 0; i < manager.ControlCount(); ++i) {
    const TKRVControlInfo* info = manager.Controls(i);
    if (!info->object || info->object->Name().compare(request.object, Qt::CaseInsensitive) != 0) continue;
    if (!info->control) continue;
    QWidget& control = *info->control;
    if (request.dump) {
      DumpControl(control, c);
      auto* figure = dynamic_cast<fig::TKRVFigure*>(info->object);
      auto* figureControl = dynamic_cast<fig::TFigureControl*>(&control);
      if (figure && figureControl)
        for (const QString& line : fig::DumpFigureElements(*figure, figureControl->ViewPort())) printLine(c.out, line);
      for (const QString& line : DumpChartControl(control)) printLine(c.out, line);
    }
    WritePicture(PictureOf(control), request.out, c);
    return 0;
  }
  printLine(c.err, QStringLiteral("krvtool render: no control is placed for %1").arg(request.object));
  return 1;
}

int RunFileRender(CommandContext& c) {
  RenderRequest request;
  if (!ParseRequest(c.args, request, c)) {
    printLine(c.err, QStringLiteral("usage: krvtool ") + QString::fromLatin1(kHelp));
    return 2;
  }
  QFile file(request.file);
  if (!file.open(QIODevice::ReadOnly)) throw KrvError(QStringLiteral("Cannot open ") + request.file);
  const QByteArray bytes = file.readAll();
  const LibraryStartup startup(request.seed);
  if (!request.object.isEmpty()) return RenderPlacedObject(request, bytes, c);
  const xml::Document document = xml::Document::parse(bytes);
  if (document.documentElement().name().compare(u"figure", Qt::CaseInsensitive) == 0)
    return RenderFigureFile(request, c);
  printLine(c.err, QStringLiteral("krvtool render: %1 is not a figure file; name the object with --object NAME")
                       .arg(request.file));
  return 2;
}

int RunBareGraphRender(krv::tool::CommandContext& context) {
  RenderOptions options;
  try {
    options = ReadArguments(context.args);
  } catch (const UsageError& e) {
    printLine(context.err, e.message());
    printLine(context.err, QStringLiteral("usage: krvtool ") + kHelp);
    return 2;
  }
  const LibraryStartup startup(context.seed);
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


// A positional argument that does not end in ".png" is FILE: it chooses the file forms.
bool NamesAFile(const QStringList& args) {
  for (const QString& arg : args)
    if (!arg.startsWith("--") && !arg.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) return true;
  return false;
}

int RunRender(CommandContext& context) {
  // The values of the bare-graph options are positional too; they always follow their option.
  QStringList positional;
  static const QStringList valued = {"--size", "--x", "--y", "--title", "--plot", "--region", "--object", "--seed"};
  for (int i = 0; i < context.args.size(); ++i) {
    if (valued.contains(context.args[i])) { ++i; continue; }
    positional << context.args[i];
  }
  return NamesAFile(positional) ? RunFileRender(context) : RunBareGraphRender(context);
}

}  // namespace

}  // namespace krv::tool

KRV_TOOL_COMMAND("render", krv::tool::kHelp, krv::tool::RunRender)
namespace {
const bool renderDetails = krv::tool::registerCommandDetails("render", krv::tool::kDetails);
}
