/*
 * Runs the read-only formula field through which a graph cursor shows its point in the text. SetUp
 * fixes its look and ties its resizing to the input object, and ShowMarkup then fills it. A resize
 * passes through OnResized to PlaceInText, which realigns the text item and tells the object.
 * Focus or a click goes on to the linked graph control and point.
 */
#include "charts/cursor_edit.h"

#include "answers/input_object.h"
#include "document/problem.h"
#include "equation/rv_items.h"
#include "graph/graph_blob.h"
#include "platform/exception_message.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/rtl/color.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {
constexpr const char* kCursorEditGuard = "Cursor field";
constexpr quint32 kAnswerFieldGrey = rtl::RGB(165, 165, 165);
}  // namespace

TKRVCursorEdit::TKRVCursorEdit(QWidget* parent) : TKRVEqEditor(parent) {}

void TKRVCursorEdit::SetUp(rt::RichView& view, TKRVInputObject& object, const QString& property, bool show) {
  TKRVProblem* problem = object.Problem();
  const bool builder = problem && problem->EditMode();
  CanvasFont font = FirstStyleCanvasFont(view.styles());
  if (property.isEmpty()) font.color = kAnswerFieldGrey;
  SetFormulaFont(font);
  if (builder) {
    SetFieldColor(rtl::toQColor(problem->ObjectColor()));
    setEnabled(false);
  } else {
    SetFieldColor(Qt::white);
  }
  SetReadOnly(true);
  EqDocument().SetInterpretFunctions(false);
  SetAutoSize(false);
  IsPropertyDisplay = !property.isEmpty();
  if (show || builder || !property.isEmpty()) resize(1, 1);
  else resize(0, 0);
  // A property display adds no points, since only the answer control stands for the answer. Each
  // call for an answer field adds them, so call it once per field.
  if (property.isEmpty() && problem) problem->AddScore(object.GetPoints());
  // The handler holds the object by reference, so the object must outlive any resize of the field.
  OnResized = [&object](TKRVCursorEdit& field) { PlaceInText(field, object); };
}

void TKRVCursorEdit::ShowMarkup(const QString& markup) {
  try {
    SetText(markup);
    // Clears the message an earlier failure may have left.
    setToolTip({});
  } catch (const std::exception& error) {
    SetText(QStringLiteral("!ERROR"));
    setToolTip(ExceptionMessage(error));
  }
}

void TKRVCursorEdit::SetFieldColor(const QColor& colour) {
  ui::Bevel frame = bevel();
  frame.borderWidth = 2;
  frame.face = colour;
  setBevel(frame);
  setBackground(colour);
}

void TKRVCursorEdit::PlaceInText(TKRVCursorEdit& field, TKRVInputObject& object) {
  if (rt::RichView* view = TKRVNamedObject::FindRichView(field.parentWidget())) {
    if (rt::ControlItem* item = view->controlItemOf(&field)) {
      // With a descent of 5 the shift is -4.
      item->vShift = 1 - field.Descent();
      item->vShiftAbsolute = true;
    }
  }
  object.ControlResized(&field);
}

void TKRVCursorEdit::FocusGraph() {
  // GraphControl turns null by itself when the graph control is destroyed; without an enabled
  // graph the focus stays in the field.
  if (!GraphControl || !GraphControl->isEnabled()) return;
  GraphControl->setFocus(Qt::OtherFocusReason);
  if (Point) Point->SetFocused(true);
}

void TKRVCursorEdit::DoEnter() {
  TKRVEqEditor::DoEnter();
  FocusGraph();
}

void TKRVCursorEdit::MouseDown(Qt::MouseButton button, int x, int y) {
  TKRVEqEditor::MouseDown(button, x, y);
  FocusGraph();
}

void TKRVCursorEdit::resizeEvent(QResizeEvent* event) {
  TKRVEqEditor::resizeEvent(event);
  ui::guarded(kCursorEditGuard, [this] {
    if (OnResized) OnResized(*this);
  });
}

}  // namespace krv
