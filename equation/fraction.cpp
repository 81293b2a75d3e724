/*
 * Measures, places and draws a fraction: item 0 above a rule and item 1 below it. CalcMetrics also
 * sets AxisOffset, from which Paint finds the rule, so measuring has to come first. While
 * HiddenWhileIncomplete holds, the metrics are default ones and nothing is placed or drawn.
 */
#include "equation/fraction.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/canvas.h"

namespace krv {

TQXEqMetrics TQXEqDivide::CalcMetrics() {
  if (small_) ScriptSize();
  TQXEqNode* numerator = Items(0);
  TQXEqNode* denominator = Items(1);
  // Measured first: measuring tidies the rows, which decides whether they are filled.
  numerator->GetMetrics();
  denominator->GetMetrics();
  if (HiddenWhileIncomplete()) return TQXEqMetrics();

  const FontMetricsInfo font = GetTextMetrics();
  const int f = font.height();
  const int gap = PercentOf(10, f);
  // The two sums are distances from the rule. With f at 20, the gap is 2; items of ascent 16 and
  // descent 4 give below = max(20, 18) + 4 = 24 and above = max(7, 6) + 16 = 23. A font ascent of
  // 16 makes AxisOffset 8, so the fraction's ascent is 31, its descent 16, and Paint puts the rule
  // at 31 - 8 = 23.
  const int below = std::max(f, gap + denominator->Ascent()) + denominator->Descent();
  const int above = std::max(PercentOf(35, f), gap + numerator->Descent()) + numerator->Ascent();
  AxisOffset = static_cast<int>(std::nearbyint(0.5 * font.ascent));
  const int width = std::max({0, numerator->Width(), denominator->Width()}) + 2 * PercentOf(8, f) +
                    2 * PercentOf(12, f);
  return TQXEqMetrics(above + AxisOffset, below - AxisOffset, width, f);
}

void TQXEqDivide::Layout() {
  if (HiddenWhileIncomplete()) return;
  TQXEqNode* numerator = Items(0);
  TQXEqNode* denominator = Items(1);
  numerator->SetPosition((Width() - numerator->Width()) / 2, 0);
  denominator->SetPosition((Width() - denominator->Width()) / 2, Height() - denominator->Height());
}

void TQXEqDivide::Paint(Canvas& canvas) {
  const int y = Ascent() - AxisOffset;
  canvas.line(RuleInset(), y, Width() - RuleInset(), y);
}

void TQXEqDivide::Draw(Canvas& canvas) {
  if (!HiddenWhileIncomplete()) TQXEqStack::Draw(canvas);
}

bool TQXEqDivide::IsIntegerFraction() const { return Items(0)->IsInteger() && Items(1)->IsInteger(); }

std::unique_ptr<TQXEqNode> TQXEqDivide::Clone() const { return CloneAs<TQXEqDivide>(small_); }

QString TQXEqDivide::Keyword() const { return small_ ? QStringLiteral("DIVSM") : QStringLiteral("DIV"); }

void TQXEqDivide::WriteXML(QStringList& lines, int level) const {
  WriteXMLElement(lines, level, QStringLiteral("mfrac"), true);
}

}  // namespace krv
