/*
 * Checks what an input field remembers and reports around the check itself: its properties,
 * coupled options, saved response, answer flags and messages. Most tests place the field in an
 * editor, check or store a response there, and then read the field, since properties and message
 * conditions work from the stored response and not from the editor. Several of the operations
 * clear some flags and leave others, so the tests run them in sequence on one field and look at
 * the flags after each step.
 */
#include <gtest/gtest.h>

#include "answers_support.h"
#include "core/variant.h"
#include "expr/document_expr_host.h"
#include "platform/xml/document.h"
#include "support/error_of.h"

namespace krv {
namespace {

using test::FieldNamed;
using test::LoadObjects;
using test::PlacedField;

// An unanswered field evaluates to its own reference, S1.response. After the check the response is
// an array, since allsolutions takes "1,2" as two values, while the output is the plain answer
// text. Property names are matched without case.
TEST(InputFieldProperties, ResponseOutputAndInput) {
  auto problem = LoadObjects(
      R"(<field name="S1" allsolutions="1"><solution><expr>1</expr></solution><solution><expr>2</expr></solution></field>)");
  TKRVInputField& field = *FieldNamed(*problem, "S1");
  Variant value;
  field.GetProperty("", value);
  EXPECT_EQ(value.toText(), "S1.response");  // nothing answered yet
  PlacedField placed(field);
  placed.Check(field, "1,2");
  EXPECT_EQ(field.Response(), "1,2");
  EXPECT_EQ(field.GetPropertyText(""), "[1,2]");
  EXPECT_EQ(field.GetPropertyText("Response"), "[1,2]");
  field.GetProperty("response", value);
  EXPECT_TRUE(value.isArray());
  // HasProperty denies "input", yet reading it works and gives the same array as the response.
  EXPECT_FALSE(field.HasProperty("input"));
  EXPECT_TRUE(field.HasProperty("OUTPUT"));
  field.GetProperty("input", value);
  EXPECT_EQ(value.toText(), "[1,2]");
  EXPECT_EQ(field.GetPropertyText("output"), "1,2");
  EXPECT_EQ(field.GetPropertyText("correct"), "True");
  EXPECT_EQ(field.GetPropertyText("incorrect"), "False");
  EXPECT_EQ(errorOf([&] { field.GetProperty("foo", value); }), "foo is not a property of object S1.");
}

// Under the text rule the response must stay a string. Any other treatment would turn "x+1" into
// an expression, and word comparison would no longer see what was typed.
TEST(InputFieldProperties, TextRuleResponseIsText) {
  auto problem = LoadObjects(R"(<field name="S1" rule="text"><solution><expr>'a'</expr></solution></field>)");
  TKRVInputField& field = *FieldNamed(*problem, "S1");
  PlacedField placed(field);
  placed.Check(field, "x+1");
  Variant value;
  field.GetPropertyValue("", value);
  EXPECT_TRUE(value.isString());
  EXPECT_EQ(value.toText(), "x+1");
}

// The response mentions the field itself, so working out its value would ask for that same value
// again without end. A guard reports the circle as an error instead.
TEST(InputFieldProperties, AFieldThatRefersToItselfIsStopped) {
  auto problem = LoadObjects(R"(<field name="S1"><solution><expr>3</expr></solution></field>)");
  TKRVInputField& field = *FieldNamed(*problem, "S1");
  PlacedField placed(field);
  // Without reviewing, StoreResponse would replace the response set below with the content of the
  // empty editor.
  problem->SetReviewing(true);  // the stored response stays
  field.SetResponse("~S1+1");
  field.StoreResponse(placed.info);
  Variant value;
  const std::string error = errorOf([&] { field.GetProperty("", value); });
  EXPECT_NE(error.find("Circular reference evalulating field <S1>"), std::string::npos) << error;
  // The guard must be released when the error leaves the first read, otherwise this innocent read
  // of the solution would be refused as circular too.
  field.GetProperty("output", value);  // the guard is down again
  EXPECT_EQ(value.toText(), "3");

  // Written back as display text, the response would name the field without end.
  field.InsertSolution(-1, "~[S1.response]");
  // The solution inserted at -1 was appended, so it is answer 1 after the original answer 0. The
  // circle is met while building display text, where it becomes readable error text and a log
  // entry rather than an exception.
  EXPECT_TRUE(field.AnswerText(1).startsWith("Error parsing: ~S1+1"));
  EXPECT_TRUE(problem->ActivityLog().join('\n').contains("Circular reference evalulating field <S1>"));
}

// The setters keep comma numbers apart from lists and ordered pairs, because a comma cannot both
// separate values and group digits. Turning either option on forbids comma numbers, and allowing
// or requiring comma numbers turns both options off.
TEST(InputFieldOptions, BuilderSettersCoupleCommaNumbersReadingDoesNot) {
  TKRVInputField field;
  field.SetAllSolutions(true);
  EXPECT_EQ(field.CommaNumber(), kCommaNotAllowed);
  field.SetCommaNumber(kCommaRequired);
  EXPECT_FALSE(field.AllSolutions());
  field.SetOrderedPairs(true);
  EXPECT_EQ(field.CommaNumber(), kCommaNotAllowed);
  field.SetAllSolutions(true);
  field.SetCommaNumber(kCommaNotAllowed);  // the current value: nothing changes
  EXPECT_TRUE(field.AllSolutions() && field.OrderedPairs());
  field.SetCommaNumber(kCommaAllowed);
  EXPECT_FALSE(field.AllSolutions() || field.OrderedPairs());

  // Reading takes the three attributes as they stand, even in a combination the setters would not
  // leave in place, so a loaded document keeps what it said.
  auto problem = LoadObjects(R"(<field name="S1" allsolutions="1" orderedpairs="1" commanumber="required"/>)");
  TKRVInputField& read = *FieldNamed(*problem, "S1");
  EXPECT_TRUE(read.AllSolutions() && read.OrderedPairs());
  EXPECT_EQ(read.CommaNumber(), kCommaRequired);
}

// The angle bracket shows that the response is escaped in the element and restored on loading.
// Reset empties the field in between, so the final value can come from nowhere but the saved data.
TEST(InputFieldState, DataElementCarriesTheResponse) {
  auto problem = LoadObjects(R"(<field name="S1"/>)");
  TKRVInputField& field = *FieldNamed(*problem, "S1");
  field.SetResponse("x<2");
  xml::Document document;
  xml::Element root = document.createDocumentElement("qxxreviewdata");
  const xml::Element data = field.SaveState(root);
  EXPECT_EQ(data.toXml(), R"(<data value="x&lt;2"/>)");
  field.Reset();
  EXPECT_EQ(field.Response(), "");
  field.LoadState(data);
  EXPECT_EQ(field.Response(), "x<2");
}

// Follows one field through check, finish, reset, restore and clear, since each step touches a
// different part of its state.
TEST(InputFieldState, FlagsAndResponseThroughTheAnswerRoad) {
  auto problem = LoadObjects(R"(<field name="S1"><solution><expr>4</expr></solution></field>)");
  TKRVInputField& field = *FieldNamed(*problem, "S1");
  PlacedField placed(field);
  EXPECT_TRUE(field.TakesPart(placed.info));
  EXPECT_TRUE(field.IsEmpty(placed.info));
  EXPECT_EQ(placed.Check(field, "4"), 0);
  EXPECT_TRUE(field.Correct() && field.Responded() && !field.IsEmpty(placed.info));
  field.Finish(placed.info);
  EXPECT_TRUE(field.Done() && placed.editor->ReadOnly());
  EXPECT_TRUE(field.TakesPart(placed.info));  // done does not matter for a field
  // This clears Done and Responded but leaves Correct as it was. RestoreAnswer afterwards clears
  // Correct and unlocks the editor, with the response still in place.
  field.ResetAnswerState();
  EXPECT_TRUE(!field.Done() && !field.Responded() && field.Correct());
  field.RestoreAnswer(placed.info);
  EXPECT_TRUE(!field.Correct() && !field.Done() && !placed.editor->ReadOnly());
  EXPECT_EQ(field.Response(), "4");
  // Unlike restoring, clearing drops the response and empties the editor as well.
  field.ClearAnswer(placed.info);
  EXPECT_EQ(field.Response(), "");
  EXPECT_TRUE(placed.editor->IsEmpty());

  // A control bound to the output property displays the answer and takes no input, so it must be
  // left out when answers are checked.
  TKRVControlInfo display = placed.info;
  display.property = "output";
  EXPECT_FALSE(field.TakesPart(display));
}

// A shown answer finishes the field without counting as correct, and it marks the whole problem as
// having its answers revealed.
TEST(InputFieldState, ShowCorrectAnswerFillsAndLocksTheEditor) {
  auto problem = LoadObjects(R"(<field name="S1"><solution><expr>4</expr></solution></field><field name="S2"/>)");
  TKRVInputField& field = *FieldNamed(*problem, "S1");
  PlacedField placed(field);
  field.ShowCorrectAnswer(placed.info);
  EXPECT_TRUE(field.Done() && !field.Correct());
  EXPECT_TRUE(problem->AnswersRevealed());
  EXPECT_EQ(placed.editor->Text(), "4");
  EXPECT_TRUE(placed.editor->ReadOnly());

  // The flag is put back first; left true by the first call, it would hide whether the socratic
  // call sets it.
  problem->SetAnswersRevealed(false);
  problem->SetProblemType(ptSocratic);  // a socratic exercise does not count it as revealed
  field.ShowCorrectAnswer(placed.info);
  EXPECT_FALSE(problem->AnswersRevealed());

  // A field without solutions still has something to show: a notice takes the place of the answer.
  TKRVInputField& none = *FieldNamed(*problem, "S2");
  PlacedField empty(none);
  none.ShowCorrectAnswer(empty.info);
  EXPECT_TRUE(empty.editor->Text().contains("No Solution")) << empty.editor->Text().toStdString();
}

// The shown answer is markup the editor reads: a fraction, a mixed sign, a text.
TEST(InputFieldState, ShownAnswersParseInTheEditor) {
  // The editor is compared with AnswerText(-1), the whole shown answer rather than a single
  // solution. Equality means the editor could read the markup and give it back unchanged, for a
  // negative unreduced fraction as well as for two words.
  auto problem = LoadObjects(
      R"(<field name="S1" rule="reducednum"><solution><expr>-6/4</expr></solution></field>)"
      R"(<field name="S2" rule="text" allsolutions="1"><solution><expr>'red'</expr></solution>)"
      R"(<solution><expr>'blue'</expr></solution></field>)");
  for (const char* name : {"S1", "S2"}) {
    TKRVInputField& field = *FieldNamed(*problem, name);
    PlacedField placed(field);
    field.ShowCorrectAnswer(placed.info);
    EXPECT_EQ(placed.editor->Text(), field.AnswerText(-1)) << name;
  }
}

// The host accepts the field's bare name and a name with a property after it. The text rule is 3,
// and a field that names no rule has 0.
TEST(InputFieldState, TheExpressionEngineSeesTheFieldsRule) {
  auto problem = LoadObjects(R"(<field name="S1" rule="text"/><field name="S2"/>)");
  DocumentExprHost host;
  EXPECT_EQ(host.AnswerFieldRule(*problem, "S1"), 3);
  EXPECT_EQ(host.AnswerFieldRule(*problem, "S2.response"), 0);
}

// Wrong messages are tried in order. The first condition divides by zero and the second uses an
// unknown variable; neither stops the search nor counts as holding, so the third, 2 greater than
// 1, is shown as B at width 30.
TEST(InputFieldMessages, ConditionalWrongMessageComesFirst) {
  test::PopupRecorder popups;
  // The recorder answers this for a modal popup, and it must come back through result. A popup
  // that is not modal leaves result at 0.
  popups.result = 123;
  auto problem = LoadObjects(
      R"(<field name="S1"><defmsgwrong><display step="D"/></defmsgwrong>)"
      R"(<msgwrong><expr>1/0</expr><display step="A"/></msgwrong><msgwrong><expr>~V9 = 1</expr></msgwrong>)"
      R"(<msgwrong cw="30"><expr>2 &gt; 1</expr><display step="B"/></msgwrong>)"
      R"(<msgright><display step="R"/></msgright></field>)");
  TKRVInputField& field = *FieldNamed(*problem, "S1");
  PlacedField placed(field);
  int result = -1;
  EXPECT_TRUE(field.FieldWrongMessage(placed.info, true, result));
  EXPECT_EQ(result, 123);
  ASSERT_EQ(popups.shown.size(), 1u);
  EXPECT_EQ(popups.shown[0].text, "B");
  EXPECT_EQ(popups.shown[0].width, 30);
  EXPECT_TRUE(field.ShowWrongMessage(placed.info, false, result));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(popups.shown[1].text, "B");
  // With the third condition false no conditional message is left. FieldWrongMessage then reports
  // that it showed nothing, while ShowWrongMessage falls back to the default message D.
  field.GetWrongMessage(2).SetCondition("1 > 2");
  EXPECT_FALSE(field.FieldWrongMessage(placed.info, true, result));
  EXPECT_TRUE(field.ShowWrongMessage(placed.info, true, result));
  EXPECT_EQ(popups.shown.back().text, "D");
  EXPECT_TRUE(field.ShowRightMessage(placed.info));
  EXPECT_EQ(popups.shown.back().text, "R");
  EXPECT_TRUE(popups.shown.back().modal);
}

// A condition reads "~S1" as the value of what the student typed, not as the correct
// answer and not as a text compared letter by letter.
TEST(InputFieldMessages, AConditionComparesTheResponseByItsValue) {
  // V1 is 5, so the condition asks whether the response is below 5. Compared as text, "40" would
  // come before "5" and hold wrongly. The correct answer is 8, which would make the condition
  // false for each row. 2*3 counts as 6 and the fraction as 0.5; an empty response holds, and
  // "abc", which has no number to compare, does not.
  auto problem = LoadObjects(
      R"(<var name="V1" type="int"><constraint><incl><expr>5</expr></incl></constraint></var>)"
      R"(<field name="S1"><solution><expr>~V1+3</expr></solution>)"
      R"(<msgwrong><expr>~S1 &lt; ~V1</expr><display step="TooSmall"/></msgwrong></field>)");
  TKRVInputField& field = *FieldNamed(*problem, "S1");
  PlacedField placed(field);
  const struct {
    const char* response;
    bool holds;
  } cases[] = {{"3", true},   {"40", false},  {"2.5", true}, {"7.25", false}, {"-100", true},
               {"2*3", false}, {"@DIV{1;2}", true}, {"", true}, {"abc", false}};
  for (const auto& c : cases) {
    placed.Check(field, c.response);
    EXPECT_EQ(field.GetWrongMessage(0).ConditionHolds(), c.holds) << c.response;
  }
  // Naming the response property outright must give the same numeric comparison as the bare field
  // name.
  field.GetWrongMessage(0).SetCondition("~S1.response < ~V1");
  placed.Check(field, "-100");
  EXPECT_TRUE(field.GetWrongMessage(0).ConditionHolds());
}

TEST(InputFieldMessages, FeedbackItemsAndStepRenames) {
  auto problem = LoadObjects(R"(<field name="S1"><msgwrong><display step="A"/></msgwrong></field>)");
  TKRVInputField& field = *FieldNamed(*problem, "S1");
  EXPECT_EQ(field.GetOutputText(), R"(<control br="0" data="name='S1.output'"/>)");
  EXPECT_EQ(field.GetResponseText(), R"(<control br="0" data="name='S1.response'"/>)");
  // The step is stored as "A" and renamed through "a", so step names are matched without case.
  // Messages refer to steps by name and would lose their step if a rename passed them by.
  field.ElementNameChanged("a", "B2");
  EXPECT_EQ(field.GetWrongMessage(0).GetStep(0), "B2");
}

}  // namespace
}  // namespace krv
