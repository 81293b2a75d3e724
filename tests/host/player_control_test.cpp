#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTableWidget>
#include <QVersionNumber>
#include <csignal>
#include <memory>
#include <thread>

#include "builder/main_form.h"
#include "builder/problem_edit.h"
#include "document/krv_rich_view_edit.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "host/builder_active_form.h"
#include "host/host_fixture.h"
#include "host/qx_application.h"
#include "support/loopback_http_stub.h"

namespace krv {
namespace {

using test::HostTest;
using ::testing::HasSubstr;

using PlayerControl = HostTest;

TEST_F(PlayerControl, NewControlHasNoExerciseAndTheDefaults) {
  TZELPlayerX control;
  EXPECT_FALSE(control.StandAlone());
  EXPECT_EQ(control.Source(), "");
  EXPECT_EQ(control.GetMeta("title"), "");
  EXPECT_EQ(control.XMLSource(), "");
  EXPECT_EQ(control.AxBorderStyle(), afbNone);
  EXPECT_EQ(control.size(), QSize(1024, 1024));
  EXPECT_EQ(control.IdleTimer().interval(), 200);
  EXPECT_TRUE(control.ShowTutorials() || !control.MainForm().isVisible());
  EXPECT_GE(QVersionNumber::fromString(control.Version()), QVersionNumber({4, 0, 0, 0}));
  EXPECT_EQ(QVersionNumber::fromString(control.Version()).segmentCount(), 4);
  // Nothing open: these do nothing.
  control.SetMeta("k", "v");
  control.ProblemSaved();
  EXPECT_EQ(control.XMLSource(), "");
}

// The opened exercise takes the keys at once: its first editor keeps the focus the
// opening gave it, so an author types into the text without a click first.
TEST_F(PlayerControl, TheOpenedExercisesFirstEditorHasTheFocus) {
  const QString sample = sampleCopy();
  TZELPlayerX control;
  control.show();
  control.Load({{"Source", sample}});
  ASSERT_NE(control.MainForm().Surface(), nullptr);
  TKRVRichViewEdit* first = control.MainForm().Surface()->FrameEditors().first();
  EXPECT_EQ(control.window()->focusWidget(), first);
}

TEST_F(PlayerControl, PropertyBagDownloadsTheSourceOnceAndOpensIt) {
  const QString sample = sampleCopy();
  auto control = std::make_unique<TZELPlayerX>();
  control->Load({{"SOURCE", sample}});
  ASSERT_EQ(control->DownloadedFiles().size(), 1);
  const QString download = control->DownloadedFiles().first();
  EXPECT_TRUE(QFileInfo(download).fileName().startsWith("krv")) << download.toStdString();
  EXPECT_TRUE(QFileInfo::exists(download));
  EXPECT_EQ(control->GetMeta("title"), "Area of a rectangle");
  EXPECT_TRUE(presenter.records().isEmpty());

  // The builder shows it in its editing surface.
  ASSERT_NE(control->MainForm().Surface(), nullptr);
  EXPECT_TRUE(control->MainForm().Surface()->Loaded());

  // A later Source is only stored.
  control->SetSource("elsewhere.krvex");
  control->Load({});
  EXPECT_EQ(control->Source(), "elsewhere.krvex");
  EXPECT_EQ(control->DownloadedFiles().size(), 1);
  EXPECT_EQ(control->GetMeta("title"), "Area of a rectangle");

  control->SetMeta("k", "v");
  EXPECT_THAT(control->XMLSource().toStdString(), HasSubstr(R"(<meta name="k" value="v"/>)"));
  EXPECT_TRUE(control->MainForm().IsModified());
  control->ProblemSaved();
  EXPECT_FALSE(control->MainForm().IsModified());

  control.reset();
  EXPECT_FALSE(QFileInfo::exists(download)) << "the downloaded copy outlived the control";
}

// Writes the bytes into a named pipe once a reader opens it, within 60 seconds; a reader
// that goes early fails the write instead of ending the program.
void WriteIntoPipeOnceRead(const QString& pipe, const QByteArray& bytes) {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  QDeadlineTimer deadline(60000);
  int fd = -1;
  while ((fd = open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK)) < 0 && !deadline.hasExpired())
    QThread::msleep(10);
  if (fd < 0) return;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  for (qsizetype written = 0; written < bytes.size();) {
    const ssize_t step = write(fd, bytes.constData() + written, size_t(bytes.size() - written));
    if (step <= 0) break;
    written += step;
  }
  close(fd);
}

// A local source is read as every reader reads its input: a pipe gives what is written
// into it, not an empty document.
TEST_F(PlayerControl, ALocalSourceIsReadWhateverKindOfFileItIs) {
  const QString sample = sampleCopy();
  QFile file(sample);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const QString pipe = folder.filePath("pipe.krvex");
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  for (const auto& [kind, source] : {std::pair{"file", sample}, {"pipe", pipe}}) {
    SCOPED_TRACE(kind);
    std::thread writer;
    if (source == pipe) writer = std::thread([&] { WriteIntoPipeOnceRead(pipe, bytes); });
    TZELPlayerX control;
    control.Load({{"Source", source}});
    if (writer.joinable()) writer.join();
    EXPECT_EQ(control.GetMeta("title"), "Area of a rectangle");
    EXPECT_TRUE(presenter.records().isEmpty());
  }
}

TEST_F(PlayerControl, SourceOnAServerIsFetchedOnceWithTheCookies) {
  test::LoopbackHttpStub server;
  QFile sample(KRV_SOURCE_DIR "/examples/sample.krvex");
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  server.answerText(sample.readAll(), "text/xml");

  TZELPlayerX control;
  control.Load({{"Cookies", "a=1;b=2"}, {"Source", server.url("/ex/sample.krvex")}});
  ASSERT_EQ(server.requests().size(), 1);
  const auto& request = server.requests().first();
  EXPECT_EQ(request.requestLine(), "GET /ex/sample.krvex");
  EXPECT_THAT(request.header("Cookie").toStdString(), HasSubstr("a=1"));
  EXPECT_THAT(request.header("Cookie").toStdString(), HasSubstr("b=2"));
  EXPECT_EQ(control.GetMeta("title"), "Area of a rectangle");

  // A relative source is read against the base address the host set.
  server.clearRequests();
  TZELPlayerX relative;
  relative.SetBaseAddress(QUrl(server.url("/lessons/")));
  relative.Load({{"Source", "week1/sample.krvex"}});
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests().first().target, "/lessons/week1/sample.krvex");
  EXPECT_EQ(relative.GetMeta("title"), "Area of a rectangle");
  EXPECT_TRUE(presenter.records().isEmpty());
}

