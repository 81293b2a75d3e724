/*
 * Shows the presenter's boxes and dialogs on screen with Qt's own classes, parented to the active
 * window. A message travels from the button set to its answers, from those to Qt buttons, and
 * after the box closes back from the pressed button to an answer. File requests become file
 * dialogs whose empty result stands for a cancel.
 */
#include "platform/ui/qt_presenter.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace krv::ui {

namespace {

QMessageBox::Icon iconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Confirmation: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// None has no button of its own and maps to NoButton. The other answers map to distinct buttons,
// which lets message() search back from the pressed one.
QMessageBox::StandardButton buttonOf(Answer answer) {
  switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::None: break;
  }
  return QMessageBox::NoButton;
}

// Closing the box without a button counts as the set's way out.
Answer escapeAnswer(Buttons buttons) {
  // Cancel is preferred, then No, then the last button: YesNoCancel gives Cancel, YesNo gives No,
  // AbortRetryIgnore gives Ignore, and a lone Ok gives Ok.
  const QList<Answer> answers = answersOf(buttons);
  if (answers.contains(Answer::Cancel)) return Answer::Cancel;
  if (answers.contains(Answer::No)) return Answer::No;
  return answers.last();
}

}  // namespace

Answer QtPresenter::message(MessageKind kind, const QString& caption, const QString& text, Buttons buttons) {
  QMessageBox box(iconOf(kind), captionOrDefault(kind, caption), text, QMessageBox::NoButton,
                  QApplication::activeWindow());
  // Messages carry names and texts of the author's ("variable <a>"): shown as written.
  box.setTextFormat(Qt::PlainText);
  // The buttons must be in the box before the default and escape buttons are set, because those
  // calls look up a button already added.
  for (Answer answer : answersOf(buttons)) box.addButton(buttonOf(answer));
  box.setDefaultButton(buttonOf(defaultAnswer(buttons)));
  box.setEscapeButton(buttonOf(escapeAnswer(buttons)));
  const int pressed = box.exec();
  // exec() returns Qt's button value, not an Answer, so the set is searched for the answer that
  // maps to it.
  for (Answer answer : answersOf(buttons)) {
    if (pressed == buttonOf(answer)) return answer;
  }
  return escapeAnswer(buttons);
}

int QtPresenter::exec(QDialog& dialog) { return dialog.exec(); }

QString QtPresenter::openFileName(const FileRequest& request) {
  const QString start = request.fileName.isEmpty() ? request.directory : request.fileName;
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), request.caption, start, request.filter);
}

QString QtPresenter::saveFileName(const FileRequest& request) {
  // The proposed name is joined to the directory: "/work" and "a.csv" start the dialog at
  // "/work/a.csv". A name that is already an absolute path is kept as it is.
  const QString start = request.fileName.isEmpty() ? request.directory
                                                   : QDir(request.directory).filePath(request.fileName);
  // The dialog adds the suffix before it asks whether to overwrite.
  QFileDialog dialog(QApplication::activeWindow(), request.caption, start, request.filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
  if (!request.selectedFilter.isEmpty()) dialog.selectNameFilter(request.selectedFilter);
  // Qt's option is the negative one, hence the inversion.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  // The empty string is how callers learn that the user cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

// Nothing is left to do on screen, as the caller shows the window itself; the call matters to
// presenters that record.
void QtPresenter::announceWindow(QWidget&, const QString&) {}

}  // namespace krv::ui
