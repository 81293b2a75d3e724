/*
 * Tests how brackets in a formula row find their partner, take on the height of the content and
 * are drawn, either as a glyph or as lines. A test fills document_ with brackets and blocks, then
 * asks for a layout or calls Draw, which renders into image_. The pixel helpers read image_, so
 * they show the document as it was at the last Draw, not after later changes.
 */
#include "equation/char_node.h"
#include "formula_test_support.h"

namespace krv::test {
namespace {

// A leaf of a given ascent and descent, 10 pixels wide, with no ink.
class Block : public TQXEqNode {
 public:
  Block(int ascent, int descent) : ascent_(ascent), descent_(descent) {}
  TQXEqMetrics CalcMetrics() override { return TQXEqMetrics(ascent_, descent_, 10, 10); }
  void Layout() override {}
  void Paint(Canvas&) override {}
  std::unique_ptr<TQXEqNode> Clone() const override { return std::make_unique<Block>(ascent_, descent_); }
  void WriteXML(QStringList&, int) const override {}
  QString WriteMarkup() const override { return "B"; }

 private:
  int ascent_;
  int descent_;
};

// Fake metrics (ascent 16, descent 4, leading 2, 10 pixels a character): a bracket's
// glyph is w = 10 wide with side spacing p = 1 and natural height 18, so content
// more than round(1.33 x 18) = 24 high is drawn with lines.
class BracketTest : public FakeMetricsTest {
 protected:
  // Draw hands this margin to Render and the pixel helpers add it back. Both must use the same
  // value, or every probe is shifted by the difference.
  static constexpr int kMargin = 4;

  // The document takes ownership of the bracket; the returned pointer is for looking at it and
  // must not be used after document_.Clear().
  TQXEqParen* AddParen(QChar c) { return static_cast<TQXEqParen*>(document_.Add(std::make_unique<TQXEqParen>(c))); }
  void AddBlock(int ascent, int descent) { document_.Add(std::make_unique<Block>(ascent, descent)); }
  void SetPoints(int points) {
    CanvasFont font = DefaultFormulaFont();
    font.spec.pointSize = points;
    document_.SetFont(font);
  }
  // Ink (or a colour) at a point given in the document's coordinates.
  bool Ink(int x, int y) const { return IsInk(image_, kMargin + x, kMargin + y); }
  // Limits instead of an exact colour, so that blended shades at the edge of a stroke count as red
  // too.
  bool Red(int x, int y) const {
    const QColor c = image_.pixelColor(kMargin + x, kMargin + y);
    return c.red() > 150 && c.green() < 100 && c.blue() < 100;
  }
  // Red adds one margin to its coordinates, so the loops stop two margins short of the image size
  // and cover just the area inside the border.
  int RedPixels() const {
    int count = 0;
    for (int y = 0; y < image_.height() - 2 * kMargin; ++y) {
      for (int x = 0; x < image_.width() - 2 * kMargin; ++x) count += Red(x, y) ? 1 : 0;
    }
    return count;
  }
  void Draw() { image_ = Render(document_, kMargin); }

