#include "equation/char_node.h"

#include "equation/caret_events.h"
#include "equation/formula_document.h"
#include "equation/utils.h"
#include "platform/canvas/canvas.h"

namespace krv {

// --- TQXEqChar -------------------------------------------------------------------

TQXEqMetrics TQXEqChar::CalcMetrics() {
  const FontMetricsInfo metrics = GetTextMetrics();
  // The vertical bar keeps its full cell height.
  InternalLeading = Char == u'|' ? 0 : metrics.internalLeading;
  return TQXEqMetrics(metrics.ascent - InternalLeading, metrics.descent, TextExtent(QString(Char)).width(),
                      EmWidth(GetFont()));
}

void TQXEqChar::Paint(Canvas& canvas) { canvas.textOut(0, -InternalLeading, QString(Char)); }

void TQXEqChar::DeleteRange(TQXEqCaretEvent& event) {
  if (std::min(event.Position, event.Anchor) != 0) return;
  Char = QChar();
  Changed();
  event.Modified = true;
}

std::unique_ptr<TQXEqNode> TQXEqChar::Clone() const { return std::make_unique<TQXEqChar>(Char); }

void TQXEqChar::WriteXML(QStringList& lines, int /*level*/) const {
  if (Char == u' ') {
    lines << QStringLiteral("<mi>&emsp;</mi>");
  } else {
    lines << QStringLiteral("<mo>") + Char + QStringLiteral("</mo>");
  }
}

QString TQXEqChar::WriteMarkup() const {
  static const QString escaped = QStringLiteral("\"&';@\\^_{}");
  if (Char.isNull()) return QString();
  return escaped.contains(Char) ? QString(u'\\') + Char : QString(Char);
}

// --- TQXEqParen ------------------------------------------------------------------

TQXEqParen::~TQXEqParen() { SetPartner(nullptr); }

TQXEqMetrics TQXEqParen::CalcMetrics() {
  const FontMetricsInfo metrics = GetTextMetrics();
  InternalLeading = metrics.internalLeading;
  NaturalHeight = metrics.ascent - metrics.internalLeading + metrics.descent;
  NaturalWidth = TextExtent(QString(Char)).width();
  const int em = EmWidth(GetFont());
  const int side = PercentOf(10, em);
  const bool stretched = stretchAscent_ > 0 && stretchDescent_ > 0;
  return TQXEqMetrics(stretched ? stretchAscent_ : metrics.ascent - metrics.internalLeading,
                      stretched ? stretchDescent_ : metrics.descent, NaturalWidth + 2 * side, em);
}

void TQXEqParen::Paint(Canvas& canvas) { canvas.textOut(SideSpacing(), -InternalLeading, QString(Char)); }

std::unique_ptr<TQXEqNode> TQXEqParen::Clone() const { return std::make_unique<TQXEqParen>(Char); }

QString TQXEqParen::WriteMarkup() const {
  switch (Char.unicode()) {
    case u'[': return QStringLiteral("&lbracket;");
    case u']': return QStringLiteral("&rbracket;");
    case u'{': return QStringLiteral("&lbrace;");
    case u'}': return QStringLiteral("&rbrace;");
    default: return TQXEqChar::WriteMarkup();
  }
}

bool TQXEqParen::AllBracketsMatched() const {
  const TQXEqDocument* document = Document();
  return partner_ || !document || !document->InterpretFunctions();
}

void TQXEqParen::SetStretchAscent(int value) {
  if (value == stretchAscent_) return;
  stretchAscent_ = value;
  Changed();
}

void TQXEqParen::SetStretchDescent(int value) {
  if (value == stretchDescent_) return;
  stretchDescent_ = value;
  Changed();
}

void TQXEqParen::SetPartner(TQXEqParen* partner) {
  if (partner_ == partner) return;
  if (partner_ && partner_->partner_ == this) partner_->partner_ = nullptr;
  partner_ = partner;
  if (partner_) {
    if (partner_->partner_ && partner_->partner_ != this) partner_->partner_->partner_ = nullptr;
    partner_->partner_ = this;
  }
}

bool TQXEqParen::IsOpening() const { return QStringView(u"({[").contains(Char); }

bool TQXEqParen::IsClosing() const { return QStringView(u")}]").contains(Char); }

bool TQXEqParen::BracketsMatch(const TQXEqParen& opener, const TQXEqParen& closer) {
  const qsizetype open = QStringView(u"({[").indexOf(opener.Char);
  return open >= 0 && open == QStringView(u")}]").indexOf(closer.Char);
}

}  // namespace krv
