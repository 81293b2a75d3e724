#pragma once

#include <QStringList>
#include <vector>

#include "document/named_object.h"

namespace krv {

class Variant;

// Texts of a time line, row by row; rows may differ in length.
using TKRVTimelineCells = std::vector<QStringList>;

// The time line object (written "Timeline"): a row of period labels over rows of
// data, as cash-flow and interest exercises draw them. Row 0 holds the periods, rows
// 1.. the data series; column 0 of each row is its label. A cell holds text, a "~"
// reference, an expression, or an expression whose array value spreads over several
// cells. An output object without answer.
class TKRVTimeline : public TKRVNamedObject {
 public:
  // Rows and columns a file may ask for when it is read; larger (or negative)
  // sizes are cut to this for the array, and written back as they were read.
  static constexpr int kMaxDimension = 1000;

  TKRVTimeline();

  const TKRVTimelineCells& Cells() const { return cells_; }
  // Sets one cell; the array grows to hold it.
  void SetCell(int row, int column, const QString& text);
  int BaseWidth() const { return baseWidth_; }
  void SetBaseWidth(int width) { baseWidth_ = width; }
  int Gap() const { return gap_; }
  void SetGap(int gap) { gap_ = gap; }
  int DataRows() const { return dataRows_; }
  int DataCols() const { return dataCols_; }

  // The texts shown: each cell evaluated, an array value spread over consecutive
  // cells of its row, anything else shown with its "~" references expanded (or as
  // written when that fails).
  TKRVTimelineCells EvaluateCells();

  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;
  // The cells become 3 rows of 5 empty texts; the widths stay.
  void Clear() override;
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  bool IsOutputObject() override { return true; }

 private:
  // Sizes the array to rows x columns empty texts (each clamped to 0..kMaxDimension).
  void ResetCells(int rows, int columns);
  void ReadRow(int row, const xml::Element& element);
  void WriteRow(const QStringList& row, xml::Element element);
  void AppendEvaluated(const QString& text, QStringList& shown);

  TKRVTimelineCells cells_;
  int baseWidth_ = 60;
  int gap_ = 4;
  int dataRows_ = 3;
  int dataCols_ = 5;
};

// The texts of an array value's elements; a floating-point NaN element gives an
// empty text.
QStringList ArrayCellTexts(const Variant& array);

}  // namespace krv
