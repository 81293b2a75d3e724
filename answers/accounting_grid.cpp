/*
 * Shows an accounting table as a grid, edits its input cells in place and gives the answer check
 * access to the open editor. The grid keeps a pointer to the table, and Rebuild takes column
 * widths, row heights and colours from it. Entries reach the cells through SetEditText, as
 * response text or as a list position. ComputeCellText then decides, from the state of the table
 * and the output flags, whether a cell shows the response or the solution; drawing, searching and
 * the CSV file all go through it. Pairs made by the check carry over here, so a grouped cell shows
 * the solution it was graded against.
 */
#include "answers/accounting_grid.h"
#include "platform/ui/plain_hint.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "answers/answer_look.h"
#include "core/number_mask.h"
#include "core/string_utils.h"
#include "document/problem.h"
#include "platform/canvas/canvas.h"
#include "platform/errors.h"
#include "platform/rtl/float_format.h"
#include "platform/rtl/trim.h"
#include "platform/text/text_measurer.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"
#include "platform/whole_file.h"

namespace krv {

namespace {

constexpr const char* kAccountingGridGuard = "Accounting table";
constexpr QChar kEnDash(0x2013);

bool IsBlankText(const QString& text) { return rtl::Trim(text).isEmpty(); }

QString WithEnDash(QString text) { return text.replace(u'-', kEnDash); }
// The en dash the cell shows, and any other minus-like sign typed or pasted, read as "-".
QString WithMinus(QString text) { return WithHyphenMinus(std::move(text)); }

// Extra row height in pixels: 3 for a single line, 5 for a double one. RecalcRowHeight adds it so
// that the lines have room below the text.
int UnderlineAllowance(int underline) { return underline == 1 ? 3 : underline == 2 ? 5 : 0; }

// The text in the rectangle on one line, cut with "..." when too wide, placed by the
// alignment; clipped to the rectangle.
void DrawTextInRect(Canvas& canvas, const QRect& rect, const QString& text, Qt::Alignment align) {
  if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0) return;
  const TextMeasurer& measurer = defaultTextMeasurer();
  const CanvasFont& font = canvas.font();
  auto widthOf = [&](const QString& s) { return measurer.textWidth(font.spec, s, font.pixelsPerInch); };
  QString shown = text;
  int width = widthOf(shown);
  if (width > rect.width()) {
    const QString dots = QStringLiteral("...");
    // No character that shows is narrower than a pixel: no more of them than the cell is
    // wide can fit, and a text of millions is not measured again at every length.
    int keep = static_cast<int>(std::min<qsizetype>(text.size(), rect.width() + 1));
    // At least one character goes before the first measuring, as the whole text is known to be too
    // wide. At keep 0 only the dots remain; should even they be too wide, the clipping below cuts
    // them.
    do {
      --keep;
      shown = text.left(keep) + dots;
      width = widthOf(shown);
    } while (keep > 0 && width > rect.width());
  }
  int x = rect.left();
  if (align & Qt::AlignRight) x = rect.left() + rect.width() - width;
  if (align & Qt::AlignHCenter) x = rect.left() + (rect.width() - width) / 2;
  QPainter& painter = canvas.painter();
  painter.save();
  // The painter needs the rectangle shifted by the canvas origin, while textOut takes the
  // unshifted position. Saving and restoring keeps the clip from reaching whatever is drawn next.
  painter.setClipRect(rect.translated(canvas.origin()), Qt::IntersectClip);
  canvas.textOut(x, rect.top(), shown);
  painter.restore();
}

// No column is wider than this, whatever width its file asks for.
constexpr int kMaxColumnWidth = 4096;

// A column's width in pixels from its width in "m" widths of `m` pixels.
int ColumnPixels(double widthM, int m) {
  const double pixels = widthM * m;
  // Written as a negated test so that a width that is not a number also gives 0, along with zero
  // and negative ones.
  if (!(pixels > 0)) return 0;
  // The limit is applied before the conversion, so a huge width cannot overflow the int. Halves go
  // to the even number: 10.5 widths of 9 pixels make 94.5, which becomes 94.
  return static_cast<int>(rtl::RoundHalfEven(std::min(pixels, static_cast<double>(kMaxColumnWidth))));
}

}  // namespace

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: 5" pipe becomes "5"" pipe", while plain text passes unchanged.
QString CsvField(const QString& text) {
  const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
  if (!quote) return text;
  QString doubled = text;
  doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + doubled + u'"';
}

// What a cell shows: the text and, for a formatted value, what drawing needs to know.
struct TKRVAccountingGrid::CellText {
  QString text;
  QString currency;  // drawn apart at the left
  // Set once a number has gone through the mask. With the two flags below it lets DrawCellContent
  // line up the digits of positive and negative amounts.
  bool formatted = false;
  bool negative = false;
  bool parens = false;
};

// ---- The in-place editor ----

TKRVAccountingInPlaceEdit::TKRVAccountingInPlaceEdit(TKRVAccountingGrid& grid)
    : TQXInplaceEditList(grid), grid_(grid) {
  setFrame(false);
  setContentsMargins(1, 1, 1, 1);
  // The grid's menu serves the cell being edited: its Cut, Copy and Paste act on this
  // editor, and it holds Save Table...
  setContextMenuPolicy(Qt::NoContextMenu);
}

