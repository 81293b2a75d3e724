#include <gmock/gmock.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <sstream>

#include "builder/main_form.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "host/builder_active_form.h"
#include "host/host_fixture.h"
#include "host/player_window.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

using test::HostTest;
using ::testing::HasSubstr;

test::ToolRun runZelplayer(const QStringList& args) {
  return test::runProgram(QStringLiteral(KRV_BINARY_DIR "/app/zelplayer/zelplayer"), args);
}

using Zelplayer = HostTest;

TEST_F(Zelplayer, ScreenshotOfTheSampleIsTheWholeControl) {
  const QString png = folder.filePath("out.png");
  const test::ToolRun run =
      runZelplayer({"--source", KRV_SOURCE_DIR "/examples/sample.krvex", "--screenshot", png, "--seed", "3"});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_THAT(run.out.toStdString(), HasSubstr("OnCreate"));
  const QImage image(png);
  EXPECT_EQ(image.size(), QSize(1024, 1024));
}

TEST_F(Zelplayer, ScreenshotShowsTheExerciseInThePreviewPanel) {
  const QString png = folder.filePath("out.png");
  const test::ToolRun run =
      runZelplayer({"--source", KRV_SOURCE_DIR "/examples/sample.krvex", "--screenshot", png, "--seed", "3"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QImage image(png);
  int formColour = 0;
  int meterFill = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      formColour += pixel == qRgb(154, 176, 218);
      meterFill += pixel == qRgb(255, 187, 51);
    }
  EXPECT_GT(formColour, 40000) << "the panel's columns and bar";
  EXPECT_GT(meterFill, 100) << "the progress meter";
}

TEST_F(Zelplayer, ScreenshotRunPrintsTheErrorBoxAndFails) {
  const QString png = folder.filePath("out.png");
  const test::ToolRun run = runZelplayer({"--source", folder.filePath("missing.krvex"), "--screenshot", png});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err.toStdString(), HasSubstr("missing.krvex"));
  EXPECT_TRUE(QImage(png).size() == QSize(1024, 1024));
}

TEST_F(Zelplayer, SaveRewritesTheSourceSoThatItReadsBackAlike) {
  const QString copy = sampleCopy();
  TKRVProblem original;
  original.LoadFromFile(copy);

  std::ostringstream out;
  PlayerWindow window(out);
  window.Open(copy, false);
  window.Control().SetMeta("k", "v");
  ASSERT_TRUE(window.Control().MainForm().IsModified());
  window.Control().MainForm().SaveAction()->trigger();
  EXPECT_THAT(out.str(), HasSubstr("OnAction save\n"));
  EXPECT_TRUE(presenter.records().isEmpty()) << ui::describe(presenter.records().first()).toStdString();
  EXPECT_FALSE(window.Control().MainForm().IsModified());

  // The written file holds the same exercise and reads back as itself.
  QFile written(copy);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  TKRVProblem saved;
  saved.LoadFromBytes(bytes);
  EXPECT_EQ(saved.SaveToBytes(), bytes);
  EXPECT_EQ(saved.Meta().value("k"), "v");
  EXPECT_EQ(saved.Meta().value("title"), original.Meta().value("title"));
  ASSERT_EQ(saved.ObjectManager().ObjectCount(), original.ObjectManager().ObjectCount());
  for (int i = 0; i < saved.ObjectManager().ObjectCount(); ++i) {
    EXPECT_EQ(saved.ObjectManager().Objects(i)->Name(), original.ObjectManager().Objects(i)->Name());
  }
}

TEST_F(Zelplayer, SaveOfAnUnsavableSourceIsShownAsAnError) {
  std::ostringstream out;
  PlayerWindow window(out);
  window.Control().DoAction("save", "");
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_THAT(presenter.messages().first().text.toStdString(), HasSubstr("cannot be saved"));
}

TEST_F(Zelplayer, PrintsActivationOfTheControlsWindow) {
  std::ostringstream out;
  PlayerWindow window(out);
  window.show();
  window.Open(sampleCopy(), false);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QCoreApplication::processEvents();
  EXPECT_THAT(out.str(), HasSubstr("OnCreate\n"));
  EXPECT_THAT(out.str(), HasSubstr("OnActivate\n"));
}

}  // namespace
}  // namespace krv
