#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/string_utils.h"
#include "document/activity_log.h"
#include "document/borrowed_services.h"
#include "document/element.h"
#include "document/frame_panel.h"
#include "platform/xml/kept_counts.h"
#include "platform/xml/kept_keywords.h"
#include "document/object_kinds.h"
#include "document/question_types.h"
#include "document/reference_expansion.h"
#include "document/xml_format.h"
#include "platform/richtext/picture_budget.h"
#include "platform/rtl/color.h"
#include "platform/rtl/name_value_list.h"

class QIODevice;
class QImage;
class QObject;
class QWidget;

namespace krv {

class TKRVController;
struct TKRVControlInfo;
class TKRVLayoutManager;
class TKRVModelManager;
class TKRVNamedObject;
class TKRVObjectManager;
class ParseProblems;
class SiblingTrail;
class TKRVStep;
class TKRVWindowManager;
class Variant;
struct TMaskedNumber;
struct TNumberMask;
namespace rt {
class RichView;
struct StyleSheet;
enum class ControlAction;
}

// Problem types, in the order of their keywords.
enum { ptExercise, ptGuided, ptSample, ptSocratic };
// Exercise states: what the exercise waits for.
enum { esNotStarted, esWaitingInput, esPaused, esComplete, esWaitingHint };
// Currencies, in the order of their keywords.
enum { ctDollar, ctPound, ctEuro, ctYen };

const QStringList& ProblemTypeWords();   // "exercise", "guided", "sample", "socratic"
const QStringList& CurrencyWords();      // "dollar", "pound", "euro", "yen"
const QStringList& ProblemExtensions();  // "krvex", "krvgs", "krvsp", "krvso"

// Points charged in a socratic exercise.
struct TKRVSocPointInfo {
  QString Name;
  int Points = 0;
};

// One answer as recorded for the statistics.
struct TKRVAnswerStatInfo {
  QString Name;
  bool Flag = false;
  QString Output;
  QString Response;
  bool Correct = false;
};

// The in-memory exercise: root of all document parts. It reads and writes the
// exercise XML (root "krv"): the root attributes, meta entries and tool buttons
// itself, the rest through its sub-parts. Reading is lenient and records what it
// could not take in the parse log.
class TKRVProblem : public TKRVElement {
 public:
  TKRVProblem();
  ~TKRVProblem() override;

  // Empties the document for a new load; keeps the problem type, currency and
  // unroll flag.
  void Clear();

  // Loading replaces the document's content. A root other than "krv" (any case)
  // logs "[Error] KRV is not a valid format" and throws TKRVParseException; text
  // that is not XML throws xml::ParseError. In both cases the document is left
  // cleared.
  void LoadFromFile(const QString& fileName);
  void LoadFromStream(QIODevice& stream);
  void LoadFromBytes(const QByteArray& bytes);

  // Writes through the attached pretty-printer, else the plain writer. A file is
  // replaced only once the whole text has been written.
  void SaveToFile(const QString& fileName);
  void SaveToStream(QIODevice& stream);
  QByteArray SaveToBytes();

  void ReadXML(const xml::Element& root) override;
  void WriteXML(xml::Element root) override;

  // Parse log helpers.
  void AddWarning(const QString& text);
  // The budget the pictures of the exercise are decoded within.
  rt::PictureBudget& Pictures() { return pictures_; }
  [[noreturn]] void ParseError(const QString& text);
  // Logs a node that a reader does not take; comments and text are ignored.
  void LogStrayNode(const xml::Node& node);
  // Says how many unknown children of the root of each tag were kept, when more than one.
  void SayStrayCounts();

  // Element dictionary: the only way a registered part changes its name.
  void RenameElement(TKRVElement& part, const QString& newName);
  TKRVElement* FindElement(const QString& name) const;

  // Broadcasts to the sub-parts.
  void ElementNameChanged(const QString& oldName, const QString& newName) override;
  void ImportFrom(TKRVProblem& other) override;
  void ObjectNameChanged(const QString& oldName, const QString& newName) override;
  void ElementDeleted(const QString& name) override;
  // ElementDeleted for each name.
  void ElementsDeleted(const QStringList& names);
  void ClearUndo() override;

  // The style sheet of all the exercise's rich text. Until a host hands one over,
  // the default sheet of TKRVFactory is created when first needed, so that a
  // document loaded without a host keeps its author styles.
  rt::StyleSheet& StyleSheet();
  // The same sheet, for views that share it.
  const std::shared_ptr<rt::StyleSheet>& SharedStyleSheet();
  // Keeps a copy of `sheet` in place of the current one.
  void SetStyleSheet(const rt::StyleSheet& sheet);
  // Normalises the names of `sheet` (a view's), or of the document's own sheet.
  void NormalizeStyleNames(rt::StyleSheet* sheet = nullptr);
  void RemoveExtraStyles();
  // The "styles" element: the author styles of the sheet.
  void ReadStyles(const xml::Element& element);
  void WriteStyles(xml::Element element);

