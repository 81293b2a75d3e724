#pragma once

#include <QList>
#include <QString>

class QDialog;
class QWidget;

namespace krv::ui {

// The kind of a message box: its icon and its default caption.
enum class MessageKind { Information, Warning, Error, Confirmation };

// The button sets a message box offers, in the order they show.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesCancel, RetryCancel, AbortRetryIgnore };

// The button the user pressed. The numbers are the standard modal results, so a
// dialog's own result (for example 123 for Need Help) and these share one range.
enum class Answer : int { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// What an Open or Save dialog starts with. An empty answer means the user cancelled.
struct FileRequest {
  QString caption;
  QString directory;
  QString fileName;  // proposed name (Save) or the one selected at start (Open)
  QString filter;    // "Exercises (*.krvex);;All Files (*)"
  QString defaultSuffix;  // Save: added to a name typed without one ("csv")
  QString selectedFilter;  // the entry of `filter` selected at start; empty: the first
  bool confirmOverwrite = true;  // Save: the dialog asks before it names an existing file
};

// The one road for message boxes, modal dialogs, file dialogs and modeless windows
// the user must see. The program installs the on-screen presenter at start-up;
// tests and krvtool install a ScriptedPresenter, so nothing ever blocks on a window.
class Presenter {
 public:
  virtual ~Presenter() = default;

  // Shows a box and returns the button pressed (Cancel or No when closed otherwise).
  // An empty caption takes the kind's default caption.
  virtual Answer message(MessageKind kind, const QString& caption, const QString& text, Buttons buttons) = 0;
  // Runs a modal dialog and returns its result (QDialog::Accepted, Rejected or its own).
  virtual int exec(QDialog& dialog) = 0;
  virtual QString openFileName(const FileRequest& request) = 0;
  virtual QString saveFileName(const FileRequest& request) = 0;
  // A modeless window that stays open for the user to read (a message popup):
  // called by the code that shows it, so that tests and krvtool see it too.
  virtual void announceWindow(QWidget& window, const QString& text) = 0;
};

// The process-wide presenter. Until the program sets one it is a scripted presenter
// that records and answers with defaults, so nothing blocks.
Presenter& presenter();
// Sets the current presenter (not owned; nullptr restores the default). Returns the previous one.
Presenter* setPresenter(Presenter* presenter);

// Sets a presenter for the life of a scope (a test, a krvtool command).
class PresenterScope {
 public:
  explicit PresenterScope(Presenter& presenter) : previous_(setPresenter(&presenter)) {}
  ~PresenterScope() { setPresenter(previous_); }
  PresenterScope(const PresenterScope&) = delete;
  PresenterScope& operator=(const PresenterScope&) = delete;

 private:
  Presenter* previous_;
};

// Shorthands on the current presenter; an empty caption takes the kind's default.
void showInformation(const QString& text, const QString& caption = {});
void showWarning(const QString& text, const QString& caption = {});
void showError(const QString& text, const QString& caption = {});
Answer confirm(const QString& text, Buttons buttons = Buttons::YesNo, const QString& caption = {});

// "Information", "Warning", "Error", "Confirm".
QString defaultCaption(MessageKind kind);
// The caption a box shows: the given one, or the kind's default when it is empty.
QString captionOrDefault(MessageKind kind, const QString& caption);
// "OK", "Yes", "No"... and the answers of a set in the order they show.
QString answerName(Answer answer);
QList<Answer> answersOf(Buttons buttons);
// The answer a box gives when it is confirmed without choosing: the set's first button.
Answer defaultAnswer(Buttons buttons);
// "information", "warning", "error", "confirmation".
QString kindName(MessageKind kind);

}  // namespace krv::ui
