// krvtool render: draws to a PNG what an exercise shows, one command for every input form:
//   no FILE                 a bare graph set up from the options (--size, --x, --y, --grid, ...)
//   FILE --object NAME      the control the exercise FILE places for object NAME
//   FILE (root "figure")    a stand-alone figure file
// Each form can print its geometry as numbers with --dump.
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

#include "document/control_info.h"
#include "document/frame_panel.h"
#include "document/layout_manager.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "expr/expression.h"
#include "figure/figure.h"
#include "figure/figure_control.h"
#include "graph/edit_object.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_factory.h"
#include "graph/graph_function.h"
#include "graph/graph_manager.h"
#include "graph/graph_region.h"
#include "host/library_startup.h"
#include "krvtool/command.h"
#include "krvtool/graph_dump.h"
#include "krvtool/play_session.h"
#include "krvtool/render_kinds.h"
#include "platform/errors.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/xml/document.h"
#include "platform/xml/node.h"
#include "platform/ui/scripted_presenter.h"
#include "platform/ui/widget_picture.h"
#include "platform/whole_file.h"
#include "player/problem_panel.h"
#include "player/problem_panel_base.h"

namespace krv::tool {

namespace {
// Serves twice: as the command's summary in the registration at the end, and after "usage: krvtool
// " when arguments are refused. It must therefore begin with the command word "render".
constexpr const char* kHelp =
    "render [FILE [--object NAME[.PROPERTY]] [--seed N] [--answer NAME=TEXT]... [--press WORD]... [--enlarged]] [--size WxH] [--x MIN,MAX[,SPACING[,LABELS]]] [--y ...] [--grid] "
    "[--outline] [--free] [--title TEXT] [--plot EXPR]... [--region X,Y[,RRGGBB]]... [--objects FILE] [--dump] "
    "[OUT.png]  draw a "
    "bare graph, a placed control or a figure file to PNG";
// Registered under the same command word as the summary, by the initializer at the end. The
// formats it describes are written by several functions here and by the dump function of the
// object's kind, so a change to an output line has to be made in both places.
constexpr const char* kDetails =
    "Draws a bare graph offscreen: 300 x 300 unless --size, axes -10..10 with ticks every 2 and every\n"
    "second tick labelled unless --x or --y (MIN,MAX[,SPACING[,LABELS]]; LABELS 0 labels no tick, -1\n"
    "only the ends, -2 the ends and the origin), one unit as long on both axes unless --free; --grid draws\n"
    "the grid, --outline a frame around the plot, --title TEXT a title above it.\n"
    "--plot EXPR (repeatable) draws y = EXPR of the symbol x, one sample per pixel column, in blue,\n"
    "red and green in turn; where EXPR cannot be evaluated or is not a real number the curve has a gap.\n"
    "--region X,Y[,RRGGBB] (repeatable) shades the area around the point (X, Y) bounded by the curves\n"
    "and the plot's edges, in red unless RRGGBB names a colour in hexadecimal.\n"
    "--objects FILE draws every drawing-grapher \"object\" element found anywhere in FILE (lines,\n"
    "arrows, circles, parabolas, points, regions, shapes, curves, polygons, polylines) on the graph,\n"
    "with their colours, dashes and shown points; a file without objects exits 1.\n"
    "--dump prints the control and plot rectangles (right and bottom exclusive), each axis, its ticks\n"
    "and every part: \"part function tag=N visible=0|1 samples=N\" with one \"stroke X,Y X,Y ...\" line\n"
    "per stroke drawn (whole pixels), \"part region tag=N visible=0|1 seed=PX,PY color=RRGGBB\".\n"
    "A positional argument ending in .png is the picture to write; without one nothing\n"
    "is written. Exit 2 for bad usage, 1 when the picture cannot be written.\n"
    "\n"
    "With a FILE:\n"
    "  render FILE --object NAME[.PROPERTY]   the first control the exercise FILE shows for object\n"
    "                              NAME (any case; without .PROPERTY the one placed without property),\n"
    "                              as the player shows it\n"
    "  --answer NAME=TEXT, --press WORD   steps run in order before the control is taken, as\n"
    "             krvtool play runs them (its report is not printed; the exercise's log lines go\n"
    "             to stderr)\n"
    "  --enlarged the object's enlarged view instead (an XY graph's enlarged window); exit 1 when\n"
    "             the kind has none\n"
    "  render FILE                 a stand-alone figure file (root \"figure\"), at its size\n"
    "  --seed N   repeatable random values of the exercise's variables\n"
    "  --dump     print the geometry: \"control W H\" (after \"window W H\" with --enlarged), then\n"
    "             what the object's kind writes: per figure element, back to front,\n"
    "             \"element TAG NAME points=X,Y;...\" in window pixels; for an XY graph \"plot L T R B\",\n"
    "             \"insets L R\", \"button ne|nw|se|sw X Y W H\", the axes with their ticks and one\n"
    "             \"part ...\" line per part, as the bare graph's dump, a scatter's \"point X Y\" or\n"
    "             \"gap\" lines, a histogram's \"class I LOWER UPPER FREQ\" and \"vertex X Y\" lines,\n"
    "             for a pie chart \"pie CX CY R\", \"slice I start=DEG sweep=DEG color=RRGGBB\"\n"
    "             (counter-clockwise from three o'clock), \"legend L T R B\" and \"row I TEXT\"; for a\n"
    "             bar chart \"bar I L T R B\" per bar as filled (right and bottom exclusive),\n"
    "             \"legend L T R B\" and \"row I TEXT\"\n"
    "  OUT.png    the picture (default: FILE's base name + \".png\" in the current folder; with\n"
    "             --dump and no OUT.png no picture is written)\n"
    "A figure file's load log (\"[Warning] ...\" lines for what was dropped) goes to stderr.\n"
    "Exit 0 when drawn, 1 when FILE cannot be read, no control is shown for NAME, a step fails or\n"
    "the kind has no enlarged view, 2 for bad usage.";

// One --region of the bare graph. The colour stays red when the argument has no third part.
struct RegionOption {
  double x = 0;
  double y = 0;
  rtl::Color color = rtl::clRed;
};

// Settings of the bare-graph form; the defaults are what a call without options draws. The axis
// options stay as text pieces here and become numbers in SetUpAxis, so a bad number in them is
// found later than a bad --size or --region.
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
  QString objects;  // --objects FILE
};

// Kept apart from its base class so that RunBareGraphRender can turn bad arguments into exit 2,
// while any other KrvError passes through its handlers to the caller.
class UsageError : public krv::KrvError {
 public:
  using KrvError::KrvError;
};

// The whole text apart from surrounding blanks must be a number: " 2.5 " gives 2.5, while "2.5cm"
// throws. The option name is passed in to begin the message.
double NumberArgument(const QString& option, const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok) throw UsageError(option + QStringLiteral(": '") + text + QStringLiteral("' is not a number"));
  return value;
}

