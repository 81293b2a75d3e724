// What an exercise does not read is kept as its text, however much of it there is: a
// run of unknown siblings wherever it stands (the exercise's own element, a variable, a
// figure file's devsettings and its elements, a step's text, a package's exercise) is
// written back byte for byte where it stood, and the log says the first of each tag and
// then how many there were, not a line each.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "builder/exercise_package.h"
#include "document/problem.h"
#include "exercise_saves.h"
#include "figure/figure.h"
#include "platform/xml/document.h"
#include "support/write_package.h"

namespace krv {
namespace {

constexpr int kRun = 500;

QString Repeated(const QString& text, int count = kRun) { return text.repeated(count); }

QString KeptRunExercise(const QString& rootChildren, const QString& objects = {}, const QString& stepText = {}) {
  return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0" xmlns:p="urn:p">
  %1<objects><var name="V1" type="int"/>%2</objects>
  <windows><window name="Question"><step name="Q1"><rvxml><document><text>Q</text>%3</document></rvxml></step></window></windows>
</krv>
)")
      .arg(rootChildren, objects, stepText);
}

struct Reading {
  QByteArray saved;       // the builder's save
  QByteArray savedPlain;  // written into a document that does not defer its content, as a copy is
  QString log;
};

Reading Read(const QByteArray& bytes, bool streamed) {
  TKRVProblem problem;
  ReadExercise(problem, bytes, streamed);
  xml::Document plain;
  problem.WriteXML(plain.createDocumentElement(QStringLiteral("krv")));
  return {problem.SaveToBytes(), plain.toBytes(), problem.ParseLog()->join(u'\n')};
}

struct RunPlace {
  const char* name;
  QString exercise;
  QStringList kept;  // each written back kRun times
  QStringList said;  // the log's lines about them, in order
};

std::vector<RunPlace> RunPlaces() {
  const QString y = QStringLiteral("<y/>");
  const QString heavy = QStringLiteral(R"(<y a="1" b="&amp;" c="x&#10;y" d=""/>)");
  return {
      {"exercise's own element", KeptRunExercise(Repeated(y)), {y},
       {"[Unknown Element]", "<y/>", "[Warning] Unknown elements <y> in krv: 500 in all, each saved as written"}},
      {"exercise's own element, two tags around a known one",
       KeptRunExercise(Repeated(QStringLiteral("<y/><Z>t</Z>")) + QStringLiteral("<meta name=\"m\" value=\"v\"/>") + Repeated(y)),
       {QStringLiteral("<Z>t</Z>")},
       {"[Unknown Element]", "<y/>", "[Unknown Element]", "<Z>t</Z>",
        "[Warning] Unknown elements <y> in krv: 1000 in all, each saved as written",
        "[Warning] Unknown elements <Z> in krv: 500 in all, each saved as written"}},
      {"attribute-heavy elements", KeptRunExercise(Repeated(heavy)), {heavy},
       {"[Unknown Element]", heavy, "[Warning] Unknown elements <y> in krv: 500 in all, each saved as written"}},
      {"prefixed elements", KeptRunExercise(Repeated(QStringLiteral("<p:y/>"))), {QStringLiteral("<p:y xmlns:p=\"urn:p\"/>")},
       {"[Unknown Element]", "<p:y/>", "[Warning] Unknown elements <p:y> in krv: 500 in all, each saved as written"}},
      {"a variable", KeptRunExercise({}, QStringLiteral("<var name=\"V2\" type=\"int\">%1</var>").arg(Repeated(y))), {y},
       {"[Warning] Unknown element <y> in var \"V2\": it is saved as written",
        "[Warning] Unknown elements <y> in var \"V2\": 500 in all, each saved as written"}},
      {"a step's text", KeptRunExercise({}, {}, Repeated(y)), {y}, {}},
  };
}

QStringList LinesAbout(const QString& log, const QStringList& kept) {
  QStringList lines;
  for (const QString& line : log.split(u'\n'))
    if (line.contains(QStringLiteral("nknown")) || kept.contains(line) || line.startsWith(u'<')) lines << line;
  return lines;
}

TEST(KeptRuns, EveryPlaceWritesItsRunBackAndSaysItInTwoLines) {
  for (const RunPlace& where : RunPlaces()) {
    for (const bool streamed : {true, false}) {
      const std::string cell = std::string(where.name) + (streamed ? ", streamed" : ", tree");
      const Reading first = Read(where.exercise.toUtf8(), streamed);
      const Reading second = Read(first.saved, streamed);
      EXPECT_EQ(first.saved, second.saved) << cell << "\n" << first.saved.left(2000).toStdString();
      EXPECT_EQ(first.saved, first.savedPlain) << cell;
      for (const QString& kept : where.kept)
        EXPECT_EQ(QString::fromUtf8(first.saved).count(kept), kRun) << cell << ": " << kept.toStdString();
      EXPECT_EQ(LinesAbout(first.log, where.kept), where.said) << cell << "\n" << first.log.toStdString();
    }
  }
}

TEST(KeptRuns, APackagesExerciseWritesItsRunBack) {
  QTemporaryDir dir;
  const QByteArray exercise = KeptRunExercise(Repeated(QStringLiteral("<y/>"))).toUtf8();
  const QString package = test::WritePackage(
      dir, {{"_manifest.xml", R"(<corvpackage type="qxx"><file type="krvex" name="e.krvex"/></corvpackage>)"},
            {"e.krvex", exercise}});
  const std::optional<PackageMember> member = ReadExercisePackage(package);
  ASSERT_TRUE(member);
  const Reading first = Read(member->bytes, true);
  EXPECT_EQ(first.saved, Read(first.saved, true).saved);
  EXPECT_EQ(first.saved, Read(exercise, true).saved);
  EXPECT_EQ(QString::fromUtf8(first.saved).count(QStringLiteral("<y/>")), kRun);
}

QByteArray FigureSaved(const QByteArray& bytes, QStringList* log = nullptr) {
  fig::TKRVFigure figure;
  QBuffer in;
  in.setData(bytes);
  in.open(QIODevice::ReadOnly);
  figure.LoadFromFigureStream(in);
  if (log && figure.ParseLog()) *log = *figure.ParseLog();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  figure.WriteFigureXml(out);
  return out.data();
}

TEST(KeptRuns, AFigureFileWritesBackItsDevsettingsAndUnknownElements) {
  const QByteArray figure = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<figure version="0.9" name="F" width="300" height="200">
<rectangle name="R" originx="10" originy="10" width="280" height="180"/>
<devsettings>%1</devsettings>%2
</figure>
)")
                                .arg(Repeated(QStringLiteral("<y/>")), Repeated(QStringLiteral("<w/>")))
                                .toUtf8();
  QStringList log;
  const QByteArray first = FigureSaved(figure, &log);
  EXPECT_EQ(first, FigureSaved(first));
  EXPECT_EQ(QString::fromUtf8(first).count(QStringLiteral("<y/>")), kRun);
  EXPECT_EQ(QString::fromUtf8(first).count(QStringLiteral("<w/>")), kRun);
  EXPECT_EQ(log.filter(QStringLiteral("nknown")).join(u'\n').toStdString(),
            "[Warning] Unknown element <w> in figure \"\": it is saved as written\n"
            "[Warning] Unknown elements <w> in figure \"\": 500 in all, each saved as written");
}

}  // namespace
}  // namespace krv
