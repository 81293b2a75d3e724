/*
 * Checks the input field's XML form: which attributes are written and how, how solutions and
 * messages are ordered, and what a copy takes along. The in-memory tests load an element,
 * sometimes change the field, and compare the written text exactly, so a change in attribute order
 * or in a default shows up at once. The last test runs the command line tool on a sample file and
 * compares two successive saves.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "answers_support.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

using test::FieldNamed;
using test::LoadObjects;
using test::WrittenObjects;

// In these rows format and rule are written even when empty or default, while the other attributes
// appear only when they differ from their defaults: commanumber "allowed" vanishes, "required"
// stays. Known rule names are lowered, unknown words are kept as typed, and display answers are
// trimmed. The last row shows that "true", "on" and "1" all become 1 and that the written order
// does not depend on the source.
TEST(InputFieldXml, AttributesAreWrittenWhenTheyDifferFromTheirDefaults) {
  const struct {
    const char* read;
    const char* written;
  } cases[] = {
      {R"(<field name="S1"/>)", R"(<field name="S1" format="" rule="anyform"/>)"},
      {R"(<field name="S1" rule="BOGUS"/>)", R"(<field name="S1" format="" rule="BOGUS"/>)"},  // checks as anyform
      {R"(<field name="S1" rule="NumericFrac" format="#.##"/>)", R"(<field name="S1" format="#.##" rule="numericfrac"/>)"},
      {R"(<field name="S1" ignorecase="no" ignorespaces="yes"/>)",
       R"(<field name="S1" format="" rule="anyform" ignorecase="no"/>)"},
      {R"(<field name="S1" commanumber="required"/>)", R"(<field name="S1" format="" rule="anyform" commanumber="required"/>)"},
      {R"(<field name="S1" commanumber="allowed"/>)", R"(<field name="S1" format="" rule="anyform"/>)"},
      {R"(<field name="S1" commanumber="bogus"/>)", R"(<field name="S1" format="" rule="anyform" commanumber="bogus"/>)"},
      {R"(<field name="S1" dispans="  ~V1 + 1 "/>)", R"(<field name="S1" format="" rule="anyform" dispans="~V1 + 1"/>)"},
      {R"(<field name="S1" dispans="   "/>)", R"(<field name="S1" format="" rule="anyform"/>)"},
      {R"(<field name="S1" maxtries="0" tol="" points="2"/>)", R"(<field name="S1" points="2" format="" rule="anyform"/>)"},
      {R"(<field name="S1" isdecoy="true" orderedpairs="1" maxtries="4" tol="0.1" allsolutions="on" nofunc="1" )"
       R"(disableparenmatching="1" dontaccepttrailingzeros="1" enforceformatting="1" acceptunformattedvalues="1"/>)",
       R"(<field name="S1" format="" maxtries="4" tol="0.1" enforceformatting="1" acceptunformattedvalues="1" )"
       R"(dontaccepttrailingzeros="1" isdecoy="1" rule="anyform" allsolutions="1" orderedpairs="1" nofunc="1" )"
       R"(disableparenmatching="1"/>)"},
  };
  for (const auto& c : cases) {
    auto problem = LoadObjects(QString::fromUtf8(c.read));
    EXPECT_EQ(WrittenObjects(*problem), QString::fromUtf8(c.written)) << c.read;
  }
}

// Ignoring blanks is on by default, so switching it off is what has to be written. Leaving it out
// would turn it on again at the next load.
TEST(InputFieldXml, ClearedIgnoreSpacesIsWrittenAsNo) {
  auto problem = LoadObjects(R"(<field name="S1"/>)");
  FieldNamed(*problem, "S1")->SetIgnoreSpaces(false);
  EXPECT_EQ(WrittenObjects(*problem), R"(<field name="S1" format="" rule="anyform" ignorespaces="no"/>)");
}

// Writing groups the children whatever their order in the source: solutions first, then the
// default wrong message, the conditional ones, and the unknown element last. Element names are
// read without case, as the capitalised Solution shows. Within a group the source order stays,
// which matters because the first wrong message whose condition holds is the one shown.
TEST(InputFieldXml, SolutionsAndMessagesAreKeptAndWrittenInTheirOrder) {
  auto problem = LoadObjects(
      R"(<field name="S1"><msgwrong/><Solution><expr>2</expr></Solution>)"
      R"(<msgright><expr>~V1 &gt; 2</expr></msgright><defmsgwrong cw="40"><display step="D"/></defmsgwrong>)"
      R"(<msgwrong cw="30"><expr>1=1</expr></msgwrong><other/><solution><expr>x+1</expr></solution></field>)");
  TKRVInputField& field = *FieldNamed(*problem, "S1");
  EXPECT_EQ(field.SolutionCount(), 2);
  EXPECT_EQ(field.WrongMessageCount(), 2);  // the empty one stays
  EXPECT_EQ(field.RightMessage().Condition(), "~V1 > 2");
  EXPECT_EQ(WrittenObjects(*problem),
            R"(<field name="S1" format="" rule="anyform"><solution><expr>2</expr></solution>)"
            R"(<solution><expr>x+1</expr></solution>)"
            R"(<defmsgwrong cw="40" ch="0"><display step="D"/></defmsgwrong>)"
            R"(<msgwrong cw="70" ch="0"/><msgwrong cw="30" ch="0"><expr>1=1</expr></msgwrong><other/></field>)");
}

// The copy must own its solutions. The source's solution is changed after Assign, and a shared one
// would show that change in S2 as well.
TEST(InputFieldXml, AssignCopiesSettingsSolutionsAndMessages) {
  auto problem = LoadObjects(
      R"(<field name="S1" comments="c" format="#" rule="text" tol="1" dispans="d" ignorecase="no" points="2">)"
      R"(<solution><expr>'a'</expr></solution><msgright><expr>1</expr></msgright><msgwrong/></field>)"
      R"(<field name="S2"/>)");
  TKRVInputField& copy = *FieldNamed(*problem, "S2");
  copy.Assign(*FieldNamed(*problem, "S1"));
  FieldNamed(*problem, "S1")->GetSolution(0).SetText("'changed'");
  EXPECT_EQ(copy.GetSolution(0).Text(), "'a'");
  EXPECT_EQ(copy.RightMessage().Condition(), "1");
  EXPECT_EQ(copy.WrongMessageCount(), 1);
  const QString written = WrittenObjects(*problem);
  QStringList formats;
  problem->ListFormats(formats);
  // Both fields now use the same format, and the list names it once.
  EXPECT_EQ(formats, QStringList{"#"});
  // The text is cut from S2 onwards because S1 carries the same attributes and would otherwise
  // satisfy the checks below by itself.
  const QString second = written.mid(written.indexOf(R"(<field name="S2")"));
  EXPECT_TRUE(second.contains(R"(comments="c")")) << second.toStdString();
  EXPECT_TRUE(second.contains(R"(points="2" format="#" tol="1" rule="text" ignorecase="no" dispans="d">)"
                              R"(<solution><expr>'a'</expr></solution>)"))
      << second.toStdString();
}

// The first save may differ from the sample, since writing normalises attributes. Saving that
// result again must change nothing more, so two saves are compared with each other and not with
// the source.
TEST(InputFieldXml, KrvtoolLoadsTheSampleAndItsSavedCopyIsStable) {
  const test::SampleSaves saves = test::SaveSampleTwice("answer_field.krvex");
  const test::ToolRun& load = saves.load;
  ASSERT_EQ(load.exitCode, 0) << load.err.toStdString();
  for (const char* line : {"field S1\n", "field S2\n", "field S3\n", "field S4\n", "field S5\n"})
    EXPECT_TRUE(load.out.contains(QLatin1String(line))) << load.out.toStdString();
  EXPECT_FALSE(load.out.contains("[")) << load.out.toStdString();  // nothing logged
  // Two empty texts would be equal too, so the first save has to be shown to hold something before
  // the comparison means anything.
  ASSERT_FALSE(saves.first.isEmpty());
  EXPECT_EQ(saves.first, saves.second);
  EXPECT_TRUE(
      saves.first.contains(R"(<field name="S4" format="" rule="text" commanumber="notallowed" allsolutions="1">)"));
}

}  // namespace
}  // namespace krv
