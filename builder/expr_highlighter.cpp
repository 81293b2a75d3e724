/*
 * Splits a line of expression text into tokens for colouring and maps each token to an attribute.
 * SetLine scans the first token; each Next then starts where the last one stopped and picks a
 * scanner by the first character. A comment left open stays in range_, so a caller that reads the
 * range after one line and sets it before the next carries the comment over. Plain words are
 * looked up, ignoring case, in a hash table of reserved and test words.
 */
#include "builder/expr_highlighter.h"

#include <vector>

namespace krv {
namespace {

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsNameChar(char16_t c) { return IsLetter(c) || IsDigit(c) || c == u'_'; }
// Digits belong to names after "~", "@" or "$" but not to plain words: "~a1" is one token, while
// "a1" is the word "a" and the number "1".
bool IsWordChar(char16_t c) { return IsLetter(c) || c == u'_'; }

// The value a character adds to a word's hash: its place in the alphabet in either
// case, 31 for "_".
int CharValue(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - u'a' + 1;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 1;
  return c == u'_' ? 31 : 0;
}

// The highest sum in the table is that of "HasPositiveYIntercept", 278, which takes the last slot.
// A new word with a larger sum would be left out by WordTable unless this grows.
constexpr int kHashSlots = 279;

struct Word {
  const char* text;
  ExprTokenKind kind;
};

const char* const kTestWords[] = {
    "CenterX", "CenterY", "Contains", "DoesNotContain", "FofX", "FofY", "HasCenter", "HasInfSlope",
    "HasNegativeSlope", "HasNegativeXIntercept", "HasNegativeYIntercept", "HasNoInflections", "HasPoint",
    "HasPositiveSlope", "HasPositiveXIntercept", "HasPositiveYIntercept", "HasRadius", "HasSlope", "HasVertex",
    "HasVertices", "HasX", "HasY", "HasYIntercept", "HasZeroSlope", "Intersects", "IntPt", "IntPt.x", "IntPt.y",
    "IsAbove", "IsBelow", "IsCircle", "IsConcave", "IsConvex", "IsDashed", "IsDown", "IsHorizontal",
    "IsInvertedUShaped", "IsLeft", "IsLeftOf", "IsLine", "IsLinear", "IsParabola", "IsParallelTo", "IsRight",
    "IsRightOf", "IsSolid", "IsTagentTo", "IsTangentTo", "IsUp", "IsUShaped", "IsVertical", "MidPt", "MidPt.x",
    "MidPt.y", "PassesThrough", "Radius", "Slope", "SlopeDecreasingIncreasing", "SlopeIncreasingDecreasing",
    "VertexX", "VertexY", "X", "XIntercept", "XMaxEndPt", "XMaxEndPt.x", "XMaxEndPt.y", "XMaxPt", "XMaxPt.x",
    "XMaxPt.y", "XMinEndPt", "XMinEndPt.x", "XMinEndPt.y", "XMinPt", "XMinPt.x", "XMinPt.y", "Y", "YIntercept",
    "YMaxEndPt", "YMaxEndPt.x", "YMaxEndPt.y", "YMaxPt", "YMaxPt.x", "YMaxPt.y", "YMinEndPt", "YMinEndPt.x",
    "YMinEndPt.y", "YMinPt", "YMinPt.x", "YMinPt.y"};

// A plain sum, so the order of letters does not count and a slot can hold several words: "and"
// gives 1 + 14 + 4 = 19. It must add up as LookUp does, or words would be sought in the wrong
// slot.
int HashOf(const char* text) {
  int hash = 0;
  for (; *text; ++text) hash += CharValue(static_cast<char16_t>(*text));
  return hash;
}

// The word table: per hash slot the words of that hash. Built once.
const std::vector<std::vector<Word>>& WordTable() {
  static const std::vector<std::vector<Word>> table = [] {
    std::vector<std::vector<Word>> buckets;
    buckets.resize(kHashSlots);
    const auto add = [&](const char* text, ExprTokenKind kind) {
      const int hash = HashOf(text);
      if (hash < kHashSlots) buckets[hash].push_back({text, kind});
    };
    for (const char* word : {"and", "or", "not"}) add(word, ExprTokenKind::Key);
    for (const char* word : kTestWords) add(word, ExprTokenKind::Test);
    return buckets;
  }();
  return table;
}

bool SameLetters(QStringView candidate, const char* word) {
  int i = 0;
  // A candidate that is too short fails inside the loop and one that is too long at the final
  // length test, so neither "an" nor "andy" matches "and".
  for (; word[i]; ++i) {
    if (i >= candidate.size()) return false;
    char16_t a = candidate[i].unicode();
    char16_t b = static_cast<char16_t>(word[i]);
    if (a >= u'A' && a <= u'Z') a += 32;
    if (b >= u'A' && b <= u'Z') b += 32;
    if (a != b) return false;
  }
  return i == candidate.size();
}

ExprTokenKind LookUp(QStringView candidate) {
  int hash = 0;
  for (QChar c : candidate) hash += CharValue(c.unicode());
  // Keeps the index within the table; no stored word has such a sum.
  if (hash >= kHashSlots) return ExprTokenKind::Identifier;
  for (const Word& word : WordTable()[hash])
    if (SameLetters(candidate, word.text)) return word.kind;
  return ExprTokenKind::Identifier;
}

}  // namespace

const std::array<ExprAttributeStyle, ExprAttributeCount>& ExprAttributeStyles() {
  static const std::array<ExprAttributeStyle, ExprAttributeCount> styles{{
      {"Comment", false, true, true, 0, 0, 128},
      {"Identifier", false, false, false, 0, 0, 0},
      {"Reserved word", true, false, false, 0, 0, 0},
      {"Model", true, false, true, 0, 0, 128},
      {"Number", false, false, true, 0, 128, 0},
      {"Object", false, false, true, 255, 0, 255},
      {"Space", false, false, false, 0, 0, 0},
      {"String", false, false, true, 255, 0, 0},
      {"Test", true, true, true, 0, 128, 128},
      {"Variable", false, false, true, 0, 0, 255},
  }};
  return styles;
}

bool TKRVSDGEditorSyn::IsIdentChar(QChar c) { return IsWordChar(c.unicode()); }

int TKRVSDGEditorSyn::GetTokenAttribute() const {
  switch (kind_) {
    case ExprTokenKind::Comment: return CommentAttri;
    case ExprTokenKind::Identifier:
    case ExprTokenKind::Unknown: return IdentifierAttri;
    case ExprTokenKind::Key: return KeyAttri;
    case ExprTokenKind::Model: return ModelAttri;
    case ExprTokenKind::Number: return NumberAttri;
    case ExprTokenKind::Object: return ObjectAttri;
    case ExprTokenKind::Space: return SpaceAttri;
    case ExprTokenKind::String: return StringAttri;
    case ExprTokenKind::Test: return TestAttri;
    case ExprTokenKind::Variable: return VariableAttri;
    case ExprTokenKind::Null: break;
  }
  // The end token has no attribute, and the highlighter sets no format for a negative one.
  return -1;
}

// Resets the position but not range_, which is how a comment opened on an earlier line goes on in
// this one.
void TKRVSDGEditorSyn::SetLine(QStringView line, int lineNumber) {
  line_ = line;
  lineNumber_ = lineNumber;
  pos_ = 0;
  Next();
}

void TKRVSDGEditorSyn::Next() {
  start_ = pos_;
  // Comes before the reset of range_ below, which would otherwise end an open comment at each new
  // token or line.
  if (range_ == rsBraceComment || range_ == rsCComment) {
    ContinueComment();
    return;
  }
  // This also drops rsString, so a string without a closing quote colours to the end of its line
  // and the next line starts afresh.
  range_ = rsUnknown;
  if (pos_ >= line_.size()) {
    kind_ = ExprTokenKind::Null;
    return;
  }
  const char16_t c = At(pos_);
  // Line breaks lie in the range 1 to 32 too, so they are tested before the general case for
  // blanks.
  if (c == u'\n') {
    ++pos_;
    kind_ = ExprTokenKind::Space;
  } else if (c == u'\r') {
    ++pos_;
    if (At(pos_) == u'\n') ++pos_;
    kind_ = ExprTokenKind::Space;
  } else if (c >= 1 && c <= 32) {
    ScanSpace();
  } else if (c == u'"') {
    ScanString();
  } else if (c == u'$') {
    ScanNamed(ExprTokenKind::Model);
  } else if (c == u'/' && At(pos_ + 1) == u'*') {
    range_ = rsCComment;
    ScanComment(pos_ + 1, false);
  } else if (c == u'/') {
    ++pos_;
    kind_ = ExprTokenKind::Identifier;
  } else if (IsDigit(c)) {
    ScanNumber();
  } else if (c == u'@') {
    ScanNamed(ExprTokenKind::Object);
  } else if (IsWordChar(c)) {
    ScanWord();
  } else if (c == u'{') {
    range_ = rsBraceComment;
    ScanComment(pos_ + 1, true);
  } else if (c == u'~') {
    ScanNamed(ExprTokenKind::Variable);
  } else {
    ScanOther();
  }
}

void TKRVSDGEditorSyn::ContinueComment() {
  // An empty line inside a comment ends here with range_ untouched, so the comment reaches the
  // line after it.
  if (pos_ >= line_.size()) {
    kind_ = ExprTokenKind::Null;
    return;
  }
  const char16_t c = At(pos_);
  if (c == u'\n' || c == u'\r') {
    ++pos_;
    if (c == u'\r' && At(pos_) == u'\n') ++pos_;
    kind_ = ExprTokenKind::Space;
    return;
  }
  ScanComment(pos_, range_ == rsBraceComment);
}

// Looks for the closing mark from `from` on, while start_ stays at the token's first character. In
// "{a} b" the search starts at 1, finds "}" at 2 and leaves pos_ at 3 with the range cleared.
// Without a closing mark range_ keeps the comment's kind.
void TKRVSDGEditorSyn::ScanComment(int from, bool brace) {
  kind_ = ExprTokenKind::Comment;
  const int size = static_cast<int>(line_.size());
  for (int i = from; i < size; ++i) {
    if (brace ? At(i) == u'}' : (At(i) == u'*' && At(i + 1) == u'/')) {
      pos_ = brace ? i + 1 : i + 2;
      range_ = rsUnknown;
      return;
    }
  }
  pos_ = size;  // the comment goes on on the next line
}

void TKRVSDGEditorSyn::ScanSpace() {
  while (pos_ < line_.size() && At(pos_) >= 1 && At(pos_) <= 32) ++pos_;
  kind_ = ExprTokenKind::Space;
}

void TKRVSDGEditorSyn::ScanString() {
  range_ = rsString;
  kind_ = ExprTokenKind::String;
  ++pos_;
  while (pos_ < line_.size()) {
    // Steps past the character before testing it, so the closing quote is part of the string
    // token.
    if (At(pos_++) == u'"') return;
  }
}

// Skips the prefix character first; a prefix with no name after it is still a token of this kind.
void TKRVSDGEditorSyn::ScanNamed(ExprTokenKind kind) {
  ++pos_;
  while (pos_ < line_.size() && IsNameChar(At(pos_))) ++pos_;
  kind_ = kind;
}

void TKRVSDGEditorSyn::ScanWord() {
  while (pos_ < line_.size() && IsWordChar(At(pos_))) ++pos_;
  kind_ = LookUp(line_.mid(start_, pos_ - start_));
}

void TKRVSDGEditorSyn::ScanNumber() {
  while (pos_ < line_.size() && (IsDigit(At(pos_)) || At(pos_) == u'.')) ++pos_;
  kind_ = ExprTokenKind::Number;
}

void TKRVSDGEditorSyn::ScanOther() {
  // A surrogate pair is one character.
  const bool pair = QChar::isHighSurrogate(At(pos_)) && QChar::isLowSurrogate(At(pos_ + 1));
  // Moves on by at least one character, so a loop over Next cannot stall on a character that no
  // other scanner takes.
  pos_ += pair ? 2 : 1;
  kind_ = ExprTokenKind::Unknown;
}

}  // namespace krv
