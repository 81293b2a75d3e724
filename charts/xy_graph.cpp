/*
 * Holds one x-y graph: it owns the plots, labels, shapes, regions and ticks, passes problem
 * changes and value resets on to them, and loads and saves the whole as XML. Elements and keywords
 * it does not know are kept aside while loading and written back on saving. For exploration,
 * variable values and plot points are stored before anything moves, hint texts compare the start
 * with the present, and restoring puts the variables back and drops cached values. Links to other
 * graphs are held by name and looked up at each use.
 */
#include "charts/xy_graph.h"

#include <QMenu>
#include <cmath>
#include <limits>

#include "charts/chart_xml.h"
#include "charts/data_graph.h"
#include "charts/owned_list.h"
#include "charts/xy_data_plots.h"
#include "charts/xy_histogram.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "expr/variable.h"
#include "graph/drawn_objects_text.h"
#include "graph/edit_object.h"
#include "graph/edit_objects_xml.h"
#include "graph/graph_axis.h"
#include "graph/xy_graph_control.h"
#include "platform/rtl/string_list.h"
#include "platform/xml/unread_parts.h"

namespace krv {

using namespace chart_xml;

namespace {

// In these lists the position of a word is the number stored in the graph, so words must not be
// reordered. ReadXML and WriteXML test for 4, "custom", and a new data plot tests for style 1,
// "ti82".
const QStringList kGraphSizeWords{"small", "medium", "large", "xlarge", "custom"};
const QStringList kStyleWords{"normal", "ti82"};
const QStringList kZoomWords{"None", "North-East", "North-West", "South-East", "South-West"};
const QStringList kTickKindWords{"none", "minor", "major"};
const QStringList kGraphAlignWords{"Left", "Right", "Center"};
const QString kDefaultFormat = QStringLiteral("#.--");

// "min" and "max" read as 1 and 2; anything else is zero.
int ReadOrigin(const QString& text) {
  // The empty first word holds place 0, so that "min" gives 1 and "max" gives 2.
  return XmlStrToWord(text, {QString(), QStringLiteral("min"), QStringLiteral("max")}, 0);
}

// An origin of 0 writes nothing, which ReadOrigin turns back into 0.
void WriteOrigin(xml::Element& element, const QString& name, int origin) {
  if (origin == 1) element.setAttribute(name, "min");
  if (origin == 2) element.setAttribute(name, "max");
}

// The default format is left out whatever its letter case; readAxis puts it back when the
// attribute is missing.
void WriteFormat(xml::Element& element, const QString& name, const QString& format) {
  if (format.compare(kDefaultFormat, Qt::CaseInsensitive) != 0) element.setAttribute(name, format);
}

}  // namespace

// ---- ticks ----

TKRVXYGraphTick::TKRVXYGraphTick(TKRVXYGraph* graph) : Graph(graph) {
  Value.SetProblem(graph ? graph->Problem() : nullptr);
}

// A tick without a value writes no attributes, not even its label.
void TKRVXYGraphTick::WriteXML(xml::Element element) const {
  if (Value.Text().isEmpty()) return;
  element.setAttribute("value", Value.Text());
  if (!Label.isEmpty()) element.setAttribute("label", Label);
  if (!Format.trimmed().isEmpty()) element.setAttribute("format", Format);
  // The last argument is the default, 0 for the type and 2 for the alignment, and has to agree
  // with the one ReadXML passes.
  Keywords.Write(element, u"type", kTickKindWords, Kind, 0);
  Keywords.Write(element, u"align", kGraphAlignWords, Align, 2);
  SetFlag(element, "hidegrid", HideGrid);
}

void TKRVXYGraphTick::ReadXML(const xml::Element& element) {
  Value.SetProblem(Graph ? Graph->Problem() : nullptr);
  Value.SetText(element.attribute(u"value"));
  Label = element.attribute(u"label");
  Format = element.attribute(u"format");
  Kind = Keywords.Read(u"type", element.attribute(u"type"), kTickKindWords, 0);
  Align = Keywords.Read(u"align", element.attribute(u"align"), kGraphAlignWords, 2);
  HideGrid = ReadFlag(element, "hidegrid");
  UnreadPartsScope::KeepChildren(element);
}

// Runs ReadXML inside a scope that gathers what it leaves unread. The result is stored with the
// tick, and WriteElement adds it again after the known settings. Load through this method rather
// than ReadXML, or those parts are not stored.
void TKRVXYGraphTick::ReadElement(const xml::Element& element) {
  Keywords.KeepUnread(UnreadPartsScope::Read(element, [&] { ReadXML(element); }));
}

void TKRVXYGraphTick::WriteElement(xml::Element element) const {
  WriteXML(element);
  Keywords.WriteUnread(element);
}

// ---- the graph ----

TKRVXYGraph::TKRVXYGraph() : TKRVXYGraphBase(ObjectKind::XYGraph, QStringLiteral("xygraph")) {
  XAxis.Title = QStringLiteral("x");
  YAxis.Title = QStringLiteral("y");
  // Both axes start at -10 to 10 with a tick at each whole number. The settings are expression
  // texts, tied to a problem later by bindAxis.
  for (TKRVXYAxisSettings* axis : {&XAxis, &YAxis}) {
    axis->Min.SetText("-10");
    axis->Max.SetText("10");
    axis->TickSpacing.SetText("1");
    axis->TickSpacingEnlarged.SetText("1");
  }
}

TKRVXYGraph::~TKRVXYGraph() {
  // Controls may outlive the object (their rich-text items go later): they keep nothing
  // that calls back into it.
  for (TKRVXYGraphControl* control : controls_) {
    control->Graph = nullptr;
    control->OnGraphClick = nullptr;
    control->OnDblClick = nullptr;
    control->OnHelp = nullptr;
    control->OnFormatNumber = nullptr;
    control->AxisX().OnBuildTickList = nullptr;
    control->AxisY().OnBuildTickList = nullptr;
    control->SetZoomButtonControl(nullptr, 0);
    // Scatter and curve parts hold callbacks that point at the plots. They must go while the plots
    // still exist, and the plots are destroyed right after this body ends.
    control->ClearParts(-1);
  }
}

void TKRVXYGraph::bindAxis(TKRVXYAxisSettings& axis) {
  for (TKRVExpression* e : {&axis.Min, &axis.Max, &axis.TickSpacing, &axis.TickSpacingEnlarged})
    e->SetProblem(Problem());
}

// The base class comes first, because bindAxis asks Problem() and has to get the new one.
void TKRVXYGraph::SetProblem(TKRVProblem* problem) {
  TKRVNamedObject::SetProblem(problem);
  bindAxis(XAxis);
  bindAxis(YAxis);
  for (auto& plot : plots_) plot->SetProblem(problem);
  for (auto& label : labels_) label->SetProblem(problem);
  for (auto& shape : shapes_) shape->SetProblem(problem);
  for (auto& region : regions_) region->SetProblem(problem);
  for (auto* ticks : {&xTicks_, &yTicks_})
    for (auto& tick : *ticks) tick->Value.SetProblem(problem);
}

// Takes ownership; the plot must not be null, as the loops over the plots use each one unchecked.
// The returned pointer survives further additions, but not DeletePlot or Clear.
TKRVXYPlot* TKRVXYGraph::AddPlot(std::unique_ptr<TKRVXYPlot> plot) {
  plots_.push_back(std::move(plot));
  return plots_.back().get();
}

TKRVXYLabel* TKRVXYGraph::AddLabel() {
  labels_.push_back(std::make_unique<TKRVXYLabel>(this));
  return labels_.back().get();
}

TKRVXYShape* TKRVXYGraph::AddShape() {
  shapes_.push_back(std::make_unique<TKRVXYShape>(this));
  return shapes_.back().get();
}

TKRVXYRegion* TKRVXYGraph::AddRegion() {
  regions_.push_back(std::make_unique<TKRVXYRegion>(this));
  return regions_.back().get();
}

// The index must be valid in these four methods. The object is destroyed at once, so pointers to
// it obtained earlier must no longer be used.
void TKRVXYGraph::DeletePlot(int i) { plots_.erase(plots_.begin() + i); }
void TKRVXYGraph::DeleteLabel(int i) { labels_.erase(labels_.begin() + i); }
void TKRVXYGraph::DeleteShape(int i) { shapes_.erase(shapes_.begin() + i); }
void TKRVXYGraph::DeleteRegion(int i) { regions_.erase(regions_.begin() + i); }

// An index of -1 appends, which ReadXML relies on to keep the ticks in document order.
TKRVXYGraphTick* TKRVXYGraph::AddXTick(int index) {
  return &InsertAt(xTicks_, index, std::make_unique<TKRVXYGraphTick>(this));
}

TKRVXYGraphTick* TKRVXYGraph::AddYTick(int index) {
  return &InsertAt(yTicks_, index, std::make_unique<TKRVXYGraphTick>(this));
}

// Letter case does not matter, and the first plot wins when labels repeat.
TKRVXYPlot* TKRVXYGraph::FindPlotByLabel(const QString& name) const {
  for (const auto& plot : plots_)
    if (plot->Label.compare(name, Qt::CaseInsensitive) == 0) return plot.get();
  return nullptr;
}

// Made on first request. Code that only wants to know whether there is one should ask
// HasDataGraph, which creates nothing.
TKRVDataGraph& TKRVXYGraph::GetDataGraph() {
  if (!dataGraph_) dataGraph_ = std::make_unique<TKRVDataGraph>(this);
  return *dataGraph_;
}

// A data graph that exists but is empty counts as none, so a mere call of GetDataGraph does not
// add an element to the saved file.
bool TKRVXYGraph::HasDataGraph() const { return dataGraph_ && !dataGraph_->IsEmpty(); }

bool TKRVXYGraph::HasInteractions() const {
  for (const auto& plot : plots_)
    if (plot->Interaction() && !plot->Interaction()->IsEmpty()) return true;
  return false;
}

// Reads "graph:plot.kind", where graph and kind may be missing. "Demand" means that plot in this
// graph with kind 0; "G2:Demand.XY" means the plot in graph G2 with kind 2. The fields of `info`
// are filled even when the result is false, so the caller can still show the names.
bool TKRVXYGraph::ParsePlotLink(const QString& text, TKRVPlotLinkInfo& info) {
  QString rest = text;
  info.GraphName.clear();
  const qsizetype colon = text.indexOf(u':');
  if (colon >= 0) {
    info.GraphName = text.left(colon);
    rest = text.mid(colon + 1);
  }
  QString kind;
  // The first dot after the graph name ends the plot name; the rest is the kind, and an unknown
  // kind counts as XX.
  const qsizetype dot = rest.indexOf(u'.');
  if (dot >= 0) {
    info.PlotName = rest.left(dot);
    kind = rest.mid(dot + 1);
  } else {
    info.PlotName = rest;
  }
  if (info.GraphName.isEmpty()) {
    info.Graph = this;
  } else {
    // Null when there is no problem, no object of that name, or one that is not an x-y graph. The
    // plot is then null too and the method returns false.
    info.Graph = Problem() ? dynamic_cast<TKRVXYGraph*>(Problem()->FindObject(info.GraphName)) : nullptr;
  }
  info.Kind = std::max(0, XmlStrToIndex(kind, {"XX", "YY", "XY", "YX"}, 0));
  info.Plot = info.Graph ? info.Graph->FindPlotByLabel(info.PlotName) : nullptr;
  return info.Plot != nullptr;
}

// The index must lie within GraphLinks when there is a problem. A name that no longer leads to an
// x-y graph gives null, so callers must test the result.
TKRVXYGraph* TKRVXYGraph::GetLinkedGraph(int i) const {
  if (!Problem()) return nullptr;
  return dynamic_cast<TKRVXYGraph*>(Problem()->FindObject(GraphLinks.at(i)));
}

// ---- interactions ----

void TKRVXYGraph::BeginInteraction() {
  // With this set, data plots draw their saved points beside the current ones. Call it before a
  // variable is moved, since the points stored here are the start of the comparison; a second call
  // replaces them.
  Exploring = true;
  for (auto& plot : plots_) plot->SavePoints();
}

// The first value stored under a name stays until RestoreVariableValues. A variable moved from 3
// to 4 and then to 5 is therefore still put back to 3, however often this is called.
void TKRVXYGraph::SaveVariableValue(const QString& name) {
  if (!savedValues_) savedValues_ = std::make_unique<std::vector<TKRVXYGraphVarValue>>();
  for (const TKRVXYGraphVarValue& saved : *savedValues_)
    if (saved.Name.compare(name, Qt::CaseInsensitive) == 0) return;
  Variant value;
  if (Problem()) Problem()->EvaluateReference(name, false, value);
  savedValues_->push_back({name, value});
}

// A name that was never saved gives an empty Variant, which BuildParamChangeTexts takes as a sign
// to skip the parameter.
Variant TKRVXYGraph::GetSavedVariableValue(const QString& name) const {
  if (savedValues_)
    for (const TKRVXYGraphVarValue& saved : *savedValues_)
      if (saved.Name.compare(name, Qt::CaseInsensitive) == 0) return saved.Value;
  return {};
}

// The variables are set first and the cached values dropped afterwards; the other way round, a
// plot evaluated in between could keep points from the explored values.
void TKRVXYGraph::RestoreVariableValues() {
  if (savedValues_ && Problem()) {
    // A saved name that no longer belongs to a variable is skipped.
    for (const TKRVXYGraphVarValue& saved : *savedValues_)
      if (auto* variable = dynamic_cast<TKRVVariable*>(Problem()->FindObject(saved.Name)))
        variable->SetValue(saved.Value);
    Problem()->ResetArrayValues();
  }
  ResetValues();
  // Forgetting the values lets the next exploration store fresh ones, as SaveVariableValue keeps
  // what is already there.
  savedValues_.reset();
}

// Writes the hint lines that a data plot shows during exploration, one text for the present values
// and one for the start. A variable with the comment "Price" moved from 3 to 5 gives "Price = 5"
// and "Price = 3", with numbers in the variable's own format. It needs the values stored by
// SaveVariableValue.
void TKRVXYGraph::BuildParamChangeTexts() {
  TKRVProblem* problem = Problem();
  for (auto& plot : plots_) {
    TKRVXYInteraction* interaction = plot->Interaction();
    if (!interaction) continue;
    interaction->CurrentValuesText.clear();
    interaction->StartValuesText.clear();
    // Tested after the texts are cleared, so that old lines do not remain when there is no
    // problem.
    if (!problem) continue;
    for (int i = 0; i < interaction->ParamCount(); ++i) {
      TKRVXYParam& param = interaction->GetParam(i);
      TKRVVariable* variable = param.Variable;
      if (!variable) continue;
      const Variant saved = GetSavedVariableValue(param.VarName);
      // The variable's comment serves as the name in the hint; without one, or without a saved
      // value, there is nothing to show.
      if (saved.isEmpty() || variable->Comments().isEmpty()) continue;
      // Inside the loop, so that one failing parameter does not stop the others.
      try {
        const QString format = variable->GetFormat();
        const double present = variable->GetValue().toDouble(), start = saved.toDouble();
        // A parameter that has not moved appears in neither text.
        if (SameParamValue(present, start)) continue;
        const QString name = problem->ExpandText(variable->Comments());
        auto append = [&](QString& text, double value) {
          if (!text.isEmpty()) text += QStringLiteral("\r\n");
          text += name + QStringLiteral(" = ") + problem->FormatNumber(format, value).trimmed();
        };
        append(interaction->CurrentValuesText, present);
        append(interaction->StartValuesText, start);
      } catch (const std::exception&) {
        // A value that is no number gives no line.
      }
    }
  }
}

void TKRVXYGraph::ClearParamChangeTexts() {
  for (auto& plot : plots_)
    if (TKRVXYInteraction* interaction = plot->Interaction()) {
      interaction->CurrentValuesText.clear();
      interaction->StartValuesText.clear();
    }
}

// Gives the first crossing of two data plots, or a NaN pair when either plot is missing or of
// another kind. Callers must test for NaN before using the point.
TQXGraphPt TKRVXYGraph::GetPlotIntersection(const QString& name1, const QString& name2) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TQXGraphPt result{nan, nan};
  TKRVXYPlot* first = nullptr;
  TKRVXYPlot* second = nullptr;
  // When labels repeat, the last match is taken, unlike in FindPlotByLabel. If both names are the
  // same, the second plot is never set and the result is the NaN pair.
  for (const auto& plot : plots_) {
    if (plot->Label.compare(name1, Qt::CaseInsensitive) == 0) first = plot.get();
    else if (plot->Label.compare(name2, Qt::CaseInsensitive) == 0) second = plot.get();
  }
  auto* a = dynamic_cast<TKRVXYPlotData*>(first);
  auto* b = dynamic_cast<TKRVXYPlotData*>(second);
  if (!a || !b) return result;
  // The loops read the Points fields directly, so both caches must be filled first. An over-budget
  // exception raised here goes on to the caller.
  a->Evaluate();
  b->Evaluate();
  const std::vector<TQXGraphPt>& p = a->Points;
  const std::vector<TQXGraphPt>& q = b->Points;
  // Tries each segment of the first plot against each of the second: 3 and 4 points make 2 * 3 = 6
  // tests. The hit that comes first along the first plot wins, and a plot with fewer than two
  // points has no segment to test.
  for (size_t i = 1; i < p.size(); ++i)
    for (size_t j = 1; j < q.size(); ++j)
      if (SegmentIntersection(p[i - 1], p[i], q[j - 1], q[j], result, 0.02)) return result;
  return result;
}