// Splits at commas, so two parts give a point in the default colour and three add a colour.
// "1,2,00FF80" gives the point (1, 2) with red 0, green 255 and blue 128.
RegionOption RegionArgument(const QString& text) {
  const QStringList parts = text.split(u',');
  if (parts.size() < 2 || parts.size() > 3) throw UsageError("--region takes X,Y[,RRGGBB]");
  RegionOption region;
  region.x = NumberArgument("--region", parts[0]);
  region.y = NumberArgument("--region", parts[1]);
  if (parts.size() == 3) {
    bool ok = false;
    const QString hex = parts[2].trimmed();
    // Conversion alone is not enough: "FFF" is a valid hexadecimal number but has three digits, so
    // the length is tested as well. The shifts below then take one byte per channel, red from the
    // top.
    const uint rgb = hex.toUInt(&ok, 16);
    if (!ok || hex.size() != 6) throw UsageError("--region: colour '" + parts[2] + "' is not RRGGBB");
    region.color = rtl::RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  return region;
}

// A positional argument ending in ".png" (any case) names the picture, any other the file.
void TakeOperand(const QString& arg, RenderOptions& options) {
  (arg.endsWith(".png", Qt::CaseInsensitive) ? options.png : options.file) = arg;
}

// Reads the bare-graph form into options and throws UsageError at the first argument it cannot
// take. Options that set a single value may be repeated, and the last one wins; --plot and
// --region add up instead.
RenderOptions ReadArguments(const QStringList& args, const QStringList& operands) {
  RenderOptions options;
  // Steps the caller's index onto the value, so the loop's own increment then goes past it. The
  // value is taken as it stands, even when it begins with "--"; that lets --title or --plot have
  // such a text.
  auto value = [&](int& i) {
    if (i + 1 >= args.size()) throw UsageError(args[i] + QStringLiteral(" needs a value"));
    return args[++i];
  };
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (arg == "--size") {
      // Without exactly two parts both flags stay false, so a malformed text and a number that
      // cannot be read end in the same check below. "640x480" gives width 640 and height 480;
      // "640" alone is refused.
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
      // Only the number of pieces is checked here. SetUpAxis relies on it: it reads the first two
      // pieces without a test of its own.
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
    } else if (arg == "--objects") {
      options.objects = value(i);
    } else if (arg.startsWith("--")) {
      // An option of the file forms, such as --object, also ends here when no FILE was given,
      // because the call was then sent to the bare graph.
      throw UsageError("render: unknown option " + arg);
    } else {
      TakeOperand(arg, options);
    }
  }
  // The operands come after the loop, so a picture name among them replaces one given among the
  // other arguments.
  for (const QString& operand : operands) TakeOperand(operand, options);
  return options;
}

