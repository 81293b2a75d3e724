/*
 * Turns an exercise's stored number line, with its intervals and labels, into parts of a screen or
 * print control, and reads and writes it as XML. NewControl makes and remembers a bare control;
 * RefreshControl passes one to SetupControl, which evaluates the axis settings and then lets the
 * visible plots and labels add their parts. Settings and interval ends stay expressions, so a new
 * set-up picks up changed variables. Problems found on the way collect in Faults. A plot's
 * AddToGraph has to run before its DrawingFault, which judges the end values that AddToGraph
 * stored.
 */
#include "charts/number_line.h"

#include <cmath>

#include "charts/chart_xml.h"
#include "charts/number_line_control.h"
#include "core/variant.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "document/xml_readers.h"
#include "equation/rv_items.h"
#include "graph/graph_axis.h"
#include "platform/exception_message.h"
#include "platform/rtl/float_format.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/xml/unread_parts.h"

namespace krv {

using namespace chart_xml;

namespace {

const rtl::Color kLineAxisColor = rtl::RGB(102, 102, 102);

// A text of nothing but blanks counts as no end, whatever the include flag says. AddToGraph and
// DrawingFault both use this to tell a lone point from an interval.
TQXNumberLinePtStyle EndStyle(const TKRVExpression& end, bool include) {
  if (end.Text().trimmed().isEmpty()) return nlptNone;
  return include ? nlptClose : nlptOpen;
}

}  // namespace

// ---- interval

TKRVNumberLinePlot::TKRVNumberLinePlot(TKRVXYGraphBase* owner) : TKRVXYPlot(owner) { SetProblem(Problem()); }

// The constructor calls this too, because Min and Max are created without a problem;
// TKRVNumberLine::SetProblem passes later changes on to its plots.
void TKRVNumberLinePlot::SetProblem(TKRVProblem* problem) {
  Min.SetProblem(problem);
  Max.SetProblem(problem);
}

// A missing end leaves its side blank: an empty Min with an included Max of 4 gives "(,4]".
// SetupControl names the plot by this text in its fault messages.
QString TKRVNumberLinePlot::GetDescription() const {
  return (MinInclude ? u'[' : u'(') + Min.Text() + u',' + Max.Text() + (MaxInclude ? u']' : u')');
}

void TKRVNumberLinePlot::AddToGraph(TQXCustomGraph& control) {
  // Both ends are evaluated before the part is made, so a failing end adds nothing.
  const double minimum = Min.Evaluate().toDouble();
  const double maximum = Max.Evaluate().toDouble();
  // Reached only when both ends evaluated. After a throw the previous values stay, but
  // SetupControl then skips DrawingFault, so they are not judged.
  drawnMin_ = minimum;
  drawnMax_ = maximum;
  auto* plot = new TQXNumberLinePlot(&control);
  plot->SetColor(DisplayColor(LineColor));
  plot->SetMinimum(minimum);
  plot->SetMaximum(maximum);
  plot->SetMinPointStyle(EndStyle(Min, MinInclude));
  plot->SetMaxPointStyle(EndStyle(Max, MaxInclude));
  // A missing end gets no label, and the line needs both ends. With Min "3" and Max empty, what
  // shows is the mark at 3 without a band.
  plot->SetMinShowLabel(MinShowLabel && plot->MinPointStyle() != nlptNone);
  plot->SetMaxShowLabel(MaxShowLabel && plot->MaxPointStyle() != nlptNone);
  plot->SetShowLine(plot->MinPointStyle() != nlptNone && plot->MaxPointStyle() != nlptNone);
  plot->SetIntervalNotation(IntervalNotation);
  // Room below the line for the 15-pixel brackets.
  if (IntervalNotation) control.AxisX().TickLabelMargin = 4;
}

// An empty result means there is nothing to report, which includes a plot with neither end. The
// last two parameters are not used.
QString TKRVNumberLinePlot::DrawingFault(double axisMin, double axisMax, double, double) {
  const bool hasMin = EndStyle(Min, MinInclude) != nlptNone, hasMax = EndStyle(Max, MaxInclude) != nlptNone;
  if (!hasMin && !hasMax) return {};
  // A lone end stands in for the missing one, so the tests below see an interval of zero length:
  // Max 4 alone is judged as 4 to 4.
  const double minimum = hasMin ? drawnMin_ : drawnMax_;
  const double maximum = hasMax ? drawnMax_ : minimum;
  const auto text = [](double value) { return rtl::FloatToStrGeneral(value, 15); };
  // Has to come before the comparisons, since a NaN compares false with everything and would pass
  // them all.
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) return QStringLiteral("an end is not a finite number");
  if (minimum > maximum)
    return QStringLiteral("its minimum %1 is above its maximum %2").arg(text(minimum), text(maximum));
  // The control's own tolerance: an end within 1e-8 of the axis end is on it.
  const bool below = maximum < axisMin - 1e-8, above = minimum > axisMax + 1e-8;
  // Partial overlap is accepted: on an axis from -10 to 10, the interval 5 to 20 passes and 12 to
  // 20 is reported.
  if (!below && !above) return {};
  const QString what = hasMin && hasMax ? QStringLiteral("the interval from %1 to %2").arg(text(minimum), text(maximum))
                                        : QStringLiteral("the point %1").arg(text(minimum));
  return QStringLiteral("%1 lies beyond the number line, which runs from %2 to %3")
      .arg(what, text(axisMin), text(axisMax));
}

