/*
 * Gets an exercise out of a zip package in two reads of one archive: the manifest first, then the
 * member whose name the manifest gives. A file that the zip reader refuses with a KrvError yields
 * no value, so the caller can take it as plain exercise XML. Once the archive is open, each check
 * that fails throws with its own message.
 */
#include "builder/exercise_package.h"

#include <memory>

#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/xml/document.h"
#include "platform/xml/node.h"
#include "platform/zip/zip_reader.h"

namespace krv {

namespace {

const QString kManifest = QStringLiteral("_manifest.xml");

bool SameText(const QString& a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The member the manifest names; raises what is wrong with a manifest that names none.
QString ManifestMember(const QByteArray& manifest) {
  xml::Document document;
  try {
    document = xml::Document::parse(manifest);
  } catch (const std::exception& e) {
    throw KrvError(QStringLiteral("The package's manifest \"%1\" is not well-formed XML: %2")
                       .arg(kManifest, ExceptionMessage(e)));
  }
  const xml::Element root = document.documentElement();
  if (root.isNull() || !SameText(root.name(), u"corvpackage") || !SameText(root.attribute(u"type"), u"qxx")) {
    throw KrvError(QStringLiteral("The package's manifest \"%1\" is not an exercise package's: its root must be "
                                  "\"corvpackage\" of type \"qxx\"")
                       .arg(kManifest));
  }
  // The first match in document order wins. Its name may be empty, which ReadExercisePackage
  // reports apart from the case of no match.
  for (const xml::Element& child : root.childElements()) {
    if (SameText(child.name(), u"file") && SameText(child.attribute(u"type"), u"krvex"))
      return child.attribute(u"name");
  }
  throw KrvError(QStringLiteral("The package's manifest \"%1\" names no exercise (no \"file\" of type \"krvex\")")
                     .arg(kManifest));
}

}  // namespace

std::optional<PackageMember> ReadExercisePackage(const QString& fileName) {
  std::unique_ptr<zip::ZipReader> archive;
  // Just the opening is inside the try: a KrvError from a later read must reach the caller and not
  // pass for "no zip archive".
  try {
    archive = std::make_unique<zip::ZipReader>(fileName);
  } catch (const KrvError&) {
    return std::nullopt;  // no zip archive: exercise XML
  }
  if (archive->MemberCount() == 0) throw KrvError(QStringLiteral("The package holds no files"));
  if (!archive->Has(kManifest)) throw KrvError(QStringLiteral("The package has no manifest \"%1\"").arg(kManifest));
  const QString member = ManifestMember(archive->Read(kManifest, kMaxPackageMemberBytes));
  if (member.isEmpty()) throw KrvError(QStringLiteral("The package's manifest \"%1\" names an exercise without a name").arg(kManifest));
  return PackageMember{member, archive->Read(member, kMaxPackageMemberBytes)};
}

}  // namespace krv
