#include "platform/whole_file.h"

#include "platform/standard_streams.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/errors.h"

namespace krv {

namespace {

// A write or a flush that stops short (at a file-size limit) leaves its reason unsaid: one
// more fails at once and gives the file its reason ("File too large").
bool WriteAll(QIODevice& file, QByteArrayView bytes) {
  qint64 written = 0;
  while (written < bytes.size()) {
    const qint64 step = file.write(bytes.data() + written, bytes.size() - written);
    if (step <= 0) return false;
    written += step;
  }
  return true;
}

bool FlushAll(QSaveFile& file) { return file.flush() || file.flush(); }

[[noreturn]] void FailToCreate(const QString& fileName, const QString& reason) {
  throw KrvError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
}

// While it lives, a pipe whose reader went away fails the write with EPIPE instead of
// ending the program with SIGPIPE.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipeSignal_);
    sigaddset(&pipeSignal_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal_, &previous_);
  }
  ~PipeSignalHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) && !sigismember(&previous_, SIGPIPE)) {
      const timespec now{};
      sigtimedwait(&pipeSignal_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

 private:
  sigset_t pipeSignal_{};
  sigset_t previous_{};
};

// A pipe opens for writing only once a program reads it; one started together with the
// writer (as a shell's "cat fifo &" is) gets a moment to open its end.
int OpenPipeWhenRead(const QByteArray& path) {
  constexpr int kTries = 100;
  for (int tried = 0;; ++tried) {
    const int fd = open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || errno != ENXIO || tried == kTries) return fd;
    QThread::msleep(10);
  }
}

// Writes the bytes to a descriptor; the error that stopped it, or 0.
int WriteAllTo(int fd, QByteArrayView bytes) {
  for (qsizetype written = 0; written < bytes.size();) {
    const ssize_t step = write(fd, bytes.data() + written, static_cast<size_t>(bytes.size() - written));
    if (step > 0) {
      written += step;
    } else if (step == 0) {
      return EIO;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// A pipe or a device (a terminal, /dev/null) is written where it is: putting a file in
// its place would take it from whoever reads it.
void WriteInPlace(const QString& fileName, const BlocksWriter& writeBlocks, bool isPipe) {
  const QByteArray path = QFile::encodeName(fileName);
  const int fd = isPipe ? OpenPipeWhenRead(path) : open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    FailToCreate(fileName, isPipe && errno == ENXIO ? QStringLiteral("No program reads from the pipe")
                                                     : qt_error_string(errno));
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  PipeSignalHeld pipeSignal;
  try {
    writeBlocks([&](QByteArrayView block) {
      if (const int error = WriteAllTo(fd, block)) FailToCreate(fileName, qt_error_string(error));
    });
  } catch (...) {
    close(fd);
    throw;
  }
  if (close(fd) != 0 && errno != EINTR) FailToCreate(fileName, qt_error_string(errno));
}

}  // namespace

QString InputTooLargeMessage() {
  return QStringLiteral("The document is too large to read (more than %1 MB).").arg(kMaxInputBytes >> 20);
}

QByteArray ReadStreamWhole(QIODevice& stream, qint64 limit) {
  if (!stream.isSequential() && stream.size() - stream.pos() > limit) throw KrvError(InputTooLargeMessage());
  // Bytes already in memory are shared, not copied: the builder's Preview reads the text
  // it wrote of a whole exercise this way.
  if (auto* buffer = qobject_cast<QBuffer*>(&stream); buffer && buffer->isReadable() && buffer->pos() == 0) {
    buffer->seek(buffer->size());
    return buffer->data();
  }
  // A file is read in one go, a device or a pipe a block at a time.
  qint64 block = qint64(1) << 20;
  QByteArray bytes;
  if (!stream.isSequential()) {
    block = std::max(block, stream.size() - stream.pos() + 1);
    bytes.reserve(block);
  }
  for (;;) {
    // One byte past the limit tells an input that is too long from one that fits exactly.
    const qint64 room = std::min(block, limit + 1 - bytes.size());
    const qint64 wanted = bytes.size() + room;
    if (bytes.capacity() < wanted) bytes.reserve(std::min(std::max(wanted, 2 * qint64(bytes.capacity())), limit + 1));
    const qsizetype before = bytes.size();
    bytes.resize(before + room);
    const qint64 got = stream.read(bytes.data() + before, room);
    bytes.resize(before + std::max<qint64>(got, 0));
    if (got < 0) throw KrvError(QStringLiteral("The input cannot be read. %1").arg(stream.errorString()));
    if (bytes.size() > limit) throw KrvError(InputTooLargeMessage());
    // A file read short is read to its end; a pipe may give less than it will.
    if (got == 0 || (!stream.isSequential() && got < room)) break;
  }
  return bytes;
}

QByteArray ReadFileWhole(const QString& fileName, qint64 limit) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    throw KrvError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  return ReadStreamWhole(file, limit);
}

void SaveFileWhole(const QString& fileName, const QByteArray& bytes) {
  SaveFileWhole(fileName, [&](const xml::BlockWriter& write) { write(bytes); });
}

void SaveFileWhole(const QString& fileName, const BlocksWriter& writeBlocks) {
  // Held open for reading only, a closed stream would take the writes without a word.
  if (StandardStreamWasClosed(StandardStreamNamed(fileName)))
    FailToCreate(fileName, QStringLiteral("The standard stream it names is closed"));
  // The kind of what the name leads to, through symbolic links: a link to a file is
  // followed, and the file it names is replaced whole below.
  struct stat target {};
  const bool exists = stat(QFile::encodeName(fileName).constData(), &target) == 0;
  // A link that loops leads to no file: putting one in its place would lose the link.
  if (!exists && errno == ELOOP) FailToCreate(fileName, qt_error_string(ELOOP));
  if (exists && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
    if (S_ISFIFO(target.st_mode) || S_ISCHR(target.st_mode)) {
      WriteInPlace(fileName, writeBlocks, S_ISFIFO(target.st_mode));
      return;
    }
    FailToCreate(fileName, QStringLiteral("It is not a regular file"));
  }
  QSaveFile file(fileName);
  const auto fail = [&] { FailToCreate(fileName, file.errorString()); };
  if (!file.open(QIODevice::WriteOnly)) fail();
  // The new file takes the mode of the one it replaces (a read-only file stays read-only
  // for whoever may write it all the same).
  if (exists && S_ISREG(target.st_mode) && fchmod(file.handle(), target.st_mode & 0777) != 0)
    FailToCreate(fileName, qt_error_string(errno));
  // A failure part-way leaves the temporary file uncommitted: QSaveFile removes it.
  writeBlocks([&](QByteArrayView block) {
    if (!WriteAll(file, block)) fail();
  });
  // The writes sit in the file's buffer: a full disk shows only when they are flushed, and
  // commit would put the short file in place of the old one without a word.
  if (!FlushAll(file) || !file.commit()) fail();
}

void SavePngWhole(const QString& fileName, const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG"))
    throw KrvError(QStringLiteral("Cannot create file \"%1\". The picture cannot be written as PNG").arg(fileName));
  SaveFileWhole(fileName, bytes);
}

void ReportFileSizeLimitAsWriteError() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace krv
