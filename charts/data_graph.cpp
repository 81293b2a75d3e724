/*
 * Stores the array series offered for plotting and turns the chosen ones into scatter parts on a
 * graph control. Build picks one of three plots by Mode, looks the arrays up by name in the
 * graph's problem, sets the axes and adds the parts. The parts hold no points: they call back into
 * GetDataRange and GetDataValue, which read the arrays through XArray, YArray and the part's
 * DataObject. Mode, the selection and the scatter indexes must therefore be set before Build, and
 * this object must outlive the callbacks.
 */
#include "charts/data_graph.h"

#include <algorithm>
#include <cmath>

#include "charts/owned_list.h"
#include "charts/xy_graph.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "expr/array.h"
#include "expr/expr_node.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_scatter.h"
#include "platform/rtl/float_format.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

// Blue, red, green, fuchsia, teal.
const rtl::Color kSeriesColors[] = {0xFF0000, 0x0000FF, 0x008000, 0xFF00FF, 0x808000};

// Series count from 1 and the colours repeat after five: 1 and 6 both give blue. Adding 5 before
// the second remainder keeps the index in range for n below 1, so 0 gives the last colour.
rtl::Color SeriesColor(int n) { return kSeriesColors[((n - 1) % 5 + 5) % 5]; }

bool IsZeroInc(double inc) { return std::fabs(inc) <= 1e-12; }

}  // namespace

// ---- a series

void TKRVDataGraphSet::WriteXML(xml::Element element) const {
  element.setAttribute("arrayname", ArrayName);
  element.setAttribute("min", rtl::FloatToStr(Min));
  element.setAttribute("max", rtl::FloatToStr(Max));
  element.setAttribute("inc", rtl::FloatToStr(Inc));
  if (!Format.isEmpty()) element.setAttribute("format", Format);
}

void TKRVDataGraphSet::ReadXML(const xml::Element& element) {
  ArrayName = element.attribute(u"arrayname");
  Min = XmlStrToFloat(element.attribute(u"min"), 0);
  Max = XmlStrToFloat(element.attribute(u"max"), 0);
  Inc = XmlStrToFloat(element.attribute(u"inc"), 0);
  Format = element.attribute(u"format");
  // No child element is read here, so all of them are marked to be kept.
  UnreadPartsScope::KeepChildren(element);
}

void TKRVDataGraphSet::ReadElement(const xml::Element& element) {
  // ReadXML has to run inside the scope, which gathers what it leaves unread.
  Kept.KeepUnread(UnreadPartsScope::Read(element, [&] { ReadXML(element); }));
}

void TKRVDataGraphSet::WriteElement(xml::Element element) const {
  WriteXML(element);
  Kept.WriteUnread(element);
}

// ---- the data graph

TKRVDataGraph::TKRVDataGraph(TKRVXYGraph* graph) : Graph(graph) {}

TKRVDataGraph::~TKRVDataGraph() = default;

// The const covers the list only; the series returned can be changed.
TKRVDataGraphSet& TKRVDataGraph::GetYSeries(int index) const {
  if (index < 0 || index >= YSeriesCount()) RaiseListIndexError(index);
  return *ySeries_[static_cast<size_t>(index)];
}

TKRVDataGraphSet& TKRVDataGraph::AddYSeries(int index) {
  return InsertAt(ySeries_, index, std::make_unique<TKRVDataGraphSet>());
}

void TKRVDataGraph::DeleteYSeries(int index) {
  if (index < 0 || index >= YSeriesCount()) RaiseListIndexError(index);
  ySeries_.erase(ySeries_.begin() + index);
}

void TKRVDataGraph::Clear() {
  XSeries = TKRVDataGraphSet();
  ySeries_.clear();
  NumberSets = 5;
  // With ModeNone the callbacks report no points, so parts still on a control draw nothing from
  // the cleared arrays.
  Mode = ModeNone;
  ScatterX = ScatterY = 0;
  PlotLines = false;
  XArray = YArray = nullptr;
}

// A Y series counts even when its array name is blank.
bool TKRVDataGraph::IsEmpty() const { return ySeries_.empty() && XSeries.ArrayName.trimmed().isEmpty(); }

void TKRVDataGraph::ClearSelection() {
  for (auto& series : ySeries_) {
    series->Selected = false;
    series->Axis = 0;
  }
}

void TKRVDataGraph::SelectYSeries(int index, int axis) {
  TKRVDataGraphSet& series = GetYSeries(index);
  series.Selected = true;
  series.Axis = axis;
}

void TKRVDataGraph::WriteXML(xml::Element element) const {
  // Written only when it differs from 5, the value ReadXML assumes when the attribute is absent.
  if (NumberSets != 5) element.setAttribute("numbersets", QString::number(NumberSets));
  XSeries.WriteElement(element.appendElement("XSeries"));
  for (const auto& series : ySeries_) series->WriteElement(element.appendElement("YSeries"));
}

