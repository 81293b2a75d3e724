/*
 * Runs interactive drawing on a graph by turning mouse, cursor and key events into calls on the
 * current tool. Drawing tools receive their clicks through the cursor, the selection tool receives
 * its own from the graph's mouse events. A completed figure passes through FinishObject, which
 * styles, labels and selects it, and this puts the selection tool in place. The objects live as
 * parts of the graph and are looked up afresh on each request, so no second list has to be kept in
 * step. Selection belongs to the tool, so replacing the tool also drops what the old one had
 * selected.
 */
#include "graph/graph_manager.h"

#include <cmath>
#include <limits>

#include "core/number_mask.h"
#include "core/numeric_routines.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_factory.h"
#include "graph/graph_objects.h"
#include "graph/graph_text_objects.h"
#include "graph/graph_tools.h"
#include "platform/rtl/convert.h"

namespace krv {

namespace {
// Stands for "no position": UpdateCursorText clears its text when either coordinate is NaN.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
}

// Graph and factory are used at once, so neither may be null. The handlers capture this object,
// and the destructor has to detach them again.
TGraphManager::TGraphManager(TQXCustomGraph* graph, TAbstractGraphFactory* factory)
    : graph_(graph), factory_(factory) {
  graph->SetClipFunctions(true);
  cursor_ = factory->CreateCursor(graph);
  cursor_->SetVisible(false);
  cursor_->OnMoved = [this](TQXGraphBlob&, double& x, double& y, TQXGraphBlobState state) { cursorMoved(x, y, state); };
  cursor_->OnDrawShape = [this](TQXGraphBlob&, Bitmap32& bitmap, double x, double y) { drawToolPreview(bitmap, x, y); };
  connections_.push_back(QObject::connect(graph, &TQXCustomGraph::PlotMouseDown,
                                          [this](double x, double y) { graphMouseDown(x, y); }));
  connections_.push_back(QObject::connect(graph, &TQXCustomGraph::PlotMouseMove,
                                          [this](Qt::KeyboardModifiers, double x, double y) { graphMouseMove(x, y); }));
  // The plot's move event carries no mouse buttons, so the state of the left one is tracked here
  // for graphMouseMove.
  connections_.push_back(QObject::connect(graph, &TQXCustomGraph::ImageMouseDown,
                                          [this](Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
                                            if (button == Qt::LeftButton) leftDown_ = true;
                                          }));
  connections_.push_back(QObject::connect(graph, &TQXCustomGraph::ImageMouseUp,
                                          [this](Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
                                            if (button == Qt::LeftButton) leftDown_ = false;
                                            // Runs on the release of any button, so a drag also
                                            // ends when another button is let go.
                                            graphMouseUp();
                                          }));
  connections_.push_back(QObject::connect(graph, &TQXCustomGraph::KeyDown,
                                          [this](int& key, Qt::KeyboardModifiers) { graphKeyDown(key); }));
  HitTolerance = 5;
  // Needs the cursor created above; without one it returns at once.
  UpdateSnap();
}

TGraphManager::~TGraphManager() {
  // Connections go first, so that no graph event reaches a half-destroyed manager. The cursor's
  // handlers are cleared before it is deleted for the same reason.
  for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
  tool_.reset();
  if (cursor_) {
    cursor_->OnMoved = nullptr;
    cursor_->OnDrawShape = nullptr;
    delete cursor_.data();
  }
}

// ---- tools and selection --------------------------------------------------------------

void TGraphManager::SetTool(int code) {
  // Must come while the old tool is still there: the edit is closed through the selected object,
  // which only that tool knows.
  EndObjectEdit();
  // Created before the old tool is released, so if the factory throws, the old tool and its code
  // stay in place. The result may be null, and callers throughout test for that.
  std::unique_ptr<TAbstractGraphTool> tool = factory_->CreateTool(code);
  tool_.reset();
  toolCode_ = code;
  tool_ = std::move(tool);
  if (tool_) tool_->SetManager(this);
  if (cursor_) {
    if (tool_ && code != gtSelect) {
      cursor_->SetVisible(true);
      cursor_->SetPlainCursor(false);
      cursor_->SetFocused(true);
      // The region tool is the exception among the drawing tools, so this has to follow the
      // general setting above.
      if (code == gtRegion) cursor_->SetPlainCursor(true);
      cursor_->ShowCursor = false;
    } else {
      cursor_->SetVisible(false);
    }
  }
  if (OnToolChanged) OnToolChanged(*this);
  UpdateCursorText({kNoValue, kNoValue});
  DoChange();
}

// Installs a fresh selection tool even when one is active already, so the earlier selection and
// any begun clicks are gone before the object is selected.
void TGraphManager::SelectObject(IEditableGraphObject* object) {
  SetTool(gtSelect);
  if (tool_) tool_->SelectObject(object);
  DoChange();
}

IEditableGraphObject* TGraphManager::GetSelected() const { return tool_ ? tool_->GetSelected() : nullptr; }

QString TGraphManager::GetInstruction() const { return tool_ ? tool_->GetInstruction() : factory_->GetText(100); }

void TGraphManager::DeleteSelected() {
  if (!tool_) return;
  // Ends the edit while the object still exists; afterwards EndEdit would have no object to reach.
  EndObjectEdit();
  tool_->DeleteSelected();
  // With nothing left to select, the selection tool is put away.
  if (ObjectCount() == 0 && toolCode_ == gtSelect) SetTool(gtNone);
}

void TGraphManager::ClearObjects() {
  EndObjectEdit();
  // Drops the tool, and the selection with it, before the objects it may refer to are deleted.
  SetTool(gtNone);
  // Freeing one object may free others (its label): each is freed only while it lives.
  std::vector<QPointer<TQXGraphPart>> parts;
  for (IEditableGraphObject* object : DrawnObjects()) parts.emplace_back(object->GetGraphPart());
  for (const QPointer<TQXGraphPart>& part : parts) delete part.data();
  DoSelectionChange();
}

// A null object is ignored, which leaves the current tool as it was.
void TGraphManager::FinishObject(IEditableGraphObject* object) {
  if (!object) return;
  // Has to be read before SelectObject changes the tool code to gtSelect. Finishing with any other
  // tool clears it, so Escape can take back only the text placed last.
  placedText_ = toolCode_ == gtText ? object->GetGraphPart() : nullptr;
  object->SetColor(ObjectColor(object));
  object->SetLineStyle(LineStyle);
  if (ShowPointsTypes.count(object->GetObjectType())) object->SetShowPoints(true);
  if (HidePointValues)
    if (auto* point = dynamic_cast<TGraphPointObject*>(object->GetGraphPart())) point->SetDrawValues(false);
  if (LabelTypes.count(object->GetObjectType())) CreateObjectLabel(object);
  SelectObject(object);
}

// ---- drawn objects --------------------------------------------------------------------

std::vector<IEditableGraphObject*> TGraphManager::DrawnObjects() const {
  std::vector<IEditableGraphObject*> out;
  if (!graph_) return out;
  for (int i = 0; i < graph_->GetPartCount(); ++i) {
    TQXGraphPart* part = graph_->GetPart(i);
    // Only parts with a negative tag count as drawn objects; other parts of the graph are passed
    // over.
    if (part->Tag() >= 0) continue;
    if (IEditableGraphObject* object = AsEditableObject(part)) out.push_back(object);
  }
  return out;
}

int TGraphManager::ObjectCount() const { return static_cast<int>(DrawnObjects().size()); }

// The index counts drawn objects only, not graph parts, and shifts when an earlier object is
// deleted. An index out of range gives null.
IEditableGraphObject* TGraphManager::GetObject(int index) const {
  const std::vector<IEditableGraphObject*> objects = DrawnObjects();
  return index >= 0 && index < static_cast<int>(objects.size()) ? objects[static_cast<size_t>(index)] : nullptr;
}

int TGraphManager::IndexOfObject(IEditableGraphObject* object) const {
  const std::vector<IEditableGraphObject*> objects = DrawnObjects();
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i] == object) return static_cast<int>(i);
  return -1;
}

