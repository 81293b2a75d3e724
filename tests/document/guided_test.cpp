#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "core/variant.h"
#include "document/control_info.h"
#include "document/controller.h"
#include "document/detour.h"
#include "document/err_label.h"
#include "document/layout_manager.h"
#include "document/message.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/window_manager.h"
#include "fake_objects.h"
#include "view_text.h"
#include "fake_services.h"
#include "platform/errors.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/style_sheet.h"
#include "platform/ui/scripted_presenter.h"
#include "platform/xml/document.h"
#include "support/error_of.h"
#include "support/fake_frame_panel.h"

namespace krv {
namespace {

std::string text(const QString& s) { return s.toStdString(); }

QByteArray exercise(const QString& body, const QString& type = "guided") {
  return QStringLiteral("<krv><meta name=\"problemtype\" value=\"%1\"/>%2</krv>").arg(type, body).toUtf8();
}

QString textRvxml(const QString& words) {
  return QStringLiteral("<rvxml><document stringtags=\"0\"><text>%1</text></document></rvxml>").arg(words);
}

// The message written into an element "m", as text.
std::string written(const TKRVMessage& message) {
  xml::Document document;
  message.SaveToXML(document.createDocumentElement("m"));
  return text(document.documentElement().toXml());
}

TKRVMessage readMessage(TKRVProblem& problem, const QString& xmlText) {
  const xml::Document document = xml::Document::parse(xmlText.toUtf8());
  TKRVMessage message(&problem);
  message.LoadFromXML(document.documentElement());
  return message;
}

// Conditions evaluate "1" to true, blank text to 0 and fail on anything else.
BorrowedServices conditionServices() {
  BorrowedServices services = identityServices();
  services.expressions.evaluate = [](TKRVProblem&, const QString& condition) {
    if (condition.trimmed().isEmpty()) return Variant(std::int64_t(0));
    if (condition == "1") return Variant(std::int64_t(1));
    throw KrvError("cannot evaluate");
  };
  return services;
}

TEST(Message, ReadsAndWritesItsAttributesAndChildren) {
  TKRVProblem problem;
  TKRVMessage bare = readMessage(problem, "<m/>");
  EXPECT_EQ(bare.Cw(), 70);
  EXPECT_EQ(bare.Ch(), 0);
  EXPECT_EQ(written(bare), "<m cw=\"70\" ch=\"0\"/>");
  EXPECT_EQ(text(bare.GetDescription()), "");

  TKRVMessage conditional = readMessage(problem, "<m cw=\"x\"><expr>first</expr><other/><expr>1</expr></m>");
  EXPECT_EQ(text(conditional.Condition()), "1");
  EXPECT_FALSE(conditional.IsEmpty());
  EXPECT_EQ(written(conditional), "<m cw=\"70\" ch=\"0\"><expr>1</expr></m>");

  TKRVMessage steps = readMessage(problem, "<m cw=\"50\"><display step=\"A\"/><display step=\"B\"/></m>");
  EXPECT_EQ(text(steps.GetDescription()), "A,B, 50 x auto");
  steps.RenameStep("a", "C");
  EXPECT_EQ(text(steps.GetStepsCommaText()), "C,B");
}

TEST(Message, ConditionDecidesWhetherItApplies) {
  const ScopedBorrowedServices services(conditionServices());
  TKRVProblem problem;
  TKRVMessage message(&problem);
  EXPECT_TRUE(message.ConditionHolds());
  message.SetCondition("1");
  EXPECT_TRUE(message.ConditionHolds());
  message.SetCondition("   ");
  EXPECT_TRUE(message.IsEmpty());
  EXPECT_FALSE(message.ConditionHolds());
  message.SetCondition("~nope");
  const QStringList log = *problem.ParseLog();
  EXPECT_FALSE(message.ConditionHolds());
  EXPECT_EQ(*problem.ParseLog(), log);
  EXPECT_TRUE(problem.ActivityLog().isEmpty());
}

TEST(Message, ShowPopupGoesThroughThePopupService) {
  BorrowedServices fake = identityServices();
  QStringList shown;
  fake.popups.showFeedback = [&](TKRVMessage& message, bool modal, bool) {
    shown << message.GetStepsCommaText() + (modal ? " modal" : "");
    return modal ? 123 : 0;
  };
  const ScopedBorrowedServices services(fake);
  TKRVMessage message;
  message.AddStep("A");
  EXPECT_EQ(message.ShowPopup(true), 123);
  EXPECT_EQ(message.ShowPopup(false), 0);
  EXPECT_EQ(shown, QStringList({"A modal", "A"}));
}

TEST(Message, RenderStepsJoinsStepsByTheirLineModes) {
  TKRVProblem problem;
  problem.LoadFromBytes(exercise("<windows><window name=\"W\"><step name=\"A\">" + textRvxml("a") +
                                 "</step><step name=\"B\" newline=\"sameline\">" + textRvxml("b") +
                                 "</step><step name=\"C\" newline=\"nextline\">" + textRvxml("c") +
                                 "</step></window></windows>"));
  TKRVMessage message(&problem);
  for (const char* name : {"A", "A", "W", "missing", "B", "C"}) message.AddStep(name);
  rt::RichDoc doc;
  doc.appendText("old");
  message.RenderSteps(doc, true);
  std::string shown;
  for (int i = 0; i < doc.count(); ++i) shown += (doc.item(i).newParagraph ? "|" : "") + text(doc.item(i).text);
  EXPECT_EQ(shown, "|a||ab|c");
}

TEST(Step, ReadsAndWritesItsFlagsMessagesDetourAndContent) {
  TKRVProblem problem;
  problem.LoadFromBytes(exercise(
      "<windows><window name=\"W\">"
      "<step name=\"A\" newline=\"SameLine\" pause=\"yes\" clear=\"no\">" + textRvxml("a") +
      "<detour><step name=\"B\"/><step/></detour><msgcorrect><display step=\"B\"/></msgcorrect>"
      "<msgwrong/><msgwrong><display step=\"B\"/></msgwrong><msgfinal cw=\"40\"/></step>"
      "<step name=\"B\" newline=\"foo\" import=\"1\"/></window></windows>"
      "<controller><display step=\"A\"/><!-- kept out --><junk/>text</controller>"));
  EXPECT_EQ(problem.ParseLog()->join("|").toStdString(),
            "[Warning] A detour step of step A has no name: it is not written back|"
            "[Warning] Unknown newline <foo>: it reads as \"addblank\" and is saved as written|[Unknown Element]|<junk/>");
  auto* a = dynamic_cast<TKRVStep*>(problem.FindElement("a"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->NewLine(), TKRVLineMode::SameLine);
  EXPECT_TRUE(a->Pause());
  EXPECT_EQ(a->WrongMessageCount(), 2);
  EXPECT_TRUE(a->CorrectMessage().CorrectStyle());
  EXPECT_EQ(a->Detour().Count(), 2);

  const QString saved = QString::fromUtf8(problem.SaveToBytes());
  const qsizetype start = saved.indexOf("<windows>");
  const QString windows = saved.mid(start, saved.indexOf("</windows>") - start);
  EXPECT_TRUE(windows.startsWith(
      "<windows><window name=\"W\"><step name=\"A\" pause=\"1\" newline=\"sameline\">"
      "<msgwrong cw=\"70\" ch=\"0\"><display step=\"B\"/></msgwrong>"
      "<msgcorrect cw=\"70\" ch=\"0\"><display step=\"B\"/></msgcorrect>"
      "<detour><step name=\"B\"/></detour><rvxml>"))
      << text(windows);
  // The newline word it does not know is written back as the author wrote it.
  EXPECT_TRUE(windows.endsWith("<step name=\"B\" import=\"1\" newline=\"foo\"/></window>")) << text(windows);

  // A detour of nameless steps only is not written, as reading it back would give none.
  TKRVProblem nameless;
  nameless.LoadFromBytes(exercise("<windows><window name=\"W\"><step name=\"A\"><detour><step fame=\"B\"/></detour>"
                                  "</step></window></windows>"));
  const QByteArray once = nameless.SaveToBytes();
  EXPECT_FALSE(once.contains("detour")) << once.toStdString();
  TKRVProblem again;
  again.LoadFromBytes(once);
  EXPECT_EQ(again.SaveToBytes(), once);

  // A detour is only read in a guided solution; elsewhere it is said and written back as written.
  TKRVProblem plain;
  plain.LoadFromBytes(exercise("<windows><window name=\"W\"><step name=\"A\"><detour><step name=\"B\"/></detour>"
                               "</step></window></windows>",
                               "exercise"));
  EXPECT_TRUE(plain.ParseLog()->join('\n').contains("A detour in an exercise that is not a guided solution"));
  EXPECT_EQ(plain.SaveToBytes().count("<detour><step name=\"B\"/></detour>"), 1);
}

// A step's text stands apart from the file's type declaration once read: the entities
// it refers to are read as their content and written back so.
TEST(Step, EntitiesOfTheFilesOwnDeclarationsAreReadAsTheirContent) {
  struct Case {
    const char* entities;
    const char* content;
    const char* saved;
  } cases[] = {
      {"<!ENTITY y \"hello\">", "<text>a &y; b</text>", "<text>a hello b</text>"},
      {"<!ENTITY y \"hel\"><!ENTITY z \"&y;lo\">", "<text>&z;</text>", "<text>hello</text>"},
      {"<!ENTITY t \"<text>x &amp; y</text>\">", "&t;", "<text>x &amp; y</text>"},
  };
  for (const Case& c : cases) {
    TKRVProblem problem;
    problem.LoadFromBytes(QStringLiteral("<!DOCTYPE krv [%1]><krv><windows><window name=\"W\"><step name=\"S\">"
                                         "<rvxml><document>%2</document></rvxml></step></window></windows></krv>")
                              .arg(c.entities, c.content)
                              .toUtf8());
    const QString saved = QString::fromUtf8(problem.SaveToBytes());
    EXPECT_TRUE(saved.contains(QStringLiteral("<document>%1</document>").arg(c.saved))) << text(saved);
  }
}

QByteArray guidedSample() {
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/examples/guided.krvgs"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

TEST(Step, TheGuidedSampleSavesTheSameBytesTwice) {
  TKRVProblem problem;
  problem.LoadFromBytes(guidedSample());
  EXPECT_TRUE(problem.ParseLog()->isEmpty()) << text(problem.ParseLog()->join("\n"));
  const QByteArray once = problem.SaveToBytes();
  TKRVProblem again;
  again.LoadFromBytes(once);
  EXPECT_EQ(again.SaveToBytes().toStdString(), once.toStdString());
  for (const char* kept : {"<expr>~S1 &lt; ~V1</expr>", "<msgfinal cw=\"60\" ch=\"8\">", "newline=\"sameline\"",
                           "<step name=\"Help2\" pause=\"1\" newline=\"nextline\">", "name=\"S1.output\""})
    EXPECT_TRUE(once.contains(kept)) << kept;
}

std::string savedWhileAuthoring(const QByteArray& bytes) {
  TKRVProblem problem;
  problem.LoadFromBytes(bytes);
  problem.SetAuthoring(true);
  return problem.SaveToBytes().toStdString();
}

TEST(Step, WhileAuthoringContentIsWrittenInNormalFormAndWhatCannotBeReadStays) {
  const std::string once = savedWhileAuthoring(guidedSample());
  EXPECT_EQ(savedWhileAuthoring(QByteArray::fromStdString(once)), once);
  EXPECT_NE(once.find("<text textstyle=\"Normal.1\">Solve x - 3 = </text>\r\n"), std::string::npos);

  // An element the rich text does not know keeps the whole content as it was;
  // so do windows that cannot be found by name.
  const QString odd = "<rvxml><document><text>a</text><krvsym code=\"1\"/></document></rvxml>";
  const std::string saved = savedWhileAuthoring(
      exercise("<windows><window name=\"W\"><step name=\"A\">" + odd + "</step></window><window name=\"w\"/>"
               "<window><step name=\"Z\"/></window></windows>"));
  EXPECT_NE(saved.find(text(odd)), std::string::npos) << saved;
  EXPECT_NE(saved.find("</window><window name=\"w\"/><window><step name=\"Z\"/></window></windows>"),
            std::string::npos)
      << saved;
}

TEST(Step, NamesAreUniqueAndRenamesAndDeletionsReachEveryReference) {
  TKRVProblem problem;
  problem.LoadFromBytes(exercise(
      "<windows><window name=\"W\"><step name=\"A\"/><step name=\"B\"><detour><step name=\"a\"/></detour>"
      "<msgwrong><display step=\"A\"/></msgwrong></step><step name=\"C\"><detour><step name=\"A\"/></detour>"
      "</step></window></windows><controller><display step=\"B\"/><display step=\"C\"/></controller>"));
  TKRVWindow& window = problem.WindowManager().GetWindow(0);
  EXPECT_EQ(errorOf([&] { window.AddStep("w"); }), "Element with the name w already exists.");
  EXPECT_EQ(window.StepCount(), 3);

  window.GetStep(window.IndexOfStep("a")).SetName("D");
  TKRVStep& b = *problem.WindowManager().FindStep("b");
  EXPECT_EQ(text(b.Detour().GetItem(0)), "D");
  EXPECT_EQ(text(b.GetWrongMessage(0).GetStep(0)), "D");
  problem.Controller().AddDisplay("d");
  window.GetStep(window.IndexOfStep("D")).SetName("E");
  EXPECT_EQ(problem.Controller().IndexOfDisplay("E"), 2);

  window.DeleteStep(*problem.WindowManager().FindStep("E"));
  EXPECT_EQ(b.Detour().Count(), 0);
  EXPECT_EQ(problem.WindowManager().FindStep("C")->Detour().Count(), 0);
  EXPECT_EQ(problem.FindElement("E"), nullptr);
}

// The steps of a window's editor are deleted at once when the builder merges them:
// the document comes out as deleting them one name after the other leaves it. Each
// name takes the step FindStep finds then (the last window first; a name given
// again, or unknown, takes nothing more), every detour forgets the steps that went,
// and a current step that went is forgotten.
TEST(WindowManager, StepsDeletedAtOnceGoAsWhenDeletedOneAfterTheOther) {
  const QByteArray bytes = exercise(
      "<windows><window name=\"W\"><step name=\"A\"><detour><step name=\"b\"/><step name=\"E\"/>"
      "<step name=\"C\"/></detour></step><step name=\"B\"/><step name=\"C\"/></window>"
      "<window name=\"V\"><step name=\"D\"><detour><step name=\"B\"/></detour></step><step name=\"E\"/></window>"
      "</windows><controller><display step=\"A\"/><display step=\"D\"/></controller>");
  const QStringList names{"b", "E", "b", "nope", "e"};
  const auto state = [](TKRVProblem& problem) {
    std::string result;
    for (int w = 0; w < problem.WindowManager().WindowCount(); ++w) {
      const TKRVWindow& window = problem.WindowManager().GetWindow(w);
      result += text(window.Name()) + ":";
      for (int i = 0; i < window.StepCount(); ++i) {
        TKRVStep& step = window.GetStep(i);
        result += " " + text(step.Name()) + "(";
        for (int k = 0; k < step.Detour().Count(); ++k) result += text(step.Detour().GetItem(k));
        result += ")";
      }
      result += " | ";
    }
    const bool found = problem.FindElement("B") || problem.FindElement("E");
    return result + "current " + (problem.CurrentStep() ? text(problem.CurrentStep()->Name()) : "none") +
           (found ? " found" : "");
  };
  TKRVProblem atOnce, oneByOne;
  for (TKRVProblem* problem : {&atOnce, &oneByOne}) {
    problem->LoadFromBytes(bytes);
    problem->SetCurrentStep(problem->WindowManager().FindStep("E"));
  }
  atOnce.DeleteSteps(names);
  for (const QString& name : names) {
    if (TKRVStep* step = oneByOne.WindowManager().FindStep(name)) oneByOne.WindowManager().DeleteStep(*step);
  }
  EXPECT_EQ(state(atOnce), state(oneByOne));
  EXPECT_EQ(state(atOnce), "W: A(C) C() | V: D() | current none");
}

std::string order(const TKRVWindow& window) {
  std::string result;
  for (int i = 0; i < window.StepCount(); ++i)
    result += text(window.GetStep(i).Name()) + std::to_string(window.GetStep(i).DetourLevel()) + " ";
  return result;
}

TEST(WindowManager, SortsStepsByDisplayOrderWithDetoursAfterTheirOwners) {
  TKRVProblem problem;
  problem.LoadFromBytes(exercise(
      "<windows><window name=\"W\"><step name=\"X\"/><step name=\"D\"/><step name=\"B\"/><step name=\"C\"/>"
      "<step name=\"A\"><detour><step name=\"C\"/><step name=\"D\"/></detour></step><step name=\"Y\"/>"
      "</window></windows><controller><display step=\"A\"/><display step=\"C\"/><display step=\"B\"/></controller>"));
  // The display action of a detour step is dropped.
  EXPECT_EQ(problem.Controller().ActionCount(), 2);
  EXPECT_EQ(order(problem.WindowManager().GetWindow(0)), "A0 C1 D1 B0 X0 Y0 ");

  // Cycles end: Q in its own detour, B -> C -> B.
  TKRVProblem cyclic;
  cyclic.LoadFromBytes(exercise(
      "<windows><window name=\"W\"><step name=\"Q\"><detour><step name=\"Q\"/></detour></step>"
      "<step name=\"C\"><detour><step name=\"B\"/></detour></step>"
      "<step name=\"B\"><detour><step name=\"C\"/></detour></step>"
      "<step name=\"P\"><detour><step name=\"B\"/><step name=\"Q\"/></detour></step></window></windows>"
      "<controller><display step=\"P\"/></controller>"));
  EXPECT_EQ(order(cyclic.WindowManager().GetWindow(0)), "P0 B1 C2 Q1 ");
  EXPECT_EQ(cyclic.ActivityLog().size(), 2);

  // A display names its step in any letter case.
  TKRVProblem cased;
  cased.LoadFromBytes(exercise(
      "<windows><window name=\"W\"><step name=\"X\"/><step name=\"b\"/><step name=\"\xc3\x84rea\"/></window>"
      "</windows><controller><display step=\"\xc3\xa4REA\"/><display step=\"B\"/></controller>"));
  EXPECT_EQ(order(cased.WindowManager().GetWindow(0)), "\xc3\x84rea0 b0 X0 ");
}

// A guided solution shown in one fake frame; controls named "S..." are answer
// controls.
class Running : public ::testing::Test {
 protected:
  void load(const QString& steps, const QString& displays, const QString& attributes = {}) {
    problem_.LoadFromBytes(QStringLiteral("<krv %1><meta name=\"problemtype\" value=\"guided\"/>"
                                          "<windows><window name=\"W\">%2</window><window name=\"Loose\">"
                                          "<step name=\"Q\"/></window></windows><layout type=\"full\">"
                                          "<frame window=\"W\"/></layout><controller>%3</controller></krv>")
                               .arg(attributes, steps, displays)
                               .toUtf8());
    problem_.LayoutManager().BuildPanels(host_);
    panel().onLoad = [this](const QString& content) {
      if (content.contains("<control name=\"S")) problem_.CurrentStep()->SetWaitsForCheck(true);
    };
  }
  FakeFramePanel& panel() { return host_.panel(0); }
  // Advances to the next stop, as moving on does; the words shown on the way.
  QString move() {
    const size_t before = panel().loads.size();
    while (!problem_.Controller().Advance()) {
    }
    QStringList shown;
    for (size_t i = before; i < panel().loads.size(); ++i) {
      const QString& content = panel().loads[i].first;
      const qsizetype start = content.indexOf("<text>") + 6;
      shown << content.mid(start, content.indexOf("</text>") - start);
    }
    return shown.join(" ");
  }

  ui::ScriptedPresenter presenter_;
  ui::PresenterScope scope_{presenter_};
  FakeFrameHost host_;
  TKRVProblem problem_;
};

QString step(const QString& name, const QString& attributes = {}, const QString& words = {}) {
  return QStringLiteral("<step name=\"%1\" %2>%3</step>").arg(name, attributes, textRvxml(words.isEmpty() ? name : words));
}

QString displays(const QStringList& names) {
  QString result;
  for (const QString& name : names) result += QStringLiteral("<display step=\"%1\"/>").arg(name);
  return result;
}

TEST_F(Running, AdvanceShowsStepsUntilOnePauses) {
  load(step("A") + step("B", "pause=\"1\" newline=\"sameline\"") + step("C", "pause=\"1\" clear=\"1\""),
       displays({"A", "B", "C"}));
  EXPECT_EQ(text(move()), "A B");
  EXPECT_EQ(problem_.ExerciseState(), esPaused);
  EXPECT_EQ(panel().loads[1].second, TKRVLineMode::SameLine);
  EXPECT_EQ(text(problem_.CurrentStep()->Name()), "B");
  EXPECT_EQ(text(move()), "C");
  EXPECT_EQ(panel().clears, 1);
  EXPECT_EQ(problem_.ProgressPercent(), 75);
  EXPECT_EQ(text(move()), "");
  EXPECT_EQ(problem_.ExerciseState(), esComplete);
  EXPECT_EQ(problem_.ProgressPercent(), 100);
}

TEST_F(Running, UnrollTestModeAndAnEmptyListRunThrough) {
  load(step("A") + step("B", "pause=\"1\"") + step("C", "pause=\"1\""), displays({"A", "B", "C"}), "unroll=\"1\"");
  EXPECT_EQ(text(move()), "A B C");
  EXPECT_EQ(problem_.Controller().Index(), 3);

  problem_.Controller().Rewind();
  problem_.SetUnroll(false);
  problem_.SetTestMode(true);
  EXPECT_EQ(text(move()), "A B C");
  EXPECT_EQ(problem_.ExerciseState(), esWaitingInput);

  TKRVProblem empty;
  empty.SetExerciseState(esPaused);
  EXPECT_TRUE(empty.Controller().Advance());
  EXPECT_EQ(empty.ExerciseState(), esComplete);
}

TEST_F(Running, AnswerControlsMissingStepsAndFramelessWindowsStop) {
  load(step("A", {}, "<control name=\"S1\"/>") + step("B"), displays({"A", "Nope", "B", "Q"}));
  move();
  EXPECT_EQ(problem_.ExerciseState(), esWaitingInput);
  EXPECT_EQ(problem_.Controller().Index(), 1);

  move();
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_EQ(text(presenter_.messages()[0].text), "Step with name \"Nope\" does not exist");
  EXPECT_EQ(text(problem_.CurrentStep()->Name()), "A");

  EXPECT_EQ(errorOf([&] { move(); }), "Could not find window for step <Q>.");
}

TEST(Controller, ProgressRoundsHalvesToEven) {
  TKRVProblem problem;
  for (int i = 0; i < 7; ++i) problem.Controller().AddDisplay(QString::number(i));
  std::vector<int> percents;
  ui::ScriptedPresenter quiet;
  const ui::PresenterScope scope(quiet);
  for (int i = 0; i < 4; ++i) {
    percents.push_back(problem.Controller().ProgressPercent());
    problem.Controller().Advance();
  }
  EXPECT_EQ(percents, (std::vector<int>{0, 12, 25, 38}));
}

TEST_F(Running, DetoursOpenAndFinishInnermostFirst) {
  load(step("A", "pause=\"1\"") + step("B", "pause=\"1\"") +
           "<step name=\"H\"><detour><step name=\"X\"/><step name=\"Y\"/></detour>" + textRvxml("H") + "</step>" +
           step("X") + step("Y", "pause=\"1\" newline=\"sameline\"") +
           "<step name=\"Z\"><detour><step name=\"I\"/></detour>" + textRvxml("Z") + "</step>" + step("I"),
       displays({"A", "H", "B"}));
  EXPECT_EQ(text(move()), "A");
  problem_.RevealStep("H");
  EXPECT_TRUE(problem_.FindElement("H") && dynamic_cast<TKRVStep*>(problem_.FindElement("H"))->DetourTaken());
  EXPECT_EQ(panel().focuses, 1);
  EXPECT_EQ(panel().loads.size(), 3u);
  EXPECT_EQ(panel().loads[1].second, TKRVLineMode::NextLine);  // a detour starts a paragraph
  EXPECT_EQ(panel().loads[2].second, TKRVLineMode::SameLine);

  // A detour shown without a stop pauses; one opened again shows its steps again from
  // the first, once each, and is open once.
  problem_.RevealStep("Z");
  EXPECT_EQ(problem_.ExerciseState(), esPaused);
  EXPECT_EQ(panel().loads.size(), 4u);
  problem_.RevealStep("H");
  EXPECT_EQ(panel().loads.size(), 6u);
  EXPECT_EQ(panel().loads[4].second, TKRVLineMode::NextLine);
  problem_.RevealStep("Z");
  EXPECT_EQ(panel().loads.size(), 7u);
  EXPECT_EQ(problem_.Controller().DetourDepth(), 2);
  EXPECT_EQ(text(move()), "H B");  // every open detour is finished
  EXPECT_EQ(problem_.Controller().DetourDepth(), 0);

  problem_.Controller().Rewind();
  EXPECT_EQ(problem_.Controller().DetourDepth(), 0);
  EXPECT_EQ(text(move()), "A");
}


TEST_F(Running, NextStepLetsAStepThatWaitedAndPausesBeReadFirst) {
  load(step("A", "pause=\"1\"", "<control name=\"S1\"/>") + step("B"), displays({"A", "B"}));
  int changes = 0;
  problem_.OnChange = [&](TKRVProblem&) { ++changes; };
  problem_.NextStep();
  EXPECT_EQ(problem_.ExerciseState(), esWaitingInput);
  problem_.SetTries(2);
  problem_.NextStep();  // after the right answer
  EXPECT_EQ(problem_.ExerciseState(), esPaused);
  EXPECT_EQ(problem_.Tries(), 0);
  EXPECT_EQ(panel().loads.size(), 1u);
  problem_.NextStep();  // Continue
  EXPECT_EQ(panel().loads.size(), 2u);
  EXPECT_EQ(problem_.ExerciseState(), esComplete);
  EXPECT_EQ(changes, 3);
}

// A frame panel over a real rich view (or editor): content goes through the
// document's own loading, which places the live controls of its control items.
class ViewFramePanel : public QObject, public TKRVFramePanel {
 public:
  ViewFramePanel(TKRVProblem& problem, bool editor, QWidget* host) : problem_(problem) {
    if (editor)
      view_ = std::make_unique<rt::RichEdit>(host);
    else
      view_ = std::make_unique<rt::RichView>(host);
    view_->setStyles(problem.SharedStyleSheet());
    view_->show();
  }
  QObject* PanelObject() override { return this; }
  void SetBounds(const QRect& bounds) override { view_->setGeometry(bounds); }
  int ClientHeight() const override { return view_->height(); }
  int ContentHeight() override { return view_->documentHeight() + 4; }
  void SetScrollBarVisible(bool, bool) override {}
  void ClearContent() override { view_->clear(); }
  void LoadContent(const QString& rvxml, TKRVLineMode mode) override { problem_.LoadContent(*view_, rvxml, true, mode); }
  rt::RichView* View() override { return view_.get(); }
  void SetBorderColor(rtl::Color color) override { border = color; }

  rtl::Color border = rtl::clBlack;

 private:
  TKRVProblem& problem_;
  std::unique_ptr<rt::RichView> view_;
};

class ViewFrameHost : public TKRVFrameHost {
 public:
  int Width() const override { return 620; }
  int Height() const override { return 400; }
  int ClientWidth() const override { return 620; }
  int ClientHeight() const override { return 400; }
  TKRVFramePanel* CreateFramePanel(TKRVProblem& problem) override {
    panels.push_back(std::make_unique<ViewFramePanel>(problem, editors, &widget));
    return panels.back().get();
  }
  QWidget* HostWidget() override { return &widget; }

  QWidget widget;
  bool editors = false;
  std::vector<std::unique_ptr<ViewFramePanel>> panels;
};

QString controlStep(const QString& name, const QString& attributes, const QString& reference) {
  return QStringLiteral("<step name=\"%1\" %2><rvxml><document><control name=\"%3\"/></document></rvxml></step>")
      .arg(name, attributes, reference);
}

// A guided solution played in real frames, with an answer field S1.
class Playing : public ::testing::Test {
 protected:
  void load(const QString& steps, const QString& displayList, const QString& meta = {}) {
    problem.LoadFromBytes(QStringLiteral("<krv><meta name=\"problemtype\" value=\"guided\"/>%1"
                                         "<windows><window name=\"W\">%2</window></windows><layout type=\"full\">"
                                         "<frame window=\"W\"/></layout><controller>%3</controller></krv>")
                              .arg(meta, steps, displayList)
                              .toUtf8());
    addControlObject(problem, ObjectKind::InputField, "S1");
  }
  rt::RichView& view() { return *host.panels.back()->View(); }

  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  TKRVProblem problem;
  ViewFrameHost host;
};

TEST_F(Playing, DisplayMoveOnAndRestartShowTheStepsInTheirFrames) {
  load(step("A") + step("B", "pause=\"1\"") + controlStep("C", "pause=\"1\"", "S1") + step("D"),
       displays({"A", "B", "C", "D"}));
  problem.SetTries(3);
  problem.SetAllCorrect(false);
  problem.Display(host);
  EXPECT_EQ(shown(view()), "|A||B");
  EXPECT_EQ(problem.ExerciseState(), esPaused);
  EXPECT_TRUE(problem.AllCorrect());
  EXPECT_EQ(problem.Tries(), 0);
  EXPECT_EQ(problem.FrameHost(), &host);

  problem.NextStep();
  EXPECT_EQ(shown(view()), "|A||B||[S1]");
  EXPECT_EQ(problem.ExerciseState(), esWaitingInput);  // the answer field waits before the pause
  ASSERT_EQ(problem.ObjectManager().ControlCount(), 1);
  EXPECT_TRUE(qobject_cast<QLabel*>(problem.ObjectManager().Controls(0)->control.data()));

  problem.SetTries(2);
  problem.Restart(host);
  ASSERT_EQ(host.panels.size(), 2u);
  EXPECT_EQ(shown(view()), "|A||B");
  EXPECT_EQ(problem.Tries(), 2);
  EXPECT_FALSE(problem.Restarting());

  problem.NextStep();
  problem.NextStep();
  EXPECT_EQ(problem.ExerciseState(), esPaused);
  problem.NextStep();
  EXPECT_EQ(shown(view()), "|A||B||[S1]||D");
  EXPECT_EQ(problem.ExerciseState(), esComplete);
  EXPECT_EQ(problem.ProgressPercent(), 100);

  problem.SetTries(1);
  problem.Reset();  // a new run in the same frames
  EXPECT_EQ(shown(view()), "|A||B");
  EXPECT_EQ(problem.ExerciseState(), esPaused);
  EXPECT_EQ(problem.Tries(), 0);
}

TEST_F(Playing, InTestModeAnExerciseMarkedNotestShowsOnlyANotice) {
  load(step("A"), displays({"A"}), "<meta name=\"notest\" value=\"yes\"/>");
  problem.SetTestMode(true);
  problem.Display(host);
  EXPECT_TRUE(host.panels.empty());
  EXPECT_EQ(problem.ExerciseState(), esNotStarted);
  const auto* notice = host.widget.findChild<QLabel*>();
  ASSERT_TRUE(notice);
  EXPECT_EQ(text(notice->text()), "This problem can not be displayed as a test item.");
  EXPECT_EQ(notice->pos(), QPoint(10, 10));
}

TEST_F(Playing, TheEditingDisplayBindsStepsToTheirEditorAndMergesStepsShownInOne) {
  host.editors = true;
  load(step("A") + controlStep("B", "newline=\"sameline\"", "S1") + step("C"), displays({"A", "B", "C"}));
  problem.SetAuthoring(true);
  problem.SetEditingDisplay(true);
  problem.SetRenderAll(true);
  problem.Display(host);
  EXPECT_EQ(problem.Controller().ActionCount(), 1);
  EXPECT_EQ(problem.WindowManager().FindStep("B"), nullptr);
  TKRVStep& a = *problem.WindowManager().FindStep("A");
  auto& editor = dynamic_cast<rt::RichEdit&>(view());
  ASSERT_EQ(a.View(), &editor);
  EXPECT_EQ(shown(editor), "|A[S1]||C");
  ASSERT_EQ(problem.ObjectManager().ControlCount(), 1);
  EXPECT_EQ(problem.ObjectManager().Controls(0)->step, nullptr);  // B is gone

  // The step writes what its editor holds, with renamed object references.
  problem.ObjectNameChanged("s1", "S7");
  const QByteArray saved = problem.SaveToBytes();
  EXPECT_TRUE(saved.contains("<control name=\"S7\"")) << saved.toStdString();
  EXPECT_TRUE(saved.contains(">C</text>")) << saved.toStdString();

  editor.insertText("x");
  EXPECT_TRUE(editor.canUndo());
  problem.ClearUndo();
  EXPECT_FALSE(editor.canUndo());

  a.StoreContent(editor);
  EXPECT_TRUE(a.Content().contains("x")) << text(a.Content());
  host.panels.clear();
  EXPECT_EQ(a.View(), nullptr);
}

// While the builder shows a window's steps one after another in its editor, each step
// refreshes the controls it placed, and of the earlier ones only those whose refresh
// failed: the others would come out as they are. A failing control still shows its
// error label and logs each try as before.
TEST_F(Playing, EachStepOfTheEditingDisplayRefreshesTheControlsItPlaced) {
  host.editors = true;
  load(controlStep("A", {}, "S1") + controlStep("B", {}, "S2") + controlStep("C", {}, "S3") + step("D"),
       displays({"A", "B", "C", "D"}));
  LabelControlObject& failing = addControlObject(problem, ObjectKind::InputField, "S2");
  failing.refreshFailure = "Division by zero";
  addControlObject(problem, ObjectKind::InputField, "S3");
  problem.SetAuthoring(true);
  problem.SetEditingDisplay(true);
  problem.SetRenderAll(true);
  problem.Display(host);

  struct Case {
    const char* name;
    int refreshes;  // B, C and D each try S2 again
  };
  for (const Case& c : {Case{"S1", 1}, Case{"S2", 3}, Case{"S3", 1}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dynamic_cast<LabelControlObject&>(*problem.FindObject(c.name)).refreshes, c.refreshes);
  }
  EXPECT_EQ(problem.ActivityLog().filter("Error refreshing object S2").size(), 3);
  const TKRVObjectManager& manager = problem.ObjectManager();
  ASSERT_EQ(manager.ControlCount(), 3);
  const auto* label = dynamic_cast<TErrLabel*>(manager.Controls(2)->control.data());
  ASSERT_TRUE(label);  // made again by the last step, so last in the list
  EXPECT_EQ(label->text(), "!ERROR: S2");
}

// A step appended to a window refreshes the controls it placed; the earlier ones of
// that window are refreshed with them while they have records, that is while the steps
// of one move on share it: what a refresh of the whole text does.
TEST_F(Playing, AStepRefreshesItsControlsAndThoseOfTheWindowThatStillHaveRecords) {
  load(controlStep("A", {}, "S1") + controlStep("B", {}, "V1") + controlStep("C", {}, "V2") +
           controlStep("D", {}, "S2"),
       displays({"A", "B", "C", "D"}));
  addControlObject(problem, ObjectKind::Variable, "V1");
  addControlObject(problem, ObjectKind::Variable, "V2");
  addControlObject(problem, ObjectKind::InputField, "S2");
  problem.Display(host);
  ASSERT_EQ(problem.ExerciseState(), esWaitingInput);
  problem.NextStep();
  EXPECT_EQ(shown(view()), "|[S1]||[V1]||[V2]||[S2]");

  struct Case {
    const char* name;
    int refreshes;
  };
  // S1's record went with its step; V1 is refreshed by B, C and D, V2 by C and D.
  for (const Case& c : {Case{"S1", 1}, Case{"V1", 3}, Case{"V2", 2}, Case{"S2", 1}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dynamic_cast<LabelControlObject&>(*problem.FindObject(c.name)).refreshes, c.refreshes);
  }
}

// An answer field whose control is a line edit.
class EditFieldObject : public FakePropertyObject {
 public:
  EditFieldObject() : FakePropertyObject(ObjectKind::InputField, QStringLiteral("field")) {}
  QWidget* NewControl(rt::RichView&, const QStringList&, const QString&) override { return new QLineEdit; }
  bool TakesPart(TKRVControlInfo&) override { return true; }
};

TEST_F(Playing, MovingOnFocusesTheLeftmostAnswerControlOfTheTopLine) {
  // S1 is placed first, in the right frame, at the same height as S2 in the left one;
  // S3 lies left of both, on a lower line.
  problem.LoadFromBytes(
      "<krv unroll=\"1\"><windows><window name=\"L\"><step name=\"L1\"><rvxml><document><text>Wide text</text>"
      "<control name=\"S2\" br=\"0\"/><control name=\"S3\"/></document></rvxml></step></window>"
      "<window name=\"R\"><step name=\"R1\"><rvxml><document><text>Wide text</text><control name=\"S1\" br=\"0\"/>"
      "</document></rvxml></step></window></windows>"
      "<layout type=\"leftright\"><frame window=\"L\"/><frame window=\"R\"/></layout>"
      "<controller><display step=\"R1\"/><display step=\"L1\"/></controller></krv>");
  for (const char* name : {"S1", "S2", "S3"}) addFake<EditFieldObject>(problem, ObjectKind::InputField, name);
  host.widget.resize(620, 400);
  host.widget.show();
  problem.Display(host);
  ASSERT_EQ(problem.ObjectManager().ControlCount(), 3);
  QWidget* s2 = problem.ObjectManager().Controls(1)->control;
  EXPECT_LT(s2->mapToGlobal(QPoint()).x(), problem.ObjectManager().Controls(0)->control->mapToGlobal(QPoint()).x());
  EXPECT_EQ(host.widget.focusWidget(), s2);
  // The frame holding it is highlighted.
  EXPECT_EQ(host.panels[0]->border, problem.HighlightColor());
  EXPECT_EQ(host.panels[1]->border, problem.NormalFrameColor());
}

TEST(Message, RenderStepsIntoAViewPlacesTheControls) {
  TKRVProblem problem;
  problem.LoadFromBytes(exercise("<windows><window name=\"W\">" + controlStep("A", {}, "S1.output") +
                                 "<step name=\"B\" newline=\"sameline\">" + textRvxml("b") + "</step></window></windows>"));
  addControlObject(problem, ObjectKind::InputField, "S1");
  rt::RichEdit editor;
  editor.setStyles(problem.SharedStyleSheet());
  editor.insertText("old");
  TKRVMessage message(&problem);
  for (const char* name : {"A", "W", "B"}) message.AddStep(name);
  message.RenderSteps(editor);
  EXPECT_EQ(shown(editor), "|[S1.output]b");
  const auto* control = dynamic_cast<rt::ControlItem&>(editor.document().item(0)).widget();
  ASSERT_TRUE(qobject_cast<const QLabel*>(control));
  EXPECT_EQ(text(qobject_cast<const QLabel*>(control)->text()), "S1.output");
}

TEST(WindowManager, ImportsMarkedStepsFromTheSourceExercise) {
  TKRVProblem source;
  source.LoadFromBytes(exercise("<styles><font name=\"Loud\" base=\"Normal\" bold=\"1\"/></styles>"
                                "<windows><window name=\"S\"><step name=\"S1\"><rvxml><document>"
                                "<text textstyle=\"Loud\">from source</text></document></rvxml></step></window>"
                                "</windows>",
                                "exercise"));
  TKRVProblem guided;
  guided.LoadFromBytes(exercise("<windows><window name=\"W\"><step name=\"S1\" import=\"1\"/>"
                                "<step name=\"Own\" import=\"1\">" + textRvxml("mine") + "</step>"
                                "<step name=\"F\" import=\"1\"><rvxml><document><control name=\"S1.output\"/>"
                                "</document></rvxml></step></window></windows>"));
  guided.ImportFrom(source);
  TKRVStep& imported = *guided.WindowManager().FindStep("S1");
  EXPECT_TRUE(imported.Content().contains("textstyle=\"EX_Loud\">from source")) << text(imported.Content());
  EXPECT_GE(guided.StyleSheet().findTextStyle("EX_Loud"), 0);
  EXPECT_EQ(guided.WindowManager().FindStep("Own")->Content(), textRvxml("mine"));
  // "S" names a window in the source.
  guided.WindowManager().GetWindow(0).FindOrAddStep("S").SetImport(true);
  guided.ImportFrom(source);
  const QStringList log = guided.ActivityLog();
  ASSERT_GE(log.size(), 2);
  EXPECT_TRUE(log.last().endsWith("Could not find step <S> in exercise to import into GS")) << text(log.last());
  EXPECT_TRUE(log.first().endsWith("Could not find step <Own> in exercise to import into GS"));

  // Renaming an object reaches the stored content of every step.
  guided.ObjectNameChanged("s1", "S2");
  EXPECT_TRUE(guided.WindowManager().FindStep("F")->Content().contains("name=\"S2.output\""));
}

TEST(WindowManager, ImportedControlItemsBringTheirObjectsFromTheSource) {
  TKRVProblem source;
  source.LoadFromBytes(exercise("<windows><window name=\"S\">" + controlStep("T", {}, "V1.output") +
                                "</window></windows>", "exercise"));
  addPropertyObject(source, ObjectKind::Variable, "V1");
  TKRVProblem guided;
  guided.LoadFromBytes(exercise("<windows><window name=\"W\"><step name=\"T\" import=\"1\"/></window></windows>"));
  guided.ImportFrom(source);
  const QString content = guided.WindowManager().FindStep("T")->Content();
  const qsizetype start = content.indexOf("name=\"") + 6;
  const QString reference = content.mid(start, content.indexOf('"', start) - start);
  EXPECT_TRUE(reference.startsWith("V1_EX_") && reference.endsWith(".output")) << text(content);
  ASSERT_NE(guided.FindObject(reference), nullptr);
  EXPECT_TRUE(guided.FindObject(reference)->Common());
  EXPECT_EQ(guided.ObjectManager().ImportSource(), nullptr);
}

}  // namespace
}  // namespace krv
