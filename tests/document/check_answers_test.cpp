/*
 * Runs the answer-checking loops against scripted answer objects, and value generation against an
 * object that fails on cue. A test places objects in a rich view, gives them result codes and
 * message flags, then presses check through a fixture helper. What the objects were asked goes
 * into one shared list, what the document opened as popups goes into another, and both are
 * compared with the expected order. Popup results come from a queue that the test fills
 * beforehand. The shared list outlives a single test, so the fixture empties it on construction,
 * and tests empty it again between phases.
 */
#include <QLabel>
#include <cfenv>
#include <deque>
#include <gtest/gtest.h>

#include "document/control_info.h"
#include "document/controller.h"
#include "document/message.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/value_generation.h"
#include "fake_objects.h"
#include "fake_services.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/xml/document.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

// What the answer objects were asked, in order ("S1 check", "S1 finish"...).
QStringList heard;

// An answer object of any kind with scripted answers: its check code and check
// message, whether it shows messages of its own, and the facts the loops ask.
class ScriptedAnswer : public FakePropertyObject,
                       public TKRVInputFieldFacts,
                       public TKRVDrawingGrapherFacts,
                       public TKRVCursorFacts,
                       public TKRVAccountingTableFacts {
 public:
  ScriptedAnswer(ObjectKind kind, const QString& tag) : FakePropertyObject(kind, tag) {}

  // The base class reads the element first. A limit of 0 means the element set none, and
  // MaxTries() then falls back to the default of the kind.
  void ReadXML(const xml::Element& element) override {
    FakePropertyObject::ReadXML(element);
    maxTries = XmlStrToInt(element.attribute(u"maxtries"), 0);
  }
  QWidget* NewControl(rt::RichView&, const QStringList&, const QString&) override { return new QLabel(Name()); }
  int MaxTries() override { return maxTries > 0 ? maxTries : DefaultMaxTries(); }
  // Finishing an answer takes it out of later loops. A test that presses check again after a
  // finish must therefore set done back to false, or the press would find nothing taking part.
  bool TakesPart(TKRVControlInfo&) override { return answers && !done; }
  bool IsEmpty(TKRVControlInfo&) override { return empty; }
  // Code 0 is the one result that counts as right. The outcome is kept in correct, so that
  // IsCorrect() and GetProperty() can report it after the check, and info.message is overwritten
  // even when the scripted message is empty.
  int CheckAnswer(TKRVControlInfo& info) override {
    note("check");
    correct = code == 0;
    info.message = message;
    return code;
  }
  bool IsCorrect() override { return correct; }
  void ShowCorrectAnswer(TKRVControlInfo&) override { note("show correct"); }
  // done is set before the callback runs, so a callback that changes the view already sees this
  // answer as finished.
  void Finish(TKRVControlInfo&) override {
    note("finish");
    done = true;
    if (onFinish) onFinish();
  }
  void StoreResponse(TKRVControlInfo&) override { note("store"); }
  void ClearAnswer(TKRVControlInfo&) override { note("clear"); }
  void RestoreAnswer(TKRVControlInfo&) override { note("restore"); }
  void FinishOnLeave(TKRVControlInfo&) override { note("leave"); }
  void ResetAnswerState() override { done = false; }
  void LoadState(const xml::Element& data) override { note("load " + data.attribute(u"value")); }
  void ResetValues() override { note("reset values"); }
  bool ShowRightMessage(TKRVControlInfo&) override { return shows("right", rightMessage, true); }
  // The result is written whether or not a message is shown; the return value tells the caller if
  // there was one.
  bool ShowWrongMessage(TKRVControlInfo&, bool modal, int& result) override {
    result = popupResult;
    return shows("wrong", wrongMessage, modal);
  }
  bool ShowDefaultWrongMessage(TKRVControlInfo&, bool modal, int& result) override {
    result = popupResult;
    return shows("default wrong", defaultWrongMessage, modal);
  }
  bool FieldWrongMessage(TKRVControlInfo&, bool modal, int& result) override {
    result = popupResult;
    return shows("field wrong", fieldWrongMessage, modal);
  }
  QString GetOutputText() override { return "<control data=\"" + Name() + ".output\"/>"; }
  QString GetResponseText() override { return "<control data=\"" + Name() + ".response\"/>"; }
  // Builds texts such as "S1 output wrong", which the statistics tests compare. An answer that was
  // not yet checked reads as wrong, because correct starts false.
  void GetProperty(const QString& property, Variant& value) override {
    value = Variant(Name() + u' ' + property + (correct ? " right" : " wrong"));
  }
  int AnswerRule() const override { return 0; }
  bool ShowsSampleAnswer() const override { return sample; }
  QString DrawingGrapherInstruction(TKRVControlInfo&) override { return Name() + " grapher instruction"; }
  QString CursorInstruction(TKRVControlInfo&) override { return Name() + " cursor instruction"; }
  void FocusPoint() override {}
  // Puts its arguments into the text, for example "2 tables, normal", so that a test sees how many
  // tables were passed and in which mode.
  QString GetInstructions(const std::vector<TKRVNamedObject*>& tables, bool testMode) override {
    return QStringLiteral("%1 tables, %2").arg(tables.size()).arg(testMode ? "test" : "normal");
  }

  int code = 0;
  QString message;
  int maxTries = 0;
  bool answers = true;
  bool empty = false;
  bool correct = false;
  bool done = false;
  bool rightMessage = false;
  bool wrongMessage = false;
  bool defaultWrongMessage = false;
  bool fieldWrongMessage = false;
  // The value a popup reports as the user's choice; the tests use 123 for Need Help.
  int popupResult = 0;
  bool sample = false;
  // Runs at the end of Finish(), which lets a test alter the view while a loop is still walking
  // it.
  std::function<void()> onFinish;

 private:
  void note(const QString& what) { heard << Name() + u' ' + what; }
  // Notes a message when there is one to show. A request that is turned down leaves no trace, so
  // the heard list proves which message appeared, not which objects were asked.
  bool shows(const QString& which, bool has, bool modal) {
    if (has) note(which + (modal ? " message modal" : " message"));
    return has;
  }
};