// Without the option the pieces are empty and the axis keeps its own defaults. "0,10,2,0" sets the
// range 0..10, a tick spacing of 2 and a label spacing of 0; a shorter list leaves the later
// settings untouched.
void SetUpAxis(krv::TQXGraphAxis& axis, const QString& option, const QStringList& parts) {
  if (parts.isEmpty()) return;
  const double minimum = NumberArgument(option, parts[0]), maximum = NumberArgument(option, parts[1]);
  // Written as a negated "less than" so that a NaN limit is refused too: every comparison with NaN
  // is false, and "minimum >= maximum" would let it through.
  if (!(minimum < maximum)) throw UsageError(option + ": MIN must be below MAX");
  axis.SetRange(minimum, maximum);
  if (parts.size() > 2) axis.SetTickSpacing(NumberArgument(option, parts[2]));
  // The cast cuts off a fraction toward zero, so 2.7 becomes 2. Negative values go through, as the
  // label settings -1 and -2 need them.
  if (parts.size() > 3) axis.SetLabelSpacing(static_cast<int>(NumberArgument(option, parts[3])));
}

// y = EXPR of x: the expression is parsed once and evaluated with x as each sample. A
// value that is not a real number is a gap.
void AddCurve(krv::TQXXYGraph& graph, const QString& text, int index) {
  // Picked by the curve's index modulo 3, so the fourth curve, index 3, is blue again.
  static const krv::rtl::Color colors[] = {krv::rtl::RGB(0, 0, 255), krv::rtl::RGB(255, 0, 0),
                                           krv::rtl::RGB(0, 128, 0)};
  // Holds the expression together with the variable it reads. They share one heap object because
  // the expression keeps the address of x, which must not move or vanish while the curve can still
  // be sampled.
  struct Curve {
    TKRVExpression holder = TKRVExpression::CreateDefault(nullptr);
    double x = 0;
  };
  auto curve = std::make_shared<Curve>();
  curve->holder.SetText(text);
  // The symbol callback is stored inside the expression, which Curve owns. Capturing the shared
  // pointer there would make Curve hold itself and never be freed; a plain pointer is enough, as
  // the callback cannot outlive its owner.
  Curve* raw = curve.get();
  // x is bound to the sample; any other symbol is its own name.
  curve->holder.OnSymbol = [raw](TKRVExprSymbolicVar& node, const QString& name) {
    // Binds the address, not the present value. Storing a new sample in x is thus all that is
    // needed before the next evaluation.
    if (name.compare(u"x", Qt::CaseInsensitive) == 0) node.BindValue(&raw->x);
  };
  auto* plot = new TQXGraphFunction(&graph);
  // Tags count from 1 in the order of the --plot options. Regions count from 1 on their own, so in
  // the dump a tag identifies a part only together with the word "function" or "region".
  plot->SetTag(index + 1);
  plot->SetColor(colors[index % 3]);
  // Captures the shared pointer by value, which keeps the expression and its x alive after
  // AddCurve returns. The result false marks the sample as a gap, and pt.Y is then left as it was.
  plot->OnGetFuncValue = [curve](TQXGraphFunction&, double t, TQXGraphPt& pt) {
    curve->x = t;
    const Variant value = curve->holder.Evaluate();
    if (value.kind() == VarKind::Complex) {
      // A complex result counts as real only when its imaginary part is exactly zero. A value such
      // as 2+0i is drawn at 2; the smallest imaginary rest makes a gap.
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
  // Both axis calls can throw UsageError for a bad number or an empty range. The caller catches
  // it, so no picture is written from a half-configured graph.
  SetUpAxis(graph.AxisX(), "--x", options.x);
  SetUpAxis(graph.AxisY(), "--y", options.y);
  graph.SetShowGrid(options.grid);
  graph.SetShowOutline(options.outline);
  // --free asks for independent scales, hence the negation: without it one unit is as long on both
  // axes.
  graph.SetIsotropic(!options.free);
  graph.SetTitle(options.title);
  for (int i = 0; i < options.plots.size(); ++i) AddCurve(graph, options.plots[i], i);
  for (size_t i = 0; i < options.regions.size(); ++i) {
    auto* region = new TQXGraphRegion(&graph);
    // The cast and the added 1 turn the index into a tag, so the first --region is tag 1.
    region->SetTag(static_cast<int>(i) + 1);
    region->SetLocationX(options.regions[i].x);
    region->SetLocationY(options.regions[i].y);
    region->SetColor(options.regions[i].color);
  }
}

// Every "object" element below `element`, in document order.
void CollectObjectElements(const xml::Element& element, std::vector<xml::Element>& found) {
  // Tests children and never the element passed in, so the caller has to look at the root itself.
  // An element named "object" is taken without going into it: an object nested in another is not
  // collected separately.
  for (const xml::Element& child : element.childElements()) {
    if (child.name().compare(u"object", Qt::CaseInsensitive) == 0) found.push_back(child);
    else CollectObjectElements(child, found);
  }
}

// Builds the drawables of the drawing-grapher objects in FILE on the graph; false (with a
// message) when the file holds none or cannot be read.
bool AddEditObjects(TGraphManager& manager, const QString& path,
                    std::vector<std::unique_ptr<TKRVXYGraphEditObject>>& objects, std::ostream& err) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    printLine(err, QStringLiteral("render: cannot open ") + path);
    return false;
  }
  // Collected in full before any object is built, so a file that cannot be parsed adds nothing to
  // the graph.
  std::vector<xml::Element> elements;
  xml::Document document;
  try {
    document = xml::Document::parse(ReadStreamWhole(file));
  } catch (const KrvError& e) {
    printLine(err, QStringLiteral("render: %1: %2").arg(path, e.message()));
    return false;
  }
  const xml::Element root = document.documentElement();
  // A file may consist of a single object as its root. CollectObjectElements would miss it, since
  // it looks only below the element it is given.
  if (root.name().compare(u"object", Qt::CaseInsensitive) == 0) elements.push_back(root);
  else CollectObjectElements(root, elements);
  for (const xml::Element& element : elements) {
    // An unknown type is reported and passed over, so the remaining objects are still drawn.
    std::unique_ptr<TKRVXYGraphEditObject> object = CreateEditObject(element.attribute(u"type"), nullptr);
    if (!object) {
      printLine(err, QStringLiteral("render: object type \"%1\" is unknown").arg(element.attribute(u"type")));
      continue;
    }
    object->LoadFromXML(element);
    try {
      // A KrvError from one object costs a message and does not stop the loop over the others.
      object->AddToManager(manager);
    } catch (const KrvError& e) {
      printLine(err, QStringLiteral("render: object %1 not drawn: %2").arg(object->TypeName, e.message()));
    }
    // Kept even when adding it to the manager failed. Such an object still counts as found, so the
    // function returns true and the graph is drawn without it.
    objects.push_back(std::move(object));
  }
  // Also reached when the file has object elements but every one was of an unknown type.
  if (objects.empty()) printLine(err, QStringLiteral("render: %1 holds no drawing-grapher objects").arg(path));
  return !objects.empty();
}

