#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include "document/control_info.h"
#include "document/controller.h"
#include "document/frame_host_widget.h"
#include "document/frame_panel_widget.h"
#include "document/layout_manager.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "fake_objects.h"
#include "view_text.h"
#include "fake_services.h"
#include "document/step.h"
#include "document/value_generation.h"
#include "document/window_manager.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/scripted_presenter.h"
#include "support/error_of.h"

namespace krv {
namespace {

std::string text(const QString& s) { return s.toStdString(); }

QString controlStep(const QString& name, const QString& attributes, const QString& body) {
  return QStringLiteral("<step name=\"%1\" %2><rvxml><document>%3</document></rvxml></step>").arg(name, attributes, body);
}

QString step(const QString& name, const QString& attributes = {}, const QString& body = {}) {
  return controlStep(name, attributes, body.isEmpty() ? "<text>" + name + "</text>" : body);
}

QString displays(const QStringList& names) {
  QString result;
  for (const QString& name : names) result += QStringLiteral("<display step=\"%1\"/>").arg(name);
  return result;
}

// A guided solution of one window "W" in a full layout.
QByteArray exercise(const QString& steps, const QStringList& displayList, const QString& rootAttributes = {},
                    const QString& meta = {}) {
  return QStringLiteral("<krv %1><meta name=\"problemtype\" value=\"guided\"/>%2<objects>"
                        "<field name=\"S1\" answer=\"22\"/><field name=\"S2\" answer=\"28\"/></objects>"
                        "<windows><window name=\"W\">%3</window><window name=\"Loose\">%4</window></windows>"
                        "<layout type=\"full\"><frame window=\"W\"/></layout><controller>%5</controller></krv>")
      .arg(rootAttributes, meta, steps, step("S9"), displays(displayList))
      .toUtf8();
}

// An answer object whose control is a line edit: right when it holds its "answer";
// while the document accepts no input it answers with the response it stored or
// was given by review data.
class LineAnswer : public FakePropertyObject {
 public:
  LineAnswer() : FakePropertyObject(ObjectKind::InputField, QStringLiteral("field")) {}
  void ReadXML(const xml::Element& element) override {
    FakePropertyObject::ReadXML(element);
    solution = element.attribute(u"answer");
  }
  QWidget* NewControl(rt::RichView&, const QStringList&, const QString&) override {
    auto* edit = new QLineEdit(response);
    edit->resize(edit->sizeHint());
    edit->setReadOnly(done);
    return edit;
  }
  bool TakesPart(TKRVControlInfo&) override { return !done; }
  bool IsEmpty(TKRVControlInfo& info) override { return Response(info).isEmpty(); }
  int CheckAnswer(TKRVControlInfo& info) override {
    const QString answer = Response(info);
    correct = answer == solution;
    return answer.isEmpty() ? 1 : correct ? 0 : 5;
  }
  bool IsCorrect() override { return correct; }
  void StoreResponse(TKRVControlInfo& info) override { response = Response(info); }
  void Finish(TKRVControlInfo& info) override {
    acceptedAtFinish = Problem()->AcceptsInput();
    response = Response(info);
    done = true;
    if (QLineEdit* edit = Edit(info)) edit->setReadOnly(true);
  }
  void ClearAnswer(TKRVControlInfo& info) override {
    response.clear();
    if (QLineEdit* edit = Edit(info)) edit->clear();
  }
  void ResetAnswerState() override { done = false; }
  void LoadState(const xml::Element& data) override { response = data.attribute(u"value"); }

  QString solution;
  QString response;
  bool done = false;
  bool correct = false;
  bool acceptedAtFinish = true;

 private:
  static QLineEdit* Edit(TKRVControlInfo& info) { return qobject_cast<QLineEdit*>(info.control.data()); }
  QString Response(TKRVControlInfo& info) {
    QLineEdit* edit = Edit(info);
    return edit && Problem()->AcceptsInput() ? edit->text() : response;
  }
};

// An exercise played in the real frame host, inside a window that also holds the
// host's arrow marker; answer fields are line edits.
struct Played : testing::Test {
  Played() {
    window.resize(800, 640);
    host = new TKRVFrameHostWidget(&window);
    host->setGeometry(0, 40, 800, 600);
    marker = new QLabel(QStringLiteral(">"), &window);
    marker->resize(12, 10);
    marker->hide();
  }

