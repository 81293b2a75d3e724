/*
 * Turns the author's labels, shapes and regions of an XY graph into drawn parts, and carries them
 * to and from XML. Each component holds expressions; AddToGraph evaluates them, builds a part on
 * the given control, and passes a failure to LogError. Labels and shapes may name other objects in
 * their expressions: BindReferences sends such names to the component's resolver, which exists
 * only while a ReferenceScope is alive. A shape also caches its evaluated points, and an empty
 * cache means they are still to be evaluated.
 */
#include "charts/xy_components.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

#include "charts/chart_xml.h"
#include "charts/owned_list.h"
#include "charts/xy_graph_base.h"
#include "core/ordered_pair.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "graph/graph_control.h"
#include "graph/graph_label.h"
#include "graph/graph_region.h"
#include "graph/graph_shape.h"
#include "graph/xy_graph_link.h"
#include "platform/canvas/bitmap32.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/xml/unread_parts.h"

namespace krv {

using namespace chart_xml;

namespace {

// In these lists a word's position is the number kept in the label's field: "plot" is 0, "ytick"
// is 4. PlaceOn casts or looks up the same numbers, so reordering a list changes what a saved word
// draws.
const QStringList kUnitWords{"plot", "graph", "intersect", "xtick", "ytick"};
const QStringList kVAlignWords{"Top", "Bottom", "Middle"};
const QStringList kHAlignWords{"Left", "Right", "Center"};
const QStringList kSymbolWords{"None", "Circle", "Square", "Diamond", "Cross", "Plus", "Triangle"};


// Marks a coordinate that has no value; a label or shape that meets it is not drawn.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// While alive, the component's object references resolve: a vertex number through
// `numbered` (when given), any other name through the drawing grapher's references to
// the graph's plots, made for this evaluation.
class ReferenceScope {
 public:
  using Numbered = std::function<bool(int index, const QString& property, Variant& value)>;

  // The references exist only when the graph object is an XYGraphLink; otherwise only vertex
  // numbers can resolve. The resolver captures this scope's address, so it must not outlive the
  // scope.
  explicit ReferenceScope(TKRVXYGraphComponent& component, Numbered numbered = {}) : component_(component) {
    if (auto* link = dynamic_cast<XYGraphLink*>(component.GraphObject())) references_ = MakeXYGraphReferences(*link);
    component.resolver_ = [this, numbered](const QString& name, const Variant& arguments, const QString& member,
                                           Variant& value) {
      bool isNumber = false;
      const int index = name.toInt(&isNumber);
      // A number that `numbered` refuses is not yet an error: it falls through and is tried as an
      // ordinary name.
      if (isNumber && numbered && numbered(index, member, value)) return true;
      return references_ && references_->Resolve(name, arguments, member, value);
    };
  }
  // Clears the resolver instead of restoring an earlier one, so two scopes on one component must
  // not overlap: the end of the inner one would leave the outer without a resolver.
  ~ReferenceScope() { component_.resolver_ = nullptr; }
  // A copy would clear the component's resolver when it died, while the first scope was still in
  // use.
  ReferenceScope(const ReferenceScope&) = delete;
  ReferenceScope& operator=(const ReferenceScope&) = delete;

