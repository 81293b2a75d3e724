/*
 * Clicks the popup steps and detour links of one example through the click= press of krvtool and
 * compares the whole transcript. A click that leaves the exercise in state 1 is followed by the
 * same Waiting block that came after load, so that block marks the end of each such action.
 */
#include <gtest/gtest.h>

#include "support/run_krvtool.h"

namespace {

using krv::test::runKrvtool;

const QString LearningAids = QStringLiteral(KRV_SOURCE_DIR "/examples/learning_aids.krvgs");
const QString Waiting = "state 1\nstatus Enter your answers, then click Check Answer.\nbar Check Answer (disabled)\n";

TEST(KrvtoolPlayClick, PopupStepsAndDetourLinks) {
  // PS4 only reports the requested link, with the line break of its message printed as the
  // characters \r\n. DL1 is the one case that leaves state 1.
  const struct {
    const char* name;
    QString shown;
  } cases[] = {
      {"PS1", "popup modeless width=40 banner=none\n| The perimeter is the length of the boundary of a figure.\n" + Waiting},
      {"PS3", "hover popup 298x66\n| First side: 3 cm.\n| Second side: 3 cm, the same.\n"
              "| All four sides together make the perimeter.\n" + Waiting},
      {"PS4", "box information External link \"https://en.wikipedia.org/wiki/Square\" requested\\r\\n"
              "More about squares\n" + Waiting},
      {"DL1", "state 2\nstatus Click Continue to see more.\nbar Continue\n"},
  };
  for (const auto& c : cases) {
    const auto run = runKrvtool({"play", LearningAids, "--press", QStringLiteral("click=") + c.name});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), ("load\n" + Waiting + "press click=" + c.name + "\n" + c.shown).toStdString());
  }
}

TEST(KrvtoolPlayClick, PopupWordsActOnAPopupStepsPopup) {
  // The first more turns the page and close removes the popup, so the second more is echoed and
  // then fails. The transcript up to that point is kept.
  const auto run = runKrvtool({"play", LearningAids, "--press", "click=PS1", "--press", "more", "--press", "close",
                               "--press", "more"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out.toStdString(),
            ("load\n" + Waiting + "press click=PS1\npopup modeless width=40 banner=none\n"
             "| The perimeter is the length of the boundary of a figure.\n" + Waiting +
             "press more\n| A rectangle of 2 cm by 5 cm has a perimeter of 14 cm.\n" + Waiting + "press close\n" +
             Waiting + "press more\n")
                .toStdString());
  EXPECT_TRUE(run.err.contains("No popup is open for \"more\"")) << run.err.toStdString();
}

TEST(KrvtoolPlayClick, ANameWithoutControlFails) {
  const auto run = runKrvtool({"play", LearningAids, "--press", "click=S1"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("No popup step or detour link S1 is placed")) << run.err.toStdString();
  // An empty name is rejected as a usage error with 2, unlike the unknown control above, which
  // fails with 1.
  EXPECT_EQ(runKrvtool({"play", LearningAids, "--press", "click="}).exitCode, 2);
}

}  // namespace
