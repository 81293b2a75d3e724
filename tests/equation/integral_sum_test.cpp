#include "equation/integral_sum.h"
#include "markup_test_support.h"

namespace krv::test {
namespace {

// Fake metrics: every font has ascent 16, descent 4 and characters 10 wide; the fake
// measurer has no glyph outlines, so a glyph's ink is its whole 10 x 20 cell.
using IntegralSumTest = FakeMetricsTest;

TEST_F(IntegralSumTest, FormsAndTheirMarkup) {
  EXPECT_EQ(TreeOfMarkup("@INTEGRAL{;}"), "INTEGRAL{}");
  EXPECT_EQ(TreeOfMarkup("@INTEGRAL{0;}"), "INTEGRAL{[T:0];[]}");
  EXPECT_EQ(TreeOfMarkup("@SUM{;}&sum;"), "SUM{} SUM{}");
  const std::pair<QString, QString> cases[] = {
      {"@INTEGRAL{;}", "@INTEGRAL{;}"},
      {"@INTEGRAL{0;}", "@INTEGRAL{0;}"},
      {"@INTEGRAL{0;1}", "@INTEGRAL{0;1}"},
      {"@SUM{;}", "@SUM{;}"},
      {"@SUM{i=1;n}", "@SUM{i=1;n}"},
      {"&sum;", "&sum;"},
      {"&SUM;", "&sum;"},
      {"&integral;", "&integral;"},
      {"&contourintegral;", "&contourintegral;"},
  };
  for (const auto& [markup, written] : cases) {
    EXPECT_EQ(Written(markup), written) << markup.toStdString();
    TQXEqDocument document;
    document.SetMarkup(markup);
    EXPECT_EQ(document.Items(0)->Clone()->WriteMarkup(), written) << markup.toStdString() << " cloned";
  }
  TQXEqDocument document;
  auto* contour = ReadFirst<TQXEqIntegral>(document, "&contourintegral;");
  const std::unique_ptr<TQXEqNode> clone = contour->Clone();
  EXPECT_TRUE(static_cast<TQXEqIntegral*>(clone.get())->Contour());
  EXPECT_TRUE(static_cast<TQXEqIntegral*>(clone.get())->SignOnly());

  QStringList lines;
  ReadFirst<TQXEqIntegral>(document, "@INTEGRAL{a;b}")->WriteXML(lines, 1);
  EXPECT_EQ(lines.first(), " <mintegral>");
  EXPECT_EQ(lines.last(), " </mintegral>");
  lines.clear();
  ReadFirst<TQXEqSum>(document, "@SUM{a;b}")->WriteXML(lines, 0);
  EXPECT_EQ(lines.first(), "<msum>");
}

TEST_F(IntegralSumTest, LimitsHugTheSignCentredAboveTheBaseline) {
  TQXEqDocument document;
  auto* integral = ReadFirst<TQXEqIntegral>(document, "@INTEGRAL{0;1}");
  // Two halves of 20 overlapping by a pixel between limits of 14; a quarter of the
  // ascent (4) above the baseline.
  EXPECT_EQ(integral->Height(), 14 + 14 + 39);
  EXPECT_EQ(integral->Ascent(), 67 / 2 + 4);
  EXPECT_EQ(integral->Width(), 10);
  EXPECT_EQ(integral->Child(1)->Top(), 0);
  EXPECT_EQ(integral->Child(0)->Top(), 67 - 14);
  EXPECT_EQ(integral->Child(0)->GetFont().spec.pointSize, 13);

  auto* sign = ReadFirst<TQXEqIntegral>(document, "&integral;");
  EXPECT_EQ(QSize(sign->Width(), sign->Height()), QSize(10, 39));

  auto* sum = ReadFirst<TQXEqSum>(document, "@SUM{abc;n}");
  EXPECT_EQ(sum->SignFont().spec.pointSize, 30) << "one and a half times 20 points";
  EXPECT_EQ(sum->Height(), 14 + 14 + 20);
  EXPECT_EQ(sum->Width(), 30) << "as wide as the wider limit";
  EXPECT_EQ(sum->Child(1)->Left(), 10);
}

TEST_F(IntegralSumTest, CaretMovesUpAndDownBetweenTheLimits) {
  TQXEqDocument document;
  auto* sum = ReadFirst<TQXEqSum>(document, "@SUM{i=1;n}x");
  TQXEqCaretEvent up(TQXEqCaretEvent::kUp, sum->Child(0), 1, 1);
  sum->Child(0)->DoCaretEvent(up);
  EXPECT_EQ(up.Row, sum->Child(1));
  TQXEqCaretEvent down(TQXEqCaretEvent::kDown, sum->Child(1), 0, 0);
  sum->Child(1)->DoCaretEvent(down);
  EXPECT_EQ(down.Row, sum->Child(0));
  TQXEqCaretEvent right(TQXEqCaretEvent::kRight, &document, 0, 0);
  document.DoCaretEvent(right);
  EXPECT_EQ(right.Row, sum->Child(0)) << "the caret enters at the lower limit";

  // A bare sign has no rows: the caret passes it.
  auto* sign = ReadFirst<TQXEqSum>(document, "&sum;x");
  EXPECT_EQ(sign->FirstCaretRow(), nullptr);
}

// The stand-in Symbol face: its integral and summation glyphs reach above the face's
// ascent, so the sign is placed by its ink.
class IntegralSumRealFontTest : public RealFontTest {
 protected:
  void SetUp() override {
    RealFontTest::SetUp();
    CanvasFont symbol = DefaultFormulaFont();
    symbol.spec.face = "Symbol";
    ASSERT_TRUE(QFontInfo(makeQFont(symbol.spec, 96)).family().startsWith("Standard Symbols PS"))
        << "fonts-urw-base35 is not installed (scripts/install-deps installs it)";
  }

