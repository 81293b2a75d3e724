/*
 * Cuts an expression text into numbers, commas, variables, functions and plain text, one token per
 * call. Scan picks a scanner by the character at Position, and a scanner that declines leaves that
 * character to become a one-character text token. Position is 1-based and, with the text and the
 * option flags, is the state the scanners share; SetText rewinds it. Function names are matched
 * through an index built once per list, which finds the longest name at a place without trying
 * them all.
 */
#include "core/text_tokenizer.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/ascii.h"
#include "platform/rtl/convert.h"

namespace krv {

namespace {

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool NextThreeAreDigits(const QString& text, qsizetype from) {
  if (from + 3 > text.size()) return false;
  return IsAsciiDigit(text[from]) && IsAsciiDigit(text[from + 1]) && IsAsciiDigit(text[from + 2]);
}

// Whether `c` folds to `foldedOther`, the folded form of `other`. Between two ASCII
// characters folding is lower-casing, done here without the Unicode tables.
bool sameFoldedFirst(QChar c, QChar other, QChar foldedOther) {
  if (c.unicode() < 0x80 && other.unicode() < 0x80) {
    return rtl::AsciiLower(c) == rtl::AsciiLower(other);
  }
  return c.toCaseFolded() == foldedOther;
}

// Whether a name starting with `nameFirst` can match a text starting with `first`:
// when they fold alike, or when either is half of a surrogate pair.
bool MayStartAlike(QChar nameFirst, QChar first, QChar foldedFirst) {
  // Half of a surrogate pair cannot be folded alone, so such a name stays a candidate and the full
  // comparison decides.
  return first.isSurrogate() || nameFirst.isSurrogate() || nameFirst == first ||
         sameFoldedFirst(nameFirst, first, foldedFirst);
}

}  // namespace

// Builds one candidate list per ASCII first character, so a lookup reads a single list. A name is
// entered under every character it can start alike with: "sin" under both "s" and "S". Candidates
// refer to names by index, so names_ must keep its order afterwards.
TQXEqFunctionNames::TQXEqFunctionNames(QStringList sorted) : names_(std::move(sorted)) {
  for (int i = 0; i < names_.size(); ++i) {
    const QString& name = names_[i];
    // An empty name has no first character and would match anywhere with length 0.
    if (name.isEmpty()) continue;
    all_.push_back(i);
    // The second character serves as a quick filter only when both leading characters are ASCII; 0
    // marks a name that must be compared in full.
    const bool asciiStart = name.size() >= 2 && name[0].unicode() < 0x80 && name[1].unicode() < 0x80;
    const char16_t second = asciiStart ? rtl::AsciiLower(name[1].unicode()) : char16_t(0);
    for (char16_t c = 0; c < byAsciiFirst_.size(); ++c) {
      if (MayStartAlike(name.front(), QChar(c), QChar(c).toCaseFolded())) byAsciiFirst_[c].push_back({i, second});
    }
  }
  for (std::vector<Candidate>& candidates : byAsciiFirst_) {
    // Longest first, so that "sinh" is tried before "sin" and LongestMatch can stop at its first
    // hit.
    std::stable_sort(candidates.begin(), candidates.end(), [this](const Candidate& a, const Candidate& b) {
      return names_[a.index].size() > names_[b.index].size();
    });
  }
}

namespace {

// Whether `text` starts with `name` as the function list compares: "e" and "i" are
// functions only in lower case, "E" and "I" stay text.
bool StartsWithName(QStringView text, const QString& name, bool caseSensitive) {
  if (name.size() > text.size()) return false;
  const bool exact = caseSensitive || (name.size() == 1 && (name.front() == u'e' || name.front() == u'i'));
  return rtl::SameText(text.left(name.size()), name, exact ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

}  // namespace

qsizetype TQXEqFunctionNames::LongestMatch(QStringView text, bool caseSensitive) const {
  if (text.isEmpty()) return 0;
  const QChar first = text.front();
  if (first.unicode() < byAsciiFirst_.size()) {
    // The list of an ASCII character holds only names that can start alike.
    for (const Candidate& candidate : byAsciiFirst_[first.unicode()]) {
      const QString& name = names_[candidate.index];
      // This test also protects text[1] below: a nonzero `second` means the name has at least two
      // characters, and so does the text once it passes here.
      if (name.size() > text.size()) continue;
      // Ignores case even in a case-sensitive search; it only rules names out, and StartsWithName
      // settles the case.
      if (candidate.second != 0 && text[1].unicode() < 0x80 && rtl::AsciiLower(text[1].unicode()) != candidate.second) {
        continue;
      }
      if (StartsWithName(text, name, caseSensitive)) return name.size();
    }
    return 0;
  }
  // A name can match only when its first character folds to the text's: most names
  // are passed over without comparing them whole.
  const QChar foldedFirst = first.toCaseFolded();
  qsizetype longest = 0;
  for (const int index : all_) {
    const QString& name = names_[index];
    // Only a name longer than the best so far is worth comparing, as all_ is not ordered by
    // length.
    if (name.size() <= longest || !MayStartAlike(name.front(), first, foldedFirst)) continue;
    if (StartsWithName(text, name, caseSensitive)) longest = name.size();
  }
  return longest;
}

QString TokenKindNames(TQXEqTokenKind kind) {
  static const char* const names[] = {"none", "text", "integer", "float", "function", "comma", "variable"};
  const auto index = static_cast<size_t>(kind);
  // The enum value is the index, so the names must stay in the order of the kinds; a value beyond
  // them gives an empty text.
  return index < std::size(names) ? QString::fromLatin1(names[index]) : QString();
}

void TQXEqTextParser::SetFunctionList(const QStringList& names) {
  QStringList sorted = names;
  const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  std::sort(sorted.begin(), sorted.end(),
            [cs](const QString& a, const QString& b) { return a.compare(b, cs) < 0; });
  // The index is replaced as a whole and is const once built, so a new list never alters one that
  // is still held elsewhere.
  functions_ = std::make_shared<const TQXEqFunctionNames>(sorted);
}

void TQXEqTextParser::SetText(const QString& text) {
  text_ = text;
  Position = 1;
  TokenText.clear();
}

void TQXEqTextParser::SetText(QString&& text) {
  text_ = std::move(text);
  Position = 1;
  TokenText.clear();
}

// Moves the text out without copying and leaves an empty one. Position is not reset, so call
// SetText before scanning again.
QString TQXEqTextParser::TakeText() { return std::exchange(text_, QString()); }

bool TQXEqTextParser::StartsNumber(QChar c) const {
  // No currency sign is a digit, point, minus or bracket: the sign is looked up last.
  switch (c.unicode()) {
    case u'0': case u'1': case u'2': case u'3': case u'4':
    case u'5': case u'6': case u'7': case u'8': case u'9': return true;
    case u'.': return AllowLeadingPoint;
    case u'-': return AllowMinus;
    case u'(': case u')': return AllowNegParens;
    default: return AllowDollarNumbers && c == CurrencyChar(CurrencyType);
  }
}

TQXEqTokenKind TQXEqTextParser::NextToken() {
  if (!HasMore()) return TQXEqTokenKind::None;
  const int start = Position;
  const TQXEqTokenKind kind = Scan(true);
  TokenText = text_.mid(start - 1, Position - start);
  return kind;
}

// Moves past the token but leaves TokenText and Value as they were, which saves building strings.
TQXEqTokenKind TQXEqTextParser::SkipToken() { return Scan(false); }

// Must reject every character that Scan could treat as the start of something other than plain
// text; a new token kind in Scan needs its first character excluded here as well.
bool TQXEqTextParser::IsPlainTextChar(QChar c) const {
  if (StartsNumber(c) || c == CommaChar() || c == u'&' || (c == u'~' && OnVarExists)) return false;
  return !functions_ || functions_->NoneStartsWith(c);
}

// Classifies a whole text without moving Position. None means that the text is empty or not
// plainly one kind, as with "12a", not that it is invalid.
TQXEqTokenKind TQXEqTextParser::PlainKindOf(QStringView text) const {
  if (text.isEmpty()) return TQXEqTokenKind::None;
  // A digit starts a number, so it is never a plain text character: the first
  // character tells which of the two the text can be.
  if (IsAsciiDigit(text.front())) {
    const QChar comma = CommaChar();
    const QChar decimal = DecimalChar();
    const auto isDigit = [&](QChar c) { return IsAsciiDigit(c) && c != comma && c != decimal; };
    return std::all_of(text.begin(), text.end(), isDigit) ? TQXEqTokenKind::Integer : TQXEqTokenKind::None;
  }
  const auto isPlain = [this](QChar c) { return IsPlainTextChar(c); };
  return std::all_of(text.begin(), text.end(), isPlain) ? TQXEqTokenKind::Text : TQXEqTokenKind::None;
}

TQXEqTokenKind TQXEqTextParser::SkipTokenOrText() {
  const TQXEqTokenKind kind = Scan(false);
  if (kind != TQXEqTokenKind::Text) return kind;
  const QChar* text = text_.constData();
  const qsizetype size = text_.size();
  // Position is the 1-based place after the first token, so one less is its 0-based index. With
  // "," as the comma, "ab,c" ends with Position 3, on the comma.
  qsizetype at = Position - 1;
  while (at < size && IsPlainTextChar(text[at])) ++at;
  Position = static_cast<int>(at) + 1;
  return kind;
}

// Takes a named entity such as "&lt;" as one text token. Position moves only once the ";" is
// found; otherwise Scan takes the "&" alone.
TQXEqTokenKind TQXEqTextParser::ScanEntity() {
  const qsizetype start = Position;  // 1-based index of the "&", so 0-based of the name
  if (start >= text_.size()) return TQXEqTokenKind::None;
  const QChar first = text_.at(start);
  if (!first.isLetter() && first != u'_') return TQXEqTokenKind::None;
  qsizetype end = start + 1;
  while (end < text_.size() && (text_.at(end).isLetterOrNumber() || text_.at(end) == u'_')) ++end;
  if (end >= text_.size() || text_.at(end) != u';') return TQXEqTokenKind::None;
  // `end` is the 0-based index of the ";": one step goes past it and one more makes it 1-based.
  // For "&lt;" at the start, 3 becomes 5.
  Position = static_cast<int>(end + 2);
  return TQXEqTokenKind::Text;
}

TQXEqTokenKind TQXEqTextParser::Scan(bool withValue) {
  if (!HasMore()) return TQXEqTokenKind::None;
  const QChar c = text_.at(Position - 1);
  TQXEqTokenKind kind = TQXEqTokenKind::None;
  if (StartsNumber(c)) {
    kind = ScanNumber(withValue);
  } else if (c == CommaChar()) {
    ++Position;
    kind = TQXEqTokenKind::Comma;
  } else if (c == u'~' && OnVarExists) {
    kind = ScanVariable();
  } else if (c == u'&') {
    kind = ScanEntity();
  } else {
    kind = ScanFunction();
  }
  // Every scanner returns None without advancing, so this step guarantees that each call consumes
  // at least one character and a scanning loop ends.
  if (kind == TQXEqTokenKind::None) {
    ++Position;
    kind = TQXEqTokenKind::Text;
  }
  return kind;
}

TQXEqTokenKind TQXEqTextParser::ScanNumber(bool withValue) {
  const QChar currency = CurrencyChar(CurrencyType);
  const QChar comma = CommaChar();
  const QChar decimal = DecimalChar();
  // What converts to the value, made only when the value is asked for; its length
  // decides where thousands groups may follow.
  QString digits;
  // Counted even when no value is wanted, so that SkipToken and NextToken end a number at the same
  // place.
  qsizetype digitsLength = 0;
  auto addDigits = [&](QStringView added) {
    if (withValue) digits += added;
    digitsLength += added.size();
  };
  bool currencySeen = false;
  bool groupSeen = false;  // since the last decimal separator
  bool digitSeen = false;
  bool minusSeen = false;
  bool decimalSeen = false;
  int parens = 0;  // 0 none, 1 opened, 2 closed
  const qsizetype start = Position - 1;
  qsizetype i = start;
  while (i < text_.size()) {
    const QChar ch = text_.at(i);
    if (ch == currency && AllowDollarNumbers && !currencySeen && !groupSeen) {
      currencySeen = true;
      ++i;
    } else if (ch == comma) {
      // The first group may follow at most three digits, later ones follow a group: "1,234,567" is
      // one number, while "1234,567" stops at the comma. In "12,34" the comma is left for the next
      // token.
      const bool takesGroup = AllowCommaNumbers && !decimalSeen && digitSeen &&
                              (digitsLength <= 3 || groupSeen) && NextThreeAreDigits(text_, i + 1);
      if (!takesGroup) break;
      addDigits(QStringView(text_).mid(i + 1, 3));
      groupSeen = true;
      i += 4;
    } else if (IsAsciiDigit(ch)) {
      // A group has exactly three digits, so "1,2345" ends after 1234 and the 5 starts another
      // token.
      if (groupSeen) break;
      addDigits(QStringView(&ch, 1));
      digitSeen = true;
      ++i;
    } else if (ch == decimal) {
      if (decimalSeen) break;
      addDigits(u".");  // a decimal comma converts as a point
      decimalSeen = true;
      // Lets the decimals of "1,234.56" through, which the group check above would otherwise stop.
      groupSeen = false;
      ++i;
    } else if (ch == u')' && AllowNegParens) {
      // A closing bracket belongs to the number only after an opening one; either way the number
      // ends here.
      if (parens == 1) {
        parens = 2;
        ++i;
      }
      break;
    } else if (groupSeen) {
      break;
    } else if (ch == u'-' && AllowMinus) {
      if (minusSeen || digitSeen || decimalSeen || parens != 0) break;
      minusSeen = true;
      ++i;
    } else if (ch == u'(' && AllowNegParens) {
      if (parens != 0 || minusSeen || digitSeen || decimalSeen) break;
      parens = 1;
      ++i;
    } else {
      break;
    }
  }
  // Reached, for example, by a lone ")", which StartsNumber admits but the loop refuses.
  if (i == start) return TQXEqTokenKind::None;
  Position = static_cast<int>(i) + 1;
  if (withValue) {
    Value = rtl::TryStrToFloat(digits).value_or(0.0);
    // Only a closed pair of brackets negates, so "(5)" gives -5.
    if (minusSeen || parens == 2) Value = -Value;
  }
  // The separator alone decides the kind, so "2." is a Float.
  return decimalSeen ? TQXEqTokenKind::Float : TQXEqTokenKind::Integer;
}

TQXEqTokenKind TQXEqTextParser::ScanFunction() {
  if (!functions_) return TQXEqTokenKind::None;
  const qsizetype longest = functions_->LongestMatch(QStringView(text_).mid(Position - 1), CaseSensitive);
  if (longest == 0) return TQXEqTokenKind::None;
  Position += static_cast<int>(longest);
  return TQXEqTokenKind::Function;
}

TQXEqTokenKind TQXEqTextParser::ScanVariable() {
  int count = 0;
  // The callback gets the 1-based position just after the "~" and reports how many characters the
  // name takes. For "~ab+1" at Position 1 it gets 2, and a count of 2 moves Position to 4, the
  // "+".
  if (!OnVarExists(*this, text_, Position + 1, count)) return TQXEqTokenKind::None;
  // Limits the count to what follows the "~", so a callback's answer cannot push Position beyond
  // the end or backwards.
  count = std::clamp(count, 0, static_cast<int>(text_.size()) - Position);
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
  // The first token must be a number that uses up the whole text: with comma numbers on,
  // "1234,567" fails because the comma remains. `value` is written only on success.
  if ((kind != TQXEqTokenKind::Integer && kind != TQXEqTokenKind::Float) || tokenizer.HasMore()) return false;
  value = tokenizer.Value;
  return true;
}

}  // namespace krv
