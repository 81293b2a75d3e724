// The XY graph's live controls: making and refreshing them, the set-up that turns the
// object into a drawn graph, the enlarge button, the enlarged window and the author
// preview's menu.
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <algorithm>
#include <cmath>

#include "charts/data_graph.h"
#include "charts/xy_grapher_window.h"
#include "charts/xy_graph.h"
#include "document/value_generation.h"
#include "charts/xy_histogram.h"
#include "document/krv_resources.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "equation/rv_items.h"
#include "graph/graph_axis.h"
#include "graph/edit_object.h"
#include "graph/editable_graph_object.h"
#include "graph/graph_manager.h"
#include "graph/graph_part.h"
#include "graph/xy_graph_control.h"
#include "platform/canvas/gif_writer.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {

// Bounds both sides of a picture in GraphSize, and the height EnlargeGraph asks for when a
// calculator graph is narrow.
constexpr int kLargestSide = TQXXYGraph::kMaxSide;
// The tag of the control's child widgets that its set-up keeps.
constexpr int kKeptControlTag = -1;
const rtl::Color kAxisColor = rtl::RGB(64, 64, 64);
const rtl::Color kGridColor = rtl::RGB(204, 204, 204);

// Width and height by size index: normal style (square), calculator style.
constexpr int kNormalSides[] = {105, 150, 230, 320};
// Rows follow the size index 0 to 3; index 4 means the custom width and height and never reaches
// these tables.
constexpr QSize kCalculatorSizes[] = {{105, 70}, {150, 100}, {230, 140}, {320, 210}};

// Turns a stored choice into an axis place, for the axis position as well as the label origin. 1
// and 2 are the two ends; 0 and unknown numbers fall back to zero, so a bad setting still gives a
// usable place.
TQXGraphAxisOrigin AxisPlace(int location) {
  switch (location) {
    case 1: return aoMinimum;
    case 2: return aoMaximum;
    default: return aoZero;
  }
}

}  // namespace

// ---- sizes

QSize TKRVXYGraph::GraphSize() const {
  // Index 2 gives 230 by 230 in normal style and 230 by 140 in calculator style. An index outside
  // the table is clamped, so 7 counts as 3 and gives 320. A custom width of 0 becomes 1.
  QSize size;
  if (SizeIndex() == 4) size = QSize(CustomWidth, CustomHeight);
  else if (Style == 1) size = kCalculatorSizes[std::clamp(SizeIndex(), 0, 3)];
  else size = QSize(kNormalSides[std::clamp(SizeIndex(), 0, 3)], kNormalSides[std::clamp(SizeIndex(), 0, 3)]);
  // A stored size beyond the screen would ask for a picture of gigabytes.
  return QSize(std::clamp(size.width(), 1, kLargestSide), std::clamp(size.height(), 1, kLargestSide));
}

// ---- controls

TKRVXYGraphControl* TKRVXYGraph::ActiveControl() const {
  // Screen and printing have separate controls, so printing does not displace the one on screen.
  // The result is null until NewControl has run for that mode, and again once that control is
  // destroyed.
  return Problem() && Problem()->Printing() ? printControl_ : control_;
}

TGraphManager* TKRVXYGraph::ActiveManager() {
  TKRVXYGraphControl* control = ActiveControl();
  return control ? &control->GraphManager() : nullptr;
}