// Finds the nearest object within the tolerance, but prefers single points, which would be hard to
// hit on top of a line. Suppose a line lies at distance 1 and a later point at 4: the point is
// taken and best becomes 0, so no later line can replace it, though a later point can. Among lines
// at equal distance the first one stays.
IEditableGraphObject* TGraphManager::FindObjectAt(double x, double y) const {
  IEditableGraphObject* found = nullptr;
  int best = 30000;
  for (IEditableGraphObject* object : DrawnObjects()) {
    if (object->GetStatic() && object->GetUndeletable()) continue;
    int d = -1;
    try {
      d = object->PickDistance(x, y);
    } catch (const std::exception&) {
      continue;  // an object whose points do not evaluate cannot be hit
    }
    // A negative distance means no hit. The tolerance is inclusive: at 5, a distance of 5 still
    // hits and 6 does not.
    if (d < 0 || d > HitTolerance) continue;
    if (object->GetPointCount() == 1) {
      found = object;
      best = 0;
    } else if (d < best) {
      found = object;
      best = d;
    }
  }
  return found;
}

// ---- editing, colours, snapping, texts ----------------------------------------------------

void TGraphManager::BeginObjectEdit(IEditableGraphObject* object) {
  // The object must be the selected one, because EndObjectEdit closes the edit of whatever is
  // selected. The edit counts as open only if the object accepts it.
  if (object != GetSelected()) SelectObject(object);
  if (object && object->BeginEdit(this)) editing_ = true;
}