TEST_F(PlayerControl, SourceThatCannotBeReadShowsOneErrorAndLeavesNoExerciseOpen) {
  const QString notXml = folder.filePath("broken.krvex");
  QFile file(notXml);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("this is not an exercise");
  file.close();
  test::LoopbackHttpStub server;
  server.reply.status = 404;
  const struct {
    QString source;
    const char* message;
  } cases[] = {
      {folder.filePath("missing.krvex"), "missing.krvex\": not found"},
      {server.url("/gone.krvex"), "gone.krvex\": the server answered 404"},
      {notXml, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source.toStdString());
    presenter.clear();
    TZELPlayerX control;
    control.Load({{"Source", c.source}});  // succeeds all the same
    ASSERT_EQ(presenter.messages().size(), 1);
    EXPECT_EQ(presenter.messages().first().messageKind, ui::MessageKind::Error);
    EXPECT_THAT(presenter.messages().first().text.toStdString(), HasSubstr(c.message));
    EXPECT_EQ(control.XMLSource(), "");
    EXPECT_EQ(control.GetMeta("title"), "");
  }
}

TEST_F(PlayerControl, MainFormCallbacksBecomeEvents) {
  TZELPlayerX control;
  QSignalSpy actions(&control, &TZELPlayerX::OnAction);
  QSignalSpy topics(&control, &TZELPlayerX::OnHelpTopic);
  QSignalSpy links(&control, &TZELPlayerX::OnLinkClicked);
  control.Load({{"Source", sampleCopy()}});
  control.MainForm().SaveAction()->trigger();
  control.MainForm().TutorialsAction()->trigger();
  control.MainForm().DoHelpTopic("contents");
  control.MainForm().OnLinkClicked("link1", "the text");
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0], (QVariantList{"save", ""}));
  EXPECT_EQ(actions[1], (QVariantList{"tutorials", ""}));
  ASSERT_EQ(topics.size(), 1);
  EXPECT_EQ(topics[0], QVariantList{"contents"});
  ASSERT_EQ(links.size(), 1);
  EXPECT_EQ(links[0], (QVariantList{"link1", "the text"}));
}

