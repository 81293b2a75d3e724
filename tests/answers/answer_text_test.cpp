#include <gtest/gtest.h>

#include "answers_support.h"

namespace krv {
namespace {

using test::FieldNamed;
using test::LoadObjects;

QString answerOf(const QString& fieldXml, const QString& more = {}) {
  auto problem = LoadObjects(more + fieldXml);
  return FieldNamed(*problem, "S1")->AnswerText(-1);
}

QString field(const char* attributes, const char* solution) {
  return QStringLiteral(R"(<field name="S1" %1><solution><expr>%2</expr></solution></field>)")
      .arg(QString::fromUtf8(attributes), QString::fromUtf8(solution));
}

TEST(InputFieldAnswerText, ShowsTheCorrectAnswerAsMarkup) {
  const QString v1 = R"(<var name="x" type="int"><constraint><incl><expr>7</expr></incl></constraint></var>)";
  const struct {
    QString xml;
    const char* shown;
  } cases[] = {
      {field(R"(rule="reducednum")", "6/4"), "@DIV{3;2}"},
      {field(R"(rule="reducednum")", "8/4"), "2"},
      {field(R"(rule="reducednum")", "-6/4"), "-@DIV{3;2}"},
      {field(R"(rule="reducednum")", "(6/4,3)"), "(@DIV{3;2},3)"},
      {field(R"(rule="reducednum")", "0.5/0.25"), "2"},
      {field(R"(rule="text")", "'abc'"), "abc"},
      {field(R"(rule="anyform" dispans=" ~x ")", "1"), "7"},
      {field(R"(rule="numeric" format="#,###.##")", "2469/2"), "1,234.50"},
      {field(R"(rule="numeric")", "12.5"), "12.5"},
      {field(R"(rule="numeric")", "1/8"), "0.125"},
  };
  for (const auto& c : cases) EXPECT_EQ(answerOf(c.xml, v1), QString::fromUtf8(c.shown)) << c.xml.toStdString();
}

// A fully reduced answer shows the reduced form of what the values give: the
// numbers of the numerator and the denominator are worked out before reducing.
TEST(InputFieldAnswerText, AFullyReducedAnswerWorksOutItsNumbersFirst) {
  const QString k = R"(<var name="k" type="int"><constraint><incl><expr>2</expr></incl></constraint></var>)";
  const struct {
    const char* solution;
    const char* shown;
  } cases[] = {
      {"(~k*2)/(~k*6)", "@DIV{1;3}"},
      {"(~k*3)/(~k+4)", "1"},
      {"(~k+1)/(~k*2)", "@DIV{3;4}"},
      {"-(~k*2)/(~k*6)", "-@DIV{1;3}"},
      {"(-~k*3)/(~k*2)", "-@DIV{3;2}"},
      {"(~k*2,(~k*2)/(~k*8))", "(4,@DIV{1;4})"},
      {"~k*5", "10"},
      {"~k^3-1", "7"},
      {"(~k*2)/(~k-2)", "@DIV{2*2;2-2}"},
      {"(1/~k)/3", "@DIV{@DIV{1;2};3}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.solution);
    EXPECT_EQ(answerOf(field(R"(rule="reducednum")", c.solution), k), QString::fromUtf8(c.shown));
  }
}

TEST(InputFieldAnswerText, AllSolutionsAreJoinedByCommas) {
  auto problem = LoadObjects(
      R"(<field name="S1" rule="text" allsolutions="1"><solution><expr>'a'</expr></solution>)"
      R"(<solution><expr>"b"</expr></solution></field><field name="S2"/>)");
  TKRVInputField& all = *FieldNamed(*problem, "S1");
  EXPECT_EQ(all.AnswerText(-1), "a,b");
  EXPECT_EQ(all.AnswerText(1), "b");
  EXPECT_EQ(all.SolutionsSummary(), "'a',\"b\"");
  EXPECT_EQ(FieldNamed(*problem, "S2")->SolutionsSummary(), "no solution");
  EXPECT_EQ(FieldNamed(*problem, "S2")->AnswerText(-1), "");
}

TEST(InputFieldAnswerText, ErrorsAreShownAndLoggedNeverRaised) {
  auto problem = LoadObjects(field(R"(rule="numeric")", "y+1") + R"(<field name="S2"><solution><expr>2+*</expr></solution></field>)");
  EXPECT_EQ(FieldNamed(*problem, "S1")->AnswerText(-1), "!!ERROR");
  EXPECT_TRUE(problem->ActivityLog().join('\n').contains("\tError converting solution to formatted value:"));
  EXPECT_EQ(FieldNamed(*problem, "S2")->AnswerText(-1), "Error parsing: 2+*");
  const QString log = problem->ActivityLog().join('\n');
  EXPECT_TRUE(log.contains("\tError parsing: 2+*\n")) << log.toStdString();
}

TEST(InputFieldAnswerText, SolutionsTextExpandsReferencesWhenAsked) {
  auto problem = LoadObjects(
      R"(<var name="x" type="int"><constraint><incl><expr>7</expr></incl></constraint></var>)"
      R"(<field name="S1"><solution><expr>~x+1</expr></solution><solution><expr>~nothere</expr></solution></field>)");
  TKRVInputField& s1 = *FieldNamed(*problem, "S1");
  EXPECT_EQ(s1.GetSolutionsText(false), "~x+1\r\n~nothere");
  EXPECT_EQ(s1.GetSolutionsText(true), "7+1\r\n~nothere");
}

}  // namespace
}  // namespace krv
