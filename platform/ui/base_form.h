#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace krv::ui {

// The base of the builder's forms and property dialogs. It stays in front of the
// window of its owner, can run a page control as a wizard (the OK button reads "Next"
// until the last visible page, then "Save"), and can make its edit fields take the
// focus on a right click with the caret at the end.
//
// A dialog hands its OK button to SetupWizard together with what the button does
// when it saves (its "own click"; by default the dialog closes with result 1), and
// does not connect the button's clicked signal itself.
class TBaseForm : public QDialog {
 public:
  // The owner's window becomes the dialog's parent window.
  explicit TBaseForm(QWidget* owner = nullptr);

  // Takes effect at the next show of the form.
  void SetWizardMode(bool on) { wizardMode_ = on; }
  bool WizardMode() const { return wizardMode_; }

  // Binds the wizard to the dialog's page control and OK button. `ownClick` runs
  // when the button saves; empty: accept with result 1.
  void SetupWizard(QTabWidget& pages, QPushButton& button, std::function<void()> ownClick = {});
  // The highest index of a page whose tab is visible (0 when none), as at SetupWizard.
  int LastVisiblePage() const { return lastVisiblePage_; }

  // Every QLineEdit of the form: a right press on one without the focus focuses it
  // with the caret after its last character and nothing selected.
  void HookEdits();

  // Runs the dialog modally through the presenter; 1 (QDialog::Accepted) is OK.
  int ShowModal();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  void WizardShow();
  void WizardNext();
  void WizardPageChanged(int index);

 private:
  void ButtonClicked();
  void SetButtonSaves(bool saves);

  bool wizardMode_ = false;
  bool buttonSaves_ = true;
  int lastVisiblePage_ = 0;
  QPointer<QTabWidget> pages_;
  QPointer<QPushButton> button_;
  QPointer<QLineEdit> rightFocused_;
  std::function<void()> ownClick_;
};

// Marks a dialog's Cancel button. Fields that check their text when they lose the focus
// check nothing when the focus goes to it: Cancel always cancels.
void MarkCancelButton(QAbstractButton& button);
bool IsCancelButton(const QWidget* widget);

}  // namespace krv::ui
