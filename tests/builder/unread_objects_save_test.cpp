// An object element that does not read is kept as it was written: every save (krvtool's,
// the builder's) writes it back where it stood, and what refers to it still finds it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "builder_objects.h"
#include "exercise_saves.h"
#include "document/problem.h"
#include "document/object_kinds.h"
#include "platform/settings/settings.h"
#include "platform/ui/scripted_presenter.h"
#include "platform/xml/document.h"

namespace krv {
namespace {

const char kExercise[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <objects><var name="V0" type="int"/>%1<field name="S1" format="#" rule="anyform"><solution><expr>~V1+1</expr></solution></field></objects>
  <windows>
    <window name="Question"><step name="Q1"><rvxml><document stringtags="0"><text>Q</text></document></rvxml></step></window>
  </windows>
  <layout type="topbottom"><frame window="Question"/></layout>
  <controller><display step="Q1"/></controller>
</krv>
)";

// Every way the reading of an object can fail.
std::vector<QString> UnreadableObjects() {
  std::vector<QString> rows = {
      R"(<var name="V1" type="int" format="#" comments="kept"><constraint><limits><limit type="bogus">1</limit><limit type="ge">0</limit></limits></constraint></var>)",
      R"(<var name="V1" type="int"><constraint><cvalue type="bogus"><expr>1</expr></cvalue></constraint></var>)",
      R"(<var name="V1" type="bogus" format="#.#"/>)",
      R"(<var name="V0" type="real" format="#.##"/>)",  // a name that is taken
  };
  // A name no object may bear, on every kind.
  for (int i = 0; i <= static_cast<int>(ObjectKind::TrueFalse); ++i) {
    const QString tag = KindFacts(static_cast<ObjectKind>(i)).tag;
    rows.push_back(QStringLiteral(R"(<%1 name="1 bad" comments="kept"><note>as written</note></%1>)").arg(tag));
  }
  return rows;
}

// The objects element's children as written, in order.
QStringList WrittenObjects(const QByteArray& saved) {
  const xml::Document document = xml::Document::parse(saved);
  QStringList written;
  for (const xml::Element& objects : document.documentElement().childElements()) {
    if (objects.name() != "objects") continue;
    for (const xml::Element& object : objects.childElements()) written << object.toXml();
  }
  return written;
}

QString AsWritten(const QString& element) {
  return xml::Document::parse(element.toUtf8()).documentElement().toXml();
}

class UnreadObjectsSave : public ExerciseObjectsTest {
 protected:
  void SetUp() override { Settings::setConfigFolder(config_.path()); }
  void TearDown() override { Settings::setConfigFolder({}); }

  QString Lay(const QString& objectElement) {
    return LayExercise(dir_, QString::fromLatin1(kExercise).arg(objectElement));
  }

  QTemporaryDir config_;
  QTemporaryDir dir_;
  ui::ScriptedPresenter presenter_;
  ui::PresenterScope scope_{presenter_};
};

TEST_F(UnreadObjectsSave, EverySaveWritesBackTheObjectThatDidNotRead) {
  for (const QString& unreadable : UnreadableObjects()) {
    for (const ExerciseSave& save : ExerciseSaves(dir_, presenter_)) {
      const SavedExercise saved = save.run(Lay(unreadable));
      EXPECT_TRUE(saved.log.contains("[Warning] ")) << save.name << ": " << saved.log.toStdString();
      const QStringList written = WrittenObjects(saved.bytes);
      const QString where = save.name + QStringLiteral(": ") + unreadable;
      ASSERT_EQ(written.size(), 3) << where.toStdString() << "\n" << written.join('\n').toStdString();
      EXPECT_TRUE(written[0].startsWith(R"(<var name="V0")")) << where.toStdString();
      EXPECT_EQ(written[1], AsWritten(unreadable)) << where.toStdString();
      EXPECT_TRUE(written[2].contains("~V1+1")) << where.toStdString();
    }
  }
}

// An answer rule the field does not know is written back as written, until one is chosen.
TEST_F(UnreadObjectsSave, AnUnknownAnswerRuleIsWrittenBack) {
  TKRVProblem problem;
  problem.LoadFromBytes(
      QString::fromLatin1(kExercise).arg(R"(<var name="V1" type="int"/>)").replace("anyform", "someday").toUtf8());
  EXPECT_TRUE(problem.SaveToBytes().contains(R"(rule="someday")"));
}

}  // namespace
}  // namespace krv
