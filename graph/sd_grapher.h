#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "answers/input_object.h"
#include "platform/xml/kept_keywords.h"
#include "document/object_facts.h"
#include "document/unread_objects.h"
#include "graph/edit_object.h"
#include "graph/sd_objects.h"

namespace krv {

class TfrmSDGrapherHint;
class TGraphManager;
class TKRVExprObject;
class TKRVXYGraphControl;
class XYGraphLink;

using TKRVEditObjectList = std::vector<std::unique_ptr<TKRVXYGraphEditObject>>;
using TKRVEditObjectRefs = std::vector<TKRVXYGraphEditObject*>;

// Answers a rule's reference whose object name is a number ("@3.X"): true, with the
// value, when it knows the reference; false lets the ordinary lookup go on.
using TKRVSDIndexReferenceEvent =
    std::function<bool(const TKRVExprObject& node, int index, Variant& result, const QString& property)>;

// The drawing grapher ("sdgrapher"): the student sketches objects on an XY graph of the
// exercise; the grapher keeps the author's required objects, rules, sample answer and
// pre-drawn objects, the student's drawing as edit objects, and grades the drawing by
// trying every assignment of drawn objects to required objects.
class TKRVSDGrapher : public TKRVInputObject, public EditObjectContext, public TKRVDrawingGrapherFacts {
 public:
  // Without an owner: the object manager takes it when it reads an element; the XY
  // graph's labels make their own to resolve "@" references (SetProblem, SetGraph).
  TKRVSDGrapher();
  ~TKRVSDGrapher() override;

  static const QString kDefaultToolButtons;  // "line,parabup,parabside,circle,region,style"

  // --- settings, as the element holds them
  QString GraphName;
  bool ClearGraph = false;     // "clear": starts from a clean graph
  bool SampleAnswer = false;   // "sampleanswer"
  int SnapMode = 0;            // 0 grid, 1 none, 2 custom
  double SnapX = 0;
  double SnapY = 0;
  QStringList Labels;          // the label choices the author offers
  bool FormulaLabels = false;
  bool HidePointValues = false;
  bool IgnoreDuplicates = false;
  bool IgnoreStrict = false;
  QStringList ToolButtons;
  QString DefaultToolText;     // "defaulttool" as read, written back as it was
  int DefaultTool = 0;         // its tool code (0 none)
  // Keyword settings this program does not know, written back as they were written.
  KeptKeywords Keywords;
  bool GraphWindowOpen = false;
  // Asked first for references named by a number.
  TKRVSDIndexReferenceEvent OnIndexReference;
  // Runs the plain loop over every assignment instead of the pruned, memoised search
  // (the two give the same results; the plain one is kept to compare them).
  bool UsePlainSearch = false;

  void SetDefaultToolButtons();

  // --- the lists
  TKRVEditObjectList& Drawn() { return drawn_; }
  TKRVEditObjectList& AnswerObjects() { return answer_; }
  TKRVEditObjectList& Prepopulated() { return prepopulated_; }
  TKRVEditObjectList& GraphPlots() { return graphPlots_; }
  int GetDrawnCount() const { return static_cast<int>(drawn_.size()); }
  TKRVXYGraphEditObject* GetDrawn(int i) const { return drawn_.at(static_cast<size_t>(i)).get(); }
  int GetAnswerCount() const { return static_cast<int>(answer_.size()); }
  TKRVXYGraphEditObject* GetAnswer(int i) const { return answer_.at(static_cast<size_t>(i)).get(); }
  int GetPrepopulatedCount() const { return static_cast<int>(prepopulated_.size()); }
  TKRVXYGraphEditObject* GetPrepopulated(int i) const { return prepopulated_.at(static_cast<size_t>(i)).get(); }
  // Through the active lists while a check's filter is in force.
  int GetRequiredCount() const override;
  TKRVSDObject* GetRequired(int i);
  int GetRuleCount() const override;
  TKRVSDRule* GetRule(int i);
  // A negative index appends; returns the object.
  TKRVSDObject* AddRequiredObject(std::unique_ptr<TKRVSDObject> object, int index = -1);
  TKRVSDRule* AddRule(std::unique_ptr<TKRVSDRule> rule, int index = -1);
  void DeleteRequiredObject(int i);
  void DeleteRule(int i);
  // The active required object of that name (any case), or none.
  TKRVSDObject* FindRequired(const QString& name);
  TKRVXYGraphEditObject* FindGraphPlot(const QString& name) const;
  // The rule whose first failing test the last check kept, or none.
  TKRVSDRule* BestFailingRule() const { return bestFailingRule_; }
  // The drawing as the text form of drawn objects (see drawn_objects_text.h); reading
  // replaces the drawing and marks the grapher answered or empty.
  QString DrawnText() const;
  void SetDrawnText(const QString& text);
  // Appends an edit object for every "object" child of a known type; see ReadEditObjects.
  void ReadObjects(const xml::Element& element, TKRVEditObjectList& list, UnreadObjects* unread = nullptr);

