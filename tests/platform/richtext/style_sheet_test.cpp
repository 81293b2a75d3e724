/*
 * Checks style lookup, find-or-add, copying and pruning on numbered text and paragraph styles, and
 * the charset name lookups. The sheet tests start from testStyleSheet(), where text style 8 is
 * Bold and paragraph style 2 is Center. Items and styles refer to each other by index, so pruning
 * a sheet yields a remap that the document has to apply as well.
 */
#include <gtest/gtest.h>

#include "platform/richtext/rich_doc.h"
#include "platform/richtext/style_sheet.h"
#include "richtext_fixtures.h"

namespace krv::rt::test {
namespace {

TEST(StyleSheet, FindsStylesByNameInAnyCase) {
  const auto sheet = testStyleSheet();
  EXPECT_EQ(sheet->findTextStyle(QStringLiteral("bold")), 8);
  EXPECT_EQ(sheet->findParaStyle(QStringLiteral("CENTER")), 2);
  EXPECT_EQ(sheet->findTextStyle(QStringLiteral("NoSuch")), -1);
  // A number past the end falls back to style 0 of the same sheet; comparing addresses shows that
  // it is no copy.
  EXPECT_EQ(&sheet->textStyle(99), &sheet->textStyles[0]);
  EXPECT_EQ(StyleSheet().textStyle(3).fontName, "Arial");  // an empty sheet still answers
}

TEST(StyleSheet, FindOrAddComparesFormattingOnly) {
  auto sheet = testStyleSheet();
  TextStyle bold = sheet->textStyles[8];
  bold.name = QStringLiteral("Other");
  bold.standard = false;
  bold.baseStyleNo = 0;
  EXPECT_EQ(sheet->findOrAddTextStyle(bold), 8);
  bold.italic = true;
  // Italic matches no stored style, so the copy is appended at 9 and keeps its own name.
  EXPECT_EQ(sheet->findOrAddTextStyle(bold), 9);
  EXPECT_EQ(sheet->textStyles[9].name, "Other");

  ParaStyle para;
  para.alignment = Alignment::Center;
  EXPECT_EQ(sheet->findOrAddParaStyle(para), 2);
  para.tabs.push_back(TabStop{40, TabAlign::Right, QString()});
  EXPECT_EQ(sheet->findOrAddParaStyle(para), 3);
}

TEST(StyleSheet, CopiesAreIndependent) {
  const auto sheet = testStyleSheet();
  StyleSheet copy = *sheet;
  copy.textStyles[0].size = 20;
  copy.paraStyles.pop_back();
  EXPECT_EQ(sheet->textStyles[0].size, 11);
  EXPECT_EQ(sheet->paraStyles.size(), 3u);
}

TEST(StyleSheet, DeletingUnusedStylesRenumbersItemsAndLinks) {
  auto sheet = testStyleSheet();
  sheet->textStyles[8].nextStyleNo = 5;
  sheet->textStyles[5].nextStyleNo = 3;  // 3 goes away
  RichDoc doc;
  doc.appendText(QStringLiteral("a"), 8, 2);
  doc.appendText(QStringLiteral("b"), 5, 0, false);
  std::vector<bool> text, para;
  doc.markUsedStyles(text, para);
  // This renumbers the sheet alone. Until remapStyles runs, the items still hold 8 and 5, beyond a
  // sheet that now has three text styles.
  const StyleRemap remap = sheet->deleteUnusedStyles(text, para);
  doc.remapStyles(remap);

  // Style 0 stays although neither item uses it, so 0, 5 and 8 become 0, 1 and 2. The link from 8
  // to 5 turns into 2 to 1, and the link to the deleted 3 becomes -1.
  EXPECT_EQ(sheet->textStyles.size(), 3u);  // Normal, HintHeader, Bold
  EXPECT_EQ(remap.text[8], 2);
  EXPECT_EQ(remap.text[3], -1);
  EXPECT_EQ(doc.item(0).asText()->textStyleNo, 2);
  EXPECT_EQ(doc.item(1).asText()->textStyleNo, 1);
  EXPECT_EQ(sheet->textStyles[2].nextStyleNo, 1);
  EXPECT_EQ(sheet->textStyles[1].nextStyleNo, -1);
  EXPECT_EQ(sheet->paraStyles.size(), 2u);  // Normal, Center
  EXPECT_EQ(doc.item(0).paraNo, 1);
}

TEST(StyleSheet, CharsetNames) {
  EXPECT_EQ(charsetName(SYMBOL_CHARSET), "SYMBOL_CHARSET");
  EXPECT_EQ(charsetFromName(QStringLiteral("symbol_charset")), SYMBOL_CHARSET);
  EXPECT_EQ(charsetFromName(QStringLiteral("NOPE")), -1);
  EXPECT_TRUE(charsetName(3).isEmpty());
}

}  // namespace
}  // namespace krv::rt::test