void TKRVNumberLinePlot::WriteXML(xml::Element element) {
  TKRVXYPlot::WriteXML(element);
  // The texts are written, not the evaluated values, so an end such as x+1 survives saving and
  // loading.
  element.setAttribute(QStringLiteral("min"), Min.Text());
  element.setAttribute(QStringLiteral("max"), Max.Text());
  SetFlag(element, QStringLiteral("mininclude"), MinInclude);
  SetFlag(element, QStringLiteral("maxinclude"), MaxInclude);
  SetFlag(element, QStringLiteral("minshowlabel"), MinShowLabel);
  SetFlag(element, QStringLiteral("maxshowlabel"), MaxShowLabel);
  SetFlag(element, QStringLiteral("intervalnotation"), IntervalNotation);
}

void TKRVNumberLinePlot::ReadXML(const xml::Element& element) {
  TKRVXYPlot::ReadXML(element);
  Min.SetText(element.attribute(u"min"));
  Max.SetText(element.attribute(u"max"));
  MinInclude = ReadFlag(element, "mininclude");
  MaxInclude = ReadFlag(element, "maxinclude");
  MinShowLabel = ReadFlag(element, "minshowlabel");
  MaxShowLabel = ReadFlag(element, "maxshowlabel");
  IntervalNotation = ReadFlag(element, "intervalnotation");
  KeepUnknownChildren(element);
}

// ---- number line

TKRVNumberLine::TKRVNumberLine() : TKRVXYGraphBase(ObjectKind::NumberLine, QStringLiteral("NumberLine")) {
  Minimum.SetText(QStringLiteral("-10"));
  Maximum.SetText(QStringLiteral("10"));
  TickSpacing.SetText(QStringLiteral("1"));
}

TKRVNumberLine::~TKRVNumberLine() = default;

// The line owns the plot. The returned pointer stays valid while other plots are added or deleted,
// because the vector moves only the owning pointers.
TKRVNumberLinePlot* TKRVNumberLine::AddPlot() {
  plots_.push_back(std::make_unique<TKRVNumberLinePlot>(this));
  return plots_.back().get();
}

// The index must lie in 0 .. PlotCount() - 1; unlike GetPlot, nothing here checks it. Pointers to
// the deleted plot become invalid.
void TKRVNumberLine::DeletePlot(int index) { plots_.erase(plots_.begin() + index); }

TKRVXYLabel* TKRVNumberLine::AddLabel() {
  labels_.push_back(std::make_unique<TKRVXYLabel>(this));
  return labels_.back().get();
}

void TKRVNumberLine::DeleteLabel(int index) { labels_.erase(labels_.begin() + index); }

TQXNumberLine* TKRVNumberLine::Control() const { return control_.data(); }
TQXNumberLine* TKRVNumberLine::PrintControl() const { return printControl_.data(); }