// ---- the named object ----

void TKRVXYGraph::Clear() {
  TKRVNamedObject::Clear();
  while (!plots_.empty()) plots_.pop_back();
  while (!labels_.empty()) labels_.pop_back();
  while (!regions_.empty()) regions_.pop_back();
  while (!shapes_.empty()) shapes_.pop_back();
  xTicks_.clear();
  yTicks_.clear();
  drawObjects_.clear();
  // The kept elements go together with the plots and drawn objects; otherwise the next save would
  // write parts of the former content.
  unreadPlots_.Clear();
  unreadDrawObjects_.Clear();
  // The data graph is emptied but not destroyed, so references from GetDataGraph remain good.
  if (dataGraph_) dataGraph_->Clear();
  GraphLinks.clear();
}

// Drops cached results so that the next drawing evaluates again. A data plot empties its points
// here, but its saved points stay.
void TKRVXYGraph::ResetValues() {
  TKRVNamedObject::ResetValues();
  for (auto& plot : plots_) plot->Refresh();
  for (auto& label : labels_) label->Refresh();
  for (auto& region : regions_) region->Refresh();
  for (auto& shape : shapes_) shape->Refresh();
}

// Adds to the list without removing duplicates. Formats of normal curves are added even when
// empty, while ticks without a format are left out.
void TKRVXYGraph::AddFormats(QStringList& formats) {
  formats << XAxis.Format << YAxis.Format;
  for (auto& plot : plots_)
    if (auto* normal = dynamic_cast<TKRVXYPlotNormal*>(plot.get())) formats << normal->X1Format << normal->X2Format;
  for (auto* ticks : {&xTicks_, &yTicks_})
    for (auto& tick : *ticks)
      if (!tick->Format.isEmpty()) formats << tick->Format;
  // Looks at the member instead of calling GetDataGraph, which would create one.
  if (dataGraph_) {
    formats << dataGraph_->XSeries.Format;
    for (int i = 0; i < dataGraph_->YSeriesCount(); ++i) formats << dataGraph_->GetYSeries(i).Format;
  }
}

