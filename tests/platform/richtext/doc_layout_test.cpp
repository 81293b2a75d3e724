#include <gtest/gtest.h>

#include "platform/richtext/doc_layout.h"
#include "platform/richtext/table_item.h"
#include "richtext_fixtures.h"

namespace krv::rt::test {
namespace {

class DocLayoutTest : public ::testing::Test {
 protected:
  std::unique_ptr<DocLayout> lay(int width) {
    LayoutEnv env;
    env.styles = styles.get();
    env.measurer = &measurer;
    return DocLayout::build(doc, env, width);
  }
  ParaStyle& addPara() {
    styles->paraStyles.emplace_back();
    return styles->paraStyles.back();
  }
  static QStringView runText(const LaidRun& run) { return QStringView(run.item->text).mid(run.from, run.length); }

  ArithmeticMeasurer measurer;  // 11 pt: ascent 12, descent 3, characters 7 wide
  std::shared_ptr<StyleSheet> styles = testStyleSheet();
  RichDoc doc;
};

TEST_F(DocLayoutTest, AlignsLinesWithoutTheirHangingSpaces) {
  struct Case {
    Alignment alignment;
    int secondLineX;  // of "cc" (14 wide) on the last line
    int firstLineWidth;
  };
  const Case cases[] = {
      {Alignment::Left, 0, 35},  // "aa bb": its hanging space does not count
      {Alignment::Right, 36, 35},
      {Alignment::Center, 18, 35},
      {Alignment::Justify, 0, 50},  // the gap takes the room; the last line stays left
  };
  for (const Case& c : cases) {
    doc.clear();
    styles->paraStyles[0].alignment = c.alignment;
    doc.appendText(QStringLiteral("aa bb cc"));
    const auto layout = lay(50);
    ASSERT_EQ(layout->lines.size(), 2u);
    EXPECT_EQ(layout->runs[static_cast<size_t>(layout->lines[1].firstRun)].x, c.secondLineX)
        << static_cast<int>(c.alignment);
    int right = 0;
    for (int r = layout->lines[0].firstRun; r < layout->lines[0].endRun; ++r) {
      right = layout->runs[static_cast<size_t>(r)].x + layout->runs[static_cast<size_t>(r)].width;
    }
    EXPECT_EQ(right - layout->runs[static_cast<size_t>(layout->lines[0].firstRun)].x, c.firstLineWidth)
        << static_cast<int>(c.alignment);
  }
}

TEST_F(DocLayoutTest, BreaksLongWordsByCharacters) {
  doc.appendText(QStringLiteral("xxxxxxxxxxxxxxxxxxxx"));  // 140 wide
  const auto layout = lay(50);
  ASSERT_EQ(layout->lines.size(), 3u);
  EXPECT_EQ(runText(layout->runs[0]), u"xxxxxxx");
  EXPECT_EQ(runText(layout->runs[2]), u"xxxxxx");

  // A word thousands of characters long: every line is measured about once, not the
  // whole rest of the word for every line.
  struct CountingMeasurer : ArithmeticMeasurer {
    int textWidth(const FontSpec& font, const QString& text, int ppi) const override {
      measured += text.size();
      return ArithmeticMeasurer::textWidth(font, text, ppi);
    }
    mutable qsizetype measured = 0;
  } counting;
  doc.clear();
  const int length = 20000;
  doc.appendText(QString(length, u'x'));
  LayoutEnv env;
  env.styles = styles.get();
  env.measurer = &counting;
  const auto longWord = DocLayout::build(doc, env, 50);
  ASSERT_EQ(longWord->lines.size(), size_t{(length + 6) / 7});
  EXPECT_EQ(runText(longWord->runs.back()), QString(length % 7, u'x'));
  EXPECT_LT(counting.measured, 100 * length);
}

TEST_F(DocLayoutTest, SpacingAroundAndBetweenLines) {
  ParaStyle& spaced = addPara();
  spaced.spaceBefore = 5;
  spaced.spaceAfter = 7;
  spaced.lineSpacing = 200;  // one line height more after every line but the last
  ParaStyle& absolute = addPara();
  absolute.lineSpacingType = LineSpacingType::Absolute;
  absolute.lineSpacing = 4;
  absolute.leftIndent = 10;
  absolute.firstIndent = 6;
  doc.appendText(QStringLiteral("aa bb"), 0, 3);
  doc.appendText(QStringLiteral("cc dd"), 0, 4);
  const auto layout = lay(30);
  ASSERT_EQ(layout->lines.size(), 4u);
  EXPECT_EQ(layout->lines[0].top, 5);
  EXPECT_EQ(layout->lines[1].top, 5 + 30);
  EXPECT_EQ(layout->paragraphs[0].bottom, 5 + 30 + 15 + 7);
  EXPECT_EQ(layout->lines[3].top, layout->lines[2].top + 15 + 4);
  EXPECT_EQ(layout->runs[static_cast<size_t>(layout->lines[2].firstRun)].x, 16);
  EXPECT_EQ(layout->runs[static_cast<size_t>(layout->lines[3].firstRun)].x, 10);
  EXPECT_EQ(layout->height, 5 + 30 + 15 + 7 + 15 + 4 + 15);
}

TEST_F(DocLayoutTest, RaisedTextExtendsTheLine) {
  styles->textStyles[2].vShift = 50;  // raised by half its 15-pixel height
  doc.appendText(QStringLiteral("x"));
  doc.appendText(QStringLiteral("2"), 2, 0, false);
  const auto layout = lay(100);
  ASSERT_EQ(layout->runs.size(), 2u);
  EXPECT_EQ(layout->runs[1].raise, 7);
  EXPECT_EQ(layout->lines[0].baseline, 12 + 7);
  EXPECT_EQ(layout->lines[0].height, 19 + 3);
}

TEST_F(DocLayoutTest, TablesShrinkToFitAndRowsTakeTheTallestCell) {
  auto table = std::make_unique<TableItem>();
  table->cellPadding = 0;
  table->cellHSpacing = table->cellVSpacing = table->borderHSpacing = table->borderVSpacing = 0;
  table->appendCell(0).doc.appendText(QStringLiteral("aaaa bbbb cccc"));  // 98 unwrapped, 28 narrowest
  table->appendCell(0).doc.appendText(QStringLiteral("dddd eeee"));       // 63 unwrapped, 28 narrowest
  TableItem* laidTable = table.get();
  doc.append(std::move(table));
  const auto layout = lay(100);
  ASSERT_EQ(layout->tables.size(), 1u);
  const LaidTable& laid = layout->tables[0];
  EXPECT_EQ(laid.item, laidTable);
  EXPECT_EQ(laid.rect.width(), 100);
  ASSERT_EQ(laid.cells.size(), 2u);
  // 44 pixels to share beyond the narrowest widths, in proportion to 70 and 35.
  EXPECT_EQ(laid.cells[0].rect.width(), 28 + 29);
  EXPECT_EQ(laid.cells[1].rect.width(), 28 + 15);
  EXPECT_EQ(laid.cells[0].content->lines.size(), 3u);
  EXPECT_EQ(laid.cells[1].content->lines.size(), 2u);
  EXPECT_EQ(laid.rect.height(), 45);
  EXPECT_EQ(laid.cells[1].rect.height(), 45);
}

}  // namespace
}  // namespace krv::rt::test
