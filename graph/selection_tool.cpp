/*
 * Keeps at most one selected object and shows it through a group of blobs: a handle for each of
 * its points, tagged with the point's index, and a frame with a negative tag for its label.
 * SelectObject builds the group, and the blobs report back through handleMoved and labelMoved.
 * While a handle is dragged only the blobs move and drawSelection previews the object at their
 * positions; the object's own points change on release, on a key step or in EndDrag. The manager
 * is told of changes to the selection and the objects.
 */
#include "graph/selection_tool.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <cmath>
#include <limits>

#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_factory.h"
#include "graph/graph_manager.h"
#include "graph/graph_part.h"
#include "graph/graph_objects.h"
#include "graph/graph_text_objects.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {
// Given as both coordinates when there is no single point to report; zero would not do, since it
// is a real position.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
}

TSelectionTool::~TSelectionTool() {
  // The connected lambda captures this tool and has no receiver object that would end the
  // connection, so it must be cut before the tool goes.
  QObject::disconnect(selectedGone_);
  freeHandles();
}

void TSelectionTool::freeHandles() {
  delete handles_.data();
  handles_ = nullptr;
}

// Drops the selection without telling the manager; callers decide whether to announce it. The
// disconnect comes first, so a part deleted afterwards no longer calls back into this tool.
void TSelectionTool::clearSelection() {
  QObject::disconnect(selectedGone_);
  selected_ = nullptr;
  selectedPart_ = nullptr;
  keyMoving_ = false;
  freeHandles();
}

// The part decides whether there is a selection, so selected_ is not handed out once selectedPart_
// is null.
IEditableGraphObject* TSelectionTool::GetSelected() { return selectedPart_ ? selected_ : nullptr; }

void TSelectionTool::ClickAt(bool&, double x, double y) {
  TGraphManager* manager = Manager();
  IEditableGraphObject* object = manager->FindObjectAt(x, y);
  if (object) object->Click(manager, x, y);
  // A click on the object that is already selected starts its edit, and a click on another one
  // selects it. The null test matters: with nothing hit and nothing selected both pointers are
  // null and would compare equal. An empty spot thus reaches SelectObject as null, which
  // deselects.
  if (object && object == GetSelected()) manager->BeginObjectEdit(object);
  else SelectObject(object);
}

void TSelectionTool::SelectObject(IEditableGraphObject* object) {
  TGraphManager* manager = Manager();
  if (!object) {
    // Remembered before the clearing, so that deselecting when nothing was selected sends no
    // notice.
    const bool had = GetSelected() != nullptr;
    clearSelection();
    if (had && manager) manager->DoSelectionChange();
    return;
  }
  if (object == GetSelected()) return;
  if (!object->CanSelect(manager)) {
    clearSelection();
    manager->UpdateCursorText({kNoValue, kNoValue});
    return;
  }
  clearSelection();
  selected_ = object;
  selectedPart_ = object->GetGraphPart();
  // A selection freed elsewhere takes its handles with it.
  selectedGone_ = QObject::connect(selectedPart_.data(), &QObject::destroyed, [this] {
    selected_ = nullptr;
    freeHandles();
  });
  // The handles are complete before the notice goes out, so listeners find the new selection
  // ready.
  buildHandles(object);
  manager->DoSelectionChange();
}

