/*
 * Measures, places and draws fences whose shape and sides are both worked out from one kind
 * number. CalcMetrics sets FenceWidth and reserves room for it, Layout shifts the row by that
 * room, and Paint draws in it, so measuring has to come first. Vertical fences widen the
 * construct, while horizontal brackets add to its ascent or descent.
 */
#include "equation/fence.h"

#include <algorithm>

#include "equation/char_node.h"
#include "equation/utils.h"
#include "platform/canvas/canvas.h"

namespace krv {

namespace {

// Indexed by kind minus one, so the order must follow the kind numbers.
const char* const kFenceKeywords[] = {"CBRACE", "CBRACEL", "CBRACER", "PAREN",  "PARENL",  "PARENR",
                                      "BRACE",  "BRACEL",  "BRACER",  "VECTOR", "VECTORL", "VECTORR",
                                      "GRINT",  "DBRACEL", "DBRACER", "HBRACE", "HBRACET", "HBRACEB"};

// From 14 points on, round fences are drawn with a second stroke.
constexpr int kThickStrokePoints = 14;

}  // namespace

// A kind outside 1 to 18 becomes kCBrace, which keeps the keyword lookup within its table.
TQXEqCBrace::TQXEqCBrace(int kind) : TQXEqComposite(1), kind_(kind >= kCBrace && kind <= kHBraceBottom ? kind : kCBrace) {}

QString TQXEqCBrace::Keyword() const { return QString::fromLatin1(kFenceKeywords[kind_ - 1]); }

TQXEqCBrace::Shape TQXEqCBrace::FenceShape() const {
  if (kind_ >= kHBrace) return Shape::Horizontal;
  // Relies on Shape listing the vertical shapes in kind order: kind 8 gives 7 / 3 = 2, Square, and
  // 7 % 3 = 1 makes it left only.
  return static_cast<Shape>((kind_ - 1) / 3);
}

// Of each vertical shape's three kinds the first has both sides, the second the left
// and the third the right.
bool TQXEqCBrace::HasLeftFence() const { return kind_ < kHBrace && (kind_ - 1) % 3 != 2; }

bool TQXEqCBrace::HasRightFence() const { return kind_ < kHBrace && (kind_ - 1) % 3 != 1; }

TQXEqMetrics TQXEqCBrace::CalcMetrics() {
  const int em = EmWidth(GetFont());
  const FontMetricsInfo font = GetTextMetrics();
  FenceWidth = std::max(em / 3, FenceShape() == Shape::DoubleSquare ? 6 : 4);
  const int room = PercentOf(20, em) + FenceWidth;
  TQXEqNode* row = Items(0);
  // The font's own height is the minimum, so a low row still gets a fence of normal size.
  int ascent = std::max(font.ascent - font.internalLeading, row->Ascent());
  int descent = std::max(font.descent, row->Descent());
  int width = row->Width();
  if (HasLeftFence()) width += room;
  if (HasRightFence()) width += room;
  if (HasTopBracket()) ascent += room;
  if (HasBottomBracket()) descent += room;
  return TQXEqMetrics(ascent, descent, width, em);
}

void TQXEqCBrace::Layout() {
  TQXEqNode* row = Items(0);
  // Lines up the row's baseline with the construct's; a top bracket raises Ascent() and so pushes
  // the row down.
  row->SetPosition(HasLeftFence() ? EmPercent(20) + FenceWidth : 0, Ascent() - row->Ascent());
}

void TQXEqCBrace::PaintSide(Canvas& canvas, bool left, int x) {
  const int fw = FenceWidth;
  const int b = Height() - 1;
  const int m = b / 2;
  const int c = std::max(2, fw / 2);
  // The side of the fence that faces the row, and the one that faces away from it.
  const int inner = left ? x + fw : x;
  const int outer = left ? x : x + fw;
  switch (FenceShape()) {
    case Shape::Curly: {
      const int spine = left ? x + fw - c : x + c;
      // With fw 5 and b 20 a left brace starts at (5,0), runs down x = 3, has its tip at (0,10)
      // and ends at (5,20).
      canvas.polyline({{inner, 0}, {spine, c}, {spine, m - c}, {outer, m}, {spine, m + c}, {spine, b - c}, {inner, b}});
      break;
    }
    case Shape::Round:
      PaintRoundBracket(canvas, left, x, fw, b, GetFont().spec.pointSize >= kThickStrokePoints);
      break;
    case Shape::Square:
    case Shape::DoubleSquare:
      canvas.polyline({{inner, 0}, {outer, 0}, {outer, b}, {left ? inner + 1 : inner - 1, b}});
      if (FenceShape() == Shape::DoubleSquare) {
        // Subtracting on the right mirrors the left when fw is odd: with 7 the lines lie at x + 3
        // and x + 4.
        const int line = left ? x + fw / 2 : x + fw - fw / 2;
        canvas.line(line, 0, line, b);
      }
      break;
    case Shape::Angle:
      canvas.polyline({{inner, 0}, {outer, m}, {inner, b}});
      break;
    case Shape::Horizontal:
      break;
  }
}

void TQXEqCBrace::Paint(Canvas& canvas) {
  const int fw = FenceWidth;
  const int w = Width();
  const int b = Height() - 1;
  if (HasLeftFence()) PaintSide(canvas, true, 0);
  // The extra 1 puts the outer edge on the last pixel column, w - 1.
  if (HasRightFence()) PaintSide(canvas, false, w - fw - 1);
  if (HasTopBracket()) canvas.polyline({{0, fw}, {0, 0}, {w - 1, 0}, {w - 1, fw + 1}});
  if (HasBottomBracket()) canvas.polyline({{0, b - fw}, {0, b}, {w - 1, b}, {w - 1, b - fw - 1}});
}

std::unique_ptr<TQXEqNode> TQXEqCBrace::Clone() const { return CloneAs<TQXEqCBrace>(kind_); }

void TQXEqCBrace::WriteXML(QStringList& lines, int level) const {
  WriteXMLElement(lines, level, u'm' + Keyword().toLower(), true);
}

}  // namespace krv
