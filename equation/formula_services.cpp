#include "equation/formula_services.h"

#include <vector>

#include "document/borrowed_services.h"
#include "equation/operator_node.h"
#include "equation/symbol_table.h"

namespace krv {

namespace {

// For every "[" the position of the "]" that closes it, -1 when none does.
std::vector<qsizetype> closingBrackets(const QString& text) {
  std::vector<qsizetype> closeOf(static_cast<size_t>(text.size()), -1);
  std::vector<qsizetype> open;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'[') {
      open.push_back(i);
    } else if (text[i] == u']' && !open.empty()) {
      closeOf[static_cast<size_t>(open.back())] = i;
      open.pop_back();
    }
  }
  return closeOf;
}

}  // namespace

// One pass instead of rewriting each wrapper's inside on its own: inside a wrapper that
// closes, every inner "HoldForm[" closes too, so an unclosed one can only stand at the
// top level, where it ends the rewriting.
QString HoldFormToPlain(const QString& text) {
  static const QLatin1String kHold("HoldForm[");
  if (!text.contains(kHold)) return text;
  const std::vector<qsizetype> closeOf = closingBrackets(text);
  std::vector<bool> closesWrapper(static_cast<size_t>(text.size()), false);
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    if (QStringView(text).sliced(i).startsWith(kHold)) {
      const qsizetype bracket = i + kHold.size() - 1;
      const qsizetype close = closeOf[static_cast<size_t>(bracket)];
      if (close < 0) {
        out += QStringView(text).sliced(i);
        break;
      }
      closesWrapper[static_cast<size_t>(close)] = true;
      out += u'(';
      i = bracket + 1;
      continue;
    }
    out += closesWrapper[static_cast<size_t>(i)] ? QChar(u')') : text[i];
    ++i;
  }
  return out;
}

QString LongNameEntity(const QString& longName) {
  if (longName.isEmpty()) return {};
  const QString markup = u'&' + longName + u';';
  for (int code = 0; code < kOperatorCount; ++code) {
    const QString op = OperatorMarkup(code);
    if (op.compare(markup, Qt::CaseInsensitive) == 0) return op.mid(1, op.size() - 2);
  }
  int index = 0;
  if (SymbolFromLongName(longName, index)) return QString::fromLatin1(SymbolInfo(index).entity);
  return {};
}

void registerFormulaServices() {
  BorrowedServices::Markup& markup = borrowedServices().markup;
  markup.holdFormToPlain = HoldFormToPlain;
  markup.longNameEntity = LongNameEntity;
}

}  // namespace krv