// Makes the factory for objects that are created while a document loads, where a test cannot
// construct them itself. The kind is captured by value, so the factory may outlive this call.
ObjectFactory scriptedAnswers(ObjectKind kind) {
  return [kind] { return std::make_unique<ScriptedAnswer>(kind, KindFacts(kind).tag); };
}

// One popup the document opened: the rich text (or "message <steps>" for a
// feedback message, "correct" for the correct popup), its modality and width.
struct Popup {
  QString text;
  bool modal = false;
  int width = 0;
  // Needed by EXPECT_EQ, which compares whole lists of popups; text, modality and width must all
  // agree.
  bool operator==(const Popup&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a readable popup on failure, so it
// must stay in the same namespace as Popup.
void PrintTo(const Popup& popup, std::ostream* out) {
  *out << '{' << popup.text.toStdString() << (popup.modal ? ", modal, " : ", modeless, ") << popup.width << '}';
}

using Popups = std::vector<Popup>;

const QString kTryAgain = "<text textstyle=\"Bold\" parastyle=\"Center\">Please try again.</text>";
const QString kIncomplete =
    "<text>Your expression is not complete.  Make sure that all blue boxes are filled in.</text>";
const QString kMismatched =
    "<text>Sorry, your answer is not in the correct format.  Please make sure there are no mismatched parentheses "
    "in your answer.</text>";

// A document whose answer controls are placed in a view, with popups that record
// what they show and give scripted results.
struct CheckLoop : testing::Test {
  CheckLoop() {
    heard.clear();
    view.setStyles(problem.SharedStyleSheet());
  }

  // Starts from the identity services and replaces the popups and the expression evaluation. The
  // lambdas hold the fixture's address and write to its members, so they are valid no longer than
  // the fixture.
  BorrowedServices fakes() {
    BorrowedServices services = identityServices();
    services.popups.showMessage = [this](TKRVProblem&, const QString& rvxml, bool modal, int width,
                                         QPointer<QWidget>&) { return shown({rvxml, modal, width}); };
    // A step message is recorded by the names of its steps and takes its width from the message
    // itself, for example {"message Hint", modeless, 70}.
    services.popups.showFeedback = [this](TKRVMessage& message, bool modal, bool) {
      return shown({"message " + message.GetStepsCommaText(), modal, message.Cw()});
    };
    // Recorded as modal with width 0. Going through shown() it would also use up a queued result,
    // although nothing is returned here.
    services.popups.showCorrect = [this](TKRVProblem&, QWidget*) { shown({"correct", true, 0}); };
    services.expressions.evaluate = [this](TKRVProblem&, const QString&) { return Variant(conditionHolds); };
    return services;
  }
  // Records the popup and picks its result. A modeless popup returns 0 and leaves the queue alone,
  // so with results = {123} a modeless "try again" passes by and the next modal popup gets 123. An
  // empty queue gives 0, meaning no special choice.
  int shown(const Popup& popup) {
    popups.push_back(popup);
    if (!popup.modal || results.empty()) return 0;
    const int result = results.front();
    results.pop_front();
    return result;
  }

  TKRVObjectManager& manager() { return problem.ObjectManager(); }
  // Registers the object with the problem before placing it, because placing refers to it by name.
  // The try limit stays 0 here, which leaves it to the default of the kind.
  ScriptedAnswer& add(ObjectKind kind, const QString& name, int code = 0) {
    auto& object = addFake<ScriptedAnswer>(problem, kind, name, kind, KindFacts(kind).tag);
    object.code = code;
    place(name);
    return object;
  }
  // An input field with an explicit limit: unless told otherwise, the third press is the final
  // one.
  ScriptedAnswer& field(const QString& name, int code = 0, int maxTries = 3) {
    ScriptedAnswer& object = add(ObjectKind::InputField, name, code);
    object.maxTries = maxTries;
    return object;
  }
  // CreateObjectControl takes the reference as a modifiable string, so it gets a copy, and the
  // item stores the string as it stands after the call. The order of calls to place() is the order
  // in which the loops visit the records.
  void place(const QString& reference) {
    QString stored = reference;
    QWidget* control = manager().CreateObjectControl(view, stored, {});
    auto item = std::make_unique<rt::ControlItem>(control);
    item->text = stored;
    view.document().append(std::move(item));
  }
  // One press of Check Answer as the document makes it: the try is counted first.
  bool check() {
    // Since the count goes up before the check, SetTries(2) followed by one press is the third
    // try, which is final for a field with three.
    problem.SetTries(problem.Tries() + 1);
    return manager().CheckAnswers();
  }
  // Makes the fixture's step the current one, so that messages added to it take part in the check.
  // Repeated calls return the same step with the messages it already has.
  TKRVStep& stepWithMessages() {
    step.SetName("Ask");
    problem.SetCurrentStep(&step);
    return step;
  }

  TKRVProblem problem;
  TKRVStep step{nullptr};
  rt::RichView view;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  Popups popups;
  // Results for modal popups, used from the front.
  std::deque<int> results;
  // What every expression evaluates to, and so whether a conditional message applies.
  bool conditionHolds = true;
  // Declared last so that the members its lambdas write to are constructed before it and destroyed
  // after it.
  ScopedBorrowedServices services{fakes()};
};

// With no answer to judge, the press succeeds without any check or popup, yet both objects are
// finished in the order they were placed.
TEST_F(CheckLoop, NothingTakingPartFinishesEveryPlacedObjectAtOnce) {
  add(ObjectKind::Formula, "F1").answers = false;
  add(ObjectKind::Variable, "V1").answers = false;
  EXPECT_TRUE(check());
  EXPECT_TRUE(popups.empty());
  EXPECT_EQ(heard, QStringList({"F1 finish", "V1 finish"}));
}

// S1's finish deletes the control of S2 in the middle of the finishing loop. S2 was already
// checked, but its finish no longer comes, and its record is gone from the count.
TEST_F(CheckLoop, ControlsTakenOutOfTheTextDuringALoopAreSkipped) {
  ScriptedAnswer& s1 = field("S1");
  field("S2");
  QPointer<QWidget> second = manager().Controls(1)->control;
  s1.onFinish = [&] { delete second.data(); };
  EXPECT_TRUE(check());
  EXPECT_EQ(heard, QStringList({"S1 check", "S2 check", "S1 finish"}));
  EXPECT_EQ(manager().ControlCount(), 1);
}

// Presses one and two are below the limit of three and bring the modeless retry text. The third
// brings the modal feedback, then shows the correct answer and finishes the field, in that order.
TEST_F(CheckLoop, ThreeTriesThenTheCorrectAnswersAndLockedControls) {
  field("S1", 5);
  EXPECT_FALSE(check());
  EXPECT_FALSE(check());
  heard.clear();
  EXPECT_TRUE(check());
  const QString feedback =
      "<text>Sorry, your answer is not correct.</text>\r\n<text>Correct answer: </text>\r\n"
      "<control data=\"S1.output\"/>\r\n<text>Your answer: </text>\r\n<control data=\"S1.response\"/>\r\n";
  EXPECT_EQ(popups, Popups({{kTryAgain, false, 40}, {kTryAgain, false, 40}, {feedback, true, 0}}));
  EXPECT_EQ(heard, QStringList({"S1 check", "S1 show correct", "S1 finish"}));
  EXPECT_FALSE(problem.AllCorrect());
}

// Need Help on the final try locks the question at once, with the answers that were
// checked, while the detour it opened is walked (whose own questions count their tries
// afresh); its correct answers are put in when the exercise moves on. With no detour to
// walk the question ends at once, its correct answer shown.
TEST_F(CheckLoop, NeedHelpOnTheFinalFeedbackLocksTheQuestionForItsDetour) {
  ScriptedAnswer& s1 = field("S1", 5);
  // Two tries used makes the next press the final one, whose modal feedback takes the queued 123.
  problem.SetTries(2);
  results = {123};
  heard.clear();
  problem.Controller().PushDetourStep(stepWithMessages());  // what Need Help opened
  EXPECT_FALSE(check());
  EXPECT_EQ(heard, QStringList({"S1 check", "S1 finish"}));
  EXPECT_TRUE(problem.FinishAfterDetour());
  EXPECT_EQ(problem.Tries(), 0);
  EXPECT_FALSE(problem.AllCorrect()) << "the all-correct mark is cleared in every case";
  heard.clear();
  // Supplies what the locked question still owed: the correct answer is shown and the field
  // finished a second time.
  manager().ShowHeldAnswers();
  EXPECT_EQ(heard, QStringList({"S1 show correct", "S1 finish"}));

  // Undoes the detour so that the same choice now meets a problem with nowhere to go. done must be
  // cleared too, or the field would not be checked at all.
  problem.Controller().PopDetourStep();
  problem.SetFinishAfterDetour(false);
  s1.done = false;
  problem.SetTries(2);
  results = {123};
  heard.clear();
  EXPECT_TRUE(check());
  EXPECT_EQ(heard, QStringList({"S1 check", "S1 show correct", "S1 finish"}));
  EXPECT_FALSE(problem.FinishAfterDetour());
}

// Codes 1 and 2 share the modal text about an incomplete expression, while code 3 has the modeless
// one about parentheses. With a limit of one try, the code's text stands in place of the final
// feedback, and the correct answer is still shown before the finish.
TEST_F(CheckLoop, OneTryFinishesAfterTheCodesOwnMessage) {
  struct Case {
    int code;
    QString text;
    bool modal;
  };
  for (const Case& c : {Case{1, kIncomplete, true}, Case{2, kIncomplete, true}, Case{3, kMismatched, false}}) {
    SCOPED_TRACE(c.code);
    manager().ClearControls();
    popups.clear();
    heard.clear();
    field(QStringLiteral("S%1").arg(c.code), c.code, 1);
    EXPECT_TRUE(check());
    EXPECT_EQ(popups, Popups({{c.text, c.modal, 0}}));
    EXPECT_TRUE(heard.contains(QStringLiteral("S%1 show correct").arg(c.code)));
    EXPECT_EQ(heard.last(), QStringLiteral("S%1 finish").arg(c.code));
  }
}

// Code 4 puts a fixed lead before the check message, or before a stock ending when the message is
// empty. Code 6 shows the message alone, and an empty one gives an empty text element. The message
// is inserted as markup: "&lt;" arrives unchanged and is not escaped again.
TEST_F(CheckLoop, RightValueInTheWrongForm) {
  const QString lead =
      "<text>Although your answer is equal to the correct answer, it is not in the correct form. Be sure to read any "
      "instructions given in the problem.  If there are no special instructions, ";
  struct Case {
    int code;
    QString message;
    QString text;
  };
  // Numbers the objects across the cases, because the codes repeat and could not give distinct
  // names.
  int made = 0;
  for (const Case& c : {Case{4, "", lead + "make sure your answer is fully simplified.</text>"},
                        Case{4, "Use a fraction.", lead + "Use a fraction.</text>"},
                        Case{6, "Not &lt; 0.", "<text>Not &lt; 0.</text>"}, Case{6, "", "<text></text>"}}) {
    SCOPED_TRACE(c.message.toStdString());
    manager().ClearControls();
    popups.clear();
    problem.SetTries(0);
    field("S" + QString::number(++made), c.code, 1).message = c.message;
    EXPECT_TRUE(check());
    EXPECT_EQ(popups, Popups({{c.text, true, 0}})) << "final try";
  }
}

// The field is asked first, and its message goes through the object, so it appears in the heard
// list and not among the popups. Once the field has none, the step's wrong message is opened,
// still modeless because this is the second of three tries.
TEST_F(CheckLoop, WrongFormPrefersTheFieldsMessageThenTheSteps) {
  stepWithMessages().AddWrongMessage().AddStep("Hint");
  ScriptedAnswer& s1 = field("S1", 4);
  s1.fieldWrongMessage = true;
  EXPECT_FALSE(check());
  EXPECT_EQ(heard.last(), "S1 field wrong message");
  EXPECT_TRUE(popups.empty());

  s1.fieldWrongMessage = false;
  EXPECT_FALSE(check());
  EXPECT_EQ(popups, Popups({{"message Hint", false, 70}}));
}

// The special text for code 4 belongs to a lone answer. With a second answer present, the first
// press brings the plain retry text even though S2 has a check message. On the second press S2's
// own wrong message replaces that text, so the popup list still holds one entry.
TEST_F(CheckLoop, WrongFormWithTwoAnswersTakesTheDefaultRoad) {
  field("S1", 0);
  ScriptedAnswer& s2 = field("S2", 4);
  s2.message = "Use a fraction.";
  EXPECT_FALSE(check());
  s2.wrongMessage = true;
  EXPECT_FALSE(check());
  EXPECT_EQ(heard.last(), "S2 wrong message");
  EXPECT_EQ(popups, Popups({{kTryAgain, false, 40}}));
}

TEST_F(CheckLoop, DefaultRoadWithOneTry) {
  // Code 7 asks for the default wrong message, then shows the check message.
  ScriptedAnswer& g = add(ObjectKind::SDGrapher, "SDG1", 7);
  g.maxTries = 1;
  g.defaultWrongMessage = true;
  // Reported by the object's own message, so the detour is reached without any popup from the
  // fixture's services.
  g.popupResult = 123;
  problem.Controller().PushDetourStep(stepWithMessages());  // what Need Help opened
  EXPECT_FALSE(check()) << "the detour is walked first";
  EXPECT_EQ(heard, QStringList({"SDG1 check", "SDG1 default wrong message modal", "SDG1 finish"}))
      << "Need Help: locked for the detour, the correct answer not yet shown";
  EXPECT_TRUE(problem.FinishAfterDetour());
  problem.Controller().PopDetourStep();
  problem.SetFinishAfterDetour(false);

  manager().ClearControls();
  heard.clear();
  // This grapher has no default wrong message, so the check message is shown instead, wrapped in a
  // text element and modal on the single try.
  ScriptedAnswer& g2 = add(ObjectKind::SDGrapher, "SDG2", 7);
  g2.maxTries = 1;
  g2.message = "Draw two lines.";
  EXPECT_TRUE(check());
  EXPECT_EQ(popups, Popups({{"<text>Draw two lines.</text>", true, 0}}));
  EXPECT_EQ(heard.last(), "SDG2 finish");
}

// Walks down the choices for a right answer: an object's own message, then the step's correct
// message, then the built-in popup. S2 also has a right message, but S1's ends the search. F1 took
// no part in the check and is finished all the same.
TEST_F(CheckLoop, AllRightShowsOneMessageAndFinishesEverything) {
  ScriptedAnswer& s1 = field("S1");
  ScriptedAnswer& s2 = field("S2");
  add(ObjectKind::Formula, "F1").answers = false;
  s1.rightMessage = s2.rightMessage = true;
  EXPECT_TRUE(check());
  EXPECT_EQ(heard, QStringList({"S1 check", "S2 check", "S1 right message modal", "S1 finish", "S2 finish",
                                "F1 finish"}));

  for (ScriptedAnswer* s : {&s1, &s2}) {
    s->done = false;
    s->rightMessage = false;
  }
  stepWithMessages().CorrectMessage().AddStep("Right");
  EXPECT_TRUE(check());
  s1.done = s2.done = false;
  // A correct message without steps counts as no message, so the last press falls through to the
  // built-in popup.
  step.CorrectMessage().ClearSteps();
  EXPECT_TRUE(check());
  EXPECT_EQ(popups, Popups({{"message Right", true, 70}, {"correct", true, 0}}));
}

// No answers give 0 and equal codes give that code. Mixed codes do not simply take the largest or
// the first: {0, 8, 5} gives 8, whereas {0, 1} gives 5, so a code 1 beside a right answer is not
// reported as 1.
TEST_F(CheckLoop, AnswersCodeCombinesTheCodes) {
  struct Case {
    std::vector<int> codes;
    int combined;
  };
  int made = 0;
  for (const Case& c : {Case{{}, 0}, Case{{0, 0}, 0}, Case{{1, 1}, 1}, Case{{0, 8, 5}, 8}, Case{{0, 1}, 5}}) {
    manager().ClearControls();
    for (int code : c.codes) field("S" + QString::number(++made), code);
    EXPECT_EQ(manager().AnswersCode(), c.combined);
  }
}

// Two answers switch the headings to the plural and join the entries with a comma that does not
// start a new line. The right answer S2 is listed in the text as well.
TEST_F(CheckLoop, FinalFeedbackListsEveryAnswer) {
  field("S1", 5);
  field("S2", 0);
  problem.SetTries(2);
  EXPECT_TRUE(check());
  const QString feedback =
      "<text>Sorry, your answer is not correct.</text>\r\n<text>Correct answers: </text>\r\n"
      "<control data=\"S1.output\"/>\r\n<text br=\"0\">, </text>\r\n<control data=\"S2.output\"/>\r\n"
      "<text>Your answers: </text>\r\n<control data=\"S1.response\"/>\r\n<text br=\"0\">, </text>\r\n"
      "<control data=\"S2.response\"/>\r\n";
  EXPECT_EQ(popups, Popups({{feedback, true, 0}}));
  EXPECT_EQ(heard, QStringList({"S1 check", "S2 check", "S1 show correct", "S1 finish", "S2 finish"}))
      << "only the wrong answer is shown corrected";
}

// The step's final message replaces the generated feedback. It is modal and so receives the 123,
// but the press still returns true and the field is finished.
TEST_F(CheckLoop, FinalMessageOfTheStepIgnoresNeedHelp) {
  stepWithMessages().FinalMessage().AddStep("Final");
  field("S1", 5);
  problem.SetTries(2);
  results = {123};
  EXPECT_TRUE(check());
  EXPECT_EQ(popups, Popups({{"message Final", true, 70}}));
  EXPECT_EQ(heard.last(), "S1 finish");
}

TEST_F(CheckLoop, FinalFeedbackOfAGrapherAndOfAnAccountingTable) {
  ScriptedAnswer& grapher = add(ObjectKind::SDGrapher, "SDG1", 5);
  // Changes the heading from a correct answer to a sample correct answer.
  grapher.sample = true;
  // The grapher was added without a limit of its own, so the default of its kind applies; the
  // fourth press is already final under it.
  problem.SetTries(3);
  EXPECT_TRUE(check());
  const QString grapherFeedback =
      "<text>Sorry, your answer is not correct.</text>\r\n"
      "<table rows=\"2\" cols=\"2\" borderhspacing=\"0\" cellpadding=\"0\" cellhspacing=\"0\"><row><cell>\r\n"
      "<text>A sample correct answer: </text>\r\n</cell><cell>\r\n<text>Your answer: </text>\r\n"
      "</cell></row><row><cell>\r\n<control data=\"SDG1.output\"/>\r\n</cell><cell>\r\n"
      "<control data=\"SDG1.response\"/>\r\n</cell></row></table>\r\n";
  EXPECT_EQ(popups, Popups({{grapherFeedback, true, 71}}));

  manager().ClearControls();
  popups.clear();
  field("S1", 5);
  // One accounting table is enough to change the feedback: the text speaks of marked cells and
  // lists no answers, not even that of the wrong field beside it.
  add(ObjectKind::AccountingTable, "AT1", 5);
  problem.SetTries(2);
  EXPECT_TRUE(check());
  const QString tableFeedback =
      "<text>Sorry, your answer is not correct.</text>\r\n<text/>\r\n<text>You have exceeded the maximum amount of "
      "tries.  Incorrect items will be marked with red arrows. You can view your answer by hovering over the "
      "incorrect cell.</text>\r\n";
  EXPECT_EQ(popups, Popups({{tableFeedback, true, 0}}));
}

// Both presses return false, including the last of the two allowed. The first popup is modeless
// and offers another try or a hint; the second is modal and leaves the exercise waiting for a
// hint, with the field neither corrected nor finished.
TEST_F(CheckLoop, SocraticExerciseNeverRevealsAndEntersHintSelection) {
  problem.SetProblemType(ptSocratic);
  field("S1", 5, 2);
  EXPECT_FALSE(check());
  EXPECT_FALSE(check());
  EXPECT_EQ(popups, Popups({{"<text>Please try again or select a hint.</text>", false, 0},
                            {"<text>Your answer is not correct. Please select a hint.</text>", true, 0}}));
  EXPECT_EQ(problem.ExerciseState(), esWaitingHint);
  EXPECT_FALSE(heard.contains("S1 show correct"));
  EXPECT_FALSE(heard.contains("S1 finish"));
}

// The mix of kinds chooses the sentence. In normal mode a grapher beside a cursor gives the
// instruction, while in test mode the cursor gives it for the same pair. Two accounting tables are
// both handed over in normal mode; in test mode the list of tables is empty even with one placed.
TEST_F(CheckLoop, InstructionForTheStatusLine) {
  struct Case {
    std::vector<ObjectKind> kinds;
    bool testMode;
    QString text;
  };
  using K = ObjectKind;
  const std::vector<Case> cases{
      {{K::InputField}, false, "Enter any number or expression in the blue-outlined box, then click Check Answer."},
      {{K::InputField, K::InputField},
       false,
       "Enter any number or expression in each of the blue-outlined boxes, then click Check Answer."},
      {{K::MultChoice, K::TrueFalse}, false, "Click to select your answer, then click Check Answer."},
      {{K::InputField, K::MultChoice}, false, "Enter your answers, then click Check Answer."},
      {{K::XYCursor, K::InputField},
       false,
       "Use the arrow keys to plot your point. Enter your answers, then click Check Answer."},
      {{K::XYCursor, K::SDGrapher}, false, "A1 grapher instruction"},
      {{K::NumberLineCursor}, false, "A0 cursor instruction"},
      {{K::AccountingTable, K::AccountingTable}, false, "2 tables, normal"},
      {{K::Essay}, false, "Enter your answers, then click Check Answer."},
      {{K::InputField},
       true,
       "Enter any number or expression in the edit field, then click Next Question or Previous Question."},
      {{K::XYCursor, K::SDGrapher}, true, "A0 cursor instruction"},
      {{K::Essay}, true, "Enter your answer in the form of an essay."},
      {{K::AccountingTable}, true, "0 tables, test"},
      {{K::NumberLineCursor, K::MultChoice},
       true,
       "Use the arrow keys to plot your point. Enter your answers, then click Next or Previous Question."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // Each case gets its own problem and view, so objects of earlier cases cannot influence the
    // sentence.
    TKRVProblem document;
    document.SetTestMode(c.testMode);
    rt::RichView kindView;
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      // The name carries the position, so "A1 grapher instruction" shows that the second object
      // supplied the text.
      const QString name = "A" + QString::number(i);
      addFake<ScriptedAnswer>(document, c.kinds[i], name, c.kinds[i], KindFacts(c.kinds[i]).tag);
      QString reference = name;
      kindView.document().append(
          std::make_unique<rt::ControlItem>(document.ObjectManager().CreateObjectControl(kindView, reference, {})));
    }
    EXPECT_EQ(document.GetInstructionText(), c.text);
  }
}

// Storing and clearing pass over an object that takes no part, while restoring and finishing reach
// it. The field was never checked and so counts as wrong: its statistic says so, and its correct
// answer is shown before the finish.
TEST_F(CheckLoop, SmallerLoopsVisitTheirRecords) {
  field("S1");
  add(ObjectKind::DetourLink, "DL1").answers = false;
  problem.SetAnswerStatsEnabled(true);
  manager().StoreAllResponses();
  manager().ClearAllAnswers();
  manager().RestoreAllAnswers();
  EXPECT_EQ(heard, QStringList({"S1 store", "S1 clear", "S1 restore", "DL1 restore"}));
  ASSERT_EQ(problem.AnswerStatCount(), 1);
  EXPECT_EQ(problem.AnswerStat(0).Output, "S1 output wrong");
  EXPECT_FALSE(problem.AnswerStat(0).Flag);

  heard.clear();
  manager().FinishAllAnswers();
  EXPECT_EQ(heard, QStringList({"S1 show correct", "S1 finish", "DL1 finish"}));
}

// Grading completes one answer before it turns to the next, unlike a press of check, which judges
// all answers first. Each round adds two statistics, flagged true in the first round and false in
// the second.
TEST_F(CheckLoop, ReplayFlagsTheStatisticsOfTheFirstRecording) {
  field("S1", 5);
  field("S2", 0);
  problem.SetAnswerStatsEnabled(true);
  for (bool flag : {true, false}) {
    // Clears the finished marks, without which the second round would find no answer taking part.
    manager().ResetAnswerStates();
    heard.clear();
    manager().GradeAll();
    EXPECT_EQ(heard, QStringList({"S1 check", "S1 show correct", "S1 finish", "S2 check", "S2 finish"}));
    EXPECT_FALSE(problem.AllCorrect());
    // Looks at the two newest entries: 0 and 1 after the first round, 2 and 3 after the second.
    for (int i = problem.AnswerStatCount() - 2; i < problem.AnswerStatCount(); ++i)
      EXPECT_EQ(problem.AnswerStat(i).Flag, flag);
  }
  EXPECT_EQ(problem.AnswerStatCount(), 4);
  EXPECT_EQ(problem.AnswerStat(1).Response, "S2 response right");
}

// Leaving saves the records before the controls are cleared, and restoring rebuilds them from
// that. The restored exercise waits for input, its step waits for a check, the two tries set here
// are back to 0, and one change is announced.
TEST_F(CheckLoop, SocraticLeaveSavesTheRecordsThatRestoreBrings) {
  problem.SetProblemType(ptSocratic);
  TKRVStep& current = stepWithMessages();
  field("S1");
  manager().FinishOnLeaveAll();
  manager().ClearControls();
  problem.SetTries(2);
  int changes = 0;
  problem.OnChange = [&](TKRVProblem&) { ++changes; };
  heard.clear();
  manager().RestoreSavedControls();
  EXPECT_EQ(manager().ControlCount(), 1);
  EXPECT_EQ(problem.ExerciseState(), esWaitingInput);
  EXPECT_TRUE(current.WaitsForCheck());
  EXPECT_EQ(problem.Tries(), 0);
  EXPECT_EQ(heard, QStringList({"S1 restore"}));
  EXPECT_EQ(changes, 1);
}

// The child "s1" finds S1, so names match regardless of case. A name without an object and a child
// without a name are passed over. S1's values are reset before its state is loaded, so the loaded
// state is not wiped.
TEST_F(CheckLoop, LoadStatesGivesEveryNamedChildToItsObject) {
  field("S1");
  const xml::Document doc = xml::Document::parse(
      QByteArray(R"(<qxxreviewdata><data name="s1" value="7"/><data name="NOPE"/><data value="1"/></qxxreviewdata>)"));
  manager().LoadStates(doc.documentElement());
  EXPECT_EQ(heard, QStringList({"S1 reset values", "S1 load 7"}));
}

TEST_F(CheckLoop, TheSampleExercisePlaysItsStepMessages) {
  // Must be in place before the file is loaded, because the casts below rely on the input fields
  // being scripted ones.
  const ScopedObjectFactory fields(ObjectKind::InputField, scriptedAnswers(ObjectKind::InputField));
  problem.LoadFromFile(KRV_SOURCE_DIR "/examples/check-answer.krvex");
  problem.SetCurrentStep(dynamic_cast<TKRVStep*>(problem.FindElement("Ask")));
  auto& s1 = dynamic_cast<ScriptedAnswer&>(*problem.FindObject("S1"));
  auto& s2 = dynamic_cast<ScriptedAnswer&>(*problem.FindObject("S2"));
  place("S1");
  place("S2");
  s1.code = 5;
  EXPECT_FALSE(check());  // the step's conditional message holds
  // With the condition false the step's message no longer applies, and the second press falls back
  // to the plain retry text. The third press brings the step's final message.
  conditionHolds = false;
  EXPECT_FALSE(check());
  EXPECT_TRUE(check());
  EXPECT_TRUE(s1.done && s2.done);

  // Starts a fresh round in which both answers are right, to reach the step's correct message.
  s1.done = s2.done = false;
  s1.code = 0;
  problem.SetTries(0);
  EXPECT_TRUE(check());
  EXPECT_EQ(popups, Popups({{"message SameTwice", false, 50},
                            {kTryAgain, false, 40},
                            {"message Final", true, 60},
                            {"message Right", true, 40}}));
}

// An object whose generation fails with the scripted failures, pass after pass,
// and notes the rounding mode it ran under.
class FailingObject : public FakePropertyObject {
 public:
  FailingObject() : FakePropertyObject(ObjectKind::Variable, QStringLiteral("var")) {}
  // Decides by the pass number. With fatalPass 3, passes 1 and 2 fail in the ordinary way, pass 3
  // fails for good, and a later one would succeed. With fatalPass 0 every pass fails in the
  // ordinary way.
  void Generate() override {
    ++passes;
    rounding = std::fegetround();
    if (passes == fatalPass) throw TKRVConstraintFatalException("cannot ever");
    if (passes < fatalPass || fatalPass == 0) throw TKRVConstraintException("too small");
  }
  void ResetValues() override { ++resets; }
  int passes = 0;
  int fatalPass = 0;
  int resets = 0;
  int rounding = -1;
};

TEST(ValueGeneration, RetriesUpToFiftyPassesUnderRoundToNearest) {
  TKRVProblem problem;
  auto& always = addFake<FailingObject>(problem, ObjectKind::Variable, "V1");
  // A mode other than the default shows both halves of the rule: generation runs under
  // round-to-nearest, and the caller's mode returns afterwards.
  std::fesetround(FE_DOWNWARD);
  EXPECT_EQ(GenerateValues(problem), 50);
  EXPECT_EQ(std::fegetround(), FE_DOWNWARD) << "the caller's mode is back, also after failures";
  // The rounding mode belongs to the thread, not the test, so it is put back for whatever runs
  // next. The expectations above do not abort, so this line is reached even when they fail.
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(always.rounding, FE_TONEAREST);
  EXPECT_EQ(problem.GenerationPasses(), 50);
  // Fifty failures leave a single log entry. This one asserts because the next line reads the
  // first entry.
  ASSERT_EQ(problem.ActivityLog().size(), 1);
  EXPECT_TRUE(problem.ActivityLog()[0].endsWith("\tError in variable <V1>: too small"));

  // The counter stands at 50 by now. Without the reset it would already be past fatalPass, and
  // Generate() would succeed at once.
  always.passes = 0;
  always.fatalPass = 3;
  always.resets = 0;
  // The fatal failure ends the retries on the third pass, and the log no longer holds the earlier
  // entry.
  EXPECT_EQ(GenerateValues(problem), 3);
  EXPECT_EQ(problem.GenerationPasses(), 3);
  EXPECT_TRUE(problem.ActivityLog().isEmpty());
  EXPECT_EQ(always.resets, 4) << "reset before the first pass and after each failed one";
}

}  // namespace
}  // namespace krv
