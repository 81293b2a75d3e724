/*
 * Lays out a whole number beside a fraction, with the whole part, numerator and denominator as
 * children 0, 1 and 2, an order the code relies on throughout. CalcMetrics sizes the box and sets
 * RuleHeight, which Paint needs to draw the rule. An incomplete number that is to be hidden is
 * left out by measuring, layout and drawing alike.
 */
#include "equation/mixed_number.h"

#include <algorithm>
#include <cmath>

#include "equation/formula_document.h"
#include "platform/canvas/canvas.h"

namespace krv {

namespace {
constexpr quint32 kAuthoringShade = 0xE1E1E1;  // RGB(225, 225, 225)
}

TQXEqMnum::TQXEqMnum(std::unique_ptr<TQXEqRow> whole, std::unique_ptr<TQXEqRow> numerator,
                     std::unique_ptr<TQXEqRow> denominator) {
  AddChild(std::move(whole));
  AddChild(std::move(numerator));
  AddChild(std::move(denominator));
}

TQXEqMetrics TQXEqMnum::CalcMetrics() {
  TQXEqNode* whole = Items(0);
  TQXEqNode* numerator = Items(1);
  TQXEqNode* denominator = Items(2);
  for (int i = 0; i < Count(); ++i) Items(i)->GetMetrics();
  if (HiddenWhileIncomplete()) return TQXEqMetrics();

  const FontMetricsInfo font = GetTextMetrics();
  const int u = font.ascent + font.descent;
  const int gap = PercentOf(10, u);
  // Both distances are taken from the fraction rule, with a minimum that keeps small parts away
  // from it. For u = 20 and parts with ascent 16 and descent 4, below is max(20, 18) + 4 = 24 and
  // above is max(7, 6) + 16 = 23.
  const int below = std::max(u, gap + denominator->Ascent()) + denominator->Descent();
  const int above = std::max(PercentOf(35, u), gap + numerator->Descent()) + numerator->Ascent();
  const int fraction = std::max({0, numerator->Width(), denominator->Width()});
  const int width = 2 * PercentOf(8, u) + 2 * PercentOf(12, u) + fraction + whole->Width();
  RuleHeight = static_cast<int>(std::nearbyint(font.ascent * 0.5));
  // Here the distances move from the rule to the baseline: with RuleHeight 8, 23 above and 24
  // below become 31 and 16. A whole part that reaches further decides instead.
  return TQXEqMetrics(std::max(above + RuleHeight, whole->Ascent()),
                      std::max(below - RuleHeight, whole->Descent()), width, u);
}

void TQXEqMnum::Layout() {
  if (HiddenWhileIncomplete()) return;
  TQXEqNode* whole = Items(0);
  TQXEqNode* numerator = Items(1);
  TQXEqNode* denominator = Items(2);
  const int fractionWidth = Width() - whole->Width();
  // The whole part sits on the common baseline; the numerator touches the top of the box and the
  // denominator its bottom.
  whole->SetPosition(0, Ascent() - whole->Ascent());
  numerator->SetPosition(whole->Width() + (fractionWidth - numerator->Width()) / 2, 0);
  denominator->SetPosition(whole->Width() + (fractionWidth - denominator->Width()) / 2,
                           Height() - denominator->Height());
}

void TQXEqMnum::Paint(Canvas& canvas) {
  const int y = Ascent() - RuleHeight;
  // The width holds 12 percent free on each side of the rule and 8 percent by which it reaches
  // past the wider part.
  canvas.line(Items(0)->Width() + EmPercent(12), y, Width() - EmPercent(12), y);
}

void TQXEqMnum::Draw(Canvas& canvas) {
  if (!HiddenWhileIncomplete()) TQXEqStack::Draw(canvas);
}

void TQXEqMnum::PaintChildren(Canvas& canvas) {
  const TQXEqDocument* document = Document();
  if (document && document->Authoring()) {
    // The saver confines the brush change to this block, and the ground is filled before the
    // children so that it does not cover them.
    CanvasStateSaver saved(canvas);
    canvas.setBrush(CanvasBrush{kAuthoringShade, CanvasBrush::Solid});
    canvas.fillRect(0, 0, Width() + 1, Height() + 1);
  }
  TQXEqStack::PaintChildren(canvas);
}

std::unique_ptr<TQXEqNode> TQXEqMnum::Clone() const { return CloneAs<TQXEqMnum>(); }

void TQXEqMnum::WriteXML(QStringList& lines, int level) const {
  WriteXMLElement(lines, level, QStringLiteral("<mnum>"), QStringLiteral("</mnum>"), true);
}

}  // namespace krv
