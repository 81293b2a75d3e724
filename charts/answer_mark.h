#pragma once

#include <QPointer>
#include <QString>
#include <memory>

class QWidget;

namespace krv {

class TKRVInputObject;
class TKRVXYPointCursor;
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

// Enter and Delete on the graph of a point answer; true when the key was used. Enter
// sets down a point being placed; on a placed point it is a click on the answer's
// field (or the graph), which checks the exercise. Delete is swallowed: the point stays.
bool PointAnswerKeyDown(TKRVInputObject& answer, TKRVXYPointCursor* point, int key, QWidget* field);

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