  // Every row of the sign between the limits holds ink, and no ink of the sign reaches
  // into the rows of a limit beside the limit's own box.
  static void ExpectSignBetweenLimits(TQXEqDocument& document, TQXEqBigOperator& sign) {
    // Drawn without antialiasing, so that every inked pixel is black.
    QImage image(document.Width(), document.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::TextAntialiasing, false);
      Canvas canvas(painter);
      document.Draw(canvas);
    }
    TQXEqNode* lower = sign.Items(0);
    TQXEqNode* upper = sign.Items(1);
    auto inkIn = [&](int y, int from, int to) {
      for (int x = from; x < to; ++x) {
        if (IsInk(image, x, y)) return true;
      }
      return false;
    };
    for (int y = upper->Height(); y < sign.Height() - lower->Height() - 2; ++y) {
      EXPECT_TRUE(inkIn(y, 0, sign.Width())) << "a gap at row " << y;
    }
    for (TQXEqNode* limit : {upper, lower}) {
      for (int y = limit->Top(); y < limit->Top() + limit->Height(); ++y) {
        EXPECT_FALSE(inkIn(y, 0, limit->Left())) << "the sign reaches row " << y;
        EXPECT_FALSE(inkIn(y, limit->Left() + limit->Width(), sign.Width())) << "the sign reaches row " << y;
      }
    }
  }
};

TEST_F(IntegralSumRealFontTest, SignsMeetTheirLimitsWithoutOverlapOrGap) {
  TQXEqDocument integral;
  ExpectSignBetweenLimits(integral, *ReadFirst<TQXEqIntegral>(integral, "@INTEGRAL{0;1}"));
  TQXEqDocument sum;
  ExpectSignBetweenLimits(sum, *ReadFirst<TQXEqSum>(sum, "@SUM{i=1;n}"));
  for (int points : {10, 36}) {
    TQXEqDocument document;
    CanvasFont font = DefaultFormulaFont();
    font.spec.pointSize = points;
    document.SetFont(font);
    SCOPED_TRACE(points);
    ExpectSignBetweenLimits(document, *ReadFirst<TQXEqIntegral>(document, "@INTEGRAL{0;1}"));
  }
}

// The upper hook reaches past the glyph's cell; the sign's box holds all of its ink, so
// nothing is cut off where the box is the drawing area.
TEST_F(IntegralSumRealFontTest, InkStaysInsideTheBox) {
  for (const char* markup : {"&contourintegral;&integral;", "@INTEGRAL{0;1}"}) {
    for (int points : {28, 40}) {
      TQXEqDocument document;
      CanvasFont font = DefaultFormulaFont();
      font.spec.pointSize = points;
      document.SetFont(font);
      document.SetMarkup(markup);
      const int margin = 4;
      const InkBox ink = InkOf(Render(document, margin));
      ASSERT_FALSE(ink.Empty());
      SCOPED_TRACE(testing::Message() << markup << " at " << points);
      EXPECT_GE(ink.left, margin);
      EXPECT_GE(ink.top, margin);
      EXPECT_LT(ink.right, margin + document.Width());
      EXPECT_LT(ink.bottom, margin + document.Height());
    }
  }
}

}  // namespace
}  // namespace krv::test
