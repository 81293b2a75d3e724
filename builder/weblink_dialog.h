#pragma once

#include "platform/ui/base_form.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace krv {

class AuthoringSurface;
class TKRVNamedObject;
class TKRVPopupStep;
class TKRVProblem;

// "Insert a weblink": the text a popup step shows in the exercise and the address it
// opens. OK refuses an empty address or description; otherwise the step becomes a
// web link with them.
class TdlgWeblink : public ui::TBaseForm {
 public:
  explicit TdlgWeblink(QWidget* owner = nullptr);

  void LoadStep(TKRVPopupStep& step);

  QTabWidget* pageMain = nullptr;
  QLineEdit* edtDesc = nullptr;
  QLineEdit* edtURL = nullptr;
  QPushButton* btnOK1 = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  void btnOK1Click();

  TKRVPopupStep* step_ = nullptr;
};

// The creating and editing entry: a new step when `step` is null ("Insert a Weblink";
// removed again on Cancel), else that step ("Edit a Weblink"); a step that is not a
// web link gives false at once. True on OK, with `step` the web link.
bool EditWeblink(TKRVProblem& problem, TKRVPopupStep*& step, AuthoringSurface* surface);
// The dialog table's entry for popup steps.
bool EditWeblinkObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull);

}  // namespace krv
