/*
 * Measures and draws integral and summation signs with optional limits. Measuring shrinks the
 * limits, takes the ink bounds of the Symbol glyphs and stores them in the node; layout puts the
 * limits at the top and bottom edges, and painting fits the ink into the gap between them.
 * Painting relies on the stored values, so the node must have been measured with the same font
 * before.
 */
#include "equation/integral_sum.h"

#include <algorithm>
#include <cmath>

#include "core/char_text.h"
#include "equation/utils.h"
#include "platform/canvas/canvas.h"

namespace krv {

namespace {

constexpr char16_t kIntegralTop = 0xF3;
constexpr char16_t kIntegralBottom = 0xF5;
constexpr char16_t kSummation = 0xE5;
// The halves of the integral overlap by a pixel, so that the stroke stays whole where
// antialiasing shades the cut ends of the two glyphs.
constexpr int kHalvesOverlap = 1;

// Draws the sign's glyphs without filling their cells, so that the overlapping cells
// of the two integral halves do not cover each other.
class SignDrawing {
 public:
  // The state is saved in the initialiser list, before the body changes font and brush, so that
  // the end of the object brings the old ones back.
  SignDrawing(Canvas& canvas, const CanvasFont& font) : canvas_(canvas), saved_(canvas) {
    canvas_.setFont(font);
    canvas_.setBrush(CanvasBrush{0xFFFFFF, CanvasBrush::Clear});
  }