void TKRVXYGraph::readAxis(const xml::Element& element, TKRVXYAxisSettings& axis, bool isY) {
  bindAxis(axis);
  UnreadPartsScope::KeepChildren(element);
  // -1 stands for a spacing that was not given, and writeAxis leaves the attribute out for that
  // value.
  axis.LabelSpacing = XmlStrToInt(element.attribute(u"labelspacing"), -1);
  axis.Title = element.attribute(u"title");
  axis.Min.SetText(element.attribute(u"min"));
  axis.Max.SetText(element.attribute(u"max"));
  axis.TickSpacing.SetText(element.attribute(u"tickspacing"));
  // One field serves both axes under different attribute names: "vertical" for y and "below" for
  // x.
  axis.AltTitle = ReadFlag(element, isY ? "vertical" : "below");
  axis.Format = XmlStrDef(element.attribute(u"format"), kDefaultFormat);
  axis.Location = ReadOrigin(element.attribute(u"location"));
  axis.LabelOrigin = ReadOrigin(element.attribute(u"labelorigin"));
  axis.EnlargedTicks = ReadFlag(element, "enlargedticks");
  // The Y axis writes its enlarged label spacing with or without enlarged ticks, so it
  // reads it back the same way: what a save wrote, the next load gives back.
  if (isY || axis.EnlargedTicks)
    axis.LabelSpacingEnlarged = XmlStrToInt(element.attribute(u"labelspacingenlarged"), -1);
  // The settings below keep what they had, such as the constructor's tick spacing of 1, when
  // enlarged ticks are off.
  if (!axis.EnlargedTicks) return;
  axis.TickSpacingEnlarged.SetText(element.attribute(u"tickspacingenlarged"));
  axis.FormatEnlarged = XmlStrDef(element.attribute(u"formatenlarged"), kDefaultFormat);
  axis.LabelOriginEnlarged = ReadOrigin(element.attribute(u"labeloriginenlarged"));
  axis.HideTicksEnlarged = ReadFlag(element, "hideticksenlarged");
}

