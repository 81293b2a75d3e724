// The XY cursor's side of its placed controls: the field in the text, the point it
// sets up on the graph, the keys of that graph, the answer mark and the enlarged
// window's point.
#include <QKeyEvent>

#include "answers/answer_look.h"
#include "charts/point_cursor.h"
#include "charts/xy_cursor.h"
#include "charts/xy_graph.h"
#include "charts/xy_grapher_window.h"
#include "core/variant.h"
#include "document/control_info.h"
#include "document/problem.h"
#include "expr/value_text.h"
#include "graph/graph_label.h"
#include "graph/xy_graph_control.h"
#include "platform/rtl/color.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {

// Ties the cursor's field in the text to a point on the graph control. NewControl makes the field,
// and RefreshControl links it to the graph once a control is there and lets SetUpPoint create the
// point. From then on moves arrive in PointMoved, which updates the response and the field's text.
// Finish replaces the on-screen point with an answer mark. The enlarged window works on a point of
// its own, filled by EnlargeCreated and copied back by EnlargeOK.
constexpr const char* kXyCursorPlacedGuard = "XY cursor";

// A tick spacing to snap to; 1 when it fails.
double SnapInterval(TKRVExpression& spacing) {
  double value = 1;
  return TryEvaluateNumber(spacing, value) ? value : 1;
}

}  // namespace

QWidget* TKRVXYCursor::NewControl(rt::RichView& view, const QStringList&, const QString& property) {
  // Held by a unique_ptr until the end, so an exception during the set-up frees the field; release
  // then passes it to the caller.
  auto field = std::make_unique<TKRVXYEdit>(this);
  field->SetUp(view, *this, property, Show);
  if (InBuilder()) {
    double x = 0, y = 0;
    // Here one failing coordinate resets both, unlike in Generate: a start x of 3 with a failing y
    // shows (0,0).
    if (!TryEvaluateNumber(StartX, x) || !TryEvaluateNumber(StartY, y)) x = y = 0;
    field->ShowMarkup(PointText(x, y));
  } else if (SamePropertyName(property, "output")) {
    field->ShowMarkup(CorrectAnswerText());
  } else if (SamePropertyName(property, "response")) {
    field->ShowMarkup(PointText(ResponseX, ResponseY));
  } else if (property.isEmpty() && Graph() && pointCursor_ && !Printing()) {
    // pointCursor_ can follow one on-screen point only, so a second answer field is reported while
    // a point exists. The field is returned all the same.
    ui::showError(QStringLiteral("Attempt to create to XY-Cursors at the same time."));
  }
  return field.release();
}

void TKRVXYCursor::RefreshControl(rt::RichView&, QWidget* control, int& verticalOffset) {
  auto* field = dynamic_cast<TKRVXYEdit*>(control);
  if (!field) return;
  const bool builder = InBuilder();
  const bool answerField = !field->IsPropertyDisplay;
  if (builder && answerField) {
    CanvasFont font = field->FormulaFont();
    // Italics tell the author in the builder that Show is off.
    font.spec.italic = !Show;
    field->SetFormulaFont(font);
  }
  TKRVXYGraph* graph = Graph();
  if (!builder && answerField && Done() && Printing()) {
    // A finished exercise does not pass through the linking branch below, yet ShowAnswerMark needs
    // the field's graph control to draw on.
    if (!field->GraphControl && graph) field->GraphControl = graph->ActiveControl();
    ShowAnswerMark(*field);
    field->SetFieldColor(rtl::toQColor(FinishedColorOf(Problem())));
    field->ShowMarkup(Correct() ? PointText(ResponseX, ResponseY) : CorrectAnswerText());
  } else if (!builder && answerField && !Done() && graph && !field->GraphControl) {
    // While the graph has no control the field stays unlinked, and the next refresh tries again.
    // Once linked, the condition above keeps SetUpPoint from running twice for the same field.
    if (TKRVXYGraphControl* graphControl = graph->ActiveControl()) {
      field->GraphControl = graphControl;
      SetUpPoint(*graphControl, *field);
    }
  }
  // An answer field with Show off and no width is left alone outside the builder, so it takes up
  // no room in the text.
  if ((Show && answerField) || builder || field->width() > 0) {
    field->SetAutoSize(true);
    verticalOffset = 1 - field->Descent();
  }
}

