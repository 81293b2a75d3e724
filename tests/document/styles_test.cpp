#include <gtest/gtest.h>

#include "document/problem.h"
#include "document/style_factory.h"
#include "document/styles_xml.h"
#include "platform/richtext/doc_layout.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/style_sheet.h"
#include "platform/text/fake_text_measurer.h"
#include "platform/text/font.h"
#include "platform/xml/document.h"

namespace krv {
namespace {

// The "styles" element a document writes.
std::string writtenStyles(TKRVProblem& problem) {
  const QByteArray saved = problem.SaveToBytes();
  const qsizetype start = saved.indexOf("<styles");
  const qsizetype end = saved.indexOf("<objects");
  return saved.mid(start, end - start).toStdString();
}

// A document without a host, loaded from a "styles" element.
std::unique_ptr<TKRVProblem> loadStyles(const QByteArray& styles) {
  auto problem = std::make_unique<TKRVProblem>();
  problem->LoadFromBytes("<krv>" + styles + "</krv>");
  return problem;
}

QStringList textStyleNames(const rt::StyleSheet& sheet) {
  QStringList names;
  for (const rt::TextStyle& style : sheet.textStyles) names << style.name;
  return names;
}

TEST(Styles, TheDefaultSheet) {
  const rt::StyleSheet sheet = TKRVFactory::Instance().CreateStyleSheet();
  EXPECT_EQ(textStyleNames(sheet), QStringList({"Normal", "Monospaced", "Superscript", "Subscript", "Symbol",
                                                "HintHeader", "Instructions", "_Hyperlink", "Bold"}));
  struct Font {
    const char* face;
    int size;
  } fonts[] = {{"Times New Roman", 11}, {"Courier New", 9}, {"Times New Roman", 8},
               {"Times New Roman", 8},  {"Symbol", 10},     {"Verdana", 8},
               {"Times New Roman", 11}, {"Times New Roman", 11}, {"Times New Roman", 11}};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(sheet.textStyles[i].fontName, fonts[i].face) << i;
    EXPECT_EQ(sheet.textStyles[i].size, fonts[i].size) << i;
    EXPECT_TRUE(sheet.textStyles[i].standard) << i;
  }
  EXPECT_EQ(sheet.textStyles[2].vShift, 50);
  EXPECT_EQ(sheet.textStyles[3].vShift, -33);
  EXPECT_EQ(sheet.textStyles[4].charset, rt::SYMBOL_CHARSET);
  EXPECT_EQ(mapFontFace(sheet.textStyles[4].fontName), "Standard Symbols PS");
  EXPECT_EQ(sheet.textStyles[4].protection, rt::ProtectStyle);
  EXPECT_TRUE(sheet.textStyles[5].italic);
  EXPECT_EQ(sheet.textStyles[6].color, rtl::RGB(128, 128, 128));
  const rt::TextStyle& link = sheet.textStyles[7];
  EXPECT_TRUE(link.underline && link.jump);
  EXPECT_EQ(link.color, rtl::clNavy);
  EXPECT_EQ(link.hoverColor, rtl::clBlue);
  EXPECT_TRUE(sheet.textStyles[8].bold);

  ASSERT_EQ(sheet.paraStyles.size(), 3u);
  const rt::ParaStyle& header = sheet.paraStyles[1];
  EXPECT_EQ(header.name, "HintHeader");
  EXPECT_EQ(header.alignment, rt::Alignment::Right);
  EXPECT_EQ(header.spaceAfter, 6);
  EXPECT_EQ(header.border.style, rt::BorderStyle::Single);
  EXPECT_TRUE(header.border.bottomVisible);
  EXPECT_FALSE(header.border.leftVisible || header.border.topVisible || header.border.rightVisible);
  EXPECT_EQ(sheet.paraStyles[2].alignment, rt::Alignment::Center);
  EXPECT_EQ(sheet.inactiveSelColor, rtl::clNone);
  EXPECT_EQ(sheet.inactiveSelTextColor, rtl::clNone);

