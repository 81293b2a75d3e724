/*
 * Rewrites a math server's result as expression markup by a fixed chain of text steps.
 * MathResultToMarkup runs the chain, borrowing the conversion, entity lookup and normalisation
 * services. The order matters: powers and long names are recognised by their square brackets, so
 * both are handled before those become round.
 */
#include "document/math_result_markup.h"

#include "document/borrowed_services.h"
#include "document/problem.h"

namespace krv {

namespace {

// The "[" that the "]" at `close` closes; -1 when there is none before it.
qsizetype openingBracket(const QString& text, qsizetype close) {
  int depth = 0;
  // The scan starts on the closing bracket itself. In f[g[x]]^2 the depth goes 1, 2, 1, 0 and ends
  // at the outer "[".
  for (qsizetype at = close; at >= 0; --at) {
    if (text[at] == u']') {
      ++depth;
    } else if (text[at] == u'[' && --depth == 0) {
      return at;
    }
  }
  return -1;
}

}  // namespace

QString ParenthesizeBracketPowers(QString text) {
  qsizetype from = 0;
  for (qsizetype close; (close = text.indexOf(QLatin1String("]^"), from)) >= 0;) {
    const qsizetype open = openingBracket(text, close);
    if (open < 0) {
      from = close + 2;
      continue;
    }
    qsizetype callStart = open;
    while (callStart > 0 && text[callStart - 1].isLetter()) --callStart;
    // The later position is filled first, so that callStart still fits. For f[x]^2 close is 3:
    // f[x])^2, then (f[x])^2, with the "^" at 6.
    text.insert(close + 1, u')');
    text.insert(callStart, u'(');
    from = close + 3;  // the "^", two places on
  }
  return text;
}

QString ReplaceLongNames(QString text, const std::function<QString(const QString& name)>& entityOf) {
  qsizetype from = 0;
  for (qsizetype at; (at = text.indexOf(QLatin1String("\\["), from)) >= 0;) {
    const qsizetype nameStart = at + 2;
    qsizetype nameEnd = nameStart;
    while (nameEnd < text.size() && text[nameEnd].isLetterOrNumber()) ++nameEnd;
    // Set before the checks, so every continue moves the search forward.
    from = nameStart;
    if (nameEnd == nameStart || nameEnd >= text.size() || text[nameEnd] != u']') continue;
    const QString entity = entityOf(text.mid(nameStart, nameEnd - nameStart));
    if (entity.isEmpty()) continue;
    const QString markup = u'&' + entity + u';';
    text.replace(at, nameEnd + 1 - at, markup);
    from = at + markup.size();
  }
  return text;
}

QString RelationsToEntities(QString text) {
  text.replace(QLatin1String("<="), QLatin1String("&le;"));
  text.replace(QLatin1String(">="), QLatin1String("&ge;"));
  text.replace(QLatin1String("<>"), QLatin1String("&ne;"));
  return text;
}

QString TKRVProblem::MathResultToMarkup(const QString& text) {
  const BorrowedServices& services = borrowedServices();
  QString markup = RequireBorrowedService(services.markup.holdFormToPlain, "Math-server result conversion")(text);
  markup = ParenthesizeBracketPowers(std::move(markup));
  // The lookup service is required only when a long name occurs.
  if (markup.contains(QLatin1String("\\[")))
    markup = ReplaceLongNames(std::move(markup), RequireBorrowedService(services.markup.longNameEntity, "Long-name lookup"));
  // Turns f[x] into f(x); a long name without an entity loses its square brackets here as well.
  markup.replace(u'[', u'(').replace(u']', u')');
  markup = RequireBorrowedService(services.expressions.normalize, "Expression normalisation")(*this, markup);
  return RelationsToEntities(std::move(markup));
}

}  // namespace krv
