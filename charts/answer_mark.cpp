/*
 * Puts result marks on a graph and takes them off again, handles the keys of a point answer, and
 * shows a student's response beside a mark. The tag given to a mark when it is made is the only
 * thing RemoveAnswerMarks goes by.
 */
#include "charts/answer_mark.h"

#include <vector>

#include "answers/input_object.h"
#include "answers/response_hint.h"
#include "charts/point_cursor.h"
#include "document/problem.h"
#include "graph/free_parts.h"
#include "graph/graph_control.h"
#include "graph/graph_label.h"
#include "platform/rtl/color.h"

namespace krv {

TQXGraphLabel* NewAnswerMark(TQXCustomGraph& graph, bool correct, double x, double y) {
  auto* mark = new TQXGraphLabel(&graph);
  mark->SetTag(kAnswerMarkTag);
  mark->SetSymbol(grCircle);
  mark->SetSymbolSize(4);
  mark->SetFillSymbol(true);
  mark->SetSymbolColor(correct ? rtl::clBlack : rtl::RGB(191, 35, 36));
  mark->SetSymbolBackground(rtl::RGB(154, 176, 216));
  mark->SetLocationX(x);
  mark->SetLocationY(y);
  mark->SetVisible(true);
  return mark;
}

void RemoveAnswerMarks(TQXCustomGraph& graph) {
  std::vector<TQXGraphPart*> marks;
  // Collected first and freed afterwards, so the loop never walks a label list that is changing.
  for (int i = 0; i < graph.GetLabelCount(); ++i)
    if (graph.GetLabel(i)->Tag() == kAnswerMarkTag) marks.push_back(graph.GetLabel(i));
  FreeParts(marks);
  if (!marks.empty()) graph.Changed();
}

bool PointAnswerKeyDown(TKRVInputObject& answer, TKRVXYPointCursor* point, int key, QWidget* field) {
  if (key == Qt::Key_Delete) return true;
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  if (!point) return true;
  // One press never both places and checks: the first Enter ends placing and marks the answer as
  // given, and only a later one clicks.
  if (point->Mode() == TKRVXYPointCursor::mdPlacing) {
    point->SetMode(TKRVXYPointCursor::mdPlaced);
    point->SetFocused(false);
    answer.SetEmpty(false);
  } else if (answer.Problem()) {
    answer.Problem()->DoObjectClick(field ? field : point->GetGraph());
  }
  return true;
}

// Defined here because unique_ptr needs the complete TfrmResponseHint to destroy it.
TKRVMarkHint::TKRVMarkHint() = default;
TKRVMarkHint::~TKRVMarkHint() = default;

void TKRVMarkHint::Show(TQXCustomGraph& graph, const TQXGraphLabel& mark, const QString& response) {
  // Destroys the old window before the new one is built; assignment alone would do it afterwards.
  hint_.reset();
  hint_ = std::make_unique<TfrmResponseHint>();
  hint_->SetInterpretFunctions(false);
  hint_->SetResponse(response);
  const QPoint at(mark.XToPixel(mark.LocationX()) + 10, mark.YToPixel(mark.LocationY()) + 10);
  hint_->ShowAt(graph.mapToGlobal(at));
}

void TKRVMarkHint::Close() { hint_.reset(); }

}  // namespace krv
