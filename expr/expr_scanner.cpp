/*
 * Cuts expression text into tokens, one per call, until the text ends. Scan skips blanks, brings
 * the line count up to the token's start and lets ScanToken pick a routine by the first character;
 * that routine reports a kind and a length, and Scan moves on by the length. Words are matched
 * against a tree built from the table of token names, entities and markup against small tables.
 * Text that fits no form becomes tkNoSym of at least one character, so scanning still advances.
 */
#include "expr/expr_scanner.h"

#include <array>
#include <memory>
#include <vector>

namespace krv {

namespace {

// Equal to tkNoSym, so the unusable kind lies just outside the table and TokenName gives it an
// empty text.
constexpr int kTokenCount = 136;

// Indexed by token number, so the order has to match TKRVExprTokenKind: entry 60 is SIN, entry 84
// is ABS. The keyword tree is built from the same table, so changing a word here also changes what
// the scanner accepts.
const std::array<const char*, kTokenCount> kTokenNames{
    "EOF", "integer_", "float", "dollar_", "variable", "symbolic", "entity", "object_", "model_", "string_",
    "OR", "AND", "NOT", "=", "<", ">", "<=", ">=", "<>", "CONTAINS",
    "ONLY", "[", ",", "]", "|", "?", "+", "-", "*", "/",
    "&TIMES;", "&DIV;", "^", "!", "@SUP{", "}", "@RT{", ";", "@ABS{", "(",
    ")", "@DIV{", "&LBRACKET;", "&RBRACKET;", "&LBRACE;", "&RBRACE;", "PI", "E", "&PI;", "&EXP;",
    "&INF;", "MATH", "MEVAL", "MIN", "MAX", "FILLARRAY", "SUBARRAY", "FRAC2MNUM", "SYMEQ", "REDUCE",
    "SIN", "COS", "TAN", "SEC", "CSC", "COT", "SINH", "COSH", "TANH", "SECH",
    "CSCH", "COTH", "SEN", "TG", "COSEC", "COTG", "SENH", "TGH", "COSECH", "COTGH",
    "IFTHEN", "LOG", "@SUB", "{", "ABS", "ARCSIN", "ARCCOS", "ARCTAN", "ARCSINH", "ARCCOSH",
    "ARCTANH", "EXP", "SQRT", "LN", "FLOOR", "CEIL", "GCS", "GCSR", "ARCSEC", "ARCCSC",
    "ARCCOT", "ARCSECH", "ARCCSCH", "ARCCOTH", "ARCSEN", "ARCTG", "ARCCOSEC", "ARCCOTG", "ARCSENH", "ARCTGH",
    "ARCCOSECH", "ARCCOTGH", "DIV", "DIVX", "GCF", "LCM", "MIN_", "MAX_", "MOD", "RTX",
    "ROUND", "TRUNC", "SIMPAB", "SIMPBA", "LOGX", "PERM", "COMB", "EQCASE", "NEQCASE", "@MNUM{",
    "NUM", "@CNUM{", "@CURR{", "@NEGP{", "TRUE", "FALSE",
};

char16_t upper(QChar c) {
  const char16_t u = c.unicode();
  return u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - 32) : u;
}

bool isLetter(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isNameChar(char16_t c) { return isLetter(c) || isDigit(c) || c == u'_'; }
bool isBlank(char16_t c) { return c == u' ' || (c >= 9 && c <= 13); }

// The keywords as a tree of letters, digits and "_" (FRAC2MNUM, MIN_), walked letter by
// letter from the first character of a word.
class KeywordTree {
 public:
  static const KeywordTree& Instance() {
    static const KeywordTree tree;
    return tree;
  }

  // The child of node `node` (0 is the root) for an upper-cased character, or -1.
  int Next(int node, char16_t c) const {
    const int slot = Slot(c);
    return slot < 0 ? -1 : nodes_[node].next[slot];
  }
  // The keyword token that ends at the node, or -1.
  int TokenAt(int node) const { return nodes_[node].token; }

 private:
  struct Node {
    std::array<int, 37> next;
    int token = -1;
    Node() { next.fill(-1); }
  };

  KeywordTree() {
    nodes_.emplace_back();
    // Starting at tkOr leaves out descriptive names such as "float", which are token classes and
    // not words. The letter test then skips signs, entities and markup.
    for (int kind = tkOr; kind < kTokenCount; ++kind) {
      const QLatin1String name(kTokenNames[kind]);
      if (isLetter(name[0].unicode())) Add(name, kind);
    }
  }

  // A to Z take 0 to 25, the digits 26 to 35 and "_" takes 36, so the 2 of FRAC2MNUM goes to slot
  // 28. Lower-case letters yield -1.
  static int Slot(char16_t c) {
    if (isLetter(c)) return c - u'A';
    if (isDigit(c)) return 26 + (c - u'0');
    return c == u'_' ? 36 : -1;
  }

  void Add(QLatin1String word, int kind) {
    int node = 0;
    for (const QChar c : word) {
      const int slot = Slot(c.unicode());
      if (nodes_[node].next[slot] < 0) {
        // size() is the index that emplace_back fills next. Adding a node may move the vector's
        // storage, so nodes_[node] is looked up again afterwards and no reference is held across
        // the call.
        nodes_[node].next[slot] = static_cast<int>(nodes_.size());
        nodes_.emplace_back();
      }
      node = nodes_[node].next[slot];
    }
    nodes_[node].token = kind;
  }

  std::vector<Node> nodes_;
};

// Entity and object texts that are tokens of their own.
int KeywordTableToken(const QString& text) {
  static const struct {
    const char* text;
    int kind;
  } table[] = {{"&DIV;", tkDivEntity},         {"&EXP;", tkExpEntity},         {"&INF;", tkInfEntity},
               {"&LBRACE;", tkLBraceEntity},   {"&LBRACKET;", tkLBracketEntity}, {"&PI;", tkPiEntity},
               {"&RBRACE;", tkRBraceEntity},   {"&RBRACKET;", tkRBracketEntity}, {"&TIMES;", tkTimesEntity},
               {"@SUB", tkSub}};
  for (const auto& entry : table) {
    if (text.compare(QLatin1String(entry.text), Qt::CaseInsensitive) == 0) return entry.kind;
  }
  return -1;
}

// The markup openers: "@" + name + "{" is one token.
int OpenerToken(const QString& upperName) {
  // Spelled in upper case without "@" and "{", as ScanObject passes them. SUB is not listed:
  // "@SUB{" is read as tkSub followed by a separate tkLBrace.
  static const struct {
    const char* name;
    int kind;
  } openers[] = {{"SUP", tkSupOpen},   {"RT", tkRtOpen},     {"ABS", tkAbsOpen},   {"DIV", tkDivOpen},
                 {"MNUM", tkMnumOpen}, {"CNUM", tkCnumOpen}, {"CURR", tkCurrOpen}, {"NEGP", tkNegpOpen}};
  for (const auto& opener : openers) {
    if (upperName == QLatin1String(opener.name)) return opener.kind;
  }
  return -1;
}

}  // namespace

QString TokenName(int kind) {
  if (kind < 0 || kind >= kTokenCount) return {};
  return QLatin1String(kTokenNames[kind]);
}

TKRVExprParserScanner::TKRVExprParserScanner(const QString& text) : text_(text) {
  const qsizetype endMark = text_.indexOf(QChar(26));
  if (endMark >= 0) text_.truncate(endMark);
  end_ = static_cast<int>(text_.size());
}

TKRVExprToken TKRVExprParserScanner::Get() { return Scan(); }

TKRVExprToken TKRVExprParserScanner::Scan() {
  while (pos_ < end_ && isBlank(text_[pos_].unicode())) ++pos_;
  // Runs after the blanks and before the token is read, so Line and Col describe the token's first
  // character. A line break inside a string is counted at the next call.
  TrackLines(pos_);
  TKRVExprToken token;
  token.Pos = pos_;
  token.Line = line_;
  // lineStart_ begins at -2, so index 0 gets column 2. After a lone line feed at index 5, index 6
  // gets column 1; after a CR LF pair at 5 and 6, index 7 gets column 2.
  token.Col = pos_ - lineStart_;
  if (pos_ >= end_) return token;
  token.Kind = ScanToken(token.Len);
  pos_ += token.Len;
  return token;
}

// A carriage return, or a line feed not after one, starts a line at its position.
void TKRVExprParserScanner::TrackLines(int upTo) {
  // tracked_ moves forward only, so a character is examined once, even when a split word makes
  // Scan read its remaining letters again.
  for (; tracked_ < upTo; ++tracked_) {
    const char16_t c = text_[tracked_].unicode();
    if (c == u'\r' || (c == u'\n' && (tracked_ == 0 || text_[tracked_ - 1] != u'\r'))) {
      ++line_;
      lineStart_ = tracked_;
    }
  }
}

int TKRVExprParserScanner::ScanToken(int& length) {
  const char16_t c = upper(text_[pos_]);
  // Preset for the branches that return without setting it, such as one-sign operators and a lone
  // "&".
  length = 1;
  if (isLetter(c)) return ScanWord(length);
  if (isDigit(c) || c == u'.') return ScanNumber(length);
  switch (c) {
    case u'$':
      if (isLetter(upper(At(pos_ + 1))) || At(pos_ + 1) == u'_') {
        length = NameEnd(pos_ + 1) - pos_;
        return tkModel;
      }
      return tkDollar;
    case 0x20AC:  // euro, pound and yen signs
    case 0x00A3:
    case 0x00A5: return tkDollar;
    case u'~': return ScanVariable(length);
    case u'&': return ScanEntity(length);
    case u'@': return ScanObject(length);
    case u'\'':
    case u'"': return ScanString(length);
    default: return ScanOperator(length);
  }
}

int TKRVExprParserScanner::ScanWord(int& length) const {
  const KeywordTree& keywords = KeywordTree::Instance();
  int node = keywords.Next(0, upper(text_[pos_]));
  int i = pos_ + 1;
  if (node < 0) return tkSymbolic;
  for (int next; i < end_ && (next = keywords.Next(node, upper(text_[i]))) >= 0; ++i) node = next;
  length = i - pos_;
  // Tested before the length so that E alone gives tkE, while S, which begins keywords but is
  // none, becomes a symbol. SINX stops at SIN and leaves X for the next call; AB, a prefix of ABS,
  // has no token and gives tkNoSym.
  if (keywords.TokenAt(node) >= 0) return keywords.TokenAt(node);
  if (length == 1) return tkSymbolic;
  return tkNoSym;
}

// Digits; digits "." digits (a trailing point allowed); "." digits. Digits followed by two
// points are an integer that leaves both points unread (1..2).
int TKRVExprParserScanner::ScanNumber(int& length) const {
  int i = pos_;
  while (i < end_ && isDigit(text_[i].unicode())) ++i;
  int kind = tkInteger;
  // The second test keeps the 1 of 1..2 an integer. It applies only after digits: a text that
  // starts with a point is a float even when no digit follows. There is no exponent form, so 2E3
  // gives 2, E and 3.
  if (At(i) == u'.' && !(i > pos_ && At(i + 1) == u'.')) {
    kind = tkFloat;
    ++i;
    while (i < end_ && isDigit(text_[i].unicode())) ++i;
  }
  length = i - pos_;
  return kind;
}

// The end of a name (a letter or "_", then letters, digits and "_") starting at pos, or
// -1 when no name starts there.
int TKRVExprParserScanner::NameEnd(int pos) const {
  const char16_t first = upper(At(pos));
  if (!isLetter(first) && first != u'_') return -1;
  int i = pos + 1;
  while (i < end_ && isNameChar(upper(text_[i]))) ++i;
  return i;
}

// "~" name ["." ["~"] part] or "~[" name ["." ["~"] part] "]".
int TKRVExprParserScanner::ScanVariable(int& length) const {
  const bool bracketed = At(pos_ + 1) == u'[';
  int i = pos_ + (bracketed ? 2 : 1);
  const int nameEnd = NameEnd(i);
  if (nameEnd < 0) {
    length = i - pos_;
    return tkNoSym;
  }
  i = nameEnd;
  if (At(i) == u'.') {
    ++i;
    if (At(i) == u'~') ++i;
    // Unlike the name, a part may begin with a digit, so "~a.2" is one variable. A point with
    // nothing after it spoils the whole token: "~a." is tkNoSym of length 3.
    const int partStart = i;
    while (i < end_ && isNameChar(upper(text_[i]))) ++i;
    if (i == partStart) {
      length = i - pos_;
      return tkNoSym;
    }
  }
  if (bracketed) {
    if (At(i) != u']') {
      length = i - pos_;
      return tkNoSym;
    }
    ++i;
  }
  length = i - pos_;
  return tkVariable;
}

// "&" name ";": one of the entity tokens (&TIMES; ...) or a named symbol (&alpha;).
int TKRVExprParserScanner::ScanEntity(int& length) const {
  const int nameEnd = NameEnd(pos_ + 1);
  if (nameEnd < 0) return tkNoSym;
  if (At(nameEnd) != u';') {
    length = nameEnd - pos_;
    return tkNoSym;
  }
  length = nameEnd + 1 - pos_;
  const int keyword = KeywordTableToken(text_.mid(pos_, length));
  return keyword >= 0 ? keyword : tkEntity;
}

// "@" ["@"] name [":" name] {"." name}, or a markup opener such as "@SUP{".
int TKRVExprParserScanner::ScanObject(int& length) const {
  const bool doubled = At(pos_ + 1) == u'@';
  int i = pos_ + (doubled ? 2 : 1);
  // A number names a numbered object (a shape's vertex: "@2.y").
  int nameEnd = NameEnd(i);
  auto digit = [this](int pos) { return At(pos) >= u'0' && At(pos) <= u'9'; };
  if (nameEnd < 0 && !doubled && digit(i)) {
    nameEnd = i;
    while (digit(nameEnd)) ++nameEnd;
  }
  if (nameEnd < 0) {
    length = i - pos_;
    return tkNoSym;
  }
  if (!doubled && At(nameEnd) == u'{') {
    const int opener = OpenerToken(text_.mid(i, nameEnd - i).toUpper());
    // With an unlisted name the brace stays unread: "@foo{" gives the object "@foo" and then
    // tkLBrace.
    if (opener >= 0) {
      length = nameEnd + 1 - pos_;
      return opener;
    }
  }
  i = nameEnd;
  // At most one ":" part right after the first name, then any number of "." parts.
  for (bool first = true; At(i) == u'.' || (first && At(i) == u':'); first = false) {
    // A part has to start like a name, so "@2.y" is one object, while "@2.5" gives tkNoSym for
    // "@2." and leaves the 5 to be scanned next.
    nameEnd = NameEnd(i + 1);
    if (nameEnd < 0) {
      length = i + 1 - pos_;
      return tkNoSym;
    }
    i = nameEnd;
  }
  length = i - pos_;
  const int keyword = KeywordTableToken(text_.mid(pos_, length));
  return keyword >= 0 ? keyword : tkObject;
}

// Between two apostrophes or two double quotes, the quote doubled inside standing for
// one; anything but a carriage return may appear.
int TKRVExprParserScanner::ScanString(int& length) const {
  const QChar quote = text_[pos_];
  int i = pos_ + 1;
  while (i < end_) {
    const QChar c = text_[i];
    if (c == u'\r') break;
    if (c == quote) {
      // 'it''s' is one token of 7 characters, as the index steps over both inner quotes. TokenText
      // returns the quotes and the doubling as typed.
      if (At(i + 1) != quote) {
        length = i + 1 - pos_;
        return tkString;
      }
      ++i;
    }
    ++i;
  }
  length = i - pos_;
  return tkNoSym;
}

int TKRVExprParserScanner::ScanOperator(int& length) const {
  const QChar next = At(pos_ + 1);
  switch (text_[pos_].unicode()) {
    case u'<':
      if (next == u'=' || next == u'>') {
        length = 2;
        return next == u'=' ? tkLe : tkNe;
      }
      return tkLt;
    case u'>':
      if (next == u'=') {
        length = 2;
        return tkGe;
      }
      return tkGt;
    case u'=': return tkEq;
    case u'[': return tkLBracket;
    case u',': return tkComma;
    case u']': return tkRBracket;
    case u'|': return tkBar;
    case u'?': return tkQuestion;
    case u'+': return tkPlus;
    case u'-': return tkMinus;
    case u'*': return tkStar;
    case u'/': return tkSlash;
    case u'^': return tkCaret;
    case u'!': return tkBang;
    case u'}': return tkRBrace;
    case u';': return tkSemicolon;
    case u'(': return tkLParen;
    case u')': return tkRParen;
    case u'{': return tkLBrace;
    default: return tkNoSym;
  }
}

TKRVExprParserScannerX::TKRVExprParserScannerX(const QString& text, int splitLetterToken)
    : TKRVExprParserScanner(text), SplitLetterToken(splitLetterToken) {}

TKRVExprToken TKRVExprParserScannerX::Get() {
  TKRVExprToken token = Scan();
  // Unusable tokens that begin with "~", "&", "@" or a quote stay tkNoSym. After a split the
  // remaining letters are scanned afresh and may still hold a keyword: abpi gives a, because AB is
  // just a prefix of ABS, then the symbol b, then tkPi.
  if (token.Kind == tkNoSym && isLetter(upper(At(token.Pos)))) {
    token.Kind = SplitLetterToken;
    token.Len = 1;
    ResumeAt(token.Pos + 1);
  }
  return token;
}

}  // namespace krv
