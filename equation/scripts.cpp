/*
 * Sizes, places, copies and writes out scripts and limits. The measuring methods shrink the script
 * rows first and derive ascent, descent and width from the children; Layout then places those
 * children from the resulting size, so the em percentages in the two must agree. A lone
 * superscript or subscript reports its row's own ascent and descent and does no raising or
 * lowering itself.
 */
#include "equation/scripts.h"

#include <algorithm>

namespace krv {

// --- TQXEqSuperScript ------------------------------------------------------------

TQXEqMetrics TQXEqSuperScript::CalcMetrics() {
  // The size change comes before the em and the row are read, so both follow the script size. At
  // an em of 50 the padding is 8, and Layout puts half of it on the left.
  ScriptSize();
  const int em = FontHeight();
  TQXEqNode* row = Items(0);
  return TQXEqMetrics(row->Ascent(), row->Descent(), row->Width() + PercentOf(16, em), em);
}

void TQXEqSuperScript::Layout() { Items(0)->SetPosition(EmPercent(8), 0); }

std::unique_ptr<TQXEqNode> TQXEqSuperScript::Clone() const { return CloneAs<TQXEqSuperScript>(); }

void TQXEqSuperScript::WriteXML(QStringList& lines, int level) const {
  WriteXMLElement(lines, level, QStringLiteral("<sup><none/>"), QStringLiteral("</sup>"), false);
}

TQXEqRow* TQXEqSuperScript::RowBelow(int /*childIndex*/) { return ContainingRow(); }

// --- TQXEqSubScript --------------------------------------------------------------

std::unique_ptr<TQXEqNode> TQXEqSubScript::Clone() const { return CloneAs<TQXEqSubScript>(); }

void TQXEqSubScript::WriteXML(QStringList& lines, int level) const {
  WriteXMLElement(lines, level, QStringLiteral("<sub><none/>"), QStringLiteral("</sub>"), false);
}

TQXEqRow* TQXEqSubScript::RowAbove(int /*childIndex*/) { return ContainingRow(); }

// Without this override the inherited superscript answer would send the caret to the containing
// row.
TQXEqRow* TQXEqSubScript::RowBelow(int /*childIndex*/) { return nullptr; }

// --- TQXEqSupSub -----------------------------------------------------------------

TQXEqMetrics TQXEqSupSub::CalcMetrics() {
  TQXEqNode* base = Items(0);
  TQXEqNode* sup = Items(1);
  TQXEqNode* sub = Items(2);
  sup->ScriptSize();
  sub->ScriptSize();
  const int em = FontHeight();
  // The superscript's bottom rests two thirds of the base's ascent above the baseline: base ascent
  // 30 and superscript height 18 give 18 + 20 = 38. The maximum keeps a tall base inside when the
  // superscript is small.
  const int ascent = std::max(sup->Height() + (2 * base->Ascent()) / 3, base->Ascent());
  // The subscript's baseline lies a quarter em below the base's. Em 40 and subscript descent 4
  // give 14; a base descent of 20 would stick out of that, so the descent becomes 4 + 20 = 24.
  int descent = sub->Descent() + PercentOf(25, em);
  if (descent < base->Descent()) descent = sub->Descent() + base->Descent();
  // The 24 percent is three gaps of 8: before the base, between base and scripts, and after the
  // wider script.
  const int width = base->Width() + PercentOf(24, em) + std::max(sup->Width(), sub->Width());
  return TQXEqMetrics(ascent, descent, width, em);
}

void TQXEqSupSub::Layout() {
  TQXEqNode* base = Items(0);
  TQXEqNode* sub = Items(2);
  const int scriptsLeft = EmPercent(16) + base->Width();
  base->SetPosition(EmPercent(8), Ascent() - base->Ascent());
  Items(1)->SetPosition(scriptsLeft, 0);
  sub->SetPosition(scriptsLeft, Height() - sub->Height());
}

std::unique_ptr<TQXEqNode> TQXEqSupSub::Clone() const { return CloneAs<TQXEqSupSub>(); }

void TQXEqSupSub::WriteXML(QStringList& lines, int level) const {
  WriteXMLElement(lines, level, QStringLiteral("<supsub>"), QStringLiteral("</supsub>"), false);
}

// --- TQXEqOverUnder --------------------------------------------------------------

TQXEqOverUnder::TQXEqOverUnder(int kind)
    : TQXEqComposite(kind == kOver || kind == kUnder ? 2 : 3),
      kind_(kind == kOver || kind == kUnder ? kind : kOverUnder) {}

TQXEqNode* TQXEqOverUnder::Over() const { return kind_ == kUnder ? nullptr : Items(1); }

TQXEqNode* TQXEqOverUnder::Under() const {
  if (kind_ == kOver) return nullptr;
  return Items(kind_ == kUnder ? 1 : 2);
}

TQXEqMetrics TQXEqOverUnder::CalcMetrics() {
  TQXEqNode* base = Items(0);
  TQXEqNode* over = Over();
  TQXEqNode* under = Under();
  if (over) over->ScriptSize();
  if (under) under->ScriptSize();
  const int em = FontHeight();
  const int gap = PercentOf(10, em);
  // The gap is added above and below even where a limit is absent. Base ascent 30, over height 16
  // and gap 4 give 50, so Layout puts the base's top at 20, which is 4 below the over row.
  const int ascent = base->Ascent() + (over ? over->Height() : 0) + gap;
  const int descent = base->Descent() + (under ? under->Height() : 0) + gap;
  const int width = std::max({base->Width(), over ? over->Width() : 0, under ? under->Width() : 0});
  return TQXEqMetrics(ascent, descent, width, em);
}

void TQXEqOverUnder::Layout() {
  auto centred = [this](TQXEqNode* row) { return (Width() - row->Width()) / 2; };
  TQXEqNode* base = Items(0);
  base->SetPosition(centred(base), Ascent() - base->Ascent());
  if (TQXEqNode* over = Over()) over->SetPosition(centred(over), 0);
  if (TQXEqNode* under = Under()) under->SetPosition(centred(under), Height() - under->Height());
}

std::unique_ptr<TQXEqNode> TQXEqOverUnder::Clone() const { return CloneAs<TQXEqOverUnder>(kind_); }

QString TQXEqOverUnder::Keyword() const { return ElementName().toUpper(); }

QString TQXEqOverUnder::ElementName() const {
  switch (kind_) {
    case kOver: return QStringLiteral("over");
    case kUnder: return QStringLiteral("under");
    default: return QStringLiteral("overunder");
  }
}

void TQXEqOverUnder::WriteXML(QStringList& lines, int level) const {
  const QString name = ElementName();
  WriteXMLElement(lines, level, u'<' + name + u'>', QStringLiteral("</") + name + u'>', false);
}

}  // namespace krv
