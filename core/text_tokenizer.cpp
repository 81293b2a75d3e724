#include "core/text_tokenizer.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/convert.h"

namespace krv {

namespace {

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool NextThreeAreDigits(const QString& text, qsizetype from) {
  if (from + 3 > text.size()) return false;
  return IsAsciiDigit(text[from]) && IsAsciiDigit(text[from + 1]) && IsAsciiDigit(text[from + 2]);
}

}  // namespace

QString TokenKindNames(TQXEqTokenKind kind) {
  static const char* const names[] = {"none", "text", "integer", "float", "function", "comma", "variable"};
  const auto index = static_cast<size_t>(kind);
  return index < std::size(names) ? QString::fromLatin1(names[index]) : QString();
}

void TQXEqTextParser::SetFunctionList(const QStringList& names) {
  QStringList sorted = names;
  const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  std::sort(sorted.begin(), sorted.end(),
            [cs](const QString& a, const QString& b) { return a.compare(b, cs) < 0; });
  functions_ = sorted;
}

void TQXEqTextParser::SetText(const QString& text) {
  text_ = text;
  Position = 1;
  TokenText.clear();
}

bool TQXEqTextParser::StartsNumber(QChar c) const {
  return IsAsciiDigit(c) || (c == u'.' && AllowLeadingPoint) ||
         (c == CurrencyChar(CurrencyType) && AllowDollarNumbers) || (c == u'-' && AllowMinus) ||
         ((c == u'(' || c == u')') && AllowNegParens);
}

TQXEqTokenKind TQXEqTextParser::NextToken() {
  if (!HasMore()) return TQXEqTokenKind::None;
  const QChar c = text_[Position - 1];
  TQXEqTokenKind kind = TQXEqTokenKind::None;
  if (StartsNumber(c)) {
    kind = ScanNumber();
  } else if (c == CommaChar()) {
    TokenText = c;
    ++Position;
    kind = TQXEqTokenKind::Comma;
  } else if (c == u'~' && OnVarExists) {
    kind = ScanVariable();
  } else {
    kind = ScanFunction();
  }
  if (kind == TQXEqTokenKind::None) {
    TokenText = c;
    ++Position;
    kind = TQXEqTokenKind::Text;
  }
  return kind;
}

TQXEqTokenKind TQXEqTextParser::ScanNumber() {
  const QChar currency = CurrencyChar(CurrencyType);
  const QChar comma = CommaChar();
  const QChar decimal = DecimalChar();
  QString shown;   // what the token shows
  QString digits;  // what converts to the value
  bool currencySeen = false;
  bool groupSeen = false;  // since the last decimal separator
  bool digitSeen = false;
  bool minusSeen = false;
  bool decimalSeen = false;
  int parens = 0;  // 0 none, 1 opened, 2 closed
  qsizetype i = Position - 1;
  while (i < text_.size()) {
    const QChar ch = text_[i];
    if (ch == currency && AllowDollarNumbers && !currencySeen && !groupSeen) {
      shown += ch;
      currencySeen = true;
      ++i;
    } else if (ch == comma) {
      const bool takesGroup = AllowCommaNumbers && !decimalSeen && digitSeen &&
                              (digits.size() <= 3 || groupSeen) && NextThreeAreDigits(text_, i + 1);
      if (!takesGroup) break;
      shown += text_.mid(i, 4);
      digits += text_.mid(i + 1, 3);
      groupSeen = true;
      i += 4;
    } else if (IsAsciiDigit(ch)) {
      if (groupSeen) break;
      shown += ch;
      digits += ch;
      digitSeen = true;
      ++i;
    } else if (ch == decimal) {
      if (decimalSeen) break;
      shown += ch;
      digits += u'.';  // a decimal comma converts as a point
      decimalSeen = true;
      groupSeen = false;
      ++i;
    } else if (ch == u')' && AllowNegParens) {
      if (parens == 1) {
        shown += ch;
        parens = 2;
        ++i;
      }
      break;
    } else if (groupSeen) {
      break;
    } else if (ch == u'-' && AllowMinus) {
      if (minusSeen || digitSeen || decimalSeen || parens != 0) break;
      shown += ch;
      minusSeen = true;
      ++i;
    } else if (ch == u'(' && AllowNegParens) {
      if (parens != 0 || minusSeen || digitSeen || decimalSeen) break;
      shown += ch;
      parens = 1;
      ++i;
    } else {
      break;
    }
  }
  if (shown.isEmpty()) return TQXEqTokenKind::None;
  Position = static_cast<int>(i) + 1;
  TokenText = shown;
  Value = rtl::TryStrToFloat(digits).value_or(0.0);
  if (minusSeen || parens == 2) Value = -Value;
  return decimalSeen ? TQXEqTokenKind::Float : TQXEqTokenKind::Integer;
}

namespace {
// Whether `c` folds to `foldedOther`, the folded form of `other`. Between two ASCII
// characters folding is lower-casing, done here without the Unicode tables.
bool sameFoldedFirst(QChar c, QChar other, QChar foldedOther) {
  if (c.unicode() < 0x80 && other.unicode() < 0x80) {
    auto lower = [](char16_t u) { return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u; };
    return lower(c.unicode()) == lower(other.unicode());
  }
  return c.toCaseFolded() == foldedOther;
}
}  // namespace

TQXEqTokenKind TQXEqTextParser::ScanFunction() {
  if (!functions_) return TQXEqTokenKind::None;
  const QStringView rest = QStringView(text_).mid(Position - 1);
  // A name can match only when its first character folds to the text's: most names
  // are passed over without comparing them whole.
  const QChar first = rest.isEmpty() ? QChar() : rest.front();
  const QChar foldedFirst = first.toCaseFolded();
  qsizetype longest = 0;
  for (const QString& name : std::as_const(*functions_)) {
    if (name.size() <= longest || name.size() > rest.size()) continue;
    const QChar nameFirst = name.front();
    if (!first.isSurrogate() && !nameFirst.isSurrogate() && nameFirst != first &&
        !sameFoldedFirst(nameFirst, first, foldedFirst)) {
      continue;
    }
    // "e" and "i" are functions only in lower case: "E" and "I" stay text.
    const bool exact = CaseSensitive || name == u"e" || name == u"i";
    if (rest.left(name.size()).compare(name, exact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
      longest = name.size();
    }
  }
  if (longest == 0) return TQXEqTokenKind::None;
  TokenText = rest.left(longest).toString();
  Position += static_cast<int>(longest);
  return TQXEqTokenKind::Function;
}

TQXEqTokenKind TQXEqTextParser::ScanVariable() {
  int count = 0;
  if (!OnVarExists(*this, text_, Position + 1, count)) return TQXEqTokenKind::None;
  count = std::clamp(count, 0, static_cast<int>(text_.size()) - Position);
  TokenText = text_.mid(Position - 1, count + 1);
  Position += count + 1;
  return TQXEqTokenKind::Variable;
}

bool TQXEqTextParser::IsPlainNumber(const QString& text, TQXEqCurrency currency, int flags, double& value) {
  TQXEqTextParser tokenizer;
  tokenizer.CurrencyType = currency;
  tokenizer.AllowCommaNumbers = flags & kCommaNumbers;
  tokenizer.AllowDollarNumbers = flags & kDollarNumbers;
  tokenizer.AllowMinus = flags & kMinus;
  tokenizer.AllowNegParens = flags & kNegParens;
  tokenizer.SIComma = flags & kSIComma;
  tokenizer.SICommaDecimal = flags & kSICommaDecimal;
  tokenizer.AllowLeadingPoint = flags & kLeadingPoint;
  tokenizer.SetText(text);
  const TQXEqTokenKind kind = tokenizer.NextToken();
  if ((kind != TQXEqTokenKind::Integer && kind != TQXEqTokenKind::Float) || tokenizer.HasMore()) return false;
  value = tokenizer.Value;
  return true;
}

}  // namespace krv
