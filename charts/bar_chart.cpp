/*
 * Keeps a bar chart as settings, bars and labels whose numbers are expressions, and evaluates them
 * into a TQXBarChart whenever the control is refreshed. RefreshControl leads to SetupControl,
 * which clears the control, sets the axis, and then has each visible bar and label add itself.
 * Problems found on the way gather in Faults, and UpdateRVItem raises them after the base class
 * has done its update. Reading and writing XML have to agree on the defaults, because several
 * settings are written only when they differ from them.
 */
#include "charts/bar_chart.h"

#include <cmath>

#include "charts/bar_chart_control.h"
#include "charts/chart_value.h"
#include "charts/chart_xml.h"
#include "core/variant.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "document/xml_readers.h"
#include "equation/rv_items.h"
#include "graph/gr_utils.h"
#include "graph/graph_axis.h"
#include "graph/graph_label.h"
#include "platform/exception_message.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

// ExpandTextEx: the text is formula markup.
constexpr int kExpandFormula = 16;

// Without a problem there is nothing to expand the text against, so it is shown as written.
QString expanded(TKRVProblem* problem, const QString& text) { return problem ? problem->ExpandText(text) : text; }

}  // namespace

// --- components

void TKRVBarChartComponent::WriteXML(xml::Element element) { chart_xml::SetFlag(element, "hide", !Visible); }

// The attribute stores the opposite of Visible, here and in WriteXML; both have to stay inverted.
void TKRVBarChartComponent::ReadXML(const xml::Element& element) { Visible = !chart_xml::ReadFlag(element, "hide"); }

// Runs ReadXML inside a scope that records what it leaves unread, and keeps that in Keywords for
// WriteElement to put back. Loading through ReadXML directly would lose those parts on the next
// save.
void TKRVBarChartComponent::ReadElement(const xml::Element& element) {
  Keywords.KeepUnread(UnreadPartsScope::Read(element, [&] { ReadXML(element); }));
}

void TKRVBarChartComponent::WriteElement(xml::Element element) {
  WriteXML(element);
  Keywords.WriteUnread(element);
}

TKRVBarPiece::TKRVBarPiece(TKRVBarChart& chart) : TKRVBarChartComponent(chart) { Value.SetProblem(chart.Problem()); }

// Expands the text first, because BarValue takes it as the name of the value it checks. The
// chart's value axis must already have its minimum and maximum, as the value is evaluated against
// them.
void TKRVBarPiece::AddToGraph(TQXBarChart& chart) {
  auto* bar = new TQXBar(&chart);
  bar->SetText(expanded(GetChart().Problem(), Text));
  const TQXGraphAxis& axis = chart.ValueAxis();
  const ChartValue value = BarValue(bar->Text(), Value, axis.Minimum(), axis.Maximum());
  // A fault is only recorded: the bar is still added with the number BarValue returned, so the
  // other bars keep their places.
  if (!value.fault.isEmpty()) GetChart().Faults.Add(QStringLiteral("Error in object %1: %2").arg(GetChart().Name(), value.fault));
  bar->SetBarValue(value.number);
  bar->SetColor(Color);
  bar->SetOutlineColor(LineColor);
  bar->SetHideFromLegend(HideLegend);
}

void TKRVBarPiece::WriteXML(xml::Element element) {
  TKRVBarChartComponent::WriteXML(element);
  chart_xml::SetColor(element, QStringLiteral("linecolor"), LineColor);
  chart_xml::SetColor(element, QStringLiteral("color"), Color);
  element.setAttribute(QStringLiteral("value"), Value.Text());
  element.setAttribute(QStringLiteral("text"), Text);
  chart_xml::SetFlag(element, "hidelegend", HideLegend);
}

void TKRVBarPiece::ReadXML(const xml::Element& element) {
  TKRVBarChartComponent::ReadXML(element);
  Value.SetProblem(GetChart().Problem());
  LineColor = chart_xml::ReadColor(element, "linecolor", rtl::clBlack);
  Color = chart_xml::ReadColor(element, "color", rtl::clBlack);
  Value.SetText(element.attribute(u"value"));
  Text = element.attribute(u"text");
  HideLegend = chart_xml::ReadFlag(element, "hidelegend");
  UnreadPartsScope::KeepChildren(element);
}