void TKRVXYGraph::writeAxis(xml::Element element, const TKRVXYAxisSettings& axis, bool isY) const {
  const QString labelSpacingEnlarged = QString::number(axis.LabelSpacingEnlarged);
  if (axis.LabelSpacing != -1) element.setAttribute("labelspacing", QString::number(axis.LabelSpacing));
  // The Y axis writes this one early as well; written again below it keeps this place.
  if (isY && axis.LabelSpacingEnlarged != -1) element.setAttribute("labelspacingenlarged", labelSpacingEnlarged);
  element.setAttribute("title", axis.Title);
  element.setAttribute("min", axis.Min.Text());
  element.setAttribute("max", axis.Max.Text());
  element.setAttribute("tickspacing", axis.TickSpacing.Text());
  SetFlag(element, isY ? "vertical" : "below", axis.AltTitle);
  WriteFormat(element, "format", axis.Format);
  WriteOrigin(element, "location", axis.Location);
  WriteOrigin(element, "labelorigin", axis.LabelOrigin);
  // Mirrors the early return in readAxis: a setting written below this line is read back only with
  // enlarged ticks on.
  if (!axis.EnlargedTicks) return;
  SetFlag(element, "enlargedticks", true);
  if (axis.LabelSpacingEnlarged != -1) element.setAttribute("labelspacingenlarged", labelSpacingEnlarged);
  element.setAttribute("tickspacingenlarged", axis.TickSpacingEnlarged.Text());
  WriteFormat(element, "formatenlarged", axis.FormatEnlarged);
  WriteOrigin(element, "labeloriginenlarged", axis.LabelOriginEnlarged);
  SetFlag(element, "hideticksenlarged", axis.HideTicksEnlarged);
}