 private:
  Canvas& canvas_;
  CanvasStateSaver saved_;
};

}  // namespace

// --- TQXEqBigOperator --------------------------------------------------------------

TQXEqBigOperator::TQXEqBigOperator(int form) : TQXEqStack(form == kWithLimits ? 2 : 0), signOnly_(form == kSign) {}

// One filled limit keeps both rows, since the index tells lower from upper.
void TQXEqBigOperator::DropEmptyLimits() {
  if (Count() == 2 && Child(0)->Count() == 0 && Child(1)->Count() == 0) Clear();
}

TQXEqRow* TQXEqBigOperator::MarkupRow(int index, bool /*startsLine*/) {
  return index >= 0 && index < Count() ? Child(index) : nullptr;
}

QString TQXEqBigOperator::WriteMarkup() const {
  if (signOnly_) return SignEntity();
  // The lone semicolon stands for two empty limits, which MarkupComplete drops on reading, so
  // "@SUM{;}" comes back without limits.
  if (Count() < 2) return u'@' + Keyword() + QStringLiteral("{;}");
  return TQXEqStack::WriteMarkup();
}

TQXEqBigOperator::Limits TQXEqBigOperator::MeasureLimits() {
  if (Count() != 2) return {};
  TQXEqNode* lower = Items(0);
  TQXEqNode* upper = Items(1);
  // Both rows are set to script size before their sizes are read.
  lower->ScriptSize();
  upper->ScriptSize();
  return {lower->Height(), upper->Height(), std::max(lower->Width(), upper->Width())};
}

CanvasFont TQXEqBigOperator::SymbolFont(int points) const {
  CanvasFont font = GetFont();
  font.spec.face = QStringLiteral("Symbol");
  font.spec.pointSize = points;
  return font;
}

TQXEqMetrics TQXEqBigOperator::StackedMetrics(const Limits& limits, int signHeight, int signWidth) {
  // The whole stack, limits included, is centred a quarter ascent above the baseline. With font
  // ascent 16, limits of 10 each and a sign of 30, the stack is 50, the ascent 25 + 4 = 29 and the
  // descent 21.
  const int q = GetTextMetrics().ascent / 4;
  const int stacked = limits.lowerHeight + limits.upperHeight + signHeight;
  const int ascent = stacked / 2 + q;
  return TQXEqMetrics(ascent, stacked - ascent, std::max(limits.width, signWidth), EmWidth(GetFont()));
}

QRect TQXEqBigOperator::InkOf(char16_t symbol, const CanvasFont& font) const {
  return defaultTextMeasurer().inkBounds(font.spec, CharText(QChar(symbol)), font.pixelsPerInch);
}

void TQXEqBigOperator::Layout() {
  if (Count() != 2) return;
  TQXEqNode* lower = Items(0);
  TQXEqNode* upper = Items(1);
  upper->SetPosition((Width() - upper->Width()) / 2, 0);
  // Row 0 is the lower limit and sits on the bottom edge; what remains between the rows is the
  // sign's height.
  lower->SetPosition((Width() - lower->Width()) / 2, Height() - lower->Height());
}

// --- TQXEqIntegral -----------------------------------------------------------------

TQXEqIntegral::TQXEqIntegral(int form, bool contour)
    : TQXEqBigOperator(contour ? kSign : form), contour_(contour) {}

QString TQXEqIntegral::SignEntity() const {
  return contour_ ? QStringLiteral("&contourintegral;") : QStringLiteral("&integral;");
}

TQXEqMetrics TQXEqIntegral::CalcMetrics() {
  const Limits limits = MeasureLimits();
  const CanvasFont symbol = SymbolFont(GetFont().spec.pointSize);
  SymbolLeading = GetTextMetrics(&symbol).internalLeading;
  GlyphWidth = TextExtent(CharText(QChar(kIntegralTop)), &symbol).width();
  UpperInk = InkOf(kIntegralTop, symbol);
  LowerInk = InkOf(kIntegralBottom, symbol);
  // Glyphs too small to ink anything make no sign.
  const int signHeight = std::max(0, UpperInk.height() + LowerInk.height() - kHalvesOverlap);
  // QRect::right() is the last pixel inside, hence the + 1. With a cell 7 wide and ink from -1 to
  // 8, the width is 9 + 1 = 10.
  SignWidth = std::max({GlyphWidth, UpperInk.right() + 1, LowerInk.right() + 1}) - inkLeft();
  return StackedMetrics(limits, signHeight, SignWidth);
}

int TQXEqIntegral::inkLeft() const { return std::min({0, UpperInk.left(), LowerInk.left()}); }

void TQXEqIntegral::Paint(Canvas& canvas) {
  // Subtracting the negative ink start moves the cell right, so the ink is centred: width 20, sign
  // 10 and ink start -1 give x = 6 and ink from 5.
  const int x = (Width() - SignWidth) / 2 - inkLeft();
  // The upper half's ink starts under the upper limit, the lower half's ink ends over
  // the lower limit, and the two overlap where they meet.
  const int join = UpperHeight() + UpperInk.height() - kHalvesOverlap;
  {
    // The inner block restores the canvas before the circle, which is drawn with the caller's pen
    // and brush.
    SignDrawing sign(canvas, SymbolFont(GetFont().spec.pointSize));
    canvas.textOut(x, UpperHeight() - UpperInk.top(), CharText(QChar(kIntegralTop)));
    canvas.textOut(x, join - LowerInk.top(), CharText(QChar(kIntegralBottom)));
  }
  if (contour_) {
    const int cx = x + GlyphWidth / 2;
    const int cy = join + SymbolLeading / 2;
    const int r = (GlyphWidth * 30) / 100;
    // The box is 2r + 1 wide, which puts cx in its middle: a cell width of 10 gives r = 3 and a
    // circle 7 wide.
    canvas.ellipse(cx - r, cy - r, cx + r + 1, cy + r + 1);
  }
}

std::unique_ptr<TQXEqNode> TQXEqIntegral::Clone() const { return CloneAs<TQXEqIntegral>(CopyForm(), contour_); }

void TQXEqIntegral::WriteXML(QStringList& lines, int level) const {
  WriteXMLElement(lines, level, QStringLiteral("mintegral"), true);
}

// --- TQXEqSum ----------------------------------------------------------------------

CanvasFont TQXEqSum::SignFont() const {
  // Halves round to the even number in the default rounding mode: 11 points give 16, 13 give 20.
  // Measuring and painting both take the font from here, so the stored ink fits the drawn glyph.
  return SymbolFont(static_cast<int>(std::nearbyint(1.5 * GetFont().spec.pointSize)));
}

TQXEqMetrics TQXEqSum::CalcMetrics() {
  const Limits limits = MeasureLimits();
  const CanvasFont symbol = SignFont();
  GlyphWidth = TextExtent(CharText(QChar(kSummation)), &symbol).width();
  SignInk = InkOf(kSummation, symbol);
  return StackedMetrics(limits, SignInk.height(), GlyphWidth);
}

void TQXEqSum::Paint(Canvas& canvas) {
  SignDrawing sign(canvas, SignFont());
  // The ink's top is relative to the cell, so subtracting it puts the ink directly under the upper
  // limit.
  canvas.textOut((Width() - GlyphWidth) / 2, UpperHeight() - SignInk.top(), CharText(QChar(kSummation)));
}

std::unique_ptr<TQXEqNode> TQXEqSum::Clone() const { return CloneAs<TQXEqSum>(CopyForm()); }

void TQXEqSum::WriteXML(QStringList& lines, int level) const {
  WriteXMLElement(lines, level, QStringLiteral("msum"), true);
}

}  // namespace krv
