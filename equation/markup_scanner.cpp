/*
 * Cuts formula markup into tokens, one for each call of Get. The first character selects how a
 * token is read, through tables built at compile time from code page 1252 character classes, and a
 * Scan function or a single step then moves pos_ to the token's end. Bad input raises no error
 * here but yields a tNot token, which the parser refuses. A token's text is a view into source_,
 * so tokens must not be used once that text is gone.
 */
#include "equation/markup_scanner.h"

#include <array>

#include "equation/markup_constructs.h"
#include "platform/rtl/code_page_1252.h"

namespace krv {

namespace {

// Ends the markup wherever it stands: Get does not move past it, so what follows is not read and
// further calls give the end again.
constexpr char16_t kEndOfText = 0x1A;

enum : unsigned char { kTextChar = 1, kEscapable = 2 };

// Character classes by code page 1252 byte.
constexpr std::array<unsigned char, 256> MakeClasses() {
  std::array<unsigned char, 256> classes{};
  // Text characters are all escapable.
  for (const char* c = " \"!#%'.:?`|~"; *c; ++c) classes[static_cast<unsigned char>(*c)] = kTextChar;
  for (int b = '0'; b <= '9'; ++b) classes[b] = kTextChar;
  for (int b = 'A'; b <= 'Z'; ++b) classes[b] = kTextChar;
  for (int b = 'a'; b <= 'z'; ++b) classes[b] = kTextChar;
  for (int b = 127; b <= 255; ++b) classes[b] = kTextChar;
  // Cleared after the range above has set them, so that these signs end a text run and become
  // tokens of their own: the euro sign is byte 128, has class 0 and reaches SingleCharKind, which
  // answers tDollar.
  classes[128] = classes[163] = classes[165] = 0;  // euro, pound, yen
  for (int b = 0; b < 256; ++b) {
    if (classes[b] & kTextChar) classes[b] |= kEscapable;
  }
  // These can follow a backslash but do not belong to text, so unescaped they end a text run.
  for (const char* c = "&;@\\^_{}"; *c; ++c) classes[static_cast<unsigned char>(*c)] = kEscapable;
  return classes;
}

constexpr std::array<unsigned char, 256> kClasses = MakeClasses();

// The byte that classifies `c`; a character outside the code page counts as a letter.
unsigned char ByteOf(QChar c) {
  if (c.unicode() < 0x80) return static_cast<unsigned char>(c.unicode());
  return rtl::codePage1252Byte(c.unicode()).value_or(0xFF);
}

bool IsText(QChar c) { return kClasses[ByteOf(c)] & kTextChar; }

bool IsEscapable(QChar c) { return kClasses[ByteOf(c)] & kEscapable; }

bool IsAsciiLetterOrDigit(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// Tabs and line breaks are dropped between tokens, yet they still end a text run: "ab", a line
// break and "cd" make two text tokens. A space is not skipped, being text.
bool IsSkipped(QChar c) { return c.unicode() >= 1 && c.unicode() <= 31 && c != kEndOfText; }

QChar UpperAscii(QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; }

constexpr int SingleCharKind(char16_t c) {
  switch (c) {
    case u'*': case u'+': case u',': case u'/': case u'<': case u'=': case u'>': return tOperator;
    case u'-': return tMinus;
    case u'$': case 0x20AC: case 0xA3: case 0xA5: return tDollar;
    case u'[': case u']': return tParen;
    case u')': return tRParen;
    case u'(': return tLParen;
    case u'{': return tLBrace;
    case u'}': return tRBrace;
    case u';': return tSemicolon;
    case u'^': return tCaret;
    case u'_': return tUnderscore;
    default: return tNot;
  }
}

// How a token starting with an ASCII character is read, looked up in one step rather
// than by a chain of comparisons: markup is mostly ASCII.
enum TokenStart : unsigned char { kStartSingle, kStartText, kStartN, kStartEntity, kStartLiteral, kStartKeyword };

constexpr std::array<unsigned char, 128> MakeStarts() {
  std::array<unsigned char, 128> starts{};
  for (int b = 0; b < 128; ++b) starts[b] = (kClasses[b] & kTextChar) ? kStartText : kStartSingle;
  // Set after the loop, which made N a plain text start. "NUM(" is therefore found only where a
  // token begins: in "xNUM(" the letters belong to the text run.
  starts['N'] = starts['n'] = kStartN;
  starts['&'] = kStartEntity;
  starts['\\'] = kStartLiteral;
  starts['@'] = kStartKeyword;
  return starts;
}

constexpr std::array<unsigned char, 128> kStarts = MakeStarts();

constexpr std::array<unsigned char, 128> MakeSingleKinds() {
  std::array<unsigned char, 128> kinds{};
  // The kinds are kept in a byte, so the terminal codes of single characters must stay below 256.
  for (char16_t b = 0; b < 128; ++b) kinds[b] = static_cast<unsigned char>(SingleCharKind(b));
  return kinds;
}

constexpr std::array<unsigned char, 128> kSingleKinds = MakeSingleKinds();

TokenStart StartOf(QChar c) {
  if (c.unicode() < kStarts.size()) return static_cast<TokenStart>(kStarts[c.unicode()]);
  return IsText(c) ? kStartText : kStartSingle;
}

int KindOfSingle(QChar c) {
  return c.unicode() < kSingleKinds.size() ? kSingleKinds[c.unicode()] : SingleCharKind(c.unicode());
}

}  // namespace

TQXEqParserScanner::TQXEqParserScanner(const QString& source) : source_(source) {}

// Past the end it gives a null character, which equals no letter, so Get can test for "NUM("
// without checking the length.
QChar TQXEqParserScanner::Upper(int offset) const {
  const qsizetype at = pos_ + offset;
  return at < source_.size() ? UpperAscii(source_[at]) : QChar();
}

void TQXEqParserScanner::NextCh() {
  const QChar c = source_.at(pos_);
  // "\r\n" counts as one line break: the "\r" counts it, and the "\n" after it is passed over.
  if (c == u'\r' || (c == u'\n' && (pos_ == 0 || source_.at(pos_ - 1) != u'\r'))) {
    ++line_;
    lineStart_ = pos_;
  }
  ++pos_;
}

TQXEqToken TQXEqParserScanner::Get() {
  const QChar* text = source_.constData();
  const qsizetype size = source_.size();
  // The end of text is no skipped character: the skipping stops there.
  while (pos_ < size && IsSkipped(text[pos_])) NextCh();
  TQXEqToken token;
  // Taken after the skipping, so that an error points at the token and not at the line breaks
  // before it.
  token.Line = line_;
  token.Column = Column();
  if (pos_ >= size || text[pos_] == kEndOfText) return token;

  const int start = pos_;
  const QChar c = text[pos_];
  // Most tokens are text or a single character: they are tested first.
  const TokenStart kind = StartOf(c);
  if (kind == kStartText) {
    token.Kind = ScanText();
  } else if (kind == kStartSingle) {
    NextCh();
    token.Kind = KindOfSingle(c);
  } else if (kind == kStartKeyword) {
    token.Kind = ScanKeyword();
  } else if (kind == kStartEntity) {
    token.Kind = ScanEntity();
  } else if (kind == kStartLiteral) {
    token.Kind = ScanLiteral();
  } else if (Upper(1) == u'U' && Upper(2) == u'M' && Upper(3) == u'(') {
    pos_ += 4;  // no line break among them
    token.Kind = tNumQuoted;
  } else {
    token.Kind = ScanText();
  }
  token.Text = QStringView(source_).mid(start, pos_ - start);
  return token;
}

// Text characters and ASCII letters are never line breaks, so runs of them move on
// without counting lines.
template <typename Predicate>
void TQXEqParserScanner::SkipRun(Predicate belongs) {
  const QChar* text = source_.constData();
  qsizetype at = pos_;
  const qsizetype size = source_.size();
  while (at < size && text[at] != kEndOfText && belongs(text[at])) ++at;
  pos_ = static_cast<int>(at);
}

int TQXEqParserScanner::ScanText() {
  SkipRun(IsText);
  return tText;
}

int TQXEqParserScanner::ScanEntity() {
  NextCh();
  // A failed entity keeps what was read so far as its text: "&ab+" gives a tNot token "&ab", and
  // the next token starts at "+".
  if (AtEnd() || !IsAsciiLetterOrDigit(Current())) return tNot;
  SkipRun(IsAsciiLetterOrDigit);
  if (AtEnd() || Current() != u';') return tNot;
  NextCh();
  return tEntText;
}

int TQXEqParserScanner::ScanLiteral() {
  NextCh();
  if (AtEnd() || !IsEscapable(Current())) return tNot;
  NextCh();
  return tLiteral;
}

int TQXEqParserScanner::ScanKeyword() {
  NextCh();
  TQXEqKeywordMatch match;
  while (!AtEnd() && match.Extend(UpperAscii(Current()))) NextCh();
  // Matching goes as far as some keyword allows and does not back up to a shorter one. In "@div{"
  // it stops at the brace with DIV spelled out.
  const TQXEqMarkupKeyword* keyword = match.Exact();
  return keyword ? keyword->code : tNot;
}

}  // namespace krv
