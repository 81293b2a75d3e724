// The graph's mouse and keys: blob drags, focus and following, plot clicks, label
// hover, the hover hint, the cursor shape; and clearing and copying parts.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <limits>

#include "graph/free_parts.h"
#include "graph/graph_axis.h"
#include "graph/graph_blob.h"
#include "graph/graph_control.h"
#include "graph/graph_hint_window.h"
#include "graph/graph_label.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {
// Reach in pixels around plots and shapes. The tests against it are strict, so a distance of
// exactly 3.5 misses.
constexpr double kHitReach = 3.5;
}

// Clears the raw pointers that the handlers below keep between events. Code that runs callbacks
// compares these members again afterwards, and that check works only if a part going away is
// reported here.
void TQXCustomGraph::ForgetPart(TQXGraphPart* part) {
  if (dragBlob_ == part) dragBlob_ = nullptr;
  if (focusedBlob_ == part) focusedBlob_ = nullptr;
  if (followBlob_ == part) followBlob_ = nullptr;
  if (hoverLabel_ == part) hoverLabel_ = nullptr;
  if (clickedPlot_ == part) clickedPlot_ = nullptr;
}

void TQXCustomGraph::SetFocusedBlob(TQXGraphBlob* blob) {
  // The member is emptied before the old blob is told, so code run by DoFocusLost finds no focused
  // blob. A null blob, or one of another graph, then leaves the focus empty.
  if (TQXGraphBlob* previous = focusedBlob_) {
    focusedBlob_ = nullptr;
    previous->DoFocusLost();
  }
  if (!blob || blob->GetGraph() != this) return;
  focusedBlob_ = blob;
  blob->DoFocusGained();
  // The blob gets its own location back: the call reports the bsFocus state and asks for no new
  // place.
  blob->MoveTo(bsFocus, blob->LocationX(), blob->LocationY());
}

// Walks the visible, movable tab stops in blob order. With stops A, B, C, going on from B gives C
// and from C gives null, which ends the walk. A start that is no stop, null included, enters at A
// going forward and at C going back.
TQXGraphBlob* TQXCustomGraph::TabStopBlob(const TQXGraphBlob* from, bool next) const {
  std::vector<TQXGraphBlob*> stops;
  for (int i = 0; i < GetBlobCount(); ++i) {
    auto* blob = static_cast<TQXGraphBlob*>(GetBlob(i));
    if (blob->TabStop && blob->Visible() && blob->CanMove) stops.push_back(blob);
  }
  const auto focused = std::find(stops.begin(), stops.end(), from);
  if (focused == stops.end()) {
    if (stops.empty()) return nullptr;
    return next ? stops.front() : stops.back();
  }
  if (next) return focused + 1 == stops.end() ? nullptr : *(focused + 1);
  return focused == stops.begin() ? nullptr : *(focused - 1);
}

bool TQXCustomGraph::focusNextPrevChild(bool next) {
  TQXGraphBlob* target = nullptr;
  ui::guarded("Graph", [&] {
    if (!hasFocus() || !focusedBlob_ || !focusedBlob_->TabStop) return;
    target = TabStopBlob(focusedBlob_, next);
    if (target) SetFocusedBlob(target);
  });
  // Without a further stop QWidget moves the focus on, so Tab can leave the graph after its last
  // blob.
  return target || QWidget::focusNextPrevChild(next);
}

void TQXCustomGraph::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void TQXCustomGraph::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
  const bool forward = event->reason() == Qt::TabFocusReason;
  // Focus that comes by a click or from code picks no blob here; for a click, mousePressEvent
  // chooses it.
  if (!forward && event->reason() != Qt::BacktabFocusReason) return;
  ui::guarded("Graph", [&] {
    // Entering by keys starts at the end the walk comes from; a drawing tool's cursor
    // (no tab stop) keeps the focus it has.
    if (focusedBlob_ && !focusedBlob_->TabStop) return;
    TQXGraphBlob* first = TabStopBlob(nullptr, forward);
    if (first && first != focusedBlob_) SetFocusedBlob(first);
  });
}

void TQXCustomGraph::SetFollowBlob(TQXGraphBlob* blob) {
  followBlob_ = nullptr;
  // Only a blob in this graph's own list is taken; null or a foreign blob ends the following.
  for (int i = 0; i < GetBlobCount(); ++i)
    if (GetBlob(i) == blob) followBlob_ = blob;
}