TKRVBarLabel::TKRVBarLabel(TKRVBarChart& chart) : TKRVBarChartComponent(chart) {
  X.SetProblem(chart.Problem());
  Y.SetProblem(chart.Problem());
}

QString TKRVBarLabel::GetDescription() { return QStringLiteral("%1 at {%2,%3}").arg(Text, X.Text(), Y.Text()); }

// Evaluates the position and builds a label from it. A failure costs only this label and is
// logged, not added to Faults, so the rest of the chart is still drawn and UpdateRVItem raises
// nothing for it.
void TKRVBarLabel::AddToGraph(TQXBarChart& chart) {
  TKRVProblem* problem = GetChart().Problem();
  try {
    // Both coordinates are evaluated before the label is created, so one that fails to evaluate
    // leaves no half-set label on the chart.
    const double x = X.Evaluate().toDouble();
    const double y = Y.Evaluate().toDouble();
    auto* label = new TQXGraphLabel(&chart);
    // Formula markup is expanded only with a problem at hand; otherwise the text takes the plain
    // route, which also copes with a null problem.
    label->SetText(Formula && problem ? problem->ExpandTextEx(Text, kExpandFormula) : expanded(problem, Text));
    label->SetFont(CanvasFont{FontSpec{QStringLiteral("Times New Roman"), 10}, static_cast<quint32>(LabelColor), 96});
    label->SetLocationX(x);
    label->SetLocationY(y);
    label->SetLocationUnits(Units == 1 ? GraphPercent : PlotCoords);
    // The stored numbers are cast straight to the graph's enums here and for the shape below, so
    // the keyword lists that ReadXML looks them up in must keep the same order as those enums.
    label->SetHAlignment(static_cast<TQXHAlignment>(HAlign));
    label->SetVAlignment(static_cast<TQXVAlignment>(VAlign));
    label->SetSymbol(static_cast<TQXGRShape>(Symbol));
    label->SetFillSymbol(FillSymbol);
    label->SetSymbolColor(SymbolColor);
    label->SetSymbolBackground(SymbolBg);
    label->SetSymbolSize(Size);
    label->SetFormula(Formula);
    label->SetInterpretFunctions(IntFuncs);
  } catch (const std::exception& e) {
    // Without a problem there is no log, and the label is dropped silently.
    if (!problem) return;
    problem->Log(QStringLiteral("Error creating graph label <%1> for graph %2.").arg(Text, GetChart().Name()));
    problem->Log(ExceptionMessage(e));
  }
}

// Leaves out values equal to their default. Each default here must match the one in ReadXML: a
// size of 3 is not written, and a missing size is read as 3.
void TKRVBarLabel::WriteXML(xml::Element element) {
  TKRVBarChartComponent::WriteXML(element);
  element.setAttribute(QStringLiteral("x"), X.Text());
  element.setAttribute(QStringLiteral("y"), Y.Text());
  Keywords.Write(element, u"symbols", ShapeKeywords(), Symbol, 0);
  chart_xml::SetFlag(element, "fillsymbol", FillSymbol);
  chart_xml::SetFlag(element, "formula", Formula);
  chart_xml::SetFlag(element, "intfuncs", IntFuncs);
  chart_xml::SetColorUnless(element, QStringLiteral("symbolcolor"), SymbolColor, rtl::clBlack);
  chart_xml::SetColorUnless(element, QStringLiteral("symbolbg"), SymbolBg, rtl::RGB(255, 255, 255));
  if (!Text.isEmpty()) element.setAttribute(QStringLiteral("text"), Text);
  chart_xml::SetColorUnless(element, QStringLiteral("labelcolor"), LabelColor, rtl::clBlack);
  Keywords.Write(element, u"valign", VAlignmentKeywords(), VAlign, 0);
  Keywords.Write(element, u"halign", HAlignmentKeywords(), HAlign, 0);
  if (Units == 1) element.setAttribute(QStringLiteral("units"), QStringLiteral("graph"));
  if (Size != 3) element.setAttribute(QStringLiteral("size"), QString::number(Size));
}

