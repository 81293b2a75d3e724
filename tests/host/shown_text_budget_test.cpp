// What one display shows has a budget, whatever shows it: a long text variable shown
// by many controls, choices, fill-in items, formulas or graph labels is shown while the
// display's characters last, and past them the display says so once and shows the
// rest as errors. A text within the budget is shown whole.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "document/shown_text_budget.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

const char kShownMessage[] = "Showing the values takes too much work";

struct ShownPlace {
  const char* name;
  QString (*objects)(int copies);  // the objects that show ~T `copies` times
  QString (*page)(int copies);     // the page's items
};

QString ControlsOf(const QString& name, int copies) {
  return QStringLiteral(R"x(<control name="%1"/>)x").arg(name).repeated(copies);
}

const ShownPlace kShownPlaces[] = {
    {"value control", [](int) { return QString(); }, [](int copies) { return ControlsOf("T", copies); }},
    {"choice text",
     [](int copies) {
       return R"x(<multchoice name="M">)x" +
              QStringLiteral(R"x(<answer><rvxml><document stringtags="0"><control name="T"/></document></rvxml></answer>)x")
                  .repeated(copies) +
              "</multchoice>";
     },
     [](int) { return ControlsOf("M", 1); }},
    {"fill-in list item",
     [](int copies) {
       return R"x(<fillin name="L" correct="0">)x" + QStringLiteral(R"x(<choice value="~T"/>)x").repeated(copies) +
              "</fillin>";
     },
     [](int) { return ControlsOf("L", 1); }},
    {"formula reference", [](int) { return QStringLiteral(R"x(<formula name="F"><expr>~T</expr></formula>)x"); },
     [](int copies) { return ControlsOf("F", copies); }},
    {"graph label",
     [](int copies) {
       return R"x(<xygraph name="G">)x" + QStringLiteral(R"x(<label x="0" y="0" text="~T"/>)x").repeated(copies) +
              "</xygraph>";
     },
     [](int) { return ControlsOf("G", 1); }},
};

QString ShownExercise(const ShownPlace& place, qsizetype length, int copies) {
  return R"x(<krv><objects><var name="T" type="text"><constraint><incl><expr>")x" + QString(length, u'x') +
         R"x("</expr></incl></constraint></var>)x" + place.objects(copies) +
         R"x(</objects><windows><window name="Q"><step name="S"><rvxml><document stringtags="0"><text>x</text>)x" +
         place.page(copies) +
         R"x(</document></rvxml></step></window></windows><layout type="full"><frame window="Q"/></layout>)x"
         R"x(<controller><display step="S"/></controller></krv>)x";
}

class ShownTextBudget : public testing::TestWithParam<std::size_t> {
 protected:
  test::ToolRun Play(qsizetype length, int copies) {
    const QString file = folder.filePath("shown.krvex");
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(ShownExercise(kShownPlaces[GetParam()], length, copies).toUtf8());
    out.close();
    return test::runKrvtool({"--seed", "1", "play", file});
  }
  QTemporaryDir folder;
};

// Six copies of a text of a fifth of the budget: the display says so once in a line of
// its own (a control that fails names it in its own error), and what it printed holds no
// more than the budget.
TEST_P(ShownTextBudget, PastTheBudgetTheDisplaySaysSoOnce) {
  const qsizetype length = kShownCharacterBudget / 5;
  const test::ToolRun run = Play(length, 6);
  const QStringList lines = (run.out + run.err).split(u'\n');
  const auto said = std::count_if(lines.begin(), lines.end(), [](const QString& line) { return line.startsWith(kShownMessage); });
  EXPECT_EQ(said, 1) << kShownPlaces[GetParam()].name << "\n" << run.err.left(2000).toStdString();
  EXPECT_LT(run.out.size(), kShownCharacterBudget + 10000) << kShownPlaces[GetParam()].name;
}

// A short text shown a few times is shown whole, with no word of a budget.
TEST_P(ShownTextBudget, WithinTheBudgetEveryValueIsShown) {
  const test::ToolRun run = Play(1000, 3);
  EXPECT_FALSE((run.out + run.err).contains(kShownMessage)) << kShownPlaces[GetParam()].name;
  EXPECT_FALSE((run.out + run.err).contains("!ERROR")) << kShownPlaces[GetParam()].name << "\n"
                                                       << run.out.left(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Places, ShownTextBudget, testing::Range<std::size_t>(0, std::size(kShownPlaces)),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return QString(kShownPlaces[info.param].name).replace(' ', '_').replace('-', '_').toStdString();
                         });

// The correct answers shown after the final try: the popup that lists them and the
// answers shown in place of the student's are displays, each with its budget.
struct AnswerPlace {
  const char* name;
  QString (*object)(int i);  // the answer object X<i>, whose correct answer shows ~T
  const char* wrong;         // a wrong answer to it
  int tries;
  // What the popup shows of each correct answer: a choice's label (its text is on the
  // page), else (null) the value of ~T.
  const char* shownAs;
  // The displays that six answers showing ~T overflow, each saying so once: the popup and
  // the answers in place; the page too where it shows the texts (a fill-in list's, a choice's).
  int displaysOver;
};