void TKRVXYGraph::readPlot(const xml::Element& element) {
  const QString typeText = element.attribute(u"type");
  // The place in this list is the case number below, so a new type must be added to both; an
  // unknown one gives -1 and ends in the default branch.
  const int type = XmlStrToIndex(typeText, {"function", "parametric", "linear", "data", "normal", "histogram"}, -1);
  std::unique_ptr<TKRVXYPlot> plot;
  switch (type) {
    case 0: plot = std::make_unique<TKRVXYPlotFunc>(this); break;
    case 1: plot = std::make_unique<TKRVXYPlotParam>(this); break;
    case 2: plot = std::make_unique<TKRVXYPlotLinear>(this); break;
    case 3: plot = std::make_unique<TKRVXYPlotData>(this); break;
    case 4: plot = std::make_unique<TKRVXYPlotNormal>(this); break;
    case 5: plot = std::make_unique<TKRVXYPlotHistogram>(this); break;
    default:
      // Kept together with the plot read just before it, or null at the start, so that saving can
      // put it back at the same place among the plots.
      unreadPlots_.Keep(element, plots_.empty() ? nullptr : plots_.back().get());
      KeywordWarningScope::Say(QStringLiteral("Unknown plot type <%1> of plot \"%2\": it is not drawn and is saved as written")
                                   .arg(typeText, element.attribute(u"label")));
      return;
  }
  // The plot joins the list after it has been read; if reading raises, it is freed and the list is
  // unchanged.
  plot->ReadElement(element);
  plots_.push_back(std::move(plot));
}

