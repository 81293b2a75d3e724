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

}  // namespace
}  // namespace krv