// Null until NewControl has run in the current mode, and null again once that widget is destroyed,
// because the members are QPointers.
TQXNumberLine* TKRVNumberLine::ActiveControl() const {
  return Problem() && Problem()->Printing() ? printControl_.data() : control_.data();
}

void TKRVNumberLine::bindAxis() {
  for (TKRVExpression* e : {&Minimum, &Maximum, &TickSpacing}) e->SetProblem(Problem());
}

void TKRVNumberLine::SetProblem(TKRVProblem* problem) {
  TKRVXYGraphBase::SetProblem(problem);
  bindAxis();
  for (auto& plot : plots_) plot->SetProblem(problem);
  for (auto& label : labels_) label->SetProblem(problem);
}

void TKRVNumberLine::Clear() {
  TKRVXYGraphBase::Clear();
  while (!plots_.empty()) plots_.pop_back();
  while (!labels_.empty()) labels_.pop_back();
}

// Plots need no step here, because their ends are evaluated again whenever SetupControl runs.
void TKRVNumberLine::ResetValues() {
  TKRVXYGraphBase::ResetValues();
  for (auto& label : labels_) label->Refresh();
}

void TKRVNumberLine::readAxis(const xml::Element& element) {
  bindAxis();
  // A missing attribute reads as -1, and WriteXML leaves out exactly that value, so the two must
  // change together. A newly constructed line has -2, which is written.
  LabelSpacing = XmlStrToInt(element.attribute(u"labelspacing"), -1);
  Minimum.SetText(element.attribute(u"min"));
  Maximum.SetText(element.attribute(u"max"));
  TickSpacing.SetText(element.attribute(u"tickspacing"));
}

void TKRVNumberLine::ReadXML(const xml::Element& element) {
  TKRVXYGraphBase::ReadXML(element);
  for (const xml::Element& child : element.childElements()) {
    const QString name = child.name();
    if (SameXmlName(name, "axis")) readAxis(child);
    else if (SameXmlName(name, "plot")) AddPlot()->ReadElement(child);
    else if (SameXmlName(name, "label")) AddLabel()->ReadElement(child);
    else UnreadPartsScope::KeepChild(child);
  }
}

void TKRVNumberLine::WriteXML(xml::Element element) {
  TKRVXYGraphBase::WriteXML(element);
  xml::Element axis = element.appendElement(QStringLiteral("axis"));
  if (LabelSpacing != -1) axis.setAttribute(QStringLiteral("labelspacing"), QString::number(LabelSpacing));
  axis.setAttribute(QStringLiteral("min"), Minimum.Text());
  axis.setAttribute(QStringLiteral("max"), Maximum.Text());
  axis.setAttribute(QStringLiteral("tickspacing"), TickSpacing.Text());
  for (auto& plot : plots_) plot->WriteElement(element.appendElement(QStringLiteral("plot")));
  for (auto& label : labels_) label->WriteElement(element.appendElement(QStringLiteral("label")));
}

// Returns 0 for whatever cannot be used, so the caller always has a finite number to go on with.
// Only a `needed` setting also records a fault, and that is how SetupControl learns that the 0 is
// a substitute.
double TKRVNumberLine::EvaluateSetting(TKRVExpression& expression, const QString& settingName, bool needed) {
  try {
    const Variant value = expression.Evaluate();
    try {
      // Infinity, NaN and a failed conversion all fall through to the "not a number" fault below.
      // An expression that fails to evaluate goes to the outer handler, which also writes to the
      // problem's log.
      if (const double number = value.toDouble(); std::isfinite(number)) return number;
    } catch (const std::exception&) {
    }
    if (needed) Faults.AddSetting(Name(), settingName, QStringLiteral("\"%1\" is not a number").arg(value.toText()));
    return 0;
  } catch (const std::exception& e) {
    if (TKRVProblem* problem = Problem()) {
      problem->Log(QStringLiteral("Error in object %1 setting %2").arg(Name(), settingName));
      problem->Log(ExceptionMessage(e));
    }
    if (needed) Faults.AddSetting(Name(), settingName, ExceptionMessage(e));
    return 0;
  }
}

double TKRVNumberLine::TickSpacingValue() { return EvaluateSetting(TickSpacing, QStringLiteral("tick spacing")); }

