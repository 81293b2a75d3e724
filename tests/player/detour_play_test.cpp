#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "support/run_krvtool.h"

namespace {

using krv::test::runKrvtool;

const QString AidsExercise = QStringLiteral(KRV_SOURCE_DIR "/examples/learning_aids.krvgs");
const QString RuntimeExercise = QStringLiteral(KRV_SOURCE_DIR "/examples/runtime.krvgs");
const QString PausedInDetour = "state 2\nstatus Click Continue to see more.\nbar Continue\n";
const QString WaitingForS1 =
    "state 1\nstatus Enter any number or expression in the blue-outlined box, then click Check Answer.\n";

// Continue at the end of a detour takes the student back to the question, which
// still waits for its answers: nothing is graded and no try is counted.
TEST(KrvtoolPlayDetour, ContinueAfterADetourReturnsToTheQuestion) {
  const struct {
    const char* road;
    QStringList args;
    QString ends;
  } cases[] = {
      {"a detour link, nothing answered",
       {"play", AidsExercise, "--press", "click=DL1", "--press", "continue"},
       "press click=DL1\n" + PausedInDetour +
           "press continue\nstate 1\nstatus Enter your answers, then click Check Answer.\nbar Check Answer (disabled)\n"},
      {"Need Help after the first wrong try; the second try is still the student's",
       {"play", RuntimeExercise, "--press", "continue", "--answer", "S1=20", "--press", "check", "--press", "help", "--press",
        "continue", "--answer", "S1=22", "--press", "check"},
       "press help\n" + PausedInDetour + "press continue\n" + WaitingForS1 + "bar Check Answer\nanswer S1=22\n" + WaitingForS1 +
           "bar Check Answer\npress check\ncorrect picture="},
  };
  for (const auto& c : cases) {
    const auto run = runKrvtool(c.args);
    EXPECT_EQ(run.exitCode, 0) << c.road << ": " << run.err.toStdString();
    const qsizetype at = run.out.indexOf(c.ends.left(c.ends.indexOf('\n')));
    EXPECT_TRUE(at >= 0 && run.out.mid(at).startsWith(c.ends)) << c.road << ":\n" << run.out.toStdString();
  }
}

// The exercise TEXT written into the folder as NAME; its path.
QString writeExercise(const QTemporaryDir& folder, const QString& name, const QString& text) {
  const QString path = folder.filePath(name);
  QFile target(path);
  EXPECT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
  target.write(text.toUtf8());
  return path;
}

// The learning aids example with its text changed as given, written into the folder.
QString aidsVariant(const QTemporaryDir& folder, const QList<QPair<QString, QString>>& changes) {
  QFile source(AidsExercise);
  EXPECT_TRUE(source.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(source.readAll());
  for (const auto& [from, to] : changes) {
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    text.replace(from, to);
  }
  return writeExercise(folder, "variant.krvgs", text);
}

// Need Help on a final try opens the detour with the question left open, but its
// outcome is final: once the detour is over the question ends as a wrong answer, its
// correct answers shown, and the answer just shown cannot be typed in for credit,
// whichever kind of control holds it and whichever popup offered the help.
TEST(KrvtoolPlayDetour, AQuestionWhoseTriesAreUsedUpEndsAfterTheDetour) {
  const QTemporaryDir folder;
  const QString oneTry = R"(<field name="S1" format="#" rule="anyform" maxtries="1">)";
  const QString field = R"(<field name="S1" format="#" rule="anyform">)";
  const QString choice = R"(<multchoice name="M1" columns="3">)";
  const QString fillIn = R"(<fillin name="FL1" correct="2">)";
  const QList<QPair<QString, QString>> oneTryEach{
      {field, oneTry},
      {choice, R"(<multchoice name="M1" columns="3" maxtries="1">)"},
      {fillIn, R"(<fillin name="FL1" correct="2" maxtries="1">)"}};
  QList<QPair<QString, QString>> ownMessage = oneTryEach;
  ownMessage.append(QPair<QString, QString>{R"(<solution><expr>12</expr></solution>)",
                     R"(<solution><expr>12</expr></solution><msgwrong cw="50" ch="0"><display step="Side1"/></msgwrong>)"});
  const QStringList wrong{"--answer", "S1=12", "--answer", "M1=1", "--answer", "FL1=a pentagon"};
  const QStringList wrongField{"--answer", "S1=10", "--answer", "M1=1", "--answer", "FL1=a rectangle"};
  const QString complete = "state 3\nstatus The exercise is complete. Roll your mouse over the red indicators to see "
                           "incorrect answers.\nbar\n";
  const struct {
    const char* road;
    QString file;
    QStringList presses;
    QString retype;
  } cases[] = {
      {"tries used up: the correct answers in the final feedback", AidsExercise,
       wrong + QStringList{"--press", "check", "--press", "check"}, "FL1=a rectangle"},
      {"one try: the correct answers in the final feedback", aidsVariant(folder, oneTryEach),
       wrong + QStringList{"--press", "check"}, "FL1=a rectangle"},
      {"one try: the field's own wrong message", aidsVariant(folder, ownMessage),
       wrongField + QStringList{"--press", "check"}, "S1=12"},
      {"the detour link clicked again while the detour is walked", AidsExercise,
       wrong + QStringList{"--press", "check", "--press", "check", "--press", "help", "--press", "click=DL1"},
       "FL1=a rectangle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    QStringList args{"--seed", "1", "play", c.file};
    args << c.presses;
    if (!c.presses.contains("help")) args << "--press" << "help";
    args << "--press" << "continue" << "--answer" << c.retype << "--press" << "check";
    const auto run = runKrvtool(args);
    const qsizetype help = run.out.indexOf("press help\n");
    ASSERT_GE(help, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.mid(help).startsWith("press help\nstate 2\nstatus Click Continue to see more.\n"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("press continue\n" + complete + "answer " + c.retype + "\n"))
        << run.out.toStdString();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("No answer control named")) << run.err.toStdString();
    EXPECT_FALSE(run.out.mid(help).contains("\ncorrect")) << run.out.toStdString();
  }
}

// The learning aids' question (a field, a multiple choice and a fill-in) with a detour
// that asks a question of its own after its first step: DF, whose answer is 4.
QString detourAskingAQuestion(const QTemporaryDir& folder) {
  return aidsVariant(folder, {{R"(<step name="Help1"/>)", R"(<step name="Help1"/><step name="HelpAsk"/>)"},
                              {R"(<detourlink name="DL1"/>)",
                               R"(<detourlink name="DL1"/><field name="DF" format="#" rule="anyform">)"
                               R"(<solution><expr>4</expr></solution></field>)"},
                              {R"(    </window>
    <window name="Extras">)",
                               R"(<step name="HelpAsk"><rvxml><document stringtags="0"><text>Four equal sides of 1 cm: )"
                               R"(</text><control name="DF" br="0"/></document></rvxml></step></window>)"
                               R"(<window name="Extras">)"}});
}

// Once a question's correct answers were shown (its final try), Need Help walks the
// detour with the question locked: none of its answers can be typed again, and no later
// Check grades it, whatever the detour asks. After a first wrong try the question is still
// the student's, in the detour as after it.
TEST(KrvtoolPlayDetour, ARevealedQuestionIsLockedAndNotRegradedInItsDetour) {
  const QTemporaryDir folder;
  const QString plain = AidsExercise;
  const QString asking = detourAskingAQuestion(folder);
  const QStringList wrong{"--answer", "S1=10", "--answer", "M1=0", "--answer", "FL1=a pentagon", "--press", "check"};
  // Typed at every kind once the detour is open: the right answers.
  const QStringList right{"--answer", "S1=12", "--answer", "M1=1", "--answer", "FL1=a rectangle"};
  const QString locked = "answer S1=12\nlocked\n";
  const QString red = "state 3\nstatus The exercise is complete. Roll your mouse over the red indicators to see "
                      "incorrect answers.\nbar\n";
  const QString earned = "state 3\nstatus The exercise is complete.\nbar\n";
  const struct {
    const char* row;
    QString file;
    bool final;
    QStringList inDetour;  // after the retyping: what ends the detour
    QString ends;
  } rows[] = {
      {"field, choice, fill-in x detour without a question x first try wrong", plain, false,
       {"--press", "continue", "--press", "check"}, "correct picture=0\n" + earned},
      {"field, choice, fill-in x detour without a question x final try revealed", plain, true, {"--press", "continue"},
       red},
      {"field, choice, fill-in x detour asking DF x first try wrong", asking, false,
       {"--answer", "DF=4", "--press", "check"}, "correct picture=0\n" + earned},
      {"field, choice, fill-in x detour asking DF x final try revealed", asking, true,
       {"--answer", "DF=5", "--press", "check", "--press", "close", "--answer", "DF=4", "--press", "check"},
       "correct picture=0\n" + red},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.row);
    QStringList args{"--seed", "1", "play", row.file};
    args << wrong;
    if (row.final) args << "--press" << "check";
    args << "--press" << "help";
    if (row.file == asking) args << "--press" << "continue";
    args << right << row.inDetour;
    const auto run = runKrvtool(args);
    const std::string out = run.out.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << out;
    EXPECT_EQ(run.out.count("\nlocked\n"), row.final ? 3 : 0) << out;
    EXPECT_EQ(run.out.contains(locked), row.final) << out;
    EXPECT_TRUE(run.out.endsWith(row.ends)) << out;
    // The detour's own question keeps its tries: a wrong answer there is not a final one.
    EXPECT_FALSE(run.out.contains("Correct answer: 4")) << out;
  }
}

// A detour opened again, by its link or by Need Help, shows its steps again from the
// first, with Continue, each time; a question it asks is placed once, not once an opening.
TEST(KrvtoolPlayDetour, ADetourOpenedAgainShowsItsStepsAgain) {
  const QTemporaryDir folder;
  const QString plain = AidsExercise;
  const QString asking = detourAskingAQuestion(folder);
  const QStringList link{"--press", "click=DL1", "--press", "continue"};
  const QStringList help{"--press", "help", "--press", "continue"};
  const QStringList wrong{"--answer", "S1=10", "--answer", "M1=0", "--answer", "FL1=a pentagon", "--press", "check"};
  const QStringList right{"--answer", "S1=12", "--answer", "M1=1", "--answer", "FL1=a rectangle"};
  const QStringList rightWithDF = right + QStringList{"--answer", "DF=4", "--press", "check"};
  const QString question = "state 1\nstatus Enter your answers, then click Check Answer.\nbar Check Answer (disabled)\n";
  const QString earned = "correct picture=0\nstate 3\nstatus The exercise is complete.\nbar\n";
  const QString red = "state 3\nstatus The exercise is complete. Roll your mouse over the red indicators to see "
                      "incorrect answers.\nbar\n";
  const struct {
    const char* row;
    QString file;
    QStringList script;
    int openings;
    QString ends;
  } rows[] = {
      {"link x first, second, third x without a question", plain, link + link + link, 3, question},
      {"link, Need Help after a wrong try, Need Help after the final try x without a question", plain,
       link + wrong + help + QStringList{"--press", "check"} + help, 3, red},
      {"link x first, second, third x asking DF", asking, link + link + link + rightWithDF, 3, earned},
      {"Need Help after a wrong try, then the link twice x asking DF", asking, wrong + help + link + link + rightWithDF,
       3, earned},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.row);
    const auto run = runKrvtool(QStringList{"--seed", "1", "play", row.file} + row.script);
    const std::string out = run.out.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << out;
    EXPECT_EQ(run.out.count("press click=DL1\n" + PausedInDetour) + run.out.count("press help\n" + PausedInDetour),
              row.openings)
        << out;
    EXPECT_TRUE(run.out.endsWith(row.ends)) << out;
  }
}

