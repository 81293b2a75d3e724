/*
 * Holds a grid of cell texts whose rows may differ in length, moves it to and from XML, and works
 * out the texts a control shows. The stored texts are what XML carries; evaluation builds a
 * separate grid, so a refresh never changes what is saved. Each refresh evaluates every cell anew
 * and hands the result to the control with the gap and base width before asking for a layout. A
 * control fresh from NewControl therefore has no cells until its first refresh.
 */
#include "answers/timeline.h"

#include <algorithm>
#include <cmath>

#include "answers/timeline_control.h"
#include "core/variant.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "equation/rv_items.h"
#include "expr/expression.h"
#include "expr/value_text.h"
#include "platform/richtext/rich_view.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

// Bounds what a size attribute can make the array allocate: -2 gives 0, 5000 gives 1000.
int clampedDimension(int count) { return std::clamp(count, 0, TKRVTimeline::kMaxDimension); }

}  // namespace

QStringList ArrayCellTexts(const Variant& array) {
  QStringList texts;
  for (const Variant& element : array.asArray()) {
    const bool nan = element.kind() == VarKind::Double && std::isnan(element.asDouble());
    // A NaN element still takes up a cell, so the elements after it keep their columns.
    texts << (nan ? QString() : ValueText(element));
  }
  return texts;
}

TKRVTimeline::TKRVTimeline() : TKRVNamedObject(ObjectKind::Timeline, QStringLiteral("Timeline")) { Clear(); }

void TKRVTimeline::Clear() {
  TKRVNamedObject::Clear();
  dataRows_ = 3;
  dataCols_ = 5;
  ResetCells(dataRows_, dataCols_);
}

void TKRVTimeline::ResetCells(int rows, int columns) {
  cells_.assign(static_cast<std::size_t>(clampedDimension(rows)), QStringList(clampedDimension(columns)));
}

void TKRVTimeline::SetCell(int row, int column, const QString& text) {
  if (row < 0 || column < 0) return;
  // Growth is limited to what the cell needs: setting row 4, column 2 of a 3 x 5 array gives five
  // rows, row 3 without cells and row 4 with three.
  if (static_cast<std::size_t>(row) >= cells_.size()) cells_.resize(static_cast<std::size_t>(row) + 1);
  QStringList& cells = cells_[static_cast<std::size_t>(row)];
  while (cells.size() <= column) cells.append(QString());
  cells[column] = text;
}

void TKRVTimeline::ReadXML(const xml::Element& element) {
  TKRVNamedObject::ReadXML(element);
  baseWidth_ = XmlStrToInt(element.attribute(u"basewidth"), 60);
  gap_ = XmlStrToInt(element.attribute(u"gap"), 4);
  dataRows_ = XmlStrToInt(element.attribute(u"datarows"), 3);
  dataCols_ = XmlStrToInt(element.attribute(u"datacols"), 5);
  // Sized before the children are read, so cells the file leaves out stay empty texts, while extra
  // children enlarge the array through SetCell.
  ResetCells(dataRows_, dataCols_);
  // Series are numbered from 1 in their own order, wherever the periods element stands among them.
  int series = 0;
  for (const xml::Element& child : element.childElements()) {
    if (SameXmlName(child.name(), "periods")) {
      ReadRow(0, child);
    } else if (SameXmlName(child.name(), "dataseries")) {
      ReadRow(++series, child);
    } else {
      UnreadPartsScope::KeepChild(child);
    }
  }
}

void TKRVTimeline::ReadRow(int row, const xml::Element& element) {
  SetCell(row, 0, element.attribute(u"label"));
  int column = 0;
  for (const xml::Element& data : element.childElements()) {
    if (SameXmlName(data.name(), "data")) SetCell(row, ++column, data.attribute(u"value"));
    else UnreadPartsScope::KeepChild(data);
  }
}

void TKRVTimeline::WriteXML(xml::Element element) {
  TKRVNamedObject::WriteXML(element);
  element.setAttribute(QStringLiteral("basewidth"), QString::number(baseWidth_));
  element.setAttribute(QStringLiteral("gap"), QString::number(gap_));
  element.setAttribute(QStringLiteral("datarows"), QString::number(dataRows_));
  element.setAttribute(QStringLiteral("datacols"), QString::number(dataCols_));
  for (std::size_t row = 0; row < cells_.size(); ++row)
    WriteRow(cells_[row], element.appendElement(row == 0 ? QStringLiteral("periods") : QStringLiteral("dataseries")));
}

void TKRVTimeline::WriteRow(const QStringList& row, xml::Element element) {
  // value(0) gives an empty label for a row without cells, where row[0] would be out of range.
  element.setAttribute(QStringLiteral("label"), row.value(0));
  for (qsizetype column = 1; column < row.size(); ++column)
    element.appendElement(QStringLiteral("data")).setAttribute(QStringLiteral("value"), row[column]);
}

TKRVTimelineCells TKRVTimeline::EvaluateCells() {
  TKRVTimelineCells shown;
  shown.reserve(cells_.size());
  for (const QStringList& row : cells_) {
    QStringList texts;
    // One stored text can add several shown ones: after an array of three in column 1, the text
    // stored in column 2 appears in column 4.
    for (const QString& text : row) AppendEvaluated(text, texts);
    shown.push_back(std::move(texts));
  }
  return shown;
}

void TKRVTimeline::AppendEvaluated(const QString& text, QStringList& shown) {
  TKRVProblem* problem = Problem();
  if (text.trimmed().isEmpty()) {
    shown << text;  // nothing to evaluate or expand
    return;
  }
  // Evaluation only serves to find arrays. A scalar result is dropped and the text goes on to the
  // expansion below, as does a text that fails to evaluate.
  try {
    TKRVExpression scratch(problem, text);
    scratch.ExpandReferences = true;
    const Variant value = scratch.Evaluate();
    if (value.isArray()) {
      shown << ArrayCellTexts(value);
      return;
    }
  } catch (...) {
    // Plain text: shown as written, with its references expanded.
  }
  try {
    shown << (problem ? problem->ExpandText(text) : text);
  } catch (...) {
    shown << text;
  }
}

QWidget* TKRVTimeline::NewControl(rt::RichView& view, const QStringList&, const QString&) {
  // Created without a parent, so the caller has to take ownership; the control keeps a reference
  // to this object.
  auto* control = new TKRVTimelineControl(*this);
  if (view.styles()) control->SetFormulaFont(FirstStyleCanvasFont(view.styles()));
  control->setEnabled(false);
  return control;
}

void TKRVTimeline::RefreshControl(rt::RichView&, QWidget* control, int&) {
  auto* grid = dynamic_cast<TKRVTimelineControl*>(control);
  if (!grid) return;
  // SetCells resets the row and column sizes, so it has to precede ComputeLayout, which also needs
  // the width and gap set in between.
  grid->SetCells(EvaluateCells());
  grid->SetBaseWidth(baseWidth_);
  grid->SetGap(gap_);
  grid->ComputeLayout();
  grid->update();
}

}  // namespace krv