void TKRVBarLabel::ReadXML(const xml::Element& element) {
  TKRVBarChartComponent::ReadXML(element);
  X.SetProblem(GetChart().Problem());
  Y.SetProblem(GetChart().Problem());
  X.SetText(element.attribute(u"x"));
  Y.SetText(element.attribute(u"y"));
  // A negative result from the lookup becomes 0, the first keyword, so Symbol can be cast to a
  // shape later. The two alignments are treated the same way.
  Symbol = std::max(0, Keywords.Read(u"symbols", element.attribute(u"symbols"), ShapeKeywords(), 0));
  FillSymbol = chart_xml::ReadFlag(element, "fillsymbol");
  Formula = chart_xml::ReadFlag(element, "formula");
  IntFuncs = chart_xml::ReadFlag(element, "intfuncs");
  SymbolColor = chart_xml::ReadColor(element, "symbolcolor", rtl::clBlack);
  SymbolBg = chart_xml::ReadColor(element, "symbolbg", rtl::RGB(255, 255, 255));
  Text = element.attribute(u"text");
  LabelColor = chart_xml::ReadColor(element, "labelcolor", rtl::clBlack);
  VAlign = std::max(0, Keywords.Read(u"valign", element.attribute(u"valign"), VAlignmentKeywords(), 0));
  HAlign = std::max(0, Keywords.Read(u"halign", element.attribute(u"halign"), HAlignmentKeywords(), 0));
  // Any text other than "graph", a missing attribute included, means plot coordinates.
  Units = element.attribute(u"units").compare(u"graph", Qt::CaseInsensitive) == 0 ? 1 : 0;
  Size = XmlStrToInt(element.attribute(u"size"), 3);
  UnreadPartsScope::KeepChildren(element);
}

// --- chart

TKRVBarChart::TKRVBarChart() : TKRVNamedObject(ObjectKind::BarChart, QStringLiteral("BarChart")) {
  // These values serve a chart made from scratch. ReadXML blanks them before it looks for an axis
  // element, so they never stand in for values missing from a stored chart.
  Minimum.SetText(QStringLiteral("0"));
  Maximum.SetText(QStringLiteral("100"));
  TickSpacing.SetText(QStringLiteral("5"));
}

TKRVBarChart::~TKRVBarChart() = default;

// The chart owns the bar. The pointer survives later additions, since the vector holds pointers
// and not the bars themselves, and ends with DeleteBar, Clear or the chart.
TKRVBarPiece* TKRVBarChart::AddBar() {
  bars_.push_back(std::make_unique<TKRVBarPiece>(*this));
  return bars_.back().get();
}

// The index is not checked and must name an existing bar; erasing at or past the end is undefined.
// DeleteLabel has the same precondition.
void TKRVBarChart::DeleteBar(int index) { bars_.erase(bars_.begin() + index); }

TKRVBarLabel* TKRVBarChart::AddLabel() {
  labels_.push_back(std::make_unique<TKRVBarLabel>(*this));
  return labels_.back().get();
}

void TKRVBarChart::DeleteLabel(int index) { labels_.erase(labels_.begin() + index); }

// Passes the new problem to every expression of the chart, its bars and its labels. An expression
// added to any of these classes has to be bound here too, or it would stay with the former
// problem.
void TKRVBarChart::SetProblem(TKRVProblem* problem) {
  TKRVNamedObject::SetProblem(problem);
  for (TKRVExpression* e : {&Minimum, &Maximum, &TickSpacing}) e->SetProblem(problem);
  for (auto& bar : bars_) bar->Value.SetProblem(problem);
  for (auto& label : labels_) {
    label->X.SetProblem(problem);
    label->Y.SetProblem(problem);
  }
}

