/*
 * Answers presenter calls from three first-in, first-out queues: one for boxes, one for dialogs,
 * and one shared by open and save requests. A call takes at most one entry from its queue, falls
 * back to a default when that is empty, and appends a record holding the reply. Announced windows
 * are only recorded. Replies must be queued in the order in which the calls will come.
 */
#include "platform/ui/scripted_presenter.h"

#include <QDialog>
#include <QStringList>
#include <QWidget>

namespace krv::ui {

void ScriptedPresenter::answerDialog(int result) {
  // The fixed result becomes a script that ignores its dialog, so both overloads feed one queue
  // and keep their relative order.
  dialogs_.push_back([result](QDialog&) { return result; });
}

QList<ScriptedPresenter::Record> ScriptedPresenter::messages() const {
  QList<Record> result;
  for (const Record& record : records_) {
    if (record.kind == Kind::Message) result.append(record);
  }
  return result;
}

// Drops unused replies along with the records, so the next call starts from the defaults.
void ScriptedPresenter::clear() {
  answers_.clear();
  dialogs_.clear();
  files_.clear();
  records_.clear();
}

Answer ScriptedPresenter::message(MessageKind kind, const QString& caption, const QString& text,
                                  Buttons buttons) {
  Answer result = defaultAnswer(buttons);
  if (!answers_.empty()) {
    result = answers_.front();
    answers_.pop_front();
  }
  records_.append({Kind::Message, kind, captionOrDefault(kind, caption), text, buttons, answerName(result)});
  return result;
}

int ScriptedPresenter::exec(QDialog& dialog) {
  // Title and object name are read before the script runs, so the record keeps them as the caller
  // set them even if the script changes the dialog.
  Record record{Kind::Dialog, MessageKind::Information, dialog.windowTitle(), dialog.objectName(), Buttons::Ok, {}};
  int result = QDialog::Rejected;
  if (!dialogs_.empty()) {
    DialogScript script = std::move(dialogs_.front());
    // The entry leaves the queue before it runs: a script that opens another dialog through this
    // presenter gets the next entry, and the inner dialog is recorded first.
    dialogs_.pop_front();
    result = script(dialog);
  }
  record.answer = QString::number(result);
  records_.append(record);
  return result;
}

QString ScriptedPresenter::nextFile(Kind kind, const FileRequest& request) {
  // Stays null when the queue is empty, which the caller gets as a cancelled request.
  QString fileName;
  if (!files_.empty()) {
    fileName = files_.front();
    files_.pop_front();
  }
  records_.append({kind, MessageKind::Information, request.caption, request.fileName, Buttons::Ok, fileName});
  return fileName;
}

QString ScriptedPresenter::openFileName(const FileRequest& request) { return nextFile(Kind::OpenFile, request); }

QString ScriptedPresenter::saveFileName(const FileRequest& request) { return nextFile(Kind::SaveFile, request); }

void ScriptedPresenter::announceWindow(QWidget& window, const QString& text) {
  records_.append({Kind::Window, MessageKind::Information, window.windowTitle(), text, Buttons::Ok, {}});
}

QString describe(const ScriptedPresenter::Record& record) {
  using Kind = ScriptedPresenter::Kind;
  QString kind;
  switch (record.kind) {
    case Kind::Message: kind = kindName(record.messageKind); break;
    case Kind::Dialog: kind = QStringLiteral("dialog"); break;
    case Kind::OpenFile: kind = QStringLiteral("open file"); break;
    case Kind::SaveFile: kind = QStringLiteral("save file"); break;
    case Kind::Window: kind = QStringLiteral("window"); break;
  }
  // Filling the three places in one call leaves a "%1" inside the caption or text as it is;
  // chained calls would replace it.
  QString line = QStringLiteral("%1 \"%2\": %3").arg(kind, record.caption, record.text);
  if (record.kind == Kind::Message) {
    QStringList names;
    for (Answer answer : answersOf(record.buttons)) names << answerName(answer);
    line += QStringLiteral(" [%1]").arg(names.join(QLatin1Char('/')));
  }
  // Announced windows and cancelled file requests have no answer and get no arrow, while a
  // rejected dialog ends in "-> 0".
  if (!record.answer.isEmpty()) line += QStringLiteral(" -> ") + record.answer;
  return line;
}

}  // namespace krv::ui