  // Scaled sizes round halves to even: 10 × 0.75 = 7.5 gives 8, 14 × 0.75 = 10.5 gives 10.
  EXPECT_EQ(TKRVFactory("Arial", 10).CreateStyleSheet().textStyles[2].size, 8);
  EXPECT_EQ(TKRVFactory("Arial", 14).CreateStyleSheet().textStyles[3].size, 10);
}

TEST(Styles, ANewDocumentWritesNoStyles) {
  TKRVProblem problem;
  EXPECT_EQ(writtenStyles(problem), "<styles/>");
}

// Without a host handing over a sheet, a document still reads and writes the
// author styles of its file.
TEST(Styles, AnAuthorStyleIsReadAndWrittenAsADifferenceFromItsBase) {
  auto problem = loadStyles("<styles><font name=\"B\" base=\"Bold\" italic=\"1\"/></styles>");
  const rt::StyleSheet& sheet = problem->StyleSheet();
  ASSERT_EQ(sheet.textStyles.size(), 10u);
  EXPECT_TRUE(sheet.textStyles[9].bold && sheet.textStyles[9].italic);
  EXPECT_FALSE(sheet.textStyles[9].standard);
  EXPECT_EQ(writtenStyles(*problem),
            "<styles><font name=\"B\" base=\"Normal\" bold=\"1\" italic=\"1\"/></styles>");

  // Loading another exercise drops the author styles of the first.
  problem->LoadFromBytes("<krv/>");
  EXPECT_EQ(problem->StyleSheet().textStyles.size(), 9u);
}

TEST(Styles, NamesAreMadeUniqueAfterTheirBase) {
  auto problem = loadStyles(
      "<styles><font name=\"Normal.1\" base=\"Normal\" size=\"12\"/>"
      "<font name=\"Normal.1\" base=\"Normal\" size=\"13\"/>"
      "<font name=\"X\" base=\"Normal\" fontname=\"Courier New\"/>"
      "<font name=\"Normal.3\" base=\"Bold\" bold=\"0\" size=\"14\"/>"
      "<font name=\"normal.3\" base=\"Normal\" size=\"15\"/>"
      "<para name=\"Center\" base=\"Center\"/></styles>");
  EXPECT_EQ(writtenStyles(*problem),
            "<styles><font name=\"Normal.1\" base=\"Normal\" size=\"12\"/>"
            "<font name=\"Normal.2\" base=\"Normal\" size=\"13\"/>"
            "<font name=\"X\" base=\"Monospaced\" size=\"11\"/>"
            "<font name=\"Normal.3\" base=\"Normal\" size=\"14\"/>"
            "<font name=\"Normal.4\" base=\"Normal\" size=\"15\"/>"
            "<para name=\"Normal.1\" base=\"Normal\" align=\"center\"/></styles>");
  EXPECT_EQ(problem->StyleSheet().textStyles[11].baseStyleNo, 1);

  // A style in the font of "Monospaced" keeps base "Normal" when that is also the
  // font of "Normal".
  rt::StyleSheet sheet = TKRVFactory("Courier New", 11).CreateStyleSheet();
  rt::TextStyle style;
  style.fontName = "courier new";
  style.name = "Normal";  // taken by the standard style
  style.standard = false;
  sheet.textStyles.push_back(style);
  NormalizeStyleNames(sheet);
  EXPECT_EQ(sheet.textStyles.back().name, "Normal.1");
  EXPECT_EQ(sheet.textStyles.back().baseStyleNo, 0);
}

TEST(Styles, ParagraphStylesReadTabsAndOptions) {
  auto problem = loadStyles(
      "<styles><para name=\"K\" base=\"Normal\" keepwithnext=\"1\" keeplinestogether=\"yes\"/>"
      "<para name=\"P\" base=\"K\"><tab position=\"50\"/><tab position=\"100\" align=\"right\"/>"
      "<tab position=\"x\" leader=\".\" align=\"middle\"/></para></styles>");
  const rt::ParaStyle& keeping = problem->StyleSheet().paraStyles[3];
  EXPECT_TRUE(keeping.keepWithNext && keeping.keepLinesTogether);
  const rt::ParaStyle& para = problem->StyleSheet().paraStyles[4];
  EXPECT_FALSE(para.keepWithNext || para.keepLinesTogether);  // absent clears whatever the base had
  ASSERT_EQ(para.tabs.size(), 3u);
  EXPECT_EQ(para.tabs[0], (rt::TabStop{50, rt::TabAlign::Left, ""}));
  EXPECT_EQ(para.tabs[1], (rt::TabStop{100, rt::TabAlign::Right, ""}));
  // A position that is no number reads as created, an align no tab knows reads as left; both
  // are written back as they were written.
  EXPECT_EQ(para.tabs[2].position, 0);
  EXPECT_EQ(para.tabs[2].align, rt::TabAlign::Left);
  EXPECT_EQ(para.tabs[2].leader, ".");
  EXPECT_EQ(*problem->ParseLog(),
            (QStringList{R"([Warning] Unreadable number position="x" in para "P": it reads as 0 and is saved as written)",
                         R"([Warning] Unknown align <middle>: it reads as "left" and is saved as written)"}));
  EXPECT_EQ(writtenStyles(*problem),
            "<styles><para name=\"K\" base=\"Normal\" keeplinestogether=\"1\" keepwithnext=\"1\"/>"
            "<para name=\"P\" base=\"Normal\"><tab position=\"50\"/><tab position=\"100\" align=\"right\"/>"
            "<tab position=\"x\" align=\"middle\" leader=\".\"/></para></styles>");
}

// Read on the standard settings, it is kept with its base as written and a warning.
TEST(Styles, AFontWhoseBaseNamesNoStyleIsWrittenBack) {
  auto problem = loadStyles("<styles><font name=\"Lost\" base=\"Nothing\" bold=\"1\"/></styles>");
  EXPECT_EQ(problem->StyleSheet().textStyles.size(), 10u);
  EXPECT_TRUE(problem->StyleSheet().textStyles[9].bold);
  EXPECT_TRUE(problem->ParseLog()->join(u'\n').contains("Unknown base <Nothing>"));
  const std::string written = writtenStyles(*problem);
  EXPECT_NE(written.find("<font name=\"Lost\" base=\"Nothing\""), std::string::npos) << written;
  EXPECT_NE(written.find("bold=\"1\""), std::string::npos) << written;
  auto again = loadStyles(QByteArray::fromStdString(written));
  EXPECT_EQ(writtenStyles(*again), written);
}

TEST(Styles, EveryAttributeComesBackInItsOrder) {
  const QByteArray styles =
      "<styles><font name=\"Normal.1\" base=\"Normal\" backcolor=\"clYellow\" charscale=\"90\" charspacing=\"2\""
      " charset=\"GREEK_CHARSET\" color=\"$00123456\" fontname=\"Arial\" nextstyleno=\"2\" size=\"12\" bold=\"1\""
      " italic=\"1\" underline=\"1\" strikeout=\"1\" overline=\"1\" allcaps=\"1\" unicode=\"1\" vshift=\"5\"/>"
      "<para name=\"Normal.1\" base=\"Normal\" align=\"justify\" backleftoffset=\"1\" backrightoffset=\"2\""
      " backtopoffset=\"3\" backbottomoffset=\"4\" backcolor=\"clAqua\" borderleftoffset=\"5\""
      " borderrightoffset=\"6\" bordertopoffset=\"7\" borderbottomoffset=\"8\" bordercolor=\"clRed\""
      " borderintwidth=\"2\" borderstyle=\"thickoutside\" borderleftvisible=\"0\" borderrightvisible=\"0\""
      " bordertopvisible=\"0\" borderbottomvisible=\"0\" borderwidth=\"3\" firstindent=\"10\" linespacing=\"2\""
      " linespacingtype=\"absolute\" leftindent=\"20\" nextparano=\"1\" rightindent=\"30\""
      " keeplinestogether=\"1\" keepwithnext=\"1\" spaceafter=\"4\" spacebefore=\"5\">"
      "<tab position=\"40\" align=\"center\" leader=\"-\"/></para></styles>";
  auto problem = loadStyles(styles);
  EXPECT_EQ(writtenStyles(*problem), styles.toStdString());

  // "charspacing", "keeplinestogether" and "keepwithnext" are written whatever the
  // base has; "nowrap" is read, never written.
  rt::StyleSheet sheet = TKRVFactory::Instance().CreateStyleSheet();
  sheet.textStyles[0].charSpacing = 3;
  sheet.paraStyles[0].keepWithNext = true;
  TKRVProblem host;
  host.SetStyleSheet(sheet);
  host.LoadFromBytes(
      "<krv><styles><font name=\"S\" base=\"Normal\"/><para name=\"P\" base=\"Normal\" keepwithnext=\"1\"/>"
      "<para name=\"W\" base=\"Normal\" nowrap=\"1\"/></styles></krv>");
  EXPECT_TRUE(host.StyleSheet().paraStyles[4].noWrap);
  EXPECT_EQ(writtenStyles(host),
            "<styles><font name=\"S\" base=\"Normal\" charspacing=\"3\"/>"
            "<para name=\"P\" base=\"Normal\" keepwithnext=\"1\"/>"
            "<para name=\"W\" base=\"Normal\"/></styles>");
}

TEST(Styles, MalformedAttributesKeepWhatTheBaseGave) {
  auto problem = loadStyles(
      "<styles><font name=\"F\" base=\"HintHeader\" size=\"big\" color=\"clNoSuch\" charset=\"KLINGON\""
      " italic=\"\" unicode=\"maybe\"/>"
      "<para name=\"P\" base=\"HintHeader\" align=\"middle\" borderstyle=\"wavy\" spaceafter=\"6 \""
      " borderbottomvisible=\"\" linespacingtype=\"\"/></styles>");
  const rt::TextStyle& font = problem->StyleSheet().textStyles[9];
  EXPECT_EQ(font.size, 8);
  EXPECT_EQ(font.color, rtl::RGB(128, 128, 128));
  EXPECT_EQ(font.charset, rt::DEFAULT_CHARSET);
  EXPECT_FALSE(font.italic);  // present: an empty text clears the bit
  EXPECT_FALSE(font.unicode);
  const rt::ParaStyle& para = problem->StyleSheet().paraStyles[3];
  EXPECT_EQ(para.alignment, rt::Alignment::Right);
  EXPECT_EQ(para.border.style, rt::BorderStyle::Single);
  EXPECT_EQ(para.spaceAfter, 6);
  EXPECT_TRUE(para.border.bottomVisible);
}

TEST(Styles, HugeNumbersAreReadWithinLimitsAndLayOut) {
  for (const char* number : {"2147483647", "-2147483648"}) {
    QByteArray para = "<para name=\"P\" base=\"Normal\" borderstyle=\"double\" backcolor=\"clRed\"";
    for (const char* name : {"firstindent", "leftindent", "rightindent", "spacebefore", "spaceafter", "linespacing",
                             "backtopoffset", "borderwidth", "borderintwidth", "bordertopoffset"}) {
      para += QByteArray(" ") + name + "=\"" + number + '"';
    }
    QByteArray font = "<font name=\"F\" base=\"Normal\"";
    for (const char* name : {"size", "charscale", "charspacing", "vshift"}) {
      font += QByteArray(" ") + name + "=\"" + number + '"';
    }
    auto problem = loadStyles("<styles>" + font + "/>" + para + "><tab position=\"" + number + "\"/></para></styles>");
    const rt::StyleSheet& sheet = problem->StyleSheet();
    const rt::TextStyle& style = sheet.textStyles.back();
    EXPECT_GE(style.size, 1) << number;
    EXPECT_LE(style.size, 1638) << number;
    EXPECT_LE(std::abs(sheet.paraStyles.back().leftIndent), 10000) << number;
    rt::RichDoc doc;
    doc.appendText("some words\tto lay out", static_cast<int>(sheet.textStyles.size()) - 1,
                   static_cast<int>(sheet.paraStyles.size()) - 1);
    doc.appendText("a second line", 0, static_cast<int>(sheet.paraStyles.size()) - 1);
    FakeTextMeasurer measurer;
    rt::LayoutEnv env;
    env.styles = &sheet;
    env.measurer = &measurer;
    // Negative spacings pull the lines up, but no sum wraps around.
    for (int width : {0, 300}) EXPECT_GT(std::abs(rt::DocLayout::build(doc, env, width)->height), 0) << number;
    EXPECT_LT(std::abs(rt::DocLayout::build(doc, env, 300)->height), 1 << 28) << number;
  }
}

TEST(Styles, ExtraStylesAreRemoved) {
  rt::StyleSheet sheet = TKRVFactory::Instance().CreateStyleSheet();
  rt::TextStyle imported = sheet.textStyles[8];
  imported.name = "EX_Bold";
  sheet.textStyles.insert(sheet.textStyles.begin() + 1, imported);
  rt::TextStyle author = sheet.textStyles[0];
  author.standard = false;
  sheet.textStyles.insert(sheet.textStyles.begin() + 3, author);
  rt::ParaStyle para = sheet.paraStyles[0];
  para.standard = false;
  sheet.paraStyles.insert(sheet.paraStyles.begin() + 1, para);
  RemoveExtraStyles(sheet);
  EXPECT_EQ(textStyleNames(sheet), textStyleNames(TKRVFactory::Instance().CreateStyleSheet()));
  EXPECT_EQ(sheet.paraStyles.size(), 3u);
  EXPECT_EQ(sheet.paraStyles[1].name, "HintHeader");
}

TEST(Styles, TheDocumentKeepsACopyOfTheSheetItIsGiven) {
  rt::StyleSheet given = TKRVFactory("Arial", 12).CreateStyleSheet();
  TKRVProblem problem;
  problem.SetStyleSheet(given);
  given.textStyles[0].size = 30;
  EXPECT_EQ(problem.StyleSheet().textStyles[0].fontName, "Arial");
  EXPECT_EQ(problem.StyleSheet().textStyles[0].size, 12);
  EXPECT_EQ(&problem.StyleSheet(), problem.SharedStyleSheet().get());

  // A view's sheet is normalised in place of the document's.
  given.textStyles[8].standard = false;
  given.textStyles[8].name = "bold";
  given.textStyles.push_back(given.textStyles[8]);
  problem.NormalizeStyleNames(&given);
  EXPECT_EQ(given.textStyles[8].name, "bold");
  EXPECT_EQ(given.textStyles[9].name, "Normal.1");
  EXPECT_EQ(problem.StyleSheet().textStyles[8].name, "Bold");
}

}  // namespace
}  // namespace krv
