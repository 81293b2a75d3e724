#include "builder/expr_highlighter.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace krv {
namespace {

struct Scanned {
  std::vector<int> kinds;
  QStringList tokens;
  int range = 0;
};

// Every token of a line up to its end, starting in `range`.
Scanned Scan(const QString& line, int range = 0) {
  TKRVSDGEditorSyn syn;
  syn.SetRange(range);
  syn.SetLine(line, 0);
  Scanned scanned;
  for (; !syn.GetEol(); syn.Next()) {
    scanned.kinds.push_back(syn.GetTokenKind());
    scanned.tokens << syn.GetToken().toString();
  }
  scanned.range = syn.GetRange();
  return scanned;
}

TEST(ExprHighlighter, TokenKinds) {
  struct Case {
    const char* line;
    std::vector<int> kinds;
  };
  const Case cases[] = {
      {"and AND andx", {2, 7, 2, 7, 1}},
      {"Or nOT", {2, 7, 2}},
      {"x2", {9, 5}},
      {"1.2.3", {5}},
      {".5", {10, 5}},
      {"~total ~[", {11, 7, 11, 10}},
      {"MidPt.x", {9, 10, 9}},
      {"$PV(", {3, 10}},
      {"/*/", {0}},
      {"/ 2", {1, 7, 5}},
      {"@S1.output", {6, 10, 1}},
      {"'a'", {10, 1, 10}},
      {"\"s\" + 1", {8, 7, 10, 7, 5}},
      {"IsLine isline HasPositiveXIntercept", {9, 7, 9, 7, 9}},
      {"_under", {1}},
      {"a\tb", {1, 7, 1}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Scan(QString::fromUtf8(test.line)).kinds, test.kinds) << test.line;
  }
  // A surrogate pair is one other character.
  EXPECT_EQ(Scan(QString::fromUtf8("\xF0\x9D\x91\xA5")).tokens, QStringList{QString::fromUtf8("\xF0\x9D\x91\xA5")});
}

TEST(ExprHighlighter, EveryTestWordIsFoundInAnyCase) {
  const char* const words[] = {
      "CenterX", "CenterY", "Contains", "DoesNotContain", "FofX", "FofY", "HasCenter", "HasInfSlope",
      "HasNegativeSlope", "HasNegativeXIntercept", "HasNegativeYIntercept", "HasNoInflections", "HasPoint",
      "HasPositiveSlope", "HasPositiveXIntercept", "HasPositiveYIntercept", "HasRadius", "HasSlope", "HasVertex",
      "HasVertices", "HasX", "HasY", "HasYIntercept", "HasZeroSlope", "Intersects", "IntPt", "IsAbove", "IsBelow",
      "IsCircle", "IsConcave", "IsConvex", "IsDashed", "IsDown", "IsHorizontal", "IsInvertedUShaped", "IsLeft",
      "IsLeftOf", "IsLine", "IsLinear", "IsParabola", "IsParallelTo", "IsRight", "IsRightOf", "IsSolid",
      "IsTagentTo", "IsTangentTo", "IsUp", "IsUShaped", "IsVertical", "MidPt", "PassesThrough", "Radius", "Slope",
      "SlopeDecreasingIncreasing", "SlopeIncreasingDecreasing", "VertexX", "VertexY", "X", "XIntercept",
      "XMaxEndPt", "XMaxPt", "XMinEndPt", "XMinPt", "Y", "YIntercept", "YMaxEndPt", "YMaxPt", "YMinEndPt", "YMinPt"};
  for (const char* word : words) {
    EXPECT_EQ(Scan(QString::fromLatin1(word)).kinds, std::vector<int>{9}) << word;
    EXPECT_EQ(Scan(QString::fromLatin1(word).toLower()).kinds, std::vector<int>{9}) << word;
  }
  EXPECT_EQ(Scan("IsLines Slopes").kinds, (std::vector<int>{1, 7, 1}));
}

TEST(ExprHighlighter, CommentsCarryToTheNextLineAndStringsDoNot) {
  const Scanned open = Scan("x { a");
  EXPECT_EQ(open.kinds, (std::vector<int>{9, 7, 0}));
  EXPECT_EQ(open.range, TKRVSDGEditorSyn::rsBraceComment);
  const Scanned next = Scan("b } c", open.range);
  EXPECT_EQ(next.kinds, (std::vector<int>{0, 7, 1}));
  EXPECT_EQ(next.tokens.front(), "b }");
  EXPECT_EQ(next.range, 0);

  const Scanned c = Scan("1 /* one", 0);
  EXPECT_EQ(c.range, TKRVSDGEditorSyn::rsCComment);
  const Scanned cNext = Scan("two */3", c.range);
  EXPECT_EQ(cNext.kinds, (std::vector<int>{0, 5}));

  const Scanned string = Scan("\"open and");
  EXPECT_EQ(string.kinds, std::vector<int>{8});
  EXPECT_EQ(string.range, 0);
  EXPECT_EQ(Scan("and", string.range).kinds, std::vector<int>{2});
}

TEST(ExprHighlighter, AttributesFollowTheKinds) {
  TKRVSDGEditorSyn syn;
  syn.SetLine(u"~a", 0);
  EXPECT_EQ(syn.GetTokenAttribute(), VariableAttri);
  syn.Next();
  EXPECT_TRUE(syn.GetEol());
  EXPECT_EQ(syn.GetTokenAttribute(), -1);
  const auto& styles = ExprAttributeStyles();
  EXPECT_STREQ(styles[TestAttri].displayName, "Test");
  EXPECT_TRUE(styles[TestAttri].bold && styles[TestAttri].italic);
  EXPECT_EQ(styles[StringAttri].red, 255);
  EXPECT_FALSE(styles[KeyAttri].hasColor);
}

}  // namespace
}  // namespace krv