// One kind of question a detour step may ask: the object, the step's text around its
// control, and the answers krvtool types for it.
struct DetourQuestion {
  const char* kind;
  QString object;
  QString content;
  QStringList right;
  QStringList wrong;
};

const std::vector<DetourQuestion>& detourQuestions() {
  static const std::vector<DetourQuestion> questions{
      {"field", R"(<field name="DF" format="#" rule="anyform"><solution><expr>4</expr></solution></field>)",
       R"(<text>Two boxes of 2 pens: </text><control name="DF" br="0"/>)", {"--answer", "DF=4"}, {"--answer", "DF=5"}},
      {"choice",
       R"(<multchoice name="M1" columns="2" distractor="none" maxtries="2"><answer fixed="1"><rvxml><document stringtags="0">)"
       R"(<text>Adding</text></document></rvxml></answer><answer correct="1" fixed="1"><rvxml>)"
       R"(<document stringtags="0"><text>Multiplying</text></document></rvxml></answer></multchoice>)",
       R"(<text>Adding 7 three times is</text><control name="M1"/>)", {"--answer", "M1=1"}, {"--answer", "M1=0"}},
      {"fill-in",
       R"(<fillin name="FL1" correct="1" maxtries="2"><choice value="adding"/><choice value="multiplying"/></fillin>)",
       R"(<text>Adding 7 three times is </text><control name="FL1" br="0"/>)", {"--answer", "FL1=multiplying"},
       {"--answer", "FL1=adding"}},
      {"number line",
       R"(<NumberLine name="N1"><axis labelspacing="1" min="-3" max="3" tickspacing="1"/></NumberLine>)"
       R"(<nlcursor name="NC1" graph="N1" format="#" increment="1" show="1"><points><pt x="1" y=""/></points></nlcursor>)",
       R"(<text>Mark 1:</text><control name="N1"/><control name="NC1"/>)", {"--answer", "NC1=1"}, {"--answer", "NC1=2"}},
      {"point",
       R"(<xygraph name="G1" grid="1" size="small" title=""><xaxis labelspacing="1" title="x" min="-4" max="4" )"
       R"(tickspacing="1"/><yaxis labelspacing="1" title="y" min="-4" max="4" tickspacing="1"/></xygraph>)"
       R"(<xycursor name="XC1" graph="G1" startx="0" starty="0" show="1"><points><pt x="2" y="3"/></points></xycursor>)",
       R"(<text>Plot (2, 3):</text><control name="G1"/><control name="XC1"/>)", {"--answer", "XC1=2,3"},
       {"--answer", "XC1=1,1"}},
      {"accounting cell",
       R"(<acctable name="AT1" format="#,###"><columns><col widthm="12"/><col widthm="10"/></columns><rows><row>)"
       R"(<cell text="Pens"/><cell type="inputfield" align="Right"><solution><expr>21</expr></solution></cell>)"
       R"(</row></rows></acctable>)",
       R"(<text>Enter the pens:</text><control name="AT1"/>)", {"--answer", "AT1.B1=21"}, {"--answer", "AT1.B1=20"}},
  };
  return questions;
}

