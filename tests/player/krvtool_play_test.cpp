/*
 * Drives krvtool's play command with scripted answers and presses, then checks the transcript,
 * error text and exit code that runKrvtool hands back. The order of the script matters: an
 * --answer fills a control shown at that point, a --press acts on the current state, and the
 * transcript echoes both. Tests that compare two runs give both the same --seed.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "support/run_krvtool.h"

namespace {

using krv::test::runKrvtool;

const QString Feedback = QStringLiteral(KRV_SOURCE_DIR "/examples/feedback.krvex");

// Fills in S1 again before each of the three checks. The final close is needed to reach state 3,
// which the transcript prints only once the modal popup is gone.
QStringList ThreeWrongTries() {
  QStringList args{"--seed", "7", "play", Feedback};
  for (int i = 0; i < 3; ++i) args << "--answer" << "S1=4" << "--press" << "check";
  return args << "--press" << "close";
}

TEST(KrvtoolPlay, WrongTriesTryAgainThenTheCorrectAnswer) {
  const QString waiting =
      "state 1\nstatus Enter any number or expression in the blue-outlined box, then click Check Answer.\n";
  const QString answered = waiting + "bar Check Answer, Start Over\n";
  // One whole round. The state block comes twice, after the answer and after the press, because
  // the modeless popup leaves the exercise waiting for another try.
  const QString tryAgain = "answer S1=4\n" + answered + "press check\npopup modeless width=40 banner=wrong\n" +
                           "| Please try again.\n" + answered;
  // Two rounds get the generic text at width 40. The third check opens a modal popup at width 70
  // with both answers, and the state block follows only after it is closed, now with state 3.
  const QString expected = "load\n" + waiting + "bar Check Answer (disabled), Start Over (disabled)\n" + tryAgain +
                           tryAgain + "answer S1=4\n" + answered +
                           "press check\npopup modal width=70 banner=wrong\n"
                           "| Sorry, your answer is not correct.\n| Correct answer: 5\n| Your answer: 4\n"
                           "press close\n"
                           "state 3\nstatus The exercise is complete. Roll your mouse over the red indicators to "
                           "see incorrect answers.\nbar Similar Exercise\n";
  const auto run = runKrvtool(ThreeWrongTries());
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(runKrvtool(ThreeWrongTries()).out, run.out);
}

TEST(KrvtoolPlay, ARightAnswerShowsAPictureTheSeedRepeats) {
  const QStringList args{"--seed", "7", "play", Feedback, "--answer", "S1=5", "--press", "check"};
  const auto run = runKrvtool(args);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The seed fixes the picture but the test does not say which, so 0 to 4 all pass. The $ makes
  // the state block the end of the transcript.
  EXPECT_TRUE(run.out.contains(QRegularExpression("press check\ncorrect picture=[0-4]\nstate 3\n"
                                                  "status The exercise is complete.\nbar Similar Exercise\n$")))
      << run.out.toStdString();
  EXPECT_EQ(runKrvtool(args).out, run.out);
}

// A press that is not offered is reported in the transcript and is no error: the exit code stays 0
// and the script goes on to its next press.
TEST(KrvtoolPlay, APressTheBarDoesNotOfferDoesNothing) {
  // Check Answer is disabled while the field is empty; Continue is not on the bar.
  const auto run = runKrvtool({"play", Feedback, "--press", "check", "--press", "continue"});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QString unchanged =
      "state 1\nstatus Enter any number or expression in the blue-outlined box, then click Check Answer.\n"
      "bar Check Answer (disabled), Start Over (disabled)\n";
  EXPECT_EQ(run.out, "load\n" + unchanged + "press check\nnot offered\n" + unchanged + "press continue\nnot offered\n" +
                         unchanged);
}

// The step's wrong message whose condition reads the student's answer ("~S1 < ~V1")
// shows for a too small answer; a larger wrong one gets the generic text.
TEST(KrvtoolPlay, AStepsConditionalWrongMessageReadsTheAnswer) {
  const auto play = [](const char* answer) {
    return runKrvtool({"--seed", "2", "play", KRV_SOURCE_DIR "/examples/guided.krvgs", "--press", "continue",
                       "--answer", QStringLiteral("S1=") + answer, "--press", "check"});
  };
  // With seed 2, -100 meets the condition and gets the author's text at width 50, while 1000 does
  // not and falls back to the generic popup at width 40.
  const auto small = play("-100");
  EXPECT_EQ(small.exitCode, 0) << small.err.toStdString();
  EXPECT_TRUE(small.out.contains("press check\npopup modeless width=50 banner=wrong\n| Your x is smaller"))
      << small.out.toStdString();
  const auto large = play("1000");
  EXPECT_TRUE(large.out.contains("press check\npopup modeless width=40 banner=wrong\n| Please try again.\n"))
      << large.out.toStdString();
}

// Every cell of the journal entry, with B3 as given.
QStringList JournalEntry(const QString& b3) {
  QStringList args{"play", KRV_SOURCE_DIR "/examples/accounting_table.krvex"};
  // Each entry becomes one --answer, for example AT1.B3=500, which with the 250 in B4 adds up to
  // the 750 in C5. The QString wrappers give the braced list a single element type, as the loop
  // requires.
  for (const QString& cell : {"B3=" + b3, QString("B4=250"), QString("C5=750"), QString("A3=Cash"),
                              QString("A4=Supplies"), QString("A5=Sales")})
    args << "--answer" << "AT1." + cell;
  return args;
}

TEST(KrvtoolPlay, AccountingCellsTakeTextAndListItems) {
  auto run = runKrvtool(JournalEntry("500") << "--press" << "check");
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.endsWith("state 3\nstatus The exercise is complete.\nbar Similar Exercise\n")) << run.out.toStdString();

  // The cell accepts 12a as text, so the run still exits with 0, but the entry counts as wrong.
  // One set of answers checked three times uses up the tries.
  run = runKrvtool(JournalEntry("12a") << "--press" << "check" << "--press" << "check" << "--press" << "check");
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("| You have exceeded the maximum amount of tries.  Incorrect items will be marked "
                               "with red arrows. You can view your answer by hovering over the incorrect cell.\n"))
      << run.out.toStdString();
  EXPECT_TRUE(run.out.endsWith("status This question is complete. Roll your mouse over red arrows to see incorrect "
                               "answers.\nbar Similar Exercise\n"));

  // An item that is not in the cell's list ends the run while the answer is being entered, so no
  // press is needed.
  run = runKrvtool({"play", KRV_SOURCE_DIR "/examples/accounting_table.krvex", "--answer", "AT1.A3=Rent"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("has no item \"Rent\"")) << run.err.toStdString();
}

// Show Answer opens the essay's sample answer under the essay banner, a page per step;
// symbol and formula items print as their markup.
TEST(KrvtoolPlay, TheEssaysSampleAnswerShowsUnderTheEssayBanner) {
  const auto run = runKrvtool({"--seed", "3", "play", QStringLiteral(KRV_SOURCE_DIR "/examples/essay.krvex"), "--press",
                               "showanswer", "--press", "more"});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // The side varies with the seed, so it is captured and \1 demands the same number later: a side
  // of 6 must read 6 squared, 4 times 6 and 6 times @RT{2}. The closing state 1 shows that the
  // exercise is not completed by this.
  const QRegularExpression shown(
      "press showanswer\npopup modal width=60 banner=essay\n"
      "\\| The area is the side times itself: (\\d+) squared\\. The perimeter is four sides: 4 times \\1\\.\n"
      "press more\n"
      "\\| The diagonal is \\1 times @RT\\{2\\} cm; turned by &pi;/2 about its centre at &omega; radians a second, "
      "the square covers itself again\\.\nstate 1\n");
  EXPECT_TRUE(run.out.contains(shown)) << run.out.toStdString();
}

// Exit code 2 means the arguments could not be read as a script, and the usage is printed. Exit
// code 1 means that a readable script failed as it ran, or that the file could not be opened.
TEST(KrvtoolPlay, BadScriptsFail) {
  const struct {
    QStringList args;
    int exitCode;
    QString error;
  } cases[] = {
      {{"--press", "jump"}, 2, "usage: krvtool play"},
      {{"--answer", "S1"}, 2, "usage: krvtool play"},
      {{"--answer", "S9=4"}, 1, "No answer control named \"S9\" is shown"},
      {{"--press", "more"}, 1, "No popup is open for \"more\""},
  };
  for (const auto& c : cases) {
    const auto run = runKrvtool(QStringList{"play", Feedback} + c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
  }
  EXPECT_EQ(runKrvtool({"play", "/no/such/file.krvex"}).exitCode, 1);
}

// Each example that asks for typed answers takes its right answer as a student types
// it, and a wrong one is answered with the correct answer as the student reads it.
TEST(KrvtoolPlay, TheExamplesTakeTheirRightAnswersAsTyped) {
  const struct {
    const char* example;
    QStringList answers;
    QString shownWhenWrong;
  } cases[] = {
      {"sample.krvex", {"S1=24"}, ""},
      {"feedback.krvex", {"S1=5"}, ""},
      {"palette.krvex", {"S1=sqrt(3)"}, "| Correct answer: @RT{3}\n"},
      {"learning_aids.krvgs", {"S1=12", "M1=1", "FL1=a rectangle"}, ""},
      {"check-answer.krvex", {"S1=6", "S2=9"}, ""},
      {"formulas.krvex", {"S1=5"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.example);
    const QString file = QStringLiteral(KRV_SOURCE_DIR "/examples/") + c.example;
    QStringList args{"--seed", "1", "play", file};
    for (const QString& answer : c.answers) args << "--answer" << answer;
    const auto right = runKrvtool(args + QStringList{"--press", "check"});
    EXPECT_EQ(right.exitCode, 0) << right.err.toStdString();
    // Right is the congratulation picture or the author's own popup for a right answer.
    EXPECT_TRUE(right.out.contains("press check\ncorrect picture=") ||
                right.out.contains("press check\npopup modal width=40 banner=right"))
        << right.out.toStdString();
    if (c.shownWhenWrong.isEmpty()) continue;
    // The 2 is entered once and checked three times, as the third check reveals the correct
    // answer. What a student types as sqrt(3) is shown as the markup @RT{3}.
    const auto wrong = runKrvtool({"--seed", "1", "play", file, "--answer", "S1=2", "--press", "check", "--press",
                                   "check", "--press", "check"});
    EXPECT_TRUE(wrong.out.contains(c.shownWhenWrong)) << wrong.out.toStdString();
  }
}

}  // namespace