// Takes pixels but tests in axis values; the first blob in list order that reports a hit wins. The
// following blob is passed over in the loop, since it moves with the pointer and would cover the
// others. It is the answer when nothing else is hit, without a hit test of its own.
TQXGraphBlob* TQXCustomGraph::BlobAt(int x, int y) {
  const TQXGraphPt v = PixelToValue(x, y);
  for (int i = 0; i < GetBlobCount(); ++i) {
    auto* blob = static_cast<TQXGraphBlob*>(GetBlob(i));
    if (!blob->Visible() || blob == followBlob_) continue;
    if (TQXGraphBlob* hit = blob->HitTest(v.X, v.Y)) return hit;
  }
  if (followBlob_ && followBlob_->Visible()) return followBlob_;
  return nullptr;
}

void TQXCustomGraph::DoPlotMouseDown(double x, double y) { emit PlotMouseDown(x, y); }

void TQXCustomGraph::DoPlotRightMouseDown(int pixelX, int pixelY, double x, double y) {
  emit PlotRightMouseDown(pixelX, pixelY, x, y);
}

// Qt sends this event in place of the second press, so that press grabs no blob and picks no plot.
void TQXCustomGraph::mouseDoubleClickEvent(QMouseEvent*) {
  ui::guarded("Graph", [&] {
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    emit DblClick();
  });
}

void TQXCustomGraph::mousePressEvent(QMouseEvent* event) {
  ui::guarded("Graph", [&] {
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    emit ImageMouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
    const TQXGraphPt v = PixelToValue(pos.x(), pos.y());
    if (event->button() == Qt::LeftButton) {
      TQXGraphBlob* blob = BlobAt(pos.x(), pos.y());
      // A blob that cannot move is held too: it gets bsPress and bsRelease, but mouseMoveEvent
      // does not drag it.
      dragBlob_ = blob;
      if (blob) {
        if (blob->CanMove) {
          SetFocusedBlob(blob);
          // Keeps the grabbed spot under the pointer. A blob at (100, 50) pressed at (105, 52)
          // gives (5, 2), and a move to (125, 62) then asks for (120, 60).
          grabOffset_ = pos - QPoint(blob->ViewX(), blob->ViewY());
          if (!blob->ShowCursor) setCursor(Qt::BlankCursor);
        }
        // The focus change runs blob code that may end the hold, so the press is passed on only if
        // this blob is still the one held.
        if (dragBlob_ == blob) blob->MoveTo(bsPress, blob->LocationX(), blob->LocationY());
      } else {
        if (focusedBlob_ && !focusedBlob_->StickyFocus) SetFocusedBlob(nullptr);
        clickedPlot_ = nullptr;
        double best = kHitReach;
        for (int i = 0; i < GetPlotCount(); ++i) {
          const double d = GetPlot(i)->HitDistance(pos.x(), pos.y());
          // Negative distances mean no hit. The nearest plot wins and a tie keeps the earlier one:
          // 3.0, 1.2, 1.2 picks the second. clickedPlot_ is set before DoPlotMouseDown, so its
          // receivers can rely on it.
          if (d >= 0 && d < best) {
            best = d;
            clickedPlot_ = GetPlot(i);
          }
        }
        DoPlotMouseDown(v.X, v.Y);
      }
    } else if (event->button() == Qt::RightButton) {
      DoPlotRightMouseDown(pos.x(), pos.y(), v.X, v.Y);
    }
  });
}

// Moves the hover to the last label in the list that is hit, leaving the old one before entering
// the new. Staying on the same label raises no events. The result says whether a handler asked for
// a repaint.
bool TQXCustomGraph::hoverLabels(int x, int y) {
  TQXGraphLabel* hit = nullptr;
  for (int i = GetLabelCount() - 1; i >= 0 && !hit; --i) {
    auto* label = static_cast<TQXGraphLabel*>(GetLabel(i));
    if (label->HitTest(x, y)) hit = label;
  }
  if (hit && hit == hoverLabel_) return false;
  bool update = false;
  if (TQXGraphLabel* previous = hoverLabel_) {
    hoverLabel_ = nullptr;
    emit LabelLeave(previous, update);
    if (previous->OnLeave) previous->OnLeave(*this, *previous, update);
  }
  if (hit) {
    hoverLabel_ = hit;
    emit LabelEnter(hit, update);
    // The handlers may free the label: only call its own event while it is still hovered.
    if (hoverLabel_ == hit && hit->OnEnter) hit->OnEnter(*this, *hit, update);
  }
  return update;
}

