// What the builder shows and saves for every example and test exercise, compared
// with the record kept in data/recorded_openings.txt: the saved bytes, every control
// item of every editor, every placed-control record in its order with its step, the
// steps and the log. A change to how the builder opens an exercise shows up here.
// KRV_WRITE_OPENINGS=<file> writes the record instead of comparing with it.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "builder/main_form.h"
#include "builder/problem_edit.h"
#include "builder_objects.h"
#include "core/random.h"
#include "document/control_info.h"
#include "document/krv_rich_view_edit.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/window.h"
#include "document/window_manager.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_doc.h"
#include "platform/settings/settings.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

const QString kSource = QStringLiteral(KRV_SOURCE_DIR "/");

// Every exercise the builder opens: the examples and the test folders' exercises.
QStringList OpenedExercises() {
  QStringList paths;
  QDirIterator examples(kSource + "examples", {"*.krvex", "*.krvsp", "*.krvso", "*.krvgs", "*.zip"}, QDir::Files,
                        QDirIterator::Subdirectories);
  while (examples.hasNext()) paths << examples.next();
  QDirIterator fixtures(kSource + "tests", {"*.krvex", "*.krvgs"}, QDir::Files, QDirIterator::Subdirectories);
  while (fixtures.hasNext()) {
    const QString path = fixtures.next();
    if (!QDir(kSource).relativeFilePath(path).startsWith("tests/fuzz/")) paths << path;
  }
  paths.sort();
  return paths;
}

QString OneLine(QString text) { return text.replace("\r", "\\r").replace("\n", "\\n"); }

QString WidgetText(const QWidget& widget) {
  QString text = QString::fromLatin1(widget.metaObject()->className()) +
                 QStringLiteral(" %1x%2").arg(widget.width()).arg(widget.height());
  if (!widget.isEnabled()) text += " disabled";
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) text += " \"" + OneLine(label->text()) + '"';
  if (!widget.toolTip().isEmpty()) text += " hint \"" + OneLine(widget.toolTip()) + '"';
  return text;
}

class OpenedExercise {
 public:
  explicit OpenedExercise(TfrmMain& form) : problem_(*form.Problem()) {
    const QList<TKRVRichViewEdit*> editors = form.Surface()->FrameEditors();
    for (int e = 0; e < editors.size(); ++e) {
      int k = 0;
      editors[e]->document().forEachControlItem([&](rt::ControlItem& item) {
        const QString where = QStringLiteral("editor %1 item %2").arg(e).arg(k++);
        items_ << where + ": \"" + item.text + "\" data \"" + OneLine(item.data) +
                      QStringLiteral("\" shift %1%2 align %3 width %4% ")
                          .arg(item.vShift)
                          .arg(item.vShiftAbsolute ? "px" : "%")
                          .arg(static_cast<int>(item.vAlign))
                          .arg(item.widthPercent) +
                      (item.widget() ? WidgetText(*item.widget()) : QStringLiteral("no control"));
        if (item.widget()) places_[item.widget()] = where;
        return true;
      });
    }
  }

  QStringList Lines() const {
    QStringList lines;
    const QByteArray saved = problem_.SaveToBytes();
    lines << "saved " + QString::fromLatin1(QCryptographicHash::hash(saved, QCryptographicHash::Sha256).toHex()) +
                 QStringLiteral(" %1 bytes").arg(saved.size());
    lines << items_;
    const TKRVObjectManager& manager = problem_.ObjectManager();
    for (int i = 0; i < manager.ControlCount(); ++i) {
      const TKRVControlInfo& record = *manager.Controls(i);
      lines << QStringLiteral("record %1: ").arg(i) + PlaceOf(record.control) + " object " +
                   (record.object ? record.object->Name() : "-") + " step " +
                   (record.step ? record.step->Name() : "-") + " property \"" + record.property +
                   QStringLiteral("\" size %1,%2 error \"").arg(record.width).arg(record.height) +
                   OneLine(record.error) + '"';
    }
    const TKRVWindowManager& windows = problem_.WindowManager();
    for (int w = 0; w < windows.WindowCount(); ++w) {
      QString line = "window " + windows.GetWindow(w).Name() + ":";
      for (int s = 0; s < windows.GetWindow(w).StepCount(); ++s) {
        const TKRVStep& step = windows.GetWindow(w).GetStep(s);
        line += ' ' + step.Name() + (step.WaitsForCheck() ? "*" : "");
      }
      lines << line;
    }
    for (const QString& entry : const_cast<TKRVProblem&>(problem_).ActivityLog())
      lines << "log " + OneLine(entry.mid(entry.indexOf('\t') + 1));
    return lines;
  }

 private:
  // Where a record's control is: an editor's item, or inside one (a choice's answer).
  QString PlaceOf(const QWidget* control) const {
    if (!control) return "no control";
    const QString kind = QString::fromLatin1(control->metaObject()->className());
    for (const QWidget* widget = control; widget; widget = widget->parentWidget()) {
      const auto place = places_.find(widget);
      if (place == places_.end()) continue;
      return widget == control ? *place : kind + " inside " + *place;
    }
    return kind + " outside the editors";
  }

  TKRVProblem& problem_;
  QStringList items_;
  QHash<const QWidget*, QString> places_;
};

class RecordedOpeningsTest : public ExerciseObjectsTest {
 protected:
  void SetUp() override { Settings::setConfigFolder(config_.path()); }
  void TearDown() override { Settings::setConfigFolder({}); }

  QTemporaryDir config_;
  ui::ScriptedPresenter presenter_;
  ui::PresenterScope scope_{presenter_};
};

TEST_F(RecordedOpeningsTest, EveryExerciseOpensAsRecorded) {
  QStringList record;
  for (const QString& path : OpenedExercises()) {
    SeedRandom(7);
    presenter_.clear();
    TfrmMain form;
    form.OnDownloadFile = [](const QString& name) {
      return name.startsWith("oxatemplates/") ? kSource + "examples/" + name : name;
    };
    form.OpenFromSource(path, false);
    record << "== " + QDir(kSource).relativeFilePath(path);
    if (!form.Problem()) {
      record << "not opened";
      continue;
    }
    record << OpenedExercise(form).Lines();
    for (const ui::ScriptedPresenter::Record& message : presenter_.messages()) record << "message " + OneLine(message.text);
  }
  const QString text = record.join('\n') + '\n';

  const QString output = qEnvironmentVariable("KRV_WRITE_OPENINGS");
  if (!output.isEmpty()) {
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    GTEST_SKIP() << "written to " << output.toStdString();
  }
  QFile expected(kSource + "tests/builder/data/recorded_openings.txt");
  ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
  const QStringList want = QString::fromUtf8(expected.readAll()).split('\n');
  const QStringList got = text.split('\n');
  for (int i = 0; i < std::min(want.size(), got.size()); ++i)
    ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1;
  EXPECT_EQ(got.size(), want.size());
}

}  // namespace
}  // namespace krv