// Expects an empty handles_, which SelectObject ensures by clearing the old selection first.
// Handles are created in point order, and other methods rely on that when they use the position in
// pointHandles as the point index.
void TSelectionTool::buildHandles(IEditableGraphObject* object) {
  TGraphManager* manager = Manager();
  TQXCustomGraph* graph = manager->Graph();
  auto* group = new TQXBlobGroup(graph);
  handles_ = group;
  group->OnDraw = [this](TQXBlobGroup&, Bitmap32& bitmap) { drawSelection(bitmap); };
  const int count = object->GetPointCount();
  const bool canMove = manager->CanDrag(object);
  for (int i = 0; i < count; ++i) {
    TGraphHandle* handle = manager->Factory()->CreateHandle(group, object->GetObjectType());
    handle->OnFocusGained = [manager](TQXGraphBlob& h) { manager->UpdateCursorText({h.LocationX(), h.LocationY()}); };
    handle->OnFocusLost = [manager](TQXGraphBlob&) { manager->UpdateCursorText({kNoValue, kNoValue}); };
    const TQXGraphPt p = object->GetPoint(i).GetXY();
    handle->SetLocationX(p.X);
    handle->SetLocationY(p.Y);
    // Connected after the handle has its first location, so that placing it is not taken for a
    // move by the user.
    handle->OnMoved = [this](TQXGraphBlob& h, double& x, double& y, TQXGraphBlobState state) {
      handleMoved(h, x, y, state);
    };
    handle->SetVisible(true);
    handle->SetTag(i);
    handle->SetSnapIntervalX(manager->SnapIntervalX());
    handle->SetSnapIntervalY(manager->SnapIntervalY());
    handle->SnapToTicks = true;
    handle->CanMove = canMove;
  }
  if (TGraphObjectLabel* label = dynamic_cast<TGraphObjectLabel*>(object->GetLabel())) {
    TGraphLabelBlob* frame = manager->Factory()->CreateLabelBlob(group, label);
    // The label can be destroyed while its frame still exists, so the frame is told to drop it.
    // With the frame as context, Qt ends the connection when the frame goes first.
    QObject::connect(label, &QObject::destroyed, frame, [frame] { frame->ForgetTextObject(); });
    const TQXGraphPt p = label->GetPoint(0).GetXY();
    frame->SetLocationX(p.X);
    frame->SetLocationY(p.Y);
    frame->OnMoved = [this](TQXGraphBlob&, double& x, double& y, TQXGraphBlobState state) { labelMoved(x, y, state); };
    frame->SetVisible(true);
    // A negative tag keeps the frame out of pointHandles and lets labelBlob find it.
    frame->SetTag(-1);
    frame->SnapToTicks = false;
    frame->CanMove = true;
  }
  // An object with one point gets its handle focused at once, so the arrow keys move it directly
  // and its position shows. With more points no single position applies, so the text is blanked.
  if (count == 1) {
    TQXGraphBlob* only = group->Members().front();
    only->SetFocused(true);
    manager->UpdateCursorText({only->LocationX(), only->LocationY()});
  } else {
    manager->UpdateCursorText({kNoValue, kNoValue});
  }
}

std::vector<TQXGraphBlob*> TSelectionTool::pointHandles() const {
  std::vector<TQXGraphBlob*> out;
  if (!handles_) return out;
  for (TQXGraphBlob* member : handles_->Members())
    if (member->Tag() >= 0) out.push_back(member);
  return out;
}

TQXGraphBlob* TSelectionTool::labelBlob() const {
  if (!handles_) return nullptr;
  for (TQXGraphBlob* member : handles_->Members())
    if (member->Tag() < 0) return member;
  return nullptr;
}

TGraphObjectLabel* TSelectionTool::selectedLabel() {
  IEditableGraphObject* object = GetSelected();
  return object ? dynamic_cast<TGraphObjectLabel*>(object->GetLabel()) : nullptr;
}