// Makes a bare control with the exercise's fonts and number formats only. Axes, plots and the real
// size come from SetupControl, which RefreshControl calls.
QWidget* TKRVXYGraph::NewControl(rt::RichView& view, const QStringList&, const QString& property) {
  auto* control = new TKRVXYGraphControl();
  // Times New Roman in the size and style of the exercise's normal text.
  if (view.styles()) {
    FontSpec font = FirstStyleCanvasFont(view.styles()).spec;
    font.face = QStringLiteral("Times New Roman");
    control->SetGraphFont(font);
  }
  control->ItemProperty = property;
  control->Graph = this;
  TKRVProblem* problem = Problem();
  if (problem) {
    control->SetCurrencyType(static_cast<TQXEqCurrency>(problem->Currency()));
    control->SetSIComma(problem->SICommaFormatting());
    control->SetSICommaChar(problem->SICommaChar());
    control->SetSICommaDecimal(problem->SICommaDecimal());
  }
  // The handlers given to the control capture this graph by plain pointer, so the graph has to be
  // there whenever the control fires them.
  control->OnHelp = [this](TKRVXYGraphControl& sender) { DoGraphHelp(&sender, 0); };
  controls_.push_back(control);
  // The control can be destroyed by its owner at a moment this graph does not choose.
  // ForgetControl then drops the pointers, which would otherwise dangle. With watcher_ as context,
  // the connection also ends when watcher_ goes.
  QObject::connect(control, &QObject::destroyed, &watcher_, [this, control] { ForgetControl(control); });
  if (problem && problem->Printing()) printControl_ = control;
  else control_ = control;
  // In edit mode the control is disabled, so it takes no mouse or keyboard input of its own, and
  // it blends in with the problem's object colour instead of white.
  if (problem && problem->EditMode()) {
    control->SetColor(problem->ObjectColor());
    control->setEnabled(false);
  } else {
    control->SetColor(rtl::clWhite);
  }
  // A provisional size; SetupControl replaces it with the one from GraphSize.
  control->resize(200, 200);
  return control;
}

// Called while the control is being destroyed, when only its QObject part is left. The pointer may
// therefore be compared here but not used.
void TKRVXYGraph::ForgetControl(TKRVXYGraphControl* control) {
  std::erase(controls_, control);
  if (control_ == control) control_ = nullptr;
  if (printControl_ == control) printControl_ = nullptr;
}

// Brings an existing control up to date by running the whole set-up again. Widgets of another type
// are ignored, and a control for printing is set up without the enlarge button and double click.
void TKRVXYGraph::RefreshControl(rt::RichView&, QWidget* widget, int&) {
  auto* control = dynamic_cast<TKRVXYGraphControl*>(widget);
  if (!control) return;
  TKRVProblem* problem = Problem();
  SetupControl(*control, !(problem && problem->Printing()));
  // A control is refreshed many times but must be connected once, or one right click would open
  // the menu repeatedly. OwnContextMenu doubles as the mark that the connection exists.
  if (problem && problem->PreviewMode() && !control->OwnContextMenu) {
    control->OwnContextMenu = true;
    QObject::connect(control, &TQXCustomGraph::PlotRightMouseDown, &watcher_,
                     [this, control](int x, int y, double, double) { ShowPreviewMenu(*control, x, y); });
  }
}

void TKRVXYGraph::Reset() {
  TKRVXYGraphBase::Reset();
  OnEnlargeCreated = nullptr;
  OnEnlargeOK = nullptr;
}

// ---- set-up

Variant TKRVXYGraph::EvaluateSetting(TKRVExpression& expression, const QString& settingName, bool needed) {
  // A failing expression must not stop the set-up, so the exception ends here and becomes an
  // unassigned Variant. It is logged if there is a problem, and recorded in Faults too when the
  // setting is needed.
  try {
    return expression.Evaluate();
  } catch (const std::exception& e) {
    if (TKRVProblem* problem = Problem()) {
      problem->Log(QStringLiteral("Error in object %1 setting %2").arg(Name(), settingName));
      problem->Log(ExceptionMessage(e));
    }
    if (needed) Faults.AddSetting(Name(), settingName, ExceptionMessage(e));
    return Variant();
  }
}

namespace {
// A setting read as a number: unassigned (failed) and values that do not convert are 0.
double AsNumber(const Variant& value) {
  try {
    const double number = value.toDouble();
    return std::isfinite(number) ? number : 0;
  } catch (const std::exception&) {
    return 0;
  }
}
}  // namespace

// Each axis decides for itself: in the enlarged window one axis can use its enlarged tick settings
// while the other keeps the normal ones.
bool TKRVXYGraph::EnlargedApplies(const TKRVXYGraphControl& control, const TKRVXYAxisSettings& axis) const {
  return control.IsEnlarged && axis.EnlargedTicks;
}

