#pragma once

#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

#include "platform/ui/presenter.h"

namespace krv::ui {

// A presenter that never shows a window: it records every box, dialog and
// announced window and answers from its script. With an empty script a box gives
// its set's first button, a dialog is rejected and a file dialog is cancelled.
class ScriptedPresenter : public Presenter {
 public:
  enum class Kind { Message, Dialog, OpenFile, SaveFile, Window };

  struct Record {
    Kind kind = Kind::Message;
    MessageKind messageKind = MessageKind::Information;  // for Kind::Message
    QString caption;                                      // as shown (defaults filled in)
    QString text;                                         // message text; a dialog's or window's object name
    Buttons buttons = Buttons::Ok;                        // for Kind::Message
    QString answer;                                       // what the script answered, as text
  };

  // Answers a dialog: may set the dialog's fields before it returns its result.
  using DialogScript = std::function<int(QDialog&)>;

  // Script: each queue is used in order, one entry per box or dialog of that kind.
  void answer(Answer answer) { answers_.push_back(answer); }
  void answerDialog(int result);
  void answerDialog(DialogScript script) { dialogs_.push_back(std::move(script)); }
  void answerFile(const QString& fileName) { files_.push_back(fileName); }

  const QList<Record>& records() const { return records_; }
  // Records of message boxes only.
  QList<Record> messages() const;
  void clear();

  Answer message(MessageKind kind, const QString& caption, const QString& text, Buttons buttons) override;
  int exec(QDialog& dialog) override;
  QString openFileName(const FileRequest& request) override;
  QString saveFileName(const FileRequest& request) override;
  void announceWindow(QWidget& window, const QString& text) override;

 private:
  QString nextFile(Kind kind, const FileRequest& request);

  std::deque<Answer> answers_;
  std::deque<DialogScript> dialogs_;
  std::deque<QString> files_;
  QList<Record> records_;
};

// One line per record, for krvtool's output and test failure messages:
// confirmation "Confirm": Save changes? [Yes/No] -> No
QString describe(const ScriptedPresenter::Record& record);

}  // namespace krv::ui