// A one-step guided question T1 (21) with its detour link, whose detour's steps ask the
// questions given, one a step; written into the folder.
QString guidedWithDetour(const QTemporaryDir& folder, const std::vector<const DetourQuestion*>& asked) {
  QString objects;
  QString detour;
  QString steps;
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const QString name = QStringLiteral("D%1").arg(i + 1);
    objects += asked[i]->object;
    detour += QStringLiteral(R"(<step name="%1"/>)").arg(name);
    steps += QStringLiteral(R"(<step name="%1" newline="nextline"><rvxml><document stringtags="0">%2</document></rvxml></step>)")
                 .arg(name, asked[i]->content);
  }
  const QString text =
      QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0"><meta name="problemtype" value="guided"/><objects>)"
                     R"(<field name="T1" format="#" rule="anyform"><solution><expr>21</expr></solution></field>)"
                     R"(<detourlink name="DL1"/>%1</objects><windows><window name="Work"><step name="Ask"><detour>%2</detour>)"
                     R"(<rvxml><document stringtags="0"><text>Three boxes hold 7 pens each. How many pens? </text>)"
                     R"(<control name="T1" br="0"/><control name="DL1" br="0"/></document></rvxml></step>%3</window></windows>)"
                     R"(<layout type="full"><frame window="Work"/></layout><controller><display step="Ask"/></controller></krv>)")
          .arg(objects, detour, steps);
  static int written = 0;
  return writeExercise(folder, QStringLiteral("detour%1.krvgs").arg(++written), text);
}