void TQXCustomGraph::mouseMoveEvent(QMouseEvent* event) {
  ui::guarded("Graph", [&] {
    const QPoint pos = event->position().toPoint();
    emit ImageMouseMove(event->modifiers(), pos.x(), pos.y());
    const TQXGraphPt v = PixelToValue(pos.x(), pos.y());
    bool changed = false;
    if (followBlob_ && followBlob_->Visible()) {
      followBlob_->MoveTo(bsFollow, v.X, v.Y);
      changed = true;
    }
    // The button state is checked as well, so a blob still held after a missed release does not
    // stick to the pointer. Labels are not hovered during a drag.
    const bool dragging = dragBlob_ && dragBlob_->Visible() && (event->buttons() & Qt::LeftButton);
    if (!dragging) {
      changed |= hoverLabels(pos.x(), pos.y());
    } else if (dragBlob_->CanMove) {
      const QPoint at = pos - grabOffset_;
      const TQXGraphPt target = PixelToValue(at.x(), at.y());
      dragBlob_->MoveTo(bsDrag, target.X, target.Y);
      changed = true;
    }
    // PlotMouseMove goes out only for moves that changed nothing here; with a visible following
    // blob it is therefore not sent.
    if (changed) repaint();
    else emit PlotMouseMove(event->modifiers(), v.X, v.Y);
    if (event->buttons() == Qt::NoButton && event->modifiers() == Qt::NoModifier) UpdateHint(pos);
    updateCursor(pos);
  });
}

void TQXCustomGraph::mouseReleaseEvent(QMouseEvent* event) {
  ui::guarded("Graph", [&] {
    const QPoint pos = event->position().toPoint();
    emit ImageMouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
    if (TQXGraphBlob* blob = dragBlob_) {
      // Cleared first, so code run by the release finds no drag under way and updateCursor below
      // can show the pointer again.
      dragBlob_ = nullptr;
      blob->MoveTo(bsRelease, blob->LocationX(), blob->LocationY());
    }
    updateCursor(pos);
  });
}

// A hover hint belongs to the pointer's place on the graph: it goes when the pointer leaves.
void TQXCustomGraph::leaveEvent(QEvent* event) {
  ui::guarded("Graph", [&] {
    if (hintWindow_) hintWindow_->hide();
    // The pointer left the graph whichever way: a hovered label is left with it (no
    // label is at a point this far off).
    constexpr int nowhere = std::numeric_limits<int>::min() / 4;
    if (hoverLabels(nowhere, nowhere)) repaint();
    QWidget::leaveEvent(event);
  });
}

void TQXCustomGraph::keyPressEvent(QKeyEvent* event) {
  ui::guarded("Graph", [&] {
    int key = event->key();
    emit KeyDown(key, event->modifiers());
    // A key that is 0 once KeyDown returns counts as handled: neither the focused blob nor QWidget
    // gets it.
    if (key == 0) {
      event->accept();
      return;
    }
    int dx = 0, dy = 0;
    switch (key) {
      case Qt::Key_Left: dx = -1; break;
      // Steps count upwards as positive, the reverse of pixel rows.
      case Qt::Key_Up: dy = 1; break;
      case Qt::Key_Right: dx = 1; break;
      case Qt::Key_Down: dy = -1; break;
      default: QWidget::keyPressEvent(event); return;
    }
    if (focusedBlob_ && focusedBlob_->Visible() && focusedBlob_->CanMove) {
      focusedBlob_->MoveByStep(dx, dy);
      event->accept();
    } else {
      QWidget::keyPressEvent(event);
    }
  });
}

void TQXCustomGraph::updateCursor(QPoint pos) {
  const PixelRect& p = PlotRect();
  const bool insidePlot = pos.x() > p.Left && pos.x() < p.Right && pos.y() > p.Top && pos.y() < p.Bottom;
  // The pointer is hidden for a following blob only strictly inside the plot rectangle, but for a
  // dragged one everywhere. The hand below needs followBlob_ to be null, because BlobAt falls back
  // to a visible following blob at any point.
  const bool hide = (followBlob_ && followBlob_->Visible() && !followBlob_->ShowCursor && insidePlot) ||
                    (dragBlob_ && dragBlob_->Visible() && dragBlob_->CanMove && !dragBlob_->ShowCursor);
  if (hide) setCursor(Qt::BlankCursor);
  else if (!followBlob_ && BlobAt(pos.x(), pos.y())) setCursor(Qt::PointingHandCursor);
  else unsetCursor();
}

