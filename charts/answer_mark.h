#pragma once

#include <QPointer>
#include <QString>
#include <memory>

namespace krv {

class TQXCustomGraph;
class TQXGraphLabel;
class TfrmResponseHint;

// The tag of the marks finished cursors leave on their graphs; the graph's set-up
// keeps parts of this tag, and a cursor with "clear" removes them.
inline constexpr int kAnswerMarkTag = -1;

// A filled circle of size 4 on a pale blue ground at (x, y): black for a right
// answer, red for a wrong one (then standing at the correct point).
TQXGraphLabel* NewAnswerMark(TQXCustomGraph& graph, bool correct, double x, double y);
// Frees every answer mark of the graph.
void RemoveAnswerMarks(TQXCustomGraph& graph);

// The student's answer shown while the mouse rests on the mark of a wrong answer:
// "You answered" and the answer, 10 pixels right of and below the mark.
class TKRVMarkHint {
 public:
  TKRVMarkHint();
  ~TKRVMarkHint();

  void Show(TQXCustomGraph& graph, const TQXGraphLabel& mark, const QString& response);
  void Close();
  TfrmResponseHint* Window() const { return hint_.get(); }

 private:
  std::unique_ptr<TfrmResponseHint> hint_;
};

}  // namespace krv