 private:
  TKRVXYGraphComponent& component_;
  std::unique_ptr<XYGraphReferences> references_;
};

// Without an override there is no intersection to give, and a label in intersect units is then
// left out.
TQXGraphPt TKRVXYGraphBase::GetPlotIntersection(const QString&, const QString&) { return {kNaN, kNaN}; }

// ---- component ----

void TKRVXYGraphComponent::AddToGraph(TQXCustomGraph&) {}

TKRVProblem* TKRVXYGraphComponent::Problem() const { return owner_ ? owner_->Problem() : nullptr; }

rtl::Color TKRVXYGraphComponent::DisplayColor(rtl::Color color) const {
  return owner_ ? owner_->DisplayColor(color) : color;
}

QString TKRVXYGraphComponent::GraphName() const { return owner_ ? owner_->Name() : QString(); }

// The handler looks up the resolver at each evaluation, not at binding, so one call per expression
// is enough for all later scopes. It keeps this component's address, so the component must stay
// where it is as long as the expression can be evaluated.
void TKRVXYGraphComponent::BindReferences(TKRVExpression& expression) {
  expression.SetOnInputValue(
      [this](const TKRVExprObject&, const QString& name, const Variant& arguments, const QString& member) {
        return ResolveReference(name, arguments, member);
      });
}

// Outside a ReferenceScope there is no resolver, so each name ends in the exception. The message
// repeats the reference as it was asked for: <A.x> with a member, <A> without.
Variant TKRVXYGraphComponent::ResolveReference(const QString& name, const Variant& arguments, const QString& member) {
  Variant value;
  if (resolver_ && resolver_(name, arguments, member, value)) return value;
  if (member.isEmpty()) throw KrvError(QStringLiteral("Unknown object <%1>").arg(name));
  throw KrvError(QStringLiteral("Unknown object <%1.%2>").arg(name, member));
}

// The owner's fault list gets message and cause as one reason even when there is no problem to log
// to; the log gets them as two entries.
void TKRVXYGraphComponent::LogError(const QString& message, const std::exception& error) const {
  if (owner_) owner_->Faults.Add(message + u' ' + ExceptionMessage(error));
  TKRVProblem* problem = Problem();
  if (!problem) return;
  // A spent budget is said once, not again by every part it stops.
  const bool overBudget = dynamic_cast<const TKRVOverBudgetException*>(&error) != nullptr;
  // The search below relies on a log line ending in a tab and then the message; a change to that
  // line format would let the repeats back in.
  const QString said = u'\t' + ExceptionMessage(error);
  const QStringList& log = problem->ActivityLog();
  if (overBudget && std::any_of(log.begin(), log.end(), [&](const QString& line) { return line.endsWith(said); })) return;
  problem->Log(message);
  problem->Log(ExceptionMessage(error));
}

void TKRVXYGraphComponent::WriteXML(xml::Element element) {
  SetFlag(element, "hide", !Visible);
  if (!Label.trimmed().isEmpty()) element.setAttribute("label", Label.trimmed());
  if (!Title.trimmed().isEmpty()) element.setAttribute("title", Title.trimmed());
}

void TKRVXYGraphComponent::ReadXML(const xml::Element& element) {
  Visible = !ReadFlag(element, "hide");
  Label = element.attribute(u"label");
  Title = element.attribute(u"title").trimmed();
}

// Whatever ReadXML leaves unread is kept with the keywords, and WriteElement puts it back, so that
// reading and saving does not lose parts this code does not know. Calling ReadXML directly skips
// that step.
void TKRVXYGraphComponent::ReadElement(const xml::Element& element) {
  Keywords.KeepUnread(UnreadPartsScope::Read(element, [&] { ReadXML(element); }));
}

// The counterpart of ReadElement: the known parts first, then those kept as unread.
void TKRVXYGraphComponent::WriteElement(xml::Element element) {
  WriteXML(element);
  Keywords.WriteUnread(element);
}

// ---- label ----

TKRVXYLabel::TKRVXYLabel(TKRVXYGraphBase* owner) : TKRVXYGraphComponent(owner) {
  SetProblem(Problem());
  BindReferences(X);
  BindReferences(Y);
}

// An exception ends here as a log entry, so one failing label does not stop the caller from adding
// the next part.
void TKRVXYLabel::AddToGraph(TQXCustomGraph& control) {
  try {
    PlaceOn(control);
  } catch (const std::exception& e) {
    LogError(QStringLiteral("Error creating graph label <%1> for graph %2.").arg(Text, GraphName()), e);
  }
}

// Works out the position first and creates the part afterwards, so a coordinate that throws or has
// no value leaves nothing on the control. The scope lasts for the whole method because both X and
// Y may name plots.
void TKRVXYLabel::PlaceOn(TQXCustomGraph& control) {
  const ReferenceScope scope(*this);
  double x = kNaN, y = kNaN;
  int offset = 0;
  switch (Units) {
    case IntersectUnits: {
      const TQXGraphPt point = GraphObject() ? GraphObject()->GetPlotIntersection(PlotInt1, PlotInt2)
                                             : TQXGraphPt{kNaN, kNaN};
      x = point.X;
      y = point.Y;
      break;
    }
    // In tick units the two expressions change roles: X is the position along the axis and Y is an
    // extra label margin. The other coordinate is fixed at 0.
    case XTickUnits:
      x = OrderedPairXOrValue(X.Evaluate()).toDouble();
      y = 0;
      // Rounds to a whole margin, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
      offset = static_cast<int>(std::lround(OrderedPairYOrValue(Y.Evaluate()).toDouble()));
      break;
    case YTickUnits:
      // The position on the y axis also comes from the X expression, not from Y.
      y = OrderedPairXOrValue(X.Evaluate()).toDouble();
      x = 0;
      offset = static_cast<int>(std::lround(OrderedPairYOrValue(Y.Evaluate()).toDouble()));
      break;
    default:
      x = OrderedPairXOrValue(X.Evaluate()).toDouble();
      y = OrderedPairYOrValue(Y.Evaluate()).toDouble();
      break;
  }
  // A position without a value, such as plots that do not meet, is no error: the label is left out
  // and nothing is logged.
  if (std::isnan(x) || std::isnan(y)) return;
  TKRVProblem* problem = Problem();
  auto expand = [&](const QString& text) {
    if (!problem) return text;
    return Formula ? problem->ExpandTextEx(text, 16) : problem->ExpandText(text);
  };
  auto* part = new TQXGraphLabel(&control);
  part->SetText(expand(Text));
  part->SetFont(
      CanvasFont{FontSpec{QStringLiteral("Times New Roman"), 10}, static_cast<quint32>(DisplayColor(LabelColor)), 96});
  part->SetLocationX(x);
  part->SetLocationY(y);
  // The offset is added to the margin the part already has, so an offset of 0 keeps the default.
  if (Units == XTickUnits || Units == YTickUnits) part->SetLabelMargin(part->LabelMargin() + offset);
  // Indexed by Units in the order of kUnitWords. The third entry is PlotCoords because an
  // intersection has already been turned into plot coordinates above.
  static const TQXGraphLocationUnits kPartUnits[] = {PlotCoords, GraphPercent, PlotCoords, XAxis, YAxis};
  // The clamps keep a number outside the lists from reading past the table or casting to no
  // enumerator: units of 7 become 4, and -1 becomes 0.
  part->SetLocationUnits(kPartUnits[std::clamp(Units, 0, 4)]);
  part->SetHAlignment(static_cast<TQXHAlignment>(std::clamp(HAlign, 0, 2)));
  part->SetVAlignment(static_cast<TQXVAlignment>(std::clamp(VAlign, 0, 2)));
  part->SetSymbol(static_cast<TQXGRShape>(std::clamp(Symbol, 0, 6)));
  part->SetFillSymbol(FillSymbol);
  part->SetSymbolColor(DisplayColor(SymbolColor));
  part->SetSymbolBackground(DisplayColor(SymbolBackground));
  part->SetSymbolSize(SymbolSize);
  part->SetFormula(Formula);
  part->SetInterpretFunctions(InterpretFunctions);
  part->SetExtendToXAxis(ExtendToXAxis);
  part->SetExtendToYAxis(ExtendToYAxis);
  part->SetLabelXAxis(LabelXAxis);
  part->SetLabelYAxis(LabelYAxis);
  part->SetLabelX(expand(LabelXText));
  part->SetLabelY(expand(LabelYText));
  part->SetHint(problem ? problem->ExpandText(Title).trimmed() : Title.trimmed());
}

void TKRVXYLabel::SetProblem(TKRVProblem* problem) {
  X.SetProblem(problem);
  Y.SetProblem(problem);
}

QString TKRVXYLabel::GetDescription() const {
  return QStringLiteral("%1 at {%2,%3}").arg(Text, X.Text(), Y.Text());
}

// Values equal to their default are mostly left out, so each default here must match the one
// ReadXML fills in; otherwise an untouched label would come back changed.
void TKRVXYLabel::WriteXML(xml::Element element) {
  TKRVXYGraphComponent::WriteXML(element);
  element.setAttribute("x", X.Text());
  element.setAttribute("y", Y.Text());
  Keywords.Write(element, u"symbols", kSymbolWords, Symbol, 0);
  SetFlag(element, "fillsymbol", FillSymbol);
  SetColorUnless(element, "symbolcolor", SymbolColor, rtl::clBlack);
  SetColorUnless(element, "symbolbg", SymbolBackground, rtl::clWhite);
  if (!Text.isEmpty()) element.setAttribute("text", Text);
  SetColorUnless(element, "labelcolor", LabelColor, rtl::clBlack);
  Keywords.Write(element, u"valign", kVAlignWords, VAlign, 0);
  Keywords.Write(element, u"halign", kHAlignWords, HAlign, 0);
  Keywords.Write(element, u"units", kUnitWords, Units, PlotUnits);
  // 2 is also what ReadXML takes when the size is missing.
  if (SymbolSize != 2) element.setAttribute("size", QString::number(SymbolSize));
  SetFlag(element, "formula", Formula);
  SetFlag(element, "intfuncs", InterpretFunctions);
  SetFlag(element, "extendx", ExtendToXAxis);
  SetFlag(element, "extendy", ExtendToYAxis);
  SetFlag(element, "labelx", LabelXAxis);
  SetFlag(element, "labely", LabelYAxis);
  if (!LabelXText.isEmpty()) element.setAttribute("labelxtext", LabelXText);
  if (!LabelYText.isEmpty()) element.setAttribute("labelytext", LabelYText);
  if (!PlotInt1.trimmed().isEmpty()) element.setAttribute("plotint1", PlotInt1.trimmed());
  if (!PlotInt2.trimmed().isEmpty()) element.setAttribute("plotint2", PlotInt2.trimmed());
}

void TKRVXYLabel::ReadXML(const xml::Element& element) {
  TKRVXYGraphComponent::ReadXML(element);
  // Gives both expressions the owner's current problem before their new text is set.
  SetProblem(Problem());
  X.SetText(element.attribute(u"x"));
  Y.SetText(element.attribute(u"y"));
  Symbol = Keywords.Read(u"symbols", element.attribute(u"symbols"), kSymbolWords, 0);
  FillSymbol = ReadFlag(element, "fillsymbol");
  SymbolColor = ReadColor(element, "symbolcolor", rtl::clBlack);
  SymbolBackground = ReadColor(element, "symbolbg", rtl::clWhite);
  Text = element.attribute(u"text");
  LabelColor = ReadColor(element, "labelcolor", rtl::clBlack);
  VAlign = Keywords.Read(u"valign", element.attribute(u"valign"), kVAlignWords, 0);
  HAlign = Keywords.Read(u"halign", element.attribute(u"halign"), kHAlignWords, 0);
  Units = Keywords.Read(u"units", element.attribute(u"units"), kUnitWords, PlotUnits);
  SymbolSize = XmlStrToInt(element.attribute(u"size"), 2);
  Formula = ReadFlag(element, "formula");
  InterpretFunctions = ReadFlag(element, "intfuncs");
  ExtendToXAxis = ReadFlag(element, "extendx");
  ExtendToYAxis = ReadFlag(element, "extendy");
  LabelXAxis = ReadFlag(element, "labelx");
  LabelYAxis = ReadFlag(element, "labely");
  LabelXText = element.attribute(u"labelxtext");
  LabelYText = element.attribute(u"labelytext");
  PlotInt1 = element.attribute(u"plotint1");
  PlotInt2 = element.attribute(u"plotint2");
  // A label has no child elements of its own, so those present are handed over to be kept as
  // unread.
  UnreadPartsScope::KeepChildren(element);
}

// ---- data point ----

TKRVXYPlotDataPoint::TKRVXYPlotDataPoint(TKRVXYGraphComponent* owner) : Owner(owner) {
  // A point without an owner gets no problem, and its expressions stand alone.
  SetProblem(owner ? owner->Problem() : nullptr);
}

void TKRVXYPlotDataPoint::SetProblem(TKRVProblem* problem) {
  X.SetProblem(problem);
  Y.SetProblem(problem);
}

void TKRVXYPlotDataPoint::WriteXML(xml::Element element) const {
  element.setAttribute("x", X.Text());
  element.setAttribute("y", Y.Text());
}

void TKRVXYPlotDataPoint::ReadXML(const xml::Element& element) {
  SetProblem(Owner ? Owner->Problem() : nullptr);
  X.SetText(element.attribute(u"x"));
  Y.SetText(element.attribute(u"y"));
  UnreadPartsScope::KeepChildren(element);
}

// ---- shape ----

TKRVXYShape::TKRVXYShape(TKRVXYGraphBase* owner) : TKRVXYGraphComponent(owner) {
  // There are no vertices yet, so only the condition is bound here; AddVertex binds each vertex as
  // it comes.
  SetProblem(Problem());
  BindReferences(Condition);
}

// Evaluates the vertices on first use. The count can exceed the number of vertices, since one
// vertex with array values gives several points.
int TKRVXYShape::PointCount() {
  if (points_.empty()) EvaluateVertices();
  return static_cast<int>(points_.size());
}

// The index starts at 0 here, unlike the vertex numbers in expressions, which start at 1. An index
// out of range, negative included, throws from at().
TQXGraphPt TKRVXYShape::GetPointValue(int index) {
  if (points_.empty()) EvaluateVertices();
  return points_.at(static_cast<size_t>(index));
}

// Vertex numbers count the points evaluated so far, so a vertex may name the ones
// before it.
bool TKRVXYShape::GetVertexValue(int index, const QString& property, Variant& value) {
  // False is not a failure: the name is then looked up among the graph's plots.
  if (index < 1 || index > static_cast<int>(points_.size())) return false;
  const TQXGraphPt& p = points_[static_cast<size_t>(index - 1)];
  // Vertex 2 of points (0,0), (3,4) gives 3 for "x" or "X", 4 for "y", and the pair (3,4) when no
  // property is named. Any other property is refused.
  if (property.compare(u"x", Qt::CaseInsensitive) == 0) value = Variant(p.X);
  else if (property.compare(u"y", Qt::CaseInsensitive) == 0) value = Variant(p.Y);
  else if (property.isEmpty()) value = VarOrderedPairCreate(Variant(p.X), Variant(p.Y));
  else return false;
  return true;
}

namespace {
// Element j of an array value, NaN past its end; a single value stands for itself.
double ElementOrNaN(const Variant& value, size_t j) {
  if (!value.isArray()) return value.toDouble();
  const VariantArray& items = value.asArray();
  return j < items.size() ? items[j].toDouble() : kNaN;
}
}  // namespace

// Rebuilds the cached points in vertex order. Each point is stored as soon as it is known, because
// GetVertexValue reads the same list while later vertices are still being evaluated.
void TKRVXYShape::EvaluateVertices() {
  points_.clear();
  const ReferenceScope scope(*this, [this](int index, const QString& property, Variant& value) {
    return GetVertexValue(index, property, value);
  });
  for (auto& vertex : vertices_) {
    try {
      const Variant xValue = vertex->X.Evaluate();
      Variant x = OrderedPairXOrValue(xValue), y;
      // A pair in X fills both coordinates only when Y is blank: X of (2,3) gives the point (2,3).
      // With Y filled in, X gives 2 and Y is evaluated for itself.
      if (xValue.kind() == VarKind::OrderedPair && vertex->Y.IsEmpty())
        y = OrderedPairYOrValue(xValue);
      else
        y = OrderedPairYOrValue(vertex->Y.Evaluate());
      if (x.isArray() || y.isArray()) {
        // The longer array sets the number of points and a single value is repeated: x {1,2,3}
        // with y 5 gives (1,5), (2,5), (3,5). With y {4,5} the third point is (3,NaN), which keeps
        // the shape from being drawn.
        const size_t n = std::max(x.isArray() ? x.asArray().size() : 1, y.isArray() ? y.asArray().size() : 1);
        for (size_t j = 0; j < n; ++j) points_.push_back({ElementOrNaN(x, j), ElementOrNaN(y, j)});
      } else {
        points_.push_back({x.toDouble(), y.toDouble()});
      }
    } catch (const std::exception&) {
      // A failed vertex still takes a place in the list, so a following vertex does not slip into
      // its number; the NaN then stops AddToGraph from drawing the shape.
      points_.push_back({kNaN, kNaN});
    }
  }
}

// A blank condition, or one that fails to evaluate, counts as not holding, so the shape falls back
// to its normal colours.
bool TKRVXYShape::ConditionHolds() {
  if (Condition.IsEmpty()) return false;
  try {
    // Must come before the scope below: EvaluateVertices opens a scope of its own, and its end
    // would clear the resolver the condition needs.
    if (points_.empty()) EvaluateVertices();
    const ReferenceScope scope(*this, [this](int index, const QString& property, Variant& value) {
      return GetVertexValue(index, property, value);
    });
    return Condition.Evaluate().toBool();
  } catch (const std::exception&) {
    return false;
  }
}

void TKRVXYShape::AddToGraph(TQXCustomGraph& control) {
  try {
    if (points_.empty()) EvaluateVertices();
    // One point without a value drops the whole shape, since leaving out just that point would
    // draw a different figure.
    for (const TQXGraphPt& p : points_)
      if (std::isnan(p.X) || std::isnan(p.Y)) return;
    const bool conditional = ConditionHolds();
    const rtl::Color line = conditional ? CondLineColor : LineColor;
    const rtl::Color fill = conditional ? CondFillColor : FillColor;
    auto* part = new TQXGraphShape(&control);
    // clNone means no outline or no fill, so it only switches the line or the fill off and is
    // never converted to a colour.
    part->SetOutlined(line != rtl::clNone);
    part->SetFilled(fill != rtl::clNone);
    if (line != rtl::clNone) part->SetLineColor(Color32FromColor(rtl::ColorToRGB(DisplayColor(line))));
    if (fill != rtl::clNone) part->SetFillColor(Color32FromColor(rtl::ColorToRGB(DisplayColor(fill))));
    // A hidden shape is still added to the control, only marked as not visible.
    part->SetVisible(Visible);
    for (const TQXGraphPt& p : points_) part->AddPoint(p);
    TKRVProblem* problem = Problem();
    part->SetHint(problem ? problem->ExpandText(Title).trimmed() : Title.trimmed());
  } catch (const std::exception& e) {
    LogError(QStringLiteral("Error creating graph shape <%1> for graph %2.").arg(GetDescription(), GraphName()), e);
  }
}

void TKRVXYShape::SetProblem(TKRVProblem* problem) {
  Condition.SetProblem(problem);
  for (auto& vertex : vertices_) vertex->SetProblem(problem);
}

// Vertices need to be added through here: it binds their expressions to this shape's references
// and drops the cached points. The returned reference is to the vertex the list owns.
TKRVXYPlotDataPoint& TKRVXYShape::AddVertex(int index) {
  TKRVXYPlotDataPoint& added = InsertAt(vertices_, index, std::make_unique<TKRVXYPlotDataPoint>(this));
  BindReferences(added.X);
  BindReferences(added.Y);
  // The cached points no longer match the vertices; the next use evaluates them again.
  points_.clear();
  return added;
}

QString TKRVXYShape::GetDescription() const {
  QString text;
  for (const auto& vertex : vertices_) {
    if (!text.isEmpty()) text += QStringLiteral(", ");
    text += QStringLiteral("{") + vertex->X.Text() + QStringLiteral(", ") + vertex->Y.Text() + QStringLiteral("}");
    // Tested after a whole vertex, so none is cut in the middle. With each vertex written as {0,
    // 0}, six make 46 characters; the seventh makes 54 and ends the text.
    if (text.size() > 50) {
      text += QStringLiteral("...");
      break;
    }
  }
  return text;
}

void TKRVXYShape::WriteXML(xml::Element element) {
  TKRVXYGraphComponent::WriteXML(element);
  SetColorUnless(element, "linecolor", LineColor, rtl::clBlack);
  SetColorUnless(element, "fillcolor", FillColor, rtl::clBlack);
  SetColorUnless(element, "condlinecolor", CondLineColor, rtl::clBlack);
  SetColorUnless(element, "condfillcolor", CondFillColor, rtl::clBlack);
  if (!Condition.Text().trimmed().isEmpty()) element.setAttribute("condexpr", Condition.Text().trimmed());
  xml::Element data = element.appendElement("data");
  for (const auto& vertex : vertices_) {
    if (!vertex->IsEmpty()) vertex->WriteXML(data.appendElement("pt"));
  }
}

void TKRVXYShape::ReadXML(const xml::Element& element) {
  TKRVXYGraphComponent::ReadXML(element);
  SetProblem(Problem());
  LineColor = ReadColor(element, "linecolor", rtl::clBlack);
  FillColor = ReadColor(element, "fillcolor", rtl::clBlack);
  CondLineColor = ReadColor(element, "condlinecolor", rtl::clBlack);
  CondFillColor = ReadColor(element, "condfillcolor", rtl::clBlack);
  Condition.SetText(element.attribute(u"condexpr"));
  // Reading replaces the vertices. Several data elements are joined, in document order, into one
  // list.
  vertices_.clear();
  for (const xml::Element& data : element.childElements()) {
    if (!SameXmlName(data.name(), "data")) {
      UnreadPartsScope::KeepChild(data);
      continue;
    }
    for (const xml::Element& pt : data.childElements()) {
      // The vertex is added and bound first, and its texts are read into it afterwards.
      if (SameXmlName(pt.name(), "pt")) AddVertex(-1).ReadXML(pt);
      else UnreadPartsScope::KeepChild(pt);
    }
  }
  // Needed when the element holds no pt: AddVertex is then not called, and points of the former
  // vertices would remain.
  points_.clear();
}

// ---- region ----

TKRVXYRegion::TKRVXYRegion(TKRVXYGraphBase* owner) : TKRVXYGraphComponent(owner) { SetProblem(Problem()); }

void TKRVXYRegion::SetProblem(TKRVProblem* problem) {
  X.SetProblem(problem);
  Y.SetProblem(problem);
}

void TKRVXYRegion::AddToGraph(TQXCustomGraph& control) {
  // A blank coordinate means there is no region to draw; this is not reported as an error.
  if (X.IsEmpty() || Y.IsEmpty()) return;
  try {
    // Both values are taken before the part is created, so a failing expression leaves no part
    // behind.
    const double x = X.Evaluate().toDouble();
    const double y = Y.Evaluate().toDouble();
    auto* part = new TQXGraphRegion(&control);
    part->SetLocationX(x);
    part->SetLocationY(y);
    // The part gets twice the stored offset in each direction: an XOffset of 3 is passed on as 6.
    part->SetOffsetX(2 * XOffset);
    part->SetOffsetY(2 * YOffset);
    part->SetColor(DisplayColor(Color));
  } catch (const std::exception& e) {
    LogError(QStringLiteral("Error creating graph region <%1> for graph %2.").arg(GetDescription(), GraphName()), e);
  }
}

QString TKRVXYRegion::GetDescription() const {
  return QStringLiteral("%1 at {%2,%3}").arg(rtl::ColorToString(Color), X.Text(), Y.Text());
}

void TKRVXYRegion::WriteXML(xml::Element element) {
  TKRVXYGraphComponent::WriteXML(element);
  element.setAttribute("x", X.Text());
  element.setAttribute("y", Y.Text());
  // Colour and offsets are written even at their defaults, unlike a label's colours and size.
  SetColor(element, "color", Color);
  element.setAttribute("xoff", QString::number(XOffset));
  element.setAttribute("yoff", QString::number(YOffset));
}

void TKRVXYRegion::ReadXML(const xml::Element& element) {
  TKRVXYGraphComponent::ReadXML(element);
  SetProblem(Problem());
  const QString x = element.attribute(u"x"), y = element.attribute(u"y");
  // A missing or blank coordinate reads as 0, so a region saved with a blank x comes back at x =
  // 0, although AddToGraph skips a region whose x is blank.
  X.SetText(x.isEmpty() ? QStringLiteral("0") : x);
  Y.SetText(y.isEmpty() ? QStringLiteral("0") : y);
  Color = ReadColor(element, "color", rtl::clRed);
  XOffset = XmlStrToInt(element.attribute(u"xoff"), 0);
  YOffset = XmlStrToInt(element.attribute(u"yoff"), 0);
  UnreadPartsScope::KeepChildren(element);
}

}  // namespace krv
