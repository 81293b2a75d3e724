#pragma once

#include <QPointer>

#include "platform/ui/base_form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QMenu;
class QAbstractButton;

namespace krv {

class AuthoringSurface;
class TfrmMorePalette;
class TKRVEssay;
class TKRVNamedObject;
class TKRVProblem;
class TKRVRichViewEdit;
class TKRVStep;
class TQXEqEditor;

// "Edit Essay Answer": an essay's authoring notes and its sample answer, rich text
// with live formulas and algorithmic values, kept as the step essay name + "_sample"
// of the feedback window.
class TdlgEssayEdit : public ui::TBaseForm {
 public:
  explicit TdlgEssayEdit(QWidget* owner = nullptr);
  ~TdlgEssayEdit() override;

  void SetSurface(AuthoringSurface* surface);
  // False, after "Feedback window not found", when the essay has no sample step and
  // the exercise no feedback window to keep one in: the dialog is then not shown.
  bool LoadEssay(TKRVEssay& essay);

  // "Insert Symbol": a live formula at the caret of the sample answer, focused.
  void InsertFormulaEditor();
  void ShowMorePalette();
  void MorePaletteClick(QAbstractButton& button);
  TQXEqEditor* FormulaEditorInUse() const;
  TfrmMorePalette* MorePalette() const;

  QLabel* lblName = nullptr;
  QPushButton* btnInsertSymbol = nullptr;
  QToolButton* btnVariable = nullptr;
  QMenu* popVars = nullptr;
  TKRVRichViewEdit* edtSample = nullptr;
  QPlainTextEdit* memComments = nullptr;
  QPushButton* btnOK1 = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void btnOK1Click();
  void popVarsPopup();
  void UseVariable(const QString& name);
  void ActiveControlChanged();

  TKRVEssay* essay_ = nullptr;
  AuthoringSurface* surface_ = nullptr;
  TKRVStep* sampleStep_ = nullptr;
  bool createdStep_ = false;
  bool saved_ = false;
  QPointer<TQXEqEditor> formulaEditor_;
  QPointer<TfrmMorePalette> palette_;
};

// The creating and editing entry: a new essay when `essay` is null (removed again
// unless the author saves), else that essay. True on OK.
bool EditEssay(TKRVProblem& problem, TKRVEssay*& essay, AuthoringSurface* surface);
// The dialog table's entry for essays.
bool EditEssayObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull);

}  // namespace krv