  // --- the graph
  // The XY graph named by GraphName (or the one set directly); none when missing.
  XYGraphLink* GetGraph() const;
  // For a grapher without owner: the graph it measures on.
  void SetGraph(XYGraphLink* graph) { directGraph_ = graph; }
  TKRVXYGraphControl* GetGraphControl() const;
  // The author's labelled plots as polylines that rules can name.
  void CollectGraphPlots();
  // The student's objects of the manager (negative tags) as edit objects, in order.
  void CollectDrawnObjects(TGraphManager& manager, TKRVEditObjectList& list);
  // Replaces the manager's drawing by the objects (each made with the tag), with the
  // grapher's snap, point-value, label and shown-point settings.
  void LoadIntoManager(TGraphManager& manager, const TKRVEditObjectRefs& list, int tag);
  void LoadIntoManager(TGraphManager& manager, const TKRVEditObjectList& list, int tag);
  void ApplyLabelSettings(TGraphManager& manager);
  void ApplyShowPoints(TGraphManager& manager);
  static TKRVEditObjectRefs Refs(const TKRVEditObjectList& list);

  // --- placing and showing (sd_grapher_display.cpp)
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;
  // Wires a placed control: the button to the graph's live control, a view to its drawing.
  void ControlCreated(QWidget* control);
  void ShowCorrectAnswer(TKRVControlInfo& info) override;
  void ClearAnswer(TKRVControlInfo& info) override;
  void Finish(TKRVControlInfo& info) override;
  // Loads the objects into every live control of the graph.
  void ShowOnAllControls(const TKRVEditObjectRefs& list);
  // The graph's "response" view (the drawings of this grapher and of the correct ones
  // before it) and its "output" view (the answers), set up on the control.
  void ShowResponse(TKRVXYGraphControl& control);
  void ShowAnswer(TKRVXYGraphControl& control);
  // Shows the present drawings and answers again in the "output" and "response" views
  // of every grapher of the graph (a check, a finish or a shown answer changes them).
  void RefreshViews();
  // Fresh copies of the pre-drawn objects into the list and the manager.
  void ReloadPrepopulated(TGraphManager& manager, TKRVEditObjectList& list, bool clear);
  // The Graph Window, modal: OK takes its drawing.
  void OpenGraphWindow();
  // The review tooltip of a finished grapher's button.
  std::unique_ptr<TfrmSDGrapherHint> NewReviewHint();
  // The events the grapher hangs on the graph's control, its manager and its button.
  void GraphClicked();
  void GraphChanged();
  void ManagerChanged();
  void ManagerReset(TGraphManager& manager);
  void ExpandLabelText(const QString& raw, QString& display);
  void ButtonClick();

  // --- the check
  // Drops the active lists; when on, keeps the required objects and rules whose active
  // conditions hold (an error of one propagates).
  void SetActiveFilter(bool on);
  // Drawn object i takes the name of required object permutation[i].
  void AssignNames(const std::vector<int>& permutation, TKRVEditObjectList& list);
  bool MatchKinds(const std::vector<int>& permutation, TKRVEditObjectList& list);
  int CountHoldingRules(TKRVSDRule*& failingRule, TKRVEditObjectList& list, bool anyRule);
  // The value of a grapher-own condition (a rule's or a wrong message's), evaluated
  // with the grapher's reference handlers; one parsed expression per text.
  bool ConditionValue(const QString& condition);

  // The reference handlers of the grapher's expressions.
  Variant ResolveReference(const TKRVExprObject& node, const QString& name, const Variant& arguments,
                           const QString& property);
  void ValidateReference(const TKRVExprObject& node, const QString& name, int argCount, const QString& property);
  [[noreturn]] void RejectReference(const TKRVExprObject& node, const QString& name, int argCount,
                                    const QString& property);

  // --- EditObjectContext
  double EvaluateCoordinate(const QString& text) override;
  EditObjectRanges AxisRanges() override;
  TKRVXYGraphEditObject* FindObject(const QString& name) override;
  EditObjectContext* FindGrapher(const QString& name) override;