// Applies style, ranges, ticks and formats to the X axis, the Y axis and the alternative Y axis.
// IsEnlarged must be set on the control beforehand, since it selects which set of tick settings is
// read.
void TKRVXYGraph::SetUpAxes(TKRVXYGraphControl& control) {
  const bool calculator = Style == 1;
  const bool xEnlarged = EnlargedApplies(control, XAxis), yEnlarged = EnlargedApplies(control, YAxis);
  TQXGraphAxis& ax = control.AxisX();
  TQXGraphAxis& ay = control.AxisY();
  TQXGraphAxis& alt = control.AltYAxis();
  TKRVProblem* problem = Problem();
  auto expand = [problem](const QString& text) { return problem ? problem->ExpandText(text) : text; };

  // The alternative Y axis starts hidden but still receives the Y axis's range, spacing and title
  // below, so that it agrees with the Y axis if it is made visible afterwards.
  alt.SetVisible(false);
  ax.SetVisible(!HideXAxis);
  ay.SetVisible(!HideYAxis);
  // BuildXTicks and BuildYTicks read this flag back later, when the axis asks for its ticks.
  ax.Zoomed = xEnlarged;
  ay.Zoomed = yEnlarged;

  // The face depends on the style, while the point size is kept from the X axis and given to all
  // three axes.
  const FontSpec labelFont{calculator ? QStringLiteral("Courier New") : QStringLiteral("Arial"),
                           ax.LabelFont().pointSize};
  const FontSpec axisTitleFont{QStringLiteral("Times New Roman"), 9};
  for (TQXGraphAxis* axis : {&ax, &ay, &alt}) {
    axis->SetLabelFont(labelFont);
    axis->SetTitleFont(axisTitleFont);
    axis->SetColor(kAxisColor);
  }
  // Hidden ticks also force the label spacing to 0. Hiding is chosen per view, so an axis can hide
  // its ticks in the small graph and show them in the enlarged one.
  const bool xHidden = xEnlarged ? XAxis.HideTicksEnlarged : XAxis.HideTicks;
  const bool yHidden = yEnlarged ? YAxis.HideTicksEnlarged : YAxis.HideTicks;
  const int xLabels = xHidden ? 0 : (xEnlarged ? XAxis.LabelSpacingEnlarged : XAxis.LabelSpacing);
  const int yLabels = yHidden ? 0 : (yEnlarged ? YAxis.LabelSpacingEnlarged : YAxis.LabelSpacing);
  // Calculator style overrides the author's arrows, label spacing and axis titles, and turns the
  // ticks of the two main axes inward to the other side with tkInverted.
  if (calculator) {
    for (TQXGraphAxis* axis : {&ax, &ay, &alt}) {
      axis->SetShowMaxArrow(false);
      axis->SetLabelSpacing(0);
    }
    ax.SetTickStyle(tkInverted);
    ay.SetTickStyle(tkInverted);
    alt.SetTickStyle(tkNormal);
    ax.SetTitle(QString());
    ay.SetTitle(QString());
  } else {
    ax.SetShowMaxArrow(XMaxArrow);
    ay.SetShowMaxArrow(YMaxArrow);
    alt.SetShowMaxArrow(YMaxArrow);
    ax.SetShowMinArrow(XMinArrow);
    ay.SetShowMinArrow(YMinArrow);
    alt.SetShowMinArrow(YMinArrow);
    ax.SetLabelSpacing(xLabels);
    ay.SetLabelSpacing(yLabels);
    alt.SetLabelSpacing(yLabels);
    for (TQXGraphAxis* axis : {&ax, &ay, &alt}) axis->SetTickStyle(tkNormal);
    ax.SetTitle(expand(XAxis.Title));
    ay.SetTitle(expand(YAxis.Title));
  }

  // A setting that does not give a number counts as 0 and is a fault of the set-up.
  const auto number = [this](TKRVExpression& expression, const char* setting) {
    const Variant value = EvaluateSetting(expression, QString::fromLatin1(setting), true);
    // EvaluateSetting has already recorded a failure, so returning here avoids a second fault for
    // the same setting. A text such as abc passes this point and is reported below as "abc" is not
    // a number.
    if (value.isEmpty()) return 0.0;  // nothing set, or a failure already met
    try {
      if (const double result = value.toDouble(); std::isfinite(result)) return result;
    } catch (const std::exception&) {
    }
    Faults.AddSetting(Name(), QString::fromLatin1(setting), QStringLiteral("\"%1\" is not a number").arg(value.toText()));
    return 0.0;
  };
  const double xMin = number(XAxis.Min, "xmin"), xMax = number(XAxis.Max, "xmax");
  const double yMin = number(YAxis.Min, "ymin"), yMax = number(YAxis.Max, "ymax");
  // An axis left unset (neither end written) is no author's mistake.
  if (!XAxis.Min.Text().isEmpty() || !XAxis.Max.Text().isEmpty())
    Faults.CheckRange(Name(), QStringLiteral("x axis"), xMin, xMax);
  // As with the x axis, one written end is enough for the check. With ymin 5 and ymax blank the
  // range tested is 5 to 0.
  if (!YAxis.Min.Text().isEmpty() || !YAxis.Max.Text().isEmpty())
    Faults.CheckRange(Name(), QStringLiteral("y axis"), yMin, yMax);
  // A spacing written (and not hidden) must draw ticks; one left blank draws none by intent.
  const auto spacing = [&](TKRVExpression& expression, const char* setting, bool hidden) {
    // A blank or hidden spacing skips the tick check, because drawing no ticks is then what was
    // asked for. Its value is still read, with 0 for anything that is not a number.
    if (expression.Text().trimmed().isEmpty() || hidden)
      return AsNumber(EvaluateSetting(expression, QString::fromLatin1(setting)));
    const double value = number(expression, setting);
    Faults.CheckTickSpacing(Name(), QString::fromLatin1(setting), value);
    return value;
  };
  ax.SetRange(xMin, xMax);
  ax.SetTickSpacing(xEnlarged ? spacing(XAxis.TickSpacingEnlarged, "x enlarged view tick spacing", xHidden)
                              : spacing(XAxis.TickSpacing, "x tick spacing", xHidden));
  ax.SetAltTitlePos(XAxis.AltTitle);
  ay.SetRange(yMin, yMax);
  ay.SetTickSpacing(yEnlarged ? spacing(YAxis.TickSpacingEnlarged, "y enlarged view tick spacing", yHidden)
                              : spacing(YAxis.TickSpacing, "y tick spacing", yHidden));
  ay.SetAltTitlePos(YAxis.AltTitle);
  alt.SetRange(yMin, yMax);
  // Copied from the Y axis rather than evaluated again, so the expression runs once and both axes
  // have the same spacing.
  alt.SetTickSpacing(ay.TickSpacing());
  alt.SetTitle(expand(YAxis.Title));

  ax.SetValueFormat(xEnlarged ? XAxis.FormatEnlarged : XAxis.Format);
  ay.SetValueFormat(yEnlarged ? YAxis.FormatEnlarged : YAxis.Format);
  alt.SetValueFormat(YAxis.Format);
  if (problem)
    control.OnFormatNumber = [problem](TQXCustomGraph&, double value, const QString& format) {
      return problem->FormatNumber(format, value);
    };
  else
    control.OnFormatNumber = nullptr;

  // Location places the axis itself, while the origin set below is chosen separately and can have
  // its own value for the enlarged view. The alternative Y axis is fixed at the maximum.
  ax.SetLocation(AxisPlace(XAxis.Location));
  ay.SetLocation(AxisPlace(YAxis.Location));
  alt.SetLocation(aoMaximum);
  ax.SetOrigin(AxisPlace(xEnlarged ? XAxis.LabelOriginEnlarged : XAxis.LabelOrigin));
  ay.SetOrigin(AxisPlace(yEnlarged ? YAxis.LabelOriginEnlarged : YAxis.LabelOrigin));
  alt.SetOrigin(AxisPlace(YAxis.LabelOrigin));

  // Ticks of the previous set-up are dropped, as their values, labels and formats may have changed
  // since. The builders below fill the lists when the axis calls them, not at this point.
  ax.ClearTickList();
  ay.ClearTickList();
  ax.OnBuildTickList = [this](TQXGraphAxis& axis, TQXGraphTickList& ticks, bool& defaults) {
    BuildXTicks(axis, ticks, defaults);
  };
  ay.OnBuildTickList = [this](TQXGraphAxis& axis, TQXGraphTickList& ticks, bool& defaults) {
    BuildYTicks(axis, ticks, defaults);
  };
}

