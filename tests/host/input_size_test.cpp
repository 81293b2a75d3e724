// Every reader of the programs takes its input up to the size a document may have and
// refuses what is longer with "The document is too large to read (more than 64 MB).": a file by its size
// before reading it, a device as it reads; a download that is too long, cut or not written
// fails, and its temporary file goes with it.
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <sstream>

#include "document/problem.h"
#include "host/host_fixture.h"
#include "host/player_window.h"
#include "platform/build_slowdown.h"
#include "platform/errors.h"
#include "platform/richtext/picture_item.h"
#include "support/loopback_http_stub.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

using ::testing::HasSubstr;
using InputSize = test::HostTest;

const QString kTooLarge = QStringLiteral("The document is too large to read (more than 64 MB).");
const QString kKrvtool = QStringLiteral(KRV_BINARY_DIR "/app/krvtool");
const QString kZelplayer = QStringLiteral(KRV_BINARY_DIR "/app/zelplayer/zelplayer");

// A file of 3 GB that holds no data: what a reader takes of it shows as memory.
QString SparseFile(const QTemporaryDir& folder, const QString& name) {
  const QString path = folder.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  EXPECT_TRUE(file.resize(qint64(3) << 30));
  return path;
}

// What an entry said when it read the input: its error output or its message.
using Entry = std::function<QString(const QString& input)>;

// Each run may take long on a loaded machine: reading 2 GB of zeros is 2 GB of page faults.
constexpr int kRunMs = 180000 * kBuildSlowdown;

QString ToolSays(const QStringList& before, const QStringList& after, const QString& input) {
  const test::ToolRun run = test::runProgramInEventLoop(kKrvtool, before + QStringList{input} + after, kRunMs);
  EXPECT_NE(run.exitCode, 0) << run.out.toStdString();
  return run.err;
}

TEST_F(InputSize, EveryReaderRefusesAnInputPastTheLimit) {
  const QString png = folder.filePath("out.png");
  const std::vector<std::pair<const char*, Entry>> entries = {
      {"krvtool load", [](const QString& in) { return ToolSays({"load"}, {}, in); }},
      {"krvtool gen", [](const QString& in) { return ToolSays({"--seed", "1", "gen", "--exercise"}, {}, in); }},
      {"krvtool eval", [](const QString& in) { return ToolSays({"eval", "--exercise"}, {"1"}, in); }},
      {"krvtool judge",
       [](const QString& in) { return ToolSays({"judge", "--rule", "numeric", "--answer", "1", "--exercise"}, {"1"}, in); }},
      {"krvtool play", [](const QString& in) { return ToolSays({"play"}, {}, in); }},
      {"krvtool render", [&](const QString& in) { return ToolSays({"render"}, {"--object", "X1", png}, in); }},
      {"krvtool render --objects", [&](const QString& in) { return ToolSays({"render", "--objects"}, {png}, in); }},
      {"zelplayer --source",
       [&](const QString& in) {
         const test::ToolRun run = test::runProgramInEventLoop(kZelplayer, {"--source", in, "--screenshot", png}, kRunMs);
         EXPECT_EQ(run.exitCode, 1);
         return run.err;
       }},
      {"builder open",
       [&](const QString& in) {
         presenter.clear();
         std::ostringstream out;
         PlayerWindow window(out);
         window.Open(in, true);
         return presenter.messages().isEmpty() ? QString() : presenter.messages().first().text;
       }},
      {"review data",
       [](const QString& in) {
         try {
           TKRVProblem().LoadReviewFile(in);
         } catch (const KrvError& e) {
           return e.message();
         }
         return QString();
       }},
  };
  struct Input {
    const char* kind;
    QString name;
  };
  const std::vector<Input> inputs = {
      {"sparse file of 3 GB", SparseFile(folder, "sparse.krvex")},
      {"sparse package of 3 GB", SparseFile(folder, "sparse.zip")},
      {"endless device", QStringLiteral("/dev/zero")},
  };
  for (const Input& input : inputs) {
    for (const auto& [entry, says] : entries) {
      EXPECT_THAT(says(input.name).toStdString(), HasSubstr(kTooLarge.toStdString())) << entry << " of " << input.kind;
    }
  }
}

// A picture file that is no picture is refused as such, whatever its size.
TEST_F(InputSize, APictureReaderRefusesWhatIsNoPicture) {
  for (const QString& input : {SparseFile(folder, "sparse.png"), QStringLiteral("/dev/zero")}) {
    try {
      rt::readPictureFile(input);
      ADD_FAILURE() << input.toStdString() << " read";
    } catch (const KrvError& e) {
      EXPECT_THAT(e.message().toStdString(), HasSubstr("cannot be read")) << input.toStdString();
    }
  }
}

// Holds TMPDIR on a folder of its own while it lives, for the programs it starts.
class OwnTemporaryFolder {
 public:
  OwnTemporaryFolder() : before_(qgetenv("TMPDIR")) { qputenv("TMPDIR", folder_.path().toLocal8Bit()); }
  ~OwnTemporaryFolder() { before_.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", before_); }
  QStringList Files() const { return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden); }
  OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
  OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

 private:
  QTemporaryDir folder_;
  QByteArray before_;
};

TEST_F(InputSize, ADownloadThatFailsTakesItsTemporaryFileWithIt) {
  test::LoopbackHttpStub stub;
  struct Case {
    const char* download;
    test::LoopbackHttpStub::Reply reply;
    rlim_t fileSizeLimit;  // 0: none
    const char* says;
  };
  test::LoopbackHttpStub::Reply endless;
  endless.body = QByteArray(1 << 20, ' ');
  endless.endless = true;
  test::LoopbackHttpStub::Reply cut;
  cut.body = "<krv>";
  cut.declaredLength = 100000;
  test::LoopbackHttpStub::Reply large;
  large.body = "<krv>" + QByteArray(1 << 20, ' ') + "</krv>";
  const std::vector<Case> cases = {
      {"endless", endless, 0, "The document is too large to read (more than 64 MB)."},
      {"cut", cut, 0, "Could not download"},
      {"not written", large, 64 * 1024, "the data could not be written"},
  };
  for (const Case& c : cases) {
    stub.reply = c.reply;
    const OwnTemporaryFolder temporary;
    const rlim_t limit = c.fileSizeLimit;
    const test::ToolRun run = test::runProgramInEventLoop(
        kZelplayer, {"--source", stub.url("/x.krvex"), "--screenshot", folder.filePath("shot.png")}, kRunMs, [limit] {
          if (limit == 0) return;
          std::signal(SIGXFSZ, SIG_DFL);
          rlimit fileSize{};
          getrlimit(RLIMIT_FSIZE, &fileSize);
          fileSize.rlim_cur = limit;
          setrlimit(RLIMIT_FSIZE, &fileSize);
        });
    EXPECT_EQ(run.exitCode, 1) << c.download;
    EXPECT_THAT(run.err.toStdString(), HasSubstr(c.says)) << c.download;
    EXPECT_EQ(temporary.Files(), QStringList()) << c.download;
  }
}

}  // namespace
}  // namespace krv
