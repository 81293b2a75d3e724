#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "graph/editable_graph_object.h"
#include "graph/graph_blob.h"

namespace krv {

class TAbstractGraphFactory;
class TAbstractGraphTool;
class TQXCustomGraph;

using TGraphManagerNotify = std::function<void(TGraphManager& sender)>;

// Turns a graph into a small drawing editor: feeds the clicks of a snapping cursor to
// the current tool, creates, styles and selects the finished objects, finds the drawn
// object under the mouse, and reports every change through its events (each called
// only when set).
class TGraphManager {
 public:
  // The factory is not owned and must outlive the manager.
  TGraphManager(TQXCustomGraph* graph, TAbstractGraphFactory* factory);
  // Lets go of the graph's events and the cursor's, and frees the tool and the cursor.
  ~TGraphManager();
  TGraphManager(const TGraphManager&) = delete;
  TGraphManager& operator=(const TGraphManager&) = delete;

  TQXCustomGraph* Graph() const { return graph_; }
  TAbstractGraphFactory* Factory() const { return factory_; }
  TAbstractGraphTool* Tool() const { return tool_.get(); }
  int ToolCode() const { return toolCode_; }
  TGraphCursor* Cursor() const { return cursor_; }

  int HitTolerance = 5;
  // 0 solid, 1 dashed: the style of new objects.
  int LineStyle = 0;
  bool IsDashed() const { return LineStyle == 1; }
  // 0 grid, 1 none, 2 custom; apply with UpdateSnap.
  int SnapMode = 0;
  double SnapX = 0;
  double SnapY = 0;
  QStringList LabelChoices;
  // Kinds whose new objects get a label / show their points.
  std::set<int> LabelTypes;
  std::set<int> ShowPointsTypes;
  bool HidePointValues = false;
  bool FormulaLabels = false;
  // Enter in the selection tool keeps the selection.
  bool KeepSelection = false;
  bool Editing() const { return editing_; }

  TGraphManagerNotify OnChange;
  TGraphManagerNotify OnToolChanged;
  TGraphManagerNotify OnCursorText;
  TGraphManagerNotify OnSelectionChanged;
  TGraphManagerNotify OnObjectsMoved;
  TGraphManagerNotify OnClearAll;
  std::function<void(const QString& raw, QString& display)> OnLabelText;
  TQXGraphEvaluateEvent OnEvaluate;
  std::function<void(TGraphManager& sender, double x, double y)> OnGraphMouseDown;

  void SetTool(int code);
  void SelectObject(IEditableGraphObject* object);
  void DeleteSelected();
  void ClearObjects();
  IEditableGraphObject* GetSelected() const;
  QString GetInstruction() const;
  const QString& GetCursorText() const { return cursorText_; }
  void SetLabelChoices(const QStringList& list) { LabelChoices = list; }

  // The drawn objects: the graph's parts with a negative Tag that are editable objects.
  // Each call below looks them up anew: a loop over them takes DrawnObjects() once.
  std::vector<IEditableGraphObject*> DrawnObjects() const;
  int ObjectCount() const;
  IEditableGraphObject* GetObject(int index) const;
  int IndexOfObject(IEditableGraphObject* object) const;
  // The object a click at (x, y) picks: one-point objects first, else the nearest
  // within HitTolerance; an object whose points do not evaluate is not hit.
  IEditableGraphObject* FindObjectAt(double x, double y) const;

  void BeginObjectEdit(IEditableGraphObject* object);
  void EndObjectEdit();
  void CreateObjectLabel(IEditableGraphObject* object);
  rtl::Color ObjectColor(IEditableGraphObject* object) const;
  // The colour of previews and of the selected object's drag image.
  Color32 DrawColor() const;
  // Whether the object may be moved: Editable, or Undeletable and not Static.
  bool CanDrag(IEditableGraphObject* object) const;
  double SnapIntervalX() const;
  double SnapIntervalY() const;
  void UpdateSnap();
  // "(x,y)" to 3 significant digits; empty when either is NaN.
  void UpdateCursorText(TQXGraphPt point);
  double EvaluateText(const QString& text) const;
  // EvaluateText for the points the tools make; once the manager is gone they read
  // plain numbers.
  TQXGraphEvaluateEvent Evaluator() const;
  void TranslateLabelText(const QString& raw, QString& display) const;
  // A weak link to this manager, for parts that may outlive it (labels, text edits).
  std::weak_ptr<TGraphManager*> WeakLink() const { return alive_; }
  // Styles a finished object as the palette says (colour, line style, shown points,
  // point values, label) and selects it.
  void FinishObject(IEditableGraphObject* object);

  void DoChange();
  void DoSelectionChange();
  void DoObjectsMoved();
  void DoClearAll();

 private:
  void cursorMoved(double x, double y, TQXGraphBlobState state);
  void graphMouseDown(double x, double y);
  void graphMouseMove(double x, double y);
  void graphMouseUp();
  void graphKeyDown(int& key);
  void drawToolPreview(Bitmap32& bitmap, double x, double y);
  // Takes back what the tool has begun (a figure's first clicks, a text placed and not
  // written); false when nothing was begun.
  bool CancelBegunFigure();
  static bool TextStillEmpty(IEditableGraphObject& object);
  // Space or Enter on the graph: a click of the drawing tool where the cursor stands.
  bool ClickAtCursor();

  QPointer<TQXCustomGraph> graph_;
  TAbstractGraphFactory* factory_;
  std::unique_ptr<TAbstractGraphTool> tool_;
  int toolCode_ = 0;
  QPointer<TGraphCursor> cursor_;
  QString cursorText_;
  bool editing_ = false;
  std::vector<QMetaObject::Connection> connections_;
  // The last left press on the graph and what it selected.
  TQXGraphPt pressValue_;
  QPoint pressPixel_;
  QPoint lastPixel_;
  QPointer<TQXGraphPart> pressedObject_;
  // The text the text tool placed last, until it is written or taken back.
  QPointer<TQXGraphPart> placedText_;
  bool leftDown_ = false;
  bool dragged_ = false;
  std::shared_ptr<TGraphManager*> alive_ = std::make_shared<TGraphManager*>(this);
};

}  // namespace krv