void TKRVXYCursor::SetUpPoint(TKRVXYGraphControl& control, TKRVCursorEdit& field) {
  control.setEnabled(true);
  if (ClearMarks) RemoveAnswerMarks(control);
  if (TKRVXYGraph* graph = Graph()) {
    // Both handlers capture this object, so hookedControl_ records where they were set for
    // ReleaseEnlargedWindow to find them.
    graph->OnEnlargeCreated = [this](TFrmXYGrapher& window) { EnlargeCreated(window); };
    graph->OnEnlargeOK = [this](TFrmXYGrapher& window) { EnlargeOK(window); };
    hookedControl_ = &control;
  }
  // An existing point for the current target, screen or print, is kept, so that a second field
  // does not add another.
  if (ActivePointCursor()) return;
  auto* point = new TKRVXYPointCursor(&control);
  (Printing() ? printPointCursor_ : pointCursor_) = point;
  point->SetMode(TKRVXYPointCursor::mdPlaced);
  // The field may be destroyed while the point lives on. The QPointer then gives null, which
  // PointMoved accepts.
  point->OnMoved = [this, shown = QPointer<TKRVCursorEdit>(&field)](TQXGraphBlob&, double& x, double& y,
                                                                  TQXGraphBlobState) { PointMoved(x, y, shown); };
  auto focusChanged = [this, point](TQXGraphBlob&) {
    // The comparison keeps a print point, or one that Reset has let go of, from reporting a change
    // to the problem.
    if (point == pointCursor_ && Problem()) Problem()->DoChange();
  };
  point->OnFocusGained = focusChanged;
  point->OnFocusLost = focusChanged;
  point->SetVisible(true);
  if (TKRVXYGraph* graph = Graph()) {
    point->SetSnapIntervalX(SnapInterval(graph->XAxis.TickSpacing));
    point->SetSnapIntervalY(SnapInterval(graph->YAxis.TickSpacing));
  }
  // Starts at the response and not at the start expressions, so an answer restored by LoadState
  // reappears where it was; for a new exercise Generate has put the start values there.
  point->MoveTo(bsFollow, ResponseX, ResponseY);
  field.Point = point;
  point->SetFocused(true);
  // The point is the connection's context object, so Qt drops the handler when the point is
  // deleted.
  QObject::connect(&control, &TQXCustomGraph::KeyDown, point,
                   [this, shown = QPointer<TKRVCursorEdit>(&field)](int& key, Qt::KeyboardModifiers) {
                     ui::guarded(kXyCursorPlacedGuard, [&] {
                       if (GraphKeyDown(key, shown)) key = 0;
                     });
                   });
  // The point is placed from the beginning, so it counts as an answer even if the student never
  // moves it.
  if (!Printing()) SetEmpty(false);
}

void TKRVXYCursor::PointMoved(double x, double y, TKRVCursorEdit* field) {
  // While input is not accepted the response stays fixed, though the field still shows the point's
  // position.
  if (Problem() && Problem()->AcceptsInput()) {
    ResponseX = x;
    ResponseY = y;
  }
  if (field) field->ShowMarkup(PointText(x, y));
}

bool TKRVXYCursor::GraphKeyDown(int key, QWidget* field) {
  return PointAnswerKeyDown(*this, ActivePointCursor(), key, field);
}

// ---- the check road's steps that touch the controls

void TKRVXYCursor::ShowCorrectAnswer(TKRVControlInfo& info) {
  TKRVInputObject::ShowCorrectAnswer(info);
  if (Problem()) Problem()->SetIncorrectShown(true);
  if (auto* field = dynamic_cast<TKRVXYEdit*>(info.control.data())) field->ShowMarkup(CorrectAnswerText());
}

void TKRVXYCursor::ClearAnswer(TKRVControlInfo& info) {
  TKRVInputObject::ClearAnswer(info);
  double x = 0, y = 0;
  // As in Generate, each coordinate falls back to 0 by itself.
  if (!TryEvaluateNumber(StartX, x)) x = 0;
  if (!TryEvaluateNumber(StartY, y)) y = 0;
  if (TKRVXYPointCursor* point = ActivePointCursor()) point->MoveTo(bsFollow, x, y);
}

void TKRVXYCursor::Finish(TKRVControlInfo& info) {
  TKRVInputObject::Finish(info);
  auto* field = dynamic_cast<TKRVCursorEdit*>(info.control.data());
  if (field) ShowAnswerMark(*field);
  // From here on GetWinControl returns null and StoreResponse leaves the response as it is, since
  // both depend on pointCursor_.
  FreeOnScreenPoint();
  ReleaseEnlargedWindow();
  if (field) field->SetFieldColor(rtl::toQColor(FinishedColorOf(Problem())));
}