const AnswerPlace kAnswerPlaces[] = {
    {"field", [](int i) { return QStringLiteral(R"x(<field name="X%1" dispans="~T"><solution><expr>2</expr></solution></field>)x").arg(i); },
     "1", 3, nullptr, 2},
    {"fill-in list",
     [](int i) { return QStringLiteral(R"x(<fillin name="X%1" correct="0"><choice value="~T"/><choice value="b"/></fillin>)x").arg(i); },
     "b", 1, nullptr, 3},
    {"choice",
     [](int i) {
       return QStringLiteral(R"x(<multchoice name="X%1" maxtries="1"><answer correct="1" fixed="1"><rvxml><document stringtags="0">)x"
                             R"x(<control name="T"/></document></rvxml></answer><answer fixed="1"><rvxml><document stringtags="0">)x"
                             R"x(<text>b</text></document></rvxml></answer></multchoice>)x")
           .arg(i);
     },
     "1", 1, "A", 1},
};

class ShownAnswerBudget : public testing::TestWithParam<std::size_t> {
 protected:
  // Plays `copies` answer objects wrong to the end, with ~T of `length` characters.
  test::ToolRun PlayToTheEnd(qsizetype length, int copies) {
    const AnswerPlace& place = kAnswerPlaces[GetParam()];
    QString objects;
    QString page;
    QStringList args{"--seed", "1", "play", folder.filePath("answers.krvex")};
    for (int i = 0; i < copies; ++i) {
      objects += place.object(i);
      page += QStringLiteral(R"x(<control name="X%1"/>)x").arg(i);
    }
    for (int t = 0; t < place.tries; ++t) {
      for (int i = 0; i < copies; ++i) args << "--answer" << QStringLiteral("X%1=%2").arg(i).arg(place.wrong);
      args << "--press" << "check";
    }
    QFile out(args[3]);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write((R"x(<krv><objects><var name="T" type="text"><constraint><incl><expr>")x" + QString(length, u'x') +
               R"x("</expr></incl></constraint></var>)x" + objects +
               R"x(</objects><windows><window name="Q"><step name="S"><rvxml><document stringtags="0"><text>x</text>)x" + page +
               R"x(</document></rvxml></step></window></windows><layout type="full"><frame window="Q"/></layout>)x"
               R"x(<controller><display step="S"/></controller></krv>)x")
                  .toUtf8());
    out.close();
    return test::runKrvtool(args);
  }
  QTemporaryDir folder;
};

// Six answers of a fifth of the budget each: those past it show "!ERROR", the log says
// so once for each display (no answer's own error line), and the popup printed holds no
// more than the budget.
TEST_P(ShownAnswerBudget, PastTheBudgetEachDisplaySaysSoOnce) {
  const test::ToolRun run = PlayToTheEnd(kShownCharacterBudget / 5, 6);
  const QString name = kAnswerPlaces[GetParam()].name;
  const QStringList lines = (run.out + run.err).split(u'\n');
  const auto said = std::count_if(lines.begin(), lines.end(), [](const QString& line) { return line.startsWith(kShownMessage); });
  EXPECT_EQ(said, kAnswerPlaces[GetParam()].displaysOver) << name.toStdString() << "\n" << run.err.left(2000).toStdString();
  EXPECT_FALSE(run.err.contains("Error parsing")) << name.toStdString();
  const QString correct = lines.filter("Correct answers:").value(0);
  if (const char* label = kAnswerPlaces[GetParam()].shownAs)
    EXPECT_EQ(correct.count(label), 6) << name.toStdString() << ": " << correct.left(300).toStdString();
  else
    EXPECT_TRUE(correct.contains("!ERROR")) << name.toStdString() << ": " << correct.left(300).toStdString();
  EXPECT_LT(run.out.size(), kShownCharacterBudget + 10000) << name.toStdString();
}

// Three short answers are shown whole after the final try, with no word of a budget.
TEST_P(ShownAnswerBudget, WithinTheBudgetTheAnswersAreShown) {
  const test::ToolRun run = PlayToTheEnd(1000, 3);
  const QString name = kAnswerPlaces[GetParam()].name;
  const QString correct = (run.out + run.err).split(u'\n').filter("Correct answers:").value(0);
  const char* label = kAnswerPlaces[GetParam()].shownAs;
  EXPECT_EQ(correct.count(label ? QString(label) : QString(1000, u'x')), 3) << name.toStdString() << ": " << correct.left(300).toStdString();
  EXPECT_FALSE((run.out + run.err).contains(kShownMessage)) << name.toStdString();
  EXPECT_FALSE((run.out + run.err).contains("!ERROR")) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(CorrectAnswersShown, ShownAnswerBudget, testing::Range<std::size_t>(0, std::size(kAnswerPlaces)),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return QString(kAnswerPlaces[info.param].name).replace(' ', '_').replace('-', '_').toStdString();
                         });

}  // namespace
}  // namespace krv
