/*
 * Checks the fill-in answer object, from its attributes and choices through selection, shuffling
 * and saved state to the text it writes back. The tests build small documents with the helpers
 * below, load them into a problem, and then look either at the object itself or at the written
 * text. Where order matters the sequence is load, optionally restore a saved state, generate, then
 * read the order, because generation is what settles the order shown. Random orders come from one
 * seeded generator, so the tests that depend on chance seed it first.
 */
#include <gtest/gtest.h>

#include <map>

#include "answers/choice_order.h"
#include "answers/fill_in.h"
#include "answers_support.h"
#include "core/random.h"
#include "core/variant.h"
#include "document/value_generation.h"
#include "platform/xml/document.h"

namespace krv {
namespace {

using test::LoadObjects;
using test::WrittenObjects;

// Numbers the values from zero, so a count of 3 gives c0, c1 and c2 and a value names its own
// model index. A count of 0 gives an empty text, which makes a fill-in without choices.
QString Choices(int count) {
  QString text;
  for (int i = 0; i < count; ++i) text += QString("<choice value=\"c%1\"/>").arg(i);
  return text;
}

// The three texts go through one arg call, which replaces the markers in a single pass, so a
// percent sign followed by a digit inside the attributes or the choices is not taken for a marker.
QString FillIn(const QString& name, const QString& attributes, const QString& inside) {
  return QString("<fillin name=\"%1\" %2>%3</fillin>").arg(name, attributes, inside);
}

// Casting to a reference throws std::bad_cast when the name belongs to another kind of object, so
// a mistaken document ends the test here. The reference points into the problem, which has to
// outlive it.
TKRVFillIn& FillInNamed(TKRVProblem& problem, const QString& name) {
  return dynamic_cast<TKRVFillIn&>(*problem.FindObject(name));
}

// Gives a review-data root holding the "data" elements to the object manager.
void LoadStates(TKRVProblem& problem, const QString& data) {
  const xml::Document review = xml::Document::parse(("<qxxreviewdata>" + data + "</qxxreviewdata>").toUtf8());
  problem.ObjectManager().LoadStates(review.documentElement());
}

// Without maxtries the exercise rows fit one try fewer than there are choices, with a floor of
// one: 4 choices give 3, 2 give 1, and 1 or 0 still give 1. Guided and socratic problems give 2
// for four choices. An explicit maxtries of 5 wins, even though it exceeds the number of choices.
TEST(FillInModel, TriesFollowTheChoicesAndTheProblemType) {
  struct Case {
    int choices;
    int problemType;
    QString attributes;
    int tries;
  } cases[] = {
      {4, ptExercise, "", 3}, {4, ptGuided, "", 2},         {4, ptSocratic, "", 2},
      {2, ptExercise, "", 1}, {1, ptExercise, "", 1},        {0, ptExercise, "", 1},
      {4, ptExercise, "maxtries=\"5\"", 5},
  };
  for (const Case& c : cases) {
    auto problem = LoadObjects(FillIn("FL1", c.attributes, Choices(c.choices)));
    // The type changes after loading, so MaxTries has to work from the problem's present type and
    // not from a number settled while the element was read.
    problem->SetProblemType(c.problemType);
    EXPECT_EQ(FillInNamed(*problem, "FL1").MaxTries(), c.tries) << c.choices << " choices, type " << c.problemType;
  }
}

// A correct index that is too large, negative, unreadable or absent falls back to 0, the first
// choice. With no choices there is nothing to point at, so even a readable 1 becomes -1.
TEST(FillInModel, ReadsItsAttributesLeniently) {
  struct Case {
    QString attributes;
    int choices;
    int correct;
  } cases[] = {
      {"correct=\"7\"", 3, 0}, {"correct=\"-3\"", 3, 0}, {"", 3, 0},
      {"correct=\"2\"", 3, 2}, {"correct=\"x\"", 3, 0},  {"correct=\"1\"", 0, -1},
  };
  for (const Case& c : cases) {
    auto problem = LoadObjects(FillIn("FL1", c.attributes, Choices(c.choices)));
    EXPECT_EQ(FillInNamed(*problem, "FL1").CorrectIndex(), c.correct) << c.attributes.toStdString();
  }

  // Alignment is matched without regard to case, and both "yes" and "1" switch a flag on.
  // InterpretFunctions is not given and has to stay off although its neighbour UseFormulas is on.
  auto problem = LoadObjects(FillIn("FL1", "align=\"CENTER\" shuffle=\"yes\" useformulas=\"1\"", Choices(2)) +
                             FillIn("FL2", "align=\"middle\"", Choices(2)));
  TKRVFillIn& centred = FillInNamed(*problem, "FL1");
  EXPECT_EQ(centred.Align(), TKRVFillIn::alCenter);
  EXPECT_TRUE(centred.Shuffle());
  EXPECT_TRUE(centred.UseFormulas());
  EXPECT_FALSE(centred.InterpretFunctions());
  EXPECT_EQ(FillInNamed(*problem, "FL2").Align(), TKRVFillIn::alLeft);
  // Writing normalises what was understood: "yes" comes back as 1 and "CENTER" as "Center". The
  // correct index is written as 0 although the source did not give it.
  const QString written = WrittenObjects(*problem);
  EXPECT_TRUE(written.contains(R"(correct="0" shuffle="1" useformulas="1" align="Center")")) << written.toStdString();
  // An alignment it does not know reads as left and is written back as the author wrote it.
  EXPECT_TRUE(written.contains(R"(<fillin name="FL2" correct="0" align="middle">)")) << written.toStdString();
}

// The third choice has an empty value and a message without steps: the choice must survive, its
// message must not. Comparing the second writing with the first shows that nothing more is lost or
// changed once the text has been through one load and save.
TEST(FillInModel, WritesChoicesWithTheirMessagesAndReadsThemBack) {
  const QString element = FillIn(
      "FL1", "correct=\"1\"",
      "<choice value=\"~x &amp; y\"><msg><display step=\"W1\"/></msg></choice>"
      "<choice value=\"right\"/><choice value=\"\"><msg/></choice>");
  auto problem = LoadObjects(element);
  const QString written = WrittenObjects(*problem);
  EXPECT_EQ(written.count("<choice"), 3);
  EXPECT_EQ(written.count("<msg"), 1) << "only a message with steps is written: " << written.toStdString();
  auto again = LoadObjects(written);
  EXPECT_EQ(WrittenObjects(*again), written);
  TKRVFillIn& fillIn = FillInNamed(*again, "FL1");
  ASSERT_EQ(fillIn.ChoiceCount(), 3);
  EXPECT_EQ(fillIn.GetChoice(0).Value(), "~x & y");
  EXPECT_EQ(fillIn.GetChoice(0).Message().GetStepsCommaText(), "W1");
  EXPECT_EQ(fillIn.CorrectIndex(), 1);
}

// The values of the source come first and the element's own choices follow, so FL2 ends up with a,
// b, c. Its correct index of 2 must therefore be judged after the copying; against its single own
// choice it would be out of range and fall back to 0.
TEST(FillInModel, CopiesTheValuesOfAnEarlierFillInAndKeepsThemAsItsOwn) {
  const QString source = FillIn("FL1", "", "<choice value=\"a\"><msg><display step=\"W1\"/></msg></choice>"
                                           "<choice value=\"b\"/>");
  auto problem = LoadObjects(source + FillIn("FL2", R"(choicesource="FL1" correct="2")", "<choice value=\"c\"/>") +
                             "<var name=\"V1\" type=\"int\"><constraint><incl><expr>1</expr></incl></constraint></var>" +
                             FillIn("FL3", R"(choicesource="V1")", "<choice value=\"own\"/>") +
                             FillIn("FL4", R"(choicesource="NOPE")", "<choice value=\"own\"/>") +
                             FillIn("FL5", R"(choicesource="FL5")", "<choice value=\"own\"/>"));
  TKRVFillIn& copy = FillInNamed(*problem, "FL2");
  ASSERT_EQ(copy.ChoiceCount(), 3);
  EXPECT_EQ(copy.GetChoice(0).Value(), "a");
  EXPECT_EQ(copy.GetChoice(0).Message().StepCount(), 0) << "values only, not messages";
  EXPECT_EQ(copy.GetChoice(2).Value(), "c");
  EXPECT_EQ(copy.CorrectIndex(), 2);
  // None of these sources yields values: V1 is a variable, NOPE does not exist, and FL5 names
  // itself. Each fill-in keeps just its own choice.
  for (const char* name : {"FL3", "FL4", "FL5"}) EXPECT_EQ(FillInNamed(*problem, name).ChoiceCount(), 1) << name;

  // The copied values are written as ordinary choices, so the reference must be dropped. If it
  // were kept, reloading FL2 would put a and b in front of a, b, c and give five choices.
  const QString written = WrittenObjects(*problem);
  EXPECT_FALSE(written.contains("choicesource")) << written.toStdString();
  auto reloaded = LoadObjects(written);
  EXPECT_EQ(FillInNamed(*reloaded, "FL2").ChoiceCount(), 3);
}

// Code 0 means the correct choice is selected, 1 that nothing is selected (-1), and 5 that another
// choice is. FL2 has no choices, so its correct index and its selection are both -1 and the
// comparison yields 0.
TEST(FillInModel, TheCodeComparesTheSelectionWithTheCorrectChoice) {
  auto problem = LoadObjects(FillIn("FL1", "correct=\"1\"", Choices(3)) + FillIn("FL2", "", ""));
  TKRVFillIn& fillIn = FillInNamed(*problem, "FL1");
  const std::pair<int, int> cases[] = {{1, 0}, {-1, 1}, {0, 5}, {2, 5}};
  for (auto [selected, code] : cases) {
    fillIn.SetSelected(selected);
    EXPECT_EQ(fillIn.SelectionCode(), code) << selected;
  }
  EXPECT_EQ(FillInNamed(*problem, "FL2").SelectionCode(), 0) << "no choices and nothing chosen";

  fillIn.SetSelected(2);
  // The two properties differ on purpose here: the response is the value of the selected choice 2,
  // the output that of the correct choice 1.
  Variant response, output;
  fillIn.GetProperty("response", response);
  fillIn.GetProperty("output", output);
  EXPECT_EQ(response.asString(), "c2");
  EXPECT_EQ(output.asString(), "c1");
}

TEST(FillInModel, ChoicesShowTheirReferencesExpanded) {
  auto problem = LoadObjects("<var name=\"a\" type=\"int\"><constraint><incl><expr>3</expr></incl></constraint></var>" +
                             FillIn("FL1", "", "<choice value=\"~a apples\"/><choice value=\"~nothing\"/>"));
  // Generation gives the variable its value. The constraint includes nothing but 3, so the
  // expanded text is the same on each run. A name that belongs to no object stays as typed, and an
  // index past the end gives an empty text.
  GenerateValues(*problem);
  TKRVFillIn& fillIn = FillInNamed(*problem, "FL1");
  EXPECT_EQ(fillIn.DisplayTextAt(0), "3 apples");
  EXPECT_EQ(fillIn.DisplayTextAt(1), "~nothing");
  EXPECT_EQ(fillIn.DisplayTextAt(5), "");
}

TEST(FillInModel, TheStateIsSavedAndRestored) {
  SeedRandom(11);
  auto problem = LoadObjects(FillIn("FL1", "shuffle=\"1\"", Choices(4)));
  TKRVFillIn& fillIn = FillInNamed(*problem, "FL1");
  xml::Document review = xml::Document::parse("<qxxreviewdata/>");
  xml::Element root = review.documentElement();
  // Before generation there is no order yet and nothing is selected, which is saved as an empty
  // order and -1.
  EXPECT_EQ(fillIn.SaveState(root).toXml(), R"(<data value="-1" order=""/>)");

  fillIn.Generate();
  fillIn.SetSelected(2);
  const QString order = OrderText(fillIn.Order());
  const QString saved = fillIn.SaveState(root).toXml();
  EXPECT_EQ(saved, QString(R"(<data value="2" order="%1"/>)").arg(order));

  auto restored = LoadObjects(FillIn("FL1", "shuffle=\"1\"", Choices(4)));
  // SaveState writes no name, so one is added here to tie the data element to its object when the
  // states are loaded.
  LoadStates(*restored, QString(saved).replace("<data", "<data name=\"FL1\""));
  // This would normally shuffle. Four choices have 24 orders, so a reshuffle could match the saved
  // one by luck; the StateLoaded check covers that case.
  restored->ObjectManager().GenerateValues();
  TKRVFillIn& again = FillInNamed(*restored, "FL1");
  EXPECT_TRUE(again.StateLoaded());
  EXPECT_EQ(again.Selected(), 2);
  EXPECT_EQ(OrderText(again.Order()), order) << "a loaded state is not reshuffled";
}

// A restored state that has a value but no order turns shuffling off for that object, so its
// choices appear as 0,1,2,3 even though the element asked for a shuffle.
TEST(FillInModel, AStateWithoutOrderOrWithShuffleOffShowsTheModelOrder) {
  auto problem = LoadObjects(FillIn("FL1", "shuffle=\"1\"", Choices(4)) + FillIn("FL2", "", Choices(4)));
  LoadStates(*problem, R"(<data name="FL1" value="1"/>)");
  TKRVFillIn& fillIn = FillInNamed(*problem, "FL1");
  fillIn.Generate();
  EXPECT_FALSE(fillIn.Shuffle());
  EXPECT_EQ(OrderText(fillIn.Order()), "0,1,2,3");
  // Several seeds are tried because a single unwanted shuffle would still hit the model order once
  // in 24 times.
  for (int seed = 1; seed <= 5; ++seed) {
    SeedRandom(seed);
    GenerateValues(*problem);
    EXPECT_EQ(OrderText(FillInNamed(*problem, "FL2").Order()), "0,1,2,3");
  }
}

// Order and value are judged separately. An order counts only if it is a permutation of 0 to 2,
// blanks around the numbers being allowed, and a value only if it names a choice. So "2,0,1" with
// -2 keeps the order but selects nothing, while "0,0,1" with 1 keeps the selection but shows the
// model order.
TEST(FillInModel, ABadStateIsIgnoredAndLaterObjectsStillLoad) {
  struct Case {
    QString data;
    int selected;
    QString order;  // the order after generation; shuffle is off
  } cases[] = {
      {R"(order="0,0,1" value="1")", 1, "0,1,2"},
      {R"(order="0,1,3" value="1")", 1, "0,1,2"},
      {R"(order="2,x,1" value="5")", -1, "0,1,2"},
      {R"(order="2,0,1" value="-2")", -1, "2,0,1"},
      {R"(order="2,0" value="x")", -1, "0,1,2"},
      {R"(order="2, 0 ,1" value="2")", 2, "2,0,1"},
  };
  for (const Case& c : cases) {
    auto problem = LoadObjects(FillIn("FL1", "", Choices(3)) + FillIn("FL2", "", Choices(3)));
    // FL2's good data stands after the bad data, so a load that stopped at FL1 would leave it
    // unselected. Its order 1,2,0 must also survive generation with shuffle off.
    LoadStates(*problem, "<data name=\"FL1\" " + c.data + "/><data name=\"FL2\" value=\"2\" order=\"1,2,0\"/>");
    problem->ObjectManager().GenerateValues();
    TKRVFillIn& fillIn = FillInNamed(*problem, "FL1");
    EXPECT_EQ(fillIn.Selected(), c.selected) << c.data.toStdString();
    EXPECT_EQ(OrderText(fillIn.Order()), c.order) << c.data.toStdString();
    EXPECT_EQ(FillInNamed(*problem, "FL2").Selected(), 2) << c.data.toStdString();
    EXPECT_EQ(OrderText(FillInNamed(*problem, "FL2").Order()), "1,2,0");
  }
}

// Three choices have six orders, so 600 runs should give about 100 of each. The bound of 60 lies
// more than four standard deviations (about 9 each) below that, and the fixed seed makes the
// counts repeatable.
TEST(FillInModel, ShufflesAreUniformPermutationsOfTheOneGenerator) {
  SeedRandom(5);
  auto problem = LoadObjects(FillIn("FL1", "shuffle=\"1\"", Choices(3)));
  TKRVFillIn& fillIn = FillInNamed(*problem, "FL1");
  std::map<QString, int> seen;
  for (int run = 0; run < 600; ++run) {
    GenerateValues(*problem);
    ++seen[OrderText(fillIn.Order())];
  }
  EXPECT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) EXPECT_GT(count, 60) << order.toStdString();