// Takes the proposed position by reference, so it can correct where the handle ends up. The
// handle's own location is still the old one here, which the label step below uses to get the
// distance moved.
void TSelectionTool::handleMoved(TQXGraphBlob& handle, double& x, double& y, TQXGraphBlobState state) {
  IEditableGraphObject* object = GetSelected();
  if (!object) return;
  TGraphManager* manager = Manager();
  if (state != bsKey) keyMoving_ = false;
  const int index = handle.Tag();
  object->PointMoving(index, x, y);
  const std::vector<TQXGraphBlob*> handles = pointHandles();
  if (!steppingAll_ && index == object->GetDragPointIndex() && handles.size() > 1 && object->GetPointCount() > 1) {
    // The centre takes the other point along, so the circle moves rigidly (a key
    // step moves every point by itself).
    const TQXGraphPt p0 = object->GetPoint(0).GetXY(), p1 = object->GetPoint(1).GetXY();
    const double ox = p1.X - p0.X, oy = p1.Y - p0.Y;
    handles[1]->MoveTo(state, x + ox, y + oy);
    // The dragged point takes its final place from where the other handle really landed. With the
    // points at (0, 0) and (3, 0), a move to (2, 1) sends the other to (5, 1); if it stops at (4,
    // 1), the dragged one is set to (1, 1) and the offset of 3 is kept.
    x = handles[1]->LocationX() - ox;
    y = handles[1]->LocationY() - oy;
  }
  // During a drag the object keeps its old points; only a release or a key step writes them.
  if ((state == bsRelease || state == bsKey) && manager->CanDrag(object)) {
    object->SetPoint(index, x, y);
    if (TQXCustomGraph* graph = manager->Graph()) graph->Changed();
    manager->DoObjectsMoved();
  }
  // The label keeps its place beside the point it belongs to.
  TGraphObjectLabel* label = selectedLabel();
  // A handle that goes from x 2 to 2.5 takes the frame along by 0.5. On release nothing is added,
  // since the drag has already carried it, and during stepHandles the flag keeps the label from
  // moving twice.
  TQXGraphBlob* frame = labelBlob();
  if (label && frame && !keyMoving_ && index == label->RefPoint &&
      (state == bsDrag || state == bsFollow || state == bsKey))
    frame->MoveTo(bsFollow, frame->LocationX() + (x - handle.LocationX()), frame->LocationY() + (y - handle.LocationY()));
  // Several handles can move in one drag; only the focused one may write the position text.
  if (handle.Focused()) manager->UpdateCursorText({x, y});
}