bool TKRVAccountingInPlaceEdit::DoDropDownKeys(QKeyEvent* event) {
  const bool alt = event->modifiers() & Qt::AltModifier;
  const int key = event->key();
  // With the list open, Enter accepts the choice and Escape drops it. Returning true marks the key
  // as handled, so it does not also act on the grid.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) && ListVisible() && !alt) {
    CloseUp(key != Qt::Key_Escape);
    return true;
  }
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && !ListVisible() && !alt && EditStyle() == TEditStyle::PickList) {
    DropDown();
    if (ListVisible() && PickList()) {
      // The key that opened the list is passed on to it, so the first press already moves the
      // selection instead of only opening.
      QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(PickList(), &copy);
    }
    return true;
  }
  return TQXInplaceEditList::DoDropDownKeys(event);
}

void TKRVAccountingInPlaceEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // A minus of whatever form is typed enters the editor as an en dash, matching what the cell
  // shows. Inserting by program bypasses the usual key handling, so the grid is told of the new
  // text here; SetEditText turns the dash back into "-" for the stored response.
  if (typed.size() == 1 && (typed.front() == u'-' || IsMinusLike(typed.front())) && !isReadOnly()) {
    insert(QString(kEnDash));
    ui::guarded(kAccountingGridGuard, [&] { grid_.UpdateText(); });
    return;
  }
  TQXInplaceEditList::keyPressEvent(event);
}

void TKRVAccountingInPlaceEdit::mousePressEvent(QMouseEvent* event) {
  // A click anywhere on the text of a pick-list editor opens or closes the list, not just one on
  // the button. Clicks on the button itself are left to the base class.
  if (event->button() == Qt::LeftButton && EditStyle() == TEditStyle::PickList && !ButtonHit(event->position().toPoint())) {
    ui::guarded(kAccountingGridGuard, [&] {
      if (ListVisible()) {
        CloseUp(false);
      } else {
        DropDown();
      }
    });
  }
  TQXInplaceEditList::mousePressEvent(event);
}

void TKRVAccountingInPlaceEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends this event in place of the second press. The first press has already opened or closed
  // the list, so the second is ignored.
  if (EditStyle() == TEditStyle::PickList) return;
  TQXInplaceEditList::mouseDoubleClickEvent(event);
}

void TKRVAccountingInPlaceEdit::focusInEvent(QFocusEvent* event) {
  TQXInplaceEditList::focusInEvent(event);
  // A read-only pick-list editor shows no caret (a read-only line edit draws none).
  TKRVAccountingTable* table = grid_.Table();
  if (table && table->Problem()) ui::guarded(kAccountingGridGuard, [&] { table->Problem()->PlaceArrowMarker(); });
}

void TKRVAccountingInPlaceEdit::paintEvent(QPaintEvent* event) {
  TQXInplaceEditList::paintEvent(event);
  QPainter painter(this);
  painter.setPen(FrameColor);
  painter.setBrush(Qt::NoBrush);
  // Drawn after the base class so that the frame lies on top. The rectangle is one pixel smaller
  // each way because drawRect puts its right and bottom lines outside the given size.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- The grid ----

TKRVAccountingGrid::TKRVAccountingGrid(QWidget* parent) : TQXDrawGrid(parent) {
  SetDefaultRowHeight(18);
  SetGridLineWidth(0);
  SetBorderWidth(0);
  SetBorderColor(Qt::black);
  // The answer-table mode.
  SetFixedCols(0);
  SetFixedRows(0);
  // Of the present options only those listed survive, and tabbing is added. Editing is not among
  // them, so CanEditShow refuses an editor until goEditing is set again.
  SetOptions((Options() & (goFixedVertLine | goFixedHorzLine | goRowSizing | goRowSelect | goAlwaysShowEditor |
                           goThumbTracking)) |
             goTabs);
  SetDefaultDrawing(false);
  SetSelection({-1, -1, -1, -1});
  setMouseTracking(true);
  // Qt does not clear the background under this attribute, so painting has to cover the area
  // itself; DrawCellContent therefore begins by filling the whole cell.
  setAttribute(Qt::WA_OpaquePaintEvent);
  MakeMenu();
}

TKRVAccountingGrid::~TKRVAccountingGrid() = default;

void TKRVAccountingGrid::MakeMenu() {
  // Each editing command looks up the in-place editor when it is triggered, not when the menu is
  // built, and does nothing if there is none.
  menu_ = new QMenu(this);
  auto add = [this](const QString& text, const QKeySequence& keys, auto work) {
    QAction* action = menu_->addAction(text);
    if (!keys.isEmpty()) action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(action, &QAction::triggered, this, ui::guard(kAccountingGridGuard, [this, work] {
                       if (TQXInplaceEdit* editor = InplaceEditor()) work(*editor);
                     }));
    return action;
  };
  cut_ = add(QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), [](TQXInplaceEdit& e) { e.cut(); });
  copy_ = add(QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), [](TQXInplaceEdit& e) { e.copy(); });
  paste_ = add(QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), [](TQXInplaceEdit& e) { e.paste(); });
  delete_ = add(QStringLiteral("Delete"), QKeySequence(), [](TQXInplaceEdit& e) {
    // Inserting an empty string removes the selection. The read-only test is needed because
    // insert, unlike typing, also changes a read-only line edit.
    if (e.hasSelectedText() && !e.isReadOnly()) e.insert(QString());
  });
  menu_->addSeparator();
  add(QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A), [](TQXInplaceEdit& e) { e.selectAll(); });
  QAction* save = menu_->addAction(QStringLiteral("Save Table..."));
  QObject::connect(save, &QAction::triggered, this, ui::guard(kAccountingGridGuard, [this] { SaveTableAs(); }));
}

