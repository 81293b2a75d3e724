/*
 * Checks how a solution's expression text is read from XML and written back, down to the empty
 * text.
 */
#include <gtest/gtest.h>

#include "document/problem.h"
#include "expr/solution.h"
#include "platform/xml/document.h"

namespace krv {
namespace {

TEST(Solution, ReadsTheLastExprAndLogsStrayNodes) {
  TKRVProblem problem;
  // The later of the two expr elements wins although its tag is in capitals; of the rest, only the
  // processing instruction is logged.
  const xml::Document document = xml::Document::parse(
      "<solution><expr>1</expr><!--note--><other>9</other><?pi x?>text<EXPR>2+~V</EXPR></solution>");
  TKRVSolution solution(&problem);
  solution.LoadFromXML(document.documentElement());
  EXPECT_EQ(solution.Text(), "2+~V");
  EXPECT_EQ(*problem.ParseLog(), QStringList({"Unknown Node] <?pi x?>"}));
}

TEST(Solution, WritesOneExprAlsoWhenEmpty) {
  for (const char* text : {"", "a<b"}) {
    xml::Document document;
    xml::Element element = document.createDocumentElement("solution");
    TKRVSolution solution(nullptr, text);
    solution.SaveToXML(element);
    const std::string written = element.toXml().toStdString();
    EXPECT_EQ(written, *text ? "<solution><expr>a&lt;b</expr></solution>" : "<solution><expr></expr></solution>");

    // Starting from "old" shows that reading an empty expr replaces the text rather than leaving
    // it.
    TKRVSolution reread(nullptr, "old");
    reread.LoadFromXML(xml::Document::parse(written.c_str()).documentElement());
    EXPECT_EQ(reread.Text(), text);
  }
}

}  // namespace
}  // namespace krv