void TSelectionTool::labelMoved(double x, double y, TQXGraphBlobState state) {
  IEditableGraphObject* object = GetSelected();
  TGraphObjectLabel* label = selectedLabel();
  TQXCustomGraph* graph = Manager() ? Manager()->Graph() : nullptr;
  if (!object || !label || !graph) return;
  label->GetPoint(0).SetXY({x, y});
  // Only a drag of the label itself chooses a new point. When it merely follows its point or a key
  // step, it stays attached to the same one.
  if (state == bsDrag && object->GetPointCount() > 0) {
    // The label now belongs to the point nearest to it.
    const TQXGraphAxis& ax = graph->AxisX();
    const TQXGraphAxis& ay = graph->AxisY();
    // Distance is measured in pixels because the axes can have different scales: at 10 pixels a
    // unit across and 40 up, a gap of 2 across is nearer than a gap of 1 up.
    auto pixelDistance = [&](TQXGraphPt a, TQXGraphPt b) {
      return std::hypot(ax.ValueToPixel(a.X) - ax.ValueToPixel(b.X), ay.ValueToPixel(a.Y) - ay.ValueToPixel(b.Y));
    };
    int best = 0;
    double bestDistance = pixelDistance(object->GetPoint(0).GetXY(), {x, y});
    for (int i = 1; i < object->GetPointCount(); ++i) {
      const double d = pixelDistance(object->GetPoint(i).GetXY(), {label->CenterX, label->CenterY});
      if (d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    const TQXGraphPt ref = object->GetPoint(best).GetXY();
    // The offset is kept from the chosen point: a label at (2.5, 4) beside a point at (2, 3) gets
    // DX 0.5 and DY 1.
    label->RefPoint = best;
    label->DX = x - ref.X;
    label->DY = y - ref.Y;
    label->PositionSet = true;
  }
  label->Changed();
  graph->Changed();
}

void TSelectionTool::drawSelection(Bitmap32& bitmap) {
  IEditableGraphObject* object = GetSelected();
  TQXCustomGraph* graph = Manager() ? Manager()->Graph() : nullptr;
  if (!object || !graph) return;
  TQXGraphPtArray points;
  for (TQXGraphBlob* handle : pointHandles()) points.push_back({handle->LocationX(), handle->LocationY()});
  // The object is drawn on a clear bitmap of the same size and then painted over the target, so
  // that the painter's clip applies to it. Unless its plot asks for no clipping, it is cut at the
  // plot area.
  Bitmap32 drawing(bitmap.Width(), bitmap.Height());
  drawing.Clear(0);
  object->DrawPoints(drawing, points, Manager()->DrawColor());
  QPainter painter(&bitmap.Bits());
  auto* plot = dynamic_cast<TQXGraphCustomPlot*>(object->GetGraphPart());
  if (!plot || !plot->NoClip()) painter.setClipRect(graph->PlotPixels());
  painter.drawImage(0, 0, drawing.Image());
}

// Moves the handles along one axis, all or none: if one stays where it was, every handle goes
// back. With handles at 8 and 10, an offset of 1 and the second held at 10, the first returns to
// 8, so the shape is not distorted. The offset counts from the object's stored points, not from
// the handles, so repeated calls do not add up.
bool TSelectionTool::moveHandles(bool alongX, double offset) {
  IEditableGraphObject* object = GetSelected();
  const std::vector<TQXGraphBlob*> handles = pointHandles();
  std::vector<TQXGraphPt> before;
  bool allMoved = true;
  for (TQXGraphBlob* h : handles) before.push_back({h->LocationX(), h->LocationY()});
  for (size_t i = 0; i < handles.size(); ++i) {
    TQXGraphBlob* h = handles[i];
    const TQXGraphPt p = object->GetPoint(static_cast<int>(i)).GetXY();
    const double oldValue = alongX ? h->LocationX() : h->LocationY();
    if (h->CanMove) {
      if (alongX) h->MoveTo(bsFollow, p.X + offset, h->LocationY());
      else h->MoveTo(bsFollow, h->LocationX(), p.Y + offset);
    }
    if ((alongX ? h->LocationX() : h->LocationY()) == oldValue) allMoved = false;
  }
  if (!allMoved) {
    for (size_t i = 0; i < handles.size(); ++i) handles[i]->MoveTo(bsFollow, before[i].X, before[i].Y);
  }
  return allMoved;
}

// dx and dy are the whole distance from the start of the drag, since the stored points stay put
// until EndDrag. The axes are tried separately, so an object blocked in one direction can still
// slide in the other.
void TSelectionTool::DragBy(double dx, double dy) {
  IEditableGraphObject* object = GetSelected();
  if (!object || !handles_ || static_cast<int>(pointHandles().size()) < object->GetPointCount()) return;
  // Redrawing is held back so that both passes, and any return to the old places, end in a single
  // redraw.
  handles_->DisableRedraw = true;
  const bool movedX = moveHandles(true, dx);
  const bool movedY = moveHandles(false, dy);
  handles_->DisableRedraw = false;
  if (movedX || movedY) {
    handles_->Redraw();
    Manager()->Graph()->update();
  }
}

// Writes the handles' places into the object, which turns the preview made by DragBy into the real
// position.
void TSelectionTool::EndDrag() {
  IEditableGraphObject* object = GetSelected();
  if (!object) return;
  const std::vector<TQXGraphBlob*> handles = pointHandles();
  if (static_cast<int>(handles.size()) < object->GetPointCount()) return;
  for (int i = 0; i < object->GetPointCount(); ++i)
    object->SetPoint(i, handles[static_cast<size_t>(i)]->LocationX(), handles[static_cast<size_t>(i)]->LocationY());
  if (TQXCustomGraph* graph = Manager()->Graph()) graph->Changed();
}

void TSelectionTool::stepHandles(int dx, int dy) {
  IEditableGraphObject* object = GetSelected();
  if (!object || !handles_ || !Manager()->CanDrag(object)) return;
  keyMoving_ = true;
  const std::vector<TQXGraphBlob*> handles = pointHandles();
  std::vector<TQXGraphPt> before;
  for (TQXGraphBlob* h : handles) before.push_back({h->LocationX(), h->LocationY()});
  bool allMoved = true;
  // Turns off the rigid move in handleMoved, which would shift the second point twice in one step.
  // The rollback restores the flag on each way out, the early returns included.
  const QScopedValueRollback steppingAll(steppingAll_, true);
  for (size_t i = 0; i < handles.size(); ++i) {
    handles[i]->MoveByStep(dx, dy);
    if (handles[i]->LocationX() == before[i].X && handles[i]->LocationY() == before[i].Y) allMoved = false;
  }
  if (!allMoved) {
    // Key moves write to the object as they happen, so going back also uses bsKey, which puts the
    // old points back in the object and not only in the handles.
    for (size_t i = 0; i < handles.size(); ++i) handles[i]->MoveTo(bsKey, before[i].X, before[i].Y);
    return;
  }
  // The label goes as far as its point went (a step of its own would be one pixel).
  TGraphObjectLabel* label = selectedLabel();
  TQXGraphBlob* frame = labelBlob();
  if (!label || !frame || label->RefPoint < 0 || label->RefPoint >= static_cast<int>(handles.size())) return;
  const size_t ref = static_cast<size_t>(label->RefPoint);
  frame->MoveTo(bsKey, frame->LocationX() + handles[ref]->LocationX() - before[ref].X,
                frame->LocationY() + handles[ref]->LocationY() - before[ref].Y);
}

// Setting key to 0 marks it as used. Up counts as +1 because values on the graph grow upward,
// unlike pixels.
void TSelectionTool::KeyDown(int& key) {
  TGraphManager* manager = Manager();
  TQXCustomGraph* graph = manager->Graph();
  const bool blobFocused = graph && graph->FocusedBlob();
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      if (blobFocused) return;  // the focused blob moves by itself
      stepHandles(key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0,
                  key == Qt::Key_Up ? 1 : key == Qt::Key_Down ? -1 : 0);
      key = 0;
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (manager->KeepSelection) return;
      if (blobFocused) {
        IEditableGraphObject* object = GetSelected();
        // The selection is cleared first because SelectObject returns at once for the object
        // already selected. Building new handles takes the focus off the old one; an object with a
        // single point gets it back.
        SelectObject(nullptr);
        SelectObject(object);
      } else {
        SelectObject(nullptr);
      }
      return;
    case Qt::Key_Delete:
      manager->DeleteSelected();
      key = 0;
      return;
    default: return;
  }
}

void TSelectionTool::DeleteSelected() {
  IEditableGraphObject* object = GetSelected();
  if (!object) return;
  TGraphManager* manager = Manager();
  if (object->GetUndeletable()) {
    ui::showWarning(QStringLiteral("This object can not be removed."));
    return;
  }
  // The index is read while the object still exists, and the selection is cleared before the
  // delete so that no handle refers to it. The object that moves into the same place is selected
  // next: after removing index 2 of 5 that is index 2 again, and after removing the last, index 4,
  // it is index 3.
  const int index = manager->IndexOfObject(object);
  TQXGraphPart* part = object->GetGraphPart();
  clearSelection();
  delete part;
  const int count = manager->ObjectCount();
  if (count > 0) SelectObject(manager->GetObject(std::min(index, count - 1)));
  manager->DoChange();
  // SelectObject has already announced a new selection; this covers the case where nothing could
  // be selected.
  if (!GetSelected()) manager->DoSelectionChange();
}

QString TSelectionTool::GetInstruction() {
  IEditableGraphObject* object = GetSelected();
  if (!object) return Text(108);
  // A text object has its own wording because a click on it while selected starts its edit in
  // ClickAt.
  if (object->GetObjectType() == gkText) return QStringLiteral("Click on the current text, enter new text, and press ENTER.");
  return QStringLiteral("An object is selected.  Delete it, change style, or move it with keyboard arrow keys or by dragging.");
}

}  // namespace krv