  problem->SetAuthoring(true);
  GenerateValues(*problem);
  EXPECT_EQ(OrderText(fillIn.Order()), "0,1,2") << "the builder shows the model order";
}

// The correct index is a position, so each edit of the list must adjust it to keep pointing at the
// same choice, here C. The value is checked beside the index because an index alone could look
// right while naming another choice.
TEST(FillInModel, TheCorrectIndexFollowsItsChoice) {
  auto problem = LoadObjects(FillIn("FL1", "correct=\"2\"", "<choice value=\"A\"/><choice value=\"B\"/><choice value=\"C\"/>"));
  TKRVFillIn& fillIn = FillInNamed(*problem, "FL1");
  auto correctValue = [&] { return fillIn.GetChoice(fillIn.CorrectIndex()).Value(); };

  fillIn.DeleteChoice(0);
  EXPECT_EQ(fillIn.CorrectIndex(), 1);
  EXPECT_EQ(correctValue(), "C");
  fillIn.AddChoice("A", 0);
  EXPECT_EQ(correctValue(), "C") << "inserting before it";
  // The arguments act as source, target and count: C moves from 2 to 0, giving C, A, B.
  fillIn.MoveChoices(2, 0, 1);
  EXPECT_EQ(fillIn.CorrectIndex(), 0);
  // Now the block C, A moves to position 1, giving B, C, A. The correct choice lies inside the
  // moved block, so its index goes from 0 to 1.
  fillIn.MoveChoices(0, 1, 2);
  EXPECT_EQ(correctValue(), "C");
  EXPECT_EQ(fillIn.GetChoice(0).Value(), "B");
  fillIn.MoveChoices(0, 5, 1);  // out of range: nothing moves
  EXPECT_EQ(correctValue(), "C");

  // Removing the correct choice leaves no choice to follow, so the index returns to 0 as long as
  // choices remain. An empty list has -1, and the first choice added afterwards becomes correct.
  fillIn.DeleteChoice(fillIn.CorrectIndex());
  EXPECT_EQ(fillIn.CorrectIndex(), 0) << "the first choice becomes correct";
  while (fillIn.ChoiceCount() > 0) fillIn.DeleteChoice(0);
  EXPECT_EQ(fillIn.CorrectIndex(), -1);
  fillIn.AddChoice("only");
  EXPECT_EQ(fillIn.CorrectIndex(), 0);
}

// Each number from 0 to count-1 must occur exactly once. Wrong lengths, repeats, numbers out of
// range, decimals and a trailing comma are refused. An empty text is no order even for zero
// choices, although OrderText writes an empty order that way.
TEST(ChoiceOrder, OnlyAPermutationOfTheChoicesIsAnOrder) {
  EXPECT_EQ(ParseOrder("2,0,1", 3), (std::vector<int>{2, 0, 1}));
  for (const char* bad : {"", "0,1", "0,1,2,3", "0,0,1", "0,1,3", "-1,0,1", "a,b,c", "0,1,", "1.0,0,2"})
    EXPECT_FALSE(ParseOrder(bad, 3)) << bad;
  EXPECT_FALSE(ParseOrder("", 0));
  EXPECT_EQ(OrderText({}), "");
}

}  // namespace
}  // namespace krv
