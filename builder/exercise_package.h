#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/whole_file.h"

namespace krv {

// The exercise an exercise package holds: a zip archive whose "_manifest.xml" has the
// root "corvpackage" of type "qxx" and names the exercise in its first "file" of
// type "krvex".
struct PackageMember {
  QString name;
  QByteArray bytes;
};

// The largest manifest or member read from a package, uncompressed: as large as any input.
constexpr qint64 kMaxPackageMemberBytes = kMaxInputBytes;

// The exercise of the package `fileName`; none when the file is no zip archive. A zip
// archive that is no usable package (no members, no accepted manifest, no "krvex" file,
// the member missing) raises what is wrong with it, as no exercise XML could be read
// from it either; a manifest or member over the size limit throws zip::MemberTooLarge.
std::optional<PackageMember> ReadExercisePackage(const QString& fileName);

}  // namespace krv