  void show() {
    window.show();
    QApplication::setActiveWindow(&window);
  }

  void load(const QByteArray& xml) {
    problem.LoadFromBytes(xml);
    problem.OnChange = [this](TKRVProblem&) { ++changes; };
  }
  rt::RichView& view(int frame = 0) { return *host->Panels().at(frame)->View(); }
  LineAnswer& answer(const QString& name) { return dynamic_cast<LineAnswer&>(*problem.FindObject(name)); }
  QLineEdit* edit(int placed) {
    return qobject_cast<QLineEdit*>(problem.ObjectManager().Controls(placed)->control.data());
  }
  // Types the answer into the first placed control and presses Check Answer.
  bool check(const QString& typed) {
    edit(0)->setText(typed);
    return problem.CheckAnswers();
  }
  QByteArray review(const QString& attributes, const QString& children = {}) {
    return QStringLiteral("<qxxreviewdata %1>%2</qxxreviewdata>").arg(attributes, children).toUtf8();
  }
  void loadReview(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    problem.LoadReviewStream(buffer);
  }

  // Popups only counted.
  static BorrowedServices countedPopups(int& popups) {
    BorrowedServices services = identityServices();
    services.popups.showMessage = [&popups](TKRVProblem&, const QString&, bool, int, QPointer<QWidget>&) {
      ++popups;
      return 0;
    };
    services.popups.showCorrect = [&popups](TKRVProblem&, QWidget*) { ++popups; };
    return services;
  }