void TKRVXYCursor::Reset() {
  TKRVInputObject::Reset();
  ForgetParts();
}

void TKRVXYCursor::ForgetParts() {
  // The parts are let go of, not deleted. With the pointers null, the next SetUpPoint creates a
  // new point and ShowAnswerMark a new mark.
  pointCursor_ = nullptr;
  printPointCursor_ = nullptr;
  markLabel_ = nullptr;
  printMarkLabel_ = nullptr;
  markHint_.Close();
}

void TKRVXYCursor::FreeOnScreenPoint() {
  delete pointCursor_.data();
  pointCursor_ = nullptr;
}

QWidget* TKRVXYCursor::GetWinControl(TKRVControlInfo&) {
  return pointCursor_ ? pointCursor_->GetGraph() : nullptr;
}

// ---- the answer mark

void TKRVXYCursor::ShowAnswerMark(TKRVCursorEdit& field) {
  auto* graph = qobject_cast<TQXCustomGraph*>(field.GraphControl.data());
  // An existing mark ends the call, so repeated refreshes of a finished printed field do not pile
  // up marks.
  if (!graph || ActiveMarkLabel()) return;
  double x = 0, y = 0;
  // A right answer is marked where the student put it, a wrong one at the first correct point, or
  // at (0,0) if that cannot be evaluated.
  if (Correct()) {
    x = ResponseX;
    y = ResponseY;
  } else if (const auto point = FirstCorrectPoint()) {
    x = point->first;
    y = point->second;
  }
  TQXGraphLabel* mark = NewAnswerMark(*graph, Correct(), x, y);
  if (Printing()) {
    // The printed mark gets no hover handlers.
    printMarkLabel_ = mark;
    return;
  }
  markLabel_ = mark;
  mark->OnEnter = [this](TQXCustomGraph& sender, TQXGraphLabel& label, bool&) {
    ui::guarded(kXyCursorPlacedGuard, [&] { MarkEntered(sender, label); });
  };
  mark->OnLeave = [this](TQXCustomGraph&, TQXGraphLabel&, bool&) { markHint_.Close(); };
}

void TKRVXYCursor::MarkEntered(TQXCustomGraph& graph, TQXGraphLabel& mark) {
  // The hint is for a wrong, finished answer only. Comparing with markLabel_ also silences a mark
  // that Reset has let go of.
  if (!Done() || Correct() || &mark != markLabel_) return;
  Variant response;
  GetResponse(response);
  markHint_.Show(graph, mark, ValueText(response));
}

// ---- the enlarged window

void TKRVXYCursor::EnlargeCreated(TFrmXYGrapher& window) {
  // With a blank Format the window keeps its own coordinate format.
  if (!Format.trimmed().isEmpty()) window.CoordinateFormat = Format.trimmed();
  if (pointCursor_) {
    window.SetPointCursor(true);
    TKRVXYPointCursor& point = *window.PointCursor();
    point.MoveTo(bsFollow, pointCursor_->LocationX(), pointCursor_->LocationY());
    point.SetSnapIntervalX(pointCursor_->SnapIntervalX());
    point.SetSnapIntervalY(pointCursor_->SnapIntervalY());
    point.SetMode(pointCursor_->Mode());
    point.SetFocused(pointCursor_->Focused());
  }
  window.SetShowPosition(Show);
  if (TKRVXYPointCursor* point = window.PointCursor()) {
    point->ApplyMode();
    point->SetVisible(true);
    window.PointMoved(point->LocationX(), point->LocationY());
    window.UpdatePrompt();
  }
}

void TKRVXYCursor::EnlargeOK(TFrmXYGrapher& window) {
  TKRVXYPointCursor* placed = window.PointCursor();
  // If the exercise was finished while the window was open, the small point is gone and OK changes
  // nothing.
  if (!pointCursor_ || !placed) return;
  pointCursor_->MoveTo(bsFollow, placed->LocationX(), placed->LocationY());
  pointCursor_->SetMode(placed->Mode());
  pointCursor_->SetFocused(placed->Focused());
  pointCursor_->ApplyMode();
  if (TQXCustomGraph* graph = pointCursor_->GetGraph()) graph->Changed();
  pointCursor_->Redraw();
  // A point that comes back without being placed leaves the answer empty, although its location
  // was copied above.
  SetEmpty(pointCursor_->Mode() != TKRVXYPointCursor::mdPlaced);
}

}  // namespace krv
