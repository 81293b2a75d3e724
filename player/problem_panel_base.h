#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QIODevice;
class QLabel;

namespace krv {

class TKRVFrameHostWidget;
class TKRVProblem;
class TfrmToolPalette;

namespace rt {
struct StyleSheet;
}

// The "Current Variable Values" window as the panel uses it. The builder registers
// the real window at start-up; without it the panel makes a stand-in that shows nothing.
class VariableWindow {
 public:
  virtual ~VariableWindow() = default;
  // Inspects the exercise (none: nothing) and refreshes when visible.
  virtual void SetProblem(TKRVProblem* problem) = 0;
  // Reads the values of the variables, inputs and arrays again.
  virtual void Refresh() = 0;
  virtual void Show() = 0;
  virtual bool IsVisible() const = 0;
  // Called after the author overrides a variable's value.
  std::function<void()> OnChange;

  // What makes the window for an owner; the stand-in by default.
  using Factory = std::function<std::unique_ptr<VariableWindow>(QWidget* owner)>;
  static void SetFactory(Factory factory);
  static std::unique_ptr<VariableWindow> Create(QWidget* owner);
};

// The engine of the problem panel: it owns one exercise document, shows it in its
// main area and turns Check Answer, Continue, Start Over, Similar Exercise, Done and
// the test-mode commands into calls on the document, refreshing the form after
// every change. The form (TKRVProblemPanel) derives from it and overrides the
// virtual hooks; create either through Create<>() so that the hooks run.
class TKRVProblemPanelBase : public QWidget {
 public:
  static constexpr int InitialWidth = 637;
  static constexpr int InitialHeight = 400;

  // Makes the panel and runs its construction with the derived hooks in place.
  template <typename Panel = TKRVProblemPanelBase, typename... Args>
  static Panel* Create(Args&&... args) {
    auto* panel = new Panel(std::forward<Args>(args)...);
    panel->Construct();
    return panel;
  }

  // Use Create<>(); a panel made with new alone has no document until Construct runs.
  explicit TKRVProblemPanelBase(QWidget* parent = nullptr);
  ~TKRVProblemPanelBase() override;

  // ---- Host callbacks; each runs only when set ----
  std::function<void(TKRVProblemPanelBase& sender)> OnReload;
  std::function<void(TKRVProblemPanelBase& sender)> OnDone;
  std::function<void(TKRVProblemPanelBase& sender, const QString& keyword)> OnAction;
  std::function<void(TKRVProblemPanelBase& sender)> OnGraphHelp;
  std::function<void(TKRVProblemPanelBase& sender)> OnPaletteHelp;
  std::function<void(TKRVProblemPanelBase& sender, const QString& linkName, const QString& linkText)>
      OnExternalLink;

  // ---- Options the host sets ----
  void SetPreviewMode(bool on);
  bool PreviewMode() const { return previewMode_; }
  virtual void SetShowMenu(bool on);
  bool ShowMenu() const { return showMenu_; }
  void SetSpaceSeparators(bool on);
  void SetNumberFormatFlag(bool on);
  bool SIComma() const { return siComma_; }
  bool SICommaDecimal() const { return siCommaDecimal_; }
  void SetMathServer(const QString& address);
  const QString& MathServer() const { return mathServer_; }
  bool Compact() const { return compact_; }
  void SetCompact(bool on) { compact_ = on; }
  bool PaletteHelpEnabled() const { return paletteHelp_; }
  void SetPaletteHelpEnabled(bool on) { paletteHelp_ = on; }

  // ---- State ----
  TKRVProblem& Problem() const { return *problem_; }
  TKRVFrameHostWidget& MainArea() const { return *mainArea_; }
  bool TestMode() const { return testMode_; }
  bool Homework() const { return homework_; }
  bool SimilarPending() const { return similarPending_; }
  const QString& PendingDetour() const { return pendingDetour_; }
  VariableWindow* VarList() const { return varList_.get(); }
  TfrmToolPalette* ToolPalette() const { return toolPalette_; }

  // Loads and displays an exercise; a version index or mode of -1 keeps the
  // document's. Load errors propagate with the display left cleared.
  void LoadFromStream(QIODevice& stream, bool testMode, int versionIndex, int versionMode, bool homework);

  // ---- What the form calls ----
  // Check Answer and Continue: one press of the answer road.
  void CheckAnswer();
  void StartOver();
  void SimilarExercise();
  void Done();
  void ShowAnswer();
  void ShowSampleAnswer();
  void CheckAnswerInTest();
  void Reload();
  void ShowVariables();
  // The status line's text for the exercise state; the image is always hidden.
  // `focus`: as ProblemStatusText takes it (none for a panel no one looks at).
  void UpdateStatus(QLabel& label, QWidget* image, const QWidget* focus = nullptr);
  // Rebuilds the display with the same values and replays the exercise so far.
  void RestartDisplay();
  void UpdateAll();
  // Passes a learning-aid keyword (Print Question...) to OnAction.
  virtual void LearningAid(const QString& keyword);

 protected:
  // Steps 3 to 7 of the construction; Create<>() calls it once the derived part exists.
  void Construct();

  virtual std::unique_ptr<TKRVProblem> CreateProblem();
  virtual std::unique_ptr<rt::StyleSheet> CreateStyle();
  virtual void ClearContent();
  virtual void UpdateToolPalette();
  virtual void UpdateToolPaletteTarget();
  // The focus moved: what follows it (the status line) is brought up to date.
  virtual void FocusMoved() {}
  // The base makes no palette.
  virtual TfrmToolPalette* CreateToolPalette() { return nullptr; }
  virtual void AfterDisplay() {}
  rt::StyleSheet& GetStyle();
  virtual void PaletteHelp();
  virtual void SetProblem(std::unique_ptr<TKRVProblem> problem);
  virtual void UpdatePanels() {}
  virtual void UpdateButtons() {}
  virtual void AfterProblemLoaded();

  // The document's events.
  void ProblemChanged();
  void ExternalLink(const QString& linkName, const QString& linkText);
  void DetourRequested(const QString& stepName);

  // Puts the keyboard focus where the keys act in the exercise's state: on the panel
  // while Enter continues or moves on (states 2 and 3), on the first answer control
  // while the exercise waits for input. It acts when the state or the step changed
  // since it last did, or with `always`.
  void FocusWhereKeysAct(bool always = false);

  bool Creating() const { return creating_; }
  bool Loading() const { return loading_; }

  bool event(QEvent* event) override;
  // The bare engine lets the main area fill the panel; the form lays it out itself.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void RunAfterDisplay();
  void RevealPendingDetour();
  void TakeFocus();

  bool creating_ = false;
  bool loading_ = false;
  std::unique_ptr<TKRVProblem> problem_;
  TKRVFrameHostWidget* mainArea_ = nullptr;
  std::unique_ptr<rt::StyleSheet> style_;
  bool testMode_ = false;
  std::unique_ptr<VariableWindow> varList_;
  bool showMenu_ = false;
  bool homework_ = false;
  bool updating_ = false;
  QString mathServer_;
  bool previewMode_ = false;
  bool compact_ = false;
  bool similarPending_ = false;
  bool paletteHelp_ = true;
  QString pendingDetour_;
  bool siComma_ = false;
  bool siCommaDecimal_ = false;
  TfrmToolPalette* toolPalette_ = nullptr;
  // The exercise state and the step the focus was last put for.
  int focusState_ = -1;
  QString focusStep_;
};

}  // namespace krv