void TKRVAccountingGrid::UpdateMenu() {
  TQXInplaceEdit* editor = InplaceEditor();
  // An editor object can exist while hidden; it then counts as absent, and the four editing
  // commands are disabled.
  const bool shown = editor && !editor->isHidden();
  const bool selected = shown && editor->hasSelectedText();
  cut_->setEnabled(selected);
  copy_->setEnabled(selected);
  delete_->setEnabled(selected);
  paste_->setEnabled(shown && !QApplication::clipboard()->text().isEmpty());
}

void TKRVAccountingGrid::contextMenuEvent(QContextMenuEvent* event) {
  ui::guarded(kAccountingGridGuard, [&] {
    // The selection and the clipboard may have changed since the last time, so the commands are
    // enabled afresh right before the menu opens.
    UpdateMenu();
    menu_->popup(event->globalPos());
  });
}

bool TKRVAccountingGrid::Authoring() const { return table_ && table_->Problem() && table_->Problem()->Authoring(); }

void TKRVAccountingGrid::SetAutoSize(bool on) {
  autoSize_ = on;
  // During a rebuild only the setting is stored, since the sizes are half done; Rebuild adjusts
  // the size itself at the end.
  if (on && !rebuilding_) AdjustSize();
}

// ---- Rebuild ----

void TKRVAccountingGrid::SetTable(TKRVAccountingTable* table) {
  // A null table is allowed and leaves a grid of one empty cell.
  table_ = table;
  Rebuild();
}

void TKRVAccountingGrid::Rebuild() {
  // The destructor resets the flag on each way out, including the early return below and an
  // exception.
  struct Flag {
    bool& flag;
    explicit Flag(bool& f) : flag(f) { flag = true; }
    ~Flag() { flag = false; }
  } rebuilding(rebuilding_);
  if (!table_) {
    SetColCount(1);
    SetRowCount(1);
    return;
  }
  SetColCount(table_->ColCount());
  SetRowCount(table_->RowCount());
  const CanvasFont& font = GridFont();
  // Column widths are stored in widths of the letter "m", so they are measured in the grid's font
  // and scale with it.
  const int m = defaultTextMeasurer().textWidth(font.spec, QStringLiteral("m"), font.pixelsPerInch);
  for (int col = 0; col < table_->ColCount(); ++col) SetColWidths(col, ColumnPixels(table_->Columns[col]->WidthM, m));
  for (int row = 0; row < table_->RowCount(); ++row) RecalcRowHeight(row);
  BackColor = rtl::toQColor(table_->BackColor);
  SetColor(BackColor);
  SetBorderColor(rtl::toQColor(table_->BorderColor));
  if (table_->BorderWidth != BorderWidth()) SetBorderWidth(table_->BorderWidth);
  // Comes after the widths, heights and border are set, because the size is their sum.
  if (autoSize_) AdjustSize();
  update();
}

void TKRVAccountingGrid::RecalcRowHeight(int row) {
  const TextMeasurer& measurer = defaultTextMeasurer();
  FontSpec spec = GridFont().spec;
  const int ppi = GridFont().pixelsPerInch;
  // The row is as high as its highest cell, and never lower than MinRowHeight.
  int height = MinRowHeight;
  for (int col = 0; col < table_->ColCount(); ++col) {
    const TKRVAccountingCell* cell = table_->GetCell(col, row);
    int cellHeight;
    // A position without a cell still counts with one line of regular text, so a row of such
    // positions does not collapse. The styles are reset because the same font description serves
    // all columns.
    if (!cell) {
      spec.bold = spec.italic = false;
      cellHeight = PadTop + measurer.metrics(spec, ppi).height() + PadBottom;
    } else {
      spec.bold = cell->Bold;
      spec.italic = cell->Italic;
      // A border's size is its thickness whatever its sign. Text 14 high with borders of 1 above
      // and below and a double underline needs 14 + 1 + 1 + 5 = 21, plus the padding and twice the
      // input inset.
      cellHeight = std::abs(cell->Border.Top) + PadTop + measurer.metrics(spec, ppi).height() + PadBottom +
                   UnderlineAllowance(cell->Underline) + 2 * InputInset + std::abs(cell->Border.Bottom);
    }
    height = std::max(height, cellHeight);
  }
  SetRowHeights(row, height);
}

void TKRVAccountingGrid::AdjustSize() {
  int width = 2 * BorderWidth();
  int height = 2 * BorderWidth();
  for (int col = 0; col < ColCount(); ++col) width += ColWidths(col);
  for (int row = 0; row < RowCount(); ++row) height += RowHeights(row);
  // With the size already right, the table is not told of a resize. This also ends the round if
  // the table's reaction leads back here.
  if (size() == QSize(width, height)) return;
  resize(width, height);
  if (table_ && parentWidget()) table_->ControlResized(this);
}

// ---- Cells ----

