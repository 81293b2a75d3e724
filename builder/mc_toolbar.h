#pragma once

#include <QPointer>
#include <functional>

#include "platform/ui/tool_window.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace krv {

class TKRVMCAnswerPanel;
class TKRVMCControl;
class TKRVMultChoice;

// "Multiple Choice Options": the floating bar under a multiple choice while the
// author types in one of its choices. It marks the choice correct or locked in
// place, moves, inserts and deletes choices and opens the object's settings. It never
// takes the focus: the caret stays in the choice.
class TfrmMCToolbar : public ui::ToolWindow {
 public:
  static constexpr int kWidth = 474;
  static constexpr int kHeight = 57;
  static constexpr int kGap = 5;

  explicit TfrmMCToolbar(QWidget* owner = nullptr);

  // The choice being edited; the bar shows its label and marks.
  void SetAnswerPanel(TKRVMCAnswerPanel* panel);
  TKRVMCAnswerPanel* AnswerPanel() const { return panel_; }
  TKRVMCControl* Control() const { return control_; }
  // Shows the bar under its control (or where the author dragged it), without taking
  // the focus; nothing for a control not built for editing.
  void ShowToolbar();
  void UpdateDisplay();
  // Enables the "Manage Choices" commands for the current choice.
  void UpdateMenu();

  // "Feedback and Settings": (object, control).
  std::function<void(TKRVMultChoice&, TKRVMCControl&)> OnEditChoice;
  // After a command rebuilt the choices (new choice panels may need wiring).
  std::function<void()> OnChoicesRebuilt;

  QLabel* lblCaption = nullptr;
  QCheckBox* chbCorrect = nullptr;
  QCheckBox* chbFixed = nullptr;
  QToolButton* btnManage = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* mniMoveUp = nullptr;
  QAction* mniMoveDown = nullptr;
  QAction* mniInsertAbove = nullptr;
  QAction* mniInsertBelow = nullptr;
  QAction* mniDelete = nullptr;
  QPushButton* btnMCEdit = nullptr;

 protected:
  void dragged() override;

 private:
  enum class Command { MoveUp, MoveDown, InsertAbove, InsertBelow, Delete };
  void CorrectClick();
  void FixedClick();
  void RunCommand(Command command);
  void EditClick();
  // Makes the panel at a position current; `focus` puts the caret in it.
  void MakeCurrent(int position, bool focus);
  int CurrentPosition() const;

  QPointer<TKRVMCAnswerPanel> panel_;
  QPointer<TKRVMCControl> control_;
  QMetaObject::Connection panelGone_;
  QPoint remembered_{-1, -1};  // where the author dragged the bar; (-1, -1) when never
  bool updating_ = false;
};

}  // namespace krv
