/*
 * Opens a zip archive through libzip, lists and finds its members, and unpacks one member at a
 * time into memory under the caller's byte limit. The constructor opens the one handle that the
 * other methods share, and it goes with the object. Failures to open or read are thrown as
 * KrvError and an oversized member as the derived MemberTooLarge, so a handler for the latter must
 * stand first.
 */
#include "platform/zip/zip_reader.h"

#include <zip.h>


namespace krv::zip {

namespace {

MemberTooLarge TooLarge(const QString& name) {
  return MemberTooLarge(QStringLiteral("The package member \"%1\" is too large.").arg(name));
}

}  // namespace

struct ZipReader::Archive {
  zip_t* handle = nullptr;
  ~Archive() {
    // Null when zip_open failed: the constructor then throws and this still runs. Discarding
    // closes the archive without writing anything back.
    if (handle) zip_discard(handle);
  }
};

ZipReader::ZipReader(const QString& fileName) : archive_(std::make_unique<Archive>()) {
  int error = 0;
  archive_->handle = zip_open(fileName.toLocal8Bit().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive_->handle) throw KrvError(QStringLiteral("\"%1\" is not a zip archive.").arg(fileName));
}

// Defined here because unique_ptr needs the complete Archive to delete it.
ZipReader::~ZipReader() = default;

int ZipReader::MemberCount() const {
  const zip_int64_t count = zip_get_num_entries(archive_->handle, 0);
  return count < 0 ? 0 : static_cast<int>(count);
}

QStringList ZipReader::MemberNames() const {
  QStringList names;
  for (int i = 0; i < MemberCount(); ++i) {
    // An entry whose name libzip cannot give is skipped, so the list can be shorter than
    // MemberCount().
    if (const char* name = zip_get_name(archive_->handle, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS))
      names << QString::fromUtf8(name);
  }
  return names;
}

bool ZipReader::Has(const QString& name) const {
  return zip_name_locate(archive_->handle, name.toUtf8().constData(), ZIP_FL_ENC_GUESS) >= 0;
}

QByteArray ZipReader::Read(const QString& name, qint64 maxBytes) const {
  const QByteArray encoded = name.toUtf8();
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(archive_->handle, encoded.constData(), ZIP_FL_ENC_GUESS, &stat) != 0)
    throw KrvError(QStringLiteral("The package has no member \"%1\".").arg(name));
  // Refuses before unpacking when a size is stated: with a limit of 100, 100 passes and 101
  // throws.
  if ((stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(maxBytes)) throw TooLarge(name);

  zip_file_t* file = zip_fopen(archive_->handle, encoded.constData(), ZIP_FL_ENC_GUESS);
  if (!file) throw KrvError(QStringLiteral("The package member \"%1\" cannot be read.").arg(name));
  QByteArray bytes;
  char buffer[65536];
  bool tooLarge = false;
  bool failed = false;
  for (;;) {
    const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
    if (got < 0) {
      failed = true;
      break;
    }
    if (got == 0) break;
    // The stored size may lie: the bytes themselves are counted too.
    if (bytes.size() + got > maxBytes) {
      tooLarge = true;
      break;
    }
    bytes.append(buffer, static_cast<qsizetype>(got));
  }
  // Closed before the throws below, since no destructor does it.
  zip_fclose(file);
  if (tooLarge) throw TooLarge(name);
  if (failed) throw KrvError(QStringLiteral("The package member \"%1\" cannot be read.").arg(name));
  return bytes;
}

}  // namespace krv::zip
