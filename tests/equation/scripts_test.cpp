/*
 * Lays out small formulas built from scripts, limits, primes, style rows and size rows, and checks
 * their boxes, fonts, markup and XML. A construct joins a TQXEqDocument with its rows in order,
 * the base first where it has one, and EnsureLayout must run before places, sizes or inherited
 * fonts are read. Real fonts give pixel values for actual glyphs, while the fake metrics give
 * round numbers that can be worked out by hand. The size construct is also driven without a
 * document, because its text setter can refuse a value.
 */
#include <climits>
#include <typeinfo>

#include "equation/prime.h"
#include "equation/scripts.h"
#include "equation/styled_rows.h"
#include "formula_test_support.h"
#include "support/error_of.h"

namespace krv::test {
namespace {

using ScriptsRealFontTest = RealFontTest;

TEST_F(ScriptsRealFontTest, SuperscriptAfterXAtTwentyPoints) {
  TQXEqDocument document;
  TQXEqText* x = AddText(document, "x");
  auto* sup = Filled(document, std::make_unique<TQXEqSuperScript>(), {"2"});
  document.EnsureLayout();
  EXPECT_EQ(document.Ascent(), 27);
  EXPECT_EQ(document.Descent(), 6);
  EXPECT_EQ(document.Width(), 26);
  // Places are relative to the parent. The script box starts at 14 and is 12 wide, which gives the
  // document width of 26, and its row lies 2 pixels further in. x is pushed down to 6 because the
  // script rises above it.
  EXPECT_EQ(QPoint(x->Left(), x->Top()), QPoint(0, 6));
  EXPECT_EQ(QPoint(sup->Left(), sup->Top()), QPoint(14, 0));
  EXPECT_EQ(sup->Width(), 12);
  EXPECT_EQ(QPoint(sup->Child(0)->Left(), sup->Child(0)->Top()), QPoint(2, 0));
  EXPECT_EQ(sup->GetFont().spec.pointSize, 13);
}

TEST_F(ScriptsRealFontTest, ScriptsNeverGoBelowEightPoints) {
  // A 20 point formula gives 13 point scripts. The same ratio would turn 10 points into about 6.5,
  // so the first case shows the floor of 8 at work, while 12 points comes to about 7.8 and ends at
  // 8 as well.
  for (auto [points, script] : {std::pair{10, 8}, std::pair{12, 8}, std::pair{20, 13}}) {
    TQXEqDocument document;
    CanvasFont font = DefaultFormulaFont();
    font.spec.pointSize = points;
    document.SetFont(font);
    AddText(document, "x");
    auto* sub = Filled(document, std::make_unique<TQXEqSubScript>(), {"i"});
    document.EnsureLayout();
    EXPECT_EQ(sub->GetFont().spec.pointSize, script) << points;
    EXPECT_EQ(sub->MetricsEm(), sub->GetTextMetrics().height()) << "a script's em is its font's height";
  }
}

// Fake metrics: ascent 16, descent 4, leading 2, 10 pixels a character; a text run
// without descender is 14 high, and a construct's font height F is 20.
using ScriptsLayoutTest = FakeMetricsTest;

TEST_F(ScriptsLayoutTest, SuperAndSubscriptPair) {
  TQXEqDocument document;
  auto* pair = Filled(document, std::make_unique<TQXEqSupSub>(), {"x", "2", "i"});
  document.EnsureLayout();
  // ascent max(14 + 28 div 3, 14) = 23; descent 0 + round(5) = 5 (not below the base's
  // 0); width 10 + round(4.8) + 10.
  EXPECT_EQ(pair->Ascent(), 23);
  EXPECT_EQ(pair->Descent(), 5);
  EXPECT_EQ(pair->Width(), 25);
  // The 5 extra pixels of width are split as 2 before the base, 1 between base and scripts and 2
  // after: 2 + 10 + 1 = 13 is the left edge of both scripts, and 13 + 10 + 2 = 25. Vertically the
  // base top is 23 - 14 = 9, and the subscript ends at 14 + 14 = 28, the full height of 23 + 5.
  EXPECT_EQ(QPoint(pair->Child(0)->Left(), pair->Child(0)->Top()), QPoint(2, 9));
  EXPECT_EQ(QPoint(pair->Child(1)->Left(), pair->Child(1)->Top()), QPoint(13, 0));
  EXPECT_EQ(QPoint(pair->Child(2)->Left(), pair->Child(2)->Top()), QPoint(13, 14));
  EXPECT_EQ(pair->Child(1)->GetFont().spec.pointSize, 13);
  EXPECT_EQ(pair->Child(0)->GetFont().spec.pointSize, 20) << "the base keeps the size";
}

// Kind 1 has a row above and a row below the base, kind 2 only the one above and kind 3 only the
// one below. The base is child 0 in each of them, so the second row given means "over" for kind 2
// but "under" for kind 3.
TEST_F(ScriptsLayoutTest, OverAndUnderAreCentred) {
  struct Case {
    int kind;
    int ascent;
    int descent;
  };
  // The gap round(10% of 20) = 2 is added on both sides for every kind.
  for (const Case& c : {Case{1, 14 + 14 + 2, 14 + 2}, Case{2, 14 + 14 + 2, 2}, Case{3, 14 + 2, 14 + 2}}) {
    TQXEqDocument document;
    const QStringList rows = c.kind == 1 ? QStringList{"x", "abc", "u"} : QStringList{"x", "abc"};
    auto* limits = Filled(document, std::make_unique<TQXEqOverUnder>(c.kind), rows);
    document.EnsureLayout();
    EXPECT_EQ(limits->Count(), rows.size());
    EXPECT_EQ(limits->Ascent(), c.ascent) << c.kind;
    EXPECT_EQ(limits->Descent(), c.descent) << c.kind;
    EXPECT_EQ(limits->Width(), 30);
    // The widest row, abc, is 30 wide and sets the width, so the 10 wide base is centred at (30 -
    // 10) / 2 = 10. Its top is whatever the ascent leaves above its own 14 pixels: 16 when there
    // is an upper row, 2 when there is only the gap.
    EXPECT_EQ(QPoint(limits->Child(0)->Left(), limits->Child(0)->Top()), QPoint(10, c.ascent - 14)) << c.kind;
    TQXEqNode* over = limits->Over();
    TQXEqNode* under = limits->Under();
    if (over) {
      EXPECT_EQ(QPoint(over->Left(), over->Top()), QPoint(0, 0));
    }
    if (under) {
      // The lower row ends flush with the box. For kind 1 the base covers 16 to 30, the gap brings
      // the row to 32, and 32 + 14 = 46 equals 30 + 16.
      EXPECT_EQ(under->Top() + under->Height(), limits->Height());
    }
    // The accessors return null for a side the kind lacks, so callers must test the pointer before
    // using it.
    EXPECT_EQ(over != nullptr, c.kind != 3);
    EXPECT_EQ(under != nullptr, c.kind != 2);
  }
}

TEST_F(ScriptsLayoutTest, PrimesFollowTheBase) {
  TQXEqDocument document;
  // The constructor argument counts from zero: 2 stands for three primes, each 10 pixels wide
  // under the fake metrics.
  auto* prime = Filled(document, std::make_unique<TQXEqPrime>(2), {"f"});
  document.EnsureLayout();
  EXPECT_EQ(prime->PrimeText(), QString(3, QChar(0xA2)));
  EXPECT_EQ(prime->Width(), 10 + 30);
  EXPECT_EQ(prime->MetricsEm(), 10) << "the width of m";
  const QImage image = Render(document, 0);
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    // Starting at x = 10 skips the width laid out for the base, so the count is about the primes.
    // A missing prime run would leave it near zero even though the width above was right.
    for (int x = 10; x < image.width(); ++x) ink += IsInk(image, x, y) ? 1 : 0;
  }
  EXPECT_GT(ink, 5) << "primes drawn after the base";
}

TEST_F(ScriptsLayoutTest, StyledAndSizedRowsChangeTheFontOfTheirContent) {
  TQXEqDocument document;
  auto* bold = Filled(document, std::make_unique<TQXEqItalic>(TQXEqItalic::kBold), {"x"});
  auto* italic = Filled(document, std::make_unique<TQXEqItalic>(), {"y"});
  // The size construct takes a change and not a size: -4 on the 20 point default gives 16.
  auto* bigger = Filled(document, std::make_unique<TQXEqBigger>(-4), {"z"});
  document.EnsureLayout();
  EXPECT_TRUE(bold->Child(0)->Items(0)->GetFont().spec.bold);
  EXPECT_FALSE(bold->Child(0)->Items(0)->GetFont().spec.italic);
  EXPECT_TRUE(italic->Child(0)->Items(0)->GetFont().spec.italic);
  EXPECT_EQ(bigger->Child(0)->Items(0)->GetFont().spec.pointSize, 16);
  // A style row adds no space of its own, so the box is that of the bare letter, 10 by 14.
  EXPECT_EQ(QSize(bold->Width(), bold->Height()), QSize(10, 14));
  EXPECT_EQ(bold->MetricsEm(), 20);
  EXPECT_EQ(bigger->MetricsEm(), 10);

  // The new change replaces the old one and counts from the surrounding font again: 20 + 2 = 22,
  // not 16 + 2 = 18. The setter has to drop the layout of the whole document, or EnsureLayout
  // would keep the old sizes.
  bigger->SetPoints(2);
  EXPECT_FALSE(document.LaidOut()) << "a new size change is seen by the row around it";
  document.EnsureLayout();
  EXPECT_EQ(bigger->GetFont().spec.pointSize, 22);
}

TEST_F(ScriptsLayoutTest, SizeChangesAreClampedButWrittenBackAsGiven) {
  struct Case {
    int change;
    int points;
    const char* markup;
  };
  // The resulting size is held between 1 and 1000: 20 - 30 = -10 becomes 1. INT_MAX added to 20
  // does not fit an int, so the limit must be applied without forming that sum in an int. The
  // stored change stays unclamped, so writing the markup loses nothing.
  const Case cases[] = {
      {100000, 1000, "@SIZE{x;100000}"}, {INT_MAX, 1000, "@SIZE{x;2147483647}"},
      {-30, 1, "@SIZE{x;-30}"},          {INT_MIN, 1, "@SIZE{x;-2147483648}"},
  };
  for (const Case& c : cases) {
    TQXEqDocument document;
    auto* bigger = Filled(document, std::make_unique<TQXEqBigger>(c.change), {"x"});
    document.EnsureLayout();
    EXPECT_EQ(bigger->GetFont().spec.pointSize, c.points) << c.change;
    EXPECT_EQ(document.WriteMarkup(), c.markup);
  }
}

TEST_F(ScriptsLayoutTest, SizeTextMustBeAnInteger) {
  TQXEqBigger bigger;
  EXPECT_EQ(errorOf([&] { bigger.SetPointsText("a"); }), "Invalid parameter for number of points in @SIZE.");
  EXPECT_EQ(errorOf([&] { bigger.SetPointsText("2.5"); }), "Invalid parameter for number of points in @SIZE.");
  // A refused text must leave the earlier value alone, here the default of 1. A sign in the text
  // belongs to the number and is not an instruction to add, so "+2" below gives 2 and not 3.
  EXPECT_EQ(bigger.Points(), 1) << "unchanged by a bad text";
  bigger.SetPointsText("+2");
  EXPECT_EQ(bigger.Points(), 2);
  bigger.SetPointsText("-4");
  EXPECT_EQ(bigger.Points(), -4);
}

// Keywords, XML and clones of every construct of the family.
TEST_F(ScriptsLayoutTest, MarkupXmlAndClones) {
  struct Case {
    // Each case holds a factory because the document takes ownership of the construct it is given.
    std::function<std::unique_ptr<TQXEqComposite>()> make;
    QStringList rows;
    const char* markup;
    const char* xmlOpening;  // at level 1
    const char* xmlClosing;
  };
  auto make = [](auto factory) { return std::function<std::unique_ptr<TQXEqComposite>()>(factory); };
  const Case cases[] = {
      {make([] { return std::make_unique<TQXEqSuperScript>(); }), {"2"}, "@Sup{2}", "<sup><none/>", " </sup>"},
      {make([] { return std::make_unique<TQXEqSubScript>(); }), {"i"}, "@Sub{i}", "<sub><none/>", " </sub>"},
      {make([] { return std::make_unique<TQXEqSupSub>(); }), {"a", "b", "c"}, "@SupSub{a;b;c}", "<supsub>",
       " </supsub>"},
      {make([] { return std::make_unique<TQXEqOverUnder>(1); }), {"a", "b", "c"}, "@OVERUNDER{a;b;c}",
       "<overunder>", " </overunder>"},
      {make([] { return std::make_unique<TQXEqOverUnder>(2); }), {"x", "y"}, "@OVER{x;y}", "<over>", " </over>"},
      {make([] { return std::make_unique<TQXEqOverUnder>(3); }), {"x", "y"}, "@UNDER{x;y}", "<under>",
       " </under>"},
      {make([] { return std::make_unique<TQXEqPrime>(0); }), {"x"}, "@PRIME{x}", " <mprime>", " </mprime>"},
      {make([] { return std::make_unique<TQXEqPrime>(1); }), {"x"}, "@PRIME2{x}", " <mprime2>", " </mprime2>"},
      {make([] { return std::make_unique<TQXEqPrime>(2); }), {"x"}, "@PRIME3{x}", " <mprime3>", " </mprime3>"},
      {make([] { return std::make_unique<TQXEqItalic>(0); }), {"x"}, "@b{x}", "<b>", " </b>"},
      {make([] { return std::make_unique<TQXEqItalic>(1); }), {"x"}, "@i{x}", "<i>", " </i>"},
      {make([] { return std::make_unique<TQXEqItalic>(2); }), {"x"}, "@u{x}", "<u>", " </u>"},
      {make([] { return std::make_unique<TQXEqItalic>(3); }), {"x"}, "@so{x}", "<so>", " </so>"},
      {make([] { return std::make_unique<TQXEqBigger>(); }), {"x"}, "@SIZE{x;1}", " <size>", " </size>"},
      {make([] { return std::make_unique<TQXEqBigger>(2); }), {"x"}, "@SIZE{x;2}", " <size points=\"2\">",
       " </size>"},
      {make([] { return std::make_unique<TQXEqBigger>(-4); }), {"x"}, "@SIZE{x;-4}", " <size points=\"-4\">",
       " </size>"},
  };
  for (const Case& c : cases) {
    TQXEqDocument document;
    TQXEqComposite* construct = Filled(document, c.make(), c.rows);
    EXPECT_EQ(construct->WriteMarkup(), c.markup);
    QStringList lines;
    construct->WriteXML(lines, 1);
    EXPECT_EQ(lines.first(), c.xmlOpening) << c.markup;
    // value(1) yields an empty string when the list is too short, so a construct that writes too
    // few lines fails the comparison instead of reading out of range.
    EXPECT_EQ(lines.value(1), "  <mrow>") << c.markup;
    EXPECT_EQ(lines.last(), c.xmlClosing) << c.markup;

    const std::unique_ptr<TQXEqNode> copy = construct->Clone();
    // Both pointers have a base class type, so typeid on the objects compares the dynamic types.
    // It catches a class that inherits its parent's Clone and returns the wrong type.
    EXPECT_EQ(typeid(*copy), typeid(*construct)) << c.markup;
    EXPECT_EQ(copy->WriteMarkup(), c.markup);
    EXPECT_EQ(copy->ScriptKind(), construct->ScriptKind()) << c.markup;
  }
}

}  // namespace
}  // namespace krv::test