TEST_F(PlayerControl, WorksOnWithNothingConnected) {
  TBuilderActiveForm control;
  control.Load({{"Source", sampleCopy()}});
  control.MainForm().SaveAction()->trigger();
  control.MainForm().DoHelpTopic("contents");
  control.MainForm().OnLinkClicked("a", "b");
  EXPECT_EQ(control.GetMeta("title"), "Area of a rectangle");
  EXPECT_TRUE(presenter.records().isEmpty());
}

TEST_F(PlayerControl, CreateComesQueuedAndDestroyWithTheControl) {
  auto control = std::make_unique<TZELPlayerX>();
  QSignalSpy created(control.get(), &TZELPlayerX::OnCreate);
  EXPECT_EQ(created.size(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(created.size(), 1);
  int destroyed = 0;
  QObject::connect(control.get(), &TZELPlayerX::OnDestroy, [&] { ++destroyed; });
  control.reset();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(PlayerControl, PropertiesReadBackAndShow) {
  TZELPlayerX control;
  control.SetShowTutorials(false);
  EXPECT_FALSE(control.ShowTutorials());
  EXPECT_FALSE(control.MainForm().TutorialsAction()->isVisible());

  control.SetCursor(-21);
  EXPECT_EQ(control.Cursor(), -21);
  EXPECT_EQ(control.cursor().shape(), Qt::PointingHandCursor);
  control.SetCursor(0);
  EXPECT_EQ(control.Cursor(), 0);
  EXPECT_EQ(control.cursor().shape(), Qt::ArrowCursor);

  control.SetAxBorderStyle(afbSunken);
  EXPECT_EQ(control.AxBorderStyle(), afbSunken);
  EXPECT_EQ(control.frameShape(), QFrame::Panel);
  EXPECT_EQ(control.frameShadow(), QFrame::Sunken);
  control.SetAxBorderStyle(7);
  EXPECT_EQ(control.AxBorderStyle(), afbSunken);

  control.Load({{"cookies", "a=1;b=2"}, {"StandAlone", true}, {"AXBORDERSTYLE", 3}});
  EXPECT_EQ(control.Cookies(), "a=1;b=2");
  EXPECT_TRUE(control.StandAlone());
  EXPECT_TRUE(control.MainForm().StandAlone());
  EXPECT_EQ(control.AxBorderStyle(), afbRaised);
}

TEST_F(PlayerControl, CopyCommentsFillsMissingInstructorComments) {
  TZELPlayerX control;
  control.SetCopyComments(true);
  EXPECT_TRUE(control.CopyComments());
  control.Load({{"Source", sampleCopy()}});
  control.SetCopyComments(false);
  TKRVProblem* problem = control.MainForm().Problem();
  ASSERT_NE(problem, nullptr);
  TKRVNamedObject* width = problem->ObjectManager().FindObject("V1");
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->InstructorComments(), "width of the rectangle in cm");
}

TEST_F(PlayerControl, IdleFiresWhileTheControlLivesAndNeverAfter) {
  auto* app = TQXApplication::Instance();
  ASSERT_NE(app, nullptr);
  QSignalSpy idle(app, &TQXApplication::idle);
  auto control = std::make_unique<TZELPlayerX>();
  EXPECT_TRUE(idle.wait(1000));
  control.reset();
  idle.clear();
  QTest::qWait(450);
  EXPECT_EQ(idle.size(), 0);
}

}  // namespace
}  // namespace krv