void TKRVXYGraph::ReadXML(const xml::Element& element) {
  TKRVNamedObject::ReadXML(element);
  ShowGrid = ReadFlag(element, "grid");
  sizeIndex_ = std::max(0, keywords_.Read(u"size", element.attribute(u"size"), kGraphSizeWords, 0));
  // Width and height count only for the size "custom", with 230 for a missing value; other sizes
  // leave the two fields alone.
  if (sizeIndex_ == 4) {
    CustomWidth = XmlStrToInt(element.attribute(u"width"), 230);
    CustomHeight = XmlStrToInt(element.attribute(u"height"), 230);
  }
  Style = std::max(0, keywords_.Read(u"style", element.attribute(u"style"), kStyleWords, 0));
  // Only "top" puts the title above; a missing or unknown word means the bottom.
  TitleAtBottom = XmlStrToWord(element.attribute(u"titlepos"), {QStringLiteral("bottom"), QStringLiteral("top")}, 0) == 0;
  Title = element.attribute(u"title");
  Anisotropic = ReadFlag(element, "anisotropic");
  SquareGraph = ReadFlag(element, "squaregraph");
  ZoomButton = std::max(0, keywords_.Read(u"zoombtn", element.attribute(u"zoombtn"), kZoomWords, 1));
  const QString links = element.attribute(u"graphlinks");
  GraphLinks = links.isEmpty() ? QStringList() : rtl::SplitCommaText(links);
  // Arrows at the upper ends are on unless switched off, those at the lower ends are off unless
  // switched on.
  XMinArrow = ReadFlag(element, "xminarrow", false);
  XMaxArrow = ReadFlag(element, "xmaxarrow", true);
  YMinArrow = ReadFlag(element, "yminarrow", false);
  YMaxArrow = ReadFlag(element, "ymaxarrow", true);
  HideXAxis = ReadFlag(element, "hidexaxis");
  HideYAxis = ReadFlag(element, "hideyaxis");
  XAxis.HideTicks = ReadFlag(element, "hidexticks");
  YAxis.HideTicks = ReadFlag(element, "hideyticks");

  // Children may come in any order and mixed; each list keeps the order in which its own elements
  // appear.
  for (const xml::Element& child : element.childElements()) {
    const QString name = child.name();
    if (SameXmlName(name, "xaxis")) {
      readAxis(child, XAxis, false);
    } else if (SameXmlName(name, "yaxis")) {
      readAxis(child, YAxis, true);
    } else if (SameXmlName(name, "plot")) {
      readPlot(child);
    } else if (SameXmlName(name, "label")) {
      AddLabel()->ReadElement(child);
    } else if (SameXmlName(name, "region")) {
      AddRegion()->ReadElement(child);
    } else if (SameXmlName(name, "shape")) {
      AddShape()->ReadElement(child);
    } else if (SameXmlName(name, "datagraph")) {
      GetDataGraph().ReadXML(child);
    } else if (SameXmlName(name, "xtick")) {
      AddXTick(-1)->ReadElement(child);
    } else if (SameXmlName(name, "ytick")) {
      AddYTick(-1)->ReadElement(child);
    } else if (SameXmlName(name, "drawobjects")) {
      readDrawObjects(child);
    } else {
      UnreadPartsScope::KeepChild(child);
    }
  }
}