// Records why a visible plot cannot be drawn. The argument at is the place in Faults for the first
// message, so plot faults can be found last and still stand ahead of those added after the plots.
void TKRVXYGraph::AddPlotFaults(TKRVXYGraphControl& control, int at) {
  // Over an axis that cannot be drawn no plot is asked.
  if (!Faults.About({QStringLiteral("xmin"), QStringLiteral("xmax"), QStringLiteral("x axis"), QStringLiteral("ymin"),
                     QStringLiteral("ymax"), QStringLiteral("y axis")})
           .isEmpty())
    return;
  const TQXGraphAxis& x = control.AxisX();
  const TQXGraphAxis& y = control.AxisY();
  // Both ranges must run upwards; an unset axis of 0 to 0 leaves here without a message. Written
  // as a negation, the test also turns away a range that is not comparable.
  if (!(x.Minimum() < x.Maximum()) || !(y.Minimum() < y.Maximum())) return;
  const DrawingBudgetScope budget;  // within the set-up's
  // The plots are judged by what their drawing computes: a curve's samples are taken
  // once, laid out as the picture that follows will be, and serve that picture.
  control.AheadOfNextPicture([&] {
    for (const auto& plot : plots_) {
      if (!plot->Visible) continue;
      const QString fault = plot->DrawingFault(x.Minimum(), x.Maximum(), y.Minimum(), y.Maximum());
      if (fault.isEmpty()) continue;
      // The place advances by the number of entries really added, which keeps the messages in plot
      // order. With at 2 and two faulty plots adding one entry each, they land at 2 and 3, and
      // what stood at 2 moves to 4.
      const int before = Faults.Count();
      Faults.Add(QStringLiteral("Error in object %1, plot %2: %3").arg(Name(), plot->GetDescription(), fault), {}, at);
      at += Faults.Count() - before;
    }
  });
}

