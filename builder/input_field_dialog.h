#pragma once

#include <QDialog>
#include <QList>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace krv {

class AuthoringSurface;
class TKRVInputField;
class TKRVNamedObject;
class TKRVProblem;
class TKRVRichViewEdit;
class RuleChoice;
namespace ui {
class EditGrid;
}

// "Edit Answer Definition": a four-step wizard over a typed answer field: the answer
// rule, the correct answers, the acceptance and display options, and the feedback for a
// wrong and a right answer. It edits a working copy and copies it back on Save; only
// Save writes the feedback texts into the exercise.
class TdlgInputField : public QDialog {
 public:
  // Pages, in order.
  enum { pageInstructions = 0, pageRule = 1, pageSolutions = 2, pageOptions = 3, pageFeedback = 4 };
  // Columns of the solutions grid.
  enum { colValue = 0, colDelete = 1 };

  explicit TdlgInputField(QWidget* owner = nullptr);
  ~TdlgInputField() override;

  void SetEditor(AuthoringSurface* surface);
  void LoadField(TKRVInputField& field);
  // Wizard mode: the main button reads "Next" until the last page.
  void SetNewField(bool on) { newField_ = on; }
  TKRVInputField* WorkingCopy() const { return work_.get(); }

  void UpdateRuleControls();
  bool ValidateOrderedPairs();
  void CreateVariableAtCaret();
  // The rule the ticked choices give; -1 when none is ticked.
  int TickedRule() const;
  // A choice's caption as shown (with its markup) and its caption colour.
  QString RuleCaption(int rule) const;
  QColor RuleCaptionColor(int rule) const;
  QRadioButton* RuleRadio(int rule) const;
  QRadioButton* SubsetRadio() const;

  // Controls, for the handlers and tests.
  QTabWidget* pageMain;
  QLabel* lblName;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp1;
  QPlainTextEdit* memComments;
  QStackedWidget* nbInstructions;
  QToolButton* btnCreateValue;
  ui::EditGrid* gridSolutions;
  QCheckBox* chbAllSolutions;
  QCheckBox* chbAcceptOrderPairs;
  QSpinBox* spnTries;
  QCheckBox* chbOverrideTries;
  QLabel* lblCurrentRule;
  QGroupBox* grpComma;
  QButtonGroup* radComma;
  QGroupBox* grpTolerance;
  QLineEdit* edtTolerance;
  QGroupBox* grpFormat;
  QSpinBox* spnPlaces;
  QCheckBox* chbTrailingZeros;
  QGroupBox* grpTextMatching;
  QCheckBox* chbIgnoreSpaces;
  QCheckBox* chbIgnoreCase;
  QGroupBox* grpFunctions;
  QCheckBox* chbMathStyle;
  QLabel* lblNoFeedbackWindow;
  TKRVRichViewEdit* edtIncFeedback;
  TKRVRichViewEdit* edtCorFeedback;

  // Handlers.
  void btnOKClick();
  void btnNextClick();
  void pageMainChange(int index);
  void radRuleClick();
  void chbAllSolutionsChange();
  void chbAcceptOrderPairsChange();
  void radCommaClick(int index);
  // The tolerance field's check: false (focus and caret at the error) on a parse error.
  bool ValidateExpression();
  bool gridSolutionsEndCellEdit(int row, int column, const QString& text);
  void gridSolutionsInsertRow(int row);
  void gridSolutionsDeleteRow(int row);
  void gridSolutionsKeyUp(int key);
  void gridSolutionsClickCell(int row, int column);
  void InstructionLinkClick(const QString& link);
  void ExampleLinkClick(int rule);
  void btnHelp1MouseUp();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildInstructionsPage();
  QWidget* BuildRulePage();
  QWidget* BuildSolutionsPage();
  QWidget* BuildOptionsPage();
  QWidget* BuildFeedbackPage();
  RuleChoice* AddRuleChoice(int rule, const QString& caption, bool examples);
  void SetMainButtonSaves(bool saves);
  void FillSolutionsGrid();
  void EnterSolutionsPage();
  void UpdateTriesEnabling();
  void SetRuleTicks(int rule);
  void HookEditors();

  std::unique_ptr<TKRVInputField> work_;
  TKRVInputField* field_ = nullptr;
  AuthoringSurface* surface_ = nullptr;
  bool newField_ = false;
  bool mainButtonSaves_ = true;
  bool validatingTolerance_ = false;
  bool loading_ = false;
  bool editorsHooked_ = false;
  int shownPage_ = 0;
  QList<RuleChoice*> choices_;  // by rule number 0..5; null for 3 (text) until built
  QButtonGroup* mainRules_;
  QButtonGroup* subsetRules_;
  QRadioButton* radArSubset;
  RuleChoice* subsetChoice_;
  QList<QLabel*> subsetLabels_;
};

// The creating entry: a new field ("S" and a number, format "-.---", rule any form)
// defined in the wizard. On Save `field` holds it and the result is true; otherwise it
// is removed with its controls.
bool EditAnswerDefinition(TKRVProblem& problem, TKRVInputField*& field, AuthoringSurface* surface);
// The dialog table's entry for answer fields: the creating entry without an object,
// the dialog with "Save" at once on a field the surface asks to edit.
bool EditInputFieldObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull);

}  // namespace krv