// Drops the bars and labels from the last to the first. The chart's own settings, such as BarWidth
// and the axis expressions, are not touched here.
void TKRVBarChart::Clear() {
  TKRVNamedObject::Clear();
  while (!bars_.empty()) bars_.pop_back();
  while (!labels_.empty()) labels_.pop_back();
}

// Sets every attribute-based setting, falling back to a default where one is missing, and then
// adds a bar or label for each child in document order. Children of other names are handed to the
// unread parts, not dropped.
void TKRVBarChart::ReadXML(const xml::Element& element) {
  TKRVNamedObject::ReadXML(element);
  Grid = chart_xml::ReadFlag(element, "grid");
  ShowLegend = chart_xml::ReadFlag(element, "legend");
  UseLetters = chart_xml::ReadFlag(element, "useletters");
  ZeroBar = chart_xml::ReadFlag(element, "zerobar");
  Title = element.attribute(u"title");
  BarWidth = XmlStrToInt(element.attribute(u"barwidth"), 20);
  BarHeight = XmlStrToInt(element.attribute(u"barheight"), 400);
  BarGap = XmlStrToInt(element.attribute(u"bargap"), 25);
  // The result is the position in the word list, so 1 is "horizontal"; a missing or unknown word
  // falls back to 0, vertical.
  Horizontal = XmlStrToWord(element.attribute(u"orientation"),
                            {QStringLiteral("vertical"), QStringLiteral("horizontal")}, 0) == 1;
  // The axis settings are reset first because the axis element may be missing, in which case
  // readAxis never runs and values from before the load would remain.
  LabelSpacing = -1;
  AxisTitle.clear();
  TitleVertical = false;
  for (TKRVExpression* e : {&Minimum, &Maximum, &TickSpacing}) e->SetText(QString());
  for (const xml::Element& child : element.childElements()) {
    if (SameXmlName(child.name(), "axis")) {
      readAxis(child);
    } else if (SameXmlName(child.name(), "bar")) {
      AddBar()->ReadElement(child);
    } else if (SameXmlName(child.name(), "label")) {
      AddLabel()->ReadElement(child);
    } else {
      UnreadPartsScope::KeepChild(child);
    }
  }
}

void TKRVBarChart::readAxis(const xml::Element& element) {
  for (TKRVExpression* e : {&Minimum, &Maximum, &TickSpacing}) e->SetProblem(Problem());
  LabelSpacing = XmlStrToInt(element.attribute(u"labelspacing"), -1);
  AxisTitle = element.attribute(u"title");
  TitleVertical = chart_xml::ReadFlag(element, "titlevertical");
  Minimum.SetText(element.attribute(u"min"));
  Maximum.SetText(element.attribute(u"max"));
  TickSpacing.SetText(element.attribute(u"tickspacing"));
}

// BarWidth, BarHeight and BarGap are written only when they differ from 20, 400 and 25, the
// fallbacks in ReadXML. Changing a number in one place alone would alter charts stored without the
// attribute.
void TKRVBarChart::WriteXML(xml::Element element) {
  TKRVNamedObject::WriteXML(element);
  chart_xml::SetFlag(element, "grid", Grid);
  chart_xml::SetFlag(element, "legend", ShowLegend);
  chart_xml::SetFlag(element, "useletters", UseLetters);
  chart_xml::SetFlag(element, "zerobar", ZeroBar);
  element.setAttribute(QStringLiteral("title"), Title);
  if (BarWidth != 20) element.setAttribute(QStringLiteral("barwidth"), QString::number(BarWidth));
  if (BarHeight != 400) element.setAttribute(QStringLiteral("barheight"), QString::number(BarHeight));
  if (BarGap != 25) element.setAttribute(QStringLiteral("bargap"), QString::number(BarGap));
  if (Horizontal) element.setAttribute(QStringLiteral("orientation"), QStringLiteral("horizontal"));
  writeAxis(element.appendElement(QStringLiteral("axis")));
  // Bars go out in list order, which is also the order ReadXML adds them in and SetupControl draws
  // them in.
  for (const auto& bar : bars_) bar->WriteElement(element.appendElement(QStringLiteral("bar")));
  for (const auto& label : labels_) label->WriteElement(element.appendElement(QStringLiteral("label")));
}