// Rebuilds a control completely from the graph's settings and can be repeated on the same control.
// The axes come before the parts, and the check of the plots comes last because it needs the
// ranges and the added plots.
void TKRVXYGraph::SetupControl(TKRVXYGraphControl& control, bool interactive) {
  const DrawingBudgetScope budget;  // every value the graph's parts evaluate together
  // Faults describes the latest set-up only. Opening the enlarged window runs a set-up too and so
  // replaces what an earlier one recorded.
  Faults.Clear();
  const bool calculator = Style == 1;
  // Without clearing first, each refresh would add the plots, labels and shapes on top of the
  // previous ones.
  control.ClearParts(-1);

  // A calculator graph ignores the author's isotropy, square and grid settings; it gets an outline
  // and narrow margins instead.
  control.SetIsotropic(calculator ? false : !Anisotropic);
  control.SetSquareGraph(calculator ? false : SquareGraph);
  control.SetShowGrid(calculator ? false : ShowGrid);
  if (calculator) control.SetMargins(6, 15, 15, 2);
  else control.SetMargins(17, 17, 17, 17);
  control.SetShowOutline(calculator);
  control.SetOutlineColor(rtl::clBlack);
  // The enlarged view fills its window; elsewhere the size follows the size setting
  // (with the palette's room under the graph, and beside a narrower one, when it is shown).
  if (!control.IsEnlarged) {
    // The position is kept and only the size changes. At size index 1 in normal style the control
    // becomes 150 by 150 plus whatever room the palette needs.
    const QSize size = GraphSize();
    control.setGeometry(control.x(), control.y(), size.width() + control.PaletteWidening(),
                        size.height() + control.PaletteHeight());
  }
  control.SetTitlePosition(TitleAtBottom ? tpBottom : tpTop);
  control.SetGridColor(kGridColor);
  // Starts from the present title font and replaces only its spec, so the other properties of the
  // font stay.
  CanvasFont titleFont = control.TitleFont();
  titleFont.spec = FontSpec{QStringLiteral("Times New Roman"), 10};
  control.SetTitleFont(titleFont);
  control.SetTitle(Problem() ? Problem()->ExpandText(Title) : Title);

  SetUpAxes(control);
  // The drawing cursor snaps to the ticks just set: a grapher may have wired the control
  // before its set-up.
  control.GraphManager().UpdateSnap();

  // Parts: the plots (hidden ones too when a region needs them as bounds), labels,
  // regions, shapes.
  const bool allPlots = RegionCount() > 0;
  for (const auto& plot : plots_)
    if (plot->Visible || allPlots) plot->AddToGraph(control);
  // The plots' faults stand here; they are judged once the graph is laid out as drawn.
  const int plotFaultsAt = Faults.Count();
  for (const auto& label : labels_)
    if (label->Visible) label->AddToGraph(control);
  for (const auto& region : regions_)
    if (region->Visible) region->AddToGraph(control);
  for (const auto& shape : shapes_)
    if (shape->Visible) shape->AddToGraph(control);
  if (dataGraph_) dataGraph_->Build(control);

  // The else branch undoes what an interactive set-up leaves behind, including the room reserved
  // beside the title for the button.
  if (interactive) {
    AddZoomButton(control);
  } else {
    control.OnDblClick = nullptr;
    control.SetZoomButtonControl(nullptr, 0);
    control.TitleInsetLeft = 0;
    control.TitleInsetRight = 0;
  }

  // While the exercise is being authored, a click must not open the data grapher or the
  // interactions. The handler is cleared explicitly because an earlier set-up may have left one.
  const bool authoring = Problem() && Problem()->Authoring();
  if ((HasDataGraph() || HasInteractions()) && !authoring)
    control.OnGraphClick = [this](TKRVXYGraphControl& c, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                  int y) { GraphClick(c, button, shift, x, y); };
  else
    control.OnGraphClick = nullptr;

  if (HasDrawObjects()) AddDrawObjectsToManager(control.GraphManager());
  control.Changed();
  AddPlotFaults(control, plotFaultsAt);
}