  TKRVWindowManager& WindowManager() { return *windowManager_; }
  TKRVLayoutManager& LayoutManager() { return *layoutManager_; }
  TKRVController& Controller() { return *controller_; }
  TKRVObjectManager& ObjectManager() { return *objectManager_; }
  TKRVModelManager& ModelManager() { return *modelManager_; }
  // Moves on whenever an object is added, removed or renamed and whenever the objects
  // are made anew: a TKRVObjectLookup holds while it stays the same.
  std::uint64_t ObjectNamesVersion() const { return objectNamesVersion_; }
  void ObjectNamesMoved() { ++objectNamesVersion_; }

  // Root attributes.
  const QString& Version() const { return version_; }
  int ProblemType() const { return problemType_; }
  void SetProblemType(int type);
  int Currency() const { return currency_; }
  void SetCurrency(int currency);
  bool Unroll() const { return unroll_; }
  void SetUnroll(bool unroll) { unroll_ = unroll; }

  // Meta entries (all but "problemtype", which is the problem type).
  rtl::NameValueList& Meta() { return meta_; }
  const rtl::NameValueList& Meta() const { return meta_; }

  const QStringList& ToolButtonNames() const { return toolButtonNames_; }
  void SetToolButtonNames(const QStringList& names) { toolButtonNames_ = names; }
  bool ShowToolButtons() const { return showToolButtons_; }
  void SetShowToolButtons(bool show) { showToolButtons_ = show; }

  const TKRVQuestionTypes& QuestionTypes() const { return questionTypes_; }
  void SetQuestionTypes(const TKRVQuestionTypes& types) { questionTypes_ = types; }
  QString GetQTypeText() const;
  void SetQTypeText(const QString& text);

  // From the "atversion" meta entry.
  const VersionQuad& AuthoringVersion() const { return authoringVersion_; }
  bool SymbolicVarsAsEquations() const { return symbolicVarsAsEquations_; }
  bool OlderAuthoringTool() const { return olderAuthoringTool_; }

  // Alternate versions: index -1 is none; mode 0 values at random, 1 the first
  // set, 2 a set drawn once (VersionIndex), 3 the set "useiv" fixes.
  int VersionIndex() const { return versionIndex_; }
  int VersionMode() const { return versionMode_; }
  void SetVersionMode(int mode) { versionMode_ = mode; }
  void SetVersionIndex(int index) { versionIndex_ = index; }
  // The kept index; while there is none, one drawn from 0 .. count - 1 (from the
  // engine's generator) is kept first. A count of 0 or less gives 0 and draws nothing.
  int VersionIndex(int count);
  // A negative index removes the "useiv" entry, the index and the mode; any other
  // is written as "useiv" and fixes the index (mode 3).
  void SetUseIV(int index);

  // Kept for the settings; DTDs are never read.
  const QString& DTDPath() const { return dtdPath_; }
  void SetDTDPath(const QString& path) { dtdPath_ = path; }

  // Flags set by the builder's editing surface.
  bool Authoring() const { return authoring_; }
  void SetAuthoring(bool authoring) { authoring_ = authoring; }
  bool BuilderOwned() const { return builderOwned_; }
  void SetBuilderOwned(bool owned) { builderOwned_ = owned; }
  bool ShowNames() const { return showNames_; }
  void SetShowNames(bool show) { showNames_ = show; }

  // Colours read by frames and answer controls.
  rtl::Color FinishedColor() const { return finishedColor_; }
  rtl::Color HighlightColor() const { return highlightColor_; }
  rtl::Color NormalFrameColor() const { return normalFrameColor_; }
  void SetNormalFrameColor(rtl::Color color) { normalFrameColor_ = color; }
  bool UseBorderColor() const { return useBorderColor_; }
  void SetUseBorderColor(bool on) { useBorderColor_ = on; }
  rtl::Color WrongMarkColor() const { return wrongMarkColor_; }
  rtl::Color ObjectColor() const { return objectColor_; }
  // The pen of empty formula boxes.
  rtl::Color BoxColor() const { return rtl::RGB(51, 102, 204); }
  rtl::Color ExtraAnswerColor() const { return extraAnswerColor_; }
  int ArrowMarkerOffset() const { return 6; }
  int PointBase() const { return 100; }
  double SocraticPointMultiplier() const { return socraticPointMultiplier_; }
  void SetSocraticPointMultiplier(double multiplier) { socraticPointMultiplier_ = multiplier; }

  // The pretty-printer used when saving; none writes with the plain writer.
  void SetXMLFormat(std::optional<TXMLFormat> format) { xmlFormat_ = std::move(format); }

