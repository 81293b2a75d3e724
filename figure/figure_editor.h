#pragma once

#include <QPointer>
#include <QStringList>
#include <memory>

#include "figure/figure_workspace.h"
#include "platform/ui/base_form.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace krv {
class AuthoringSurface;
class TKRVNamedObject;
class TKRVProblem;
}  // namespace krv

namespace krv::fig {

class TKRVFigure;
class TPaletteForm;
class TTool;
class TfrmInspect;

// The modal window in which an author draws or changes a figure of an exercise. It
// edits a working copy: OK copies it back into the exercise's figure, Cancel leaves
// that figure untouched. It hosts the workspace, switches the tools as its floating
// palette asks, and owns the palette and the Object Info window.
class TfrmFigureEdit : public ui::TBaseForm, public TFigureEditorLink {
 public:
  explicit TfrmFigureEdit(QWidget* owner = nullptr, bool modal = true);
  ~TfrmFigureEdit() override;

  // The exercise's figure to edit (not owned); none shows "Error: Modal Dialog without
  // Figure" and the window closes when shown.
  void SetFigure(TKRVFigure* figure);
  // The editing surface that opened the window, for help.
  void SetProblemEditor(AuthoringSurface* editor) { problemEditor_ = editor; }

  // The palette's tool change: the tool of the index, for the pressed button.
  void ChangeTool(int index, QToolButton* button);
  void UpdateStyleMenus() override;
  void SetStatusText(const QString& text);

  TFigureWorkSpace* Workspace() const { return workspace_; }
  TKRVFigure* TargetFigure() const { return targetFigure_; }
  TKRVFigure& WorkingFigure() const { return *workingFigure_; }
  TTool* Tool() const { return tool_.get(); }
  TPaletteForm& Palette() const { return *palette_; }
  TfrmInspect& Inspector() const { return *inspector_; }
  bool Modal() const { return modal_; }
  bool Saved() const { return saved_; }
  bool Loaded() const { return loaded_; }
  int NewFigureCount() const { return newFigureCount_; }
  QMenu* LineStyleMenu() const;  // null while not in the menu bar
  QMenu* TextStyleMenu() const;
  const QStringList& RecentFiles() const { return recent_; }
  QString SaveFileName() const { return saveFileName_; }

  // --- commands
  void btnNewFigureClick();
  void OptionsClick();
  void btnOpenFigureClick();
  void doOpen(const QString& fileName);
  void btnSaveFigureClick();
  void SaveAsCmdClick();
  void InsertPictureClick();
  void EditCut();
  void EditCopy();
  void EditPaste();
  void EditDelete();
  void EditSelectAll();
  void LineStyleClick(int tag);
  void SetTextStyleClick();
  void btnOKClick();
  void HelpClick();

  // --- TFigureEditorLink
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) override;
  void MouseMove(Qt::KeyboardModifiers shift, double x, double y) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) override;
  void ClearStatusText() override { SetStatusText({}); }
  void PaletteKey(int key, Qt::KeyboardModifiers shift) override;
  void TakePaletteColors(rtl::Color& fore, rtl::Color& back) override;
  void ShowSelection(const TElementList& elements) override;
  void RefreshValues() override;
  bool AskGridSize(int& x, int& y) override;

  QMenuBar* MainMenu = nullptr;
  QMenu* mnuFile = nullptr;
  QMenu* mnuEdit = nullptr;
  QMenu* mnuArrange = nullptr;
  QMenu* mnuGrid = nullptr;
  QAction* actNew = nullptr;
  QAction* actOpen = nullptr;
  QAction* actSave = nullptr;
  QAction* actSaveAs = nullptr;
  QAction* actExitSeparator = nullptr;
  QAction* actExit = nullptr;
  QAction* actCut = nullptr;
  QAction* actCopy = nullptr;
  QAction* actPaste = nullptr;
  QAction* actDelete = nullptr;
  QAction* actInsertPicture = nullptr;
  QAction* actSelectAll = nullptr;
  QTabWidget* PageControl = nullptr;
  QWidget* tabFigure = nullptr;
  QWidget* tabSettings = nullptr;
  QWidget* pnlWork = nullptr;
  QLineEdit* edtName = nullptr;
  QPlainTextEdit* mmoComments = nullptr;
  QSpinBox* edtWidth = nullptr;
  QSpinBox* edtHeight = nullptr;
  QWidget* pnlButtons = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp1 = nullptr;
  QLabel* ToolPanel = nullptr;
  QLabel* StatusBar = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void BuildMenus();
  void BuildPages();
  void BuildButtonsAndStatus();
  void BuildLineStyleMenu();
  void BuildTextStyleMenu();
  void ConnectPalette();
  void Initialise();
  void CreateWorkspace();
  void ResetFigure(const QString& name, const QString& comments, bool antialiasText, bool antialiasShapes, int height,
                   int width);
  // Renames the working copy without telling the exercise: its figure keeps its name
  // until OK.
  void RenameWorkingCopy(const QString& name);
  void ShowStyleMenu(QMenu* menu, bool shown);
  void RefreshLineStyleMenu();
  void RefreshTextStyleCaption();
  void ApplyColor(bool background, rtl::Color color);
  void ToolKey(int key);
  void ClearSelection();
  void PageChanged(int index);
  void FillSettings();
  // The Settings page's size: a warning when it is smaller than the figure's; then applied.
  void ApplySettings(bool warn);
  void ShowResizeWarning();
  void LayoutWindows();
  void ShowToolWindows();
  void CommitTextBox();
  QLineEdit* TextBox() const;
  void EditMenuAboutToShow();
  void LoadRecentFiles();
  void AddRecentFile(const QString& fileName);
  void RebuildRecentMenu();
  void SaveTo(const QString& fileName);

  bool modal_ = true;
  bool saved_ = false;
  bool loaded_ = false;
  bool firstPageChange_ = true;
  bool closeWhenShown_ = false;
  int newFigureCount_ = 1;
  int settingsPage_ = 1;
  int lastPage_ = 0;
  TKRVFigure* targetFigure_ = nullptr;
  std::unique_ptr<TKRVFigure> workingFigure_;
  AuthoringSurface* problemEditor_ = nullptr;
  TFigureWorkSpace* workspace_ = nullptr;
  std::unique_ptr<TTool> tool_;
  QToolButton* toolButton_ = nullptr;
  TPaletteForm* palette_ = nullptr;
  TfrmInspect* inspector_ = nullptr;
  QMenu* lineStyleMenu_ = nullptr;
  QMenu* textStyleMenu_ = nullptr;
  QAction* lineStyles_[3] = {};
  QAction* widthCaption_ = nullptr;
  QAction* arrowHead_ = nullptr;
  QAction* arrowTail_ = nullptr;
  QAction* textStyleCaption_ = nullptr;
  QList<QAction*> recentActions_;
  QStringList recent_;
  QString openFileName_;
  QString saveFileName_;
};

// The builder's entry for a new figure: a new "FIG" figure in the exercise, edited in
// the modal editor; Cancel removes it again. True on OK, with the figure.
bool EditFigureModal(TKRVProblem& problem, TKRVFigure*& figure, AuthoringSurface* surface);
// The editing surface's dialog entry for figures: a new one when `existingOrNull` is
// null, else the editor on that figure.
bool EditFigureObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull);

}  // namespace krv::fig