// Settings of the two forms that read a FILE; a non-empty object chooses the exercise form. An
// optional seed tells "not given" from any number, zero included.
struct RenderRequest {
  QString file;
  QString object;    // NAME[.PROPERTY]
  QString out;
  std::optional<std::uint64_t> seed;
  bool dump = false;
  bool enlarged = false;
  PlayScript script;  // --answer and --press steps, run as play runs them
};

// A positional argument ending in ".png" (any case) is OUT, any other FILE.
bool TakeOperand(const QString& arg, RenderRequest& request) {
  if (arg.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
    request.out = arg;
  } else if (request.file.isEmpty()) {
    request.file = arg;
  } else {
    // A second FILE is refused, and the caller answers with the usage text. A second picture name,
    // by contrast, replaces the first.
    return false;
  }
  return true;
}

// Fills the request for either file form; false makes RunFileRender print the usage and exit 2.
// Combinations are checked after the loops, since options may come in any order.
bool ParseRequest(const QStringList& args, const QStringList& operands, RenderRequest& request, CommandContext& c) {
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    // An option that needs a value but stands last matches none of its branches and falls through
    // to the "--" branch, which refuses it.
    const bool hasValue = i + 1 < args.size();
    bool understood = true;
    // Script steps are tried first. A false result has two meanings, told apart by understood: the
    // argument is a faulty step, or it is no step and belongs to the options below.
    if (ParseScriptStep(args, i, request.script, understood)) continue;
    if (!understood) return false;
    if (arg == "--object" && hasValue) {
      request.object = args[++i];
    } else if (arg == "--seed" && hasValue) {
      bool ok = false;
      // Text that is not an unsigned whole number, such as "-1" or "abc", refuses the whole
      // request, so the value stored here is not used then.
      request.seed = args[++i].toULongLong(&ok);
      if (!ok) return false;
    } else if (arg == "--dump") {
      request.dump = true;
    } else if (arg == "--enlarged") {
      request.enlarged = true;
    } else if (arg.startsWith("--")) {
      // Bare-graph options such as --grid or --size are refused here rather than ignored once a
      // FILE is named.
      printLine(c.err, QStringLiteral("krvtool render: %1 is not an option of this form").arg(arg));
      return false;
    } else if (!TakeOperand(arg, request)) {
      return false;
    }
  }
  for (const QString& operand : operands) {
    if (!TakeOperand(operand, request)) return false;
  }
  if (request.file.isEmpty()) {
    return false;
  }
  // A play script and the enlarged view belong to a placed object.
  if (request.object.isEmpty() && (request.enlarged || !request.script.steps.empty())) return false;
  // A dump alone is read by a script: it writes a picture only when one is named.
  if (request.out.isEmpty() && !request.dump)
    request.out = QFileInfo(request.file).completeBaseName() + QStringLiteral(".png");
  // Falls back to the seed of the command context. The test is for presence, so "--seed 0" counts
  // as given.
  if (!request.seed) request.seed = c.seed;
  return true;
}

