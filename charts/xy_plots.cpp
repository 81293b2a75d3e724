/*
 * Holds what the plots of an XY graph share, and three kinds drawn as sampled curves: a function
 * of x, a parametric curve and the line ax + by = c. AddToGraph gets a function part from
 * AddFunctionPart and attaches callbacks, through which the part asks for its range and points.
 * For the first two kinds each sample is stored in a member that the expressions read by address,
 * then they are evaluated. A failing sample returns false, and the first noted reason is kept for
 * the fault check. Reading starts with the base class, which must run first.
 */
#include "charts/xy_plots.h"

#include <cmath>
#include <limits>

#include "charts/chart_xml.h"
#include "charts/xy_graph.h"
#include "charts/xy_interaction.h"
#include "core/variant_ops.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "platform/xml/unread_parts.h"
#include "graph/graph_control.h"
#include "graph/graph_function.h"
#include "platform/errors.h"
#include "platform/exception_message.h"

namespace krv {

using namespace chart_xml;

namespace {

// The position of a word is the value held in LineStyle and cast to the graph's line style, so the
// order has to match that enumeration: Dashed is 1.
const QStringList kLineStyleWords{"Solid", "Dashed", "Dotted", "Dashdot"};

// Only `variable` may stand free in the expression; its value is the current sample.
void BindSampleVariable(TKRVExpression& expression, const char* variable, const double* sample) {
  // The name is captured by value but the sample by address. A new sample therefore takes effect
  // without parsing again, and the variable behind `sample` must stay at its address as long as
  // the expression is used.
  const QString name = QString::fromLatin1(variable);
  expression.OnSymbol = [name, sample](TKRVExprSymbolicVar& node, const QString& symbol) {
    if (symbol.compare(name, Qt::CaseInsensitive) != 0)
      throw KrvError(QStringLiteral("Invalid variable name: %1. Expression must be a function of %2.").arg(symbol, name));
    node.BindValue(sample);
  };
}

double Number(TKRVExpression& expression) { return expression.Evaluate().toDouble(); }

double Number(TKRVExpression& expression, bool asParsed) {
  if (!asParsed) return Number(expression);
  double value = 0;
  // The bound evaluation is tried first; when it reports that it gave no value, the general
  // evaluation of the same parsed form takes over.
  if (expression.EvaluateBoundAsParsed(value)) return value;
  return expression.EvaluateAsParsed().toDouble();
}

// The value of the expression in `value`, which keeps what it had when the expression
// fails.
void EvaluateGuarded(TKRVExpression& expression, double& value) {
  try {
    value = Number(expression);
  } catch (...) {
  }
}

bool finite(TQXGraphPt p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

}  // namespace

// ---- base ----

TKRVXYPlot::TKRVXYPlot(TKRVXYGraphBase* owner) : TKRVXYGraphComponent(owner) {}

TKRVXYPlot::~TKRVXYPlot() = default;

TKRVXYInteraction& TKRVXYPlot::EnsureInteraction() {
  // Created on first use. The cast gives null when the owner is not a TKRVXYGraph, which the
  // interaction allows for by having no problem and resolving no links.
  if (!interaction_) interaction_ = std::make_unique<TKRVXYInteraction>(dynamic_cast<TKRVXYGraph*>(GraphObject()));
  return *interaction_;
}

void TKRVXYPlot::FreeInteraction() { interaction_.reset(); }

TKRVPlotMarker& TKRVXYPlot::FindOrAddMarker(int kind, TKRVXYPlot* otherPlot, int linkKind, double value) {
  if (!markers_) markers_ = std::make_unique<std::vector<std::unique_ptr<TKRVPlotMarker>>>();
  for (auto& marker : *markers_) {
    // The tolerance is relative: near 5 it is 5e-12, so rounding noise finds the existing marker
    // again. A value of 0 matches only 0.
    const bool sameValue =
        std::fabs(marker->Value - value) <= 1e-12 * std::min(std::fabs(marker->Value), std::fabs(value));
    if (marker->Kind == kind && marker->OtherPlot == otherPlot && marker->LinkKind == linkKind && sameValue)
      return *marker;
  }
  auto marker = std::make_unique<TKRVPlotMarker>();
  marker->Kind = kind;
  marker->OtherPlot = otherPlot;
  marker->LinkKind = linkKind;
  marker->Value = value;
  markers_->push_back(std::move(marker));
  // The markers are held by pointer, so references returned earlier survive growth of the list.
  return *markers_->back();
}

bool TKRVXYPlot::GetLinkInfo(TKRVXYPlot* plot, TKRVPlotLinkInfo& link) const {
  if (!interaction_) return false;
  for (int i = 0; i < interaction_->PlotLinkCount(); ++i) {
    TKRVPlotLinkInfo info;
    // The first link that resolves to the plot wins; `link` is left untouched when none does.
    if (interaction_->GetPlotLink(i, info) && info.Plot == plot) {
      link = info;
      return true;
    }
  }
  return false;
}

void TKRVXYPlot::WriteXML(xml::Element element) {
  TKRVXYGraphComponent::WriteXML(element);
  SetColor(element, "linecolor", LineColor);
  Keywords.Write(element, u"linestyle", kLineStyleWords, LineStyle);
  SetColorUnless(element, "shiftcolor", ShiftColor, LineColor);
  SetFlag(element, "noregion", NoRegion);
  SetFlag(element, "arrowbegin", ArrowBegin);
  SetFlag(element, "arrowend", ArrowEnd);
  // Plot links alone do not count as content here, so an interaction that has nothing else is not
  // written.
  if (interaction_ && !interaction_->IsEmpty()) interaction_->WriteXML(element.appendElement("Interaction"));
}

bool TKRVXYPlot::ReadsChild(const QString& tag) { return SameXmlName(tag, "interaction"); }

// The base ReadXML does not call this itself, because a derived plot may have child elements of
// its own, as the histogram has with "data".
void TKRVXYPlot::KeepUnknownChildren(const xml::Element& element) {
  for (const xml::Element& child : element.childElements())
    if (!ReadsChild(child.name())) UnreadPartsScope::KeepChild(child);
}

void TKRVXYPlot::ReadXML(const xml::Element& element) {
  TKRVXYGraphComponent::ReadXML(element);
  // The old interaction goes first, so an element without one leaves the plot without one.
  FreeInteraction();
  LineColor = ReadColor(element, "linecolor", rtl::clBlack);
  // LineColor must have been read by now, as it stands in for a missing shift colour.
  ShiftColor = ReadColor(element, "shiftcolor", LineColor);
  LineStyle = Keywords.Read(u"linestyle", element.attribute(u"linestyle"), kLineStyleWords, 0);
  NoRegion = ReadFlag(element, "noregion");
  ArrowBegin = ReadFlag(element, "arrowbegin");
  ArrowEnd = ReadFlag(element, "arrowend");
  const xml::Element interaction = element.firstChildElementNoCase(u"interaction");
  if (!interaction.isNull()) EnsureInteraction().ReadXML(interaction);
}

TQXGraphFunction& TKRVXYPlot::AddFunctionPart(TQXCustomGraph& control) {
  auto* part = new TQXGraphFunction(&control);
  part->SetColor(DisplayColor(LineColor));
  part->SetLineStyle(static_cast<TQXGRLineStyle>(LineStyle));
  part->SetNoRegion(NoRegion);
  part->SetVisible(Visible);
  TKRVProblem* problem = Problem();
  part->SetHint((problem ? problem->ExpandText(Title) : Title).trimmed());
  // Forgets the paint noted for an earlier part, so that the new one is not taken as already read.
  readGraph_ = nullptr;
  readPaint_ = 0;
  drawnCurve_ = part;
  return *part;
}

void TKRVXYPlot::NoteSampleFailure(const std::exception& error) {
  // Later failures do not replace the first. DrawnCurveFault clears the text before it has the
  // curve sampled and then reports what was noted.
  if (firstSampleFailure_.isEmpty()) firstSampleFailure_ = ExceptionMessage(error);
}

void TKRVXYPlot::NoteSampleFailure(const char* reason) {
  if (firstSampleFailure_.isEmpty()) firstSampleFailure_ = QString::fromLatin1(reason);
}

bool TKRVXYPlot::ReadInThisPaint(const TQXGraphFunction& part) const {
  const TQXCustomGraph* graph = part.SamplingGraph();
  // Both graph and paint number have to match what was noted, and outside a paint the answer is
  // false, since expressions may change between paints.
  return graph && graph->PaintInProgress() != 0 && graph == readGraph_ && graph->PaintInProgress() == readPaint_;
}

void TKRVXYPlot::NoteReadInThisPaint(const TQXGraphFunction& part) {
  readGraph_ = part.SamplingGraph();
  readPaint_ = readGraph_ ? readGraph_->PaintInProgress() : 0;
}

TQXGraphSampleFormula TKRVXYPlot::FormulaInPaint(const TQXGraphFunction& part,
                                                            const TKRVExpression& expression, double* sample) const {
  // An empty formula is returned until the expressions have been read in this paint, so a tree
  // from an earlier one is not handed out.
  if (!ReadInThisPaint(part)) return {};
  return {expression.ParsedTree(), sample};
}

// ---- function ----

TKRVXYPlotFunc::TKRVXYPlotFunc(TKRVXYGraphBase* owner) : TKRVXYPlot(owner) {
  // Binds Fx alone to x_. Min and Max get no sample variable, as limits cannot depend on x.
  BindSampleVariable(Fx, "x", &x_);
  SetProblem(Problem());
}

void TKRVXYPlotFunc::SetProblem(TKRVProblem* problem) {
  for (TKRVExpression* e : {&Fx, &Min, &Max}) e->SetProblem(problem);
}

void TKRVXYPlotFunc::AddToGraph(TQXCustomGraph& control) {
  // Without a formula, or with custom limits of which one is blank, no part is added.
  if (Fx.Text().trimmed().isEmpty()) return;
  if (CustomLimits && (Min.Text().trimmed().isEmpty() || Max.Text().trimmed().isEmpty())) return;
  TQXGraphFunction& part = AddFunctionPart(control);
  part.SetFunctionType(ftFofX);
  part.OnGetFuncValue = [this](TQXGraphFunction& sender, double x, TQXGraphPt& pt) {
    return SampleInPaint(sender, [&](bool asParsed) { return Sample(x, pt, asParsed); });
  };
  // Sample's y for a tree read as parsed: Fx's program on x_.
  part.OnBindSampleFormula = [this](const TQXGraphFunction& sender) { return FormulaInPaint(sender, Fx, &x_); };
  // GetLimits takes the count in the middle, unlike the callback, so the arguments are reordered
  // here; swapping them back would mix up count and maximum.
  part.OnGetFuncRange = [this](TQXGraphFunction&, double& min, double& max, int& count) { GetLimits(min, count, max); };
  part.SetArrowBegin(ArrowBegin);
  part.SetArrowEnd(ArrowEnd);
}

// Calls from outside the sampling evaluate in full instead of using the parsed form.
bool TKRVXYPlotFunc::EvaluateAt(double x, TQXGraphPt& pt) { return Sample(x, pt, false); }

bool TKRVXYPlotFunc::Sample(double x, TQXGraphPt& pt, bool asParsed) {
  try {
    // x_ has to be set before Fx is evaluated, because the bound variable reads it: for x^2 at 3
    // the point is (3, 9). When evaluation fails pt.X is already changed, so callers must heed the
    // false result.
    x_ = x;
    pt.X = x;
    pt.Y = Number(Fx, asParsed);
    NoteSampleValue(pt.Y);
    return true;
  } catch (const std::exception& e) {
    NoteSampleFailure(e);
    return false;
  } catch (...) {
    return false;
  }
}

void TKRVXYPlotFunc::GetLimits(double& min, int&, double& max) {
  if (!CustomLimits) return;
  // A limit that fails keeps the incoming value: with a range of -10 to 10, a failing Min and a
  // Max of 4, the curve runs from -10 to 4.
  EvaluateGuarded(Min, min);
  EvaluateGuarded(Max, max);
}

void TKRVXYPlotFunc::WriteXML(xml::Element element) {
  TKRVXYPlot::WriteXML(element);
  element.setAttribute("type", "function");
  element.setAttribute("fx", Fx.Text());
  element.setAttribute("min", Min.Text());
  element.setAttribute("max", Max.Text());
  SetFlag(element, "customlimits", CustomLimits);
}

void TKRVXYPlotFunc::ReadXML(const xml::Element& element) {
  TKRVXYPlot::ReadXML(element);
  SetProblem(Problem());
  CustomLimits = ReadFlag(element, "customlimits");
  Fx.SetText(element.attribute(u"fx"));
  Min.SetText(element.attribute(u"min"));
  Max.SetText(element.attribute(u"max"));
  KeepUnknownChildren(element);
}

// ---- parametric ----

TKRVXYPlotParam::TKRVXYPlotParam(TKRVXYGraphBase* owner) : TKRVXYPlot(owner) {
  // Both expressions read the same t_, so x and y of a point belong to the same parameter value.
  BindSampleVariable(Xt, "t", &t_);
  BindSampleVariable(Yt, "t", &t_);
  SetProblem(Problem());
}

void TKRVXYPlotParam::SetProblem(TKRVProblem* problem) {
  for (TKRVExpression* e : {&Xt, &Yt, &Min, &Max}) e->SetProblem(problem);
}

QString TKRVXYPlotParam::GetDescription() const {
  return QStringLiteral("x(t)=") + Xt.Text() + QStringLiteral(", y(t)=") + Yt.Text();
}

void TKRVXYPlotParam::AddToGraph(TQXCustomGraph& control) {
  TQXGraphFunction& part = AddFunctionPart(control);
  part.SetFunctionType(ftFofT);
  part.OnGetFuncValue = [this](TQXGraphFunction& sender, double t, TQXGraphPt& pt) {
    return SampleInPaint(sender, [&](bool asParsed) { return Sample(t, pt, asParsed); });
  };
  part.OnGetFuncRange = [this](TQXGraphFunction&, double& min, double& max, int& count) { GetLimits(min, count, max); };
}

bool TKRVXYPlotParam::EvaluateAt(double t, TQXGraphPt& pt) { return Sample(t, pt, false); }

bool TKRVXYPlotParam::Sample(double t, TQXGraphPt& pt, bool asParsed) {
  try {
    t_ = t;
    // If y fails after x succeeded, pt holds a new X with an old Y; the false result marks the
    // point as unusable.
    pt.X = Number(Xt, asParsed);
    NoteSampleValue(pt.X);
    pt.Y = Number(Yt, asParsed);
    NoteSampleValue(pt.Y);
    return true;
  } catch (const std::exception& e) {
    NoteSampleFailure(e);
    return false;
  } catch (...) {
    return false;
  }
}

void TKRVXYPlotParam::GetLimits(double& min, int& count, double& max) {
  // The curve asks for a fixed count of 200 whatever its limits are. A limit that fails keeps the
  // incoming value.
  count = 200;
  EvaluateGuarded(Min, min);
  EvaluateGuarded(Max, max);
}

void TKRVXYPlotParam::WriteXML(xml::Element element) {
  TKRVXYPlot::WriteXML(element);
  element.setAttribute("type", "parametric");
  element.setAttribute("xt", Xt.Text());
  element.setAttribute("yt", Yt.Text());
  element.setAttribute("min", Min.Text());
  element.setAttribute("max", Max.Text());
}

void TKRVXYPlotParam::ReadXML(const xml::Element& element) {
  TKRVXYPlot::ReadXML(element);
  SetProblem(Problem());
  Xt.SetText(element.attribute(u"xt"));
  Yt.SetText(element.attribute(u"yt"));
  Min.SetText(element.attribute(u"min"));
  Max.SetText(element.attribute(u"max"));
  KeepUnknownChildren(element);
}

// ---- linear ----

TKRVXYPlotLinear::TKRVXYPlotLinear(TKRVXYGraphBase* owner) : TKRVXYPlot(owner) { SetProblem(Problem()); }

void TKRVXYPlotLinear::SetProblem(TKRVProblem* problem) {
  for (TKRVExpression* e : {&A, &B, &C}) e->SetProblem(problem);
}

QString TKRVXYPlotLinear::GetDescription() const {
  return QStringLiteral("(%1)x+(%2)y=%3").arg(A.Text(), B.Text(), C.Text());
}

bool TKRVXYPlotLinear::SampledAlongY() {
  try {
    const Variant quotient = VarDivide(A.Evaluate(), B.Evaluate());
    const double q = quotient.toDouble();
    // A steep line is sampled along y so that its points stay evenly spread: 3x + y = 6 has the
    // quotient 3 and runs along y, x + 2y = 6 has 0.5 and runs along x. A vertical line has b = 0,
    // and whether that division throws or gives no finite number, the answer is true.
    return !std::isfinite(q) || std::fabs(q) >= 1;
  } catch (...) {
    return true;
  }
}

bool TKRVXYPlotLinear::EvaluateLinear(bool alongY, double s, TQXGraphPt& pt) {
  try {
    const double a = Number(A), b = Number(B), c = Number(C);
    for (const double value : {a, b, c}) NoteSampleValue(value);
    // The reason is noted before the divisor test returns, so the fault check can name it.
    if (a == 0 && b == 0) NoteSampleFailure("a and b are both 0");
    const double divisor = alongY ? a : b;
    if (divisor == 0) return false;
    if (alongY) {
      pt.Y = s;
      // For 3x + y = 6 sampled along y at s = 0 this gives x = (6 - 0 * 1) / 3 = 2. The divisor is
      // the coefficient of the other coordinate, and it is known not to be 0 here.
      pt.X = (c - s * b) / a;
    } else {
      pt.X = s;
      pt.Y = (c - s * a) / b;
    }
    return finite(pt);
  } catch (const std::exception& e) {
    NoteSampleFailure(e);
    return false;
  } catch (...) {
    return false;
  }
}

void TKRVXYPlotLinear::AddToGraph(TQXCustomGraph& control) {
  TQXGraphFunction& part = AddFunctionPart(control);
  // The direction is chosen once, when the part is created; the callback reads it back from the
  // part, while a, b and c are evaluated again for each sample.
  part.SetFunctionType(SampledAlongY() ? ftFofY : ftFofX);
  part.OnGetFuncValue = [this](TQXGraphFunction& sender, double s, TQXGraphPt& pt) {
    return EvaluateLinear(sender.FunctionType() == ftFofY, s, pt);
  };
  // Leaves the range and count as passed in, so the line has no limits of its own.
  part.OnGetFuncRange = [](TQXGraphFunction&, double&, double&, int&) {};
}

bool TKRVXYPlotLinear::GetEndPoints(TQXGraphPt& first, TQXGraphPt& second) {
  auto* graph = dynamic_cast<XYGraphLink*>(GraphObject());
  if (!graph) return false;
  try {
    const double a = Number(A), b = Number(B), c = Number(C);
    // With both coefficients practically 0 there is no line. Past this test, b == 0 implies that a
    // is large enough to divide by.
    if (std::fabs(a) <= 1e-12 && std::fabs(b) <= 1e-12) return false;
    double lo = 0, hi = 0;
    // Makes the same choice as SampledAlongY, with b == 0 tested first to avoid dividing by it.
    // For 3x + y = 6 and a y range of 0 to 3 the ends are (2, 0) and (1, 3). They are not clipped
    // to the range of the other axis.
    if (b == 0 || std::fabs(a / b) >= 1) {
      if (!graph->EvaluateYRange(lo, hi)) return false;
      first = {(c - b * lo) / a, lo};
      second = {(c - b * hi) / a, hi};
    } else {
      if (!graph->EvaluateXRange(lo, hi)) return false;
      first = {lo, (c - a * lo) / b};
      second = {hi, (c - a * hi) / b};
    }
    // Rejects ends that overflowed or became NaN, for instance from coefficients that are not
    // finite.
    return finite(first) && finite(second);
  } catch (...) {
    return false;
  }
}

void TKRVXYPlotLinear::WriteXML(xml::Element element) {
  TKRVXYPlot::WriteXML(element);
  element.setAttribute("type", "linear");
  element.setAttribute("a", A.Text());
  element.setAttribute("b", B.Text());
  element.setAttribute("c", C.Text());
}

void TKRVXYPlotLinear::ReadXML(const xml::Element& element) {
  TKRVXYPlot::ReadXML(element);
  // The expressions are tied to the problem before their texts are set, as in the other plots.
  SetProblem(Problem());
  A.SetText(element.attribute(u"a"));
  B.SetText(element.attribute(u"b"));
  C.SetText(element.attribute(u"c"));
  KeepUnknownChildren(element);
}

}  // namespace krv