// Y series are appended in file order to those already in the list, so call Clear first when the
// old ones should go.
void TKRVDataGraph::ReadXML(const xml::Element& element) {
  NumberSets = XmlStrToInt(element.attribute(u"numbersets"), 5);
  for (const xml::Element& child : element.childElements()) {
    if (SameXmlName(child.name(), "XSeries")) XSeries.ReadElement(child);
    else if (SameXmlName(child.name(), "YSeries")) AddYSeries(-1).ReadElement(child);
    else UnreadPartsScope::KeepChild(child);
  }
}

// ---- building the plot

TKRVArray* TKRVDataGraph::FindArray(const QString& name) const {
  TKRVProblem* problem = Graph ? Graph->Problem() : nullptr;
  if (!problem || name.trimmed().isEmpty()) return nullptr;
  // An object of that name that is not an array gives null, just as a blank name or a graph
  // without a problem does.
  return dynamic_cast<TKRVArray*>(problem->FindObject(name));
}

// Takes the series' array from YArray, so the caller must set YArray before each call. The number
// n only selects the colour.
TQXGraphScatter& TKRVDataGraph::AddSeriesScatter(TQXCustomGraph& control, int n) {
  auto* part = new TQXGraphScatter(&control);
  part->OnGetDataValue = [this](TQXGraphScatter& sender, int index, TQXGraphPt& point) {
    return GetDataValue(sender, index, point);
  };
  part->OnGetDataRange = [this](TQXGraphScatter& sender, int& first, int& count) {
    GetDataRange(sender, first, count);
  };
  part->SetColor(Graph->DisplayColor(SeriesColor(n)));
  part->SetSymbols(grNone);
  part->SetDrawLines(true);
  part->SetVisible(true);
  part->SetHint(YArray ? YArray->Comments() : QString());
  // YArray moves on to the next series while the plot is built, so each part remembers its own
  // array here for the callbacks.
  part->DataObject = YArray;
  return *part;
}

void TKRVDataGraph::SetAxisFromSeries(TQXGraphAxis& axis, const TKRVDataGraphSet& series,
                                      const TKRVArray* array) const {
  axis.SetRange(series.Min, series.Max);
  axis.SetTickSpacing(series.Inc);
  axis.SetTitle(array ? array->Comments() : QString());
  axis.SetValueFormat(series.Format);
  // An increment of zero, within 1e-12, gives -1, which labels only the ends of the axis.
  axis.SetLabelSpacing(IsZeroInc(series.Inc) ? -1 : 1);
}

// Plots the selected series whose arrays exist on one shared Y axis, which must span them all.
void TKRVDataGraph::BuildTimeSeries(TQXCustomGraph& control) {
  XArray = FindArray(XSeries.ArrayName);
  if (!XArray) return;
  int taken = 0;
  double yMin = 0, yMax = 0, yTick = 0;
  int labelSpacing = 1;
  QString format;
  for (const auto& series : ySeries_) {
    if (!series->Selected) continue;
    TKRVArray* array = FindArray(series->ArrayName);
    if (!array) continue;
    YArray = array;
    // The first series found sets the range, ticks and format that later ones widen or clear.
    if (taken == 0) {
      yMin = series->Min;
      yMax = series->Max;
      yTick = series->Inc;
      format = series->Format;
    } else {
      // A series that widens the range drops the regular ticks, since the first increment need not
      // fit the new ends. After 0 to 10 with step 2, a series from -5 to 8 gives -5 to 10, tick
      // spacing 0 and end labels only.
      if (series->Min < yMin) {
        yTick = 0;
        labelSpacing = -1;
        yMin = series->Min;
      }
      if (series->Max > yMax) {
        yTick = 0;
        labelSpacing = -1;
        yMax = series->Max;
      }
      // The format survives only if all the plotted series share it.
      if (series->Format != format) format.clear();
    }
    ++taken;
    AddSeriesScatter(control, taken);
  }
  // With nothing plotted the axes keep their former settings.
  if (taken == 0) return;
  SetAxisFromSeries(control.AxisX(), XSeries, XArray);
  TQXGraphAxis& y = control.AxisY();
  y.SetRange(yMin, yMax);
  y.SetTickSpacing(yTick);
  y.SetValueFormat(format);
  y.SetLabelSpacing(labelSpacing);
}

// Plots each selected series against the axis it names, with that axis set up from the series. If
// several share an axis, the last one decides its range, title and colour, because nothing is
// merged here.
void TKRVDataGraph::BuildTwoAxisTimeSeries(TQXCustomGraph& control) {
  TQXGraphAxis& y = control.AxisY();
  TQXGraphAxis& alt = control.AltYAxis();
  // Both Y axes start hidden and reappear only when a series uses them.
  y.SetVisible(false);
  alt.SetVisible(false);
  XArray = FindArray(XSeries.ArrayName);
  if (!XArray) return;
  int n = 0;
  for (const auto& series : ySeries_) {
    if (!series->Selected) continue;
    TKRVArray* array = FindArray(series->ArrayName);
    if (!array) continue;
    // Counted after the array is found, so skipped series leave no gap in the colours.
    ++n;
    YArray = array;
    TQXGraphScatter& part = AddSeriesScatter(control, n);
    // An axis number other than 0 or 1 still adds the part but leaves both axes as they are.
    TQXGraphAxis* axis = series->Axis == 0 ? &y : series->Axis == 1 ? &alt : nullptr;
    if (series->Axis == 1) part.SetUseAltYAxis(true);
    if (!axis) continue;
    SetAxisFromSeries(*axis, *series, array);
    // Overrides the -1 that SetAxisFromSeries gives for a zero increment.
    axis->SetLabelSpacing(1);
    axis->SetVisible(true);
    // The axis takes the colour of its curve, so a reader can tell which scale belongs to it.
    axis->SetColor(Graph->DisplayColor(SeriesColor(n)));
  }
  // Keeps one Y axis on the graph when no series claimed either.
  if (!y.Visible() && !alt.Visible()) y.SetVisible(true);
  SetAxisFromSeries(control.AxisX(), XSeries, XArray);
}