TKRVAccountingCell* TKRVAccountingGrid::CellAt(int col, int row) const {
  // A cell found here implies that table_ is set. GetPickListItems and the callers of
  // ComputeCellText rely on that and use table_ after testing only the cell.
  return table_ ? table_->GetCell(col - FixedCols(), row - FixedRows()) : nullptr;
}

int TKRVAccountingGrid::ColSpan(int col, int row) const {
  const TKRVAccountingCell* cell = CellAt(col, row);
  return cell ? cell->ColSpan : 1;
}

bool TKRVAccountingGrid::Answered(const TKRVAccountingCell& cell) const {
  // Input cells take the finished look once the table is done, and in output even before that.
  return cell.IsInput() && ((table_ && table_->IsDone()) || IsOutput);
}

// Chooses between response and solution. While the table is open, or when it is printed, an author
// or an output sees the solution and others the response. Once it is done on screen, a right cell
// shows the response and a wrong one the solution.
TKRVAccountingGrid::CellText TKRVAccountingGrid::ComputeCellText(TKRVAccountingCell& cell, bool forDrawing) {
  CellText shown;
  TKRVProblem* problem = table_->Problem();
  if (forDrawing && problem && problem->ShowNames()) {
    shown.text = cell.SourceText();
    return shown;
  }
  // The cell whose solution applies: the one paired with this cell by the last check, or the cell
  // itself if it has no pair.
  TKRVAccountingCell& t = cell.Partner ? *cell.Partner : cell;
  const bool done = table_->IsDone();
  const bool display = IsOutput || IsResponse;
  // Cleared at each computation and filled again only on failure, so the hint never reports an
  // error that has since gone away.
  cell.ErrorText.clear();
  try {
    if (cell.IsNumeric()) {
      std::optional<double> value;
      if (cell.Kind == TKRVCellKind::InputField && (!done || display)) {
        if (Authoring() || IsOutput) {
          if (!IsBlankText(t.GetText())) {
            value = t.EvaluateText();
          } else {
            shown.text = QStringLiteral(" ");
          }
        } else {
          shown.text = cell.Response;
          // In a printed response an unanswered cell says so in words; on screen a single blank
          // stands for it.
          if (shown.text.isEmpty()) shown.text = IsResponse ? QStringLiteral("nothing") : QStringLiteral(" ");
        }
      } else if (cell.Kind == TKRVCellKind::InputField) {
        if (IsBlankText(t.GetText())) {
          shown.text = QStringLiteral(" ");
        } else if (cell.IsCorrect()) {
          if (IsBlankText(cell.Response)) {
            shown.text = QStringLiteral(" ");
          } else {
            value = cell.ParseResponse();
          }
        } else {
          value = t.EvaluateText();
        }
      } else if (IsBlankText(cell.GetText())) {
        shown.text = QStringLiteral(" ");
      } else {
        value = t.EvaluateText();
      }
      if (value) {
        TNumberMask mask = ParseNumberMask(cell.EffectiveFormat());
        if (mask.Currency) {
          // The symbol is taken out of the number because drawing puts it at the left edge of the
          // cell, apart from the digits. GetCellText joins the two again.
          mask.Currency = false;
          shown.currency = CurrencyChar(static_cast<TCurrencyType>(problem ? problem->Currency() : 0));
        }
        if (cell.IgnoresNegative() && cell.IsCorrect() && done && !IsOutput && *value != t.EvaluateText())
          value = -*value;
        shown.text = problem ? problem->FormatNumberRec(mask, *value)
                             : FormatByMaskRecord(mask, currDollar, *value);
        shown.formatted = true;
        shown.negative = *value < 0;
        shown.parens = mask.NegParens;
      }
    } else if (cell.Kind == TKRVCellKind::InputList) {
      if (!done || display) {
        if (Authoring() || IsOutput) {
          shown.text = t.GetListItemText();
        } else {
          shown.text = cell.ResponseText();
          if (IsResponse && shown.text.isEmpty()) shown.text = QStringLiteral("nothing");
        }
      } else {
        shown.text = cell.IsCorrect() ? cell.ResponseText() : t.GetListItemText();
      }
    } else {
      shown.text = cell.DisplayText();
    }
  } catch (const std::exception& error) {
    // Starts over from an empty result, so that a currency symbol set before the failure is not
    // shown beside the error text.
    shown = CellText{};
    shown.text = QStringLiteral("!!ERROR");
    cell.ErrorText = QString::fromUtf8(error.what());
    return shown;
  }
  // List items and looked-up texts keep their hyphens; only plain text and entered or computed
  // amounts get the dash.
  if (cell.Kind == TKRVCellKind::Text || cell.Kind == TKRVCellKind::InputField) shown.text = WithEnDash(shown.text);
  return shown;
}

QString TKRVAccountingGrid::GetCellText(int col, int row) {
  TKRVAccountingCell* cell = CellAt(col, row);
  // Positions covered by a neighbour's span give an empty text. Each CSV row thus keeps the same
  // number of fields, and the amounts stay in their columns.
  if (!cell || CellOrigin({col, row}) != TGridCoord{col, row}) return {};
  const CellText shown = ComputeCellText(*cell, false);
  return shown.currency + shown.text;
}

