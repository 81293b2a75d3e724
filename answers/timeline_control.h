#pragma once

#include <QSize>
#include <QWidget>
#include <memory>
#include <vector>

#include "answers/timeline.h"
#include "equation/input_box.h"
#include "platform/canvas/canvas_style.h"

namespace krv {

class Canvas;
class TQXEqDocument;

// The control of a time line: a borderless grid without lines that typesets every
// cell as a formula (plain text when it is none) and draws the time axis between the
// period row and the data rows. Grid row 0 shows the periods, row 1 is the axis,
// row r >= 2 shows data row r - 1; there are as many columns as periods (with the
// label column). It takes no input.
class TKRVTimelineControl : public QWidget, public TQXEqHostedFormula {
 public:
  explicit TKRVTimelineControl(TKRVTimeline& timeline);
  ~TKRVTimelineControl() override;

  TKRVTimeline& Timeline() const { return timeline_; }
  const TKRVTimelineCells& Shown() const { return shown_; }
  // The evaluated texts; the grid gets their rows + 1 (the axis) and as many columns
  // as row 0 has cells.
  void SetCells(TKRVTimelineCells cells);
  void SetBaseWidth(int width) { baseWidth_ = width; }
  void SetGap(int gap) { gap_ = gap; }
  int RowCount() const { return static_cast<int>(rowHeights_.size()); }
  int ColCount() const { return static_cast<int>(colWidths_.size()); }
  int RowHeight(int row) const { return rowHeights_[static_cast<std::size_t>(row)]; }
  int ColWidth(int column) const { return colWidths_[static_cast<std::size_t>(column)]; }
  // Row heights (tallest cell + Gap) and column widths (column 0 as wide as its
  // widest text, the others BaseWidth); the control takes their sums as its size.
  void ComputeLayout();
  // The typeset size of a text ("0" for an empty one); the plain text's extent when
  // it is not formula markup.
  QSize MeasureText(const QString& text);
  // Draws one cell into the rectangle (right and bottom edge excluded).
  void DrawCell(Canvas& canvas, int column, int row, const QRect& rect);

  void SetFormulaFont(const CanvasFont& font) override;
  const CanvasFont& FormulaFont() const { return font_; }
  // The background of every cell, as 0x00BBGGRR.
  quint32 Color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The text of a grid cell: empty for the axis row and outside a row.
  QString GridText(int column, int row) const;
  // Parses the text into the control's document; false when it is no formula.
  bool Typeset(const QString& text);
  void DrawText(Canvas& canvas, int column, const QRect& rect, const QString& text);
  void DrawAxis(Canvas& canvas, int column, const QRect& rect);

  TKRVTimeline& timeline_;
  std::unique_ptr<TQXEqDocument> document_;
  TKRVTimelineCells shown_;
  std::vector<int> rowHeights_;
  std::vector<int> colWidths_;
  int baseWidth_ = 60;
  int gap_ = 4;
  CanvasFont font_;
  quint32 color_ = 0xFFFFFF;
};

}  // namespace krv