  ScopedObjectFactory fields{ObjectKind::InputField, [] { return std::make_unique<LineAnswer>(); }};
  int changes = 0;
  int popups = 0;
  ScopedBorrowedServices services{countedPopups(popups)};
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  TKRVProblem problem;
  QWidget window;
  TKRVFrameHostWidget* host = nullptr;
  QLabel* marker = nullptr;
};

TEST_F(Played, TheTopLeftAnswerControlTakesTheFocusTheHighlightAndTheArrowMarker) {
  // S1 is placed first, in the right frame, level with S2 in the left one.
  load(
      ("<krv unroll=\"1\"><objects><field name=\"S1\"/><field name=\"S2\"/></objects>"
       "<windows><window name=\"L\">" + controlStep("L1", {}, "<control name=\"S2\"/>") +
       "</window><window name=\"R\">" + controlStep("R1", {}, "<control name=\"S1\"/>") +
       "</window></windows><layout type=\"leftright\"><frame window=\"L\"/><frame window=\"R\"/></layout>"
       "<controller><display step=\"R1\"/><display step=\"L1\"/></controller></krv>")
          .toUtf8());
  show();
  problem.SetArrowMarker(marker);
  problem.Display(*host);
  ASSERT_EQ(problem.ObjectManager().ControlCount(), 2);
  QWidget* s1 = problem.ObjectManager().Controls(0)->control;
  QWidget* s2 = problem.ObjectManager().Controls(1)->control;
  ASSERT_EQ(s1->mapTo(&window, QPoint()).y(), s2->mapTo(&window, QPoint()).y());
  EXPECT_TRUE(s2->hasFocus());
  EXPECT_EQ(problem.ExerciseState(), esWaitingInput);

  TKRVFramePanelWidget& left = *host->Panels().at(0);
  TKRVFramePanelWidget& right = *host->Panels().at(1);
  const QImage picture = host->grab().toImage();
  const auto border = [&](const QWidget& panel) {
    return picture.pixelColor(panel.x(), panel.y() + panel.height() / 2);
  };
  EXPECT_EQ(border(left), QColor(51, 102, 204));
  EXPECT_EQ(border(right), QColor(192, 192, 192));

  ASSERT_TRUE(marker->isVisible());
  EXPECT_EQ(marker->x(), left.mapTo(&window, QPoint()).x() - 6);
  EXPECT_EQ(marker->y() + marker->height() / 2, s2->mapTo(&window, QPoint(0, s2->height() / 2)).y());

  // The marker follows the focus, and hides once nothing waits for input.
  s1->setFocus();
  problem.UpdateLayout();
  EXPECT_EQ(marker->x(), right.mapTo(&window, QPoint()).x() - 6);
  problem.SetExerciseState(esPaused);
  problem.PlaceArrowMarker();
  EXPECT_FALSE(marker->isVisible());
}

TEST_F(Played, InTestModeAnExerciseThatIsNoTestItemShowsOnlyANotice) {
  load(exercise(step("A"), {"A"}, {}, "<meta name=\"notest\" value=\"yes\"/>"));
  problem.SetTestMode(true);
  problem.Display(*host);
  EXPECT_TRUE(host->Panels().isEmpty());
  EXPECT_EQ(problem.ExerciseState(), esNotStarted);
  EXPECT_EQ(changes, 1);
  const auto* notice = host->findChild<QLabel*>();
  ASSERT_TRUE(notice);
  EXPECT_EQ(text(notice->text()), "This problem can not be displayed as a test item.");
  EXPECT_EQ(notice->pos(), QPoint(10, 10));
  EXPECT_EQ(notice->size(), notice->sizeHint());

  // A second display replaces the notice instead of stacking another.
  problem.Display(*host);
  EXPECT_EQ(host->findChildren<QLabel*>().size(), 1);
}

TEST_F(Played, AStepThatWaitedAndPausesIsReadBeforeTheNextShows) {
  load(exercise(step("S1", "pause=\"1\"", "<text>First</text><control name=\"S1\"/>") + step("S2"), {"S1", "S2"}));
  problem.Display(*host);
  TKRVStep& first = *problem.WindowManager().FindStep("S1");
  EXPECT_EQ(shown(view()), "|First|[S1]");
  EXPECT_EQ(problem.ExerciseState(), esWaitingInput);
  EXPECT_TRUE(first.WaitsForCheck());  // set by placing S1

  EXPECT_FALSE(check("21"));
  EXPECT_EQ(problem.Tries(), 1);
  EXPECT_TRUE(problem.CheckMade());
  EXPECT_TRUE(problem.Attempted());
  EXPECT_FALSE(problem.AllAnswersCorrect());
  EXPECT_TRUE(check("22"));
  EXPECT_TRUE(problem.AllAnswersCorrect());
  problem.NextStep();
  EXPECT_EQ(problem.ExerciseState(), esPaused);
  EXPECT_EQ(shown(view()), "|First|[S1]");
  EXPECT_EQ(problem.Tries(), 0);
  EXPECT_TRUE(problem.CheckMade());
  problem.NextStep();
  EXPECT_EQ(shown(view()), "|First|[S1]||S2");
  EXPECT_FALSE(problem.CheckMade());  // cleared by the step shown
  EXPECT_EQ(problem.ExerciseState(), esComplete);

  // Showing a step clears its mark before its content loads.
  answer("S1").done = false;
  problem.DisplayStep("S1", {}, false);
  EXPECT_TRUE(first.WaitsForCheck());
  answer("S1").done = true;
  problem.DisplayStep("S1", {}, false);
  EXPECT_FALSE(first.WaitsForCheck());
  EXPECT_FALSE(problem.WindowManager().FindStep("S2")->WaitsForCheck());
}

TEST_F(Played, UnrollShowsEveryStepAndStartOverAndResetBeginAgain) {
  const QString steps = step("A") + step("B", "pause=\"1\"") + step("C", {}, "<text>C</text><control name=\"S1\"/>");
  load(exercise(steps, {"A", "B", "C"}, "unroll=\"1\""));
  problem.Display(*host);
  EXPECT_EQ(shown(view()), "|A||B||C|[S1]");
  EXPECT_EQ(problem.ExerciseState(), esWaitingInput);

  edit(0)->setText("5");
  problem.SetTries(2);
  const int before = changes;
  problem.StartOver();
  EXPECT_EQ(problem.Tries(), 0);
  EXPECT_TRUE(edit(0)->text().isEmpty());
  EXPECT_EQ(changes, before + 1);

  problem.SetTries(1);
  problem.Reset();
  EXPECT_EQ(shown(view()), "|A||B||C|[S1]");
  EXPECT_EQ(problem.Tries(), 0);
  EXPECT_EQ(text(problem.CurrentStep()->Name()), "C");

  load(exercise(steps, {"A", "B", "C"}));
  problem.SetTestMode(true);
  problem.Display(*host);
  EXPECT_EQ(host->Panels().size(), 1);  // the earlier display's panel is gone
  EXPECT_EQ(shown(view()), "|A||B||C|[S1]");
  EXPECT_EQ(problem.ExerciseState(), esWaitingInput);
}

TEST_F(Played, MissingStepsAndFramelessWindows) {
  load(exercise(step("A", "pause=\"1\""), {"A"}));
  problem.Display(*host);
  EXPECT_TRUE(problem.DisplayStep("nosuch", {}, false));
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(text(presenter.messages()[0].text), "Step with name \"nosuch\" does not exist");
  EXPECT_EQ(text(problem.CurrentStep()->Name()), "A");

  // An empty name adds the header to the current step's window.
  problem.DisplayStep({}, "<rvxml><document><text>Header</text></document></rvxml>", false);
  EXPECT_EQ(shown(view()), "|A|Header");
  EXPECT_EQ(errorOf([&] { problem.DisplayStep("S9", {}, false); }), "Could not find window for step <S9>.");
}

TEST_F(Played, ReviewDataIsReadInAnyCaseAndWithDefaults) {
  load(exercise(step("S1", {}, "<control name=\"S1\"/>") + step("S2"), {"S1", "S2"}));
  loadReview(review("Step=\"S2\" STATE=\"Paused\" tries=\"x\" attempted=\"yes\"",
                    "<data name=\"S1\" value=\"21\"/><data name=\"NOPE\" value=\"1\"/><data value=\"2\"/>"));
  EXPECT_TRUE(problem.ReviewLoaded());
  EXPECT_EQ(text(problem.ReviewStep()), "S2");
  EXPECT_EQ(problem.ReviewState(), esPaused);
  EXPECT_EQ(problem.ReviewTries(), 0);
  EXPECT_TRUE(problem.Attempted());
  EXPECT_EQ(text(answer("S1").response), "21");
  EXPECT_TRUE(presenter.messages().empty());

  loadReview(review("state=\"bogus\""));
  EXPECT_EQ(problem.ReviewState(), esNotStarted);

  // Another root changes nothing and counts as not loaded.
  load(exercise(step("S1"), {"S1"}));
  problem.SetReviewStep("S1");
  loadReview("<other step=\"S2\"/>");
  EXPECT_FALSE(problem.ReviewLoaded());
  EXPECT_EQ(text(problem.ReviewStep()), "S1");
  EXPECT_THROW(loadReview("<qxxreviewdata"), KrvError);
  EXPECT_THROW(problem.LoadReviewFile("/nonexistent/review.xml"), KrvError);

  // Unrolled and unfinished, the replay runs to the last display action's step.
  load(exercise(step("S1") + step("S2"), {"S1", "S2"}, "unroll=\"1\""));
  problem.SetReviewMode(true);
  loadReview(review("step=\"S1\" state=\"waitinginput\""));
  EXPECT_EQ(text(problem.ReviewStep()), "S2");
  loadReview(review("step=\"S1\" state=\"complete\""));
  EXPECT_EQ(text(problem.ReviewStep()), "S1");
}

TEST_F(Played, ASocraticAttemptWithoutReviewDataShowsAFixedVersion) {
  load(exercise(step("S1"), {"S1"}));
  problem.SetProblemType(ptSocratic);
  problem.SetReviewMode(true);
  loadReview("<other/>");
  EXPECT_EQ(problem.VersionMode(), 2);
  problem.SetNewVersion(false);
  loadReview("<other/>");
  EXPECT_EQ(problem.VersionMode(), 1);
  loadReview(review("socpointmult=\"0.5\"",
                    "<socraticsteps><socstep navto=\"A\"/><socstep navto=\"&lt;restart&gt;\"/>"
                    "<socstep navto=\"B\"/></socraticsteps>"));
  EXPECT_EQ(problem.VersionMode(), 1);
  EXPECT_EQ(problem.SocraticPointMultiplier(), 0.5);
  EXPECT_EQ(problem.SocraticReview(), QStringList{"B"});
}

// S1 asks for S1's answer, S2 for S2's, S3 ends; each waits for Check Answer.
QByteArray threeSteps(const QString& rootAttributes = {}) {
  return exercise(step("S1", {}, "<control name=\"S1\"/>") + step("S2", {}, "<control name=\"S2\"/>") + step("S3"),
                  {"S1", "S2", "S3"}, rootAttributes);
}

TEST_F(Played, DisplayReplaysASavedAttemptToItsStep) {
  load(threeSteps());
  problem.SetReviewMode(true);
  loadReview(review("step=\"s2\" state=\"WaitingInput\" tries=\"2\"",
                    "<data name=\"S1\" value=\"22\"/><data name=\"S2\" value=\"5\"/>"));
  problem.SetAttempted(false);
  problem.Display(*host);
  EXPECT_EQ(text(problem.CurrentStep()->Name()), "S2");
  EXPECT_EQ(problem.ExerciseState(), esWaitingInput);
  EXPECT_EQ(problem.Tries(), 2);
  EXPECT_TRUE(problem.Attempted());
  EXPECT_TRUE(answer("S1").done);  // S1's answer was graded and locked on the way
  EXPECT_FALSE(answer("S2").done);
  EXPECT_EQ(text(edit(0)->text()), "5");  // the restored response shows

  // Paused: the step's answers are finished and the placed controls forgotten.
  load(threeSteps());
  problem.SetReviewMode(true);
  loadReview(review("step=\"S2\" state=\"paused\"", "<data name=\"S2\" value=\"28\"/>"));
  problem.Display(*host);
  EXPECT_EQ(problem.ExerciseState(), esPaused);
  EXPECT_EQ(problem.ObjectManager().ControlCount(), 0);
  EXPECT_TRUE(answer("S2").done);
  EXPECT_FALSE(problem.Displaying());
}

TEST_F(Played, AReviewStepThatIsNeverReachedEndsTheReplay) {
  load(threeSteps());
  problem.SetReviewMode(true);
  problem.SetTestMode(true);
  loadReview(review("step=\"GONE\" state=\"waitinginput\""));
  problem.Display(*host);
  EXPECT_EQ(text(problem.CurrentStep()->Name()), "S3");
  EXPECT_EQ(shown(view()), "|[S1]||[S2]||S3");

  load(threeSteps());
  problem.SetReviewMode(true);
  loadReview(review("step=\"GONE\" state=\"waitinginput\""));
  problem.SetTestMode(false);
  problem.Display(*host);
  EXPECT_EQ(problem.ExerciseState(), esComplete);
}

TEST_F(Played, ReviewingShowsTheFinishedAttemptReadOnly) {
  load(threeSteps());
  problem.SetReviewMode(true);
  problem.SetReviewing(true);
  EXPECT_FALSE(problem.AcceptsInput());
  loadReview(review("step=\"S2\" state=\"waitinginput\"", "<data name=\"S2\" value=\"5\"/>"));
  problem.Display(*host);
  EXPECT_TRUE(answer("S2").done);
  EXPECT_FALSE(problem.AllCorrect());
  EXPECT_TRUE(edit(0)->isReadOnly());
}

TEST_F(Played, RestartRebuildsTheFramesAndReplaysToTheRememberedStep) {
  load(threeSteps());
  problem.SetReviewMode(true);
  problem.Display(*host);
  EXPECT_TRUE(check("22"));
  problem.NextStep();
  EXPECT_FALSE(check("27"));
  EXPECT_EQ(text(problem.CurrentStep()->Name()), "S2");
  const QPointer<TKRVFramePanelWidget> before = host->Panels().at(0);

  problem.Restart(*host);
  ASSERT_EQ(host->Panels().size(), 1);
  EXPECT_TRUE(before.isNull());
  EXPECT_EQ(text(problem.CurrentStep()->Name()), "S2");
  EXPECT_EQ(shown(view()), "|[S1]||[S2]");
  EXPECT_EQ(problem.Tries(), 1);
  EXPECT_TRUE(problem.AcceptsInput());
  EXPECT_FALSE(problem.Restarting());
  EXPECT_FALSE(answer("S1").acceptedAtFinish);  // the replay graded the stored answer

  // A step whose window has no frame raises; the marks and the tries come back.
  problem.Controller().AddDisplay("S9");
  problem.SetTries(3);
  problem.SetExerciseState(esComplete);
  EXPECT_EQ(errorOf([&] { problem.Restart(*host); }), "Could not find window for step <S9>.");
  EXPECT_FALSE(problem.Restarting());
  EXPECT_EQ(problem.Tries(), 3);
}

TEST_F(Played, StepsRenderForPrintingUpToTheCurrentOneWithOpenedDetours) {
  load(exercise(step("A") + "<step name=\"B\" pause=\"1\"><detour><step name=\"D1\"/><step name=\"D2\"/></detour>"
                    "<rvxml><document><text>B</text></document></rvxml></step>" +
                    step("D1") + step("D2", "newline=\"sameline\"") + step("C", {}, "<text>C</text><control name=\"S1\"/>") +
                    step("E"),
                {"A", "B", "C", "E"}));
  problem.Display(*host);
  problem.RevealStep("B");
  problem.NextStep();
  ASSERT_EQ(text(problem.CurrentStep()->Name()), "C");

  rt::RichView page;
  page.setStyles(problem.SharedStyleSheet());
  problem.RenderStepsForPrint({&page});
  EXPECT_EQ(shown(page), shown(view()));
  EXPECT_EQ(shown(page), "|A||B|D1D2||C|[S1]");
  ASSERT_EQ(problem.ObjectManager().ControlCount(), 2);  // placed again in the page
}

QByteArray sample() {
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/examples/runtime.krvgs"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

TEST_F(Played, TheSampleAttemptReplaysToItsSecondStep) {
  load(sample());
  problem.SetReviewMode(true);
  problem.LoadReviewFile(QStringLiteral(KRV_SOURCE_DIR "/examples/runtime-review.xml"));
  problem.Display(*host);
  EXPECT_EQ(text(problem.CurrentStep()->Name()), "Perimeter");
  EXPECT_EQ(problem.ExerciseState(), esWaitingInput);
  EXPECT_EQ(problem.Tries(), 1);
  EXPECT_TRUE(problem.Attempted());
  EXPECT_EQ(text(edit(0)->text()), "20");
}

// The sample played as the player shows it; the picture is written for a look.
TEST_F(Played, TheSampleGuidedSolutionPlaysInThePlayerWindow) {
  window.resize(800, 640);
  host->setGeometry(16, 20, 780, 600);
  marker->setText(QStringLiteral("\u25B6"));
  marker->setStyleSheet(QStringLiteral("color: rgb(51,102,204)"));
  marker->resize(12, 14);
  load(sample());
  problem.SetPreviewMode(true);
  problem.SetArrowMarker(marker);
  show();
  problem.Display(*host);
  EXPECT_EQ(problem.ExerciseState(), esPaused);
  problem.NextStep();
  ASSERT_EQ(problem.ExerciseState(), esWaitingInput);
  EXPECT_EQ(text(problem.CurrentStep()->Name()), "Perimeter");
  ASSERT_EQ(problem.ObjectManager().ControlCount(), 1);
  EXPECT_TRUE(edit(0)->hasFocus());
  EXPECT_TRUE(marker->isVisible());
  edit(0)->setText(QStringLiteral("22"));
  const QImage picture = window.grab().toImage();
  EXPECT_TRUE(picture.save(QStringLiteral(KRV_BINARY_DIR "/runtime.png")));

  problem.RevealStep("Perimeter");  // the student asks for help
  EXPECT_EQ(shown(view(1)), "|How many metres of fence go round it? [S1]|A rectangle has two long sides and two "
                            "short ones.|So the fence is 7 + 4 + 7 + 4 metres long.");
  EXPECT_EQ(problem.ExerciseState(), esPaused);
}

// A value that review data can restore: kept until new numbers are asked for.
class RestorableValue : public FakePropertyObject {
 public:
  RestorableValue() : FakePropertyObject(ObjectKind::Variable, QStringLiteral("var")) {}
  void Generate() override {
    if (value.isEmpty()) value = QString::number(++draws);
  }
  void ResetValues() override {
    if (!restored) value.clear();
  }
  void Rerandomize() override {
    restored = false;
    value.clear();
  }
  void LoadState(const xml::Element& data) override {
    value = data.attribute(u"value");
    restored = true;
  }
  QString value;
  bool restored = false;
  int draws = 0;
};

TEST_F(Played, DisplayKeepsTheValuesOfTheSavedAttemptAndNewValuesForgetThem) {
  load(exercise(step("A"), {"A"}));
  auto& value = addFake<RestorableValue>(problem, ObjectKind::Variable, "V1");
  problem.SetReviewMode(true);
  loadReview(review("attempted=\"1\"", "<data name=\"V1\" value=\"7\"/>"));
  problem.Display(*host);
  EXPECT_EQ(text(value.value), "7");
  EXPECT_TRUE(problem.Attempted());

  GenerateValues(problem);  // a new attempt
  EXPECT_EQ(text(value.value), "1");
  EXPECT_FALSE(problem.Attempted());
}

}  // namespace
}  // namespace krv
