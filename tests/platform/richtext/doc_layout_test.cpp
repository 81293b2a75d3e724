#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <charconv>
#include <functional>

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

// A width that holds no character of a word leaves it whole on its line: a line per
// character overflowed as much, and a word of millions of characters took millions of
// lines. A width that holds one character still breaks it into lines of one.
TEST_F(DocLayoutTest, AWordWhoseFirstCharacterDoesNotFitStaysWhole) {
  struct Case {
    int width;
    int firstIndent;
    std::vector<int> lineLengths;  // characters of each line's runs
  };
  // Characters are 7 wide.
  const Case cases[] = {
      {0, 0, {4, 1, 2}},  {-20, 0, {4, 1, 2}}, {6, 0, {4, 1, 2}},  {7, 0, {1, 1, 1, 1, 1, 1, 1}},
      {14, 0, {2, 2, 1, 2}}, {27, 14, {1, 3, 1, 2}}, {27, 21, {4, 1, 2}}, {27, 40, {4, 1, 2}},
  };
  doc.appendText(QStringLiteral("abcd x yz"));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << ", indent " << c.firstIndent);
    styles->paraStyles[0].firstIndent = c.firstIndent;
    const auto layout = lay(c.width);
    std::vector<int> lengths;
    for (const LaidLine& line : layout->lines) {
      int length = 0;
      for (int r = line.firstRun; r < line.endRun; ++r) length += layout->runs[static_cast<size_t>(r)].length;
      lengths.push_back(length);
    }
    EXPECT_EQ(lengths, c.lineLengths);
  }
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


// Characters of uneven widths whose sum is not the width of their text (as a real font
// kerns), so that a broken word's pieces depend on what is measured.
class UnevenMeasurer : public ArithmeticMeasurer {
 public:
  int textWidth(const FontSpec&, const QString& text, int) const override {
    int width = 0;
    for (QChar c : text) width += 5 + c.unicode() % 5;
    return width - static_cast<int>(text.size()) / 4;
  }
};

// Everything a layout places, as one fingerprint. The numbers are written without a
// string each: the long paragraphs below place over a million of them.
std::string fingerprint(const RichDoc& doc, const DocLayout& layout) {
  QByteArray text;
  const auto add = [&text](std::initializer_list<int> values) {
    for (int v : values) {
      char digits[16];
      const char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
      text.append(digits, end - digits).append(',');
    }
    text += '\n';
  };
  add({layout.width, layout.height, layout.contentWidth});
  for (const LaidRun& r : layout.runs)
    add({doc.indexOf(r.item), r.from, r.length, r.x, r.width, r.baseline, r.ascent, r.descent, r.raise});
  for (const LaidLine& l : layout.lines) add({l.top, l.height, l.baseline, l.firstRun, l.endRun});
  for (const LaidParagraph& p : layout.paragraphs)
    add({p.paraNo, p.top, p.bottom, p.contentTop, p.contentBottom, p.left, p.right, p.firstLine, p.endLine});
  for (const LaidLeader& l : layout.leaders) add({l.box.x(), l.box.y(), l.box.width(), l.box.height(), l.baseline});
  return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().left(12).toStdString();
}

QString words(int count) {
  static const char* const list[] = {"the", "area", "of", "a", "rectangle", "is", "width", "times", "length,",
                                     "so", "round", "your", "answer."};
  QString text;
  for (int i = 0; i < count; ++i) {
    text += QLatin1String(list[i % 13]);
    text += i % 7 == 6 ? QStringLiteral("  ") : QStringLiteral(" ");
  }
  return text;
}