// A detour's own questions wait for the student whatever opened the detour: each is
// judged with its own feedback and leads on to the detour's next step, and the detour's
// end ends the exercise. Once T1's correct answer was shown (its final try) T1 alone is
// locked and never earns credit; after a first wrong try it is still the student's.
// Cells: the kind of the detour's first question x first / final try x Need Help / its
// link x a detour of one step / three (the next two kinds in the list after it).
TEST(KrvtoolPlayDetour, ADetoursOwnQuestionsWaitForTheStudent) {
  const QTemporaryDir folder;
  const auto& kinds = detourQuestions();
  const QStringList firstWrong{"--answer", "T1=20", "--press", "check"};
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    for (const int length : {1, 3}) {
      std::vector<const DetourQuestion*> asked;
      for (int i = 0; i < length; ++i) asked.push_back(&kinds[(k + static_cast<std::size_t>(i)) % kinds.size()]);
      const QString file = guidedWithDetour(folder, asked);
      for (const bool final : {false, true}) {
        for (const bool byLink : {false, true}) {
          SCOPED_TRACE(std::string(kinds[k].kind) + " x " + (final ? "final try" : "first try") + " x " +
                       (byLink ? "link" : "Need Help") + " x " + std::to_string(length) + " step(s)");
          QStringList args{"--seed", "1", "play", file};
          args << firstWrong;
          if (final) args << "--press" << "close" << "--press" << "check";
          // The final feedback's Need Help opens the detour, and the link opens it again.
          if (final || !byLink) args << "--press" << "help";
          if (!final && byLink) args << "--press" << "close";
          if (byLink) args << "--press" << "click=DL1";
          args << "--answer" << "T1=21";
          // Once revealed, a wrong answer in the detour is its own question's first try.
          if (final) args << asked.front()->wrong << "--press" << "check" << "--press" << "close";
          for (const DetourQuestion* question : asked) args << question->right << "--press" << "check";
          const auto run = runKrvtool(args);
          const std::string out = run.out.toStdString();
          EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << out;
          EXPECT_EQ(run.out.count("\nlocked\n"), final ? 1 : 0) << out;
          EXPECT_TRUE(run.out.contains("answer T1=21\n" + QString(final ? "locked\n" : "state 1\n"))) << out;
          EXPECT_EQ(run.out.count("\ncorrect picture="), length) << out;
          EXPECT_EQ(run.out.count("Correct answer"), final ? 1 : 0) << "only T1's final feedback shows answers\n" << out;
          // Complete once, at the end; red marks only for the revealed T1.
          const qsizetype end = run.out.indexOf("\nstate 3\n");
          EXPECT_TRUE(end >= 0 && run.out.indexOf("\nstate ", end + 1) < 0 && run.out.endsWith("\nbar\n")) << out;
          EXPECT_EQ(run.out.mid(end).contains("Roll your mouse over"), final) << out;
        }
      }
    }
  }
}

