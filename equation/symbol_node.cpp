/*
 * Measures and draws one symbol, identified by its index in the symbol table. UsesSymbolFont
 * settles the font, and GlyphText, CalcMetrics and Paint all follow its answer, so the measured
 * text is also the drawn text. Painting relies on the internal leading stored by CalcMetrics.
 */
#include "equation/symbol_node.h"

#include "equation/formula_document.h"
#include "equation/symbol_table.h"
#include "core/char_text.h"
#include "equation/utils.h"
#include "platform/canvas/canvas.h"

namespace krv {

bool TQXEqSymbolW::UsesSymbolFont() const {
  switch (SymbolInfo(Symbol).rule) {
    case TQXEqSymbolFontRule::Symbol: return true;
    case TQXEqSymbolFontRule::Unicode: return false;
    case TQXEqSymbolFontRule::Setting: break;
  }
  // Only symbols under the Setting rule get here; without a document they are drawn as Unicode.
  const TQXEqDocument* document = Document();
  return document && document->UseSymbolFont();
}

QString TQXEqSymbolW::GlyphText() const {
  const TQXEqSymbolInfo& info = SymbolInfo(Symbol);
  if (!UsesSymbolFont()) return info.unicode ? CharText(QChar(info.unicode)) : QString();
  if (info.symbolChar == 0) return QString();
  const int repeat = Symbol == kPrime3 ? 3 : Symbol == kPrime2 ? 2 : 1;
  return QString(repeat, QChar(info.symbolChar));
}

TQXEqMetrics TQXEqSymbolW::CalcMetrics() {
  if (Parent() && UsesSymbolFont()) OwnFontFace(QStringLiteral("Symbol"), 1);
  const TextMeasurer::Measures measures = MeasureText(GlyphText());
  const FontMetricsInfo& metrics = measures.metrics;
  InternalLeading = metrics.internalLeading;
  // The internal leading is cut from the top, and Paint moves the text up by as much. With font
  // ascent 20 and leading 4 the node's ascent is 16, and text drawn at -4 has its baseline at 16.
  return TQXEqMetrics(metrics.ascent - metrics.internalLeading, metrics.descent, measures.textWidth,
                      measures.emWidth);
}

void TQXEqSymbolW::Paint(Canvas& canvas) {
  // Gamma hangs low in both fonts: it is raised by half its descent.
  const int y0 = Symbol == kGamma ? -Descent() / 2 : 0;
  canvas.textOut(0, y0 - InternalLeading, GlyphText());
  if (Symbol == kNotSubset && UsesSymbolFont()) {
    CanvasStateSaver saved(canvas);
    // The clear brush keeps the slash's background from covering the sign already drawn.
    canvas.setBrush(CanvasBrush{0, CanvasBrush::Clear});
    const QString slash = QStringLiteral("/");
    canvas.textOut((Width() - TextExtent(slash).width()) / 2, y0 + Descent() / 2 - InternalLeading, slash);
  }
}

void TQXEqSymbolW::DeleteRange(TQXEqCaretEvent& event) {
  // The null index is what IsEmptyAfterDelete tests.
  if (DeleteLeaf(event)) Symbol = kNull;
}

std::unique_ptr<TQXEqNode> TQXEqSymbolW::Clone() const { return std::make_unique<TQXEqSymbolW>(Symbol); }

void TQXEqSymbolW::WriteXML(QStringList& lines, int /*level*/) const {
  lines << QStringLiteral("<mo>") + WriteMarkup() + QStringLiteral("</mo>");
}

QString TQXEqSymbolW::WriteMarkup() const {
  return u'&' + QLatin1String(SymbolInfo(Symbol).entity) + u';';
}

}  // namespace krv