void TKRVXYGraph::BuildCustomTicks(std::vector<std::unique_ptr<TKRVXYGraphTick>>& ticks,
                                   const TKRVXYAxisSettings& axis, bool hidden, TQXGraphTickList& list,
                                   bool& buildDefaults) {
  // Hiding suppresses only the default ticks. The author's custom ticks are added either way.
  buildDefaults = !hidden;
  TKRVProblem* problem = Problem();
  for (const auto& tick : ticks) {
    try {
      const double value = tick->Value.Evaluate().toDouble();
      QString label;
      if (!tick->Label.isEmpty()) {
        // A written label wins over any format. Otherwise the tick's own format is used, then the
        // axis's, then "#.--". Without a problem there is no formatter, so 2.5 is simply shown as
        // 2.5.
        label = problem ? problem->ExpandText(tick->Label) : tick->Label;
      } else {
        QString format = tick->Format.trimmed().isEmpty() ? axis.Format : tick->Format;
        if (format.isEmpty()) format = QStringLiteral("#.--");
        label = problem ? problem->FormatNumber(format, value) : QString::number(value);
      }
      list.AddTick(value, label, tick->Align, tick->HideGrid, tick->Kind);
    } catch (const std::exception&) {
      // a custom tick that does not evaluate is left out
    }
  }
}

void TKRVXYGraph::BuildXTicks(TQXGraphAxis& axis, TQXGraphTickList& ticks, bool& buildDefaults) {
  // Makes the same choice as SetUpAxes, but when the axis asks for ticks, so the flag stored on
  // the axis stands in for the control's IsEnlarged.
  const bool hidden = axis.Zoomed && XAxis.EnlargedTicks ? XAxis.HideTicksEnlarged : XAxis.HideTicks;
  BuildCustomTicks(xTicks_, XAxis, hidden, ticks, buildDefaults);
  // Histogram ticks go on the X axis only, after the custom ones and regardless of whether the
  // default ticks are hidden.
  AddHistogramTicks(*this, ticks);
}

void TKRVXYGraph::BuildYTicks(TQXGraphAxis& axis, TQXGraphTickList& ticks, bool& buildDefaults) {
  const bool hidden = axis.Zoomed && YAxis.EnlargedTicks ? YAxis.HideTicksEnlarged : YAxis.HideTicks;
  BuildCustomTicks(yTicks_, YAxis, hidden, ticks, buildDefaults);
}

// Opens the window that belongs to the graph's kind. A graph with both a data graph and
// interactions shows the data grapher.
void TKRVXYGraph::GraphClick(TKRVXYGraphControl& control, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
  TKRVProblem* problem = Problem();
  if (!problem) return;
  if (HasDataGraph()) problem->ShowDataGrapher(*this, &control);
  else if (HasInteractions()) problem->ShowGraphInteractions(*this, &control);
}