// Does nothing unless an edit is open, so it can be called ahead of any step that changes tool,
// selection or objects. Closing an edit is reported as a move.
void TGraphManager::EndObjectEdit() {
  if (editing_) {
    if (IEditableGraphObject* selected = GetSelected()) selected->EndEdit();
    DoObjectsMoved();
  }
  editing_ = false;
}

void TGraphManager::CreateObjectLabel(IEditableGraphObject* object) {
  if (object) object->CreateLabel(this);
}

rtl::Color TGraphManager::ObjectColor(IEditableGraphObject* object) const { return factory_->GetObjectColor(object); }

Color32 TGraphManager::DrawColor() const {
  // A drawing tool uses its own colour; under the selection tool the colour follows the kind of
  // the selected object, with -1 for none and a fixed colour for the remaining kinds.
  if (toolCode_ != gtSelect) return factory_->GetToolColor(toolCode_);
  const int kind = GetSelected() ? GetSelected()->GetObjectType() : -1;
  if (kind == gkPoint) return factory_->GetToolColor(gtPoint);
  if (kind == gkArrow || kind == gkDblArrow) return factory_->GetToolColor(gtArrow);
  return Color32Of(255, 185, 40, 255);
}

// Editable objects can be dragged; so can undeletable ones, unless they are static.
bool TGraphManager::CanDrag(IEditableGraphObject* object) const {
  if (!object) return false;
  return object->GetEditable() || (object->GetUndeletable() && !object->GetStatic());
}

// Mode 0 follows the axis's tick spacing, mode 2 the manager's own interval, and other modes give
// 0.
double TGraphManager::SnapIntervalX() const {
  if (SnapMode == 0) return graph_ ? graph_->AxisX().TickSpacing() : 0;
  return SnapMode == 2 ? SnapX : 0;
}

double TGraphManager::SnapIntervalY() const {
  if (SnapMode == 0) return graph_ ? graph_->AxisY().TickSpacing() : 0;
  return SnapMode == 2 ? SnapY : 0;
}

