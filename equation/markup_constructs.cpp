/*
 * Ties the names used in markup to the factories that build their constructs. One table holds the
 * keywords and one the entities; over the keywords, a list sorted by name, a tree of letters and
 * an index by code are each built on first use. All three point into the table instead of copying
 * it, so a factory exchanged at run time shows through every lookup at once. Names and codes, in
 * contrast, must stay fixed once a lookup has been built.
 */
#include "equation/markup_constructs.h"

#include <algorithm>
#include <array>
#include <vector>

#include "equation/check_layout.h"
#include "equation/decoration.h"
#include "equation/fence.h"
#include "equation/fraction.h"
#include "equation/input_box.h"
#include "equation/integral_sum.h"
#include "equation/long_division.h"
#include "equation/matrix.h"
#include "equation/prime.h"
#include "equation/root.h"
#include "equation/scripts.h"
#include "equation/styled_rows.h"

namespace krv {

namespace {

using Shape = TQXEqArgShape;

// Every keyword of the markup, in the order of their terminal codes. A keyword whose
// construct has no factory yet is reported as not supported where it stands.
std::unique_ptr<TQXEqNode> MakeInputBox(const QString& name) { return std::make_unique<TQXEqObject>(name); }

// Not const, because SetMarkupConstructFactory exchanges factories in place. A new name has to be
// written in capitals A-Z and digits, since the letter tree takes nothing else, and needs a code
// of its own, since the index by code keeps the first entry for a code. LDIV and LDIVQ show how
// the number after the shape goes with the construct: 2 and 3, the row counts their constructors
// choose. Entries with a null factory are still found by every lookup, so whoever uses an entry
// must test the factory before calling it.
TQXEqMarkupKeyword kKeywords[] = {
    {"INPUT", 12, Shape::Name, 1, &MakeInputBox},
    {"DIV", 13, Shape::Rows, 2, &MakeConstruct<TQXEqDivide, false>},
    {"DIVSM", 15, Shape::Rows, 2, &MakeConstruct<TQXEqDivide, true>},
    {"SUPSUB", 16, Shape::Rows, 3, &MakeConstruct<TQXEqSupSub>},
    {"OVERUNDER", 17, Shape::Rows, 3, &MakeConstruct<TQXEqOverUnder, TQXEqOverUnder::kOverUnder>},
    {"OVERUNDR", 18, Shape::Rows, 3, &MakeConstruct<TQXEqOverUnder, TQXEqOverUnder::kOverUnder>},
    {"OVER", 19, Shape::Rows, 2, &MakeConstruct<TQXEqOverUnder, TQXEqOverUnder::kOver>},
    {"UNDER", 20, Shape::Rows, 2, &MakeConstruct<TQXEqOverUnder, TQXEqOverUnder::kUnder>},
    {"LDIV", 21, Shape::Rows, 2, &MakeConstruct<TQXEqLDiv, false>},
    {"LDIVQ", 22, Shape::Rows, 3, &MakeConstruct<TQXEqLDiv, true>},
    {"CIS", 23, Shape::Rows, 2, &MakeConstruct<TQXEqCIS, TQXEqCIS::kCIS>},
    {"SYNDIV", 24, Shape::Rows, 2, &MakeConstruct<TQXEqCIS, TQXEqCIS::kSynDiv>},
    // Fences, kinds 1 to 18 in this order.
    {"CBRACE", 25, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 1>},
    {"CBRACEL", 26, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 2>},
    {"CBRACER", 27, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 3>},
    {"PAREN", 28, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 4>},
    {"PARENL", 29, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 5>},
    {"PARENR", 30, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 6>},
    {"BRACE", 31, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 7>},
    {"BRACEL", 32, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 8>},
    {"BRACER", 33, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 9>},
    {"VECTOR", 34, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 10>},
    {"VECTORL", 35, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 11>},
    {"VECTORR", 36, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 12>},
    {"GRINT", 37, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 13>},
    {"DBRACEL", 38, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 14>},
    {"DBRACER", 39, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 15>},
    {"HBRACE", 40, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 16>},
    {"HBRACET", 41, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 17>},
    {"HBRACEB", 42, Shape::Rows, 1, &MakeConstruct<TQXEqCBrace, 18>},
    // Absolute values and norms.
    {"ABS", 43, Shape::Rows, 1, &MakeConstruct<TQXEqABS, TQXEqABS::kAbs>},
    {"ABSL", 44, Shape::Rows, 1, &MakeConstruct<TQXEqABS, TQXEqABS::kAbsLeft>},
    {"ABSR", 45, Shape::Rows, 1, &MakeConstruct<TQXEqABS, TQXEqABS::kAbsRight>},
    {"NORM", 46, Shape::Rows, 1, &MakeConstruct<TQXEqABS, TQXEqABS::kNorm>},
    {"NORML", 47, Shape::Rows, 1, &MakeConstruct<TQXEqABS, TQXEqABS::kNormLeft>},
    {"NORMR", 48, Shape::Rows, 1, &MakeConstruct<TQXEqABS, TQXEqABS::kNormRight>},
    // Decorations.
    {"OVERBAR", 49, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kOverBar>},
    {"UNDRBAR", 50, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kUnderBar>},
    {"SIDOT", 51, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kDot>},
    {"OVDBBAR", 52, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kOverDoubleBar>},
    {"UNDBBAR", 53, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kUnderDoubleBar>},
    {"ARROWL", 54, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kArrowLeft>},
    {"ARROWR", 55, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kArrowRight>},
    {"ARROWDB", 56, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kArrowBoth>},
    {"RAYL", 57, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kRayLeft>},
    {"RAYR", 58, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kRayRight>},
    {"RAYDB", 59, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kRayBoth>},
    {"OVERBRC", 60, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kOverBrace>},
    {"UNDRBRC", 61, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kUnderBrace>},
    {"ARC", 62, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kArc>},
    {"SLASH", 63, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kSlash>},
    {"HAT", 64, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kHat>},
    {"TILDE", 65, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kTilde>},
    {"ACCENT", 66, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kAccent>},
    {"UMLAUT", 67, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kUmlaut>},
    {"REP", 68, Shape::Rows, 1, &MakeConstruct<TQXEqBAR, TQXEqBAR::kRepeat>},
    {"PRIME", 69, Shape::Rows, 1, &MakeConstruct<TQXEqPrime, 0>},
    {"PRIME2", 70, Shape::Rows, 1, &MakeConstruct<TQXEqPrime, 1>},
    {"PRIME3", 71, Shape::Rows, 1, &MakeConstruct<TQXEqPrime, 2>},
    {"SIZE", 72, Shape::Size, 1, &MakeConstruct<TQXEqBigger>},
    {"I", 73, Shape::Rows, 1, &MakeConstruct<TQXEqItalic, TQXEqItalic::kItalic>},
    {"B", 74, Shape::Rows, 1, &MakeConstruct<TQXEqItalic, TQXEqItalic::kBold>},
    {"RT", 75, Shape::OptionalRow, 1, &MakeConstruct<TQXEqSqrt>},
    // 76 is "NUM(", a token of its own.
    {"NUM", 77, Shape::Inline, 1, nullptr},
    {"CNUM", 78, Shape::FormattedNumber, 1, nullptr},
    {"CURR", 79, Shape::FormattedNumber, 1, nullptr},
    {"NEGP", 80, Shape::FormattedNumber, 1, nullptr},
    {"SUP", 81, Shape::Rows, 1, &MakeConstruct<TQXEqSuperScript>},
    // 82 is "^".
    {"SUB", 83, Shape::Rows, 1, &MakeConstruct<TQXEqSubScript>},
    // 84 is "_".
    // Grids, kinds 1 to 18 in this order.
    {"MAT", 85, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 1>},
    {"MATL", 86, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 2>},
    {"MATR", 87, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 3>},
    {"AUGMENT", 88, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 4>},
    {"AUGMENTL", 89, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 5>},
    {"AUGMENTR", 90, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 6>},
    {"ROW", 91, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 7>},
    {"ROWL", 92, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 8>},
    {"ROWR", 93, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 9>},
    {"COLUMN", 94, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 10>},
    {"COLUMNL", 95, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 11>},
    {"COLUMNR", 96, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 12>},
    {"TAB", 97, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 13>},
    {"TABL", 98, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 14>},
    {"TABR", 99, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 15>},
    {"TABLE", 100, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 16>},
    {"TABLEL", 101, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 17>},
    {"TABLER", 102, Shape::Grid, 0, &MakeConstruct<TQXEqMat, 18>},
    {"CHECK", 103, Shape::Check, 0, &MakeConstruct<TQXEqCheck>},
    {"INTEGRAL", 104, Shape::Limits, 2, &MakeConstruct<TQXEqIntegral>},
    {"SUM", 105, Shape::Limits, 2, &MakeConstruct<TQXEqSum>},
    {"MNUM", 106, Shape::MixedNumber, 3, nullptr},
    {"MIX", 107, Shape::MixedNumber, 3, nullptr},
};

// The names include the leading ampersand and the closing semicolon, so a lookup has to pass both.
TQXEqMarkupEntity kEntities[] = {
    {"&integral;", &MakeConstruct<TQXEqIntegral, TQXEqIntegral::kSign>},
    {"&contourintegral;", &MakeConstruct<TQXEqIntegral, TQXEqIntegral::kSign, true>},
    {"&sum;", &MakeConstruct<TQXEqSum, TQXEqSum::kSign>},
};

// The keywords sorted by name, for the scanner's prefix search.
const std::vector<const TQXEqMarkupKeyword*>& SortedKeywords() {
  // A function-local static is built once, on the first call, even when several threads arrive
  // together. The pointers stay valid because the table is a static array that never moves.
  static const std::vector<const TQXEqMarkupKeyword*> sorted = [] {
    std::vector<const TQXEqMarkupKeyword*> keywords;
    for (const TQXEqMarkupKeyword& keyword : kKeywords) keywords.push_back(&keyword);
    // This order must agree with the comparison in LowerBound, or the binary search would miss
    // names. A name sorts before its extensions: DIV comes before DIVSM.
    std::sort(keywords.begin(), keywords.end(), [](const auto* a, const auto* b) {
      return QLatin1String(a->name) < QLatin1String(b->name);
    });
    return keywords;
  }();
  return sorted;
}

// The first keyword not sorting before `name`.
auto LowerBound(const QString& name) {
  const auto& sorted = SortedKeywords();
  return std::lower_bound(sorted.begin(), sorted.end(), name,
                          [](const TQXEqMarkupKeyword* keyword, const QString& n) {
                            return QLatin1String(keyword->name) < n;
                          });
}

}  // namespace

// Case matters here: the name must already be in capitals. "DIVX" sorts after DIVSM and lands on
// GRINT, which is not equal, so the answer is null; "div" sorts after every keyword and gives the
// end, which is why the end is tested before the entry is read.
const TQXEqMarkupKeyword* FindMarkupKeyword(const QString& upperName) {
  const auto it = LowerBound(upperName);
  return it != SortedKeywords().end() && QLatin1String((*it)->name) == upperName ? *it : nullptr;
}

namespace {

// The keywords as a tree of their letters, for the scanner's longest match: node 0
// stands for no letter taken, and each node leads on by a letter (A-Z, 0-9) and knows
// the keyword its letters spell.
struct KeywordTree {
  // 26 letters and 10 digits, matching the range of LetterSlot.
  static constexpr int kLetters = 36;
  struct Node {
    // Zero can mean "none" because node 0 is the root, to which no letter leads back. The 16-bit
    // indices limit the tree to 65536 nodes.
    std::array<std::uint16_t, kLetters> next{};  // 0: no keyword goes on so
    // Stays null on a node that is just the beginning of a keyword, such as the one for "DI".
    const TQXEqMarkupKeyword* keyword = nullptr;
  };
  // Nodes refer to each other by index, not by pointer, since the vector moves them as it grows.
  std::vector<Node> nodes;
};

// A gives 0, Z gives 25, 0 gives 26 and 2 gives 28. Anything else, small letters included, gives
// -1.
int LetterSlot(char16_t upper) {
  if (upper >= u'A' && upper <= u'Z') return upper - u'A';
  if (upper >= u'0' && upper <= u'9') return 26 + (upper - u'0');
  return -1;
}

// Words with a common beginning share nodes. INPUT, first in the table, takes nodes 1 to 5 and DIV
// 6 to 8; DIVSM then walks 6 to 8 again and adds just 9 and 10.
const KeywordTree& Keywords() {
  static const KeywordTree tree = [] {
    KeywordTree built;
    // The root has to exist before the first name is walked.
    built.nodes.emplace_back();
    for (const TQXEqMarkupKeyword& keyword : kKeywords) {
      std::size_t node = 0;
      for (const char* c = keyword.name; *c; ++c) {
        const int slot = LetterSlot(static_cast<char16_t>(*c));
        // Ends the walk at a character without a slot; the entry would then be filed under the
        // letters before it.
        if (slot < 0) break;
        if (built.nodes[node].next[slot] == 0) {
          // The size is read before the new node is appended, so it equals that node's index. The
          // node is looked up afresh afterwards, because appending may move the vector's contents.
          built.nodes[node].next[slot] = static_cast<std::uint16_t>(built.nodes.size());
          built.nodes.emplace_back();
        }
        node = built.nodes[node].next[slot];
      }
      // If two entries had the same name, the earlier one would stay.
      if (!built.nodes[node].keyword) built.nodes[node].keyword = &keyword;
    }
    return built;
  }();
  return tree;
}

}  // namespace

TQXEqKeywordMatch::TQXEqKeywordMatch() = default;

// Takes one more letter if some keyword goes on with it. On failure the position is kept, so Exact
// still answers for the letters taken so far: after D, I, V a refused X leaves DIV.
bool TQXEqKeywordMatch::Extend(QChar upper) {
  const int slot = LetterSlot(upper.unicode());
  if (slot < 0) return false;
  const std::uint16_t next = Keywords().nodes[node_].next[static_cast<std::size_t>(slot)];
  if (next == 0) return false;
  node_ = next;
  return true;
}

// Null while the letters are no complete keyword. A caller that wants the longest match has to
// remember the last non-null answer as it goes: "DIVST" is refused at T with "DIVS" taken, which
// is no keyword, although DIV was passed on the way.
const TQXEqMarkupKeyword* TQXEqKeywordMatch::Exact() const { return Keywords().nodes[node_].keyword; }

const TQXEqMarkupKeyword* MarkupKeywordByCode(int code) {
  // The parser asks at every construct: the keywords are indexed by code once.
  static const std::vector<const TQXEqMarkupKeyword*> byCode = [] {
    std::vector<const TQXEqMarkupKeyword*> index;
    for (const TQXEqMarkupKeyword& keyword : kKeywords) {
      if (keyword.code < 0) continue;
      // Growing fills the new places with null, so codes without a keyword, such as 76 for "NUM(",
      // answer null. The first entry, code 12, makes the index 13 long with 0 to 11 empty.
      if (index.size() <= static_cast<size_t>(keyword.code)) index.resize(static_cast<size_t>(keyword.code) + 1);
      if (!index[static_cast<size_t>(keyword.code)]) index[static_cast<size_t>(keyword.code)] = &keyword;
    }
    return index;
  }();
  // The sign is tested first, because a negative code cast to size_t would become a huge index.
  return code >= 0 && static_cast<size_t>(code) < byCode.size() ? byCode[static_cast<size_t>(code)] : nullptr;
}

// Compares without regard to case, unlike FindMarkupKeyword, so "&SUM;" finds the entry "&sum;".
// With so few entries a plain scan is enough.
const TQXEqMarkupEntity* FindMarkupEntity(QStringView entity) {
  for (const TQXEqMarkupEntity& candidate : kEntities) {
    if (QLatin1String(candidate.entity).compare(entity, Qt::CaseInsensitive) == 0) return &candidate;
  }
  return nullptr;
}

// Exchanges the factory of a keyword, or of an entity when the name starts with an ampersand, and
// returns the one it replaces, so that a caller can put it back later. Null comes back for an
// unknown name, but also for a known one that had no factory, such as NUM; the result alone does
// not tell the two apart.
TQXEqConstructFactory SetMarkupConstructFactory(const QString& name, TQXEqConstructFactory create) {
  TQXEqConstructFactory* slot = nullptr;
  if (name.startsWith(u'&')) {
    for (TQXEqMarkupEntity& entity : kEntities) {
      if (QLatin1String(entity.entity).compare(name, Qt::CaseInsensitive) == 0) slot = &entity.create;
    }
  } else {
    for (TQXEqMarkupKeyword& keyword : kKeywords) {
      // Small letters are accepted here, so "div" and "DIV" reach the same entry.
      if (QLatin1String(keyword.name).compare(name, Qt::CaseInsensitive) == 0) slot = &keyword.create;
    }
  }
  if (!slot) return nullptr;
  // After the swap the parameter holds the former factory, which is what gets returned.
  std::swap(*slot, create);
  return create;
}

}  // namespace krv