// Exactly one text per position, row by row, even where reading fails. ShowFound depends on this
// when it turns an index back into a cell: with four columns, index 9 is column 1 of row 2,
// counted from 0.
QStringList TKRVAccountingGrid::FindableTexts() {
  QStringList texts;
  for (int row = 0; row < RowCount(); ++row) {
    for (int col = 0; col < ColCount(); ++col) {
      try {
        texts << GetCellText(col, row);
      } catch (const std::exception&) {
        texts << QString();  // shown as its error, which holds nothing to find
      }
    }
  }
  return texts;
}

void TKRVAccountingGrid::ShowFound(int index) {
  // The grid takes no focus in the builder, so the cell is framed rather than made current.
  found_ = index < 0 || ColCount() == 0 ? TGridCoord{-1, -1} : TGridCoord{index % ColCount(), index / ColCount()};
  update();
}

// ---- Drawing ----

void TKRVAccountingGrid::DrawCell(Canvas& canvas, int col, int row, const QRect& rect, unsigned state) {
  TQXDrawGrid::DrawCell(canvas, col, row, rect, state);
  TKRVAccountingCell* cell = CellAt(col, row);
  if (!cell) return;
  // A failure stays within its cell: the message is drawn there and the other cells still get
  // painted. The font is set again because the content may have changed it before failing.
  try {
    DrawCellContent(canvas, *cell, rect);
  } catch (const std::exception& error) {
    canvas.setFont(GridFont());
    DrawTextInRect(canvas, rect, QString::fromUtf8(error.what()), Qt::AlignLeft);
  }
  // Drawn last, since the cell's own fill would cover the frame.
  if (found_ == TGridCoord{col, row}) {
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight), 2);  // the grid is disabled in the builder
    canvas.painter().setPen(pen);
    canvas.painter().setBrush(Qt::NoBrush);
    canvas.painter().drawRect(rect.adjusted(1, 1, -1, -1));
  }
}

