#include "equation/text_run.h"

#include <QVarLengthArray>
#include <algorithm>

#include "equation/caret_events.h"
#include "equation/formula_document.h"
#include "equation/list.h"
#include "equation/utils.h"
#include "platform/canvas/canvas.h"
#include "platform/rtl/convert.h"

namespace krv {

namespace {

// Characters below "." in code, above "z", and Q g j p q y reach below the baseline.
bool HasDescender(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) {
    switch (c.unicode()) {
      case u'Q': case u'g': case u'j': case u'p': case u'q': case u'y': return true;
      default: return c < u'.' || c > u'z';
    }
  });
}

}  // namespace

QString EscapeMarkupText(const QString& text) {
  // ";" ends a row or an argument when the markup is read again, so it is escaped
  // too (an entity-like run "&foo;" must come back as text).
  static const QString special = QStringLiteral("&@\\^{};");
  QString markup;
  markup.reserve(text.size());
  for (QChar c : text) {
    if (special.contains(c)) markup += u'\\';
    markup += c;
  }
  return markup;
}

void TQXEqText::SetText(const QString& text) {
  Text = text;
  Changed();
}

TQXEqNodeList TQXEqText::Retokenize(TQXEqTextParser& tokenizer) {
  // Most runs are plainly one token: a number of digits, or plain text.
  if (const TQXEqTokenKind plain = tokenizer.PlainKindOf(Text); plain != TQXEqTokenKind::None) {
    if (plain != Kind) {
      Kind = plain;
      Changed();
    }
    return {};
  }
  // The tokens as stretches of the text; adjacent plain text joins into one stretch.
  struct Piece {
    int start;
    int length;
    TQXEqTokenKind kind;
  };
  QVarLengthArray<Piece, 8> pieces;
  {
    // The run lends its text to the tokenizer, which gives it back however the scan
    // ends, so that cutting it below does not copy it.
    struct Lent {
      TQXEqTextParser& tokenizer;
      QString& text;
      ~Lent() { text = tokenizer.TakeText(); }
    } lent{tokenizer, Text};
    tokenizer.SetText(std::move(Text));
    while (tokenizer.HasMore()) {
      const int start = tokenizer.Position - 1;
      const TQXEqTokenKind kind = tokenizer.SkipTokenOrText();
      const int length = tokenizer.Position - 1 - start;
      if (kind == TQXEqTokenKind::Text && !pieces.isEmpty() && pieces.back().kind == TQXEqTokenKind::Text) {
        pieces.back().length += length;
      } else {
        pieces.push_back({start, length, kind});
      }
    }
  }
  if (pieces.isEmpty()) return {};
  // Most runs are one token already: their text stays, and what they measured stays
  // unless their kind changes.
  if (pieces.size() == 1) {
    if (pieces.front().kind == Kind) return {};
    Kind = pieces.front().kind;
    Changed();
    return {};
  }
  // The pieces after the first are cut out before the run keeps only the first.
  TQXEqNodeList rest;
  rest.reserve(static_cast<size_t>(pieces.size() - 1));
  for (qsizetype k = 1; k < pieces.size(); ++k)
    rest.push_back(std::make_unique<TQXEqText>(Text.mid(pieces[k].start, pieces[k].length), pieces[k].kind));
  Kind = pieces.front().kind;
  Text.truncate(pieces.front().length);
  Changed();
  return rest;
}

TQXEqMetrics TQXEqText::CalcMetrics() {
  OwnFont();
  CanvasFont& font = OwnFontRef();
  const TQXEqDocument* document = Document();
  const bool coloured = document && document->SyntaxColoring();
  switch (Kind) {
    case TQXEqTokenKind::Text:
      if (document && document->ItalicizeVariables()) font.spec.italic = true;
      break;
    case TQXEqTokenKind::Integer:
    case TQXEqTokenKind::Float:
      if (coloured) font.color = document->NumberCOlor();
      break;
    case TQXEqTokenKind::Function:
      if (Text.size() == 1 && (Text.front() == u'e' || Text.front() == u'i')) {
        font.spec.italic = true;
      } else {
        font.spec.bold = true;
      }
      break;
    case TQXEqTokenKind::Variable:
      if (coloured) font.color = document->VarCOlor();
      break;
    case TQXEqTokenKind::None:
    case TQXEqTokenKind::Comma:
      break;
  }
  const TextMeasurer::Measures measures = MeasureText(Text, &font);
  const FontMetricsInfo& metrics = measures.metrics;
  const int em = measures.emWidth;
  SideSpacing = Kind == TQXEqTokenKind::Function ? PercentOf(25, em) : 0;
  InternalLeading = metrics.internalLeading;
  return TQXEqMetrics(metrics.ascent - metrics.internalLeading, HasDescender(Text) ? metrics.descent : 0,
                      measures.textWidth + 2 * SideSpacing, em);
}

