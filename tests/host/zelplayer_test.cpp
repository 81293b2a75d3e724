#include <gmock/gmock.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScreen>
#include <algorithm>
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
#include "support/loopback_http_stub.h"
#include "support/run_krvtool.h"
#include "support/write_package.h"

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
  // The builder fills it: the editing surface's blue around the exercise.
  int surface = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) surface += image.pixel(x, y) == qRgb(154, 176, 218);
  EXPECT_GT(surface, 20000);
}

TEST_F(Zelplayer, ScreenshotWithPreviewIsThePreviewWindow) {
  const QString png = folder.filePath("out.png");
  const test::ToolRun run = runZelplayer(
      {"--source", KRV_SOURCE_DIR "/examples/sample.krvex", "--screenshot", png, "--seed", "3", "--preview"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QImage image(png);
  EXPECT_EQ(image.size(), QSize(644, 418));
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

// A screenshot that cannot be written whole (past a file-size limit) fails and leaves the
// picture that was there as it was.
TEST_F(Zelplayer, AScreenshotThatCannotBeWrittenLeavesTheOldPicture) {
  const QString png = folder.filePath("out.png");
  QFile old(png);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an older picture");
  old.close();
  for (const QStringList& extra : {QStringList{}, QStringList{"--preview"}}) {
    const test::ToolRun run = test::runProgramWithFileSizeLimit(
        QStringLiteral(KRV_BINARY_DIR "/app/zelplayer/zelplayer"), 4096,
        QStringList{"--source", KRV_SOURCE_DIR "/examples/sample.krvex", "--screenshot", png, "--seed", "3"} + extra);
    EXPECT_EQ(run.exitCode, 1) << extra.join(' ').toStdString();
    EXPECT_THAT(run.err.toStdString(), HasSubstr("could not write " + png.toStdString()));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "an older picture");
    old.close();
  }
}

// The host program's math-server address reaches the math requests of the exercise it
// plays, as krvtool's does, in place of the path the builder gives its documents.
TEST_F(Zelplayer, MathRequestsGoToTheGivenMathServer) {
  const QString exercise = folder.filePath("math.krvex");
  QFile file(exercise);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(<krv version="1.0"><objects><mathimage name="M1" expr="Factor[z^2-9]"/>)"
             R"(<mathimage name="M2" expr="Plot[x,{x,0,1}]" plot="1" plotwidth="200"/></objects>)"
             R"(<windows><window name="Q"><step name="S"><rvxml><document stringtags="0"><text>Factored: </text>)"
             R"(<control name="M1" br="0"/><text>Plotted: </text><control name="M2" br="0"/></document></rvxml>)"
             R"(</step></window></windows><layout type="full"><frame window="Q"/></layout>)"
             R"(<controller><display step="S"/></controller></krv>)");
  file.close();
  test::LoopbackHttpStub stub;
  stub.answerText("(z-3)*(z+3)");
  const test::ToolRun run = test::runProgramInEventLoop(
      QStringLiteral(KRV_BINARY_DIR "/app/zelplayer/zelplayer"),
      {"--source", exercise, "--math-server", stub.url("/m"), "--screenshot", folder.filePath("math.png")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  QStringList targets;
  for (const auto& request : stub.requests()) targets << QString::fromUtf8(request.target);
  EXPECT_TRUE(targets.contains("/m?expr=HoldForm%5BFactor%5Bz%5E2-9%5D%5D&form=input")) << targets.join(' ').toStdString();
  EXPECT_TRUE(std::any_of(targets.begin(), targets.end(), [](const QString& target) {
    return target.startsWith("/m?plot=") && target.contains("&width=200");
  })) << targets.join(' ').toStdString();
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

TEST_F(Zelplayer, SaveNeverWritesXmlOverAPackage) {
  const QString package = folder.filePath("package.zip");
  ASSERT_TRUE(QFile::copy(KRV_SOURCE_DIR "/examples/package.zip", package));
  QFile original(package);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray before = original.readAll();
  original.close();
  std::ostringstream out;
  PlayerWindow window(out);
  window.Open(package, false);
  ASSERT_NE(window.Control().MainForm().Problem(), nullptr);
  window.Control().DoAction("save", "");
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_THAT(presenter.messages().first().text.toStdString(), HasSubstr("over the package"));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll(), before);
}

// A zip that is no usable package says what is wrong with it, under the name it was
// opened by, never as XML errors of a temporary copy.
TEST_F(Zelplayer, APackageThatIsNotUsableSaysWhy) {
  const QByteArray exercise = "<krv><objects/></krv>";
  const QByteArray qxx = R"(<corvpackage type="qxx"><file type="krvex" name="a.krvex"/></corvpackage>)";
  struct Case {
    std::vector<std::pair<QString, QByteArray>> members;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {{{"_manifest.xml", R"(<corvpackage type="qxx"><file type="media" name="a.krvex"/></corvpackage>)"},
        {"a.krvex", exercise}},
       "names no exercise"},
      {{{"a.krvex", exercise}}, "has no manifest"},
      {{{"_manifest.xml", "<corvpackage"}, {"a.krvex", exercise}}, "is not well-formed XML"},
      {{{"_manifest.xml", R"(<package type="qxx"/>)"}, {"a.krvex", exercise}}, "is not an exercise package's"},
      {{{"_manifest.xml", qxx}}, "The package has no member \"a.krvex\""},
  };
  for (const Case& c : cases) {
    const QString package = test::WritePackage(folder, c.members);
    presenter.clear();
    std::ostringstream out;
    PlayerWindow window(out);
    window.Open(package, false);
    ASSERT_EQ(presenter.messages().size(), 1) << c.reason;
    const std::string text = presenter.messages().first().text.toStdString();
    EXPECT_THAT(text, HasSubstr(c.reason));
    EXPECT_THAT(text, HasSubstr(package.toStdString()));
    EXPECT_THAT(text, ::testing::Not(HasSubstr((QDir::tempPath() + "/krv").toStdString()))) << c.reason;
  }
}

// The window's close box (and the window manager's Alt+F4) asks about unsaved
// changes; Cancel, or a save that does not happen, keeps the window and the work.
TEST_F(Zelplayer, ClosingTheStandAloneWindowAsksAboutUnsavedChanges) {
  struct Case {
    const char* name;
    QList<ui::Answer> answers;  // the question, then the save's own confirmation
    bool saveFails;
    bool closes;
    bool written;
  };
  using ui::Answer;
  const Case cases[] = {
      {"cancel", {Answer::Cancel}, false, false, false},
      {"discard", {Answer::No}, false, true, false},
      {"save", {Answer::Yes, Answer::Yes}, false, true, true},
      {"save declined", {Answer::Yes, Answer::No}, false, false, false},
      {"save failed", {Answer::Yes, Answer::Yes}, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    presenter.clear();
    const QString copy = sampleCopy(QStringLiteral("%1.krvex").arg(c.name));
    std::ostringstream out;
    PlayerWindow window(out);
    window.show();
    window.Open(copy, true);
    ASSERT_NE(window.Control().MainForm().Problem(), nullptr);
    window.Control().SetMeta("k", "v");
    if (c.saveFails) {
      ASSERT_TRUE(QFile::remove(copy));
      ASSERT_TRUE(QDir().mkpath(copy + "/full"));  // nothing can be written in its place
    }
    for (Answer answer : c.answers) presenter.answer(answer);

    EXPECT_EQ(window.close(), c.closes);
    EXPECT_EQ(window.isVisible(), !c.closes);
    ASSERT_FALSE(presenter.records().isEmpty());
    EXPECT_EQ(presenter.records().first().text, "Your exercise has changed. Do you want to save it?");
    TKRVProblem saved;
    if (!c.saveFails) saved.LoadFromFile(copy);
    EXPECT_EQ(saved.Meta().value("k") == "v", c.written);
    EXPECT_EQ(window.Control().MainForm().IsModified(), !c.written);
  }
}

// A local file given as the source of a stand-alone window is the author's file: the
// first Ctrl+S writes it back instead of asking for a name.
TEST_F(Zelplayer, StandAloneSaveWritesTheSourceFile) {
  const QString copy = sampleCopy();
  std::ostringstream out;
  PlayerWindow window(out);
  window.show();
  QApplication::setActiveWindow(&window);
  window.Open(copy, true);
  TfrmMain& builder = window.Control().MainForm();
  ASSERT_NE(builder.Problem(), nullptr);
  EXPECT_EQ(QFileInfo(builder.CurrentFileName()), QFileInfo(copy));
  window.Control().SetMeta("k", "v");
  presenter.answer(ui::Answer::Yes);
  QTest::keyClick(builder.window(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(presenter.records().size(), 1) << ui::describe(presenter.records().last()).toStdString();
  EXPECT_EQ(presenter.records().first().kind, ui::ScriptedPresenter::Kind::Message);
  EXPECT_THAT(presenter.records().first().text.toStdString(), HasSubstr("save this problem to file"));
  TKRVProblem saved;
  saved.LoadFromFile(copy);
  EXPECT_EQ(saved.Meta().value("k"), "v");
  EXPECT_FALSE(builder.IsModified());
}

TEST_F(Zelplayer, TheWindowFitsTheScreensAvailableAreaFrameIncluded) {
  std::ostringstream out;
  PlayerWindow window(out);
  ASSERT_EQ(window.size(), QSize(1024, 1024));  // larger than the offscreen screen
  window.FitToScreen();
  const QRect area = window.screen()->availableGeometry();
  ASSERT_LT(area.height(), 1024);
  EXPECT_LE(window.width() + 16, area.width());
  EXPECT_LE(window.height() + 48, area.height());
  EXPECT_TRUE(area.contains(window.pos()));
  window.show();
  EXPECT_TRUE(area.contains(window.frameGeometry())) << window.frameGeometry().height();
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
