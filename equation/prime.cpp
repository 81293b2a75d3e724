/*
 * Measures, places and draws a base row with up to three prime marks after it; the marks are text
 * drawn by the construct itself, not child nodes, so they add to the width but not to the height.
 */
#include "equation/prime.h"

#include <algorithm>

#include "equation/utils.h"
#include "platform/canvas/canvas.h"

namespace krv {

namespace {
constexpr char16_t kSymbolPrime = 0xA2;
}

// The clamp turns a kind of 5 into 2. Keyword relies on it, since kind_ indexes an array of three.
TQXEqPrime::TQXEqPrime(int kind) : TQXEqComposite(1), kind_(std::clamp(kind, 0, 2)) {}

QString TQXEqPrime::PrimeText() const { return QString(kind_ + 1, QChar(kSymbolPrime)); }

CanvasFont TQXEqPrime::SymbolFont() const {
  CanvasFont font = GetFont();
  font.spec.face = QStringLiteral("Symbol");
  return font;
}

TQXEqMetrics TQXEqPrime::CalcMetrics() {
  const CanvasFont symbol = SymbolFont();
  // Kept for Paint, which lifts the text by this amount, so measuring has to come before painting.
  InternalLeading = GetTextMetrics(&symbol).internalLeading;
  TQXEqNode* base = Items(0);
  const int primesWidth = TextExtent(PrimeText(), &symbol).width();
  return TQXEqMetrics(base->Ascent(), base->Descent(), base->Width() + primesWidth, EmWidth(GetFont()));
}

void TQXEqPrime::Layout() { Items(0)->SetPosition(0, 0); }

void TQXEqPrime::Paint(Canvas& canvas) {
  CanvasStateSaver saved(canvas);
  canvas.setFont(SymbolFont());
  canvas.textOut(Items(0)->Width(), -InternalLeading, PrimeText());
}

std::unique_ptr<TQXEqNode> TQXEqPrime::Clone() const { return CloneAs<TQXEqPrime>(kind_); }

QString TQXEqPrime::Keyword() const {
  static const char* const keywords[] = {"PRIME", "PRIME2", "PRIME3"};
  return QString::fromLatin1(keywords[kind_]);
}

void TQXEqPrime::WriteXML(QStringList& lines, int level) const {
  const QString name = QStringLiteral("m") + Keyword().toLower();
  WriteXMLElement(lines, level, u'<' + name + u'>', QStringLiteral("</") + name + u'>', true);
}

}  // namespace krv