void TKRVXYGraph::WriteXML(xml::Element element) {
  TKRVNamedObject::WriteXML(element);
  SetFlag(element, "grid", ShowGrid);
  keywords_.Write(element, u"size", kGraphSizeWords, sizeIndex_, 0);
  if (sizeIndex_ == 4) {
    element.setAttribute("width", QString::number(CustomWidth));
    element.setAttribute("height", QString::number(CustomHeight));
  }
  keywords_.Write(element, u"style", kStyleWords, Style, 0);
  if (!TitleAtBottom) element.setAttribute("titlepos", "top");
  element.setAttribute("title", Title);
  SetFlag(element, "anisotropic", Anisotropic);
  SetFlag(element, "squaregraph", SquareGraph);
  keywords_.Write(element, u"zoombtn", kZoomWords, ZoomButton, 1);
  if (!GraphLinks.isEmpty()) element.setAttribute("graphlinks", rtl::CommaText(GraphLinks));
  // All four are written as 1 or 0. An arrow at an upper end that is off needs its explicit 0,
  // because a missing attribute reads as on.
  for (auto [name, value] : {std::pair{"xminarrow", XMinArrow}, std::pair{"xmaxarrow", XMaxArrow},
                             std::pair{"yminarrow", YMinArrow}, std::pair{"ymaxarrow", YMaxArrow}})
    element.setAttribute(name, value ? "1" : "0");
  SetFlag(element, "hidexaxis", HideXAxis);
  SetFlag(element, "hideyaxis", HideYAxis);
  SetFlag(element, "hidexticks", XAxis.HideTicks);
  SetFlag(element, "hideyticks", YAxis.HideTicks);

  writeAxis(element.appendElement("xaxis"), XAxis, false);
  writeAxis(element.appendElement("yaxis"), YAxis, true);
  // Writes the known plots and the kept unknown ones in one sequence, so that a plot of an unknown
  // type returns to its old place.
  unreadPlots_.WriteAmong(
      plots_, [&](TKRVXYPlot& plot) { plot.WriteElement(element.appendElement("plot")); },
      [&](const xml::Node& kept) { element.appendImported(kept); });
  for (auto& label : labels_) label->WriteElement(element.appendElement("label"));
  for (auto& region : regions_) region->WriteElement(element.appendElement("region"));
  for (auto& shape : shapes_) shape->WriteElement(element.appendElement("shape"));
  if (HasDataGraph()) dataGraph_->WriteXML(element.appendElement("datagraph"));
  for (auto& tick : xTicks_) tick->WriteElement(element.appendElement("xtick"));
  for (auto& tick : yTicks_) tick->WriteElement(element.appendElement("ytick"));
  // Kept objects alone are reason enough to write the holder; otherwise a save would lose them.
  if (HasDrawObjects() || !unreadDrawObjects_.IsEmpty()) {
    xml::Element holder = element.appendElement(QStringLiteral("drawobjects"));
    WriteEditObjects(holder, drawObjects_, unreadDrawObjects_);
  }

}