void TKRVBarChart::writeAxis(xml::Element element) {
  if (LabelSpacing != -1) element.setAttribute(QStringLiteral("labelspacing"), QString::number(LabelSpacing));
  element.setAttribute(QStringLiteral("title"), AxisTitle);
  chart_xml::SetFlag(element, "titlevertical", TitleVertical);
  element.setAttribute(QStringLiteral("min"), Minimum.Text());
  element.setAttribute(QStringLiteral("max"), Maximum.Text());
  element.setAttribute(QStringLiteral("tickspacing"), TickSpacing.Text());
}

// Evaluates one axis setting and returns a finite number whatever happens, with 0 for a failure,
// NaN or infinity. An exception is logged whenever there is a problem, but a fault is recorded
// only when `needed` is set.
double TKRVBarChart::axisSetting(TKRVExpression& expression, const char* setting, bool needed) {
  try {
    const double value = expression.Evaluate().toDouble();
    if (std::isfinite(value)) return value;
    if (needed) Faults.AddSetting(Name(), QString::fromLatin1(setting), QStringLiteral("the value is not a finite number"));
    return 0;
  } catch (const std::exception& e) {
    if (TKRVProblem* problem = Problem()) {
      problem->Log(QStringLiteral("Error in object %1 setting %2").arg(Name(), QString::fromLatin1(setting)));
      problem->Log(ExceptionMessage(e));
    }
    if (needed) Faults.AddSetting(Name(), QString::fromLatin1(setting), ExceptionMessage(e));
    return 0;
  }
}

// Checks a single value without a control, by evaluating the chart's own axis expressions.
// SetupControl instead takes the ends from the axis it has just filled.
ChartValue TKRVBarChart::CheckBarValue(const QString& what, TKRVExpression& value) {
  double minimum = 0, maximum = 0;  // an axis that fails checks no range
  try {
    minimum = Minimum.Evaluate().toDouble();
    maximum = Maximum.Evaluate().toDouble();
  } catch (const std::exception&) {
    // Both ends are reset because Minimum may already hold its value when Maximum throws; a
    // leftover 50 against 0 would look like a real range.
    minimum = maximum = 0;
  }
  return BarValue(what, value, minimum, maximum);
}

// The base class goes first and the faults are raised after it, so raising them cannot cut its
// update short.
void TKRVBarChart::UpdateRVItem(rt::RichView& view, rt::ControlItem& item) {
  TKRVNamedObject::UpdateRVItem(view, item);
  Faults.Raise();
}

