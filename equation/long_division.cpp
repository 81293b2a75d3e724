/*
 * Measures, places and draws long division and the two-row line frames. CalcMetrics reserves room
 * from the rows' sizes and shares of the em width, Layout puts the rows into that room, and Paint
 * draws the lines in the gaps left over. The three work out their offsets separately, so a gap
 * changed in one has to be changed in the others.
 */
#include "equation/long_division.h"

#include <algorithm>

#include "equation/utils.h"
#include "platform/canvas/canvas.h"

namespace krv {

// --- TQXEqLDiv ---------------------------------------------------------------------

int TQXEqLDiv::QuotientWidth() const { return Quotient() ? Quotient()->Width() : 0; }

int TQXEqLDiv::QuotientHeight() const { return Quotient() ? Quotient()->Height() : 0; }

int TQXEqLDiv::ColumnWidth() const { return std::max(Dividend()->Width(), QuotientWidth()); }

TQXEqMetrics TQXEqLDiv::CalcMetrics() {
  const int em = EmWidth(GetFont());
  const int p15 = PercentOf(15, em);
  const int p10 = PercentOf(10, em);
  const int p20 = PercentOf(20, em);
  TQXEqNode* dividend = Dividend();
  TQXEqNode* divisor = Divisor();
  // Above the dividend come the quotient, a gap of p10 on each side of the bar, and one pixel for
  // the bar itself.
  const int ascent = std::max(divisor->Ascent(), dividend->Ascent() + QuotientHeight() + 2 * p10 + 1);
  const int descent = std::max(divisor->Descent(), dividend->Descent());
  const int width = divisor->Width() + ColumnWidth() + 2 * p15 + 3 * p10 + p20;
  return TQXEqMetrics(ascent, descent, width, em);
}

void TQXEqLDiv::Layout() {
  // Counted back from the right edge. With gaps p15 = 3, p10 = 2 and p20 = 4, the column starts at
  // divisor width + 11 and the bracket at divisor width + 5; the 6 between them hold the bulge of
  // 4 and a gap of 2.
  const int column = Width() - EmPercent(15) - EmPercent(10) - ColumnWidth();
  Dividend()->SetPosition(column, Ascent() - Dividend()->Ascent());
  Divisor()->SetPosition(EmPercent(15), Ascent() - Divisor()->Ascent());
  if (TQXEqNode* quotient = Quotient()) quotient->SetPosition(column, 0);
}

void TQXEqLDiv::Paint(Canvas& canvas) {
  const int p10 = EmPercent(10);
  const int p20 = EmPercent(20);
  const int o = Divisor()->Width() + EmPercent(15) + p10;
  const int y = QuotientHeight() + p10;
  canvas.line(o, y, Width() - EmPercent(15), y);
  const int t = Dividend()->Height() + p10 + 1;
  // Also keeps the radius below from dividing by zero.
  if (p20 == 0) {
    // Too small a font for a curved bracket.
    canvas.line(o, y, o, y + t);
    return;
  }
  // An arc through both ends of the bracket that bulges right by p20.
  const int r = (p20 * p20 + (t * t) / 4) / (2 * p20);
  // With p20 = 4 and t = 24 the radius is (16 + 144) / 8 = 20, so the circle's box spans o - 36 to
  // o + 4 and y - 8 to y + 32, and passes through both ends of the bracket.
  canvas.arc(o + p20 - 2 * r, y + t / 2 - r, o + p20, y + t / 2 + r, o, y + t, o, y);
}

// No form needs to be passed on, as the quotient form is read from the row count.
std::unique_ptr<TQXEqNode> TQXEqLDiv::Clone() const { return CloneAs<TQXEqLDiv>(false); }

QString TQXEqLDiv::Keyword() const { return Quotient() ? QStringLiteral("LDivQ") : QStringLiteral("LDiv"); }

void TQXEqLDiv::WriteXML(QStringList& lines, int level) const {
  const QString name = u'm' + Keyword();
  WriteXMLElement(lines, level, name, true);
}

// --- TQXEqCIS ----------------------------------------------------------------------

TQXEqMetrics TQXEqCIS::CalcMetrics() {
  const int em = EmWidth(GetFont());
  TQXEqNode* left = LeftRow();
  TQXEqNode* right = RightRow();
  const int ascent = std::max(left->Ascent(), right->Ascent());
  const int descent = std::max(3, PercentOf(10, em)) + std::max(left->Descent(), right->Descent());
  // The angle frame needs the same width as Slant() gives for its leaning stroke; the upright
  // corner takes one pixel.
  const int extra = kind_ == kCIS ? std::max(5, PercentOf(10, em)) : 1;
  return TQXEqMetrics(ascent, descent, left->Width() + 2 * PercentOf(20, em) + right->Width() + extra, em);
}

void TQXEqCIS::Layout() {
  LeftRow()->SetPosition(0, Ascent() - LeftRow()->Ascent());
  RightRow()->SetPosition(Width() - RightRow()->Width(), Ascent() - RightRow()->Ascent());
}

void TQXEqCIS::Paint(Canvas& canvas) {
  // At an em of 40 the stroke's foot stands 8 right of the left row and its top 13; the rows are
  // 21 apart, so 8 remain before the right row.
  const int x0 = EmPercent(20) + LeftRow()->Width();
  const int bottom = Height() - 1;
  const int topX = kind_ == kCIS ? x0 + Slant() : x0;
  canvas.polyline({{topX, 0}, {x0, bottom}, {Width(), bottom}});
}

std::unique_ptr<TQXEqNode> TQXEqCIS::Clone() const { return CloneAs<TQXEqCIS>(kind_); }

QString TQXEqCIS::Keyword() const { return kind_ == kCIS ? QStringLiteral("CIS") : QStringLiteral("SYNDIV"); }

void TQXEqCIS::WriteXML(QStringList& lines, int level) const {
  // Lower-cased, unlike long division: "mcis" or "msyndiv" against "mLDiv".
  const QString name = u'm' + Keyword().toLower();
  WriteXMLElement(lines, level, name, true);
}

}  // namespace krv