// Paints from back to front: fill, border lines, input box, text, dot leaders, underline, and
// finally the wrong mark or the box outline. Moving a step forward would let a later fill hide it.
void TKRVAccountingGrid::DrawCellContent(Canvas& canvas, TKRVAccountingCell& cell, const QRect& r) {
  TKRVProblem* problem = table_->Problem();
  const CellText shown = ComputeCellText(cell, true);
  const bool answered = Answered(cell);
  // Edges as the platform counts them: right and bottom exclusive.
  const int L = r.left();
  const int T = r.top();
  const int R = r.left() + r.width();
  const int B = r.top() + r.height();
  const RectQuad border{std::abs(cell.Border.Left), std::abs(cell.Border.Top), std::abs(cell.Border.Right),
                        std::abs(cell.Border.Bottom)};

  // Fill and border lines.
  QColor fill = cell.Fill != rtl::clNone ? rtl::toQColor(cell.Fill) : BackColor;
  if (answered) fill = rtl::toQColor(FinishedColorOf(problem));
  canvas.setBrush(CanvasBrush{bgrFromQColor(fill)});
  canvas.fillRect(L, T, R, B);
  const bool anyBorder = cell.Border.Left || cell.Border.Top || cell.Border.Right || cell.Border.Bottom;
  if (cell.BorderColor != rtl::clNone && anyBorder) {
    canvas.setPen(CanvasPen{static_cast<quint32>(cell.BorderColor)});
    auto drawSide = [&](int n, auto drawLine) {
      const int count = std::abs(n);
      for (int i = 0; i < count; ++i) {
        if (n > 0 || i == 0 || i == count - 1) drawLine(i);
      }
    };
    drawSide(cell.Border.Top, [&](int i) { canvas.line(L, T + i, R, T + i); });
    drawSide(cell.Border.Bottom, [&](int i) { canvas.line(L, B - 1 - i, R, B - 1 - i); });
    drawSide(cell.Border.Left, [&](int i) { canvas.line(L + i, T, L + i, B); });
    drawSide(cell.Border.Right, [&](int i) { canvas.line(R - 1 - i, T, R - 1 - i, B); });
  }
  // Unlike the edges above, QRect's corner points are inclusive. Hence the 1 taken off here and
  // added again wherever the box goes to fillRect or rectangle.
  const QRect box(QPoint(L + border.Left + InputInset, T + border.Top + InputInset),
                  QPoint(R - border.Right - InputInset - 1, B - border.Bottom - InputInset - 1));
  if (cell.IsInput() && !answered) {
    canvas.setBrush(CanvasBrush{bgrFromQColor(InputColor)});
    canvas.fillRect(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
  }

  CanvasFont font = GridFont();
  font.spec.bold = cell.Bold;
  font.spec.italic = cell.Italic;
  canvas.setFont(font);

  // The text rectangle.
  int left = L;
  int top = T;
  int right = R;
  int bottom = B;
  // While the table is still being answered, a cell with a conditional indent starts at the
  // ordinary left edge. Authoring, reviewing, output and a finished table show the indent.
  const bool indentShown = !cell.HasConditionalIndent() || Authoring() || table_->IsDone() || IsOutput ||
                           IsResponse || (problem && problem->Reviewing());
  if (cell.Indent > 0 && indentShown) left += cell.Indent * IndentStep;
  left += border.Left + PadLeft + InputInset;
  top += border.Top + PadTop + InputInset;
  right -= border.Right + PadRight + InputInset;
  bottom -= border.Bottom + InputInset;
  const Qt::Alignment align = cell.Align == TKRVCellAlign::Right    ? Qt::AlignRight
                              : cell.Align == TKRVCellAlign::Center ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
  const TextMeasurer& measurer = defaultTextMeasurer();
  auto widthOf = [&](const QString& s) { return measurer.textWidth(canvas.font().spec, s, canvas.font().pixelsPerInch); };
  canvas.setBrush(CanvasBrush{0, CanvasBrush::Clear});
  if (!shown.currency.isEmpty()) {
    canvas.textOut(left, top, shown.currency);
    left += widthOf(shown.currency);
  }
  // Room for a closing parenthesis is kept free at the right, so that 120 ends under the digits of
  // (120). A negative in parentheses fills that room itself and gets no such gap.
  if (shown.formatted && ((cell.Align == TKRVCellAlign::Right && !shown.negative) || (shown.negative && !shown.parens)))
    right -= widthOf(QStringLiteral(")"));
  const QRect textRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
  DrawTextInRect(canvas, textRect, shown.text, align);

  if (cell.ShowEll && cell.Align == TKRVCellAlign::Left) {
    // Measured before the font turns bold, because widthOf reads the canvas's present font and the
    // text was drawn with the earlier one.
    const int textWidth = widthOf(shown.text);
    CanvasFont bold = canvas.font();
    bold.spec.bold = true;
    canvas.setFont(bold);
    const QString dot = QStringLiteral(". ");
    const int dotWidth = widthOf(dot);
    if (dotWidth > 0) {
      // Only whole dots that fit are drawn, set against the right edge. A rectangle of 200 with
      // text of 80 and dots of 7 leaves 120 / 7 = 17 of them; text that fills the cell leaves
      // none.
      const int count = (textRect.width() - textWidth) / dotWidth;
      if (count > 0) DrawTextInRect(canvas, textRect, dot.repeated(count), Qt::AlignRight);
    }
  }

  if (cell.Underline == 1 || cell.Underline == 2) {
    canvas.setPen(CanvasPen{canvas.font().color});
    // Counted up from the bottom edge, so the line keeps its place when another cell makes the row
    // higher. The second line lies 3 pixels above it.
    const int y = B - (InputInset - 1) - border.Bottom - PadBottom - 3;
    const int x1 = L + border.Left + PadLeft;
    const int x2 = R - (border.Right + PadRight);
    canvas.line(x1, y, x2, y);
    if (cell.Underline == 2) canvas.line(x1, y - 3, x2, y - 3);
  }

  if (!cell.IsInput()) return;
  if (table_->IsDone() || IsOutput) {
    // The red corner marks a wrong answer on screen only; neither a printed solution nor a printed
    // response carries it.
    if (!IsOutput && !IsResponse && !cell.IsCorrect()) {
      const quint32 red = static_cast<quint32>(problem ? problem->WrongMarkColor() : rtl::RGB(191, 35, 36));
      canvas.setPen(CanvasPen{red});
      canvas.setBrush(CanvasBrush{red});
      canvas.polygon({QPoint(R, T), QPoint(R - 5, T), QPoint(R, T + 5)});
    }
  } else {
    canvas.setPen(CanvasPen{static_cast<quint32>(problem ? problem->BoxColor() : rtl::RGB(51, 102, 204))});
    canvas.setBrush(CanvasBrush{0, CanvasBrush::Clear});
    canvas.rectangle(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
  }
}

// ---- Editing ----

TQXInplaceEdit* TKRVAccountingGrid::CreateEditor() { return new TKRVAccountingInPlaceEdit(*this); }

bool TKRVAccountingGrid::CanEditShow() {
  const TKRVAccountingCell* cell = CellAt(Col(), Row());
  const bool show = cell && cell->IsInput() && (Options() & goEditing);
  // Refusing an editor also takes the grid out of editing mode, so that mode is not left on over a
  // cell that cannot be edited.
  if (!show) SetEditorModeFlag(false);
  return show;
}

TEditStyle TKRVAccountingGrid::GetEditStyle(int col, int row) {
  const TKRVAccountingCell* cell = CellAt(col, row);
  auto* editor = dynamic_cast<TKRVAccountingInPlaceEdit*>(InplaceEditor());
  if (!cell || !cell->IsInput()) return TEditStyle::Simple;
  const bool list = cell->Kind == TKRVCellKind::InputList;
  // The same editor serves different cells, so it is set up again here: list cells are left
  // aligned and read-only, to be changed only through the list, and amounts are right aligned. The
  // editor may not exist yet.
  if (editor) {
    editor->SetAlignment(list ? Qt::AlignLeft : Qt::AlignRight);
    editor->setReadOnly(list);
  }
  return list ? TEditStyle::PickList : TEditStyle::Simple;
}

QStringList TKRVAccountingGrid::GetPickListItems(int col, int row) {
  const TKRVAccountingCell* cell = CellAt(col, row);
  if (!cell || (cell->Kind != TKRVCellKind::InputList && cell->Kind != TKRVCellKind::Lookup)) return {};
  const QStringList* named = table_->FindList(cell->ListName);
  QStringList items;
  if (named) {
    for (const QString& item : *named) items << table_->ExpandText(item);
  }
  // A list without a blank entry gets one in front, which lets the user take an answer back. This
  // shifts the rows by one, and SetEditText must undo it by the same test on the expanded texts.
  if (std::none_of(items.begin(), items.end(), IsBlankText)) items.prepend(QString());
  return items;
}

QString TKRVAccountingGrid::GetEditText(int col, int row) {
  TKRVAccountingCell* cell = CellAt(col, row);
  QString text;
  if (cell) {
    switch (cell->Kind) {
      case TKRVCellKind::InputField:
        // The response is stored with "-" but edited with the en dash; SetEditText converts the
        // other way.
        text = WithEnDash(cell->Response);
        break;
      case TKRVCellKind::Text:
        text = WithEnDash(cell->GetText());
        break;
      case TKRVCellKind::InputList:
        text = cell->ResponseText();
        break;
      case TKRVCellKind::Lookup:
        text = cell->GetText();
        break;
    }
  }
  if (table_ && table_->Problem()) table_->Problem()->Changed();
  return text;
}

void TKRVAccountingGrid::SetEditText(int col, int row, const QString& value) {
  TKRVAccountingCell* cell = CellAt(col, row);
  if (cell && cell->Kind == TKRVCellKind::InputField) {
    cell->Response = WithMinus(value);
  } else if (cell && cell->Kind == TKRVCellKind::InputList) {
    auto* editor = dynamic_cast<TQXInplaceEditList*>(InplaceEditor());
    // For a list cell the row selected in the list counts, not the text passed in. Until the list
    // has been loaded there is no row to read, and the earlier choice stays.
    if (editor && editor->PickListLoaded() && editor->PickList()) {
      const int index = editor->PickList()->currentRow();
      const QStringList* named = table_->FindList(cell->ListName);
      bool hasBlank = false;
      if (named) {
        for (const QString& item : *named) hasBlank = hasBlank || IsBlankText(table_->ExpandText(item));
      }
      // Undoes the blank row added by GetPickListItems. For items A, B, C shown after a blank, row
      // 2 is B and is stored as 1, and the blank row 0 is stored as -1. A list with a blank of its
      // own keeps its row numbers.
      cell->ResponseItem = hasBlank ? index : std::max(index - 1, -1);
    }
  }
  if (table_ && table_->Problem()) table_->Problem()->Changed();
  TQXDrawGrid::SetEditText(col, row, value);
}

void TKRVAccountingGrid::GetEditorInsets(int col, int row, TEditorInsets& insets) const {
  const TKRVAccountingCell* cell = CellAt(col, row);
  if (!cell) return;
  // Keeps the editor inside the border lines and, for input cells, inside the box that
  // DrawCellContent outlines.
  const int extra = cell->IsInput() ? InputInset : 0;
  insets.left = std::abs(cell->Border.Left) + extra;
  insets.top = std::abs(cell->Border.Top) + extra;
  insets.right = std::abs(cell->Border.Right) + extra;
  insets.bottom = std::abs(cell->Border.Bottom) + extra;
}

void TKRVAccountingGrid::EditorPlaced() {
  auto* editor = dynamic_cast<TQXInplaceEditList*>(InplaceEditor());
  // The list drops down as soon as the editor arrives on a list cell. One that is already showing
  // is left alone.
  if (!editor || editor->EditStyle() != TEditStyle::PickList || editor->ListVisible()) return;
  const TKRVAccountingCell* cell = CellAt(Col(), Row());
  if (cell && table_->FindList(cell->ListName)) editor->DropDown();
}

bool TKRVAccountingGrid::SelectCell(int col, int row) {
  if (!TQXDrawGrid::SelectCell(col, row)) return false;
  const TKRVAccountingCell* cell = CellAt(col, row);
  // Only input cells can become current, so clicks and keys that ask here pass over labels and
  // totals.
  return cell && cell->IsInput();
}

bool TKRVAccountingGrid::FindNextTabCell(bool backward, int& col, int& row) {
  const int cols = ColCount();
  const int total = cols * RowCount();
  if (!table_ || total <= 0) return false;
  int start = row * cols + col;
  // Without a current cell the search starts just outside the table: before the first cell going
  // forward, after the last going backward.
  if (col < 0 || row < 0) start = backward ? total : -1;
  // From a cell inside the table the others are tried once each and the cell itself is not; from
  // outside, one step more covers the whole table.
  for (int k = 1; k < total + (start < 0 || start >= total ? 1 : 0); ++k) {
    // Wraps at both ends. In a table of six, forward from index 5 gives 0 and backward from 0
    // gives 5; the added total keeps the remainder from being negative.
    const int index = ((backward ? start - k : start + k) % total + total) % total;
    const TKRVAccountingCell* cell = CellAt(index % cols, index / cols);
    if (cell && cell->IsInput()) {
      col = index % cols;
      row = index / cols;
      return true;
    }
  }
  return false;
}

TGridCoord TKRVAccountingGrid::FirstInputCell() const {
  for (int row = 0; row < RowCount(); ++row) {
    // Steps over the positions a wide cell covers. The step relies on a span of at least 1; with 0
    // the loop would not advance.
    for (int col = 0; col < ColCount(); col += EffectiveColSpan(col, row)) {
      const TKRVAccountingCell* cell = CellAt(col, row);
      if (cell && cell->IsInput()) return {col, row};
    }
  }
  return {-1, -1};
}

void TKRVAccountingGrid::FocusCell(int col, int row) {
  // Asking for the current cell again does nothing, so an editor open there is not disturbed.
  if (col == Col() && row == Row()) return;
  TQXDrawGrid::FocusCell(col, row, true);
}

void TKRVAccountingGrid::DoEnter() {
  TQXDrawGrid::DoEnter();
  // Answering starts at the first input cell each time the grid is entered; an author keeps the
  // current cell.
  if (Authoring()) return;
  const TGridCoord first = FirstInputCell();
  if (first.X >= 0) FocusCell(first.X, first.Y);
}

// ---- Keys ----

void TKRVAccountingGrid::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && !(shift & Qt::AltModifier)) {
    const TKRVAccountingCell* cell = CellAt(Col(), Row());
    if (cell && cell->Kind == TKRVCellKind::InputList) {
      ShowEditor();
      auto* editor = dynamic_cast<TQXInplaceEditList*>(InplaceEditor());
      if (editor && !editor->isHidden()) {
        editor->DropDown();
        // A key of 0 counts as used up. Without it the arrow would go on to move to another row
        // while the list is open.
        key = 0;
        return;
      }
    }
  }
  TQXDrawGrid::KeyDown(key, shift);
}

