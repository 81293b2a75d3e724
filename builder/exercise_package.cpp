#include "builder/exercise_package.h"

#include "platform/xml/document.h"
#include "platform/xml/node.h"
#include "platform/zip/zip_reader.h"

namespace krv {

namespace {

bool SameText(const QString& a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The member the manifest names; empty when the manifest is not accepted.
QString ManifestMember(const QByteArray& manifest) {
  const xml::Document document = xml::Document::parse(manifest);
  const xml::Element root = document.documentElement();
  if (root.isNull() || !SameText(root.name(), u"corvpackage") || !SameText(root.attribute(u"type"), u"qxx"))
    return {};
  for (const xml::Element& child : root.childElements()) {
    if (SameText(child.name(), u"file") && SameText(child.attribute(u"type"), u"krvex"))
      return child.attribute(u"name");
  }
  return {};
}

}  // namespace

std::optional<PackageMember> ReadExercisePackage(const QString& fileName) {
  try {
    const zip::ZipReader archive(fileName);
    if (archive.MemberCount() == 0) return std::nullopt;
    const QString member = ManifestMember(archive.Read(QStringLiteral("_manifest.xml"), kMaxPackageMemberBytes));
    if (member.isEmpty()) return std::nullopt;
    return PackageMember{member, archive.Read(member, kMaxPackageMemberBytes)};
  } catch (const zip::MemberTooLarge&) {
    throw;
  } catch (const KrvError&) {
    return std::nullopt;
  }
}

}  // namespace krv
