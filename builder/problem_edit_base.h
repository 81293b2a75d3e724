#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "document/authoring_surface.h"
#include "document/object_kinds.h"
#include "platform/ui/base_form.h"

class QAbstractButton;
class QMenu;
class QMenuBar;

namespace krv {

namespace rt {
class ControlItem;
class RichEdit;
struct StyleSheet;
}  // namespace rt

namespace ui {
class ExpressionField;
}

class TdlgSymbolFormula;
class TfrmMCToolbar;
class TKRVMCAnswerPanel;
class TKRVMCControl;
class TKRVMultChoice;
class TdmProblemEdit;
class TfrmMorePalette;
class TfrmToolPalette;
class TQXEqEditor;
class TKRVFrameHostWidget;
class TKRVNamedObject;
class TKRVProblem;
class TKRVRichViewEdit;

// The form on which one exercise is edited. It owns the exercise in authoring mode,
// lets the document lay its windows out as frames of rich-text editors in the content
// panel, and wires every frame editor to the builder: double click opens an object's
// dialog, hints name the objects, Ctrl with 8, "=" or "-" types operator symbols. It
// is the one road by which objects enter the text (their dialog first, then a control
// item hosting their live control) and by which placed objects are edited again. It
// counts the exercise as changed when its XML differs from the snapshot of the last
// load or save.
class TFormProblemEditBase : public ui::TBaseForm, public AuthoringSurface {
 public:
  explicit TFormProblemEditBase(QWidget* owner = nullptr);
  ~TFormProblemEditBase() override;

  // AuthoringSurface.
  TKRVProblem& Document() override { return *problem_; }
  QWidget* DialogOwner() override { return this; }
  void ShowHelpTopic(const QString& topic) override;
  QMenu* FeedbackPopup() override;
  QMenu* ExpressionFieldPopup() override;
  void SetUpContentEditor(rt::RichEdit& editor) override;
  // The surface's three popup menus.
  TdmProblemEdit& Popups() const { return *popups_; }
  // The main window whose Format, Table and Insert menus the feedback popup copies.
  void SetMainMenuBar(QMenuBar* menuBar);

  TKRVProblem* Problem() const { return problem_.get(); }
  // Loads an exercise file or package; errors propagate and leave the surface not loaded.
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName);
  bool Loaded() const { return loaded_; }
  const QString& FileName() const { return fileName_; }
  // A window whose steps the surface shows as one text, and saves so: the window's
  // name and its steps' names, the step that keeps the text first.
  struct MergedWindow {
    QString window;
    QStringList steps;
  };
  // The windows merged at the last load.
  const QList<MergedWindow>& MergedWindows() const { return mergedWindows_; }
  // The member of the package last loaded; empty for a plain exercise file.
  const QString& PackageMember() const { return packageMember_; }

  // The exercise as it is now counts as unchanged.
  void TakeSnapshot();
  // Whether the exercise's XML differs from the snapshot (always, without one).
  bool IsModified();

  void SetMathServerPath(const QString& path);
  void SetControl(QWidget* control);

  // The frame editors in layout order.
  QList<TKRVRichViewEdit*> FrameEditors() const;
  void FocusFirstEditor();
  // The focused control when it is a rich-text editor, else none.
  static rt::RichEdit* ActiveRichEdit();
  TfrmToolPalette* ToolPalette() const { return palette_; }
  TKRVFrameHostWidget* ContentPanel() const { return contentPanel_; }

  // Inserts a new object of the kind into the editor (else the editor last clicked).
  bool InsertObject(ObjectKind kind, rt::RichEdit* editor = nullptr);
  // The insert road: checks the essay rule, runs the kind's dialog (for a new object
  // when `object` is null) and places a control item for the object at the caret.
  // False when nothing was inserted.
  bool InsertOrEditObject(ObjectKind kind, rt::RichEdit* editor, TKRVNamedObject* object);
  // Places a control item for the named object at the caret of the editor (else the
  // focused one), replacing a selection.
  bool InsertObjectReference(const QString& name, rt::RichEdit* editor = nullptr);
  // The edit road: opens the dialog of the object whose control item is item `index`
  // of `editor`; true when that item is a control item.
  bool EditObjectAt(rt::RichEdit& editor, int index);
  // The edit road for a control item at any level of the editor (a table cell's too).
  bool EditObjectItem(rt::RichEdit& editor, rt::ControlItem& item);
  void EditObjectProperties();
  // Whether the clicked item of `editor` (by default the focused editor) is a control item.
  bool CanEditObjectAtClick(rt::RichEdit* editor = ActiveRichEdit()) const;
  // Whether `editor` (by default the focused editor) may take an answer object: any
  // frame in the full layout, else only the last frame.
  bool CanInsertInteraction(rt::RichEdit* editor = ActiveRichEdit()) const;
  // The essay rule: an essay never joins other answer objects.
  bool CanInsertClass(ObjectKind kind) const;
  static bool IsAnswerClass(ObjectKind kind);

  // The item under the last mouse-down in a frame editor (-1: none) and its editor.
  int ClickedItem() const { return clickedItem_; }
  rt::RichEdit* ClickedEditor() const;

  // The names of the exercise's objects of a kind, in name order.
  QStringList ObjectNames(ObjectKind kind) const;
  // Fills a menu with "New", "-" and one item per object of the kind; "New" inserts a
  // new object into the clicked editor (a variable named after the selection when
  // there is one), an object item a reference to that object.
  void BuildObjectMenu(QMenu& menu, ObjectKind kind);

