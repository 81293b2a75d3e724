#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "document/object_kinds.h"

class QAction;
class QComboBox;
class QMenu;
class QStackedWidget;
class QToolBar;
class QToolButton;

namespace krv {

class TdlgSymbolFormula;
class TfrmVarListMgr;
class TfrmProblemEdit;
class TKRVProblem;

namespace rt {
class RichEdit;
}

// The builder's main window, embedded by the hosting control as a plain widget: the
// menu bar, the File, Edit, Table, Font, Paragraph and Tools tool bars, the object
// tool bar at the left and the editing surface of the open exercise (at most one).
// Hosted, New, Save, Save As, Exit, About and Tutorials are raised to the container
// as actions; stand-alone, it opens and saves exercise files itself, keeps a recent
// list and starts new exercises from the layout templates.
class TfrmMain : public QMainWindow {
 public:
  // Problem types 0..3: their file extensions and the wording of the type question.
  static const QStringList& ProblemExtensions();
  static const QStringList& ProblemDescriptions();
  static constexpr int kRecentCapacity = 4;

  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // ---- What the hosting control calls ----
  // Asks OnDownloadFile for a local copy of `fileName` and opens it; a downloaded
  // exercise keeps no file name of its own.
  void OpenFromSource(const QString& fileName, bool isNew);
  // Opens a local exercise file as File > Open does: it becomes the file Save writes.
  void OpenFile(const QString& fileName);
  // The open exercise's XML text after StampMeta; empty when none is open.
  QString GetXMLSource();
  void SetControl(QWidget* control);
  QWidget* Control() const { return control_; }
  void SetStandAlone(bool standAlone);
  bool StandAlone() const { return standAlone_; }
  static bool GetCopyComments();
  static void SetCopyComments(bool on);
  // The four-part version of the system ("4.2.0.0").
  static QString GetVersion();
  void SetShowTutorials(bool show);
  bool ShowTutorials() const;

  // The open exercise (none when nothing is open) and its surface.
  TKRVProblem* Problem() const;
  TfrmProblemEdit* Surface() const { return surface_; }
  void TakeSnapshot();
  bool IsModified();
  const QString& CurrentFileName() const { return currentFileName_; }
  bool Saved() const { return saved_; }

  // ---- Commands ----
  void New();
  // Stand-alone New: 0 Full, 1 Top & Bottom, 2 Left & Right.
  void NewFromTemplate(int layout);
  void Open();
  void OpenRecent(const QString& fileName);
  void Save();
  void SaveAs();
  void Close();
  void Exit();
  void Preview();
  void Regenerate();
  void SetShowValueNames(bool show);
  void ShowSymbolPalette();
  void CustomizePalette();
  // The "Algorithmic Values List" over the open exercise, modal; on its return the
  // surface is shown again and the views refreshed.
  void ShowValuesList();
  void ReturnFromValuesList();
  void ConvertToVariable();
  void ConvertToFormula();
  void Help();
  void About();
  void InsertObject(ObjectKind kind);
  // Inserts a reference to the variable of a values drop-down item's caption.
  void InsertVariableItem(const QString& caption);

  // True when the calling command may go on: nothing to lose, or saved, or No.
  bool ConfirmDiscard();
  // The first Short Answer, Multiple Choice or True/False without an answer asks
  // whether to save anyway; true to go on.
  bool CheckAnswersDefined();
  // "saved", "atversion", "attype", "atdate", the question types and "format".
  void StampMeta();
  void CloseAll();
  void RefreshViews();
  // Enables the commands for the focus and the open exercise.
  void UpdateActions();
  // Fills the values drop-down afresh.
  void FillVariablesMenu();

  void DoHostAction(const QString& name, const QString& argument);
  void DoHelpTopic(const QString& topic);

  const QStringList& RecentFiles() const { return recent_; }
  // The preview's "Use spaces for commas (SI format)", remembered between previews.
  bool CommaSpaces() const { return commaSpaces_; }
  // The keyboard state the file commands read (tests replace it).
  std::function<Qt::KeyboardModifiers()> KeyboardState;

  // Named commands, for the host program and tests.
  QAction* Action(const QString& name) const;
  QAction* SaveAction() const { return Action(QStringLiteral("actFileSave")); }
  QAction* ExitAction() const { return Action(QStringLiteral("actFileExit")); }
  QAction* TutorialsAction() const { return Action(QStringLiteral("mniHelpTutorials")); }
  QMenu* VariablesMenu() const { return popVariables_; }
  QComboBox* StyleCombo() const { return cbxStyles_; }
  QToolBar* ToolBar(const QString& name) const;
  TdlgSymbolFormula* SymbolPalette() const;

  // Set by the host: file name in, local file name out (empty: nothing to open).
  std::function<QString(const QString& fileName)> OnDownloadFile;
  // (sender, action name, argument)
  std::function<void(TfrmMain& sender, const QString& name, const QString& argument)> OnHostAction;
  // (sender, topic)
  std::function<void(QWidget& sender, const QString& topic)> OnHelpTopic;
  // (link name, link text)
  std::function<void(const QString& linkName, const QString& linkText)> OnLinkClicked;

 private:
  void OpenProblem(bool isNew);
  QString OpenFailureMessage(const QStringList& log, const QString& error) const;
  void TellMergedSteps();
  void BuildActions();
  void BuildMenus();
  void BuildToolBars();
  void BuildObjectBar();
  QAction* NewAction(const QString& name, const QString& caption, std::function<void()> command,
                     const QString& shortcut = {});
  void StyleChosen(int index);
  void AddRecent(const QString& fileName);
  void FillRecentMenu();
  void LoadRecent();
  void SaveRecent() const;
  // Writes the exercise to the file through the surface; the name becomes current.
  void SaveToFile(const QString& fileName);
  bool LocalSaveHeld() const;
  bool OpenHeld() const;
  bool EditorFocused() const;
  bool InteractionsAllowed() const;
  bool Loaded() const;

  QStackedWidget* displayMain_ = nullptr;
  TfrmProblemEdit* surface_ = nullptr;
  QPointer<rt::RichEdit> styleTarget_;
  QPointer<TdlgSymbolFormula> symbolPalette_;
  QPointer<TfrmVarListMgr> valuesList_;
  QMenu* popVariables_ = nullptr;
  QMenu* mniFileMRU_ = nullptr;
  QMenu* mniFileNewStandalone_ = nullptr;
  QComboBox* cbxStyles_ = nullptr;
  QToolButton* btnVariables_ = nullptr;
  QHash<QString, QAction*> actions_;
  QList<QAction*> editorActions_;
  QList<QAction*> interactionActions_;
  QList<QAction*> loadedActions_;

  QString currentFileName_;
  QString openDialogFileName_;
  QString openDialogFolder_;
  QString saveDialogFileName_;
  // The exercise came from a package, which Save never writes over.
  bool fromPackage_ = false;
  QStringList recent_;
  QPointer<QWidget> control_;
  bool standAlone_ = false;
  bool saved_ = false;
  bool commaSpaces_ = false;
};

}  // namespace krv
