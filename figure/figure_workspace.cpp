/*
 * Shows a figure in the middle of a scroll area and turns mouse and key input into edits of it.
 * Mouse events on the image go to the link in world coordinates; selecting, nudging, deleting and
 * resizing are done here through the manager. The selection is a list of frames, and an insertion
 * point belongs to the frame at the same index. A move or nudge changes the elements, then
 * rebuilds the handles, then calls Redraw, which paints everything anew. AddToSelection and
 * ClearSelection report to the link but don't paint, so their callers here end with Redraw.
 */
#include "figure/figure_workspace.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "document/at_resources.h"
#include "figure/figure.h"
#include "figure/image32.h"
#include "figure/picture_element.h"
#include "figure/text_element.h"
#include "figure/line_element.h"
#include "platform/ui/bevel_panel.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv::fig {

namespace {

enum { zoneNone, zoneTop, zoneBottom, zoneRight, zoneLeft };

// Must list the same keys that TPaletteForm::KeyPress handles, because KeyDown passes no other key
// to the palette.
bool IsPaletteLetter(int key) {
  switch (key) {
    case Qt::Key_A: case Qt::Key_B: case Qt::Key_C: case Qt::Key_E: case Qt::Key_F: case Qt::Key_L:
    case Qt::Key_O: case Qt::Key_P: case Qt::Key_R: case Qt::Key_S: case Qt::Key_T: case Qt::Key_V:
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The figure's image: mouse and keys go to the workspace; Tab is no focus move here.
class TFigureImage : public TImage32 {
 public:
  TFigureImage(TFigureWorkSpace& workspace, QWidget* parent) : TImage32(parent), workspace_(workspace) {
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
  }

 protected:
  bool event(QEvent* event) override {
    // QWidget::event would use Tab to move the focus before keyPressEvent is reached, so both tab
    // keys are taken here.
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        event->accept();
        return true;  // Tab selects on its release
      }
    }
    return TImage32::event(event);
  }
  void mousePressEvent(QMouseEvent* e) override { Forward(e); }
  void mouseMoveEvent(QMouseEvent* e) override { Forward(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Forward(e); }
  void keyPressEvent(QKeyEvent* e) override {
    ui::guarded("Figure key", [&] { workspace_.KeyDown(e->key(), e->modifiers()); });
  }
  // Acts once per key stroke: holding a key down can send repeated releases, which are dropped, so
  // a held Tab moves the selection one step only.
  void keyReleaseEvent(QKeyEvent* e) override {
    // Releases that come up from the text tool's edit box are the box's own.
    if (e->isAutoRepeat() || !hasFocus()) return;
    ui::guarded("Figure key", [&] { workspace_.KeyUp(e->key(), e->modifiers()); });
  }

 private:
  void Forward(QMouseEvent* e) {
    workspace_.ImageMouse(e->type(), e->button(), e->modifiers(), e->position().toPoint());
  }
  TFigureWorkSpace& workspace_;
};

// The bevelled frame around the image; its edges resize the figure.
class TSizerPanel : public ui::BevelPanel {
 public:
  TSizerPanel(TFigureWorkSpace& workspace, QWidget* parent) : ui::BevelPanel(parent), workspace_(workspace) {
    setMouseTracking(true);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override { workspace_.SizerMouse(e->type(), e->position().toPoint(), e->buttons()); }
  void mouseMoveEvent(QMouseEvent* e) override { workspace_.SizerMouse(e->type(), e->position().toPoint(), e->buttons()); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    workspace_.SizerMouse(e->type(), e->position().toPoint(), e->buttons());
  }

 private:
  TFigureWorkSpace& workspace_;
};

// --- construction and layout

TFigureWorkSpace::TFigureWorkSpace(TKRVFigure& figure, TFigureEditorLink* link, QWidget* parent)
    : QScrollArea(parent), figure_(figure), link_(link ? link : &defaultLink_) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(false);
  manager_ = std::make_unique<TFigureManager>(figure_);
  surface_ = new QWidget;
  surface_->setAutoFillBackground(true);
  QPalette palette = surface_->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  surface_->setPalette(palette);
  setWidget(surface_);
  sizer_ = new TSizerPanel(*this, surface_);
  ui::Bevel bevel;
  bevel.inner = ui::BevelStyle::Lowered;
  bevel.innerWidth = 3;
  sizer_->setBevel(bevel);
  sizer_->setCursor(Qt::SizeVerCursor);
  image_ = new TFigureImage(*this, sizer_);
  image_->setCursor(Qt::ArrowCursor);
  painter_.AntialiasShapes = true;
  painter_.AntialiasText = true;
  painter_.SetImage32(image_);
  grid_ = std::make_unique<TSnapGrid>(*manager_, painter_);
  BuildActions();
  resize(300, 200);
  SetFigureSize(figure_.Width, figure_.Height, false);
}

TFigureWorkSpace::~TFigureWorkSpace() {
  // Lets go of the image while it still exists: Qt deletes the child widgets only after this body
  // and the members are done.
  painter_.SetImage32(nullptr);
}

TImage32& TFigureWorkSpace::FImage() { return *image_; }
ui::BevelPanel& TFigureWorkSpace::Sizer() { return *sizer_; }

void TFigureWorkSpace::BuildActions() {
  // The position in the array is the code given to ChangeZOrder and on to the manager, so the
  // captions can't be reordered alone.
  static const char* const arrange[] = {"Bring to &Front", "Bring For&ward", "Send to &Back", "Send Bac&kward"};
  for (int how = 0; how < 4; ++how) {
    arrange_[static_cast<size_t>(how)] = new QAction(QString::fromLatin1(arrange[how]), this);
    connect(arrange_[static_cast<size_t>(how)], &QAction::triggered, this,
            ui::guard("Arrange", [this, how] { ChangeZOrder(how); }));
  }
  auto* kind = new QActionGroup(this);
  gridDots_ = new QAction(QStringLiteral("Dots"), kind);
  gridLines_ = new QAction(QStringLiteral("Lines"), kind);
  for (QAction* action : {gridDots_, gridLines_}) action->setCheckable(true);
  gridDots_->setChecked(true);
  connect(gridDots_, &QAction::triggered, this, ui::guard("Grid", [this] {
            painter_.GridConnect = false;
            Redraw();
          }));
  connect(gridLines_, &QAction::triggered, this, ui::guard("Grid", [this] {
            painter_.GridConnect = true;
            Redraw();
          }));
  gridVisible_ = new QAction(QStringLiteral("Visible"), this);
  gridVisible_->setCheckable(true);
  gridVisible_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  connect(gridVisible_, &QAction::triggered, this, ui::guard("Grid", [this](bool on) {
            painter_.SetGridVisible(on);
            Redraw();
          }));
  gridSnap_ = new QAction(QStringLiteral("Snap"), this);
  gridSnap_->setCheckable(true);
  connect(gridSnap_, &QAction::triggered, this, ui::guard("Grid", [this](bool on) { grid_->Snap = on; }));
  gridSetSize_ = new QAction(QStringLiteral("Set Size"), this);
  connect(gridSetSize_, &QAction::triggered, this, ui::guard("Grid", [this] {
            int x = painter_.GridSizeX;
            int y = painter_.GridSizeY;
            if (link_->AskGridSize(x, y)) {
              grid_->SetGridSizeX(x);
              grid_->SetGridSizeY(y);
            }
            Redraw();
          }));
}

// Sizes the manager, the frame, the image and its bitmap together, then centres and redraws. With
// a bevel extent of 3, a 200 x 100 figure gets a 206 x 106 frame with the image at (3, 3).
// setClientSize also gives the workspace itself the figure's size.
void TFigureWorkSpace::SetFigureSize(int width, int height, bool setClientSize) {
  // A figure from a file may be larger than the editor lets it grow: it is edited at most that large.
  width = std::min(width, TKRVFigure::kMaxSide);
  height = std::min(height, TKRVFigure::kMaxSide);
  if (setClientSize) resize(width, height);
  manager_->SetFigureSize(width, height);
  const int e = sizer_->bevelExtent();
  sizer_->setGeometry(0, 0, width + 2 * e, height + 2 * e);
  image_->setGeometry(e, e, width, height);
  // The bitmap has to match before CentrePanel, which draws into it through Redraw.
  image_->SetBitmapSize(width, height);
  CentrePanel();
}

void TFigureWorkSpace::SetAntialias(bool shapes, bool text) {
  figure_.AntialiasShapes = shapes;
  figure_.AntialiasText = text;
  painter_.AntialiasShapes = shapes;
  painter_.AntialiasText = text;
}

void TFigureWorkSpace::CentrePanel() {
  const QSize client = viewport()->size();
  const QSize panel = sizer_->size();
  // The surface is never smaller than the view or the frame, so a small figure can be centred and
  // a large one scrolled. In a view 300 wide, a frame of 206 starts at (300 - 206) / 2 = 47; one
  // of 400 starts at 0.
  surface_->resize(std::max(client.width(), panel.width()), std::max(client.height(), panel.height()));
  sizer_->move(std::max((client.width() - panel.width()) / 2, 0), std::max((client.height() - panel.height()) / 2, 0));
  Redraw();
}

void TFigureWorkSpace::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  ui::guarded("Figure workspace", [&] { CentrePanel(); });
}

// Takes over the size the image widget already has, so its geometry must be set first. Unlike
// SetFigureSize it doesn't centre the frame, which would shift it under the pointer during a drag.
void TFigureWorkSpace::ImageResized() {
  const int width = image_->width();
  const int height = image_->height();
  image_->SetBitmapSize(width, height);
  manager_->SetFigureSize(width, height);
  Redraw();
}

QPointF TFigureWorkSpace::WorldOf(QPoint pixel) const { return manager_->ViewPort().WindowToWorld(pixel.x(), pixel.y()); }

// --- selection

TAbstractElement* TFigureWorkSpace::SelectedElement(int index) const {
  return selection_.at(static_cast<size_t>(index))->Component;
}

bool TFigureWorkSpace::IsSinglePolySelected() const {
  return selection_.size() == 1 && TFigureManager::IsPolyElement(selection_.front()->Component);
}

bool TFigureWorkSpace::SelectionHasLine() const {
  return std::any_of(selection_.begin(), selection_.end(),
                     [](const auto& frame) { return TFigureManager::IsLineElement(frame->Component); });
}

bool TFigureWorkSpace::SelectionHasText() const {
  return std::any_of(selection_.begin(), selection_.end(),
                     [](const auto& frame) { return TFigureManager::IsTextElement(frame->Component); });
}

// New elements join the owner of the first selected element, or the root when nothing is selected.
// It reads the selection, so it must be called before AfterCreate clears it.
TAbstractElement* TFigureWorkSpace::TargetOwner() {
  if (!selection_.empty() && selection_.front()->Component->Owner()) return selection_.front()->Component->Owner();
  return &figure_.Root();
}

// The menus follow each change, the inspector only while NotifyInspector is true. SelectInRect and
// AfterCreate switch it off to keep ShowSelection from being called for the steps between.
void TFigureWorkSpace::SelectionChanged() {
  link_->UpdateStyleMenus();
  if (!NotifyInspector) return;
  TElementList list;
  for (const auto& frame : selection_) list.push_back(frame->Component);
  link_->ShowSelection(list);
}

void TFigureWorkSpace::NotifyEdited() { link_->RefreshValues(); }

void TFigureWorkSpace::FreeHandles(std::vector<TInsertionPt*>& handles) {
  for (TInsertionPt* handle : handles) delete handle;
  handles.clear();
}

void TFigureWorkSpace::FreeVertexHandles() {
  for (TGrabber* handle : vertexHandles_) delete handle;
  vertexHandles_.clear();
}

// Empties the selection and its handles; with freeElements the elements are also taken out of
// their owners. The handles go first, because the vertex handles' callbacks hold a plain pointer
// to the element. The report comes last, when selection_ no longer names a removed element.
void TFigureWorkSpace::ClearSelection(bool freeElements) {
  std::vector<std::unique_ptr<TFrame>> frames = std::move(selection_);
  selection_.clear();
  FreeHandles(insertionPoints_);
  FreeVertexHandles();
  if (freeElements) {
    for (const auto& frame : frames)
      if (TAbstractElement* owner = frame->Component->Owner()) owner->TakeChild(frame->Component);
  }
  SelectionChanged();
}

// Ignores null but doesn't look for duplicates, so callers check or clear first. The insertion
// points are rebuilt as a whole to keep their order the same as that of selection_.
void TFigureWorkSpace::AddToSelection(TAbstractElement* element) {
  if (!element) return;
  selection_.push_back(std::make_unique<TFrame>(element));
  RebuildInsertionPoints();
  SelectionChanged();
}

void TFigureWorkSpace::RemoveFromSelection(TAbstractElement* element) {
  for (size_t i = 0; i < selection_.size(); ++i) {
    if (selection_[i]->Component != element) continue;
    selection_.erase(selection_.begin() + static_cast<std::ptrdiff_t>(i));
    // The point at the same index goes too, or later points would move the wrong elements. The
    // list can be shorter than the selection, as ShowVertexHandles empties it.
    if (i < insertionPoints_.size()) {
      delete insertionPoints_[i];
      insertionPoints_.erase(insertionPoints_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    SelectionChanged();
    return;
  }
}

// Makes the element the sole selection without a call to ShowSelection. A null element leaves
// nothing selected, and the old NotifyInspector value is put back.
void TFigureWorkSpace::SelectOnly(TAbstractElement* element) {
  const bool notify = NotifyInspector;
  NotifyInspector = false;
  ClearSelection(false);
  AddToSelection(element);
  NotifyInspector = notify;
  Redraw();
}

// Without shift the elements found replace the selection; with shift each one is switched: if A
// and B are selected and the rectangle holds B and C, A and C remain. The inspector is off during
// the loop and gets the final list once.
void TFigureWorkSpace::SelectInRect(bool shift, double x1, double y1, double x2, double y2) {
  NotifyInspector = false;
  TElementList found;
  // Search first: the call uses the first selected element, which the steps below may drop from
  // the selection.
  manager_->FindElements(selection_.empty() ? nullptr : selection_.front()->Component, found, false, x1, y1, x2, y2);
  if (shift) {
    for (TAbstractElement* element : found) {
      const bool selected = std::any_of(selection_.begin(), selection_.end(),
                                        [element](const auto& frame) { return frame->Component == element; });
      if (selected) {
        RemoveFromSelection(element);
      } else {
        AddToSelection(element);
      }
    }
  } else {
    ClearSelection(false);
    for (TAbstractElement* element : found) AddToSelection(element);
  }
  NotifyInspector = true;
  SelectionChanged();
  Redraw();
}

// Hit-tests only the selected elements. On a hit, the elements found at the point, searched with a
// rectangle of no size, replace the selection; on a miss it stays as it was.
void TFigureWorkSpace::SelectInGroup(double x, double y) {
  TElementList selected;
  for (const auto& frame : selection_) selected.push_back(frame->Component);
  if (TAbstractElement* group = manager_->HitTestList(selected, x, y)) {
    TElementList found;
    manager_->FindElements(group, found, true, x, y, x, y);
    ClearSelection(false);
    for (TAbstractElement* element : found) AddToSelection(element);
  }
  Redraw();
}

namespace {

TElementList TopLevelElements(TFigureManager& manager) {
  const TViewPort& v = manager.ViewPort();
  TElementList found;
  manager.FindElements(nullptr, found, false, v.WorldLeft, v.WorldBottom, v.WorldLeft + v.WorldWidth,
                       v.WorldBottom + v.WorldHeight);
  return found;
}

}  // namespace

void TFigureWorkSpace::SelectAll() {
  ClearSelection(false);
  for (TAbstractElement* element : TopLevelElements(*manager_)) AddToSelection(element);
  Redraw();
}

void TFigureWorkSpace::SelectNext() { SelectStep(true); }

void TFigureWorkSpace::SelectPrevious() { SelectStep(false); }

// Steps through the top-level elements and wraps at both ends: with A, B and C, forward from C
// gives A and backward from A gives C. With nothing selected, either direction starts at A. Only
// the first selected element counts when several are selected.
void TFigureWorkSpace::SelectStep(bool forward) {
  TAbstractElement* first = selection_.empty() ? nullptr : selection_.front()->Component;
  ClearSelection(false);
  const TElementList all = TopLevelElements(*manager_);
  if (!all.empty()) {
    const auto it = std::find(all.begin(), all.end(), first);
    if (!first) {
      AddToSelection(all.front());
    } else if (it == all.end()) {
      AddToSelection(first);  // not found among the top-level elements: it stays selected
    } else if (forward) {
      AddToSelection(std::next(it) == all.end() ? all.front() : *std::next(it));
    } else {
      AddToSelection(it == all.begin() ? all.back() : *std::prev(it));
    }
  }
  Redraw();
}

// Changes x and y for the caller: they become the world position of the whole pixel they fall on
// and then go through SnapPoint. The hit test uses that adjusted point.
TAbstractElement* TFigureWorkSpace::HitSelected(double& x, double& y) {
  const QPoint pixel = grid_->WorldToPixel(x, y);
  const QPointF whole = grid_->PixelToWorld(pixel.x(), pixel.y());
  x = whole.x();
  y = whole.y();
  grid_->SnapPoint(x, y, false);
  TElementList selected;
  for (const auto& frame : selection_) selected.push_back(frame->Component);
  return manager_->HitTestList(selected, x, y);
}

// --- handles

void TFigureWorkSpace::RebuildInsertionPoints() {
  // Makes one handle per frame in the order of selection_, since a release pairs handles and
  // frames by index.
  FreeHandles(insertionPoints_);
  for (const auto& frame : selection_) {
    const QPointF p = manager_->GetInsertionPoint(frame->Component);
    auto* handle = new TInsertionPt(*image_, *grid_, p.x(), p.y());
    handle->OnMove = [this](TGrabber&) { Redraw(); };
    // Writes back every pair, not just the dragged handle; the others still hold the last position
    // set for their elements. The handles aren't rebuilt here, as that would delete the one whose
    // callback is running.
    handle->OnRelease = [this](TGrabber&) {
      for (size_t i = 0; i < insertionPoints_.size() && i < selection_.size(); ++i)
        manager_->MoveInsertionPoint(selection_[i]->Component, insertionPoints_[i]->X, insertionPoints_[i]->Y);
      Redraw();
      NotifyEdited();
    };
    handle->OnCanPaint = [this](TInsertionPt&) { return insertionPointsVisible_; };
    insertionPoints_.push_back(handle);
  }
}

void TFigureWorkSpace::SetInsertionPointsVisible(bool visible) {
  insertionPointsVisible_ = visible;
  RebuildInsertionPoints();
}

void TFigureWorkSpace::SetFramesVisible(bool visible) {
  for (const auto& frame : selection_) frame->Style = visible ? 2 : 0;
  Redraw();
  UpdateDisplay();
}

int TFigureWorkSpace::CurrentVertex() const {
  for (size_t i = 0; i < vertexHandles_.size(); ++i)
    if (vertexHandles_[i]->Selected) return static_cast<int>(i);
  return -1;
}

// Only the first selected element gets vertex handles, and they take the place of its frame and of
// the insertion points. Existing handles are deleted, so this must not run from a handle's own
// callback. The first vertex becomes the current one.
void TFigureWorkSpace::ShowVertexHandles() {
  if (selection_.empty()) return;
  selection_.front()->Style = 0;
  FreeHandles(insertionPoints_);
  FreeVertexHandles();
  TAbstractElement* element = selection_.front()->Component;
  TDoublePtList points;
  manager_->GetPoints(element, points);
  for (int i = 0; i < points.Count(); ++i) {
    auto* handle = new TGrabber(*image_, *grid_, points.GetX(i), points.GetY(i));
    handle->Selected = i == 0;
    handle->OnGrab = [this](TGrabber& grabbed) {
      for (TGrabber* h : vertexHandles_) h->Selected = h == &grabbed;
      Redraw();
    };
    // The handle's place in the list is the vertex number. The points are read anew on each move,
    // so edits made since the handles were built aren't lost.
    handle->OnMove = [this, element](TGrabber& moved) {
      const auto index = static_cast<int>(std::find(vertexHandles_.begin(), vertexHandles_.end(), &moved) - vertexHandles_.begin());
      TDoublePtList now;
      manager_->GetPoints(element, now);
      if (index >= now.Count()) return;
      if (SameDoublePoint(now.Point(index), DoublePoint(moved.X, moved.Y))) return;
      now.SetPoint(index, DoublePoint(moved.X, moved.Y));
      manager_->SetPoints(element, now);
      RedrawHighlighted();
    };
    handle->OnRelease = [this](TGrabber&) {
      Redraw();
      UpdateDisplay();
      NotifyEdited();
    };
    vertexHandles_.push_back(handle);
  }
  Redraw();
}

void TFigureWorkSpace::RebuildVertexHandles() {
  if (vertexHandles_.empty()) return;
  // Saved first, because ShowVertexHandles makes vertex 0 current. With -1 no handle is selected
  // afterwards either.
  const int current = CurrentVertex();
  try {
    ShowVertexHandles();
    for (size_t i = 0; i < vertexHandles_.size(); ++i) vertexHandles_[i]->Selected = static_cast<int>(i) == current;
  } catch (const std::exception&) {
    // the handles come back with the next edit
  }
}

void TFigureWorkSpace::InsertVertex(bool atEnd) {
  if (vertexHandles_.empty() || selection_.empty()) return;
  TAbstractElement* element = selection_.front()->Component;
  TDoublePtList points;
  manager_->GetPoints(element, points);
  const int n = points.Count();
  if (n == 0) return;
  const int i = atEnd ? n - 1 : std::max(CurrentVertex(), 0);
  const int j = i == n - 1 ? 0 : (i == 0 ? n - 1 : i - 1);
  // The new point lies halfway between vertices i and j. With vertex 2 of 4 current, i is 2 and j
  // is 1: points (10, 0) and (10, 8) give (10, 4), which goes in at index 2 and becomes the
  // current vertex.
  points.InsertXY(i, (points.GetX(i) + points.GetX(j)) / 2, (points.GetY(i) + points.GetY(j)) / 2);
  manager_->SetPoints(element, points);
  ShowVertexHandles();
  for (size_t k = 0; k < vertexHandles_.size(); ++k) vertexHandles_[k]->Selected = static_cast<int>(k) == i;
  Redraw();
  NotifyEdited();
}

void TFigureWorkSpace::DeleteVertex() {
  // With fewer than three handles nothing is deleted, so at least two points are left.
  if (vertexHandles_.size() < 3 || selection_.empty()) return;
  const int current = CurrentVertex();
  if (current < 0) return;
  TAbstractElement* element = selection_.front()->Component;
  TDoublePtList points;
  manager_->GetPoints(element, points);
  points.Delete(current);
  manager_->SetPoints(element, points);
  ShowVertexHandles();
  NotifyEdited();
}

// --- drawing

void TFigureWorkSpace::Redraw() {
  // The order is the stacking: figure, selection frames, group outlines, then the handles on top.
  // Each frame's corners are worked out again in pixels, as the element may have moved since.
  painter_.Clear();
  manager_->Paint(painter_);
  TWorldPoints corners;
  for (const auto& frame : selection_) {
    manager_->GetCorners(frame->Component, corners);
    for (size_t i = 0; i < 4 && i < corners.size(); ++i)
      frame->Corners[i] = grid_->WorldToPixel(corners[i].x(), corners[i].y());
    frame->Paint(&painter_);
  }
  DrawGroupOutlines();
  for (TInsertionPt* handle : insertionPoints_)
    if (!handle->Dragging()) handle->Draw(painter_);
  for (TGrabber* handle : vertexHandles_)
    if (!handle->Dragging()) handle->Draw(painter_);
  UpdateDisplay();
}

void TFigureWorkSpace::RedrawHighlighted() {
  Redraw();
  for (const auto& frame : selection_) manager_->PaintSelected(painter_, frame->Component);
  UpdateDisplay();
}

void TFigureWorkSpace::UpdateDisplay() { image_->update(); }

void TFigureWorkSpace::DrawGroupOutlines() {
  if (selection_.empty()) return;
  TWorldPoints corners;
  manager_->GetGroupOutlines(selection_.front()->Component, corners);
  const int groups = static_cast<int>(corners.size() / 4);
  // Four corners belong to each group, and k grows as g falls, so group 0 is pushed out furthest
  // and outlines of equal size stay apart.
  for (int g = groups - 1, k = 1; g >= 0; --g, ++k) {
    std::array<QPoint, 4> p;
    for (int i = 0; i < 4; ++i) {
      const QPointF c = corners[static_cast<size_t>(g * 4 + i)];
      p[static_cast<size_t>(i)] = grid_->WorldToPixel(c.x(), c.y());
    }
    const QPointF d13 = p[2] - p[0];
    const QPointF d24 = p[3] - p[1];
    const double length = std::hypot(d13.x(), d13.y());
    if (length != 0) {
      // Pushes opposite corners outwards along the diagonal. For a square with the diagonal (100,
      // 100), length 141.4, and k = 2, the push is 100 * 1.42 * 2 / 141.4, about 2 pixels in x and
      // in y.
      const QPoint push13 = (d13 * 1.42 * k / length).toPoint();
      const QPoint push24 = (d24 * 1.42 * k / length).toPoint();
      p[0] -= push13;
      p[2] += push13;
      p[1] -= push24;
      p[3] += push24;
    }
    painter_.Polygon({p[0], p[1], p[2], p[3]});
  }
}

// --- making elements

void TFigureWorkSpace::AfterCreate(TAbstractElement* element) {
  // The element must not be null. The inspector is off only for the clearing, so it gets one
  // report, with the new element selected.
  const bool notify = NotifyInspector;
  NotifyInspector = false;
  ClearSelection(false);
  NotifyInspector = notify;
  AddToSelection(element);
  link_->TakePaletteColors(element->ForeColor, element->BackColor);
  element->SetProblem(figure_.Problem());
  Redraw();
}

void TFigureWorkSpace::CreateLine(QPointF p1, QPointF p2) {
  // TargetOwner runs as an argument, thus before AfterCreate clears the selection; the other
  // Create methods rely on the same order.
  AfterCreate(manager_->CreateLine(TargetOwner(), p1, LineArrows, LineStyle, LineThickness, p2));
}

void TFigureWorkSpace::CreateRectangle(QPointF p1, QPointF p2, bool filled) {
  AfterCreate(manager_->CreateRectangle(TargetOwner(), p1, filled ? fSolid : fUnfilled, p2));
}

void TFigureWorkSpace::CreateEllipse(QPointF p1, QPointF p2, bool filled) {
  AfterCreate(manager_->CreateEllipse(TargetOwner(), p1, filled ? fSolid : fUnfilled, p2));
}

void TFigureWorkSpace::CreateArc(QPointF p1, QPointF p2, int quadrant) {
  AfterCreate(manager_->CreateArc(TargetOwner(), p1, quadrant, p2));
}

void TFigureWorkSpace::CreatePolygon(const TDoublePtList& points, bool filled) {
  AfterCreate(manager_->CreatePolygon(TargetOwner(), points, filled ? fSolid : fUnfilled));
}

void TFigureWorkSpace::CreatePolyline(const TDoublePtList& points) {
  AfterCreate(manager_->CreatePolyline(TargetOwner(), points));
}

void TFigureWorkSpace::CreateText(QPointF p, const QString& text, const FontSpec& font) {
  AfterCreate(manager_->CreateText(TargetOwner(), p, font, text));
}

void TFigureWorkSpace::InsertPicture(QPointF p, const QString& fileName) {
  TPictureElement* picture = manager_->CreatePicture(TargetOwner(), p, fileName);
  // AfterCreate uses the element at once, so a picture that failed to load must stop here, with
  // the selection unchanged.
  if (!picture) {
    ui::showWarning(QStringLiteral("Error: Unable to load image"), QStringLiteral("Error"));
    return;
  }
  AfterCreate(picture);
}

// --- editing the selection

void TFigureWorkSpace::MoveSelection(double dx, double dy) {
  for (const auto& frame : selection_) manager_->MoveElement(frame->Component, dx, dy);
  RefreshAfterEdit();
}

// Ctrl moves by one grid step, otherwise by one screen pixel converted to world units. A current
// vertex moves alone; without one, all selected elements move.
void TFigureWorkSpace::Nudge(int key, Qt::KeyboardModifiers shift) {
  QPointF offset;
  if (shift.testFlag(Qt::ControlModifier)) {
    const double gx = grid_->GridSizeX();
    const double gy = grid_->GridSizeY();
    switch (key) {
      case Qt::Key_Left: offset = {-gx, 0}; break;
      // World y grows upwards, pixel y downwards, so Up has opposite signs in the two branches.
      case Qt::Key_Up: offset = {0, gy}; break;
      case Qt::Key_Right: offset = {gx, 0}; break;
      case Qt::Key_Down: offset = {0, -gy}; break;
      default: return;
    }
  } else {
    QPoint pixels;
    switch (key) {
      case Qt::Key_Left: pixels = {-1, 0}; break;
      case Qt::Key_Up: pixels = {0, -1}; break;
      case Qt::Key_Right: pixels = {1, 0}; break;
      case Qt::Key_Down: pixels = {0, 1}; break;
      default: return;
    }
    offset = manager_->ViewPort().WindowSizeToWorld(pixels.x(), pixels.y());
  }
  const int current = CurrentVertex();
  if (current >= 0 && !selection_.empty()) {
    TGrabber* handle = vertexHandles_[static_cast<size_t>(current)];
    // The handle moves first and its resulting position is what the vertex gets; RefreshAfterEdit
    // then builds the handles again from the points.
    handle->MoveBy(offset.x(), offset.y());
    TDoublePtList points;
    manager_->GetPoints(selection_.front()->Component, points);
    if (current < points.Count()) {
      points.SetPoint(current, DoublePoint(handle->X, handle->Y));
      manager_->SetPoints(selection_.front()->Component, points);
    }
  } else {
    for (const auto& frame : selection_) manager_->MoveElement(frame->Component, offset.x(), offset.y());
  }
  RefreshAfterEdit();
}

void TFigureWorkSpace::RefreshAfterEdit() {
  RebuildVertexHandles();
  if (vertexHandles_.empty()) RebuildInsertionPoints();
  Redraw();
  UpdateDisplay();
  NotifyEdited();
}

void TFigureWorkSpace::DeleteSelection() {
  ClearSelection(true);
  Redraw();
}

void TFigureWorkSpace::CopySelection(bool cut) {
  if (selection_.empty()) return;
  TElementList list;
  for (const auto& frame : selection_) list.push_back(frame->Component);
  TKRVFigure::CopyElementsToClipboard(figure_, list);
  if (cut) DeleteSelection();
}

void TFigureWorkSpace::PasteFromClipboard() {
  ClearSelection(false);
  TAbstractElement* last = figure_.ElementCount() > 0 ? figure_.Element(figure_.ElementCount() - 1) : nullptr;
  figure_.PasteFromClipboard();
  TAbstractElement* now = figure_.ElementCount() > 0 ? figure_.Element(figure_.ElementCount() - 1) : nullptr;
  // A changed last element is the sign that something was pasted, and only that one gets selected.
  // If it is the same as before, nothing is selected.
  if (now && now != last) AddToSelection(now);
  Redraw();
}

void TFigureWorkSpace::ChangeZOrder(int how) {
  if (!selection_.empty()) manager_->ChangeZOrder(selection_.front()->Component, how);
  Redraw();
}

void TFigureWorkSpace::SetSelectionColor(bool background, rtl::Color color, bool redraw) {
  for (const auto& frame : selection_) {
    if (background) {
      frame->Component->BackColor = color;
    } else {
      frame->Component->ForeColor = color;
    }
    NotifyEdited();
  }
  // With redraw false the colour shows only at the next Redraw.
  if (redraw) Redraw();
}

void TFigureWorkSpace::SetSelectionLineAttributes(int thickness, int style, int arrows) {
  for (const auto& frame : selection_) {
    // Other elements in the selection are passed over. style and arrows are cast unchecked, so
    // they must be values of the two enums.
    if (auto* line = dynamic_cast<TLineElement*>(frame->Component)) {
      line->Thickness = thickness;
      line->Style = static_cast<TLineStyle>(style);
      line->ArrowStyle = static_cast<TLineArrowStyle>(arrows);
    }
  }
  NotifyEdited();
  Redraw();
}

void TFigureWorkSpace::SetSelectionFont(const FontSpec& font) {
  for (const auto& frame : selection_) {
    if (auto* text = dynamic_cast<TTextElement*>(frame->Component)) {
      text->SetFontName(font.face);
      text->SetFontSize(font.pointSize);
    }
  }
  NotifyEdited();
  Redraw();
}

// --- keys

void TFigureWorkSpace::KeyDown(int key, Qt::KeyboardModifiers shift) {
  // Drops other flags such as KeypadModifier, which would otherwise keep the Enter key of the
  // number pad from reaching the palette.
  const Qt::KeyboardModifiers held = shift & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
  if (IsPaletteLetter(key)) {
    const bool ctrlOnly = held == Qt::ControlModifier;
    if (held == Qt::NoModifier || (ctrlOnly && (key == Qt::Key_T || key == Qt::Key_F || key == Qt::Key_B)))
      link_->PaletteKey(key, shift);
    // Returns even when nothing was passed on, so Ctrl+A or Ctrl+V starts no tool and does nothing
    // else here.
    return;
  }
  switch (key) {
    case Qt::Key_Space:
      ClearSelection(false);
      Redraw();
      break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: Nudge(key, shift); break;
    case Qt::Key_Insert:
      if (!vertexHandles_.empty()) InsertVertex(held.testFlag(Qt::AltModifier));
      break;
    case Qt::Key_Delete:
      // With vertex handles the release deletes the current vertex, not the element.
      if (vertexHandles_.empty()) DeleteSelection();
      break;
    default: break;
  }
}

void TFigureWorkSpace::KeyUp(int key, Qt::KeyboardModifiers shift) {
  if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift.testFlag(Qt::ShiftModifier))) {
    SelectPrevious();
  } else if (key == Qt::Key_Tab) {
    SelectNext();
  } else if (key == Qt::Key_Delete) {
    if (!vertexHandles_.empty()) {
      DeleteVertex();
    } else {
      // The key press has normally deleted the elements already, so this finds an empty selection.
      DeleteSelection();
    }
  }
}

// --- mouse

void TFigureWorkSpace::ImageMouse(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel) {
  ui::guarded("Figure mouse", [&] {
    const QPointF p = WorldOf(pixel);
    switch (type) {
      case QEvent::MouseButtonPress:
        image_->setFocus();
        link_->MouseDown(button, shift, p.x(), p.y());
        break;
      case QEvent::MouseMove:
        link_->ClearStatusText();
        link_->MouseMove(shift, p.x(), p.y());
        break;
      case QEvent::MouseButtonRelease: link_->MouseUp(button, shift, p.x(), p.y()); break;
      default: break;
    }
  });
}

// Top and bottom are tested first, so a corner counts as one of them and changes only the height.
int TFigureWorkSpace::SizerZone(QPoint pos) const {
  const int e = sizer_->bevelExtent();
  if (pos.y() < e) return zoneTop;
  if (pos.y() > sizer_->height() - e) return zoneBottom;
  if (pos.x() < e) return zoneLeft;
  if (pos.x() > sizer_->width() - e) return zoneRight;
  return zoneNone;
}

void TFigureWorkSpace::SizerMouse(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
  ui::guarded("Figure frame", [&] {
    if (type == QEvent::MouseButtonPress) {
      sizerZone_ = SizerZone(pos);
      switch (sizerZone_) {
        // Remembers how far the pointer is from the grabbed edge, so the edge doesn't jump to the
        // pointer when the drag starts.
        case zoneTop: sizerGrabY_ = pos.y(); break;
        case zoneBottom: sizerGrabY_ = sizer_->height() - pos.y(); break;
        case zoneRight: sizerGrabX_ = sizer_->width() - pos.x(); break;
        case zoneLeft: sizerGrabX_ = pos.x(); break;
        default: break;
      }
      return;
    }
    if (type == QEvent::MouseButtonRelease) {
      sizerZone_ = zoneNone;
      return;
    }
    if (buttons == Qt::NoButton || sizerZone_ == zoneNone) {
      const int zone = SizerZone(pos);
      sizer_->setCursor(zone == zoneNone ? Qt::ArrowCursor
                                         : (zone == zoneTop || zone == zoneBottom ? Qt::SizeVerCursor : Qt::SizeHorCursor));
      return;
    }
    ResizeFromSizer(pos);
  });
}

void TFigureWorkSpace::ResizeFromSizer(QPoint pos) {
  const int e = sizer_->bevelExtent();
  QRect panel = sizer_->geometry();
  // The figure's side may change by this much and stay within 1..TKRVFigure::kMaxSide.
  const auto bounded = [e](int side, int growth) {
    const int figureSide = side - 2 * e;
    // Returns the allowed part of the growth: for a figure side of 200 and a growth of -250, the
    // clamp turns -50 into 1, so the result is -199.
    return std::clamp(figureSide + growth, 1, TKRVFigure::kMaxSide) - figureSide;
  };
  switch (sizerZone_) {
    case zoneTop: {
      // pos is measured from the frame's top, which moves with the drag. Grabbed at 1 and pulled
      // to -9, the growth is 1 - (-9) = 10; setTop keeps the bottom edge in place.
      const int growth = bounded(panel.height(), sizerGrabY_ - pos.y());
      panel.setTop(panel.top() - growth);
      break;
    }
    case zoneBottom: {
      const int growth = bounded(panel.height(), pos.y() + sizerGrabY_ - panel.height());
      // Growth at the bottom or the left also shifts the figure through MoveFigure; at the top and
      // right it doesn't. The bounded value is used, so nothing shifts once the side has reached
      // its limit.
      if (growth != 0) manager_->MoveFigure(0, growth);
      panel.setHeight(panel.height() + growth);
      break;
    }
    case zoneRight: {
      const int growth = bounded(panel.width(), pos.x() + sizerGrabX_ - panel.width());
      panel.setWidth(panel.width() + growth);
      break;
    }
    case zoneLeft: {
      const int pointerX = sizer_->mapToParent(pos).x();
      const int growth = bounded(panel.width(), panel.left() - (pointerX - sizerGrabX_));
      if (growth != 0) manager_->MoveFigure(growth, 0);
      panel.setLeft(panel.left() - growth);
      break;
    }
    default: return;
  }
  if (panel == sizer_->geometry()) return;
  sizer_->setGeometry(panel);
  image_->setGeometry(e, e, panel.width() - 2 * e, panel.height() - 2 * e);
  ImageResized();
}

// --- colours

QColorDialog& TFigureWorkSpace::ColorDialog() {
  if (!colorDialog_) {
    colorDialog_ = new QColorDialog(this);
    if (TdmATResources* resources = TdmATResources::Instance()) {
      for (int i = 0; i < QColorDialog::customCount(); ++i) {
        const QString value = resources->Store().readString(QStringLiteral("TfrmInspect"),
                                                            QStringLiteral("Color%1").arg(QChar(u'A' + i)));
        // A missing or unreadable value gives an invalid QColor and leaves the dialog's own colour
        // in that slot.
        if (QColor(value).isValid()) QColorDialog::setCustomColor(i, QColor(value));
      }
    }
  }
  return *colorDialog_;
}

// Uses the same keys as ColorDialog, slot 0 as ColorA and slot 2 as ColorC, and the #rrggbb text
// of name(), which QColor can read back. Does nothing without the resources object.
void TFigureWorkSpace::SaveCustomColors() {
  TdmATResources* resources = TdmATResources::Instance();
  if (!resources) return;
  for (int i = 0; i < QColorDialog::customCount(); ++i)
    resources->Store().writeString(QStringLiteral("TfrmInspect"), QStringLiteral("Color%1").arg(QChar(u'A' + i)),
                                   QColorDialog::customColor(i).name());
}

}  // namespace krv::fig
