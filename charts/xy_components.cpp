#include "charts/xy_components.h"

#include <QStringList>

#include "charts/chart_xml.h"
#include "charts/owned_list.h"
#include "charts/xy_graph_base.h"

namespace krv {

using namespace chart_xml;

namespace {

const QStringList kUnitWords{"plot", "graph", "intersect", "xtick", "ytick"};
const QStringList kVAlignWords{"Top", "Bottom", "Middle"};
const QStringList kHAlignWords{"Left", "Right", "Center"};
const QStringList kSymbolWords{"None", "Circle", "Square", "Diamond", "Cross", "Plus", "Triangle"};

QString wordAt(const QStringList& words, int index) { return words.value(index, words.front()); }

}  // namespace

// ---- component ----

void TKRVXYGraphComponent::AddToGraph(TQXCustomGraph&) {}

TKRVProblem* TKRVXYGraphComponent::Problem() const { return owner_ ? owner_->Problem() : nullptr; }

rtl::Color TKRVXYGraphComponent::DisplayColor(rtl::Color color) const {
  return owner_ ? owner_->DisplayColor(color) : color;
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

// ---- label ----

TKRVXYLabel::TKRVXYLabel(TKRVXYGraphBase* owner) : TKRVXYGraphComponent(owner) { SetProblem(Problem()); }

void TKRVXYLabel::SetProblem(TKRVProblem* problem) {
  X.SetProblem(problem);
  Y.SetProblem(problem);
}

QString TKRVXYLabel::GetDescription() const {
  return QStringLiteral("%1 at {%2,%3}").arg(Text, X.Text(), Y.Text());
}

void TKRVXYLabel::WriteXML(xml::Element element) {
  TKRVXYGraphComponent::WriteXML(element);
  element.setAttribute("x", X.Text());
  element.setAttribute("y", Y.Text());
  if (Symbol != 0) element.setAttribute("symbols", wordAt(kSymbolWords, Symbol));
  SetFlag(element, "fillsymbol", FillSymbol);
  SetColorUnless(element, "symbolcolor", SymbolColor, rtl::clBlack);
  SetColorUnless(element, "symbolbg", SymbolBackground, rtl::clWhite);
  if (!Text.isEmpty()) element.setAttribute("text", Text);
  SetColorUnless(element, "labelcolor", LabelColor, rtl::clBlack);
  if (VAlign != 0) element.setAttribute("valign", wordAt(kVAlignWords, VAlign));
  if (HAlign != 0) element.setAttribute("halign", wordAt(kHAlignWords, HAlign));
  if (Units != PlotUnits) element.setAttribute("units", wordAt(kUnitWords, Units));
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
  SetProblem(Problem());
  X.SetText(element.attribute(u"x"));
  Y.SetText(element.attribute(u"y"));
  Symbol = XmlStrToIndex(element.attribute(u"symbols"), kSymbolWords, 0);
  FillSymbol = ReadFlag(element, "fillsymbol");
  SymbolColor = ReadColor(element, "symbolcolor", rtl::clBlack);
  SymbolBackground = ReadColor(element, "symbolbg", rtl::clWhite);
  Text = element.attribute(u"text");
  LabelColor = ReadColor(element, "labelcolor", rtl::clBlack);
  VAlign = XmlStrToIndex(element.attribute(u"valign"), kVAlignWords, 0);
  HAlign = XmlStrToIndex(element.attribute(u"halign"), kHAlignWords, 0);
  Units = XmlStrToIndex(element.attribute(u"units"), kUnitWords, PlotUnits);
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
}

// ---- data point ----

TKRVXYPlotDataPoint::TKRVXYPlotDataPoint(TKRVXYGraphComponent* owner) : Owner(owner) {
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
}

// ---- shape ----

TKRVXYShape::TKRVXYShape(TKRVXYGraphBase* owner) : TKRVXYGraphComponent(owner) { SetProblem(Problem()); }

void TKRVXYShape::SetProblem(TKRVProblem* problem) {
  Condition.SetProblem(problem);
  for (auto& vertex : vertices_) vertex->SetProblem(problem);
}

TKRVXYPlotDataPoint& TKRVXYShape::AddVertex(int index) {
  TKRVXYPlotDataPoint& added = InsertAt(vertices_, index, std::make_unique<TKRVXYPlotDataPoint>(this));
  points_.clear();
  return added;
}

QString TKRVXYShape::GetDescription() const {
  QString text;
  for (const auto& vertex : vertices_) {
    if (!text.isEmpty()) text += QStringLiteral(", ");
    text += QStringLiteral("{") + vertex->X.Text() + QStringLiteral(", ") + vertex->Y.Text() + QStringLiteral("}");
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
  vertices_.clear();
  for (const xml::Element& data : element.childElements()) {
    if (!SameXmlName(data.name(), "data")) continue;
    for (const xml::Element& pt : data.childElements()) {
      if (SameXmlName(pt.name(), "pt")) AddVertex(-1).ReadXML(pt);
    }
  }
  points_.clear();
}

// ---- region ----

TKRVXYRegion::TKRVXYRegion(TKRVXYGraphBase* owner) : TKRVXYGraphComponent(owner) { SetProblem(Problem()); }

void TKRVXYRegion::SetProblem(TKRVProblem* problem) {
  X.SetProblem(problem);
  Y.SetProblem(problem);
}

QString TKRVXYRegion::GetDescription() const {
  return QStringLiteral("%1 at {%2,%3}").arg(rtl::ColorToString(Color), X.Text(), Y.Text());
}

void TKRVXYRegion::WriteXML(xml::Element element) {
  TKRVXYGraphComponent::WriteXML(element);
  element.setAttribute("x", X.Text());
  element.setAttribute("y", Y.Text());
  SetColor(element, "color", Color);
  element.setAttribute("xoff", QString::number(XOffset));
  element.setAttribute("yoff", QString::number(YOffset));
}

void TKRVXYRegion::ReadXML(const xml::Element& element) {
  TKRVXYGraphComponent::ReadXML(element);
  SetProblem(Problem());
  const QString x = element.attribute(u"x"), y = element.attribute(u"y");
  X.SetText(x.isEmpty() ? QStringLiteral("0") : x);
  Y.SetText(y.isEmpty() ? QStringLiteral("0") : y);
  Color = ReadColor(element, "color", rtl::clRed);
  XOffset = XmlStrToInt(element.attribute(u"xoff"), 0);
  YOffset = XmlStrToInt(element.attribute(u"yoff"), 0);
}

}  // namespace krv