// After the final feedback closes without Need Help the question is over and its detour
// link takes no click.
TEST(KrvtoolPlayDetour, TheLinkIsGoneOnceTheFinalFeedbackClosed) {
  const QTemporaryDir folder;
  const QString file = guidedWithDetour(folder, {&detourQuestions()[3]});
  const auto run = runKrvtool({"--seed", "1", "play", file, "--answer", "T1=20", "--press", "check", "--press", "close",
                               "--press", "check", "--press", "close", "--press", "click=DL1"});
  EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
  EXPECT_TRUE(run.err.contains("detour link DL1 is")) << run.err.toStdString();
  EXPECT_TRUE(run.out.endsWith("press click=DL1\n")) << run.out.toStdString();
}

// Need Help in the step's own final feedback opens the detour as the built feedback's does:
// the detour's question waits, T1 alone is locked.
TEST(KrvtoolPlayDetour, NeedHelpInTheStepsOwnFinalFeedbackLeavesTheDetoursQuestionOpen) {
  const QTemporaryDir folder;
  QString file = guidedWithDetour(folder, {&detourQuestions()[3]});
  QFile exercise(file);
  ASSERT_TRUE(exercise.open(QIODevice::ReadWrite));
  const QString text = QString::fromUtf8(exercise.readAll()).replace(
      R"(<step name="Ask">)", R"(<step name="Ask"><msgfinal cw="50" ch="0"><display step="Final"/></msgfinal>)")
      .replace(R"(</window></windows>)", R"(<step name="Final"><rvxml><document stringtags="0"><text>Seven, three )"
                                          R"(times.</text></document></rvxml></step></window></windows>)");
  exercise.resize(0);
  exercise.write(text.toUtf8());
  exercise.close();
  const auto run = runKrvtool({"--seed", "1", "play", file, "--answer", "T1=20", "--press", "check", "--press", "close",
                               "--press", "check", "--press", "help", "--answer", "T1=21", "--answer", "NC1=1", "--press",
                               "check"});
  const std::string out = run.out.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << out;
  EXPECT_TRUE(run.out.contains("| Seven, three times.\npress help\n")) << out;
  EXPECT_TRUE(run.out.contains("answer T1=21\nlocked\n")) << out;
  EXPECT_TRUE(run.out.contains("answer NC1=1\nstate 1\n")) << out;
  EXPECT_TRUE(run.out.contains("press check\ncorrect picture=")) << out;
}

}  // namespace