  // Selection conversions. A new formula of the selected text, symbols and placed
  // formulas and variables; none without a selection in a focused editor.
  TKRVNamedObject* FormulaFromSelection();
  // The selection becomes a placed formula (one undo step in the text).
  bool ConvertToFormula();
  // A new variable named after `text` (else the selected text) when that is a free
  // name of letters and digits once punctuation is removed; none otherwise.
  TKRVNamedObject* VariableFromSelection(const QString& text = {});
  // The selection becomes a placed algorithmic value: the variable dialog runs for a
  // variable named after it, or for a new one.
  bool ConvertToVariable();
  // The expression menu's "Create New Algorithmic Value": on OK the field (by default
  // the focused one) gets "~" + the variable's name.
  void CreateVariableForField(ui::ExpressionField* field = nullptr);

  // The floating palettes, under the focused control, shown without taking the focus.
  void ShowSymbolPalette();
  void ShowMorePalette();
  // A more-palette button: its markup goes into the focused expression field.
  void MorePaletteClick(QAbstractButton& button);
  TfrmMorePalette* MorePalette() const;
  TdlgSymbolFormula* SymbolPalette() const;
  // Opens "Edit Tool Palette" for the exercise; on OK the palette shows its choice.
  void CustomizePalette();

  void RefreshViews();
  void EditorHeightChanged(TKRVRichViewEdit& editor);
  // Wires an editor to the surface's mouse, key and double-click handlers (the frame
  // editors, and the editors of dialogs that edit exercise text).
  void HookEditor(rt::RichEdit& editor);
  // A dialog's rich-text editor over the exercise: the feedback menu on a right click
  // and the surface's mouse and key handlers (the content binding is the caller's).
  void HookContentEditor(rt::RichEdit& editor);

  // While the multiple-choice tool bar shows, its object takes back the edited
  // choice texts (before a dialog opens).
  void StoreChoiceEdits();
  // The tool bar follows the caret into the choices of a placed multiple choice; the
  // focus leaving for another window hides it and stores the choice's text.
  void UpdateChoiceToolbar();
  TfrmMCToolbar* EnsureChoiceToolbar();
  TfrmMCToolbar* ChoiceToolbar() const;
  // The tool bar's "Feedback and Settings": the object's dialog, then the text
  // around the control is laid out again.
  void EditMultChoice(TKRVMultChoice& object, TKRVMCControl& control);
  // Puts the focus in the first choice of the object's placed control in `editor`.
  void FocusFirstChoice(TKRVNamedObject& object, rt::RichEdit& editor);
  // (surface, topic)
  std::function<void(QWidget& sender, const QString& topic)> OnHelpTopic;
  std::function<void()> OnAfterDisplay;
  std::function<void(int helpCode)> OnGraphHelp;

  // The information box for objects without a dialog.
  static void ShowNotAvailable();

 protected:
  // Completes the construction once the derived form exists (its virtual operations
  // decide the palette and the document).
  void Initialize();
  void SetContentPanel(TKRVFrameHostWidget* panel) { contentPanel_ = panel; }

  virtual rt::StyleSheet CreateStyleSheet();
  virtual void FocusIfRunning();
  virtual void AfterLayout() {}
  virtual TfrmToolPalette* CreateToolPalette() { return nullptr; }
  virtual void UpdateToolPalette();
  virtual void ClearContent();
  rt::StyleSheet& GetStyleSheet();
  rt::StyleSheet& StyleSheet();
  virtual std::unique_ptr<TKRVProblem> CreateProblem();

  void UpdatePaletteTarget();
  void DisplayProblem();

  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Embedded in the main window, the surface is not closed by Escape: only the main
  // window's commands close an exercise.
  void reject() override;

 private:
  bool LoadPackage(const QString& fileName);
  // Compares the windows' steps with those before the first display.
  void NoteMergedWindows(const QList<QStringList>& stepsBefore);
  // Wires the choices of the placed multiple choices (those not wired yet).
  void HookChoiceEditors();
  void ShowEditPopup(rt::RichEdit& editor, QPoint point);
  void PlaceUnderFocus(QWidget& palette);
  // The new variable runs through the variable dialog and is placed in the editor.
  bool InsertVariable(TKRVNamedObject* variable, rt::RichEdit* editor);
  void EditorMouseDown(rt::RichEdit& editor, QPoint point);
  void EditorDoubleClick(rt::RichEdit& editor);
  bool EditorOperatorKey(QKeyEvent& event, bool release);
  // The editor a watched object (an editor or its viewport) belongs to.
  rt::RichEdit* WatchedEditor(QObject* watched) const;
  // The digest of the exercise's XML; none when it cannot be written.
  std::optional<QByteArray> DocumentDigest();

  std::unique_ptr<TKRVProblem> problem_;
  std::unique_ptr<rt::StyleSheet> styleSheet_;
  TKRVFrameHostWidget* contentPanel_ = nullptr;
  TfrmToolPalette* palette_ = nullptr;
  std::unique_ptr<TdmProblemEdit> popups_;
  TQXEqEditor* hiddenEditor_ = nullptr;
  QPointer<TfrmMorePalette> morePalette_;
  QPointer<TdlgSymbolFormula> symbolPalette_;
  QPointer<TfrmMCToolbar> choiceToolbar_;
  QPointer<TKRVMCAnswerPanel> editedPanel_;
  QPointer<TKRVMCControl> editedChoiceControl_;
  QString fileName_;
  QString packageMember_;
  QList<MergedWindow> mergedWindows_;
  QString mathServerPath_;
  QPointer<QWidget> control_;
  bool loaded_ = false;
  bool inDoubleClick_ = false;
  int clickedItem_ = 0;
  QPointer<rt::RichEdit> clickedEditor_;
  QPoint lastClickPoint_;
  std::optional<QByteArray> snapshot_;  // StateDigest of the XML
  QHash<const QObject*, int> editorHeights_;
};

}  // namespace krv