void TKRVXYGraph::readDrawObjects(const xml::Element& element) {
  ReadEditObjects(element, nullptr, drawObjects_, &unreadDrawObjects_);
}

// ---- what the drawing grapher asks ----

namespace {
// Use the two numbers only when the result is true: after a failure one or both may already have
// been overwritten. An infinite or NaN bound also gives false, but the order of min and max is not
// tested.
bool EvaluateRange(TKRVXYAxisSettings& axis, double& min, double& max) {
  try {
    min = axis.Min.Evaluate().toDouble();
    max = axis.Max.Evaluate().toDouble();
    return std::isfinite(min) && std::isfinite(max);
  } catch (...) {
    return false;
  }
}
}  // namespace

bool TKRVXYGraph::EvaluateXRange(double& min, double& max) { return EvaluateRange(XAxis, min, max); }

bool TKRVXYGraph::EvaluateYRange(double& min, double& max) { return EvaluateRange(YAxis, min, max); }

// Null is accepted and stores an empty name, which takes up an index of its own; an object of
// another kind is ignored. Only the name is kept, so the grapher may be deleted without leaving a
// dangling pointer here.
void TKRVXYGraph::AddSDGrapher(TKRVNamedObject* grapher) {
  if (grapher && !ObjectIs(*grapher, ObjectKind::SDGrapher)) return;
  if (!sdGraphers_) sdGraphers_ = std::make_unique<QStringList>();
  sdGraphers_->append(grapher ? grapher->Name() : QString());
}

// Call it only after AddSDGrapher has made the list, with an index inside it. Null means an empty
// name, no problem, or a name that now belongs to nothing or to another kind of object.
TKRVNamedObject* TKRVXYGraph::GetSDGrapher(int index) const {
  const QString name = sdGraphers_->at(index);
  if (name.isEmpty() || !Problem()) return nullptr;
  TKRVNamedObject* object = Problem()->FindObject(name);
  return object && ObjectIs(*object, ObjectKind::SDGrapher) ? object : nullptr;
}

void TKRVXYGraph::DoGraphHelp(QObject* sender, int helpCode) {
  if (Problem()) Problem()->DoGraphHelp(sender, helpCode);
}

}  // namespace krv
