/*
 * Exercises TKRVProblem as the single entry point for creating and finding objects, drawing a
 * version index, keeping scores and a log, formatting numbers and opening popups. Most tests build
 * a new problem, call it and check what it reports; where an object's properties matter, a fake is
 * put in through the add helpers. Re-parsing, popups and interaction windows are handled by
 * services outside the problem, so those tests fill a BorrowedServices with lambdas and keep a
 * ScopedBorrowedServices alive during the calls. Tests that expect a window to be deleted send the
 * deferred delete events themselves before they look.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include "core/number_mask.h"
#include "core/random.h"
#include "core/variant.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/stand_in_object.h"
#include "fake_objects.h"
#include "fake_services.h"
#include "support/error_of.h"

namespace krv {
namespace {

std::string text(const QString& s) { return s.toStdString(); }

// Numbering goes by prefix and not by kind: graphs and number lines share "X", so the number line
// made after X1 and X2 is X3. TF1 is made last yet stands at index 0, because V1 is passed along
// with it and TF1 goes in ahead of V1. A lookup ignores letter case and what follows the dot, so
// "s1.output" finds S1.
TEST(ProblemFacade, TypedCreatorsUseTheirPrefixes) {
  TKRVProblem problem;
  EXPECT_EQ(problem.NewVariable()->Name(), "V1");
  EXPECT_EQ(problem.NewInputField()->Name(), "S1");
  EXPECT_EQ(problem.NewPopupStep()->Name(), "PS1");
  EXPECT_EQ(problem.NewXYGraph()->Name(), "X1");
  EXPECT_EQ(problem.NewXYGraph()->Name(), "X2");
  TKRVNamedObject* numberLine = problem.NewNumberLine();
  EXPECT_EQ(numberLine->Name(), "X3");
  EXPECT_EQ(numberLine->Kind(), ObjectKind::NumberLine);
  EXPECT_EQ(problem.NewTrueFalse(QString(), problem.FindObject("V1"))->Name(), "TF1");
  EXPECT_EQ(problem.ObjectManager().Objects(0)->Name(), "TF1");
  EXPECT_EQ(problem.FindObject("s1.output"), problem.FindObject("S1"));

  // The list is chosen by kind, so X3, a number line with the same prefix, is not in it and two
  // entries remain.
  TKRVProblem::NamedObjectList graphs;
  problem.ListObjects(graphs, ObjectKind::XYGraph);
  ASSERT_EQ(graphs.size(), 2u);
  EXPECT_EQ(graphs[1].first, "X2");
  problem.RemoveObjectControls("X2");
  EXPECT_EQ(problem.FindObject("X2"), nullptr);
}

TEST(ProblemFacade, VersionIndexIsDrawnOnceOrFixedByUseIV) {
  TKRVProblem problem;
  // A count of 0 answers 0 but fixes nothing: the next call, without a count, still reports -1.
  EXPECT_EQ(problem.VersionIndex(0), 0);
  EXPECT_EQ(problem.VersionIndex(), -1) << "no count draws nothing";
  SeedRandom(7);
  const int first = problem.VersionIndex(5);
  EXPECT_GE(first, 0);
  EXPECT_LT(first, 5);
  EXPECT_EQ(problem.VersionIndex(5), first);
  // The repeat needs a new problem, since the first one would answer with the index it already
  // keeps whatever the seed.
  TKRVProblem again;
  SeedRandom(7);
  EXPECT_EQ(again.VersionIndex(5), first);

  // A fixed index takes the place of the drawn one and is also written to the meta entry. Passing
  // -1 undoes all of it: the entry goes, the index is -1 again and the mode returns to 0.
  problem.SetUseIV(2);
  EXPECT_EQ(problem.VersionIndex(5), 2);
  EXPECT_EQ(problem.VersionMode(), 3);
  EXPECT_EQ(problem.Meta().value("useiv"), "2");
  problem.SetUseIV(-1);
  EXPECT_EQ(problem.Meta().indexOfName("useiv"), -1);
  EXPECT_EQ(problem.VersionIndex(), -1);
  EXPECT_EQ(problem.VersionMode(), 0);
}

// The problem type is kept apart from the Meta() list, so its place among the entries has to be
// remembered. Here "useiv" stands ahead of it; removing that entry moves the later ones up by one,
// and the type must still be written before "a".
TEST(ProblemFacade, UseIVRemovalKeepsTheProblemTypeInItsPlace) {
  TKRVProblem problem;
  problem.LoadFromBytes(
      "<krv><meta name=\"useiv\" value=\"1\"/><meta name=\"problemtype\" value=\"guided\"/>"
      "<meta name=\"a\" value=\"b\"/></krv>");
  problem.SetUseIV(-1);
  const QByteArray saved = problem.SaveToBytes();
  EXPECT_LT(saved.indexOf("problemtype"), saved.indexOf("name=\"a\"")) << saved.toStdString();
}

TEST(ProblemFacade, Counters) {
  TKRVProblem problem;
  // A multiplier of 0.5 gives 50 points to spend: 30 leave 20, and 40 more would make -20, so the
  // remainder stops at 0. The second entry still records its full 40.
  problem.SetSocraticPointMultiplier(0.5);
  problem.AddSocPoint("h1", 30);
  EXPECT_EQ(problem.RemainingSocPoints(), 20);
  problem.AddSocPoint("h2", 40);
  EXPECT_EQ(problem.RemainingSocPoints(), 0);
  EXPECT_EQ(problem.SocPointCount(), 2);
  EXPECT_EQ(problem.SocPoint(1).Points, 40);

  // The 20 points added under "G1" do not change the 10 reported for "g1". A group without an
  // entry reports 0, and Clear drops the groups.
  problem.AddGroupPoints("g1", 10);
  problem.AddGroupPoints("G1", 20);
  EXPECT_EQ(problem.GroupPointsUsed("g1"), 10);
  EXPECT_EQ(problem.GroupPointsUsed("g2"), 0);
  problem.Clear();
  EXPECT_EQ(problem.GroupPointsUsed("g1"), 0);

  // While printing is on, both adding and resetting do nothing: the 4 is not counted and the 3
  // survives the reset until printing is off again.
  problem.AddScore(3);
  problem.SetPrinting(true);
  problem.AddScore(4);
  problem.ResetScore();
  EXPECT_EQ(problem.RunningScore(), 3) << "printing freezes the score";
  problem.SetPrinting(false);
  problem.ResetScore();
  EXPECT_EQ(problem.RunningScore(), 0);

  problem.SetCaptionTitle("T1");
  EXPECT_EQ(problem.GetCaption(), "T1");
  problem.SetCaptionPrefix("Quiz");
  EXPECT_EQ(problem.GetCaption(), "Quiz: T1");
}

TEST(ProblemFacade, LogStampsLinesAndMirrorsThemWhileTheWindowLives) {
  TKRVProblem problem;
  // The clock is replaced so that the stamp can be compared exactly: 14:05:09 becomes "2:05:09 PM"
  // and a tab. Blank lines carry no stamp.
  problem.SetLogClock([] { return QTime(14, 5, 9); });
  auto window = std::make_unique<QObject>();
  QStringList mirrored;
  problem.SetLogWindow(window.get(), [&](const QString& line) { mirrored << line; });
  problem.Log("hi", true);
  problem.Log("", false);
  EXPECT_EQ(problem.ActivityLog(), QStringList({"", "2:05:09 PM\thi", ""}));
  EXPECT_EQ(mirrored, problem.ActivityLog());
  // Once the window is destroyed its callback is no longer called, so the mirror stays at three
  // lines while the log itself grows to four.
  window.reset();
  problem.Log("after");
  EXPECT_EQ(mirrored.size(), 3);

  problem.SetBuilderOwned(true);
  problem.Clear();
  EXPECT_EQ(problem.ActivityLog().size(), 4) << "the builder keeps its log";
  problem.SetBuilderOwned(false);
  problem.Clear();
  EXPECT_TRUE(problem.ActivityLog().isEmpty());
}

class QuestionTypes : public testing::Test {
 protected:
  FakeMultChoice& addChoice(const QString& name, int choices) {
    FakeMultChoice& choice = addFake<FakeMultChoice>(problem, ObjectKind::MultChoice, name);
    choice.choices = choices;
    return choice;
  }
  TKRVProblem problem;
};

// A choice question with two choices counts as true/false, one with three as multiple choice.
// Types of several objects add up in one set.
TEST_F(QuestionTypes, AreDetectedFromTheObjects) {
  addChoice("M1", 2);
  EXPECT_EQ(problem.DetectQuestionTypes(), QuestionTypesFromText("TF"));
  addChoice("M2", 3);
  addPropertyObject(problem, ObjectKind::InputField, "S1");
  EXPECT_EQ(problem.DetectQuestionTypes(), QuestionTypesFromText("SA,MC,TF"));

  addFake<FakePopupStep>(problem, ObjectKind::PopupStep, "PS1").hidden = true;
  addChoice("M3", 5).SetRemoved(true);
  problem.NewEssay();  // a stand-in
  EXPECT_EQ(problem.DetectQuestionTypes(), QuestionTypesFromText("SA,MC,TF"));
  addFake<FakePopupStep>(problem, ObjectKind::PopupStep, "PS2");
  EXPECT_TRUE(problem.DetectQuestionTypes().test(qtPopup));
}

TEST_F(QuestionTypes, FollowTheKindOfEachObject) {
  const std::pair<ObjectKind, const char*> cases[] = {
      {ObjectKind::SDGrapher, "Graphing"},  {ObjectKind::XYCursor, "PointPlot"},
      {ObjectKind::NumberLineCursor, "PointPlot"}, {ObjectKind::FillIn, "Fillin"},
      {ObjectKind::Essay, "Essay"},          {ObjectKind::AccountingTable, "Table"},
      {ObjectKind::Timeline, "Timeline"},    {ObjectKind::Variable, ""},
      {ObjectKind::XYGraph, ""},
  };
  // A new problem for each kind keeps the types of earlier cases out of the set. An empty text
  // means the kind adds no type.
  for (const auto& [kind, types] : cases) {
    TKRVProblem one;
    addPropertyObject(one, kind, "O1");
    EXPECT_EQ(one.DetectQuestionTypes(), QuestionTypesFromText(types)) << types;
  }
}

// The text lists types in a fixed order, "SA" before "TF" although the choice was added first.
// Reading it back ignores letter case and drops unknown names such as "zz".
TEST_F(QuestionTypes, TextRoundTrip) {
  addChoice("M1", 2);
  addPropertyObject(problem, ObjectKind::InputField, "S1");
  problem.SetQuestionTypes(problem.DetectQuestionTypes());
  EXPECT_EQ(problem.GetQTypeText(), "SA,TF");
  problem.SetQTypeText("sa,Essay,zz");
  EXPECT_EQ(problem.QuestionTypes(), QuestionTypesFromText("SA,Essay"));
}

TEST(ProblemFacade, ListsForThePickers) {
  TKRVProblem problem;
  addPropertyObject(problem, ObjectKind::InputField, "S1").formats = QStringList{" #.## ", "", "$#"};
  FakeVariable& v1 = addVariable(problem, "V1", "1");
  v1.formats = QStringList{"#.##", "#", "  "};
  v1.group = "g2";
  addVariable(problem, "V2", "2").group = "G1";
  addVariable(problem, "V3", "3").group = "g1";
  addVariable(problem, "V4", "4");
  // Both lists replace what the caller passed in, so "stale" is gone. Formats are trimmed, blank
  // ones left out, duplicates merged and the rest sorted: " #.## " and "#.##" give one entry.
  // Groups merge regardless of case and keep the first spelling, so "G1" stands for "g1" too, and
  // V4 without a group adds nothing.
  QStringList list{"stale"};
  problem.ListFormats(list);
  EXPECT_EQ(list, QStringList({"#", "#.##", "$#"}));
  problem.ListVariableGroups(list);
  EXPECT_EQ(list, QStringList({"G1", "g2"}));

  EXPECT_FALSE(problem.HasRandomVariables());
  addVariable(problem, "V5", "5").random = true;
  EXPECT_TRUE(problem.HasRandomVariables());
  TKRVProblem::NamedObjectList variables;
  problem.ListVariables(variables);
  EXPECT_EQ(variables.size(), 5u);
}

TEST(ProblemFacade, ReferenceValues) {
  TKRVProblem problem;
  addVariable(problem, "v", "2.5").unformatted = "2.50";
  Variant value;
  problem.GetValueUnformatted("v", false, value);
  EXPECT_EQ(value.asString(), "2.50");
  // UnformattedEvaluation is a switch outside the problem, so one left on would change later
  // evaluations. It must be off after a normal return and after an exception alike.
  EXPECT_FALSE(UnformattedEvaluation());
  EXPECT_EQ(errorOf([&] { problem.GetValueUnformatted("Q9", false, value); }), "Variable <Q9> does not exist.");
  EXPECT_FALSE(UnformattedEvaluation()) << "the switch goes off also on failure";
  problem.EvaluateReference("v", false, value);
  EXPECT_EQ(value.asDouble(), 2.5);
  problem.GetPropertyValue("v.unf", value);
  EXPECT_EQ(value.asString(), "2.50");
}

TEST(ProblemFacade, ReparseObjectTextWrapsEveryFailure) {
  BorrowedServices fakes;
  // The fake fails only for the text "bad", so one variable succeeds and the other shows the
  // service's error being wrapped. A missing variable fails before any text is there to parse and
  // gets the same prefix.
  fakes.expressions.reparse = [](TKRVProblem&, const QString& text) -> QString {
    if (text == "bad") throw KrvError("Error Unexpected token near column 3");
    return "<" + text + ">";
  };
  const ScopedBorrowedServices services(fakes);
  TKRVProblem problem;
  addVariable(problem, "v", "x+1");
  addVariable(problem, "w", "bad");
  EXPECT_EQ(problem.ReparseObjectText("v"), "<x+1>");
  EXPECT_EQ(errorOf([&] { problem.ReparseObjectText("w"); }),
            "Error parsing: w\r\nError Unexpected token near column 3");
  EXPECT_EQ(errorOf([&] { problem.ReparseObjectText("q9"); }), "Error parsing: q9\r\nVariable <q9> does not exist.");
}

TEST(ProblemFacade, NumbersUseTheDocumentSettings) {
  TKRVProblem problem;
  EXPECT_EQ(problem.GroupSeparator(), u',');
  EXPECT_EQ(text(problem.FormatNumber("#,###.##", 1234.5)), "1,234.50");
  problem.SetSICommaChar(u'.');
  EXPECT_EQ(problem.GroupSeparator(), u',') << "the character counts only while the custom separator is on";
  problem.SetSICommaFormatting(true);
  problem.SetSICommaChar(u' ');
  EXPECT_EQ(problem.GroupSeparator(), u' ');
  EXPECT_EQ(text(problem.FormatNumber("#,###.##", 1234.5)), "1 234.50");
  // The document's separator is applied to a mask of the call's own, so a caller can reuse its
  // mask with other settings.
  TNumberMask mask = ParseNumberMask("$#,###");
  EXPECT_EQ(text(problem.FormatNumberRec(mask, 1234)), "$1 234");
  EXPECT_FALSE(mask.SIComma) << "the caller's mask stays as it was";
  // The "$" of a mask stands for the document's currency, so "$#" now gives a pound sign. Reading
  // accepts that sign, and a comma between thousands even while the separator is a space.
  problem.SetCurrency(ctPound);
  EXPECT_EQ(text(problem.FormatNumber("$#", 5)), "\u00a35");
  EXPECT_EQ(problem.StrToNumber("\u00a31,234"), 1234);
  EXPECT_FALSE(errorOf([&] { problem.StrToNumber("abc"); }).empty());
  // Clear returns the separator character to a space; the point set just before does not survive
  // it.
  problem.SetSICommaChar(u'.');
  problem.Clear();
  EXPECT_EQ(problem.SICommaChar(), u' ');
}

TEST(ProblemFacade, EventsFireOnlyWhenSet) {
  TKRVProblem problem;
  // These calls come before any handler is set and must simply do nothing.
  problem.DoChange();
  problem.LinkClicked("l", "t");
  problem.DetourLinkClicked("S2");
  QStringList heard;
  problem.OnChange = [&](TKRVProblem&) { heard << "change"; };
  problem.OnLinkClicked = [&](TKRVProblem&, const QString& name, const QString& text) { heard << name + text; };
  problem.OnDetour = [&](TKRVProblem&, const QString& step) { heard << step; };
  problem.OnGraphHelp = [&](TKRVProblem&, int code) { heard << QString::number(code); };
  problem.OnObjectDblClick = [&](TKRVNamedObject& object, QWidget*) { heard << object.Name(); };
  problem.Changed();
  problem.LinkClicked("l", "t");
  problem.DetourLinkClicked("S2");
  problem.DoGraphHelp(nullptr, 4);
  problem.ObjectManager().ObjectDblClick(*problem.NewVariable(), nullptr);
  // The second Changed happens while printing and fires no event, which is why "change" is heard
  // once only.
  problem.SetPrinting(true);
  problem.Changed();
  EXPECT_EQ(heard, QStringList({"change", "lt", "S2", "4", "V1"}));
  EXPECT_FALSE(problem.ChangedMark()) << "no answer control holds an answer";
}

TEST(ProblemFacade, PopupsGoThroughThePlayerService) {
  struct Shown {
    QString rvxml;
    bool modal;
    int width;
  };
  std::vector<Shown> shown;
  BorrowedServices fakes;
  // The fake hands its widget back through the popup reference, and from then on the problem
  // closes it. The result tells a modal call (7) from a modeless one (0).
  fakes.popups.showMessage = [&](TKRVProblem&, const QString& rvxml, bool modal, int width,
                                 QPointer<QWidget>& popup) {
    shown.push_back({rvxml, modal, width});
    popup = new QWidget;
    return modal ? 7 : 0;
  };
  const ScopedBorrowedServices services(fakes);
  TKRVProblem problem;
  EXPECT_EQ(problem.ShowTryAgain(true), 7);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rvxml, "<text textstyle=\"Bold\" parastyle=\"Center\">Please try again.</text>");
  EXPECT_TRUE(shown[0].modal);
  EXPECT_EQ(shown[0].width, 40);

  const QPointer<QWidget> first = problem.PopupForm();
  EXPECT_EQ(problem.ShowPopupMessage("<text>x</text>", false, 0), 0);
  // Without a running event loop deferred deletes stay queued, so they are sent here; the QPointer
  // turns null only once the widget is really gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull()) << "the open popup is closed before the next one";
  ASSERT_NE(problem.PopupForm(), nullptr);
  problem.ClosePopup();
  EXPECT_EQ(problem.PopupForm(), nullptr);
  EXPECT_EQ(errorOf([&] { problem.ConfirmHint("<text/>", 0); }),
            "Hint confirmation is not available: the subsystem that provides it is not started");
}

TEST(ProblemFacade, InteractionWindowIsReusedWhileOfTheWantedKind) {
  int created = 0;
  BorrowedServices fakes;
  // The service receives the current window when it is of the wanted kind and null otherwise.
  // Returning it keeps the window; the counter therefore counts only the calls that had none to
  // reuse.
  fakes.charts.showInteractionWindow = [&](TKRVProblem&, TKRVInteractionWindow, TKRVNamedObject&, QWidget*,
                                           QWidget* window) {
    if (window) return window;
    ++created;
    return new QWidget;
  };
  const ScopedBorrowedServices services(fakes);
  TKRVProblem problem;
  TKRVNamedObject& graph = *problem.NewXYGraph();
  problem.ShowGraphInteractions(graph, nullptr);
  const QPointer<QWidget> interactions = problem.InteractionWindow();
  problem.ShowGraphInteractions(graph, nullptr);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(problem.InteractionWindow(), interactions.data());
  // Another kind of window is wanted, so the old one is let go and the service is asked for a new
  // one.
  problem.ShowDataGrapher(graph, nullptr);
  EXPECT_EQ(created, 2);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(interactions.isNull());
  problem.FreeInteractionWindow();
  EXPECT_EQ(problem.InteractionWindow(), nullptr);
}

}  // namespace
}  // namespace krv
