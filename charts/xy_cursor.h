#pragma once

#include <QPointer>
#include <QString>
#include <optional>

#include "answers/input_object.h"
#include "charts/answer_mark.h"
#include "charts/answer_points.h"
#include "charts/cursor_edit.h"
#include "document/object_facts.h"
#include "expr/expression.h"

namespace krv {

class TFrmXYGrapher;
class TKRVXYCursor;
class TKRVXYGraph;
class TKRVXYGraphControl;
class TKRVXYPointCursor;
class TQXGraphLabel;

// The XY cursor's field in the text: the point's coordinates "(x,y)".
class TKRVXYEdit : public TKRVCursorEdit {
 public:
  explicit TKRVXYEdit(TKRVXYCursor* cursor, QWidget* parent = nullptr) : TKRVCursorEdit(parent), Cursor(cursor) {}
  TKRVXYCursor* Cursor;
};

// The XY cursor ("xycursor"): the student answers by placing a point on an XY graph
// named by "graph". The point is right when it coincides with one of the correct
// points. The object's field in the text shows the point's coordinates; once it is
// finished, a mark on the graph shows the right point (red when the answer was wrong,
// with the student's answer on hover).
class TKRVXYCursor : public TKRVInputObject, public TKRVCursorFacts {
 public:
  TKRVXYCursor();
  ~TKRVXYCursor() override;

  QString GraphName;
  QString Format;  // number mask of the coordinates; empty means "#"
  TKRVExpression StartX;
  TKRVExpression StartY;
  bool Show = true;
  TKRVPointList Points;
  double ResponseX = 0;
  double ResponseY = 0;
  bool ClearMarks = false;
  bool CustomCorrectAnswer = false;
  QString CustomAnswerX;
  QString CustomAnswerY;

  // The XY graph object named by GraphName; none when the name names none.
  TKRVXYGraph* Graph() const;
  // The parts of the exercise on screen, or those of its printed copy while printing.
  TKRVXYPointCursor* ActivePointCursor() const;
  TQXGraphLabel* ActiveMarkLabel() const;
  // The value formatted by Format (or "#").
  QString NumberText(double value) const;
  // "(x,y)" of the first correct point, or the author's own texts with "customcorrectanswer".
  QString CorrectAnswerText();
  // The status-line prompt for the point's state; empty without a point.
  QString GetHintText() const;
  // One line per correct point with the raw texts, then the solutions' texts.
  QString SolutionTexts() const;
  // The open hover window of the mark, if any.
  TKRVMarkHint& MarkHint() { return markHint_; }

  // The point moved (drag, key or program): the response and the field follow.
  void PointMoved(double x, double y, TKRVCursorEdit* field);
  // Enter and Delete on the point's graph; true when the key was used. Enter on a
  // placed point is a click on the field, which checks the exercise.
  bool GraphKeyDown(int key, QWidget* field);
  // The enlarged window's point takes the point over, and gives it back on OK.
  void EnlargeCreated(TFrmXYGrapher& window);
  void EnlargeOK(TFrmXYGrapher& window);

  QString GetReference() override { return QStringLiteral("(?,?)"); }
  void SetProblem(TKRVProblem* problem) override;
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;
  void Generate() override;
  void Clear() override;
  void Reset() override;
  int CheckAnswer(TKRVControlInfo& info) override;
  void StoreResponse(TKRVControlInfo& info) override;
  void ShowCorrectAnswer(TKRVControlInfo& info) override;
  void ClearAnswer(TKRVControlInfo& info) override;
  void Finish(TKRVControlInfo& info) override;
  xml::Element SaveState(xml::Element node) override;
  void LoadState(const xml::Element& data) override;
  QWidget* GetWinControl(TKRVControlInfo& info) override;
  void GetResponse(Variant& value) override;
  void GetOutput(Variant& value) override;
  QString CursorInstruction(TKRVControlInfo& info) override;
  void FocusPoint() override;
  QString GetSolutionValues() override;

 private:
  bool InBuilder() const;
  bool Printing() const;
  QString PointText(double x, double y) const;
  // The first correct point evaluated; none without points.
  std::optional<std::pair<double, double>> FirstCorrectPoint();
  // Sets up the point on the graph control the field was linked to.
  void SetUpPoint(TKRVXYGraphControl& control, TKRVCursorEdit& field);
  void ShowAnswerMark(TKRVCursorEdit& field);
  void MarkEntered(TQXCustomGraph& graph, TQXGraphLabel& mark);
  void ForgetParts();
  void FreeOnScreenPoint();
  // Takes the cursor's handlers off the enlarged window of the graph it set them on.
  void ReleaseEnlargedWindow();

  QPointer<TKRVXYPointCursor> pointCursor_;
  QPointer<TKRVXYPointCursor> printPointCursor_;
  QPointer<TQXGraphLabel> markLabel_;
  QPointer<TQXGraphLabel> printMarkLabel_;
  QPointer<TKRVXYGraphControl> hookedControl_;  // its graph object took our enlarged-window handlers
  TKRVMarkHint markHint_;
};

}  // namespace krv