// Passes the cursor the intervals as they are now, so it has to run again after the snap settings
// or the tick spacing change.
void TGraphManager::UpdateSnap() {
  if (!cursor_) return;
  cursor_->SetSnapIntervalX(SnapIntervalX());
  cursor_->SetSnapIntervalY(SnapIntervalY());
  if (SnapMode == 1) cursor_->SnapToTicks = true;
}

void TGraphManager::UpdateCursorText(TQXGraphPt point) {
  if (std::isnan(point.X) || std::isnan(point.Y))
    cursorText_.clear();
  else
    cursorText_ = "(" + FormatSignificant(3, point.X) + "," + FormatSignificant(3, point.Y) + ")";
  if (OnCursorText) OnCursorText(*this);
}

double TGraphManager::EvaluateText(const QString& text) const {
  // Without a handler the text must be a number on its own.
  return OnEvaluate ? OnEvaluate(text) : rtl::StrToFloat(text);
}

TQXGraphEvaluateEvent TGraphManager::Evaluator() const {
  // The returned function may outlive the manager. It therefore holds a weak pointer in place of
  // this object, and falls back to reading a plain number once the manager is gone.
  std::weak_ptr<TGraphManager*> manager = alive_;
  return [manager](const QString& text) {
    const std::shared_ptr<TGraphManager*> live = manager.lock();
    return live ? (*live)->EvaluateText(text) : rtl::StrToFloat(text);
  };
}

void TGraphManager::TranslateLabelText(const QString& raw, QString& display) const {
  if (OnLabelText) OnLabelText(raw, display);
  else display = raw;
}

void TGraphManager::DoChange() {
  if (OnChange) OnChange(*this);
}

void TGraphManager::DoSelectionChange() {
  if (OnSelectionChanged) OnSelectionChanged(*this);
}

void TGraphManager::DoObjectsMoved() {
  if (OnObjectsMoved) OnObjectsMoved(*this);
}

void TGraphManager::DoClearAll() {
  if (OnClearAll) OnClearAll(*this);
}

// ---- the graph's events -------------------------------------------------------------------

void TGraphManager::cursorMoved(double x, double y, TQXGraphBlobState state) {
  if (state == bsPress && tool_) {
    const int n = tool_->ClickCount();
    // A second press on the spot of the last click, as a double click makes, would add the same
    // point twice; it is skipped.
    const bool onLastClick = n > 0 && SameWithinDefaultTolerance(tool_->GetClickPoint(n - 1).X, x) &&
                             SameWithinDefaultTolerance(tool_->GetClickPoint(n - 1).Y, y);
    if (!onLastClick) {
      bool done = false;
      tool_->ClickAt(done, x, y);
      // Finishing selects the new object and so replaces the tool, which is why nothing from the
      // old tool is used after this.
      if (done) FinishObject(tool_->CreateObject());
    }
    DoChange();
  }
  // Tested after the click: a finished figure hides the cursor, and the text that SetTool has just
  // cleared must stay empty.
  if (cursor_ && cursor_->Visible()) UpdateCursorText({x, y});
}

void TGraphManager::graphMouseDown(double x, double y) {
  pressValue_ = {x, y};
  // The last pixel starts at the press, so a move within the same pixel does not begin a drag.
  pressPixel_ = lastPixel_ = QPoint(graph_->AxisX().ValueToPixel(x), graph_->AxisY().ValueToPixel(y));
  EndObjectEdit();
  // Only the selection tool is clicked here. Drawing tools get their press in cursorMoved and
  // would count it twice.
  if (tool_ && toolCode_ == gtSelect) {
    bool done = false;
    tool_->ClickAt(done, x, y);
    DoChange();
  }
  IEditableGraphObject* selected = GetSelected();
  // Remembers what is selected after the click, so a drag can move only the object the press
  // landed on or left selected.
  pressedObject_ = selected ? selected->GetGraphPart() : nullptr;
  if (OnGraphMouseDown) OnGraphMouseDown(*this, x, y);
}

