// Every reader of the system's files sees what an entity of the file holds as if it had
// been written where the entity is referred to: elements as elements, never dropped.
#include <gtest/gtest.h>

#include <zip.h>

#include <QBuffer>
#include <QRegularExpression>
#include <functional>

#include "builder/exercise_package.h"
#include "document/named_object.h"
#include "document/problem.h"
#include "figure/figure.h"
#include "host/host_fixture.h"
#include "platform/richtext/rich_clipboard.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rvxml_hooks.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/richtext/style_sheet.h"

namespace krv {
namespace {

using EntityReaders = test::HostTest;

QBuffer* readOnly(QBuffer& buffer, const QByteArray& bytes) {
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return &buffer;
}

QString savedExercise(const QByteArray& bytes) {
  TKRVProblem problem;
  problem.LoadFromBytes(bytes);
  return QString::fromUtf8(problem.SaveToBytes()) + problem.ParseLog()->join(u'\n');
}

QString savedFigureFile(const QByteArray& bytes) {
  fig::TKRVFigure figure;
  QBuffer buffer;
  figure.LoadFromFigureStream(*readOnly(buffer, bytes));
  return QString::fromUtf8(figure.FigureXml());
}

QString savedFigureObject(const QByteArray& bytes) {
  fig::TKRVFigure figure;
  QBuffer buffer;
  figure.LoadFromStream(*readOnly(buffer, bytes));
  return QString::fromUtf8(figure.FigureXml());
}

const char* const kReviewedExercise =
    "<krv><objects><field name=\"S1\" rule=\"anyform\"><solution><expr>20</expr></solution></field></objects>"
    "<windows><window name=\"W\"><step name=\"A\"><rvxml><document><control name=\"S1\"/></document></rvxml></step>"
    "<step name=\"B\"/></window></windows><layout type=\"full\"><frame window=\"W\"/></layout>"
    "<controller><display step=\"A\"/></controller></krv>";

QString reviewRead(const QByteArray& bytes) {
  TKRVProblem problem;
  problem.LoadFromBytes(kReviewedExercise);
  QBuffer buffer;
  problem.LoadReviewStream(*readOnly(buffer, bytes));
  return problem.ReviewStep() + " " + problem.FindObject(QStringLiteral("S1"))->GetPropertyText(QStringLiteral("response"));
}

QString packageMember(const QByteArray& manifest, const QString& folder) {
  const QString path = folder + "/package.zip";
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  const QByteArray exercise = kReviewedExercise;
  for (const auto& [name, bytes] : {std::pair{"_manifest.xml", &manifest}, std::pair{"a.krvex", &exercise}}) {
    zip_source_t* source = zip_source_buffer(archive, bytes->constData(), static_cast<zip_uint64_t>(bytes->size()), 0);
    zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
  }
  EXPECT_EQ(zip_close(archive), 0);
  const std::optional<PackageMember> member = ReadExercisePackage(path);
  return member ? member->name : QStringLiteral("(no member)");
}

QString rvxmlRead(const QByteArray& bytes) {
  const rt::StyleSheet styles;
  rt::RichDoc doc;
  rt::readRvxml(doc, QString::fromUtf8(bytes), styles);
  return rt::writeRvxml(doc, styles);
}

QString clipboardRead(const QByteArray& bytes) {
  rt::StyleSheet styles;
  rt::RvxmlHooks hooks;
  std::vector<const rt::Item*> items;
  const std::vector<std::unique_ptr<rt::Item>> read = rt::readClipRvxml(QString::fromUtf8(bytes), styles, &hooks);
  for (const auto& item : read) items.push_back(item.get());
  return rt::plainTextOf(items);
}

// The text with its part in [[ ]] moved into an entity that the text then refers to.
QByteArray withEntity(const QString& text) {
  const QRegularExpressionMatch part = QRegularExpression(QStringLiteral("\\[\\[(.*)\\]\\]")).match(text);
  const QString root = QRegularExpression(QStringLiteral("<(\\w+)")).match(text).captured(1);
  QString referring = text;
  referring.replace(part.capturedStart(), part.capturedLength(), QStringLiteral("&part;"));
  return QStringLiteral("<!DOCTYPE %1 [<!ENTITY part '%2'>]>%3").arg(root, part.captured(1), referring).toUtf8();
}

QByteArray writtenInPlace(QString text) { return text.remove(QStringLiteral("[[")).remove(QStringLiteral("]]")).toUtf8(); }

TEST_F(EntityReaders, EveryReaderSeesAnEntitysElementsWhereItIsReferredTo) {
  const QString folder = this->folder.path();
  const std::function<QString(const QByteArray&)> exercise = savedExercise;
  struct Case {
    const char* place;
    std::function<QString(const QByteArray&)> read;
    QString text;      // the part in [[ ]] goes into an entity
    QString expected;  // what the reader must show of it
  } cases[] = {
      {"meta", exercise, "<krv>[[<meta name=\"title\" value=\"T1\"/>]]</krv>", "value=\"T1\""},
      {"objects", exercise, "<krv><objects>[[<var name=\"V\" type=\"int\"/>]]</objects></krv>", "<var name=\"V\""},
      {"limits", exercise,
       "<krv><objects><var name=\"V\" type=\"int\"><constraint><limits>[[<limit type=\"ge\">7</limit>]]"
       "</limits></constraint></var></objects></krv>",
       "<limit type=\"ge\">7</limit>"},
      {"solution", exercise,
       "<krv><objects><field name=\"S\" rule=\"anyform\"><solution>[[<expr>41+1</expr>]]</solution></field>"
       "</objects></krv>",
       "<expr>41+1</expr>"},
      {"figure in the exercise", exercise,
       "<krv><objects><figure name=\"F\" width=\"40\" height=\"40\">[[<rectangle name=\"R\" width=\"5\"/>]]"
       "</figure></objects></krv>",
       "<rectangle name=\"R\""},
      {"windows", exercise, "<krv><windows>[[<window name=\"W\"><step name=\"S\"/></window>]]</windows></krv>",
       "<step name=\"S\""},
      {"step text", exercise,
       "<krv><windows><window name=\"W\"><step name=\"S\"><rvxml><document>[[<text>hello</text>]]</document></rvxml>"
       "</step></window></windows></krv>",
       "<text>hello</text>"},
      {"layout", exercise,
       "<krv><windows><window name=\"W\"/></windows><layout type=\"full\">[[<frame window=\"W\"/>]]</layout></krv>",
       "<frame window=\"W\""},
      {"controller", exercise,
       "<krv><windows><window name=\"W\"><step name=\"S\"/></window></windows><controller>[[<display step=\"S\"/>]]"
       "</controller></krv>",
       "<display step=\"S\""},
      {"attribute", exercise, "<krv><meta name=\"title\" value=\"[[a &amp; b]]\"/></krv>", "value=\"a &amp; b\""},
      {"figure file", savedFigureFile,
       "<figure width=\"40\" height=\"40\">[[<rectangle name=\"R\" width=\"5\"/><line name=\"L\"/>]]</figure>",
       "<line name=\"L\""},
      {"figure file read whole", savedFigureObject,
       "<figure width=\"40\" height=\"40\">[[<rectangle name=\"R\" width=\"5\"/>]]</figure>",
       "<rectangle name=\"R\""},
      {"review data", reviewRead, "<qxxreviewdata step=\"B\">[[<data name=\"S1\" value=\"20\"/>]]</qxxreviewdata>",
       "B 20"},
      {"package manifest", [folder](const QByteArray& bytes) { return packageMember(bytes, folder); },
       "<corvpackage type=\"qxx\">[[<file type=\"krvex\" name=\"a.krvex\"/>]]</corvpackage>", "a.krvex"},
      {"rich text", rvxmlRead, "<rvxml><document><text>a</text>[[<text>bc</text>]]</document></rvxml>",
       "<text>bc</text>"},
      {"clipboard", clipboardRead, "<rvxml><document><text>a</text>[[<text>bc</text>]]</document></rvxml>", "bc"},
  };
  for (const Case& c : cases) {
    const QString inPlace = c.read(writtenInPlace(c.text));
    EXPECT_TRUE(inPlace.contains(c.expected)) << c.place << ": " << inPlace.toStdString();
    EXPECT_EQ(c.read(withEntity(c.text)).toStdString(), inPlace.toStdString()) << c.place;
  }
}

}  // namespace
}  // namespace krv
