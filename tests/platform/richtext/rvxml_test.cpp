#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/richtext/doc_layout.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/table_item.h"
#include "richtext_fixtures.h"

namespace krv::rt::test {
namespace {

const QString header = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<rvxml>\r\n<document stringtags=\"0\">\r\n");
const QString footer = QStringLiteral("</document>\r\n</rvxml>\r\n");

QString wrapped(const QString& lines) { return header + lines + footer; }

class Rvxml : public ::testing::Test {
 protected:
  QString load(const QString& text) {
    doc.clear();
    readRvxml(doc, text, *styles, &hooks);
    return writeRvxml(doc, *styles, &hooks);
  }

  std::shared_ptr<StyleSheet> styles = testStyleSheet();
  TestHooks hooks;
  RichDoc doc;
};

TEST_F(Rvxml, WritesOneParagraphExactly) {
  doc.appendText(QStringLiteral("True"));
  EXPECT_EQ(writeRvxml(doc, *styles),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<rvxml>\r\n<document stringtags=\"0\">\r\n"
            "<text>True</text>\r\n</document>\r\n</rvxml>\r\n");
}

TEST_F(Rvxml, ResolvesStyleNamesAndWritesThemBack) {
  const QString saved = load(QStringLiteral(
      "<rvxml><document><text textstyle=\"Bold\" parastyle=\"Center\">Please try again.</text>"
      "</document></rvxml>"));
  ASSERT_EQ(doc.count(), 1);
  EXPECT_EQ(doc.item(0).asText()->textStyleNo, 8);
  EXPECT_EQ(doc.item(0).paraNo, 2);
  EXPECT_EQ(saved, wrapped("<text textstyle=\"Bold\" parastyle=\"Center\">Please try again.</text>\r\n"));

  EXPECT_EQ(load(QStringLiteral("<rvxml><document><text textstyle=\"NoSuch\">x</text></document></rvxml>")),
            wrapped("<text>x</text>\r\n"));
  EXPECT_EQ(doc.item(0).asText()->textStyleNo, 0);
}

TEST_F(Rvxml, RemovesLineBreaksInsideText) {
  load(QStringLiteral(
      "<rvxml><document><text>Sorry, this is still not correct.  The correct answer is \r\nB\r\n."
      "  Your answer was \r\nA\r\n.</text></document></rvxml>"));
  ASSERT_EQ(doc.count(), 1);
  EXPECT_EQ(doc.item(0).text,
            "Sorry, this is still not correct.  The correct answer is B.  Your answer was A.");
}

TEST_F(Rvxml, ControlItemsReachTheHookAndComeBackUnchanged) {
  const QString saved = load(QStringLiteral(
      "<rvxml><document><text>Correct answer: </text>\r\n<control br=\"0\" data=\"name='S1.output'\"/>\r\n"
      "<text br=\"0\">, </text></document></rvxml>"));
  ASSERT_EQ(doc.count(), 3);
  EXPECT_TRUE(doc.item(0).newParagraph);
  EXPECT_FALSE(doc.item(1).newParagraph);
  EXPECT_FALSE(doc.item(2).newParagraph);
  ASSERT_EQ(hooks.controls.size(), 1u);
  EXPECT_EQ(hooks.controls[0].first, "");
  EXPECT_EQ(hooks.controls[0].second, "name='S1.output'");
  EXPECT_EQ(saved, wrapped("<text>Correct answer: </text>\r\n<control br=\"0\" data=\"name='S1.output'\"/>\r\n"
                           "<text br=\"0\">, </text>\r\n"));

  hooks.controls.clear();
  EXPECT_EQ(load(QStringLiteral("<rvxml><document><control name=\"S1\" data=\"&#13;&#10;width=300\"/>"
                                "</document></rvxml>")),
            wrapped("<control name=\"S1\" data=\"&#13;&#10;width=300\"/>\r\n"));
  ASSERT_EQ(hooks.controls.size(), 1u);
  EXPECT_EQ(hooks.controls[0].first, "S1");
  EXPECT_EQ(hooks.controls[0].second, "\r\nwidth=300");
}

TEST_F(Rvxml, SecondSaveEqualsTheFirst) {
  const QString inputs[] = {
      "<rvxml><document><text textstyle=\"Bold\" parastyle=\"Center\">Please try again.</text></document></rvxml>",
      "<rvxml><document><text>a &amp; b &lt; c &gt; d \"q\"\tt</text><text br=\"0\" tag=\"x&quot;&#10;y\">z</text>"
      "<text/><krvsym textstyle=\"Bold\">&amp;alpha;</krvsym><control>V1</control></document></rvxml>",
      "<rvxml><document><text br=\"0\">first</text><table rows=\"9\" cols=\"9\" color=\"$00BBFFFF\" width=\"50%\" "
      "cellpadding=\"4\"><row><cell colspan=\"2\" valign=\"middle\"><text>A.</text><text br=\"0\">B</text></cell>"
      "</row><row><cell/><cell rowspan=\"2\" color=\"clRed\" width=\"16\"><table><row><cell/></row></table>"
      "</cell></row></table><text br=\"0\">after</text></document></rvxml>",
  };
  for (const QString& input : inputs) {
    const QString first = load(input);
    EXPECT_EQ(load(first), first) << first.toStdString();
  }
}

TEST_F(Rvxml, TablesTakeTheirShapeFromRowsAndCells) {
  const QString saved = load(QStringLiteral(
      "<rvxml><document><table rows=\"1000000\" cols=\"1000000\"><row><cell><text>a</text></cell><cell/></row>"
      "</table></document></rvxml>"));
  ASSERT_EQ(doc.count(), 1);
  const TableItem* table = doc.item(0).asTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->cellCount(0), 2);
  EXPECT_EQ(table->cell(0, 1)->doc.count(), 1);  // the empty cell holds an empty paragraph
  EXPECT_EQ(saved, wrapped("<table rows=\"1\" cols=\"2\">\r\n<row>\r\n<cell>\r\n<text>a</text>\r\n</cell>\r\n"
                           "<cell>\r\n<text/>\r\n</cell>\r\n</row>\r\n</table>\r\n"));
}