void TKRVXYGraph::AddDrawObjectsToManager(TGraphManager& manager) {
  // Emptied first, so that a repeated set-up does not hand the same drawn objects to the manager
  // twice.
  manager.ClearObjects();
  for (const auto& object : drawObjects_) {
    // Drawn in advance by the author: the editor does not count them as drawn.
    if (IEditableGraphObject* drawable = object->AddToManager(manager); drawable && drawable->GetGraphPart())
      drawable->GetGraphPart()->SetTag(0);
  }
  // The tool is also set when there is no problem at all; only a problem that is an exercise list
  // leaves it unchanged.
  if (HasDrawObjects() && !(Problem() && Problem()->ExerciseList())) manager.SetTool(1);
}

// ---- the enlarge button and the enlarged window

namespace {

// The enlarge button with its faces, kept by the control from one set-up to the next.
ui::FaceButton* NewZoomButton(TKRVXYGraphControl& control) {
  // The control is the parent, so Qt deletes the button together with it.
  auto* button = new ui::FaceButton(&control);
  button->setProperty("Tag", kKeptControlTag);  // survives the set-up's clearing of child widgets
  button->setCaptionShown(false);
  button->setToolTip(QStringLiteral("Click to enlarge graph"));
  if (TKRVImageStrip* faces = TKRVResources::Instance() ? TKRVResources::Instance()->FindStrip("New Zoom Button")
                                                        : nullptr;
      faces && !faces->Strip.isNull()) {
    // One face is FaceWidth wide and as high as the strip. The indexes below are positions in the
    // strip, in the order in which the faces were drawn. Without the strip the button is a bare 16
    // by 16.
    const QSize size(faces->FaceWidth, faces->Strip.height());
    button->setFaceStrip(faces->Strip, size,
                         {{ui::FaceButton::Face::Normal, 0},
                          {ui::FaceButton::Face::Hover, 1},
                          {ui::FaceButton::Face::Down, 2}});
    button->resize(size);
  } else {
    button->resize(16, 16);
  }
  return button;
}

}  // namespace

void TKRVXYGraph::AddZoomButton(TKRVXYGraphControl& control) {
  // Wired before the corner is looked at, so a double click enlarges the graph even when no button
  // is shown.
  control.OnDblClick = [this](TKRVXYGraphControl& c) { ControlDblClick(c); };
  // Corners run from 1 to 4; any other value, or enlarging switched off, means no button.
  const int corner = enlargeEnabled_ ? ZoomButton : 0;
  if (corner < 1 || corner > 4) {
    control.SetZoomButtonControl(nullptr, 0);
    control.TitleInsetLeft = 0;
    control.TitleInsetRight = 0;
    return;
  }
  // The button of the last set-up stays (made anew, a widget costs more than the rest of
  // the set-up); only its click is wired again, to this graph.
  ui::FaceButton* button = control.ZoomButtonControl();
  // The old click connection must go, or after a second set-up one click would open the enlarged
  // window twice.
  if (button) QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
  else button = NewZoomButton(control);
  QObject::connect(button, &QAbstractButton::clicked, &watcher_, [this, button] {
    ui::guarded("Graph", [&] { EnlargeGraph(button); });
  });
  control.SetZoomButtonControl(button, corner);
  // Corners 1 and 2 are on the top edge, 3 and 4 on the bottom. Room is reserved only if the title
  // shares the button's edge: with a bottom title and a button 16 wide, corner 3 gives insets of
  // 16 on both sides and corner 1 gives 0.
  const bool onTitleEdge = TitleAtBottom ? (corner == 3 || corner == 4) : (corner == 1 || corner == 2);
  control.TitleInsetLeft = onTitleEdge ? button->width() : 0;
  control.TitleInsetRight = control.TitleInsetLeft;
  button->raise();  // above the child widgets this set-up made
  button->show();
}

void TKRVXYGraph::ControlDblClick(TKRVXYGraphControl& control) {
  // On these graphs a single click already opens a window of their own, so the double click is
  // left without effect.
  if (HasDataGraph() || HasInteractions()) return;
  EnlargeGraph(&control);
}

void TKRVXYGraph::ShowEnlarged() { EnlargeGraph(ActiveControl()); }

