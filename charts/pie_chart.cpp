/*
 * Holds a pie chart's slices, legend and look as document data, reads and writes them as XML, and
 * fills a TQXPieChart from them. Slice numbers come from TKRVPiePiece::ShownValue, which drawing,
 * label texts and both totals share, so they agree on value and fault. NewControl makes a bare,
 * disabled control with its colour, font and number settings; RefreshControl later fills it
 * through SetupControl and passes on the errors. UpdateRVItem throws when slices without faults of
 * their own add up to nothing.
 */
#include "charts/pie_chart.h"

#include <QStringList>

#include "charts/chart_value.h"
#include "charts/chart_xml.h"
#include "charts/pie_chart_control.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "document/xml_readers.h"
#include "platform/xml/unread_parts.h"
#include "equation/rv_items.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"

namespace krv {

namespace {

// A word's position is cast to TPieSize on reading, so the order must follow that enum. The same
// holds for the legend's two lists and their enums.
const QStringList kSizeWords = {"small", "medium", "large"};
const QStringList kAlignWords = {"left", "right", "top", "bottom"};
// By the stored format: "fraction" stands for the decimal display and "decimal" for the
// fraction display, and both are written back as read.
const QStringList kLabelFormatWords = {"percent", "fraction", "decimal", "datavalues", "lableonly"};

}  // namespace

// --- slices

TKRVPiePiece::TKRVPiePiece(TKRVPieChart& chart) : chart_(chart) { Value.SetProblem(chart.Problem()); }

void TKRVPiePiece::AddToChart(TQXPieChart& control) {
  // The piece is constructed on the control, and no pointer to it is kept here; ClearAll in
  // SetupControl clears the way before pieces are made again.
  auto* piece = new TQXPiePiece(&control);
  piece->SetColor(Color);
  piece->SetOutlineColor(chart_.OutlineColor);
  TKRVProblem* problem = chart_.Problem();
  piece->SetText(problem ? problem->ExpandText(Desc) : Desc);
  QString error;
  // Passes the expanded text, so that a fault is worded with the name shown on the chart.
  // GetLabelText works with the raw Desc instead.
  piece->SetPieValue(ShownValue(piece->Text(), error));
  piece->SetError(error);
}

QString TKRVPiePiece::GetLabelText() {
  QString error;
  const double value = ShownValue(Desc, error);
  // A faulty slice gets the error label and no share of the total is worked out. Otherwise Total
  // evaluates every slice again for each label: labelling 5 slices makes 25 evaluations there.
  if (!error.isEmpty()) return ErrorPieLabel(Desc);
  return FormatPieLabel(Desc, chart_.Legend.LabelFormat, chart_.Legend.ValueFormat, chart_.NumberSettings(),
                        chart_.Total(), value);
}

double TKRVPiePiece::ShownValue(const QString& slice, QString& error) {
  // A slice that cannot be shown is said to be in error rather than drawn as a share
  // that contradicts the others.
  const ChartValue value = PieValue(slice, Value);
  // An empty error means the value can be shown; callers test for that and not for the number.
  error = value.fault;
  return value.number;
}

// --- chart

TKRVPieChart::TKRVPieChart() : TKRVNamedObject(ObjectKind::PieChart, QStringLiteral("piechart")) {}

TKRVPieChart::~TKRVPieChart() = default;

// The slices are held by unique_ptr, so the returned pointer stays valid as the list grows, until
// DeletePiece or Clear removes that slice.
TKRVPiePiece* TKRVPieChart::AddPiece() {
  pieces_.push_back(std::make_unique<TKRVPiePiece>(*this));
  return pieces_.back().get();
}

// The index is not checked: it must lie between 0 and the number of slices less one.
void TKRVPieChart::DeletePiece(int index) { pieces_.erase(pieces_.begin() + index); }

int TKRVPieChart::Radius() const {
  switch (Size) {
    case psMedium: return 60;
    case psLarge: return 100;
    default: return 30;
  }
}

double TKRVPieChart::Total() {
  double total = 0;
  QString error;
  // Faults are dropped here, and a faulty slice adds whatever number came with its fault.
  // TotalFault is the variant that looks at them.
  for (const auto& piece : pieces_) total += piece->ShownValue(piece->Desc, error);
  return total;
}

QString TKRVPieChart::TotalFault() {
  // A chart without slices is not a fault, unlike one whose slices add up to 0.
  if (pieces_.empty()) return {};
  double total = 0;
  for (const auto& piece : pieces_) {
    // Declared inside the loop so that each slice starts without a fault from the one before.
    QString error;
    total += piece->ShownValue(piece->Desc, error);
    if (!error.isEmpty()) return {};  // the slice says its own fault
  }
  if (total > 0) return {};
  return QStringLiteral("Error in object %1: every value is 0; the values of a pie must add up to more than 0")
      .arg(Name());
}

// The control and GetLabelText both take their number settings from here, so that they format
// values alike.
TPieNumberSettings TKRVPieChart::NumberSettings() const {
  const TKRVProblem* problem = Problem();
  if (!problem) return {};
  return {static_cast<TCurrencyType>(problem->Currency()), problem->SICommaFormatting(), problem->SICommaChar(),
          problem->SICommaDecimal()};
}

void TKRVPieChart::SetProblem(TKRVProblem* problem) {
  TKRVNamedObject::SetProblem(problem);
  // Slices added later take the problem in their constructor.
  for (auto& piece : pieces_) piece->Value.SetProblem(problem);
}

void TKRVPieChart::Clear() {
  TKRVNamedObject::Clear();
  while (!pieces_.empty()) pieces_.pop_back();
}

void TKRVPieChart::ReadXML(const xml::Element& element) {
  TKRVNamedObject::ReadXML(element);
  // A negative result from Keywords.Read is raised to 0, the first word of the list; here that is
  // small. The legend's words are treated the same way.
  Size = static_cast<TPieSize>(std::max(0, Keywords.Read(u"size", element.attribute(u"size"), kSizeWords, psSmall)));
  OutlineColor = chart_xml::ReadColor(element, "outlinecolor", rtl::clBlack);
  Title = element.attribute(u"title");
  // Walks all nodes and not just elements, so that stray content between them can be logged.
  for (const xml::Node& node : element.children()) {
    const xml::Element child = node.toElement();
    if (child.isNull()) {
      if (TKRVProblem* problem = Problem()) problem->LogStrayNode(node);
      continue;
    }
    if (SameXmlName(child.name(), "legend")) {
      readLegend(child);
    } else if (SameXmlName(child.name(), "data")) {
      // Slices are appended in document order, and any already in the list stay unless Clear ran
      // first.
      TKRVPiePiece* piece = AddPiece();
      piece->Desc = child.attribute(u"desc");
      piece->Color = chart_xml::ReadColor(child, "color", rtl::clRed);
      piece->Value.SetText(child.attribute(u"value"));
      UnreadPartsScope::KeepChildren(child);
    } else {
      UnreadPartsScope::KeepChild(child);
    }
  }
}

void TKRVPieChart::readLegend(const xml::Element& element) {
  Legend.Visible = chart_xml::ReadFlag(element, "visible", true);
  Legend.LegendAlign =
      static_cast<TQXPieLegendAlign>(std::max(0, Keywords.Read(u"align", element.attribute(u"align"), kAlignWords, lpRight)));
  Legend.LabelFormat = static_cast<TQXPieLegendLabelFormat>(
      std::max(0, Keywords.Read(u"labelformat", element.attribute(u"labelformat"), kLabelFormatWords, lfDecimal)));
  // A missing spacing keeps the value that Legend holds at this point.
  Legend.LabelSpacing = XmlStrToInt(element.attribute(u"labelspacing"), Legend.LabelSpacing);
  Legend.LegendSpacing = XmlStrToInt(element.attribute(u"spacing"), Legend.LegendSpacing);
  Legend.ValueFormat = element.attribute(u"valueformat");
  UnreadPartsScope::KeepChildren(element);
}

void TKRVPieChart::WriteXML(xml::Element element) {
  TKRVNamedObject::WriteXML(element);
  Keywords.Write(element, u"size", kSizeWords, Size, psSmall);
  // Black is left out because ReadXML assumes it. A slice's colour is written for every slice.
  chart_xml::SetColorUnless(element, QStringLiteral("outlinecolor"), OutlineColor, rtl::clBlack);
  element.setAttribute(QStringLiteral("title"), Title);
  writeLegend(element.appendElement(QStringLiteral("legend")));
  for (const auto& piece : pieces_) {
    xml::Element data = element.appendElement(QStringLiteral("data"));
    data.setAttribute(QStringLiteral("desc"), piece->Desc);
    chart_xml::SetColor(data, QStringLiteral("color"), piece->Color);
    data.setAttribute(QStringLiteral("value"), piece->Value.Text());
  }
}

void TKRVPieChart::writeLegend(xml::Element element) const {
  element.setAttribute(QStringLiteral("visible"), Legend.Visible ? QStringLiteral("true") : QStringLiteral("false"));
  Keywords.Write(element, u"align", kAlignWords, Legend.LegendAlign, lpRight);
  Keywords.Write(element, u"labelformat", kLabelFormatWords, Legend.LabelFormat);
  // 5 and 10 must equal the legend's initial spacings: a value left out here reads back as
  // whatever Legend then holds.
  if (Legend.LabelSpacing != 5) element.setAttribute(QStringLiteral("labelspacing"), QString::number(Legend.LabelSpacing));
  if (Legend.LegendSpacing != 10) element.setAttribute(QStringLiteral("spacing"), QString::number(Legend.LegendSpacing));
  if (!Legend.ValueFormat.trimmed().isEmpty())
    element.setAttribute(QStringLiteral("valueformat"), Legend.ValueFormat.trimmed());
}

void TKRVPieChart::SetupControl(TQXPieChart& control) {
  const DrawingBudgetScope budget;  // every value of the chart together
  // RefreshControl can run again on the same control; without this the slices would be added a
  // second time.
  control.ClearAll();
  TKRVProblem* problem = Problem();
  // The title and legend take the face of text style 0, or the control's own graph font when there
  // is no problem.
  const QString styleFace = problem ? problem->StyleSheet().textStyle(0).fontName : control.GraphFont().face;
  CanvasFont titleFont = control.TitleFont();
  titleFont.spec.face = styleFace;
  titleFont.spec.pointSize = 10;
  control.SetTitleFont(titleFont);
  control.SetTitlePosition(tpTop);
  control.SetTitle(problem ? problem->ExpandText(Title) : Title);
  TQXPieLegend& legend = control.Legend();
  legend.SetLegendAlign(Legend.LegendAlign);
  legend.SetLabelFormat(Legend.LabelFormat);
  legend.SetLabelSpacing(Legend.LabelSpacing);
  legend.SetLegendSpacing(Legend.LegendSpacing);
  legend.SetVisible(Legend.Visible);
  legend.SetValueFormat(Legend.ValueFormat);
  CanvasFont labelFont = legend.LabelFont();
  labelFont.spec.face = styleFace;
  labelFont.spec.pointSize = 10;
  legend.SetLabelFont(labelFont);
  // The control wants the diameter: a medium pie of radius 60 gives 120.
  control.SetPieSize(2 * Radius());
  for (const auto& piece : pieces_) piece->AddToChart(control);
  // Comes last because the size depends on the title, legend and slices set above.
  control.ApplyAutoSize();
}

QWidget* TKRVPieChart::NewControl(rt::RichView& view, const QStringList&, const QString&) {
  auto* control = new TQXPieChart();
  // A placeholder size; ApplyAutoSize in SetupControl sets the real one.
  control->resize(1, 1);
  const TKRVProblem* problem = Problem();
  // The author sees the object colour behind the chart while editing; otherwise the background is
  // white.
  control->SetColor(problem && problem->EditMode() ? problem->ObjectColor() : rtl::RGB(255, 255, 255));
  const TPieNumberSettings settings = NumberSettings();
  control->SetCurrencyType(settings.Currency);
  control->SetSIComma(settings.SIComma);
  control->SetSICommaChar(settings.SICommaChar);
  control->SetSICommaDecimal(settings.SICommaDecimal);
  control->setEnabled(false);
  if (view.styles()) control->SetGraphFont(FirstStyleCanvasFont(view.styles()).spec);
  return control;
}

void TKRVPieChart::RefreshControl(rt::RichView&, QWidget* control, int&) {
  auto* chart = dynamic_cast<TQXPieChart*>(control);
  if (!chart) return;
  SetupControl(*chart);
  // Must follow SetupControl, which puts each slice's error on the control that Errors then
  // reports.
  SetControlError(*this, *chart, chart->Errors());
}

void TKRVPieChart::UpdateRVItem(rt::RichView& view, rt::ControlItem& item) {
  TKRVNamedObject::UpdateRVItem(view, item);
  // Slices of no total draw no pie at all: where the exercise shows the chart, the
  // control gives way to "!ERROR" with the reason.
  if (const QString fault = TotalFault(); !fault.isEmpty()) throw KrvError(fault);
}

}  // namespace krv