  // Lines of the activity log (kept over clearing when the builder owns the document).
  QStringList& ActivityLog() { return activityLog_.Lines(); }
  // Adds the time, a tab and the message to the activity log (an empty message adds
  // an empty line); `separate` puts an empty line first.
  void Log(const QString& message, bool separate = false) { activityLog_.Log(message, separate); }
  void SetLogClock(TKRVActivityLog::Clock clock) { activityLog_.SetClock(std::move(clock)); }
  void SetLogWindow(QObject* window, TKRVActivityLog::LineSink addLogLine) {
    activityLog_.SetLogWindow(window, std::move(addLogLine));
  }

  // ---- Objects, for the builder and the other subsystems ----
  // Each creates an object of its kind through the object manager: an empty name
  // gives the kind's prefix and the smallest free number; it stands before
  // `before`, or last.
  TKRVNamedObject* NewVariable(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewInputField(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewMultChoice(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewTrueFalse(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewFormula(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewFigure(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewFillIn(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewXYGraph(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewNumberLine(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewBarChart(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewPieChart(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewEssay(const QString& name = {}, TKRVNamedObject* before = nullptr);
  TKRVNamedObject* NewPopupStep(const QString& name = {}, TKRVNamedObject* before = nullptr);

  // Null when no object has the name (text from the first "." on is ignored).
  TKRVNamedObject* FindObject(const QString& name) const;
  TKRVNamedObject* CopyObject(const QString& name);
  TKRVNamedObject* CopyVariable(const QString& name);
  using NamedObjectList = std::vector<std::pair<QString, TKRVNamedObject*>>;
  // Append (name, object) in object order.
  void ListObjects(NamedObjectList& list, ObjectKind kind) const;
  void ListVariables(NamedObjectList& list) const;
  void ListAllObjects(NamedObjectList& list) const;
  // Takes the object's controls out of the text and frees the object.
  void RemoveObjectControls(const QString& name);
  // The variable-exists event of formula documents: whether the text from the 1-based
  // `start` (just after a "~") begins with the name of a variable or an array of the
  // exercise; `count` receives the length of the longest such name.
  bool RecogniseVariable(const QString& text, int start, int& count) const;
  bool HasRandomVariables() const;
  void ResetArrayValues();
  bool HasEssay() const;
  TKRVNamedObject* FirstEssay() const;
  bool HasAccountingTable() const;
  bool AllAnswered() const;
  bool AnyAnswered() const;
  // Focuses the answer control after `control` in object order.
  void FocusNextControl(QWidget* control);
  // The graph control of the drawing grapher the student is drawing on; null when none.
  QWidget* ActiveDrawingGraph() const;
  // The status-line instruction for the answer controls now waiting for input.
  // With the widget that has the keyboard focus, the instruction of the control holding it.
  QString GetInstructionText(const QWidget* focus = nullptr);
  int LayoutType() const;
  void SortSteps();
  double TotalScore() const;
  // The named models: a model's value, and its declared argument count (negative: at
  // least that many; 0 for a name that is no model).
  void EvaluateModel(const QString& name, const Variant& arguments, Variant& value);
  int ModelArgCount(const QString& name) const;

  // Values of references "object" and "object.property". Unless raw, a math
  // variable's value comes as expression text.
  void EvaluateReference(const QString& reference, bool raw, Variant& value);
  // The same with variables read through their unformatted values.
  void GetValueUnformatted(const QString& reference, bool raw, Variant& value);
  void GetPropertyValue(const QString& reference, Variant& value);
  // The reference's text parsed as an expression and written back; any failure
  // raises "Error parsing: " + reference + CR LF + the failure's message.
  QString ReparseObjectText(const QString& reference);

  // ---- References and numbers ----
  // The text with every "~" reference replaced by its value's text, recursively
  // (TKRVReference says what a reference is; TKRVExpandFlag the flags). A reference
  // to an object being expanded stays as it is. Errors of the values propagate.
  QString ExpandText(const QString& text);
  QString ExpandTextEx(const QString& text, int flags);
  // Whether a reference starts at `start` (just after a "~") and how many
  // characters it takes up to the end of its name, or of its property.
  bool MatchReference(const QString& text, qsizetype start, qsizetype& length);
  // A math-server result as expression markup: "HoldForm" wrappers removed, powers
  // of bracketed calls parenthesised, long names as entities, brackets as
  // parentheses, normalised by the expression engine, relations as entities.
  QString MathResultToMarkup(const QString& text);

  // Numbers shown by a number mask with the document's currency and separators.
  QString FormatNumber(const QString& format, double value) const;
  QString FormatNumberRec(const TNumberMask& mask, double value) const;
  // The same text with the number StrToNumber reads it back as, when the writer knows it.
  TMaskedNumber FormatNumberReadingBack(const TNumberMask& mask, double value) const;
  // A formatted number read back with the document's currency; raises KrvError.
  double StrToNumber(const QString& text) const;
  // The custom separator when it is on, else ",".
  QChar GroupSeparator() const;
  bool SICommaFormatting() const { return siCommaFormatting_; }
  void SetSICommaFormatting(bool on) { siCommaFormatting_ = on; }
  QChar SICommaChar() const { return siCommaChar_; }
  void SetSICommaChar(QChar c) { siCommaChar_ = c; }
  bool SICommaDecimal() const { return siCommaDecimal_; }
  void SetSICommaDecimal(bool on) { siCommaDecimal_ = on; }

  // ---- Counters ----
  // The running score; while printing, adding and resetting do nothing.
  int RunningScore() const { return runningScore_; }
  void AddScore(int points);
  void ResetScore();
  void AddSocPoint(const QString& name, int points);
  void ClearSocPoints() { socPoints_.clear(); }
  int SocPointCount() const { return static_cast<int>(socPoints_.size()); }
  const TKRVSocPointInfo& SocPoint(int index) const { return socPoints_.at(index); }
  // Point base times multiplier, rounded, less the points charged; never below 0.
  int RemainingSocPoints() const;
  // A group charged before keeps its first points.
  void AddGroupPoints(const QString& group, int points);
  int GroupPointsUsed(const QString& group) const;
  void AddAnswerStat(const TKRVAnswerStatInfo& record) { answerStats_.push_back(record); }
  int AnswerStatCount() const { return static_cast<int>(answerStats_.size()); }
  const TKRVAnswerStatInfo& AnswerStat(int index) const { return answerStats_.at(index); }

  // The window caption: prefix + ": " + title, or the title alone.
  QString GetCaption() const;
  void SetCaptionPrefix(const QString& prefix) { captionPrefix_ = prefix; }
  void SetCaptionTitle(const QString& title) { captionTitle_ = title; }

  // ---- Question types and the builder's lists ----
  // The kinds of question the objects ask (removed objects and stand-ins count as nothing).
  TKRVQuestionTypes DetectQuestionTypes() const;
  // The distinct, trimmed, non-empty number formats the objects use, sorted
  // without regard to letter case.
  void ListFormats(QStringList& formats) const;
  // The distinct, non-empty group names of the variables, sorted likewise.
  void ListVariableGroups(QStringList& groups) const;

  // ---- Events to the host; each fires only when set ----
  std::function<void(TKRVProblem& problem)> OnChange;
  std::function<void(QWidget* control)> OnObjectClick;
  std::function<void(TKRVProblem& problem, int helpCode)> OnGraphHelp;
  std::function<void(TKRVProblem& problem, const QString& stepName)> OnDetour;
  std::function<void(TKRVProblem& problem, const QString& linkName, const QString& linkText)> OnLinkClicked;
  std::function<void(QObject* sender)> OnUndoChanged;
  std::function<void(TKRVNamedObject& object, QWidget* control)> OnObjectDblClick;
  void DoChange();
  // While printing nothing; else the changed mark is set once an answer control
  // holds an answer, and the change event fires.
  void Changed();
  bool ChangedMark() const { return changedMark_; }
  void SetChangedMark(bool changed) { changedMark_ = changed; }
  void DoObjectClick(QWidget* control);
  void DoGraphHelp(QObject* sender, int helpCode);
  void DetourLinkClicked(const QString& stepName);
  void LinkClicked(const QString& linkName, const QString& linkText);
  void DoUndoChanged(QObject* sender);
  void ObjectDblClick(TKRVNamedObject& object, QWidget* control);

  // ---- Window text ----
  // Appends rich-text XML to the view, places its object controls, replaces error
  // labels whose objects now exist and formats the view.
  void LoadContentXML(rt::RichView& view, const QString& text);
  // Appends (an editor outside the editing display is emptied first) and returns
  // the index of the first new item: the count held before, + 1 for the blank
  // paragraph "addblank" puts before new text in a view that is not empty.
  int LoadContent(rt::RichView& target, const QString& text, bool format, TKRVLineMode mode);
  // The view as rich-text XML: style names, control items with their data, symbols
  // as "krvsym". The names of the view's style sheet are normalised first.
  QString SaveContentXML(rt::RichView& view);
  QWidget* CreateObjectControlFor(rt::RichView& view, const QString& name);
  void ReplaceErrorLabels(rt::RichView& view);
  // The control for an item the editor restores from its clipboard text. An object
  // pasted into an authoring editor becomes an independent copy: `reference` is
  // rewritten to the copy's name and the control's "HelpKeyword" is "@" + that name.
  QWidget* ControlNeeded(rt::RichView& view, QString& reference, const QString& data);
  // What the editor did with a control: a pasted one is placed again; one deleted
  // into the undo list marks its object removed in authoring (variables excepted),
  // and undo brings the object back, with what a paste brought along with it; what a
  // paste brought along goes with it once the edit is done (FollowRemoval).
  void ControlAction(rt::RichView& view, rt::ControlAction action, QWidget* control);
  // Makes the view the document's: its styles, its items read and written through
  // the document, an editor's control actions and the print pictures of its controls.
  void BindContentView(rt::RichView& view);
  // The picture printed for a placed control: its object's PaintToBitmap; a null
  // image for a control without a record or object.
  QImage ControlPrintPicture(QWidget* control);
  // While the builder shows every step at once for editing.
  bool EditingDisplay() const { return editingDisplay_; }
  void SetEditingDisplay(bool on) { editingDisplay_ = on; }
  // The steps whose text the editing display appended to an editor that held text.
  QStringList& MergedSteps() { return mergedSteps_; }

  // ---- Popups and tool windows ----
  // The panel the exercise is shown in; forgotten when it is destroyed.
  QWidget* HostPanel() const;
  void SetHostPanel(QWidget* panel);
  // Closes the open popup and shows the rich-text XML in a new one over the host
  // panel; a modal popup gives its result, a modeless one 0.
  int ShowPopupMessage(const QString& rvxml, bool modal, int width);
  // "Please try again." in bold, centred, 40 characters wide.
  int ShowTryAgain(bool modal);
  // The modal "correct" picture popup over the host panel.
  void ShowCorrectPopup();
  void ClosePopup();
  QWidget* PopupForm() const;
  // The popup now open over the exercise (the message popup records itself).
  void SetPopupForm(QWidget* popup);
  int ConfirmHint(const QString& rvxml, int width);
  // The Graph Interactions or Data Grapher window bound to the graph and shown;
  // the open one is reused when it is of that kind, else replaced.
  void ShowGraphInteractions(TKRVNamedObject& graph, QWidget* control);
  void ShowDataGrapher(TKRVNamedObject& graph, QWidget* control);
  void FreeInteractionWindow();
  QWidget* InteractionWindow() const;

  // ---- Running the exercise ----
  int ExerciseState() const { return exerciseState_; }
  void SetExerciseState(int state) { exerciseState_ = state; }
  // The step shown last; its messages apply to the current check.
  TKRVStep* CurrentStep() const { return currentStep_; }
  void SetCurrentStep(TKRVStep* step) { currentStep_ = step; }
  // Check Answer presses on the current step; the document counts one before it
  // runs the check loop.
  int Tries() const { return tries_; }
  void SetTries(int tries) { tries_ = tries; }
  // Cleared by the answer loops when an answer control is finished wrong.
  bool AllCorrect() const { return allCorrect_; }
  void SetAllCorrect(bool on) { allCorrect_ = on; }
  // While on, the answer loops record answer statistics (AddAnswerStat).
  bool AnswerStatsEnabled() const { return answerStatsEnabled_; }
  void SetAnswerStatsEnabled(bool on) { answerStatsEnabled_ = on; }
  // The passes the last value generation ran.
  int GenerationPasses() const { return generationPasses_; }
  void SetGenerationPasses(int passes) { generationPasses_ = passes; }
  // The socratic road of a check: an empty target enters hint selection, and the
  // exercise then waits for a hint choice. No step carries socratic hints or
  // branches, so nothing more is shown.
  void GoToStep(const QString& target = {});
  // Set by the player before loading.
  bool TestMode() const { return testMode_; }
  void SetTestMode(bool on) { testMode_ = on; }
  // A finished attempt is shown read-only.
  bool Reviewing() const { return reviewing_; }
  void SetReviewing(bool on) { reviewing_ = on; }
  // A saved attempt is replayed up to where the student was (review data).
  bool ReviewMode() const { return reviewMode_; }
  void SetReviewMode(bool on) { reviewMode_ = on; }
  // False while a finished attempt is shown or Restart replays a saved one: answer
  // objects then keep their stored responses instead of reading their controls.
  bool AcceptsInput() const { return !reviewing_ && !(restarting_ && reviewMode_); }
  // The student did something that counts as an attempt.
  bool Attempted() const { return attempted_; }
  void SetAttempted(bool on) { attempted_ = on; }
  // Set by CheckAnswers, cleared by every DisplayStep.
  bool CheckMade() const { return checkMade_; }
  // The player's new-version setting (on by default): which version a socratic
  // attempt replayed without saved data shows.
  bool NewVersion() const { return newVersion_; }
  void SetNewVersion(bool on) { newVersion_ = on; }

  // ---- Review data: the saved state of one attempt, replayed by Display ----
  // Reads a review-data file; a file that cannot be opened or parsed raises.
  void LoadReviewFile(const QString& fileName);
  // A root other than "qxxreviewdata" (any case) is ignored and nothing counts as
  // loaded. A socratic document in review mode without data then shows version 2
  // (new-version setting on) or 1.
  void LoadReviewStream(QIODevice& stream);
  // The objects' states from the root's children, then where the student was; an
  // unrolled, unfinished attempt replays to the step of the last display action.
  void ReadReviewData(const xml::Element& root);
  // The visited socratic steps ("socstep" "navto"); "<restart>" empties the list.
  void ReadSocraticSteps(const xml::Element& element);
  bool ReviewLoaded() const { return reviewLoaded_; }
  const QString& ReviewStep() const { return reviewStep_; }
  void SetReviewStep(const QString& name) { reviewStep_ = name; }
  int ReviewState() const { return reviewState_; }
  void SetReviewState(int state) { reviewState_ = state; }
  int ReviewTries() const { return reviewTries_; }
  void SetReviewTries(int tries) { reviewTries_ = tries; }
  const QStringList& SocraticReview() const { return socraticReview_; }
  // Makes the step current and shows its content (after the header, when given)
  // in its window's frame: a detour start in a new paragraph, else in the step's
  // line mode. True when the exercise must stop: the step waits for Check Answer
  // (state 1) or pauses (state 2). A missing step shows an error box and stops; a
  // window without a frame raises "Could not find window for step <name>.".
  bool DisplayStep(const QString& name, const QString& header, bool detourStart);
  // Opens the step's detour in a guided solution: marks it taken and shows its
  // steps until one stops; state 2 when none did. Fires the change event.
  bool RevealStep(const QString& name);
  // Opens the step's detour (it has one): on the detour stack once, its steps shown
  // from the first until one stops.
  void OpenDetour(TKRVStep& step);
  // Continue while a detour of a question that still waits for its answers is
  // open: shows the detour's next steps up to a stop or, once the detour is over,
  // goes back to the question (state 1) without grading it or counting a try; a
  // question whose tries were used up is finished instead as a wrong answer, its
  // correct answers shown, and the exercise moves on. False, doing nothing, when
  // no such detour is open.
  bool ContinueAfterDetour();
  // Whether some detour is open.
  bool DetourOpen() const;
  // The current question's tries are used up, but Need Help left it open while its
  // detour is walked: the end of the detour finishes it as a wrong answer.
  bool FinishAfterDetour() const { return finishAfterDetour_; }
  void SetFinishAfterDetour(bool on) { finishAfterDetour_ = on; }
  // Shows the exercise in the host for the first time: the layout's frames, fresh
  // variable values and the first steps up to the first stop. In test mode an
  // exercise that is no test item shows only a notice.
  void Display(TKRVFrameHost& host);
  // Rebuilds the frames in the host and shows the exercise again from its first
  // step, with the same values; the try count is kept.
  void Restart(TKRVFrameHost& host);
  // A new run of the shown exercise: the parts reset (frames emptied, controller
  // rewound), no current step, no tries, state not started; then the first steps show.
  void Reset() override;
  // Moves on to the next stop: a step waiting for Check Answer that pauses now only
  // pauses; otherwise the controller advances until a step stops or the list ends.
  void NextStep();
  // One Check Answer press: counts the try, marks the check made and the exercise
  // attempted, and runs the check loop. True when the exercise may move on.
  bool CheckAnswers();
  // Shows the correct answer in every answer control that is not correct and locks
  // them and the detour links.
  void FinishAnswers();
  // Whether every answer control that takes part is right (true when none does).
  bool AllAnswersCorrect();
  // Every answer control keeps its answer in its object (statistics when enabled).
  void StoreResponses();
  // No tries, every answer cleared; fires the change event.
  void StartOver();
  // Fills one view per layout frame, in frame order, with the steps shown up to the
  // current one (opened detours after their owner) as DisplayStep showed them, and
  // places their controls.
  void RenderStepsForPrint(const std::vector<rt::RichView*>& views);
  // The host of the last Display or Restart (null once its widget is gone); before
  // any, the host panel when it is a frame host.
  TKRVFrameHost* FrameHost() const;
  bool Displaying() const { return displaying_; }
  bool Restarting() const { return restarting_; }
  void ResetTries() { tries_ = 0; }
  // Whether the displayed values were drawn at random (false when the version is fixed).
  bool RandomValues() const { return randomValues_; }
  // Unless the exercise is reviewed, focuses the first answer control when the host
  // is visible; then highlights its frame and re-arranges the frames.
  void RefreshFocus();
  // Focuses the placed answer control nearest the top left (the leftmost of those
  // on the first line), of the open detour's questions while one waits. Errors are ignored.
  void FocusFirstControl();
  // While the exercise waits for input, borders the frame that holds the focused
  // answer control in the highlight colour and the others in the normal colour.
  void HighlightFocusedFrame();
  // Re-arranges the frames in the host (FrameHost), then places the arrow marker;
  // controls whose size changes call it.
  void UpdateLayout();
  // The host's arrow marker, which points at the answer control that waits for
  // input; forgotten when it is destroyed.
  QWidget* ArrowMarker() const;
  void SetArrowMarker(QWidget* marker);
  // While the exercise waits for input and an answer control has the focus, puts
  // the marker ArrowMarkerOffset left of the frame holding that control, centred
  // on the control's focus point; otherwise hides it. Errors are ignored.
  void PlaceArrowMarker();
  // 100 once complete, else the controller's progress.
  int ProgressPercent() const;
  void GetStepNames(QStringList& names) const;
  // Forgets a step that is being freed (current step, open detours, placed controls).
  void StepDestroyed(TKRVStep& step);
  // DeleteStep of the step FindStep finds for each name in turn, every step found
  // gone before the next name is looked up, with the work of each done for all at
  // once: the steps are forgotten in one pass and their names told once.
  void DeleteSteps(const QStringList& names);

  // ---- Plain state that the player, the builder and the objects set and read ----
  // While printing, scoring is frozen.
  bool Printing() const { return printing_; }
  void SetPrinting(bool on) { printing_ = on; }
  bool Checking() const { return checking_; }
  void SetChecking(bool on) { checking_ = on; }
  bool AnswersRevealed() const { return answersRevealed_; }
  void SetAnswersRevealed(bool on) { answersRevealed_ = on; }
  bool IncorrectShown() const { return incorrectShown_; }
  void SetIncorrectShown(bool on) { incorrectShown_ = on; }
  bool PreviewMode() const { return previewMode_; }
  void SetPreviewMode(bool on) { previewMode_ = on; }
  // Set with Authoring on the exercise open in the builder; controls are then
  // tinted in ObjectColor.
  bool EditMode() const { return editMode_; }
  void SetEditMode(bool on) { editMode_ = on; }
  bool HomeworkMode() const { return homeworkMode_; }
  void SetHomeworkMode(bool on) { homeworkMode_ = on; }
  bool RenderAll() const { return renderAll_; }
  void SetRenderAll(bool on) { renderAll_ = on; }
  bool AnswerView() const { return answerView_; }
  void SetAnswerView(bool on) { answerView_ = on; }
  // While a drawing grapher's modal Graph Window is open.
  bool GraphWindowShown() const { return graphWindowShown_; }
  void SetGraphWindowShown(bool on) { graphWindowShown_ = on; }
  // While the player steps through a list of exercises.
  bool ExerciseList() const { return exerciseList_; }
  void SetExerciseList(bool on) { exerciseList_ = on; }
  const QString& PackageMember() const { return packageMember_; }
  void SetPackageMember(const QString& name) { packageMember_ = name; }
  const QString& SourceID() const { return sourceID_; }
  void SetSourceID(const QString& id) { sourceID_ = id; }
  const QString& ExerciseID() const { return exerciseID_; }
  void SetExerciseID(const QString& id) { exerciseID_ = id; }
  const QString& MathServerPath() const { return mathServerPath_; }
  void SetMathServerPath(const QString& path) { mathServerPath_ = path; }
  // The control that hosts the builder, for downloads; forgotten when destroyed.
  QWidget* HostControl() const;
  void SetHostControl(QWidget* control);

 private:
  friend class TKRVElement;
  class StreamedReading;
  struct SettingsBeforeReading;
  void UnregisterElement(TKRVElement& part);
  void InitParts();
  void DestroyParts();
  // Loading: the document cleared for a reading of `bytes`, read as the text is parsed
  // (a figure's elements one at a time), or from a tree of the whole text.
  void StartLoading();
  void ReadStreamed(const QByteArray& bytes);
  void ReadWhole(const QByteArray& bytes);
  // The parser's problems in the log before what the reading logged.
  void LogParseProblems(const ParseProblems& problems);
  void ReadRoot(const xml::Element& root);
  // A child of a tag no reader knows is logged and kept, after the one `trail` passed last.
  void ReadRootChild(const xml::Node& node, SiblingTrail& trail);
  void ReadRootElement(const xml::Element& element, const SiblingTrail& trail);
  void ReadMeta(const xml::Element& element);
  void ReadToolButtons(const xml::Element& element);
  void WriteMeta(xml::Element root);
  void CheckAuthoringVersion();
  void ShowInteractionWindow(TKRVInteractionWindow kind, TKRVNamedObject& graph, QWidget* control);
  void BindFrameHost(TKRVFrameHost& host);
  void HighlightFrameOf(const QWidget* control);
  // The control was placed by a step of the detour open last.
  bool PlacedInOpenDetour(const TKRVControlInfo& record) const;
  // Not in test mode's way: neither marked "notest" nor socratic.
  bool IsTestItem() const;
  void ShowNotTestItemNotice(TKRVFrameHost& host);
  // Display's replay of a saved attempt up to the review step.
  void ReplayToReviewStep();
  // NextStep while a saved attempt is replayed; false when it showed nothing new
  // and no action is left, so a step that is never reached ends the replay.
  bool ReplayNextStep();
  // The replay's pause: answers finished, placed controls forgotten, state paused.
  void ReplayPause();
  void AppendStepForPrint(const std::vector<rt::RichView*>& views, TKRVStep& step, TKRVLineMode mode);
  // Prints the step and the detours opened from it; false once the current step
  // has been printed.
  bool PrintStep(const std::vector<rt::RichView*>& views, const QString& name, bool detourStart);

  QString version_;
  rt::PictureBudget pictures_;
  int problemType_ = ptExercise;
  int currency_ = ctDollar;
  KeptKeywords keywords_;
  KeptKeywords unknownChildren_;  // the root's
  KeptElementCounts strayElements_;  // the root's children of tags it does not know, as read
  bool unroll_ = false;
  rtl::NameValueList meta_;
  QStringList toolButtonNames_;
  bool showToolButtons_ = true;
  // What of the "toolbuttons" element did not read.
  KeptKeywords toolButtonsKept_;
  TKRVQuestionTypes questionTypes_;
  VersionQuad authoringVersion_{0, 0, 0, 0};
  bool symbolicVarsAsEquations_ = true;
  bool olderAuthoringTool_ = false;
  // Where the file had its "problemtype" entry among the stored ones (-1: none),
  // so that writing puts it back there and a second save gives the same bytes.
  int problemTypeMetaPosition_ = -1;
  int versionIndex_ = -1;
  int versionMode_ = 0;
  QString dtdPath_;
  bool authoring_ = false;
  bool builderOwned_ = false;
  bool showNames_ = false;
  bool reviewLoaded_ = false;
  double socraticPointMultiplier_ = 1.0;

  rtl::Color finishedColor_ = rtl::RGB(217, 226, 241);
  rtl::Color highlightColor_ = rtl::RGB(51, 102, 204);
  rtl::Color normalFrameColor_ = rtl::clSilver;
  bool useBorderColor_ = true;
  rtl::Color wrongMarkColor_ = rtl::RGB(191, 35, 36);
  rtl::Color objectColor_ = rtl::RGB(210, 230, 255);
  rtl::Color extraAnswerColor_ = rtl::RGB(250, 210, 250);

  std::optional<TXMLFormat> xmlFormat_;
  TKRVActivityLog activityLog_;
  bool siCommaFormatting_ = false;
  QChar siCommaChar_ = u' ';
  bool siCommaDecimal_ = false;

  int runningScore_ = 0;
  std::vector<TKRVSocPointInfo> socPoints_;
  QMap<QString, int> groupPoints_;  // case-folded group name -> points
  std::vector<TKRVAnswerStatInfo> answerStats_;
  QString captionPrefix_;
  QString captionTitle_;
  bool changedMark_ = false;

  QPointer<QWidget> hostPanel_;
  QPointer<QWidget> popupForm_;
  QPointer<QWidget> interactionWindow_;
  TKRVInteractionWindow interactionKind_ = TKRVInteractionWindow::GraphInteractions;

  int exerciseState_ = esNotStarted;
  TKRVStep* currentStep_ = nullptr;
  int tries_ = 0;
  bool allCorrect_ = true;
  bool answerStatsEnabled_ = false;
  int generationPasses_ = 0;
  TKRVFrameHost* frameHost_ = nullptr;
  bool frameHostHasWidget_ = false;
  bool displaying_ = false;
  bool restarting_ = false;
  bool randomValues_ = false;
  bool testMode_ = false;
  bool reviewing_ = false;
  bool reviewMode_ = false;
  bool attempted_ = false;
  bool checkMade_ = false;
  bool newVersion_ = true;
  QString reviewStep_;
  int reviewState_ = esNotStarted;
  int reviewTries_ = 0;
  QStringList socraticReview_;
  QPointer<QWidget> arrowMarker_;
  bool printing_ = false;
  bool checking_ = false;
  bool answersRevealed_ = false;
  bool finishAfterDetour_ = false;
  bool incorrectShown_ = false;
  bool previewMode_ = false;
  bool editMode_ = false;
  bool homeworkMode_ = false;
  bool editingDisplay_ = false;
  QStringList mergedSteps_;
  // Objects whose controls the edit under way took out of the text.
  QStringList removedInEdit_;
  // StepDestroyed for every step `going` picks.
  void ForgetSteps(const std::function<bool(const TKRVStep*)>& going);
  // The steps DeleteSteps frees, forgotten before they go.
  const std::unordered_set<const TKRVStep*>* forgottenSteps_ = nullptr;
  bool renderAll_ = false;
  bool answerView_ = false;
  bool graphWindowShown_ = false;
  bool exerciseList_ = false;
  QString packageMember_;
  QString sourceID_;
  QString exerciseID_;
  QString mathServerPath_;
  QPointer<QWidget> hostControl_;
  QHash<QString, TKRVElement*> elements_;  // case-folded name -> part

  std::unique_ptr<TKRVWindowManager> windowManager_;
  std::unique_ptr<TKRVLayoutManager> layoutManager_;
  std::unique_ptr<TKRVController> controller_;
  std::unique_ptr<TKRVObjectManager> objectManager_;
  std::unique_ptr<TKRVModelManager> modelManager_;
  std::uint64_t objectNamesVersion_ = 0;
  std::shared_ptr<rt::StyleSheet> styleSheet_;
  ShownValueTexts shownValueTexts_;  // for ExpandTextEx
};

}  // namespace krv
