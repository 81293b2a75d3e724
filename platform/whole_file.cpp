#include "platform/whole_file.h"

#include <QBuffer>
#include <QImage>
#include <QSaveFile>
#include <csignal>

#include "platform/errors.h"

namespace krv {

namespace {

// A write or a flush that stops short (at a file-size limit) leaves its reason unsaid: one
// more fails at once and gives the file its reason ("File too large").
bool WriteAll(QIODevice& file, const QByteArray& bytes) {
  qint64 written = 0;
  while (written < bytes.size()) {
    const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
    if (step <= 0) return false;
    written += step;
  }
  return true;
}

bool FlushAll(QSaveFile& file) { return file.flush() || file.flush(); }

}  // namespace

void SaveFileWhole(const QString& fileName, const QByteArray& bytes) {
  QSaveFile file(fileName);
  const auto fail = [&] {
    throw KrvError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  };
  if (!file.open(QIODevice::WriteOnly)) fail();
  // The writes sit in the file's buffer: a full disk shows only when they are flushed, and
  // commit would put the short file in place of the old one without a word.
  if (!WriteAll(file, bytes) || !FlushAll(file) || !file.commit()) fail();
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