// An empty path means a dump without a named picture, and nothing is written. That test comes
// first so that a null picture is an error only when one is wanted.
void WritePicture(const QImage& picture, const QString& path, CommandContext& c) {
  if (path.isEmpty()) return;
  if (picture.isNull()) throw KrvError(QStringLiteral("Not enough memory for the picture"));
  SavePngWhole(path, picture);
  printLine(c.out, QStringLiteral("wrote ") + path);
}

// Writes the size line that opens the control's part of a dump; what the object's kind prints
// follows it.
void DumpControl(QWidget& control, CommandContext& c) {
  printLine(c.out, QStringLiteral("control %1 %2").arg(control.width()).arg(control.height()));
}

// An image control is asked for its composed picture directly; any other widget goes through the
// general widget picture.
QImage PictureOf(QWidget& control) {
  if (auto* image = dynamic_cast<fig::TImage32*>(&control)) return image->Composite();
  return ui::WidgetPicture(control);
}

// Takes the first modal window that reaches the Presenter (the enlarged view): its
// picture and, with --dump, its size and its kind's control; then cancels it.
class EnlargedViewPresenter : public ui::ScriptedPresenter {
 public:
  EnlargedViewPresenter(const RenderKind& kind, TKRVNamedObject& object, bool dump, CommandContext& c)
      : kind_(kind), object_(object), dump_(dump), c_(c) {}