void TKRVAccountingGrid::KeyPress(QChar& key) {
  if (key == QChar(27)) {
    // The cell keeps what was typed; Escape goes on to the window.
    HideEditor(true);
    return;
  }
  TQXDrawGrid::KeyPress(key);
}

// ---- Hints ----

void TKRVAccountingGrid::UpdateHintAt(const QPoint& pos) {
  if (!ShowHint) return;
  const TGridCoord at = MouseCoord(pos.x(), pos.y());
  TKRVAccountingCell* cell = at.X >= 0 ? CellAt(at.X, at.Y) : nullptr;
  // No hint while editing, where it would cover the text being typed, nor outside the cells.
  if (EditorMode() || !cell) {
    hint_.clear();
  } else if (IsOutput) {
    hint_ = cell->ErrorText;
  } else if (table_->IsDone() && cell->IsInput() && !cell->IsCorrect()) {
    const QString answer = cell->ResponseText();
    // A wrong cell of a finished table shows the solution, so the hint is where the user's own
    // entry can still be read.
    hint_ = QStringLiteral("You answered: ") + (answer.isEmpty() ? QStringLiteral("nothing") : answer);
  } else {
    hint_ = cell->ErrorText;
  }
  // A hint still on screen belongs to the cell the mouse has just left.
  if (at.X != HintCol || at.Y != HintRow) QToolTip::hideText();
  HintCol = at.X;
  HintRow = at.Y;
}

