#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

#include "document/object_kinds.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace krv {

namespace rt {
class RichEdit;
class RichTextActions;
}  // namespace rt

namespace ui {
class ExpressionField;
}

class TFormProblemEditBase;

// The three popup menus of one editing surface: `popEdit` for the exercise's frame
// editors, `popEditFeedback` for the rich-text feedback editors of the property
// dialogs and `popExpressionField` for their one-line expression fields. Every item
// acts through the surface.
class TdmProblemEdit {
 public:
  // The clipboard and table items share `actions` (the builder's rich-text actions);
  // without them the module keeps a set of its own.
  TdmProblemEdit(TFormProblemEditBase& surface, rt::RichTextActions* actions = nullptr);
  ~TdmProblemEdit();
  TdmProblemEdit(const TdmProblemEdit&) = delete;
  TdmProblemEdit& operator=(const TdmProblemEdit&) = delete;

  rt::RichTextActions& Actions() const { return *actions_; }
  // The main window whose "F&ormat", "T&able" and "&Insert" menus the feedback popup
  // copies the first time it opens.
  void SetMainMenuBar(QMenuBar* menuBar);

  // Opens `popEdit` for a frame editor at a global position.
  void ShowEditPopup(rt::RichEdit& editor, const QPoint& globalPos);

  // The handlers the menus run when they open (public for tests that look at a menu
  // without running its event loop).
  void popEditPopup();
  void popEditFeedbackPopup();
  void popExpressionFieldPopup();

  // Copies the main window's menus into the feedback popup's Format, Table and Insert.
  void MergeMainMenus();
  bool MenusMerged() const { return menusMerged_; }
  // A copy of `item` under `menu` sharing its action (its caption, picture, tag,
  // visibility and state follow the original); a sub-menu is copied item by item.
  static void CopyMenuItem(QMenu& menu, QAction& item);

  QMenu* popEdit = nullptr;
  QMenu* popEditFeedback = nullptr;
  QMenu* popExpressionField = nullptr;

  // popEdit
  QMenu* mniInsertObject = nullptr;
  QMenu* mniAlgorithmicValues = nullptr;
  QAction* mniInteractionSeparator = nullptr;
  QAction* mniShortAnswer = nullptr;
  QAction* mniMultipleChoice = nullptr;
  QAction* mniTrueFalse = nullptr;
  QAction* mniEssayAnswer = nullptr;
  QAction* popObjectProperties = nullptr;
  // popEditFeedback
  QMenu* mniFormat = nullptr;
  QMenu* mniTable = nullptr;
  QMenu* mniInsert = nullptr;
  QMenu* mniFeedbackAlgorithmicValues = nullptr;
  QAction* mniFeedbackEquationEditor = nullptr;
  QAction* popFeedbackObjectProperties = nullptr;
  // popExpressionField
  QAction* mniExprCut = nullptr;
  QAction* mniExprCopy = nullptr;
  QAction* mniExprPaste = nullptr;
  QAction* mniExprDelete = nullptr;
  QAction* mniExprSelectAll = nullptr;
  QAction* mniInsertSymbolInput = nullptr;
  QAction* mniInsertSymbol = nullptr;
  QAction* mniInsertMixedNumber = nullptr;
  QMenu* mniExprValues = nullptr;
  QAction* mniFunctionSeparator = nullptr;
  QList<QMenu*> functionGroups;

 private:
  void BuildEditPopup();
  void BuildFeedbackPopup();
  void BuildExpressionPopup();
  QAction* AddObjectItem(QMenu& menu, const QString& caption, ObjectKind kind);
  QAction* AddExpressionItem(QMenu& menu, const QString& caption, int tag = 0);
  void ExprPopupClicked(QAction& item);
  void mniExprClipboardClick(QAction& item);
  void mniInsertNumberLineClick(ObjectKind kind);
  void popObjectPropertiesClick();
  void CreateVariableForField();
  // The field the expression menu opened for: the focused one when it opened (a menu
  // or a window it opens may take the focus before an item acts).
  ui::ExpressionField* MenuField() const;
  // The rich-text editor a popup opened on becomes the actions' target.
  void TargetEditor(rt::RichEdit* editor);

  TFormProblemEditBase& surface_;
  std::unique_ptr<rt::RichTextActions> ownActions_;
  rt::RichTextActions* actions_ = nullptr;
  QPointer<QMenuBar> mainMenuBar_;
  QPointer<QWidget> popupComponent_;
  QPointer<QWidget> menuField_;
  bool menusMerged_ = false;
};

// The text a click on an item of the expression menu puts into a field: the
// infinities and the mixed number by their tags, else the caption without its
// accelerator characters.
QString ExpressionItemText(const QString& caption, int tag);

}  // namespace krv