TEST_F(Rvxml, TableSizesAreReadWithinLimits) {
  const QString sizes[] = {"2147483647", "-2147483648", "99999999999"};
  for (const QString& size : sizes) {
    QString attributes;
    for (const char* name : {"borderwidth", "cellborderwidth", "cellpadding", "cellhspacing", "cellvspacing",
                             "borderhspacing", "bordervspacing", "width"}) {
      attributes += QString(" %1=\"%2\"").arg(name, size);
    }
    load("<rvxml><document><table" + attributes + "><row><cell width=\"" + size +
         "\"><text>a</text></cell><cell/></row><row/></table></document></rvxml>");
    const TableItem* table = doc.item(0).asTable();
    ASSERT_NE(table, nullptr);
    for (int value : {table->borderWidth, table->cellBorderWidth, table->cellPadding, table->cellHSpacing,
                      table->cellVSpacing, table->borderHSpacing, table->borderVSpacing}) {
      EXPECT_GE(value, 0) << size.toStdString();
      EXPECT_LE(value, maxTableSpacing) << size.toStdString();
    }
    EXPECT_LE(table->width, maxTableWidth);
    EXPECT_LE(table->cell(0, 0)->width, maxTableWidth);
    ArithmeticMeasurer measurer;
    LayoutEnv env;
    env.styles = styles.get();
    env.measurer = &measurer;
    EXPECT_GT(DocLayout::build(doc, env, 300)->height, 0) << size.toStdString();
  }
}

TEST_F(Rvxml, TablesNestedTooDeepAreSkippedWithALogLine) {
  auto nested = [](int depth) {
    QString text = QStringLiteral("<text>core</text>");
    for (int i = 0; i < depth; ++i) text = "<table><row><cell>" + text + "</cell></row></table>";
    return "<rvxml><document>" + text + "</document></rvxml>";
  };
  load(nested(maxTableDepth));
  EXPECT_TRUE(hooks.lines.empty());
  EXPECT_TRUE(load(nested(maxTableDepth)).contains("core"));

  load(nested(maxTableDepth + 1));
  ASSERT_EQ(hooks.lines.size(), 1u);
  EXPECT_TRUE(hooks.lines[0].startsWith("[Warning] "));
  const TableItem* outer = doc.item(0).asTable();
  ASSERT_NE(outer, nullptr);
  EXPECT_FALSE(writeRvxml(doc, *styles).contains("core"));
}

TEST_F(Rvxml, UnknownElementsAreLoggedAndSkipped) {
  load(QStringLiteral("<rvxml><document>\n  <text>a</text>\n  <hotspot src=\"x.png\"/>\n  "
                      "<krvsym>&amp;beta;</krvsym></document></rvxml>"));
  ASSERT_EQ(doc.count(), 2);
  EXPECT_EQ(doc.item(1).text, "&beta;");
  ASSERT_EQ(hooks.lines.size(), 1u);
  EXPECT_EQ(hooks.lines[0], "[Unknown Element] <hotspot src=\"x.png\"/>");
}

TEST_F(Rvxml, ManyUnknownElementsAreLoggedOnceWithTheirCount) {
  QString many;
  for (int i = 0; i < 1000; ++i) many += QStringLiteral("<hotspot/><Hotspot/><table><junk/></table>");
  load(QStringLiteral("<rvxml><document><text>a</text>%1</document></rvxml>").arg(many));
  EXPECT_EQ(hooks.lines, (std::vector<QString>{"[Unknown Element] <hotspot/>", "[Unknown Element] <junk/>",
                                               "[Unknown Element] <hotspot>: 2000 in all",
                                               "[Unknown Element] <junk>: 1000 in all"}));
}

TEST_F(Rvxml, AppendsAndReturnsTheFirstNewItem) {
  doc.appendText(QStringLiteral("x ="));
  const int start =
      readRvxml(doc, QStringLiteral("<rvxml><document><text br=\"0\">1</text></document></rvxml>"), *styles);
  EXPECT_EQ(start, 1);
  EXPECT_TRUE(doc.item(1).newParagraph);
}

TEST_F(Rvxml, BadInputThrowsAndAddsNothing) {
  EXPECT_THROW(readRvxml(doc, QStringLiteral("<rvxml><document><text>a</document>"), *styles), KrvError);
  EXPECT_THROW(readRvxml(doc, QStringLiteral("<krv/>"), *styles), KrvError);
  EXPECT_EQ(doc.count(), 0);
}

TEST(RvxmlEscaping, TextAndAttributesEscapeTheirOwnCharacters) {
  EXPECT_EQ(escapeRvxmlText(QStringLiteral("a&b<c>d\"e")), "a&amp;b&lt;c&gt;d\"e");
  EXPECT_EQ(escapeRvxmlAttribute(QStringLiteral("a&b<c>d\"e\r\n\t")), "a&amp;b&lt;c>d&quot;e&#13;&#10;&#9;");
  EXPECT_EQ(escapeRvxmlText(QString(QChar(1)) + "x" + QChar(0xFFFF)), "x");
}

}  // namespace
}  // namespace krv::rt::test
