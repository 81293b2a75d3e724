// What one display shows has a budget, whatever shows it: a long text variable shown
// by many controls, choices, fill-in items, formulas or graph labels is shown while the
// display's characters last, and past them the display says so once and shows the
// rest as errors. A text within the budget is shown whole.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "document/shown_text_budget.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

const char kMessage[] = "Showing the values takes too much work";

struct Place {
  const char* name;
  QString (*objects)(int copies);  // the objects that show ~T `copies` times
  QString (*page)(int copies);     // the page's items
};

QString Controls(const QString& name, int copies) {
  return QStringLiteral(R"(<control name="%1"/>)").arg(name).repeated(copies);
}

const Place kPlaces[] = {
    {"value control", [](int) { return QString(); }, [](int copies) { return Controls("T", copies); }},
    {"choice text",
     [](int copies) {
       return R"(<multchoice name="M">)" +
              QStringLiteral(R"(<answer><rvxml><document stringtags="0"><control name="T"/></document></rvxml></answer>)")
                  .repeated(copies) +
              "</multchoice>";
     },
     [](int) { return Controls("M", 1); }},
    {"fill-in list item",
     [](int copies) {
       return R"(<fillin name="L" correct="0">)" + QStringLiteral(R"(<choice value="~T"/>)").repeated(copies) +
              "</fillin>";
     },
     [](int) { return Controls("L", 1); }},
    {"formula reference", [](int) { return QStringLiteral(R"(<formula name="F"><expr>~T</expr></formula>)"); },
     [](int copies) { return Controls("F", copies); }},
    {"graph label",
     [](int copies) {
       return R"(<xygraph name="G">)" + QStringLiteral(R"(<label x="0" y="0" text="~T"/>)").repeated(copies) +
              "</xygraph>";
     },
     [](int) { return Controls("G", 1); }},
};

QString Exercise(const Place& place, qsizetype length, int copies) {
  return R"(<krv><objects><var name="T" type="text"><constraint><incl><expr>")" + QString(length, u'x') +
         R"("</expr></incl></constraint></var>)" + place.objects(copies) +
         R"(</objects><windows><window name="Q"><step name="S"><rvxml><document stringtags="0"><text>x</text>)" +
         place.page(copies) +
         R"(</document></rvxml></step></window></windows><layout type="full"><frame window="Q"/></layout>)"
         R"(<controller><display step="S"/></controller></krv>)";
}

class ShownTextBudget : public testing::TestWithParam<std::size_t> {
 protected:
  test::ToolRun Play(qsizetype length, int copies) {
    const QString file = folder.filePath("shown.krvex");
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(Exercise(kPlaces[GetParam()], length, copies).toUtf8());
    out.close();
    return test::runKrvtool({"--seed", "1", "play", file});
  }
  QTemporaryDir folder;
};

// Six copies of a text of a fifth of the budget: the display says so once, and what it
// printed holds no more than the budget.
TEST_P(ShownTextBudget, PastTheBudgetTheDisplaySaysSoOnce) {
  const qsizetype length = kShownCharacterBudget / 5;
  const test::ToolRun run = Play(length, 6);
  const QString said = run.out + run.err;
  EXPECT_EQ(said.count(kMessage), 1) << kPlaces[GetParam()].name << "\n" << run.err.left(2000).toStdString();
  EXPECT_LT(run.out.size(), kShownCharacterBudget + 10000) << kPlaces[GetParam()].name;
}

// A short text shown a few times is shown whole, with no word of a budget.
TEST_P(ShownTextBudget, WithinTheBudgetEveryValueIsShown) {
  const test::ToolRun run = Play(1000, 3);
  EXPECT_FALSE((run.out + run.err).contains(kMessage)) << kPlaces[GetParam()].name;
  EXPECT_FALSE((run.out + run.err).contains("!ERROR")) << kPlaces[GetParam()].name << "\n"
                                                       << run.out.left(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Places, ShownTextBudget, testing::Range<std::size_t>(0, std::size(kPlaces)),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return QString(kPlaces[info.param].name).replace(' ', '_').replace('-', '_').toStdString();
                         });

}  // namespace
}  // namespace krv
