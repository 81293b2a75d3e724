#pragma once

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "answers/input_field.h"
#include "document/borrowed_services.h"
#include "document/control_info.h"
#include "document/message.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "equation/formula_editor.h"
#include "support/run_krvtool.h"

namespace krv::test {

// The colours answer controls draw: the box of a field to answer, a finished field's
// face, and the mark of a wrong answer.
inline const QColor kAnswerBox(51, 102, 204);
inline const QColor kFinished(217, 226, 241);
inline const QColor kWrongMark(191, 35, 36);

inline QImage Grab(QWidget& widget) { return widget.grab().toImage(); }

// An accounting table's input cell with its solution and further attributes.
inline QString FieldCell(const QString& solution, const QString& more = {}) {
  return QStringLiteral(R"(<cell type="inputfield" text="%1"%2/>)").arg(solution, more);
}

// A multiple choice's answer with its text.
inline QString Answer(const QString& text, const QString& attributes = {}) {
  return QString("<answer %1><rvxml><document><text>%2</text></document></rvxml></answer>").arg(attributes, text);
}

// One popup as the player would have shown it.
struct ShownPopup {
  QString text;  // the rich-text XML, or the step names of a feedback message
  bool modal = false;
  int width = 0;  // characters; a feedback message's "cw"
};

// Records every popup instead of showing it, and answers with `result` (123 stands
// for Need Help); the previous services come back at the end.
class PopupRecorder {
 public:
  PopupRecorder() : previous_(borrowedServices()) {
    BorrowedServices::Popups& popups = borrowedServices().popups;
    popups.showMessage = [this](TKRVProblem&, const QString& rvxml, bool modal, int width, QPointer<QWidget>&) {
      shown.push_back({rvxml, modal, width});
      return modal ? result : 0;
    };
    popups.showFeedback = [this](TKRVMessage& message, bool modal, bool) {
      shown.push_back({message.GetStepsCommaText(), modal, message.Cw()});
      return modal ? result : 0;
    };
  }
  ~PopupRecorder() { borrowedServices() = previous_; }
  PopupRecorder(const PopupRecorder&) = delete;
  PopupRecorder& operator=(const PopupRecorder&) = delete;

  std::vector<ShownPopup> shown;
  int result = 0;

 private:
  BorrowedServices previous_;
};

// An exercise whose objects element holds `objects`.
inline std::unique_ptr<TKRVProblem> LoadObjects(const QString& objects, const QString& rest = {}) {
  auto problem = std::make_unique<TKRVProblem>();
  problem->LoadFromBytes(("<krv version=\"1.0\"><objects>" + objects + "</objects>" + rest + "</krv>").toUtf8());
  return problem;
}

// The object of that name as an answer field; null when it is none.
inline TKRVInputField* FieldNamed(TKRVProblem& problem, const QString& name) {
  return dynamic_cast<TKRVInputField*>(problem.FindObject(name));
}

// The object's element as the document writes it.
inline QString WrittenObjects(TKRVProblem& problem) {
  const QString text = QString::fromUtf8(problem.SaveToBytes());
  const qsizetype start = text.indexOf(QLatin1String("<objects>"));
  const qsizetype end = text.indexOf(QLatin1String("</objects>"));
  return start < 0 || end < 0 ? text : text.mid(start + 9, end - start - 9).trimmed();
}

// A field placed in a formula editor, as the check road sees it.
struct PlacedField {
  explicit PlacedField(TKRVInputField& field) : editor(std::make_unique<TQXEqEditor>()) {
    editor->EqDocument().SetInterpretFunctions(!field.NoFunc());
    info.control = editor.get();
    info.object = &field;
  }
  // Types markup into the editor and checks.
  int Check(TKRVInputField& field, const QString& markup) {
    if (markup.isEmpty()) {
      editor->Clear();
    } else {
      editor->SetText(markup);
    }
    return field.CheckAnswer(info);
  }
  std::unique_ptr<TQXEqEditor> editor;
  TKRVControlInfo info;
};

// A sample of examples/ loaded and saved by krvtool, then the saved copy saved again.
struct SampleSaves {
  ToolRun load;       // the first run
  QByteArray first;   // the bytes it saved
  QByteArray second;  // the bytes the saved copy gave
};

inline SampleSaves SaveSampleTwice(const QString& sample) {
  QTemporaryDir dir;
  const QString first = dir.filePath("first.krvex");
  const QString second = dir.filePath("second.krvex");
  SampleSaves saves{runKrvtool({"load", QStringLiteral(KRV_SOURCE_DIR "/examples/") + sample, "--save", first}), {}, {}};
  if (saves.load.exitCode != 0 || runKrvtool({"load", first, "--save", second}).exitCode != 0) return saves;
  QFile a(first), b(second);
  if (a.open(QIODevice::ReadOnly)) saves.first = a.readAll();
  if (b.open(QIODevice::ReadOnly)) saves.second = b.readAll();
  return saves;
}

}  // namespace krv::test
