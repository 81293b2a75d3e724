// Every kind of input a name can lead to is read whole up to a size and refused past it:
// a file by its size before a byte is read, a device or a pipe as it gives one byte more.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <thread>

#include "platform/errors.h"
#include "platform/whole_file.h"

namespace krv {
namespace {

constexpr qint64 kLimit = 4096;

// Feeds a pipe on a thread of its own: `bytes` of "x" then its end, or without end
// (bytes < 0) until the reader goes away.
class PipeWriter {
 public:
  PipeWriter(const QString& pipe, qint64 bytes) {
    thread_ = std::thread([path = QFile::encodeName(pipe), bytes] {
      const int fd = open(path.constData(), O_WRONLY);
      const QByteArray block(1024, 'x');
      for (qint64 written = 0; fd >= 0 && (bytes < 0 || written < bytes);) {
        const ssize_t step = write(fd, block.constData(), bytes < 0 ? block.size() : std::min<qint64>(block.size(), bytes - written));
        if (step <= 0) break;
        written += step;
      }
      if (fd >= 0) close(fd);
    });
  }
  ~PipeWriter() { thread_.join(); }
  PipeWriter(const PipeWriter&) = delete;
  PipeWriter& operator=(const PipeWriter&) = delete;

 private:
  std::thread thread_;
};

QString FileOf(const QTemporaryDir& folder, const char* name, qint64 size, bool sparse = false) {
  const QString path = folder.filePath(QString::fromLatin1(name));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  if (sparse) {
    EXPECT_TRUE(file.resize(size));
  } else {
    file.write(QByteArray(size, 'x'));
  }
  return path;
}

QString PipeOf(const QTemporaryDir& folder, const char* name) {
  const QString path = folder.filePath(QString::fromLatin1(name));
  EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  return path;
}

TEST(ReadWhole, EveryKindOfInputIsReadUpToTheLimitAndRefusedPastIt) {
  // A reader that goes away leaves the endless writer its EPIPE, not the signal.
  std::signal(SIGPIPE, SIG_IGN);
  QTemporaryDir folder;
  struct Case {
    const char* input;
    std::function<QString()> lay;  // the name to read; may start a writer
    qint64 limit;
    qint64 size;  // what is read whole, or -1 for refused
  };
  std::unique_ptr<PipeWriter> writer;
  const std::vector<Case> cases = {
      {"file within", [&] { return FileOf(folder, "within", kLimit); }, kLimit, kLimit},
      {"file past", [&] { return FileOf(folder, "past", kLimit + 1); }, kLimit, -1},
      {"empty file", [&] { return FileOf(folder, "empty", 0); }, kLimit, 0},
      {"sparse file of 3 GB", [&] { return FileOf(folder, "sparse", qint64(3) << 30, true); }, kMaxInputBytes, -1},
      {"endless device", [] { return QStringLiteral("/dev/zero"); }, kLimit, -1},
      {"device that ends at once", [] { return QStringLiteral("/dev/null"); }, kLimit, 0},
      {"pipe within",
       [&] {
         const QString pipe = PipeOf(folder, "pipe-within");
         writer = std::make_unique<PipeWriter>(pipe, kLimit);
         return pipe;
       },
       kLimit, kLimit},
      {"endless pipe",
       [&] {
         const QString pipe = PipeOf(folder, "pipe-endless");
         writer = std::make_unique<PipeWriter>(pipe, -1);
         return pipe;
       },
       kLimit, -1},
  };
  for (const Case& c : cases) {
    const QString name = c.lay();
    try {
      const QByteArray bytes = ReadFileWhole(name, c.limit);
      EXPECT_EQ(bytes.size(), c.size) << c.input;
    } catch (const KrvError& e) {
      EXPECT_EQ(c.size, -1) << c.input << ": " << e.message().toStdString();
      EXPECT_EQ(e.message(), "The document is too large to read (more than 64 MB).") << c.input;
    }
    writer.reset();
  }
}

// Bytes already in memory are read without a copy when the whole of them is read; a
// buffer read part-way, or past the limit, is read as every stream is.
TEST(ReadWhole, ABufferReadFromItsStartIsSharedNotCopied) {
  struct Case {
    const char* buffer;
    qint64 start;
    qint64 limit;
    qint64 size;  // what is read, or -1 for refused
    bool shared;
  };
  const QByteArray text(kLimit, 'x');
  for (const Case& c : {Case{"from its start", 0, kLimit, kLimit, true}, Case{"part-way", 10, kLimit, kLimit - 10, false},
                        Case{"past the limit", 0, kLimit - 1, -1, false}}) {
    QBuffer buffer;
    buffer.setData(text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(c.start);
    try {
      const QByteArray bytes = ReadStreamWhole(buffer, c.limit);
      EXPECT_EQ(bytes, text.mid(c.start)) << c.buffer;
      EXPECT_EQ(bytes.constData() == buffer.data().constData(), c.shared) << c.buffer;
      EXPECT_TRUE(buffer.atEnd()) << c.buffer;
    } catch (const KrvError& e) {
      EXPECT_EQ(c.size, -1) << c.buffer << ": " << e.message().toStdString();
    }
  }
}

}  // namespace
}  // namespace krv