// Shows the graph in a modal window with a control of its own, which lives only for this call. A
// handler in onEnlarge_ replaces the whole procedure. The source may be null; then no parts are
// copied.
void TKRVXYGraph::EnlargeGraph(QObject* source) {
  if (onEnlarge_) {
    onEnlarge_(*this);
    return;
  }
  TFrmXYGrapher window(Problem() ? Problem()->HostPanel() : nullptr);
  TKRVXYGraphControl& control = window.Control();
  // Must precede SetupControl, which reads it to leave the size to the window and to choose the
  // enlarged tick settings.
  control.IsEnlarged = true;
  SetupControl(control, false);
  // SetupControl may have wired the click; inside the enlarged window it must not open a further
  // window.
  control.OnGraphClick = nullptr;

  // The source is either the graph itself, after a double click, or the enlarge button, whose
  // parent widget is the graph.
  TQXCustomGraph* sourceGraph = qobject_cast<TQXCustomGraph*>(source);
  if (!sourceGraph && source && source->isWidgetType())
    sourceGraph = qobject_cast<TQXCustomGraph*>(static_cast<QWidget*>(source)->parentWidget());
  // Copying has to follow the set-up, since SetupControl begins by clearing parts.
  if (sourceGraph) control.CopyParts(sourceGraph, {-1, 1, 2});

  if (Style == 1) {
    // Keep the calculator graph's aspect; the panel's minimum decides the window.
    const QSize size = SizeIndex() == 4 ? QSize(CustomWidth, CustomHeight)
                                        : kCalculatorSizes[std::clamp(SizeIndex(), 0, 3)];
    // At size index 0 the ratio is 105 / 70 = 1.5, so the panel is at least 350 by 233. A custom
    // height of 0 gives ratio 0, which is replaced by 1 and leads to 350 by 350.
    double ratio = size.height() != 0 ? static_cast<double>(size.width()) / size.height() : 0;
    if (!std::isfinite(ratio) || ratio <= 0) ratio = 1;
    const double height = std::min(350 / ratio, static_cast<double>(kLargestSide));
    window.GraphPanel()->setMinimumSize(350, static_cast<int>(std::lround(height)));
    window.resize(100, 100);
  }
  // The first callback can still alter the finished window before it is shown. The second runs
  // only after OK, while the window and its control still exist for reading the result.
  if (OnEnlargeCreated) OnEnlargeCreated(window);
  if (ui::presenter().exec(window) == QDialog::Accepted && OnEnlargeOK) OnEnlargeOK(window);
}

// ---- the author preview's menu

QMenu* TKRVXYGraph::PreviewMenu() {
  // Made at first use and then shared by all controls of this graph; the actions work on whichever
  // control popupControl_ names.
  if (!popupMenu_) {
    popupMenu_ = std::make_unique<QMenu>();
    QObject::connect(popupMenu_->addAction(QStringLiteral("Save GIF Image...")), &QAction::triggered, &watcher_,
                     [this] { ui::guarded("Graph", [&] { SaveGifImage(); }); });
    QObject::connect(popupMenu_->addAction(QStringLiteral("Copy to Clipboard")), &QAction::triggered, &watcher_,
                     [this] { ui::guarded("Graph", [&] { CopyToClipboard(); }); });
  }
  return popupMenu_.get();
}

void TKRVXYGraph::ShowPreviewMenu(TKRVXYGraphControl& control, int x, int y) {
  // popup returns at once and the action runs later, so the clicked control has to be remembered
  // before the menu opens.
  popupControl_ = &control;
  PreviewMenu()->popup(control.mapToGlobal(QPoint(x, y)));
}

void TKRVXYGraph::SaveGifImage() {
  if (!popupControl_) return;
  ui::FileRequest request;
  request.caption = QStringLiteral("Save Graph as GIF image");
  request.filter = QStringLiteral("GIF Image (*.gif)");
  request.defaultSuffix = QStringLiteral("gif");
  const QString fileName = ui::presenter().saveFileName(request);
  // An empty name means the dialog was cancelled. The control is tested again because it may have
  // gone while the dialog was open.
  if (fileName.isEmpty() || !popupControl_) return;
  WriteGifFile(popupControl_->CurrentPicture(), fileName);
}

void TKRVXYGraph::CopyToClipboard() {
  if (!popupControl_) return;
  QGuiApplication::clipboard()->setImage(popupControl_->CurrentPicture());
}

}  // namespace krv
