#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/errors.h"

namespace krv::zip {

// A member holds more bytes than its reader allows.
class MemberTooLarge : public KrvError {
 public:
  using KrvError::KrvError;
};

// A read-only view of a zip archive (on libzip). Archives come from anywhere, so a
// member is read only up to a size its caller allows.
class ZipReader {
 public:
  // Opens the archive; throws KrvError when the file is missing or not a zip archive.
  explicit ZipReader(const QString& fileName);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  int MemberCount() const;
  QStringList MemberNames() const;
  // Whether a member of exactly that name exists.
  bool Has(const QString& name) const;
  // The member's bytes. Throws KrvError when it is missing or unreadable, and
  // MemberTooLarge "The package member "NAME" is too large." when it holds more than `maxBytes`
  // uncompressed (then nothing beyond the limit is read).
  QByteArray Read(const QString& name, qint64 maxBytes) const;

 private:
  struct Archive;
  std::unique_ptr<Archive> archive_;
};

}  // namespace krv::zip