  // Stands in for the modal loop: the window is shown, pictured and hidden, and the call returns
  // without waiting for input.
  int exec(QDialog& dialog) override {
    // Later windows are left to the base class, so the picture and the dump stay those of the
    // first.
    if (taken_) return ScriptedPresenter::exec(dialog);
    // Set before events are processed, because they may open another window and lead back into
    // this method. That inner call must go to the base class and not take a second picture.
    taken_ = true;
    dialog.show();
    // Lets the events caused by showing the window, such as layout and resize, run before its size
    // and picture are taken.
    QCoreApplication::processEvents();
    picture = ui::WidgetPicture(dialog);
    if (dump_) {
      printLine(c_.out, QStringLiteral("window %1 %2").arg(dialog.width()).arg(dialog.height()));
      // A kind may have no function for this, or the function may find no control. The dump then
      // ends with the window line.
      QWidget* control = kind_.enlargedControl ? kind_.enlargedControl(dialog) : nullptr;
      if (control) {
        DumpControl(*control, c_);
        if (kind_.dump) kind_.dump(*control, object_, c_.out);
      }
    }
    dialog.hide();
    // Reported as a cancelled dialog, so the code that opened it sees no accepted input.
    return QDialog::Rejected;
  }

  bool taken() const { return taken_; }
  // Null until a window was taken; the caller asks taken() before using it.
  QImage picture;

 private:
  // References, not copies: the kind, the object and the context must outlive the presenter.
  // RenderEnlargedView ensures this by making the presenter a local that ends before any of them.
  const RenderKind& kind_;
  TKRVNamedObject& object_;
  bool dump_;
  CommandContext& c_;
  bool taken_ = false;
};

// --- the forms

int RenderFigureFile(const RenderRequest& request, CommandContext& c) {
  // Declared before the control that is filled from it, so the control is destroyed first.
  fig::TKRVFigure figure;
  // Shared by the failing and the normal path, so the warnings appear once either way. The log
  // pointer may be null, in which case nothing is printed.
  const auto printLoadLog = [&] {
    if (const QStringList* log = figure.ParseLog())
      for (const QString& line : *log) printLine(c.err, line);
  };
  try {
    figure.LoadFromFile(request.file);
  } catch (...) {
    printLoadLog();  // what was read before the failure; main prints the message
    throw;
  }
  printLoadLog();
  fig::TFigureControl control;
  figure.UpdateControl(control);
  // Comes before the picture, so the geometry is already printed if writing the file fails.
  if (request.dump) {
    DumpControl(control, c);
    if (const RenderKind* kind = renderKindOf(figure); kind && kind->dump) kind->dump(control, figure, c.out);
  }
  WritePicture(control.Composite(), request.out, c);
  return 0;
}

// The first control the exercise shows for NAME (any case): without ".PROPERTY" the
// one placed without property.
const TKRVControlInfo* FindShownControl(TKRVObjectManager& manager, const QString& name) {
  // Splits at the first dot: "Graph1.Value.x" looks for the object "Graph1" with the property
  // "Value.x". With no dot the property is empty and matches only a control recorded with an empty
  // one.
  const qsizetype dot = name.indexOf(u'.');
  const QString objectName = dot < 0 ? name : name.left(dot);
  const QString property = dot < 0 ? QString() : name.mid(dot + 1);
  for (int i = 0; i < manager.ControlCount(); ++i) {
    const TKRVControlInfo* info = manager.Controls(i);
    // Records without an object or a widget cannot be drawn and are passed over.
    if (!info->object || !info->control) continue;
    if (info->object->Name().compare(objectName, Qt::CaseInsensitive) != 0) continue;
    if (info->property.compare(property, Qt::CaseInsensitive) != 0) continue;
    return info;
  }
  return nullptr;
}

// Once the exercise moved on (or ended) its earlier controls are no longer on record but
// still show in the text: the first control item there whose reference is NAME.
QWidget* FindControlInText(TKRVProblem& problem, const QString& name) {
  // Goes through the frames in order and stops at the first one with a match. The name is compared
  // whole, with its property part, unlike in FindShownControl.
  QWidget* found = nullptr;
  TKRVLayoutManager& layout = problem.LayoutManager();
  for (int i = 0; i < layout.FrameCount() && !found; ++i) {
    TKRVFramePanel* panel = layout.Frames(i).Panel();
    rt::RichView* view = panel ? panel->View() : nullptr;
    if (!view) continue;
    view->document().forEachControlItem([&](rt::ControlItem& item) {
      if (item.widget() && item.text.compare(name, Qt::CaseInsensitive) == 0) found = item.widget();
      // False once a widget is found, true to go on with the next item.
      return !found;
    });
  }
  return found;
}

