// Every writer of the system's files, onto every kind of thing a name can lead to: a file
// is replaced whole (through a symbolic link too); a pipe or a device is written where it
// is; anything else is refused with a message. Nothing that is not a file is replaced,
// and a write that fails leaves the old bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cerrno>
#include <functional>
#include <thread>

#include "answers/accounting_grid.h"
#include "document/problem.h"
#include "figure/figure.h"
#include "host/host_fixture.h"
#include "platform/canvas/gif_writer.h"
#include "platform/whole_file.h"
#include "support/error_of.h"
#include "support/run_krvtool.h"
#include "support/without_permission_override.h"

namespace krv {
namespace {

using SaveTargets = test::HostTest;

void LayFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

QByteArray BytesAt(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

mode_t PermissionsAt(const QString& path) {
  struct stat status {};
  return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

mode_t KindAt(const QString& path) {
  struct stat status {};
  return lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// Reads what a pipe is given, from a writer's opening to its close, on a thread of its
// own. It holds the pipe open from the start, so a writer finds it reading.
class PipeReader {
 public:
  explicit PipeReader(const QString& pipe) : fd_(open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK)) {
    thread_ = std::thread([this] {
      pollfd wait{fd_, POLLIN, 0};
      char buffer[4096];
      // Hung up only once a writer came and went.
      while (poll(&wait, 1, -1) > 0) {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got > 0) received_.append(buffer, got);
        if (got == 0 || (got < 0 && errno != EAGAIN)) break;
      }
    });
  }
  ~PipeReader() { close(fd_); }
  // What it read; one that no writer opened is let go through a writer of its own.
  QByteArray Received() {
    const int release = open(QByteArray("/proc/self/fd/" + QByteArray::number(fd_)).constData(), O_WRONLY | O_NONBLOCK);
    if (release >= 0) close(release);
    thread_.join();
    return received_;
  }
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

 private:
  int fd_;
  QByteArray received_;
  std::thread thread_;
};

// A writer: writes to the path, or raises.
using Writer = std::function<void(const QString& path)>;

// Whether the writers write as a user's program does (else as root may).
bool writeAsAUser = true;

// A writer run as its own program: what it printed on failure, raised.
Writer Program(const QStringList& before, const QStringList& after = {}) {
  return [before, after](const QString& path) {
    const test::ToolRun run =
        test::runProgram(QStringLiteral(KRV_BINARY_DIR "/app/krvtool"), before + QStringList{path} + after,
                         writeAsAUser ? std::function<void()>(test::DropPermissionOverridesForGood) : nullptr);
    if (run.exitCode != 0) throw KrvError(run.err.trimmed());
  };
}

TEST_F(SaveTargets, EveryWriterWritesAFileWholeAndNeverReplacesWhatIsNotAFile) {
  const QString sample = QStringLiteral(KRV_SOURCE_DIR "/examples/sample.krvex");
  TKRVProblem problem;
  problem.LoadFromFile(sample);
  // A figure whose text is written in several blocks.
  TKRVProblem longProblem;
  longProblem.LoadFromBytes("<krv><objects><figure name=\"F\">" + QByteArray("<line/>").repeated(2000) +
                            "</figure></objects></krv>");
  fig::TKRVFigure figure;
  TKRVAccountingGrid table;
  QImage picture(12, 8, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  const struct {
    const char* name;
    Writer write;
  } writers[] = {
      {"exercise", [&](const QString& path) { problem.SaveToFile(path); }},
      {"exercise of several blocks", [&](const QString& path) { longProblem.SaveToFile(path); }},
      {"figure", [&](const QString& path) { figure.SaveToFile(path); }},
      {"table", [&](const QString& path) { table.SaveCsv(path); }},
      {"GIF", [&](const QString& path) { WriteGifFile(picture, path); }},
      {"PNG", [&](const QString& path) { SavePngWhole(path, picture); }},
      {"krvtool load --save", Program({"load", sample, "--save"})},
      {"krvtool typeset", Program({"typeset", "x^{2}"})},
  };

  enum Outcome { Written, WrittenThroughTheLink, ReadByThePipe, Swallowed, Refused };
  const QString folder = this->folder.path();
  const QString pipe = folder + "/pipe";
  const QString device = folder + "/null";
  const QString readOnly = folder + "/read-only";
  const struct {
    const char* kind;
    QString path;
    Outcome outcome;
    mode_t kindAfter;
    bool asRoot = false;
    mode_t modeAfter = 0;  // the permissions, when they count
  } targets[] = {
      {"new file", folder + "/new", Written, S_IFREG},
      {"file", folder + "/file", Written, S_IFREG},
      {"link to a file", folder + "/link-to-file", WrittenThroughTheLink, S_IFLNK},
      {"dangling link", folder + "/dangling", WrittenThroughTheLink, S_IFLNK},
      {"pipe", pipe, ReadByThePipe, S_IFIFO},
      {"link to a pipe", folder + "/link-to-pipe", ReadByThePipe, S_IFLNK},
      {"pipe that nothing reads", folder + "/unread", Refused, S_IFIFO},
      {"device", device, Swallowed, S_IFCHR},
      {"folder", folder + "/folder", Refused, S_IFDIR},
      {"file in a read-only folder", readOnly + "/file", Refused, S_IFREG},
      {"link that loops", folder + "/loop", Refused, S_IFLNK},
      {"read-only file, as root", folder + "/read-only-file", Written, S_IFREG, true, 0444},
      {"file of mode 0640", folder + "/file-0640", Written, S_IFREG, false, 0640},
  };

  for (const auto& writer : writers) {
    const QString reference = folder + "/reference";
    writer.write(reference);
    const QByteArray bytes = BytesAt(reference);
    ASSERT_FALSE(bytes.isEmpty()) << writer.name;

    for (const auto& target : targets) {
      SCOPED_TRACE(std::string(writer.name) + " onto " + target.kind);
      // Each target laid anew: old bytes where there is a file.
      QFile::remove(folder + "/new");
      LayFile(folder + "/file", "old");
      QFile::remove(folder + "/link-to-file");
      QFile::remove(folder + "/linked");
      LayFile(folder + "/linked", "old");
      QFile::link(folder + "/linked", folder + "/link-to-file");
      QFile::remove(folder + "/dangling");
      QFile::remove(folder + "/nowhere");
      QFile::link(folder + "/nowhere", folder + "/dangling");
      for (const QString& name : {pipe, folder + "/unread", device, folder + "/link-to-pipe"}) QFile::remove(name);
      ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
      ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/unread").constData(), 0600), 0);
      QFile::link(pipe, folder + "/link-to-pipe");
      ASSERT_EQ(mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)), 0) << "needs root";
      QDir(folder).mkpath("folder");
      QDir(folder).mkpath(readOnly);
      QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      LayFile(readOnly + "/file", "old");
      QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
      QFile::remove(folder + "/loop");
      ASSERT_EQ(symlink("loop", QFile::encodeName(folder + "/loop").constData()), 0);
      for (const auto& [name, mode] : {std::pair{QStringLiteral("/read-only-file"), 0444}, {"/file-0640", 0640}}) {
        chmod(QFile::encodeName(folder + name).constData(), 0644);
        LayFile(folder + name, "old");
        ASSERT_EQ(chmod(QFile::encodeName(folder + name).constData(), static_cast<mode_t>(mode)), 0);
      }

      std::unique_ptr<PipeReader> reader;
      if (target.outcome == ReadByThePipe) reader = std::make_unique<PipeReader>(pipe);
      std::string error;
      writeAsAUser = !target.asRoot;
      if (target.asRoot) {
        error = errorOf([&] { writer.write(target.path); });
      } else {
        test::WithoutPermissionOverride asAUser;
        error = errorOf([&] { writer.write(target.path); });
      }
      writeAsAUser = true;
      if (target.outcome == Refused) {
        EXPECT_EQ(error.rfind("Cannot create file", 0), 0u) << error;
      } else {
        EXPECT_EQ(error, "");
      }
      EXPECT_EQ(KindAt(target.path), target.kindAfter);
      if (target.modeAfter) {
        EXPECT_EQ(PermissionsAt(target.path), target.modeAfter);
      }
      switch (target.outcome) {
        case Written: EXPECT_EQ(BytesAt(target.path), bytes); break;
        case WrittenThroughTheLink:
          EXPECT_EQ(BytesAt(QFileInfo(target.path).symLinkTarget()), bytes);
          EXPECT_EQ(KindAt(QFileInfo(target.path).symLinkTarget()), S_IFREG);
          break;
        case ReadByThePipe:
          EXPECT_EQ(reader->Received(), bytes);
          EXPECT_EQ(KindAt(pipe), S_IFIFO);
          break;
        case Swallowed:
        case Refused: break;
      }
      if (target.kindAfter == S_IFREG && target.outcome == Refused) {
        EXPECT_EQ(BytesAt(target.path), "old");
      }
    }
  }
  QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A save whose text fails part-way, after some of its blocks went out, puts nothing in
// place of the file and leaves no file of its own beside it.
TEST_F(SaveTargets, ASaveThatFailsPartWayKeepsTheOldBytes) {
  const QString folder = this->folder.path() + "/part-way";
  QDir().mkpath(folder);
  const QString file = folder + "/file";
  const QString link = folder + "/link-to-file";
  LayFile(file, "old");
  QFile::link(file, link);
  const auto failAfterABlock = [](const xml::BlockWriter& write) {
    write(QByteArray(70000, 'x'));
    throw KrvError(QStringLiteral("the text failed"));
  };
  for (const QString& target : {file, link}) {
    EXPECT_EQ(errorOf([&] { SaveFileWhole(target, failAfterABlock); }), "the text failed") << target.toStdString();
    EXPECT_EQ(BytesAt(file), "old") << target.toStdString();
  }
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot),
            QStringList({"file", "link-to-file"}));
}

}  // namespace
}  // namespace krv
