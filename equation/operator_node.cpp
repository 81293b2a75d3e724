/*
 * Measures, paints and writes an operator sign by looking its integer code up in one table.
 * CalcMetrics has to run before Paint, since it picks the font and stores the leading that Paint
 * shifts by. UsesSymbolFont steers both the font face and the glyph column, which keeps the two
 * matched in a node with a parent. Codes outside the table yield empty text.
 */
#include "equation/operator_node.h"

#include "equation/formula_document.h"
#include "core/char_text.h"
#include "equation/utils.h"
#include "platform/canvas/canvas.h"

namespace krv {

namespace {

struct OperatorInfo {
  const char* markup;
  char16_t glyph;        // 0: nothing drawn
  unsigned char symbol;  // the glyph's byte in the Symbol font; 0: none
};

// The position is the operator code, so the order must agree with the enum in TQXEqOp: entry 17 is
// kCongruent, entry 21 kFollows.
constexpr OperatorInfo kOperators[kOperatorCount] = {
    {"&emptyop;", 0, 0},
    {" ", u' ', 0x20},
    {"+", u'+', 0x2B},
    {"-", u'\u2212', 0x2D},
    {"*", u'\u2219', 0xD7},
    {"/", u'/', 0x2F},
    {"=", u'=', 0x3D},
    {"^", u'^', 0x5E},
    {"&lt;", u'<', 0x3C},
    {"&gt;", u'>', 0x3E},
    {"&le;", u'\u2264', 0xA3},
    {"&ge;", u'\u2265', 0xB3},
    {"&ne;", u'\u2260', 0xB9},
    {"&div;", u'\u00F7', 0xB8},
    {"&times;", u'\u00D7', 0xB4},
    {"&star;", u'*', 0x2A},
    {"&approx;", u'\u2248', 0xBB},
    {"&cong;", u'\u2245', 0x40},
    {"&plusminus;", u'\u00B1', 0xB1},
    {"&compfn;", u'\u25E6', 0},
    {"&precedes;", u'\u227A', 0},
    {"&follows;", u'\u227B', 0},
};

bool ValidCode(int code) { return code >= 0 && code < kOperatorCount; }

}  // namespace

QString OperatorMarkup(int code) {
  return ValidCode(code) ? QString::fromLatin1(kOperators[code].markup) : QString();
}

QString OperatorGlyph(int code) {
  if (!ValidCode(code) || kOperators[code].glyph == 0) return QString();
  return CharText(QChar(kOperators[code].glyph));
}

QString OperatorSymbolGlyph(int code) {
  if (!ValidCode(code) || kOperators[code].symbol == 0) return QString();
  return CharText(QChar(kOperators[code].symbol));
}

bool TQXEqOp::UsesSymbolFont() const {
  // These three have no Symbol byte in the table and would come out blank in that font.
  if (Operator == kCompose || Operator == kPrecedes || Operator == kFollows) return false;
  const TQXEqDocument* document = Document();
  return Operator == kCongruent || (document && document->UseSymbolFont());
}

QString TQXEqOp::GlyphText() const {
  return UsesSymbolFont() ? OperatorSymbolGlyph(Operator) : OperatorGlyph(Operator);
}

TQXEqMetrics TQXEqOp::CalcMetrics() {
  // The faces derive from the parent's font: at 20 points, Symbol is taken at 21 and Lucida Sans
  // Unicode at 19.
  if (Parent()) {
    if (Operator == kPrecedes || Operator == kFollows) {
      OwnFontFace(QStringLiteral("Lucida Sans Unicode"), -1);
    } else if (UsesSymbolFont()) {
      OwnFontFace(QStringLiteral("Symbol"), 1);
    }
  }
  const TextMeasurer::Measures measures = MeasureText(GlyphText());
  const FontMetricsInfo& metrics = measures.metrics;
  const int em = measures.emWidth;
  InternalLeading = metrics.internalLeading;
  // With an em of 20 and a glyph 12 wide, the spacing is 5 on each side and the width 22.
  const int width = measures.textWidth + 2 * PercentOf(SideSpacing, em);
  // Operators sit on the baseline: no descent.
  return TQXEqMetrics(metrics.ascent - metrics.internalLeading, 0, width, em);
}

void TQXEqOp::Paint(Canvas& canvas) {
  // Moves the text up by the leading that CalcMetrics took off the ascent: ascent 18 and leading 3
  // make a height of 15, drawn from -3.
  canvas.textOut(EmPercent(SideSpacing), -InternalLeading, GlyphText());
}

void TQXEqOp::DeleteRange(TQXEqCaretEvent& event) {
  // Code 0 makes IsEmptyAfterDelete true. It is set directly because DeleteLeaf has already called
  // Changed.
  if (DeleteLeaf(event)) Operator = 0;
}

std::unique_ptr<TQXEqNode> TQXEqOp::Clone() const { return std::make_unique<TQXEqOp>(Operator); }

void TQXEqOp::WriteXML(QStringList& lines, int /*level*/) const {
  // The markup goes in without escaping, as the table already spells the less and greater signs as
  // entities.
  lines << QStringLiteral("<mo>") + WriteMarkup() + QStringLiteral("</mo>");
}

QString TQXEqOp::WriteMarkup() const { return OperatorMarkup(Operator); }

void TQXEqOp::SetOperator(int code) {
  // An equal code returns early and so keeps the cached metrics here and above.
  if (code == Operator) return;
  Operator = code;
  Changed();
}

}  // namespace krv