void TQXCustomGraph::UpdateHint(QPoint pixel) {
  const TQXGraphPart* candidate = nullptr;
  double distance = -1;
  for (int i = GetShapeCount() - 1; i >= 0 && !candidate; --i) {
    TQXGraphPart* shape = GetShape(i);
    if (shape->Hint().isEmpty()) continue;
    const double d = shape->HitDistance(pixel.x(), pixel.y());
    if (d >= 0 && d < kHitReach) {
      candidate = shape;
      // A shape within reach counts as 1.75 away, half the reach, whatever its real distance. A
      // plot at 1.0 then takes the hint from it, while one at 2.0 does not.
      distance = 1.75;
    }
  }
  for (int i = GetPlotCount() - 1; i >= 0; --i) {
    TQXGraphPart* plot = GetPlot(i);
    if (plot->Hint().isEmpty()) continue;
    const double d = plot->HitDistance(pixel.x(), pixel.y());
    if (d < 0 || d >= kHitReach) continue;
    if (distance >= 0 && distance <= d) continue;
    candidate = plot;
    distance = d;
  }
  if (!candidate) {
    if (hintWindow_) hintWindow_->hide();
    return;
  }
  if (!hintWindow_) hintWindow_ = new TQXGraphHintWindow(this);
  hintWindow_->ShowHint(candidate->Hint(), mapToGlobal(pixel));
}

// ---- clearing and copying parts ----

void TQXCustomGraph::clearList(TQXGraphPartKind kind, int keepTag) {
  // Collected first, because freeing parts while counting through the list would shift the
  // indexes. With keepTag 5 only parts tagged 5 stay; 0 keeps none, not even parts whose Tag is 0.
  std::vector<TQXGraphPart*> doomed;
  for (int i = 0; i < count(kind); ++i) {
    TQXGraphPart* part = at(kind, i);
    if (keepTag == 0 || part->Tag() != keepTag) doomed.push_back(part);
  }
  FreeParts(doomed);
}

void TQXCustomGraph::ClearRegions(int keepTag) {
  clearList(TQXGraphPartKind::Region, keepTag);
  Changed();
}

void TQXCustomGraph::ClearPlots(int keepTag) { clearList(TQXGraphPartKind::Plot, keepTag); }

void TQXCustomGraph::ClearLabels(int keepTag) { clearList(TQXGraphPartKind::Label, keepTag); }

void TQXCustomGraph::ClearShapes(int keepTag) { clearList(TQXGraphPartKind::Shape, keepTag); }

void TQXCustomGraph::ClearControls(int keepTag) {
  // A widget may free another with it: hold them weakly.
  std::vector<QPointer<QWidget>> doomed;
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    // The hint window is a child widget as well, but hintWindow_ still points to it, so it must
    // stay.
    if (!widget || widget == hintWindow_) continue;
    if (keepTag == 0 || widget->property("Tag").toInt() != keepTag) doomed.emplace_back(widget);
  }
  for (const QPointer<QWidget>& widget : doomed) delete widget.data();
  Changed();
}

void TQXCustomGraph::ClearParts(int keepTag) {
  ClearRegions(keepTag);
  ClearPlots(keepTag);
  ClearLabels(keepTag);
  ClearControls(keepTag);
  ClearShapes(keepTag);
}

void TQXCustomGraph::ClearAll() { ClearParts(0); }

void TQXCustomGraph::CopyParts(QObject* source, const std::vector<int>& tags) {
  if (!source) return;
  for (QObject* child : OwnerOfParts(source)->children()) {
    auto* part = dynamic_cast<TQXGraphPart*>(child);
    if (!part || std::find(tags.begin(), tags.end(), part->Tag()) == tags.end()) continue;
    try {
      std::unique_ptr<TQXGraphPart> copy = part->Clone();
      // The copy stays in the unique_ptr until the transfer has succeeded; if TransferTo throws,
      // it is freed here and the loop goes on with the next part.
      copy->TransferTo(this);
      copy.release();  // owned by this graph now
    } catch (...) {
      // A part that cannot be copied is left out.
    }
  }
}

void TQXCustomGraph::SwapAxes() {
  // The axis objects themselves change places, so each must be given the orientation of its new
  // role: 0 for X, 1 for Y.
  std::swap(axisX_, axisY_);
  axisX_->SetOrientation(0);
  axisY_->SetOrientation(1);
  Changed();
}

}  // namespace krv