void TQXEqText::Paint(Canvas& canvas) { canvas.textOut(SideSpacing, -InternalLeading, Text); }

int TQXEqText::PrefixWidth(int length) const { return TextWidth(length >= Text.size() ? Text : Text.left(length)); }

QRect TQXEqText::CaretRect(int index) {
  const QPoint origin = AbsoluteOrigin();
  if (Text.isEmpty() || index <= 0 || index > Text.size()) {
    if (index == 0) return QRect(origin.x() - 1, origin.y(), 1, Height());
    return QRect();
  }
  return QRect(origin.x() + PrefixWidth(index) - 1 + SideSpacing, origin.y(), 1, Height());
}

int TQXEqText::CaretIndexAtX(int x, int /*y*/) {
  if (Text.isEmpty()) return 0;
  const int e = x - AbsoluteOrigin().x() - SideSpacing;
  if (e <= 0) return 0;
  const int length = static_cast<int>(Text.size());
  int i = 1;
  int w = PrefixWidth(1);
  while (w < e && i < length) w = PrefixWidth(++i);
  return e - PrefixWidth(i - 1) < w - e ? i - 1 : i;
}

TQXEqNode* TQXEqText::InsertNodes(TQXEqNodeList nodes, int caretIndex) {
  TQXEqList* parent = Parent();
  if (!parent || nodes.empty()) return nullptr;
  TQXEqNode* first = nodes.front().get();
  if (caretIndex <= 0) {
    parent->InsertNodesBefore(std::move(nodes), this);
  } else if (caretIndex < Text.size()) {
    auto head = std::make_unique<TQXEqText>(Text.left(caretIndex));
    SetText(Text.mid(caretIndex));
    parent->InsertNodesBefore(std::move(nodes), this);
    parent->Insert(std::move(head), parent->IndexOf(first));
  } else {
    parent->InsertNodesAfter(std::move(nodes), this);
  }
  return first;
}

QString TQXEqText::Name() const {
  return TQXEqNode::Name() + QStringLiteral(": ") + Text + u'(' + TokenKindNames(Kind) + u')';
}

void TQXEqText::DeleteRange(TQXEqCaretEvent& event) {
  const int lo = std::min(event.Position, event.Anchor);
  const int hi = std::max(event.Position, event.Anchor);
  if (lo < 0 || hi > Text.size() || Text.isEmpty()) return;
  QString text = Text;
  text.remove(lo, std::max(hi - lo, 1));
  SetText(text);
  event.Modified = true;
}

bool TQXEqText::IsNumber() const { return Kind == TQXEqTokenKind::Integer || Kind == TQXEqTokenKind::Float; }

QRect TQXEqText::SelectionRect(int from, int to) { return CaretRect(to).united(CaretRect(from)); }

void TQXEqText::SplitAt(int caretIndex) {
  TQXEqList* parent = Parent();
  if (!parent || caretIndex <= 0 || caretIndex >= Text.size()) return;
  const QString rest = Text.mid(caretIndex);
  SetText(Text.left(caretIndex));
  parent->InsertAfter(std::make_unique<TQXEqText>(rest), parent->IndexOf(this));
}

std::unique_ptr<TQXEqNode> TQXEqText::Clone() const { return std::make_unique<TQXEqText>(Text); }

void TQXEqText::WriteXML(QStringList& lines, int /*level*/) const {
  const char* tag = IsNumber() ? "mn" : Kind == TQXEqTokenKind::Function ? "mo" : "mi";
  lines << QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), Text);
}

// A number run is written in the markup's number forms, its digits in the stored form
// that reads the same under any separators. The @CNUM form is used only where reading
// it shows the run's text again: the reader formats the value, so leading zeros, a bare
// point or more digits than a double holds stay plain text.
QString TQXEqText::WriteMarkup() const {
  const TQXEqDocument* document = Document();
  if (!IsNumber() || !document) return EscapeMarkupText(Text);
  const QChar currency = CurrencyChar(document->CurrencyType());
  if (document->AllowCommaNumbers() && Text.contains(document->CommaChar())) {
    const QString sign = Text.startsWith(currency) ? QString(currency) : QString();
    const QString number = Text.mid(sign.size());
    const QString source = document->SourceNumberText(number);
    if (document->CNumText(source) != number) return EscapeMarkupText(Text);
    return QStringLiteral("@CNUM{") + sign + source + u'}';
  }
  if (document->AllowDollarNumbers() && Text.contains(currency)) {
    return QStringLiteral("@CURR{") + document->SourceNumberText(QString(Text).remove(currency)) + u'}';
  }
  if (document->AllowNegParens() && Text.startsWith(u'(') && Text.endsWith(u')')) {
    return QStringLiteral("@NEGP{") + document->SourceNumberText(Text.mid(1, Text.size() - 2)) + u'}';
  }
  return EscapeMarkupText(Text);
}

}  // namespace krv