// Every kind of paragraph breaks into the same lines as it always did, holding no more
// than about a line's worth of pieces at once (a long paragraph's words and a long
// word's pieces were all held, and each piece of a long word moved every piece after
// it), and a long paragraph's layout takes less than its text.
TEST_F(DocLayoutTest, ParagraphsBreakAsBeforeHoldingALinesWorthOfPieces) {
  struct Case {
    const char* name;
    std::function<void(RichDoc&, ParaStyle&)> fill;
    int width;
    bool uneven;
    bool wrap;
    const char* fingerprint;
    size_t mostPieces;  // while laying out, and while finding the preferred widths
  };
  const QString longWord(10211, u'x');
  const Case cases[] = {
      {"ordinary words", [](RichDoc& d, ParaStyle&) { d.appendText(words(20000)); }, 600, false, true, "3e48243b2660", 40},
      {"ordinary words, uneven, right, indented",
       [](RichDoc& d, ParaStyle& p) {
         p.alignment = Alignment::Right;
         p.firstIndent = 30;
         p.leftIndent = 5;
         d.appendText(words(5000));
       },
       300, true, true, "d7337e000255", 40},
      {"justified words", [](RichDoc& d, ParaStyle& p) { p.alignment = Alignment::Justify; d.appendText(words(5000)); },
       250, true, true, "3a8885b7d0f2", 40},
      {"long-word texts, one a paragraph, a character a line",
       [&](RichDoc& d, ParaStyle&) {
         for (int i = 0; i < 20; ++i) d.appendText(longWord);
       },
       7, false, true, "d83c77520b50", 4},
      {"long-word texts in one paragraph, uneven",
       [&](RichDoc& d, ParaStyle&) {
         for (int i = 0; i < 20; ++i) d.appendText(longWord, 0, 0, i == 0);
       },
       300, true, true, "e16502072e95", 40},
      {"long words between words and inline items, centred",
       [&](RichDoc& d, ParaStyle& p) {
         p.alignment = Alignment::Center;
         for (int i = 0; i < 30; ++i) {
           d.appendText(words(i) + QString(37 * i, u'y') + words(3), i % 3, 0, i == 0);
           auto item = std::make_unique<TestInlineItem>(15 + i, 10 + i % 4, 3);
           item->newParagraph = false;
           d.append(std::move(item));
         }
       },
       200, true, true, "fa874f6798ee", 40},
      {"tabs and leaders",
       [](RichDoc& d, ParaStyle& p) {
         p.tabs = {{40, TabAlign::Left, {}}, {150, TabAlign::Right, QStringLiteral(".")},
                   {220, TabAlign::Center, QStringLiteral("-")}};
         for (int i = 0; i < 300; ++i) d.appendText(QStringLiteral("a\tbb cc\tddd\teee  \tf g "), 0, 0, i % 10 == 0);
       },
       260, true, true, "5d64ed311bdb", 40},
      {"empty texts and leading spaces",
       [](RichDoc& d, ParaStyle&) {
         for (int i = 0; i < 200; ++i) d.appendText(i % 2 ? QStringLiteral("   lead ing") : QString(), 0, 0, i % 50 == 0);
       },
       70, false, true, "12a68b408650", 40},
      {"no wrap", [](RichDoc& d, ParaStyle&) { d.appendText(words(3000)); }, 300, true, false, "64d8581f2eca", 2},
      {"a paragraph style without wrapping, centred, with inline items",
       [](RichDoc& d, ParaStyle& p) {
         p.noWrap = true;
         p.alignment = Alignment::Center;
         p.firstIndent = 12;
         d.appendText(QString());
         for (int i = 0; i < 200; ++i) {
           d.appendText(words(i % 9) + QStringLiteral("  "), i % 3, 0, false);
           auto item = std::make_unique<TestInlineItem>(9, 4 + i % 13, 2);
           item->newParagraph = false;
           d.append(std::move(item));
         }
       },
       2000, true, true, "ed0bc544f461", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.clear();
    styles = testStyleSheet();
    c.fill(doc, styles->paraStyles[0]);
    UnevenMeasurer uneven;
    LayoutWork work;
    LayoutEnv env;
    env.styles = styles.get();
    env.measurer = c.uneven ? static_cast<TextMeasurer*>(&uneven) : &measurer;
    env.wordWrap = c.wrap;
    env.work = &work;
    const auto layout = DocLayout::build(doc, env, c.width);
    EXPECT_EQ(fingerprint(doc, *layout), c.fingerprint);
    EXPECT_LE(work.mostPieces, c.mostPieces);
    LayoutWork preferredWork;
    env.work = &preferredWork;
    DocLayout::preferredWidths(doc, env);
    EXPECT_LE(preferredWork.mostPieces, 2u);
  }
  // Ordinary words laid out take less than the text they show.
  doc.clear();
  styles = testStyleSheet();
  doc.appendText(words(100000));
  LayoutWork work;
  LayoutEnv env;
  env.styles = styles.get();
  env.measurer = &measurer;
  env.work = &work;
  const auto layout = DocLayout::build(doc, env, 600);
  const size_t textBytes = static_cast<size_t>(doc.item(0).text.size()) * sizeof(QChar);
  EXPECT_LT(layout->bytes() + work.mostPieces * work.bytesPerPiece, textBytes);
}

// The widths of words kept between layouts hold a bounded number of characters, however
// long the words (300 distinct words of 10,000 characters were all kept), and the lines
// are those laid out without them.
TEST_F(DocLayoutTest, KeptWordWidthsHoldABoundedNumberOfCharacters) {
  for (int i = 0; i < 300; ++i) doc.appendText(QString(10000, QChar(u'a' + i % 26)) + QString::number(i));
  LayoutEnv env;
  env.styles = styles.get();
  env.measurer = &measurer;
  const std::string unkept = fingerprint(doc, *DocLayout::build(doc, env, 300));
  WordWidthCache cache;
  env.cache = &cache;
  for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(fingerprint(doc, *DocLayout::build(doc, env, 300)), unkept);
  EXPECT_LE(cache.characters(), WordWidthCache::maxCharacters);
  EXPECT_GT(cache.characters(), 0u);
}

}  // namespace
}  // namespace krv::rt::test