// There are two ways to have no enlarged view: the kind offers no opener, or the opener ran
// without showing a window. Both give the same message and exit 1.
int RenderEnlargedView(const RenderRequest& request, QWidget& control, TKRVNamedObject& object, CommandContext& c) {
  const RenderKind* kind = renderKindOf(object);
  if (!kind || !kind->openEnlarged) {
    printLine(c.err, QStringLiteral("krvtool render: %1 has no enlarged view").arg(object.Name()));
    return 1;
  }
  EnlargedViewPresenter presenter(*kind, object, request.dump, c);
  {
    // The inner block limits how long the presenter is in force: it covers the opener and ends
    // before the result is read.
    ui::PresenterScope scope(presenter);
    kind->openEnlarged(control, object);
  }
  if (!presenter.taken()) {
    printLine(c.err, QStringLiteral("krvtool render: %1 has no enlarged view").arg(object.Name()));
    return 1;
  }
  WritePicture(presenter.picture, request.out, c);
  return 0;
}

// Plays the script, then looks for the control in the state it left behind. The widget and the
// object belong to the played exercise, so the dump and the picture must be finished before
// session goes out of scope.
int RenderPlacedObject(RenderRequest& request, const QByteArray& bytes, CommandContext& c) {
  // A stream without a buffer discards what is written to it and, by default, throws nothing.
  std::ostream quiet(nullptr);  // play's report is not printed
  request.script.file = request.file;
  PlaySession session(quiet, request.script, bytes);
  session.Run();
  // Handles events still queued after the last step, so that the controls are searched and
  // measured in their settled state.
  QCoreApplication::processEvents();
  TKRVProblem& problem = session.Panel().Problem();
  PrintActivityLog(problem, c.err);
  QWidget* shown = nullptr;
  TKRVNamedObject* shownObject = nullptr;
  // The exercise's own record comes first, as it names both widget and object. Only when it has no
  // match is the text searched; that gives a widget alone, and the object is then looked up by
  // name.
  if (const TKRVControlInfo* info = FindShownControl(problem.ObjectManager(), request.object)) {
    shown = info->control;
    shownObject = info->object;
  } else if ((shown = FindControlInText(problem, request.object))) {
    shownObject = problem.FindObject(request.object);
  }
  if (!shown || !shownObject) {
    printLine(c.err, QStringLiteral("krvtool render: no control is shown for %1").arg(request.object));
    return 1;
  }
  QWidget& control = *shown;
  TKRVNamedObject& object = *shownObject;
  // Branches off before the dump, so with --enlarged the numbers describe the window and not the
  // placed control.
  if (request.enlarged) return RenderEnlargedView(request, control, object, c);
  if (request.dump) {
    DumpControl(control, c);
    if (const RenderKind* kind = renderKindOf(object); kind && kind->dump) kind->dump(control, object, c.out);
  }
  WritePicture(PictureOf(control), request.out, c);
  return 0;
}

// The name of the root element, read without a tree of the document: the content of a
// large figure would stand in memory beside the figure read from it.
QString RootElementName(const QByteArray& bytes) {
  // An empty type thrown from the root callback as the way out of the parser, before the content
  // is read. It is no KrvError and is caught just below; an error in the XML ahead of the root
  // still reaches the caller.
  struct RootRead {};
  QString name;
  try {
    xml::Document::parseRootChildren(
        bytes, {},
        [&](const xml::Element& root) {
          // Copied before the throw, since the name is all that is kept. It stays empty if no root
          // is reported, and the caller then does not take the file for a figure.
          name = root.name();
          throw RootRead{};
        },
        [](const xml::Node&) {});
  } catch (const RootRead&) {
  }
  return name;
}

// Decides between the two file forms. With --object the file is played as an exercise without a
// look at its root; without it the root must be "figure", or the call ends with exit 2.
int RunFileRender(CommandContext& c, const QStringList& operands) {
  RenderRequest request;
  if (!ParseRequest(c.args, operands, request, c)) {
    printLine(c.err, QStringLiteral("usage: krvtool ") + QString::fromLatin1(kHelp));
    return 2;
  }
  QFile file(request.file);
  if (!file.open(QIODevice::ReadOnly)) throw KrvError(QStringLiteral("Cannot open ") + request.file);
  QByteArray bytes = ReadStreamWhole(file);
  // Made before any exercise or figure is built and kept until the function returns, so it spans
  // the whole rendering. It carries the seed settled by ParseRequest.
  const LibraryStartup startup(request.seed);
  if (!request.object.isEmpty()) return RenderPlacedObject(request, bytes, c);
  if (RootElementName(bytes).compare(u"figure", Qt::CaseInsensitive) == 0) {
    bytes = QByteArray();  // the figure reads its file itself
    return RenderFigureFile(request, c);
  }
  printLine(c.err, QStringLiteral("krvtool render: %1 is not a figure file; name the object with --object NAME")
                       .arg(request.file));
  return 2;
}