  TQXEqDocument document_;
  QImage image_;
};

// Every opener against every closer (and a bracket that is neither): only a closer of
// the opener's own kind pairs with it and takes its stretch.
TEST_F(BracketTest, OnlyACloserOfTheOpenersKindPairsWithIt) {
  const QString openers = "({[";
  const QString closers = ")}]|";
  for (qsizetype o = 0; o < openers.size(); ++o) {
    for (qsizetype c = 0; c < closers.size(); ++c) {
      SCOPED_TRACE((QString(openers[o]) + closers[c]).toStdString());
      document_.Clear();
      TQXEqParen* open = AddParen(openers[o]);
      AddBlock(30, 10);
      TQXEqParen* close = AddParen(closers[c]);
      document_.EnsureLayout();
      // The openers and the first three closers are listed in the same order, so equal indexes
      // mean the same kind. Index 3, the "|", equals no opener's index and so is expected to pair
      // with none.
      const bool pairs = o == c;
      EXPECT_TRUE(open->IsOpening());
      EXPECT_FALSE(open->IsClosing());
      EXPECT_EQ(close->IsClosing(), c < 3);
      EXPECT_FALSE(close->IsOpening());
      EXPECT_EQ(TQXEqParen::BracketsMatch(*open, *close), pairs);
      EXPECT_EQ(open->Partner(), pairs ? close : nullptr);
      EXPECT_EQ(close->Partner(), pairs ? open : nullptr);
      // A paired closer takes over the block's 30 and 10; one without a partner stays at 0 and 0,
      // although the same block stands before it.
      EXPECT_EQ(close->StretchAscent(), pairs ? 30 : 0);
      EXPECT_EQ(close->StretchDescent(), pairs ? 10 : 0);
    }
  }
}

TEST_F(BracketTest, RoundBracketsAroundTallContentAreArcsAndLines) {
  // The sizes lie on both sides of the limit for the second stroke: 20 and 14 points draw the line
  // two pixels thick, 13 points one pixel.
  for (int points : {20, 14, 13}) {
    document_.Clear();
    SetPoints(points);
    TQXEqParen* open = AddParen(u'(');
    AddBlock(30, 10);
    TQXEqParen* close = AddParen(u')');
    Draw();
    ASSERT_EQ(open->Height(), 40);
    EXPECT_EQ(close->Height(), 40) << "the closer as tall as its opener";
    const bool thick = points >= 14;
    const int closeLeft = close->Left();
    // These rows hold the straight part between the two arcs. A bracket is w + 2p = 12 wide, so
    // the opener's strokes at 1 and 2 are mirrored in the closer at 11 and 10.
    for (int y = 9; y < 30; ++y) {
      EXPECT_TRUE(Ink(1, y)) << points << " pt, opener line at " << y;
      EXPECT_EQ(Ink(2, y), thick) << points << " pt, opener second stroke at " << y;
      EXPECT_TRUE(Ink(closeLeft + 11, y)) << points << " pt, closer line at " << y;
      EXPECT_EQ(Ink(closeLeft + 10, y), thick) << points << " pt, closer second stroke at " << y;
    }
    EXPECT_FALSE(Ink(1, 3)) << "the arcs bend away from the line";
    EXPECT_TRUE(Ink(11, 0) || Ink(10, 0)) << "the upper arc ends at the top";
    EXPECT_TRUE(Ink(11, 40) || Ink(10, 40)) << "the lower arc ends at the bottom";
    EXPECT_FALSE(Ink(closeLeft + 11, 3));
  }
}

TEST_F(BracketTest, ContentUpToTheThresholdKeepsTheGlyph) {
  // An ascent of 20 gives 20 + 4 = 24, which is not more than the threshold; 21 gives 25 and is
  // the first height drawn with lines.
  for (auto [ascent, lines] : {std::pair{20, false}, std::pair{21, true}}) {
    document_.Clear();
    AddParen(u'(');
    AddBlock(ascent, 4);  // 24 or 25 high
    AddParen(u')');
    Draw();
    int lineRows = 0;
    // Counts the middle rows inked in both columns of the line. For 24 high these are rows 10 to
    // 13, for 25 high rows 10 to 14, so the full count is ascent + 4 - 20, that is 4 or 5. A glyph
    // has to miss at least one of these rows.
    for (int y = 10; y < ascent + 4 - 10; ++y) lineRows += Ink(1, y) && Ink(2, y) ? 1 : 0;
    EXPECT_EQ(lineRows == ascent + 4 - 20, lines) << ascent;
  }
}

TEST_F(BracketTest, SquareAndCurlyBracketsArePolylines) {
  // The nodes stand side by side: "[" at 0, "{" at 12, the 10 wide block at 24, "}" at 34 and "]"
  // at 46. The probes below depend on these offsets, so adding or reordering a node moves them
  // all.
  AddParen(u'[');
  AddParen(u'{');
  AddBlock(30, 10);
  AddParen(u'}');
  AddParen(u']');
  Draw();
  // "[": (11,0) (1,0) (1,40) (11,40)
  EXPECT_TRUE(Ink(11, 0));
  EXPECT_TRUE(Ink(5, 0));
  EXPECT_TRUE(Ink(1, 20));
  EXPECT_FALSE(Ink(5, 20));
  EXPECT_TRUE(Ink(10, 40));
  EXPECT_FALSE(Ink(11, 40)) << "the last point is left out";
  // "{" at 12: e = 5, m = 20; (23,0) (18,5) (18,15) (13,20) (18,25) (18,35) (23,40)
  EXPECT_TRUE(Ink(12 + 11, 0));
  EXPECT_TRUE(Ink(12 + 6, 10));
  EXPECT_TRUE(Ink(12 + 1, 20)) << "the tip";
  EXPECT_TRUE(Ink(12 + 6, 30));
  EXPECT_FALSE(Ink(12 + 11, 20));
  // "}" at 34: (35,0) (40,5) (40,15) (45,20) ...
  EXPECT_TRUE(Ink(34 + 1, 0));
  EXPECT_TRUE(Ink(34 + 6, 10));
  EXPECT_TRUE(Ink(34 + 11, 20)) << "the tip";
  // "]" at 46: (47,0) (57,0) (57,40) (47,40)
  EXPECT_TRUE(Ink(46 + 11, 20));
  EXPECT_FALSE(Ink(46 + 1, 20));
}

TEST_F(BracketTest, UnmatchedBracketsShowInTheirColourWhileFunctionsAndColouringAreOn) {
  TQXEqParen* open = AddParen(u'(');
  AddText(document_, "a");
  TQXEqParen* close = AddParen(u']');
  document_.EnsureLayout();
  EXPECT_EQ(open->Partner(), nullptr);
  EXPECT_EQ(close->Partner(), nullptr);
  // Neither bracket has a partner, yet the document reports no mismatch until functions are
  // interpreted. Pairing and complaining are separate: Partner() is null in both states.
  EXPECT_TRUE(document_.AllBracketsMatched());
  Draw();
  EXPECT_EQ(RedPixels(), 0);

  document_.SetInterpretFunctions(true);
  EXPECT_FALSE(document_.AllBracketsMatched());
  Draw();
  EXPECT_EQ(RedPixels(), 0) << "syntax colouring is off";

  document_.SetSyntaxColoring(true);
  Draw();
  // Just a lower bound, since the number of red pixels depends on the shape of the glyphs.
  EXPECT_GT(RedPixels(), 10);
  EXPECT_EQ(image_.pixelColor(kMargin + open->Width() + 2, kMargin + 8), QColor(Qt::white))
      << "text keeps its colour";

  // Clear drops the nodes but keeps both switches, so the lone bracket is still expected in red.
  // Column 1 is where the straight line of a tall opener runs.
  document_.Clear();
  AddParen(u'(');
  AddBlock(30, 10);
  Draw();
  EXPECT_TRUE(Red(1, 20)) << "a stretched bracket in the pen";
}

}  // namespace
}  // namespace krv::test