// Fills the control from scratch on each refresh. The order matters: old contents and faults go
// first, the axis ends are set before the bars that read them, and the final layout calls come
// after all the parts are in.
void TKRVBarChart::SetupControl(TQXBarChart& chart) {
  const DrawingBudgetScope budget;  // every value of the chart together
  // Without this, the faults of an earlier refresh would be raised again after the author had
  // corrected them.
  Faults.Clear();
  chart.ClearAll();
  TKRVProblem* problem = Problem();
  CanvasFont titleFont = chart.TitleFont();
  // The title follows the font of the problem's first text style, or the control's own font when
  // there is no problem; only the size is fixed.
  titleFont.spec.face = problem ? problem->StyleSheet().textStyle(0).fontName : chart.GraphFont().face;
  titleFont.spec.pointSize = 10;
  chart.SetTitleFont(titleFont);
  chart.SetShowGrid(Grid);
  chart.SetZeroBar(ZeroBar);
  chart.Legend().SetVisible(ShowLegend);
  chart.SetGridColor(rtl::RGB(192, 192, 192));
  chart.SetTitle(expanded(problem, Title));
  chart.SetBarSize(BarWidth);
  // The gap and height are stored in hundredths: the default gap of 25 becomes 0.25 and the
  // default height of 400 becomes an aspect of 4.
  chart.SetBarGap(BarGap * 0.01);
  chart.SetBarAspect(BarHeight * 0.01);

  TQXGraphAxis& axis = chart.ValueAxis();
  FontSpec labelFont = axis.LabelFont();
  labelFont.face = QStringLiteral("Arial");
  axis.SetLabelFont(labelFont);
  axis.SetShowMaxArrow(false);
  chart.CategoryAxis().SetShowMaxArrow(false);
  axis.SetTitleFont(FontSpec{titleFont.spec.face, 9});
  const double minimum = axisSetting(Minimum, "axis min", true);
  const double maximum = axisSetting(Maximum, "axis max", true);
  // A blank spacing is allowed: it passes `needed` as false, so a failure gives 0 without a fault,
  // and the spacing check is skipped. Spacing that was written gets both.
  const bool spacingWritten = !TickSpacing.Text().trimmed().isEmpty();
  const double spacing = axisSetting(TickSpacing, "axis tick spacing", spacingWritten);
  if (spacingWritten) Faults.CheckTickSpacing(Name(), QStringLiteral("axis tick spacing"), spacing);
  // An axis left unset (neither end written) is no author's mistake.
  if (!Minimum.Text().isEmpty() || !Maximum.Text().isEmpty())
    Faults.CheckRange(Name(), QStringLiteral("value axis"), minimum, maximum);
  // Has to come before the bars are added, because AddToGraph passes this axis's minimum and
  // maximum to BarValue.
  axis.SetMinimum(minimum);
  axis.SetMaximum(maximum);
  axis.SetTickSpacing(spacing);
  axis.SetLabelSpacing(LabelSpacing);
  axis.SetTitle(expanded(problem, AxisTitle));
  axis.SetAltTitlePos(TitleVertical);
  axis.SetOrigin(aoMinimum);

  chart.SetTitlePosition(tpTop);
  chart.SetOrientation(Horizontal ? barHorizontal : barVertical);
  // Hidden bars and labels are skipped before evaluation, so a mistake in one of them is not
  // reported until it is shown.
  for (const auto& bar : bars_)
    if (bar->Visible) bar->AddToGraph(chart);
  for (const auto& label : labels_)
    if (label->Visible) label->AddToGraph(chart);
  chart.SetUseLetters(UseLetters);
  // Runs once the bars, labels and letter setting are in place, so the axes and the size take all
  // of them into account.
  chart.SetUpAxes();
  chart.ApplyAutoSize();
}

// Creates the control with its number formats, colours and font but no chart contents; those come
// through RefreshControl. The size of 1 by 1 is only a start, as SetupControl ends with
// ApplyAutoSize.
QWidget* TKRVBarChart::NewControl(rt::RichView& view, const QStringList&, const QString&) {
  auto* chart = new TQXBarChart();
  chart->resize(1, 1);
  if (TKRVProblem* problem = Problem()) {
    chart->SetSIComma(problem->SICommaFormatting());
    chart->SetSICommaChar(problem->SICommaChar());
    chart->SetSICommaDecimal(problem->SICommaDecimal());
    chart->SetCurrencyType(static_cast<TCurrencyType>(problem->Currency()));
    // In edit mode the chart takes the problem's object colour as its background; otherwise it is
    // white, as it is without a problem.
    chart->SetColor(problem->EditMode() ? problem->ObjectColor() : rtl::RGB(255, 255, 255));
  } else {
    chart->SetColor(rtl::RGB(255, 255, 255));
  }
  // A disabled Qt widget receives no mouse or keyboard input, so the chart is for display only.
  chart->setEnabled(false);
  if (view.styles()) chart->SetGraphFont(FirstStyleCanvasFont(view.styles()).spec);
  return chart;
}

// A control of another type, or null, is left alone.
void TKRVBarChart::RefreshControl(rt::RichView&, QWidget* control, int&) {
  if (auto* chart = dynamic_cast<TQXBarChart*>(control)) SetupControl(*chart);
}

}  // namespace krv
