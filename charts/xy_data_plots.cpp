/*
 * Turns lists of points and normal curves into parts of a drawn graph, and loads and saves both
 * kinds of plot as XML. Point definitions are evaluated into a cache that is filled on first use
 * and emptied when definitions change or values are refreshed; drawing, marker search and
 * exploration read it. The scatter and curve parts call back into their plot when the control
 * needs values, so the plot must outlive them or they must be removed first. A normal curve caches
 * nothing and works out its density for each x asked.
 */
#include "charts/xy_data_plots.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "charts/chart_xml.h"
#include "charts/owned_list.h"
#include "charts/polyline_crossings.h"
#include "charts/xy_graph.h"
#include "charts/xy_interaction.h"
#include "core/numeric_routines.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "document/xml_readers.h"
#include "graph/graph_control.h"
#include "graph/graph_function.h"
#include "graph/graph_label.h"
#include "graph/graph_scatter.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/xml/unread_parts.h"

namespace krv {

using namespace chart_xml;

namespace {

constexpr double kDataNaN = std::numeric_limits<double>::quiet_NaN();
// The position of a word is the number held in Symbols, which is later cast to TQXGRShape, so the
// order here must follow that enumeration.
const QStringList kDataSymbolWords{"None", "Circle", "Square", "Diamond", "Cross", "Plus", "Triangle"};
const QStringList kDataLineStyleWords{"Solid", "Dashed", "Dotted", "Dashdot"};
// Same order as MarkerIndex: WriteXML and ReadXML use one index for this table and for Markers.
const char* const kMarkerNames[] = {"signeg3marker", "signeg2marker", "signeg1marker", "mumarker", "sig1marker",
                                    "sig2marker",    "sig3marker",    "x1marker",      "x2marker"};

bool Blank(const TKRVExpression& expression) { return expression.Text().trimmed().isEmpty(); }

// May raise, either in the evaluation or in the conversion to a number; callers that must go on
// catch it.
double NumberOf(TKRVExpression& expression) { return expression.Evaluate().toDouble(); }

// One NaN coordinate is enough to make the point a gap. An infinite coordinate still counts as
// defined here.
bool Defined(TQXGraphPt p) { return !std::isnan(p.X) && !std::isnan(p.Y); }

// The points of one definition appended to `points`; a definition that fails leaves
// every slot it did not fill a gap. Gives why a filled definition draws no point of its
// own (it fails, or a coordinate paired with another is no finite number); empty when it
// draws them all.
QString EvaluateDefinition(TKRVXYPlotDataPoint& definition, std::vector<TQXGraphPt>& points) {
  // Where this definition's slots begin. The handlers below compare the size with it to see
  // whether any slot was made before the failure.
  const size_t first = points.size();
  QString fault;
  // An element beyond the shorter of two arrays pairs with a gap: what it is, is no fault.
  bool paired = true;
  // Notes only the first bad number and still returns it, so the remaining elements are worked out
  // as usual.
  const auto coordinate = [&](const Variant& value) {
    const double number = value.toDouble();
    if (paired && !std::isfinite(number) && fault.isEmpty()) fault = QStringLiteral("the value is not a finite number");
    return number;
  };
  try {
    // One blank side is enough: the definition takes a single gap slot and reports no fault, since
    // it is not filled in.
    if (Blank(definition.X) || Blank(definition.Y)) {
      points.push_back({kDataNaN, kDataNaN});
      return {};
    }
    const Variant x = definition.X.Evaluate();
    const Variant y = definition.Y.Evaluate();
    if (!x.isArray() && !y.isArray()) {
      // Both conversions finish before the point is stored. If one raises, no slot has been made
      // and the handler adds a single gap.
      const double px = coordinate(x);
      const double py = coordinate(y);
      points.push_back({px, py});
      return fault;
    }
    // Caught by the handler below in this same function, so the text becomes the fault and the
    // definition leaves one gap.
    if (!x.isArray() || !y.isArray()) throw KrvError(QStringLiteral("an array is paired with a single value"));
    const VariantArray& xs = x.asArray();
    const VariantArray& ys = y.asArray();
    // Comes before the resize, so an over-budget exception raised here leaves the list at its old
    // size.
    SpendElementsMade(static_cast<std::int64_t>(std::max(xs.size(), ys.size())));
    // The longer array sets the number of slots, all gaps at first. With x = {1, 2, 3} and y = {4,
    // 5} the slots become {1, 4}, {2, 5} and {3, NaN}: the third is a gap without a fault. If an
    // element raises midway, the earlier points stay and the rest remain gaps.
    points.resize(first + std::max(xs.size(), ys.size()), {kDataNaN, kDataNaN});
    for (size_t j = 0; first + j < points.size(); ++j) {
      // Set before the element is converted, because both the lambda and the exception handler
      // read it to decide whether a failure counts.
      paired = j < xs.size() && j < ys.size();
      const double px = j < xs.size() ? coordinate(xs[j]) : kDataNaN;
      const double py = j < ys.size() ? coordinate(ys[j]) : kDataNaN;
      points[first + j] = {px, py};
    }
  } catch (const TKRVOverBudgetException&) {
    throw;  // the drawing is spent: its plot says so
  } catch (const std::exception& e) {
    if (paired && fault.isEmpty()) fault = ExceptionMessage(e);
    // A failure before any slot was made still takes one, so the joining line breaks here instead
    // of running straight between the neighbours.
    if (points.size() == first) points.push_back({kDataNaN, kDataNaN});
  } catch (...) {
    if (points.size() == first) points.push_back({kDataNaN, kDataNaN});
  }
  return fault;
}

// Lines in a hint are parted by CR LF. Empty text adds nothing, so no stray line break appears
// when there is no value to show.
void AppendHintLine(TQXGraphScatter& part, const QString& text) {
  if (text.isEmpty()) return;
  QString hint = part.Hint();
  if (!hint.isEmpty()) hint += QStringLiteral("\r\n");
  part.SetHint(hint + text);
}

}  // namespace

// ---- data plot ----

TKRVXYPlotData::TKRVXYPlotData(TKRVXYGraphBase* owner) : TKRVXYPlot(owner) {
  // The cast gives null for a missing owner or another kind of graph, and the plot then starts
  // with circles. Style 1 is "ti82" in the graph's style words.
  const auto* graph = dynamic_cast<const TKRVXYGraph*>(owner);
  Symbols = graph && graph->Style == 1 ? grSquare : grCircle;
}

TKRVXYPlotData::~TKRVXYPlotData() = default;

void TKRVXYPlotData::SetProblem(TKRVProblem* problem) {
  for (auto& definition : dataPoints_) definition->SetProblem(problem);
}

// The returned reference stays good when other definitions are added or moved, because the list
// holds pointers. Points is dropped so that the next Evaluate takes the new definition in.
TKRVXYPlotDataPoint& TKRVXYPlotData::AddDataPoint(int index) {
  TKRVXYPlotDataPoint& added = InsertAt(dataPoints_, index, std::make_unique<TKRVXYPlotDataPoint>(this));
  Points.clear();
  return added;
}

// The index must lie inside the list; it is not checked here.
void TKRVXYPlotData::DeleteDataPoint(int index) {
  dataPoints_.erase(dataPoints_.begin() + index);
  Points.clear();
}

// `to` is the index of the first moved definition in the finished list. With A B C D E, moving 2
// from 0 to 2 gives C D A B E, and moving 2 from 3 to 1 gives A D E B C.
void TKRVXYPlotData::MoveDataPoints(int from, int to, int count) {
  // `target` counts places in the list after the source has been taken out.
  auto move = [this](int source, int target) {
    auto definition = std::move(dataPoints_.at(static_cast<size_t>(source)));
    dataPoints_.erase(dataPoints_.begin() + source);
    dataPoints_.insert(dataPoints_.begin() + target, std::move(definition));
  };
  // Moving down the list, each removal brings the next definition to `from`, so the source stays
  // fixed and the target is the last place of the block. Moving up, both advance by one because
  // each insertion pushes the rest of the block along.
  if (from < to) {
    for (int i = 0; i < count; ++i) move(from, to + count - 1);
  } else {
    for (int i = 0; i < count; ++i) move(from + i, to + i);
  }
  Points.clear();
}

// The points are gathered in a local list, so an exception leaves Points empty and the next call
// starts again. A plot whose definitions give no points is also evaluated anew on each call.
void TKRVXYPlotData::Evaluate() const {
  if (!Points.empty()) return;
  pointsFault_.clear();
  std::vector<TQXGraphPt> points;
  points.reserve(dataPoints_.size());
  for (const auto& definition : dataPoints_) {
    // Only the first fault of a run is kept; later definitions are still evaluated.
    const auto noteFault = [&](const QString& why) {
      if (why.isEmpty() || !pointsFault_.isEmpty()) return;
      pointsFault_ = QStringLiteral("the point {%1, %2} is not drawn: %3")
                         .arg(definition->X.Text(), definition->Y.Text(), why);
    };
    try {
      noteFault(EvaluateDefinition(*definition, points));
    } catch (const TKRVOverBudgetException& e) {
      // The reason is noted before the exception goes on, so it remains readable in pointsFault_
      // although Points stays empty.
      noteFault(ExceptionMessage(e));
      throw;
    }
  }
  Points = std::move(points);
}

// Evaluates first when the cache is empty, so a mere count may raise the over-budget exception.
int TKRVXYPlotData::PointCount() const {
  Evaluate();
  return static_cast<int>(Points.size());
}

TQXGraphPt TKRVXYPlotData::GetPoint(int index) const {
  Evaluate();
  return Points.at(static_cast<size_t>(index));
}

// Takes a copy, so a later Refresh or change of definitions, which empties Points, leaves the
// saved points alone.
void TKRVXYPlotData::SavePoints() {
  Evaluate();
  SavedPoints = Points;
}

// Saved points are searched as they stand; only the current ones are evaluated on demand.
std::vector<TQXGraphPt> TKRVXYPlotData::FindPoints(bool saved, bool alongX, double value) {
  if (!saved) Evaluate();
  const std::vector<TQXGraphPt>& points = saved ? SavedPoints : Points;
  return alongX ? CrossingsAtX(points, value) : CrossingsAtY(points, value);
}

std::vector<TQXGraphPt> TKRVXYPlotData::FindPointsAtX(bool saved, double x) { return FindPoints(saved, true, x); }

std::vector<TQXGraphPt> TKRVXYPlotData::FindPointsAtY(bool saved, double y) { return FindPoints(saved, false, y); }

// The length is tested before a definition is added, so the text may run past 50 characters, and
// the dots appear only if a definition is left out. With definitions like {1, 2} six take 46
// characters and the seventh makes 54; an eighth is replaced by the dots.
QString TKRVXYPlotData::GetDescription() const {
  QString text;
  for (const auto& definition : dataPoints_) {
    if (text.size() > 50) {
      text += QStringLiteral("...");
      break;
    }
    if (!text.isEmpty()) text += QStringLiteral(", ");
    text += QStringLiteral("{%1, %2}").arg(definition->X.Text(), definition->Y.Text());
  }
  return text;
}

// Makes one scatter part on the control for the current or the saved points. It gets callbacks
// rather than a copy, so after a Refresh it reads the newly evaluated points.
TQXGraphScatter& TKRVXYPlotData::AddScatter(TQXCustomGraph& control, bool saved) {
  auto* part = new TQXGraphScatter(&control);
  part->OnGetDataRange = [this, saved](TQXGraphScatter&, int& first, int& count) {
    first = 0;
    count = saved ? SavedPointCount() : PointCount();
  };
  // False tells the part that this index has no point; this is how a NaN slot becomes a gap in the
  // line.
  part->OnGetDataValue = [this, saved](TQXGraphScatter&, int index, TQXGraphPt& pt) {
    pt = saved ? GetSavedPoint(index) : GetPoint(index);
    return Defined(pt);
  };
  part->SetColor(DisplayColor(LineColor));
  part->SetLineStyle(static_cast<TQXGRLineStyle>(LineStyle));
  part->SetSymbols(static_cast<TQXGRShape>(Symbols));
  part->SetDrawLines(DrawLines);
  part->SetSymbolColor(DisplayColor(SymbolColor));
  part->SetSymbolBackground(DisplayColor(SymbolBackground));
  part->SetFillSymbols(FillSymbol);
  part->SetSymbolSize(SymbolSize);
  part->SetNoRegion(NoRegion);
  part->SetVisible(Visible);
  part->SetNoClip(Symbols != grNone);
  TKRVProblem* problem = Problem();
  // Trimming turns a title of spaces into an empty hint, so AppendHintLine then starts its text
  // without a leading line break.
  part->SetHint((problem ? problem->ExpandText(Title) : Title).trimmed());
  return *part;
}

// Evaluating before any part is made brings an over-budget exception out here, where it can be
// logged and the plot left off, rather than inside a callback of the control.
void TKRVXYPlotData::AddToGraph(TQXCustomGraph& control) {
  try {
    Evaluate();
  } catch (const TKRVOverBudgetException& e) {
    LogError(QStringLiteral("Error creating data plot <%1> for graph %2.").arg(Label, GraphName()), e);
    return;
  }
  const auto* graph = dynamic_cast<const TKRVXYGraph*>(GraphObject());
  // Both conditions are needed: points may have been saved while the graph is no longer explored,
  // or the saved list may be empty.
  const bool showSaved = graph && graph->Exploring && !SavedPoints.empty();
  if (showSaved) {
    // The current points take the shift colour in line, symbol and background, while the starting
    // points keep the plot's own colours, so the two can be told apart.
    TQXGraphScatter& moved = AddScatter(control, false);
    const rtl::Color shift = DisplayColor(ShiftColor);
    moved.SetColor(shift);
    moved.SetSymbolColor(shift);
    moved.SetSymbolBackground(shift);
    TQXGraphScatter& start = AddScatter(control, true);
    // The texts must have been built by BuildParamChangeTexts beforehand; empty ones leave the
    // hint as it is.
    if (const TKRVXYInteraction* interaction = Interaction()) {
      AppendHintLine(moved, interaction->CurrentValuesText);
      AppendHintLine(start, interaction->StartValuesText);
    }
  } else {
    AddScatter(control, false);
  }
  AddMarkerPoints(control, false);
  if (showSaved) AddMarkerPoints(control, true);
}

// Labels the places where a marker's value meets a plot. Without another plot these are crossings
// on this plot; with one, the crossings are found there and one coordinate of each is carried over
// to this plot. A value crossed several times gives a label for each crossing.
void TKRVXYPlotData::AddMarkerPoints(TQXCustomGraph& control, bool saved) {
  for (int i = 0; i < MarkerCount(); ++i) {
    const TKRVPlotMarker& marker = GetMarker(i);
    TKRVXYPlot* target = marker.OtherPlot ? marker.OtherPlot : this;
    std::vector<TQXGraphPt> found;
    // Kind 0 takes the value as an x, kind 1 as a y; markers of other kinds are passed over.
    if (marker.Kind == 0) found = target->FindPointsAtX(saved, marker.Value);
    else if (marker.Kind == 1) found = target->FindPointsAtY(saved, marker.Value);
    else continue;
    for (const TQXGraphPt& p : found) {
      if (!marker.OtherPlot) {
        CreateLinkedPointLabel(marker, control, p);
        continue;
      }
      std::vector<TQXGraphPt> carried;
      // The numbers follow the words XX, YY, XY and YX in ParsePlotLink: first the coordinate
      // taken from the other plot, then the one it becomes here. With a crossing at {3, 5}, kind 2
      // looks for y = 3 on this plot and kind 3 for x = 5.
      switch (marker.LinkKind) {
        case 0: carried = FindPointsAtX(saved, p.X); break;
        case 1: carried = FindPointsAtY(saved, p.Y); break;
        case 2: carried = FindPointsAtY(saved, p.X); break;
        case 3: carried = FindPointsAtX(saved, p.Y); break;
        default: break;
      }
      for (const TQXGraphPt& q : carried) CreateLinkedPointLabel(marker, control, q);
    }
  }
}

// Values left out here must match the defaults in ReadXML, such as symbol size 2, black symbols
// and white background; change both together.
void TKRVXYPlotData::WriteXML(xml::Element element) {
  TKRVXYPlot::WriteXML(element);
  element.setAttribute("type", "data");
  Keywords.Write(element, u"symbols", kDataSymbolWords, Symbols, grNone);
  SetFlag(element, "fillsymbol", FillSymbol);
  SetColorUnless(element, "symbolcolor", SymbolColor, rtl::clBlack);
  SetColorUnless(element, "symbolbg", SymbolBackground, rtl::clWhite);
  SetFlag(element, "drawlines", DrawLines);
  if (SymbolSize != 2) element.setAttribute("symbolsize", QString::number(SymbolSize));
  xml::Element data = element.appendElement("data");
  // A blank definition before a filled one is a gap in the drawn line: it is kept, so
  // that the saved plot (and the preview, which plays the saved text) draws the gap.
  // Blank definitions after the last filled one draw nothing and are left out.
  size_t written = dataPoints_.size();
  while (written > 0 && dataPoints_[written - 1]->IsEmpty()) --written;
  for (size_t i = 0; i < written; ++i) dataPoints_[i]->WriteXML(data.appendElement("pt"));
}

void TKRVXYPlotData::ReadXML(const xml::Element& element) {
  TKRVXYPlot::ReadXML(element);
  // A negative result becomes 0, "None", so the later cast gets a usable number.
  Symbols = std::max(0, Keywords.Read(u"symbols", element.attribute(u"symbols"), kDataSymbolWords, 0));
  FillSymbol = ReadFlag(element, "fillsymbol");
  SymbolColor = ReadColor(element, "symbolcolor", rtl::clBlack);
  SymbolBackground = ReadColor(element, "symbolbg", rtl::clWhite);
  DrawLines = ReadFlag(element, "drawlines");
  SymbolSize = XmlStrToInt(element.attribute(u"symbolsize"), 2);
  dataPoints_.clear();
  for (const xml::Element& data : element.childElements()) {
    if (!SameXmlName(data.name(), "data")) {
      // Children that the base class reads are passed over; other unknown ones are kept for the
      // next save.
      if (!ReadsChild(data.name())) UnreadPartsScope::KeepChild(data);
      continue;
    }
    for (const xml::Element& pt : data.childElements()) {
      if (SameXmlName(pt.name(), "pt")) AddDataPoint(-1).ReadXML(pt);
      else UnreadPartsScope::KeepChild(pt);
    }
  }
  // AddDataPoint has already dropped the cache for each point read; this covers an element that
  // has none, where the old points would otherwise live on.
  Points.clear();
}

// ---- normal curve ----

TKRVXYPlotNormal::TKRVXYPlotNormal(TKRVXYGraphBase* owner) : TKRVXYPlot(owner) { SetProblem(Problem()); }

// An expression added to this class must join this list, or it is never tied to the problem whose
// variables it may use.
void TKRVXYPlotNormal::SetProblem(TKRVProblem* problem) {
  for (TKRVExpression* e : {&Mu, &SD, &Min, &Max, &X1Value, &X2Value}) e->SetProblem(problem);
}

QString TKRVXYPlotNormal::GetDescription() const {
  return QStringLiteral("Normal Curve - mu=%1 sd=%2").arg(Mu.Text(), SD.Text());
}

// Evaluates mu and sigma on every call, so a change in their variables shows at the next point
// without any cache to clear. With mu 0 and sigma 1, x = 0 gives about 0.399.
double TKRVXYPlotNormal::Density(double x) {
  const double mu = NumberOf(Mu);
  const double sd = NumberOf(SD);
  if (sd == 0) throw KrvError(QStringLiteral("The standard deviation is 0."));
  return static_cast<double>(NormalDensity(mu, sd, x));
}

// Swallows each failure because the curve part calls it while sampling: false means no point at
// this x.
bool TKRVXYPlotNormal::EvaluateAt(double x, TQXGraphPt& pt) {
  try {
    pt.X = x;
    pt.Y = Density(x);
    return true;
  } catch (...) {
    return false;
  }
}

// A bound that is blank or fails keeps the value the caller passed in. With a range of -10 to 10,
// Min "0" and a blank Max, the curve runs from 0 to 10.
void TKRVXYPlotNormal::GetLimits(double& min, int&, double& max) {
  if (!CustomLimits) return;
  auto end = [](TKRVExpression& expression, double& value) {
    if (Blank(expression)) return;
    try {
      value = NumberOf(expression);
    } catch (...) {
    }
  };
  end(Min, min);
  end(Max, max);
}

void TKRVXYPlotNormal::AddMarker(TQXCustomGraph& control, const TKRVNormalMarker& marker, QString text, double x) {
  if (marker.ShowLine) {
    // Worked out before the line part is made, so a failing density leaves no half-filled part on
    // the control. The exception goes to the caller, and the label is not added either.
    const double y = Density(x);
    auto* line = new TQXGraphScatter(&control);
    // This line keeps its two points itself and needs no callbacks into the plot.
    line->SetStoreData(true);
    line->AddDataPoint(-1, x, y);
    line->AddDataPoint(-1, x, 0);
    line->SetLineStyle(static_cast<TQXGRLineStyle>(marker.LineStyle));
    line->SetColor(marker.LineColor);
    line->SetNoRegion(NoRegion);
    line->SetUseThinLine(true);
  }
  if (!marker.LabelTick) return;
  // For example, "+2&sigma;" becomes "&mu;+2&sigma;".
  if (marker.IncludeMu) text = QStringLiteral("&mu;") + text;
  if (text.isEmpty()) return;
  auto* label = new TQXGraphLabel(&control);
  CanvasFont font = label->Font();
  font.spec.face = QStringLiteral("Times New Roman");
  // Size 10 made two pixels taller: 15 pixels at 96 per inch.
  font.spec.pointSize = 11;
  label->SetFont(font);
  label->SetText(text);
  label->SetFormula(true);
  label->SetInterpretFunctions(true);
  label->SetLocationUnits(XAxis);
  label->SetLocationX(x);
  label->SetLocationY(0);
  // Centred on x with its top at the location, so the text hangs below the axis; Offset widens the
  // margin and pushes it further away.
  label->SetHAlignment(taCenter);
  label->SetVAlignment(taTop);
  label->SetSymbol(grNone);
  label->SetLabelMargin(label->LabelMargin() + marker.Offset);
}

// A failure drops only this marker. Density is needed just for the line, so a marker with a label
// alone appears even when sigma is 0.
void TKRVXYPlotNormal::AddValueMarker(TQXCustomGraph& control, TKRVExpression& value, const QString& format,
                                      MarkerIndex index) {
  if (Blank(value)) return;
  try {
    const double x = NumberOf(value);
    TKRVProblem* problem = Problem();
    const QString mask = format.trimmed().isEmpty() ? QStringLiteral("#.--") : format;
    const QString text = problem ? problem->FormatNumber(mask, x) : QString::number(x);
    AddMarker(control, Markers[index], text, x);
  } catch (...) {
  }
}

void TKRVXYPlotNormal::AddToGraph(TQXCustomGraph& control) {
  static const char* const kSigmaTexts[] = {"-3&sigma;", "-2&sigma;", "-&sigma;", "&mu;",
                                            "+&sigma;",  "+2&sigma;", "+3&sigma;"};
  double mu = 0, sd = 0;
  if (EvaluateSettings(mu, sd)) {
    try {
      // The index must fit Markers, the texts and the distance from mu alike. With mu 100 and
      // sigma 15, index 0 stands at 100 - 3 * 15 = 55 and index 6 at 145.
      for (int i = SigNeg3; i <= Sig3; ++i)
        AddMarker(control, Markers[i], QString::fromLatin1(kSigmaTexts[i]), mu + (i - MuMarker) * sd);
    } catch (...) {
      // The sigma markers not yet added are left out.
    }
  }
  AddValueMarker(control, X1Value, X1Format, X1Marker);
  AddValueMarker(control, X2Value, X2Format, X2Marker);
  // Shared by the hidden base line and the curve, so both end at the same x values and a region
  // between them closes.
  auto range = [this](TQXGraphFunction&, double& min, double& max, int& count) { GetLimits(min, count, max); };
  if (!NoRegion) {
    // Bounds a region seeded under the curve by the x axis within the curve's range.
    auto* base = new TQXGraphFunction(&control);
    base->SetFunctionType(ftFofX);
    base->OnGetFuncValue = [](TQXGraphFunction&, double, TQXGraphPt& pt) {
      pt.Y = 0;
      return true;
    };
    base->OnGetFuncRange = range;
    base->SetVisible(false);
  }
  TQXGraphFunction& curve = AddFunctionPart(control);
  curve.SetHint({});
  curve.SetFunctionType(ftFofX);
  curve.OnGetFuncValue = [this](TQXGraphFunction&, double x, TQXGraphPt& pt) { return EvaluateAt(x, pt); };
  curve.OnGetFuncRange = range;
}

void TKRVXYPlotNormal::WriteXML(xml::Element element) {
  TKRVXYPlot::WriteXML(element);
  element.setAttribute("type", "normal");
  element.setAttribute("mu", Mu.Text());
  element.setAttribute("sd", SD.Text());
  element.setAttribute("min", Min.Text());
  element.setAttribute("max", Max.Text());
  element.setAttribute("x1value", X1Value.Text());
  element.setAttribute("x2value", X2Value.Text());
  if (!X1Format.isEmpty()) element.setAttribute("x1format", X1Format);
  if (!X2Format.isEmpty()) element.setAttribute("x2format", X2Format);
  SetFlag(element, "customlimits", CustomLimits);
  // Each marker is written, even one with default settings, in the order of MarkerIndex.
  for (int i = 0; i < MarkerTotal; ++i) {
    const TKRVNormalMarker& marker = Markers[i];
    xml::Element child = element.appendElement(QString::fromLatin1(kMarkerNames[i]));
    SetColor(child, "linecolor", marker.LineColor);
    marker.Keywords.Write(child, u"linestyle", kDataLineStyleWords, marker.LineStyle);
    SetFlag(child, "showline", marker.ShowLine);
    SetFlag(child, "labeltick", marker.LabelTick);
    SetFlag(child, "includemu", marker.IncludeMu);
    if (marker.Offset != 0) child.setAttribute("offset", QString::number(marker.Offset));
  }
}

void TKRVXYPlotNormal::ReadXML(const xml::Element& element) {
  TKRVXYPlot::ReadXML(element);
  // The expressions are tied to the current problem before they get their texts.
  SetProblem(Problem());
  Mu.SetText(element.attribute(u"mu"));
  SD.SetText(element.attribute(u"sd"));
  CustomLimits = ReadFlag(element, "customlimits");
  Min.SetText(element.attribute(u"min"));
  Max.SetText(element.attribute(u"max"));
  X1Value.SetText(element.attribute(u"x1value"));
  X2Value.SetText(element.attribute(u"x2value"));
  X1Format = element.attribute(u"x1format");
  X2Format = element.attribute(u"x2format");
  // Markers without a child element go back to their defaults, and keywords kept from an earlier
  // load go with them.
  Markers = {};
  for (const xml::Element& child : element.childElements()) {
    if (!ReadsChild(child.name()) && std::none_of(std::begin(kMarkerNames), std::end(kMarkerNames),
                                                  [&](const char* name) { return SameXmlName(child.name(), name); }))
      UnreadPartsScope::KeepChild(child);
    // The place of the name in the table picks the marker. If a marker element occurs twice, the
    // later one wins.
    for (int i = 0; i < MarkerTotal; ++i) {
      if (!SameXmlName(child.name(), kMarkerNames[i])) continue;
      TKRVNormalMarker& marker = Markers[i];
      marker.LineColor = ReadColor(child, "linecolor", rtl::clBlack);
      marker.LineStyle = std::max(0, marker.Keywords.Read(u"linestyle", child.attribute(u"linestyle"), kDataLineStyleWords, 0));
      marker.ShowLine = ReadFlag(child, "showline");
      marker.LabelTick = ReadFlag(child, "labeltick");
      marker.IncludeMu = ReadFlag(child, "includemu");
      marker.Offset = XmlStrToInt(child.attribute(u"offset"), 0);
      UnreadPartsScope::KeepChildren(child);
    }
  }
}

}  // namespace krv