// Plots one Y series against another, pairing items of equal index; XSeries plays no part, and the
// ranges of both axes come from the two chosen sets.
void TKRVDataGraph::BuildScatter(TQXCustomGraph& control) {
  // The window gives indexes of the list; any other stops the build as a missing array would.
  if (ScatterX < 0 || ScatterX >= YSeriesCount() || ScatterY < 0 || ScatterY >= YSeriesCount()) return;
  const TKRVDataGraphSet& xSeries = GetYSeries(ScatterX);
  const TKRVDataGraphSet& ySeries = GetYSeries(ScatterY);
  TKRVArray* xArray = FindArray(xSeries.ArrayName);
  TKRVArray* yArray = FindArray(ySeries.ArrayName);
  if (!xArray || !yArray) return;
  // Set only once both arrays are found; in this mode the callbacks read these two members and not
  // DataObject.
  XArray = xArray;
  YArray = yArray;
  SetAxisFromSeries(control.AxisX(), xSeries, xArray);
  SetAxisFromSeries(control.AxisY(), ySeries, yArray);
  auto* part = new TQXGraphScatter(&control);
  const rtl::Color color = Graph->DisplayColor(rtl::clBlue);
  part->SetColor(color);
  part->SetDrawLines(PlotLines);
  part->SetVisible(true);
  part->SetSymbolColor(color);
  part->SetSymbolBackground(color);
  part->SetFillSymbols(true);
  part->SetSymbolSize(3);
  part->SetSymbols(grCircle);
  part->SetHint(yArray->Comments());
  part->OnGetDataValue = [this](TQXGraphScatter& sender, int index, TQXGraphPt& point) {
    return GetDataValue(sender, index, point);
  };
  part->OnGetDataRange = [this](TQXGraphScatter& sender, int& first, int& count) {
    GetDataRange(sender, first, count);
  };
}

void TKRVDataGraph::Build(TQXCustomGraph& control) {
  control.AltYAxis().SetLocation(aoMaximum);
  switch (Mode) {
    case ModeMultipleTimeSeries: BuildTimeSeries(control); break;
    case ModeTimeSeries: BuildTwoAxisTimeSeries(control); break;
    case ModeScatter: BuildScatter(control); break;
    default: break;
  }
}

// Returns false for a point that cannot be drawn: no array, an item that fails to evaluate, or a
// value that is not finite. Exceptions end here, so one bad item costs only its own point.
bool TKRVDataGraph::GetDataValue(TQXGraphScatter& sender, int index, TQXGraphPt& point) {
  try {
    if (Mode == ModeMultipleTimeSeries || Mode == ModeTimeSeries) {
      // The cast is unchecked and relies on AddSeriesScatter storing nothing but a TKRVArray
      // there.
      auto* series = static_cast<TKRVArray*>(sender.DataObject);
      if (!series || !XArray) return false;
      point.X = XArray->GetItem(index).toDouble();
      point.Y = series->GetItem(index).toDouble();
    } else if (Mode == ModeScatter) {
      if (!XArray || !YArray) return false;
      point.X = XArray->GetItem(index).toDouble();
      point.Y = YArray->GetItem(index).toDouble();
    } else {
      return false;
    }
    return std::isfinite(point.X) && std::isfinite(point.Y);
  } catch (...) {
    return false;
  }
}

// Reports as many points as the shorter array has, so every index has both coordinates: 10 X items
// and 7 Y items give 7. The counts are read on each call, so a change in the arrays' length shows
// at the next one.
void TKRVDataGraph::GetDataRange(TQXGraphScatter& sender, int& first, int& count) {
  first = 0;
  count = 0;
  try {
    if (Mode == ModeMultipleTimeSeries || Mode == ModeTimeSeries) {
      auto* series = static_cast<TKRVArray*>(sender.DataObject);
      if (series && XArray) count = std::min(XArray->GetCount(), series->GetCount());
    } else if (Mode == ModeScatter && XArray && YArray) {
      count = std::min(XArray->GetCount(), YArray->GetCount());
    }
  } catch (...) {
    // A failing count yields an empty range instead of an exception in the part's code.
    count = 0;
  }
}

}  // namespace krv