void TGraphManager::graphMouseMove(double x, double y) {
  if (!leftDown_ || editing_ || !tool_ || !pressedObject_) return;
  IEditableGraphObject* selected = GetSelected();
  if (!selected || selected->GetGraphPart() != pressedObject_ || !CanDrag(selected)) return;
  const QPoint pixel(graph_->AxisX().ValueToPixel(x), graph_->AxisY().ValueToPixel(y));
  if (pixel == lastPixel_) return;
  dragged_ = true;
  lastPixel_ = pixel;
  // Passes the whole offset from the press, not the step since the last move: from 2.0 to 2.5 and
  // then 3.0 gives 0.5 and then 1.0.
  tool_->DragBy(x - pressValue_.X, y - pressValue_.Y);
}

void TGraphManager::graphMouseUp() {
  pressedObject_ = nullptr;
  // A press without movement ends no drag and reports no move.
  if (tool_ && dragged_) {
    tool_->EndDrag();
    DoObjectsMoved();
  }
  dragged_ = false;
}

// Setting the key to 0 marks it as used up. For Escape the order matters: finish the figure if it
// can be finished, else cancel it, else swallow the key while clicks exist, and only then leave it
// to the tool.
void TGraphManager::graphKeyDown(int& key) {
  if (!tool_) return;
  if (key == Qt::Key_Escape && tool_->FinishesOnEscape()) {
    // Finished as a click finish is, with the palette's line style.
    FinishObject(tool_->CreateObject());
    DoChange();
    key = 0;
    return;
  }
  // A figure in progress owns Escape even when it cannot finish yet: the key must not
  // reach the window around the graph, which would close and take the answers with it.
  if (key == Qt::Key_Escape && (CancelBegunFigure() || tool_->ClickCount() > 0)) {
    key = 0;
    return;
  }
  // When no click can be made, as under the selection tool, the key goes on to the tool's own
  // handling.
  if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && ClickAtCursor()) {
    key = 0;
    return;
  }
  tool_->KeyDown(key);
}

bool TGraphManager::ClickAtCursor() {
  if (!tool_ || toolCode_ == gtSelect || !cursor_ || !cursor_->Visible()) return false;
  cursor_->MoveTo(bsPress, cursor_->LocationX(), cursor_->LocationY());
  // The pointer is tested again, since the press above runs before this and the cursor is not held
  // alive here.
  if (cursor_) cursor_->Redraw();  // the rubber band starts at the new click
  return true;
}

bool TGraphManager::CancelBegunFigure() {
  if (tool_ && tool_->CancelsOnEscape()) {
    tool_->ClearClicks();
    if (cursor_) cursor_->Redraw();  // the rubber band goes with the clicks
    DoChange();
    return true;
  }
  // A text placed and not written yet is taken back; the text tool stays picked.
  IEditableGraphObject* selected = GetSelected();
  // Only the text just placed qualifies: it must still be selected, blank and deletable.
  if (!selected || !placedText_ || selected->GetGraphPart() != placedText_ || !TextStillEmpty(*selected)) return false;
  placedText_ = nullptr;
  DeleteSelected();
  // Must follow the deletion, which switches to the selection tool's successor gtNone when no
  // objects are left.
  SetTool(gtText);
  return true;
}

// Text of spaces alone counts as empty, while an undeletable object never does.
bool TGraphManager::TextStillEmpty(IEditableGraphObject& object) {
  auto* text = dynamic_cast<TGraphTextObject*>(object.GetGraphPart());
  return text && text->Text().trimmed().isEmpty() && !object.GetUndeletable();
}

void TGraphManager::drawToolPreview(Bitmap32& bitmap, double x, double y) {
  if (tool_) tool_->DrawPreview(bitmap, x, y);
}

}  // namespace krv
