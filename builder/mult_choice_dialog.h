#pragma once

#include <memory>
#include <vector>

#include "platform/ui/base_form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QButtonGroup;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace krv {

class AuthoringSurface;
class TKRVMessage;
class TKRVMultChoice;
class TKRVNamedObject;
class TKRVProblem;
class TKRVRichViewEdit;

// "Edit Multiple Choice": a multiple choice's (or true/false question's) tries,
// columns, labels, notes and feedback. Per-choice messages an exercise brings cannot
// be replaced here: the feedback page then only says so, and they stay as they were.
class TdlgMultChoice : public ui::TBaseForm {
 public:
  explicit TdlgMultChoice(QWidget* owner = nullptr);
  ~TdlgMultChoice() override;

  void SetSurface(AuthoringSurface* surface);
  void LoadMultChoice(TKRVMultChoice& object);
  // Whether some choice has a message of its own.
  static bool HasAnswerFeedback(TKRVMultChoice& object);

  QTabWidget* pageMain = nullptr;
  QWidget* shtOptions = nullptr;
  QWidget* shtFeedBack = nullptr;
  QWidget* shtFeedbackDisabled = nullptr;
  QLabel* lblName = nullptr;
  QPlainTextEdit* memComments = nullptr;
  QGroupBox* grpTries = nullptr;
  QCheckBox* chbOverride = nullptr;
  QSpinBox* spnTries = nullptr;
  QSpinBox* spnColumns = nullptr;
  QComboBox* cbxDistPos = nullptr;
  QButtonGroup* radDistractor = nullptr;
  TKRVRichViewEdit* edtIncorrect = nullptr;
  TKRVRichViewEdit* edtCorrect = nullptr;
  QLabel* lnkIncorrectDefault = nullptr;
  QLabel* lnkCorrectDefault = nullptr;
  QPushButton* btnOK1 = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp1 = nullptr;

 private:
  QWidget* BuildOptionsPage();
  QWidget* BuildFeedbackPage();
  QWidget* BuildDisabledFeedbackPage();
  void LoadOptions();
  void btnOKClick();
  void ShowDefaultIncorrect();
  void ShowDefaultCorrect();

  TKRVMultChoice* object_ = nullptr;
  AuthoringSurface* surface_ = nullptr;
  // 0: the incorrect-answer message; i: the message of choice i - 1.
  std::vector<std::unique_ptr<TKRVMessage>> messages_;
};

// The dialog table's entry for multiple choices and true/false questions (they are
// made without a dialog: `existingOrNull` null gives false).
bool EditMultChoiceObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull);

}  // namespace krv
