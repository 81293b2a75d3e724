#pragma once

#include <QMetaObject>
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

class TKRVNumberLine;
class TKRVNumberLineCursor;
class TKRVXYPointCursor;
class TQXGraphLabel;
class TQXNumberLine;

// The number-line cursor's field in the text: the point's value.
class TKRVNumberLineEdit : public TKRVCursorEdit {
 public:
  explicit TKRVNumberLineEdit(TKRVNumberLineCursor* cursor, QWidget* parent = nullptr)
      : TKRVCursorEdit(parent), Cursor(cursor) {}
  TKRVNumberLineCursor* Cursor;
};

// The number-line cursor ("nlcursor"): the student answers by placing a point on the
// number line named by "graph". A point pushed past either end of the line stands for
// minus or plus infinity. The answer is right when the value is within the tolerance of
// one of the correct values (the x of each correct point); the point snaps to the
// increment (or the line's tick spacing).
class TKRVNumberLineCursor : public TKRVInputObject, public TKRVCursorFacts {
 public:
  TKRVNumberLineCursor();
  ~TKRVNumberLineCursor() override;

  QString GraphName;
  QString Format;  // number mask of the value; empty means "#"
  TKRVExpression Start;
  TKRVExpression Increment;
  TKRVExpression Tolerance;
  bool Show = true;
  TKRVPointList Points;
  double Response = 0;
  bool ClearMarks = false;

  // The number-line object named by GraphName; none when the name names none.
  TKRVNumberLine* Graph() const;
  // The parts of the exercise on screen, or those of its printed copy while printing.
  TKRVXYPointCursor* ActivePointCursor() const;
  TQXGraphLabel* ActiveMarkLabel() const;
  // The snap step: "increment", or the line's tick spacing without one; 1 when the
  // value fails.
  double IncrementValue();
  // "tolerance", or without one 10^-decimals of the format (0 without decimals or format).
  double ToleranceValue();
  // "&inf;" and "-&inf;" for the infinities, else the value formatted by Format (or "#").
  QString NumberText(double value) const;
  // The status-line prompt for the point's state; empty without a point.
  QString GetHintText() const;
  // One line per correct point with the raw texts, then the solutions' texts.
  QString SolutionTexts() const;
  TKRVMarkHint& MarkHint() { return markHint_; }

  // The point moved (drag, key or program): past an end it becomes an infinity; the
  // response and the field follow.
  void PointMoved(TKRVXYPointCursor& point, double& x, TKRVCursorEdit* field);
  // Enter and Delete on the number line; true when the key was used.
  bool GraphKeyDown(int key, QWidget* field);

  QString GetReference() override { return QStringLiteral("?"); }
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
  // The x of the first correct point evaluated; none without points or when it fails.
  std::optional<double> FirstCorrectValue();
  double StartValue();
  void SetUpPoint(TQXNumberLine& line, TKRVCursorEdit& field);
  void ShowAnswerMark(TKRVCursorEdit& field);
  void MarkEntered(TQXCustomGraph& graph, TQXGraphLabel& mark);
  void ForgetParts();
  void FreeOnScreenPoint();

  QPointer<TKRVXYPointCursor> pointCursor_;
  QPointer<TKRVXYPointCursor> printPointCursor_;
  QPointer<TQXGraphLabel> markLabel_;
  QPointer<TQXGraphLabel> printMarkLabel_;
  QMetaObject::Connection keyConnection_;
  TKRVMarkHint markHint_;
};

}  // namespace krv