void TKRVNumberLine::SetupControl(TQXNumberLine& control) {
  const DrawingBudgetScope budget;  // the settings, plots and labels together
  // Faults and parts of the previous set-up go first; otherwise a repeated refresh would report
  // old faults and draw the intervals twice.
  Faults.Clear();
  control.ClearParts(-1);
  TQXGraphAxis& axis = control.Axis();
  axis.SetLabelFont(FontSpec{QStringLiteral("Arial"), axis.LabelFont().pointSize});
  axis.SetLabelSpacing(LabelSpacing);
  const double minimum = EvaluateSetting(Minimum, QStringLiteral("min"), true);
  const double maximum = EvaluateSetting(Maximum, QStringLiteral("max"), true);
  const bool spacingWritten = !TickSpacing.Text().trimmed().isEmpty();
  // The tick spacing may be left blank: it is still evaluated, but neither a failure nor the
  // resulting value is then reported as a fault.
  const double spacing = EvaluateSetting(TickSpacing, QStringLiteral("tick spacing"), spacingWritten);
  if (spacingWritten) Faults.CheckTickSpacing(Name(), QStringLiteral("tick spacing"), spacing);
  if (!Minimum.Text().isEmpty() || !Maximum.Text().isEmpty())
    Faults.CheckRange(Name(), QStringLiteral("number line"), minimum, maximum);
  axis.SetRange(minimum, maximum);
  axis.SetTickSpacing(spacing);
  axis.SetColor(kLineAxisColor);
  // Reset before the plots are added, because a plot in interval notation raises it to 4 and that
  // would otherwise outlast the notation.
  axis.TickLabelMargin = 0;
  bool notation = false;
  // Taken before the loop so that one plot's fault does not stop the checks on the next. With a
  // faulty axis the range may hold substitute zeros, and comparing intervals with it would give
  // misleading messages.
  const bool axisDrawn = Faults.Empty();
  for (auto& plot : plots_) {
    if (!plot->Visible) continue;
    // An end that fails leaves the plot out; the control placed in the exercise says why.
    QString fault;
    try {
      plot->AddToGraph(control);
      if (axisDrawn) fault = plot->DrawingFault(minimum, maximum, 0, 0);
    } catch (const std::exception& e) {
      fault = ExceptionMessage(e);
    }
    if (!fault.isEmpty())
      Faults.Add(QStringLiteral("Error in object %1, plot %2: %3").arg(Name(), plot->GetDescription(), fault));
    notation |= plot->IntervalNotation;
  }
  for (auto& label : labels_)
    if (label->Visible) label->AddToGraph(control);
  // The 4 extra pixels match the label margin that interval notation adds.
  control.resize(control.width(), notation ? 44 : 40);
}

QWidget* TKRVNumberLine::NewControl(rt::RichView& view, const QStringList&, const QString&) {
  auto* control = new TQXNumberLine();
  TKRVProblem* problem = Problem();
  // Printing keeps its own pointer, so making a control for print does not displace the one on
  // screen.
  if (problem && problem->Printing()) printControl_ = control;
  else control_ = control;
  if (problem && problem->EditMode()) {
    control->SetColor(problem->ObjectColor());
    control->SetPlotColor(problem->ObjectColor());
  } else {
    control->SetColor(rtl::clWhite);
  }
  // The width is only a start, since UpdateRVItem sets the item to 100 percent. The control stays
  // without parts until SetupControl runs.
  control->resize(1, 40);
  control->setEnabled(false);
  if (view.styles()) control->SetGraphFont(FirstStyleCanvasFont(view.styles()).spec);
  return control;
}

void TKRVNumberLine::UpdateRVItem(rt::RichView& view, rt::ControlItem& item) {
  if (dynamic_cast<TQXNumberLine*>(item.widget())) item.widthPercent = 100;
  TKRVXYGraphBase::UpdateRVItem(view, item);
}

void TKRVNumberLine::RefreshControl(rt::RichView&, QWidget* control, int&) {
  auto* line = dynamic_cast<TQXNumberLine*>(control);
  if (!line) return;
  SetupControl(*line);
}

}  // namespace krv
