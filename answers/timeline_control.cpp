/*
 * Lays out and paints a grid of texts, each typeset as a formula where it parses and written as
 * plain text where it does not. SetCells shapes the height and width arrays, ComputeLayout fills
 * them and resizes the widget, and painting only reads them, so new cells, gap or base width need
 * a ComputeLayout before they show properly. Measuring and drawing share one document that holds a
 * single text at a time, which is why each text is typeset again just before its size is read or
 * it is drawn.
 */
#include "answers/timeline_control.h"

#include <QPainter>
#include <algorithm>

#include "document/problem.h"
#include "equation/formula_document.h"
#include "platform/canvas/canvas.h"
#include "platform/ui/event_guard.h"

namespace krv {

TKRVTimelineControl::TKRVTimelineControl(TKRVTimeline& timeline)
    : timeline_(timeline), document_(std::make_unique<TQXEqDocument>()), font_(DefaultFormulaFont()) {
  if (TKRVProblem* problem = timeline.Problem()) {
    document_->SetSIComma(problem->SICommaFormatting());
    document_->SetSICommaChar(problem->SICommaChar());
    document_->SetSICommaDecimal(problem->SICommaDecimal());
  }
  document_->SetFont(font_);
}

// Defined here because the unique_ptr needs the complete document type to delete it, and the
// header only declares that type.
TKRVTimelineControl::~TKRVTimelineControl() = default;

void TKRVTimelineControl::SetCells(TKRVTimelineCells cells) {
  shown_ = std::move(cells);
  // The extra row is the axis, so an empty grid still has one row. Columns follow row 0 alone:
  // with 6 cells there and 8 in a data row, the last 2 are not shown.
  rowHeights_.assign(shown_.size() + 1, 0);
  colWidths_.assign(shown_.empty() ? 0 : static_cast<std::size_t>(shown_.front().size()), 0);
}

void TKRVTimelineControl::SetFormulaFont(const CanvasFont& font) {
  if (font == font_) return;
  font_ = font;
  ComputeLayout();
  update();
}

QString TKRVTimelineControl::GridText(int column, int row) const {
  if (row == 1) return {};
  const std::size_t source = row == 0 ? 0 : static_cast<std::size_t>(row - 1);
  // A row may be shorter than the grid is wide; value() then gives an empty text.
  return source < shown_.size() ? shown_[source].value(column) : QString();
}

bool TKRVTimelineControl::Typeset(const QString& text) {
  document_->SetFont(font_);
  try {
    document_->SetMarkup(text);
    return true;
  } catch (...) {
    // Any exception counts as "no formula"; the callers then measure or draw the raw text with
    // font_, so one odd cell does not stop the rest.
    return false;
  }
}

QSize TKRVTimelineControl::MeasureText(const QString& text) {
  // The "0" gives empty cells a height, so the axis row and rows without texts do not collapse to
  // the bare gap.
  const QString markup = text.isEmpty() ? QStringLiteral("0") : text;
  if (Typeset(markup)) return {document_->Width(), document_->Height()};
  const TextMeasurer& measurer = defaultTextMeasurer();
  return {measurer.textWidth(font_.spec, markup, font_.pixelsPerInch),
          measurer.metrics(font_.spec, font_.pixelsPerInch).height()};
}

void TKRVTimelineControl::ComputeLayout() {
  // Column 0 grows by maximum in the loop, so without this reset it could never become narrower
  // after a font change.
  if (!colWidths_.empty()) colWidths_[0] = 0;
  for (int row = 0; row < RowCount(); ++row) {
    int tallest = 0;
    for (int column = 0; column < ColCount(); ++column) {
      const QSize size = MeasureText(GridText(column, row));
      tallest = std::max(tallest, size.height());
      if (column == 0) colWidths_[0] = std::max(colWidths_[0], size.width());
    }
    rowHeights_[static_cast<std::size_t>(row)] = tallest + gap_;
  }
  for (std::size_t column = 1; column < colWidths_.size(); ++column) colWidths_[column] = baseWidth_;
  int width = 0;
  for (int w : colWidths_) width += w;
  int height = 0;
  for (int h : rowHeights_) height += h;
  // A negative gap or base width can turn a sum negative. Normally a label column of 40 and five
  // columns of 60 give a width of 340.
  resize(std::max(0, width), std::max(0, height));
}

void TKRVTimelineControl::DrawCell(Canvas& canvas, int column, int row, const QRect& rect) {
  canvas.setBrush(CanvasBrush{color_, CanvasBrush::Solid});
  canvas.fillRect(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
  if (row == 1) {
    if (column >= 1) DrawAxis(canvas, column, rect);
    return;
  }
  const QString text = GridText(column, row);
  if (text.isEmpty()) return;
  // A text wider than its column stays inside its cell rather than running into the next.
  canvas.painter().setClipRect(rect);
  DrawText(canvas, column, rect, text);
  canvas.painter().setClipping(false);
}

void TKRVTimelineControl::DrawText(Canvas& canvas, int column, const QRect& rect, const QString& text) {
  const bool formula = Typeset(text);
  const TextMeasurer& measurer = defaultTextMeasurer();
  const QSize size = formula ? QSize(document_->Width(), document_->Height())
                             : QSize(measurer.textWidth(font_.spec, text, font_.pixelsPerInch),
                                     measurer.metrics(font_.spec, font_.pixelsPerInch).height());
  // Labels start at the left edge, other texts are centred: 20 in a column of 60 starts at 20. A
  // text of 80 starts at -10 and loses both ends to the clip set in DrawCell.
  const int x = column == 0 ? rect.left() : rect.left() + (rect.width() - size.width()) / 2;
  const int y = rect.top() + (rect.height() - size.height()) / 2;
  if (!formula) {
    const CanvasStateSaver saved(canvas);
    canvas.setFont(font_);
    canvas.setBrush(CanvasBrush{0, CanvasBrush::Clear});
    canvas.textOut(x, y, text);
    return;
  }
  const CanvasOriginShift shift(canvas, x, y);
  document_->Draw(canvas);
}

void TKRVTimelineControl::DrawAxis(Canvas& canvas, int column, const QRect& rect) {
  const int left = rect.left();
  const int right = rect.left() + rect.width();
  // Half the gap is left free above and below the tick: top 20, height 20 and gap 4 give y1 = 22,
  // y2 = 38 and the axis at 30.
  const int y1 = rect.top() + gap_ / 2;
  const int y2 = y1 + rect.height() - gap_;
  const int middle = (y1 + y2) / 2;
  const int centre = (left + right) / 2;
  // The axis runs from the centre of the first period column to the centre of the last.
  const int from = column == 1 ? centre : left;
  // With a single period column both ends are its centre, so the axis has no length.
  const int to = column == ColCount() - 1 ? centre : right;
  // A column without a period label gets a dashed stretch of axis and no tick.
  const bool labelled = !GridText(column, 0).isEmpty();
  const CanvasStateSaver saved(canvas);
  canvas.setPen(CanvasPen{0, 1, labelled ? CanvasPen::Solid : CanvasPen::Dash});
  if (labelled) canvas.line(centre, y1, centre, y2);
  for (int y : {middle, middle - 1, middle + 1}) canvas.line(from, y, to, y);
}

void TKRVTimelineControl::paintEvent(QPaintEvent*) {
  ui::guarded("Time line", [this] {
    QPainter painter(this);
    Canvas canvas(painter);
    int top = 0;
    for (int row = 0; row < RowCount(); ++row) {
      int left = 0;
      for (int column = 0; column < ColCount(); ++column) {
        DrawCell(canvas, column, row, QRect(left, top, ColWidth(column), RowHeight(row)));
        left += ColWidth(column);
      }
      top += RowHeight(row);
    }
  });
}

}  // namespace krv
