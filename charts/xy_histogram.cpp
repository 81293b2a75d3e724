/*
 * Turns classes with expression bounds and a named data array into histogram bars, a frequency
 * polygon and axis ticks. The plot object holds the settings and classes and moves them to and
 * from XML; AddToGraph creates a graph part that points back to it. When painted, that part runs
 * Count, which fills three lists indexed by class position, and Draw and PolygonVertices then turn
 * these into pixels. The lists may be read only after Count has returned true, and they must match
 * the class list in length. AddHistogramTicks stands apart: it evaluates the class midpoints
 * itself.
 */
#include "charts/xy_histogram.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "charts/chart_xml.h"
#include "charts/owned_list.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "document/xml_readers.h"
#include "platform/xml/unread_parts.h"
#include "charts/xy_graph.h"
#include "expr/array.h"
#include "expr/evaluation_budget.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"

namespace krv {

using namespace chart_xml;

// ---- class ----

double TKRVXyPlotHistogramPoint::Midpoint() {
  if (IsEmpty()) return -2147483647;
  // The order of the bounds does not matter: 10 and 20 give 15 either way round.
  return (X.Evaluate().toDouble() + Y.Evaluate().toDouble()) / 2;
}

void TKRVXyPlotHistogramPoint::WriteXML(xml::Element element) const {
  TKRVXYPlotDataPoint::WriteXML(element);
  SetColor(element, "fillcolor", FillColor);
  SetColor(element, "linecolor", LineColor);
  element.setAttribute("datalabel", DataLabel);
}

void TKRVXyPlotHistogramPoint::ReadXML(const xml::Element& element) {
  TKRVXYPlotDataPoint::ReadXML(element);
  // A missing or unreadable colour takes the colour of a new class.
  FillColor = ReadColor(element, "fillcolor", rtl::clTeal);
  LineColor = ReadColor(element, "linecolor", rtl::clBlack);
  DataLabel = element.attribute(u"datalabel");
}

// ---- plot ----

TKRVXYPlotHistogram::TKRVXYPlotHistogram(TKRVXYGraphBase* owner) : TKRVXYPlot(owner) {}

TKRVXYPlotHistogram::~TKRVXYPlotHistogram() = default;

void TKRVXYPlotHistogram::SetProblem(TKRVProblem* problem) {
  for (auto& item : classes_) item->SetProblem(problem);
}

TKRVXyPlotHistogramPoint& TKRVXYPlotHistogram::AddClass(int index) {
  return InsertAt(classes_, index, std::make_unique<TKRVXyPlotHistogramPoint>(this));
}

QString TKRVXYPlotHistogram::GetDescription() const {
  return QStringLiteral("Histogram: ") + (DataArray.isEmpty() ? QStringLiteral("<data array not defined>") : DataArray);
}

void TKRVXYPlotHistogram::AddToGraph(TQXCustomGraph& control) {
  // The control is passed as the part's owner, while drawnPart_ is a QPointer that becomes null
  // when the part is destroyed, which DrawingFault tests for. The part's pointer back to this plot
  // is raw, so the plot has to outlive any painting of it.
  auto* part = new TQXPlotHistogramKRV(&control);
  drawnPart_ = part;
  part->Histogram = this;
  part->SetVisible(Visible);
  part->SetNoClip(false);
  part->SetNoRegion(false);
  part->SetColor(rtl::clBlack);
}

void TKRVXYPlotHistogram::WriteXML(xml::Element element) {
  TKRVXYPlot::WriteXML(element);
  element.setAttribute("type", "histogram");
  SetFlag(element, "relative", Relative);
  SetFlag(element, "dataset", DataSet);
  SetFlag(element, "showpolygon", ShowPolygon);
  SetFlag(element, "showhistogram", ShowHistogram);
  element.setAttribute("dataarray", DataArray);
  xml::Element data = element.appendElement("data");
  for (const auto& item : classes_)
    if (!item->IsEmpty()) item->WriteXML(data.appendElement("pt"));
}

void TKRVXYPlotHistogram::ReadXML(const xml::Element& element) {
  TKRVXYPlot::ReadXML(element);
  Relative = ReadFlag(element, "relative");
  DataSet = ReadFlag(element, "dataset");
  ShowPolygon = ReadFlag(element, "showpolygon");
  ShowHistogram = ReadFlag(element, "showhistogram");
  DataArray = element.attribute(u"dataarray");
  // Reading replaces the classes, so a second read does not append to the first.
  classes_.clear();
  bool dataRead = false;
  for (const xml::Element& data : element.childElements()) {
    // Only the first "data" holds classes.
    if (data.name() != QLatin1String("data") || dataRead) {
      // A child that the base class has already read is not kept again as unread; a second "data"
      // element is kept.
      if (!ReadsChild(data.name())) UnreadPartsScope::KeepChild(data);
      continue;
    }
    dataRead = true;
    for (const xml::Element& pt : data.childElements()) {
      // Appending preserves the document order, which matters because a class's position selects
      // its array element when DataSet is off.
      if (SameXmlName(pt.name(), "pt")) AddClass(-1).ReadXML(pt);
      else UnreadPartsScope::KeepChild(pt);
    }
  }
}

void AddHistogramTicks(TKRVXYGraph& graph, TQXGraphTickList& ticks) {
  TKRVProblem* problem = graph.Problem();
  for (int p = 0; p < graph.PlotCount(); ++p) {
    auto* histogram = dynamic_cast<TKRVXYPlotHistogram*>(graph.GetPlot(p));
    if (!histogram || !histogram->Visible) continue;
    for (int i = 0; i < histogram->ClassCount(); ++i) {
      TKRVXyPlotHistogramPoint& item = histogram->GetClass(i);
      if (item.IsEmpty() || item.DataLabel.isEmpty()) continue;
      try {
        // Midpoint and label are both worked out before AddTick, so a failure in either leaves no
        // partial tick and the loop goes on with the next class.
        const double midpoint = item.Midpoint();
        const QString label = problem ? problem->ExpandText(item.DataLabel) : item.DataLabel;
        ticks.AddTick(midpoint, label, 2, true, 2);
      } catch (...) {
      }
    }
  }
}

// ---- graph part ----

TQXPlotHistogramKRV::~TQXPlotHistogramKRV() = default;

namespace {

// The array's values as numbers, in increasing order; a value that is no number (NaN)
// falls in no class and is left out.
std::vector<double> SortedValues(TKRVArray& array) {
  const int count = array.GetCount();
  // The whole array is charged up front, before memory is reserved or an element is read.
  ChargeElementOperations(count);
  std::vector<double> values;
  values.reserve(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    if (k % 4096 == 0) CheckBudgetLeft();
    const double v = array.GetItem(k).toDouble();
    // NaN has to go before sorting: it breaks the ordering that std::sort and the binary searches
    // in CountWithin rely on.
    if (!std::isnan(v)) values.push_back(v);
  }
  std::sort(values.begin(), values.end());
  return values;
}

// How many of the sorted values lie in [lower, upper), or in [lower, upper] for the
// last class.
std::ptrdiff_t CountWithin(const std::vector<double>& values, double lower, double upper, bool closed) {
  if (std::isnan(lower) || std::isnan(upper)) return 0;
  // With the values 1, 2, 2, 3 the class from 1 to 2 counts 1 when half open and 3 when closed.
  // The second search starts at the first result, so the difference cannot be negative.
  const auto from = std::lower_bound(values.begin(), values.end(), lower);
  const auto to = closed ? std::upper_bound(from, values.end(), upper) : std::lower_bound(from, values.end(), upper);
  return to - from;
}

}  // namespace

bool TQXPlotHistogramKRV::Count() {
  const TQXCustomGraph* graph = GetGraph();
  const int paint = graph ? graph->PaintInProgress() : 0;
  // A paint number of 0 means no paint is running; the result is then counted afresh on each call,
  // as bounds or data may have changed.
  if (paint != 0 && graph == countedGraph_ && paint == countedPaint_) return counted_;
  // Clearing the key first means that a throw from countNow leaves nothing to match, so the next
  // call counts again instead of returning an old result.
  countedPaint_ = 0;
  counted_ = countNow();  // a failure raises and is not kept
  countedGraph_ = graph;
  countedPaint_ = paint;
  return counted_;
}

bool TQXPlotHistogramKRV::countNow() {
  if (!Histogram) return false;
  TKRVProblem* problem = Histogram->Problem();
  // A name that is no array's draws nothing, as a missing array does.
  DataArrayObject = problem ? dynamic_cast<TKRVArray*>(problem->FindObject(Histogram->DataArray)) : nullptr;
  if (!DataArrayObject || !Visible()) return false;

  // The classes and the values are counted as one evaluation within the drawing's budget.
  const DrawingBudgetScope budget;
  const EvaluationBudgetScope counting;
  const int classes = Histogram->ClassCount();
  ChargeElementOperations(classes);
  Frequencies.resize(static_cast<size_t>(classes));
  LowerBounds.resize(static_cast<size_t>(classes));
  UpperBounds.resize(static_cast<size_t>(classes));
  // Marks the classes whose bounds get evaluated, so that the counting below passes over empty
  // ones.
  std::vector<char> used(static_cast<size_t>(classes), 0);
  for (int i = 0; i < classes; ++i) {
    TKRVXyPlotHistogramPoint& item = Histogram->GetClass(i);
    if (item.IsEmpty()) continue;
    used[i] = 1;
    const double a = item.X.Evaluate().toDouble();
    const double b = item.Y.Evaluate().toDouble();
    // The bounds may be given in either order: X = 20 and Y = 10 become lower 10 and upper 20, as
    // CountWithin expects.
    LowerBounds[i] = std::min(a, b);
    UpperBounds[i] = std::max(a, b);
  }
  // Resizing keeps old entries, so the frequencies are reset; a class that gets no value below
  // then stays at 0.
  std::fill(Frequencies.begin(), Frequencies.end(), 0.0);

  const int count = DataArrayObject->GetCount();
  if (Histogram->DataSet) {
    const std::vector<double> values = SortedValues(*DataArrayObject);
    // The last class is the last by list position, not by bound. With classes 0 to 10 and 10 to
    // 20, the value 10 counts in the second alone, and 20 still counts there because that class is
    // closed.
    const int last = classes - 1;
    for (int i = 0; i < classes; ++i)
      if (used[i]) Frequencies[i] = static_cast<double>(CountWithin(values, LowerBounds[i], UpperBounds[i], i == last));
    // The divisor is the array's full size, including values that fall in no class: 3 of 12
    // elements in a class with distinct bounds give 0.25.
    if (Histogram->Relative && count > 0)
      for (int i = 0; i < classes; ++i)
        if (used[i] && LowerBounds[i] != UpperBounds[i]) Frequencies[i] /= count;
  } else {
    // Class i takes element i. An empty class still uses up its position, classes past the end of
    // the array keep 0, and surplus elements are ignored.
    for (int i = 0; i < classes; ++i)
      if (used[i] && i < count) Frequencies[i] = DataArrayObject->GetItem(i).toDouble();
  }
  return true;
}

namespace {

// The one-pixel border inside left..right-1, top..bottom-1.
void FrameRect(Bitmap32& bitmap, int left, int top, int right, int bottom, Color32 color) {
  // A bar of no height, such as one with frequency 0, gets no frame.
  if (right <= left || bottom <= top) return;
  bitmap.FillRect(left, top, right, top + 1, color);
  bitmap.FillRect(left, bottom - 1, right, bottom, color);
  // The sides skip the rows that the top and bottom edges have painted: for rows 0 to 4 they cover
  // rows 1 to 3.
  bitmap.FillRect(left, top + 1, left + 1, bottom - 1, color);
  bitmap.FillRect(right - 1, top + 1, right, bottom - 1, color);
}

}  // namespace

FixedPoints TQXPlotHistogramKRV::PolygonVertices() const {
  FixedPoints polygon;
  for (size_t i = 0; i < Frequencies.size(); ++i) {
    if (Histogram->GetClass(static_cast<int>(i)).IsEmpty()) continue;
    // The sum is formed in 64 bits so that it has room beyond the range of one coordinate. Halving
    // drops the remainder: 100 and 301 give 200.
    const std::int64_t sum = std::int64_t{XToFixed(LowerBounds[i])} + XToFixed(UpperBounds[i]);
    polygon.push_back({static_cast<Fixed>(sum / 2), YToFixed(Frequencies[i])});
  }
  return polygon;
}

void TQXPlotHistogramKRV::Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) {
  if (!GetGraph() || !Count()) return;
  auto paint = [&](rtl::Color color) { return asMask ? maskColor : Color32FromColor(color); };
  const int classes = Histogram->ClassCount();
  if (Histogram->ShowHistogram) {
    // Bars stand on the pixel of y = 0. With that at 200 and the frequency at 150 the bar spans
    // 150 to 200; a negative frequency lies on the other side, hence the min and max.
    const int y0 = YToPixel(0);
    for (int i = 0; i < classes; ++i) {
      const TKRVXyPlotHistogramPoint& item = Histogram->GetClass(i);
      const int x1 = XToPixel(LowerBounds[i]);
      const int x2 = XToPixel(UpperBounds[i]);
      const int y1 = YToPixel(Frequencies[i]);
      const int top = std::min(y1, y0), bottom = std::max(y1, y0);
      if (item.FillColor != rtl::clNone) bitmap.FillRect(x1, top, x2, bottom, paint(item.FillColor));
      // The frame follows the fill so that it stays visible on top of it.
      if (item.LineColor != rtl::clNone) FrameRect(bitmap, x1, top, x2, bottom, paint(item.LineColor));
    }
  }
  if (Histogram->ShowPolygon) {
    const FixedPoints polygon = PolygonVertices();
    // A line needs two vertices, so a single class shows no polygon. The mask is drawn solid
    // whatever the plot's style, so dashes leave no gaps in it.
    if (polygon.size() >= 2)
      GRPolyline(bitmap, polygon, paint(Histogram->LineColor), asMask ? 0 : 1.1,
                 asMask ? grSolid : static_cast<TQXGRLineStyle>(Histogram->LineStyle));
  }
}

std::unique_ptr<TQXGraphPart> TQXPlotHistogramKRV::Clone() const {
  // The copy has no owner and shares the plot. Its count key starts empty, so it counts for itself
  // when first drawn.
  auto copy = std::make_unique<TQXPlotHistogramKRV>(nullptr);
  CopyPlotTo(*copy);
  copy->Histogram = Histogram;
  return copy;
}

}  // namespace krv
