#include "equation/operator_node.h"

#include "equation/caret_events.h"
#include "equation/utils.h"
#include "platform/canvas/canvas.h"

namespace krv {

namespace {

struct OperatorInfo {
  const char* markup;
  char16_t glyph;  // 0: nothing drawn
};

constexpr OperatorInfo kOperators[kOperatorCount] = {
    {"&emptyop;", 0},      {" ", u' '},          {"+", u'+'},          {"-", u'\u2212'},
    {"*", u'\u2219'},      {"/", u'/'},          {"=", u'='},          {"^", u'^'},
    {"&lt;", u'<'},        {"&gt;", u'>'},       {"&le;", u'\u2264'},  {"&ge;", u'\u2265'},
    {"&ne;", u'\u2260'},   {"&div;", u'\u00F7'}, {"&times;", u'\u00D7'}, {"&star;", u'*'},
    {"&approx;", u'\u2248'}, {"&cong;", u'\u2245'}, {"&plusminus;", u'\u00B1'}, {"&compfn;", u'\u25E6'},
    {"&precedes;", u'\u227A'}, {"&follows;", u'\u227B'},
};

bool ValidCode(int code) { return code >= 0 && code < kOperatorCount; }

}  // namespace

QString OperatorMarkup(int code) {
  return ValidCode(code) ? QString::fromLatin1(kOperators[code].markup) : QString();
}

QString OperatorGlyph(int code) {
  if (!ValidCode(code) || kOperators[code].glyph == 0) return QString();
  return QString(QChar(kOperators[code].glyph));
}

TQXEqMetrics TQXEqOp::CalcMetrics() {
  const FontMetricsInfo metrics = GetTextMetrics();
  const int em = EmWidth(GetFont());
  InternalLeading = metrics.internalLeading;
  const int width = TextExtent(OperatorGlyph(Operator)).width() + 2 * PercentOf(SideSpacing, em);
  // Operators sit on the baseline: no descent.
  return TQXEqMetrics(metrics.ascent - metrics.internalLeading, 0, width, em);
}

void TQXEqOp::Paint(Canvas& canvas) {
  canvas.textOut(EmPercent(SideSpacing), -InternalLeading, OperatorGlyph(Operator));
}

void TQXEqOp::DeleteRange(TQXEqCaretEvent& event) {
  if (std::min(event.Position, event.Anchor) != 0) return;
  Operator = 0;
  Changed();
  event.Modified = true;
}

std::unique_ptr<TQXEqNode> TQXEqOp::Clone() const { return std::make_unique<TQXEqOp>(Operator); }

void TQXEqOp::WriteXML(QStringList& lines, int /*level*/) const {
  lines << QStringLiteral("<mo>") + WriteMarkup() + QStringLiteral("</mo>");
}

QString TQXEqOp::WriteMarkup() const { return OperatorMarkup(Operator); }

void TQXEqOp::SetOperator(int code) {
  if (code == Operator) return;
  Operator = code;
  Changed();
}

}  // namespace krv
