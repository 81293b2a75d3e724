#include "document/xml_format.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/xml/document.h"

namespace krv {
namespace {

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

TXMLFormat reviewDataFormat() {
  TXMLFormat format;
  format.SetIndent(2);
  format.AddRule({"qxxreviewdata", true, 0, 1, 1, 0});
  format.AddRule({"data", true, 1, 1, 1, 1});
  return format;
}

TEST(XMLFormat, BreaksAndIndentsByTheRules) {
  const xml::Document doc =
      xml::Document::parse("<qxxreviewdata step=\"S2\"><data name=\"V1\" value=\"3\"/></qxxreviewdata>");
  TXMLFormat format = reviewDataFormat();
  EXPECT_EQ(format.ToBytes(doc), kDeclaration +
                                     "<qxxreviewdata step=\"S2\">\r\n  <data name=\"V1\" value=\"3\"/>\r\n"
                                     "</qxxreviewdata>");
  TXMLFormat plain;
  EXPECT_EQ(plain.ToBytes(doc), doc.toBytes());
  EXPECT_EQ(plain.ToBytes(doc),
            kDeclaration + "<qxxreviewdata step=\"S2\"><data name=\"V1\" value=\"3\"/></qxxreviewdata>");
}

TEST(XMLFormat, NestedIndentingElementsAndTagsInAnyCase) {
  const xml::Document doc = xml::Document::parse(
      "<QXXREVIEWDATA><DATA name=\"A\"><x>t</x><data name=\"B\"/></DATA><!--c--></QXXREVIEWDATA>");
  TXMLFormat format = reviewDataFormat();
  EXPECT_EQ(format.ToBytes(doc), kDeclaration +
                                     "<QXXREVIEWDATA>\r\n"
                                     "  <DATA name=\"A\">\r\n"
                                     "<x>t</x>\r\n"
                                     "    <data name=\"B\"/>\r\n"
                                     "  </DATA>\r\n"
                                     "<!--c-->\r\n"
                                     "</QXXREVIEWDATA>");
}

TEST(XMLFormat, EmptyElementTakesTheLargerOfItsAfterBreaks) {
  const xml::Document doc = xml::Document::parse("<r><e/><f/></r>");
  TXMLFormat format;
  format.AddRule({"e", false, 0, 1, 0, 3});
  EXPECT_EQ(format.ToBytes(doc), kDeclaration + "<r><e/>\r\n\r\n\r\n<f/></r>");
}

// Content written later (a figure's elements in a save) is written where it would stand
// had it been appended at once, after the element's children, by both writers.
TEST(XMLFormat, ContentWrittenLaterStandsWhereContentAppendedAtOnceStands) {
  const auto build = [](bool defer) {
    auto doc = std::make_unique<xml::Document>();
    if (defer) doc->deferContent();
    xml::Element root = doc->createDocumentElement("qxxreviewdata");
    xml::Element data = root.appendElement("data");
    data.setAttribute("name", "V1");
    data.appendElement("x");
    data.appendContentLater([](const std::function<void(const xml::Node&)>& handOn) {
      xml::Document scratch;
      for (const char* name : {"y", "data"}) {
        xml::Element made = scratch.createDocumentElement(name);
        made.setAttribute("n", name);
        handOn(made);
      }
    });
    root.appendElement("data").appendContentLater([](const std::function<void(const xml::Node&)>& handOn) {
      xml::Document scratch;
      handOn(scratch.createDocumentElement("z"));
    });
    return doc;
  };
  const auto atOnce = build(false);
  const auto later = build(true);
  EXPECT_EQ(later->toBytes(), atOnce->toBytes());
  EXPECT_EQ(reviewDataFormat().ToBytes(*later), reviewDataFormat().ToBytes(*atOnce));
  EXPECT_FALSE(later->documentElement().firstChildElementNoCase(u"data").firstChildElementNoCase(u"y"));
  EXPECT_TRUE(atOnce->documentElement().firstChildElementNoCase(u"data").firstChildElementNoCase(u"y"));
  EXPECT_TRUE(atOnce->toBytes().contains("<data name=\"V1\"><x/><y n=\"y\"/><data n=\"data\"/></data><data><z/></data>"));
}

TEST(XMLFormat, WritesOnlyAttributesTheDocumentSets) {
  const xml::Document doc = xml::Document::parse("<!DOCTYPE r [<!ATTLIST e d CDATA \"dflt\">]><r><e/></r>");
  TXMLFormat format;
  format.AddRule({"e", false, 1, 0, 0, 0});
  EXPECT_TRUE(format.ToBytes(doc).endsWith("<r>\r\n<e/></r>")) << format.ToBytes(doc).toStdString();
}

TEST(XMLFormat, RulesAreFoundByTagInAnyCase) {
  TXMLFormat format = reviewDataFormat();
  ASSERT_NE(format.FindRule("Data"), nullptr);
  EXPECT_EQ(format.FindRule("Data")->DisplayName(), "data");
  EXPECT_EQ(format.FindRule("other"), nullptr);
  format.AddRule({"other", false, 2, 0, 0, 0});  // a new rule is found after a miss
  ASSERT_NE(format.FindRule("OTHER"), nullptr);
  EXPECT_EQ(format.FindRule("OTHER")->LineBreakBeforeStart, 2);
  EXPECT_EQ(TXMLFormatRule{}.DisplayName(), "TXMLFormatRule");
}

}  // namespace
}  // namespace krv