// Reads the arguments before starting the library, so bad usage returns early. Exit 2 stands for
// bad arguments and 1 for a failure of the --objects file.
int RunBareGraphRender(krv::tool::CommandContext& context, const QStringList& operands) {
  RenderOptions options;
  try {
    options = ReadArguments(context.args, operands);
  } catch (const UsageError& e) {
    printLine(context.err, e.message());
    printLine(context.err, QStringLiteral("usage: krvtool ") + kHelp);
    return 2;
  }
  const LibraryStartup startup(context.seed);
  krv::TQXXYGraph graph;
  graph.resize(options.width, options.height);
  // A second handler is needed because axis numbers are converted only now. It prints the message
  // without the long usage text.
  try {
    SetUpBareGraph(graph, options);
  } catch (const UsageError& e) {
    printLine(context.err, e.message());
    return 2;
  }
  // The declaration order matters: locals are destroyed in reverse, so the drawing objects go
  // first, then the manager, and last the factory and the graph it was given.
  TGraphObjectFactory factory;
  std::unique_ptr<TGraphManager> manager;
  std::vector<std::unique_ptr<TKRVXYGraphEditObject>> objects;
  if (!options.objects.isEmpty()) {
    manager = std::make_unique<TGraphManager>(&graph, &factory);
    if (!AddEditObjects(*manager, options.objects, objects, context.err)) return 1;
  }
  // Drawn even when no picture is wanted, and ahead of the dump, which reports the strokes as
  // drawn.
  const QImage picture = graph.Render();
  if (options.dump) {
    printLine(context.out, QStringLiteral("control %1 %2").arg(graph.width()).arg(graph.height()));
    DumpGraphGeometry(context.out, graph, true);
  }
  if (!options.png.isEmpty()) SavePngWhole(options.png, picture);
  return 0;
}


// A positional argument that does not end in ".png" is FILE: it chooses the file forms.
// The first `operands` of `args` follow a "--" and are positional whatever they start with.
bool NamesAFile(const QStringList& args, qsizetype operands) {
  // For "--dump out.png" the answer is false: one is an option, the other a picture. "lesson.xml"
  // makes it true, and so does "--lesson.xml" when it is among the leading operands.
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    if ((i < operands || !arg.startsWith("--")) && !arg.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
      return true;
  }
  return false;
}

// Only chooses the form; the chosen function then reads the arguments again in full. The list
// built here has the operands first, because NamesAFile tells them apart by position.
int RunRender(CommandContext& context) {
  const QStringList operands = TakeOperands(context.args);
  // The values of the bare-graph options are positional too; they always follow their option.
  QStringList positional = operands;
  // Holds the options with a value from both forms, as the form is not known yet. An option
  // missing here would have its value taken for a FILE: without "--title", the call "--title Plot"
  // would go to the file form.
  static const QStringList valued = {"--size", "--x", "--y", "--title", "--plot", "--region", "--object", "--seed", "--answer", "--press", "--objects"};
  for (int i = 0; i < context.args.size(); ++i) {
    // Skips the option and its value together: "--size 640x480 out.png" leaves just "out.png",
    // which selects the bare graph. Options without a value are added to the list and passed over
    // by NamesAFile.
    if (valued.contains(context.args[i])) { ++i; continue; }
    positional << context.args[i];
  }
  return NamesAFile(positional, operands.size()) ? RunFileRender(context, operands)
                                                 : RunBareGraphRender(context, operands);
}

}  // namespace

}  // namespace krv::tool

KRV_TOOL_COMMAND("render", krv::tool::kHelp, krv::tool::RunRender)
namespace {
// The variable exists for its initializer, which registers the long help text when the program's
// static objects are set up.
const bool renderDetails = krv::tool::registerCommandDetails("render", krv::tool::kDetails);
}