void TKRVAccountingGrid::mouseMoveEvent(QMouseEvent* event) {
  TQXDrawGrid::mouseMoveEvent(event);
  ui::guarded(kAccountingGridGuard, [&] { UpdateHintAt(event->position().toPoint()); });
}

bool TKRVAccountingGrid::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (ShowHint && !hint_.isEmpty()) {
      ui::showPlainHint(help->globalPos(), hint_, this);
    } else {
      QToolTip::hideText();
    }
    // Handled here in either case, so the base class does not bring up a tooltip of its own.
    return true;
  }
  return TQXDrawGrid::event(event);
}

// ---- The check's view of the grid ----

bool TKRVAccountingGrid::EditorHasText() const {
  const TQXInplaceEdit* editor = InplaceEditor();
  // Text in a visible editor makes the table count as touched: IsEmpty asks for it before looking
  // at the stored responses.
  return EditorMode() && editor && !editor->isHidden() && !IsBlankText(editor->text());
}

void TKRVAccountingGrid::CloseEditor() { HideEditor(true); }

void TKRVAccountingGrid::MoveToCell(int col, int row) {
  FocusCell(col, row);
  // A hidden grid, such as one on another page, does not take the focus.
  if (isVisible()) setFocus();
  ShowEditor();
}

// ---- Save Table ----

void TKRVAccountingGrid::SaveTableAs() {
  ui::FileRequest request;
  request.caption = QStringLiteral("Save Table");
  request.filter = QStringLiteral("CSV files (*.csv)");
  request.defaultSuffix = QStringLiteral("csv");
  QString fileName = ui::presenter().saveFileName(request);
  // An empty name means that the dialog was cancelled.
  if (fileName.isEmpty()) return;
  // Only a name without a suffix is completed: budget becomes budget.csv, while budget.txt stays
  // as typed.
  if (QFileInfo(fileName).suffix().isEmpty()) fileName += QStringLiteral(".csv");
  try {
    SaveCsv(fileName);
  } catch (const std::exception& error) {
    ui::showError(QString::fromUtf8(error.what()));
    return;
  }
  ui::showInformation(QStringLiteral("File ") + fileName + QStringLiteral(" has been saved."));
}

void TKRVAccountingGrid::SaveCsv(const QString& fileName) {
  QString text;
  for (int row = 0; row < RowCount(); ++row) {
    QStringList fields;
    // The fields hold what the cells display, with currency symbols and en dashes, rather than the
    // raw numbers; a cell that cannot be computed is written as its error text.
    for (int col = 0; col < ColCount(); ++col) fields << CsvField(GetCellText(col, row));
    text += fields.join(u',') + QStringLiteral("\r\n");
  }
  // Written only after the whole text is built, so a failure while reading the cells leaves an
  // existing file as it was.
  SaveFileWhole(fileName, text.toUtf8());
}

}  // namespace krv