  // --- TKRVDrawingGrapherFacts
  TKRVRequiredObject GetRequired(int index) const override;
  TKRVGrapherRule GetRule(int index) const override;
  bool ShowsSampleAnswer() const override { return SampleAnswer; }
  QString DrawingGrapherInstruction(TKRVControlInfo& info) override;
  QWidget* GraphControl() const override;
  // The student draws on it: its graph control is placed and the grapher not locked.
  bool GraphActive() const override;
  // The status-line text while the grapher's control has the focus.
  QString GetStatusHint();

  // --- the answer object
  void GetResponse(Variant& value) override;
  void GetOutput(Variant& value) override;
  std::unique_ptr<TKRVMessage> CreateMessage() override;
  void SetProblem(TKRVProblem* problem) override;
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void Clear() override;
  void Reset() override;
  void StoreResponse(TKRVControlInfo& info) override;
  int CheckAnswer(TKRVControlInfo& info) override;
  bool ShowWrongMessage(TKRVControlInfo& info, bool modal, int& popupResult) override;
  xml::Element SaveState(xml::Element node) override;
  void LoadState(const xml::Element& data) override;

 private:
  class CheckScope;
  class AssignmentSearch;

  // The required objects and rules a count or item access goes to.
  const std::vector<TKRVSDObject*>& RequiredView() const;
  const std::vector<TKRVSDRule*>& RuleView() const;
  // Takes the drawing from the graph control when the exercise accepts input.
  void TakeDrawingFromControl();
  void WireGraphControl(TKRVXYGraphControl& control, XYGraphLink& graph);
  void ShowView(TKRVXYGraphControl& control, bool response);
  // Shows this grapher's drawing or answer in one of its placed views.
  void ShowPropertyView(TKRVXYGraphControl& view);
  void RefreshOwnViews();
  int CheckDrawing(TKRVControlInfo& info);
  static QPoint PlaceGraphWindow(TKRVXYGraphControl& inlineControl, QWidget& window);
  // The drawn object fits the required one: label, kind and line style.
  bool PairMatches(TKRVSDObject& required, TKRVXYGraphEditObject& drawn);
  bool KindAccepts(int kind, TKRVXYGraphEditObject& drawn);
  // The plain loop over every assignment, and the pruned one with memoised rules.
  int SearchPlain(TKRVControlInfo& info, std::vector<int>& kept);
  int SearchPruned(TKRVControlInfo& info, std::vector<int>& kept);
  // The error of a failed assignment, as rich-text XML text with line breaks between texts.
  static QString CheckMessageOf(const std::exception& error);
  void BindExpressionHandlers(TKRVExpression& expression, bool rejectObjects);
  void ValidateName(const QString& name, int argCount, const QString& property);
  TKRVExpression& ConditionExpression(const QString& condition);

  TKRVEditObjectList drawn_;
  // The placed "output" and "response" views; a freed one is passed over.
  std::vector<QPointer<TKRVXYGraphControl>> views_;
  std::vector<std::unique_ptr<TKRVSDObject>> required_;
  std::vector<std::unique_ptr<TKRVSDRule>> rules_;
  TKRVEditObjectList prepopulated_;
  TKRVEditObjectList answer_;
  // Answer and prepopulated objects of a type no kind knows, written back as they were.
  UnreadObjects unreadPrepopulated_;
  UnreadObjects unreadAnswer_;
  TKRVEditObjectList graphPlots_;
  std::vector<TKRVSDObject*> allRequired_;
  std::vector<TKRVSDRule*> allRules_;
  std::optional<std::vector<TKRVSDObject*>> activeRequired_;
  std::optional<std::vector<TKRVSDRule*>> activeRules_;
  TKRVSDRule* bestFailingRule_ = nullptr;
  TKRVEditObjectList* currentList_ = &drawn_;
  XYGraphLink* directGraph_ = nullptr;
  // Says once in the exercise's log why the grapher has no graph in the text to draw on
  // (the Graph Window then opens without the student's drawing place).
  void LogMissingGraph(const XYGraphLink* graph);
  bool missingGraphLogged_ = false;
  // One parsed expression per coordinate text and per condition text.
  std::map<QString, std::unique_ptr<TKRVExpression>> coordinates_;
  std::map<QString, std::unique_ptr<TKRVExpression>> conditions_;
  // While a check runs: the axis ranges and coordinate values it measured once.
  std::optional<EditObjectRanges> checkRanges_;
  std::optional<std::map<QString, double>> checkValues_;
};

}  // namespace krv
