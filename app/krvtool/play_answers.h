#pragma once

#include <QString>
#include <vector>

#include "document/object_kinds.h"

class QWidget;

namespace krv {

class TKRVNamedObject;
class TKRVProblem;
class TKRVXYPointCursor;

namespace tool {

// Types TEXT into the shown control of one kind of answer object. `part` is what
// followed the object's name after its first "." (a grid cell "B3"), empty otherwise.
// Raises KrvError when the text or the part does not fit the control.
using AnswerTyper = void (*)(QWidget& control, TKRVNamedObject& object, const QString& part, const QString& text);

struct PlayAnswerKind {
  ObjectKind kind;
  AnswerTyper type;
};

// A drawing grapher's entry (play_sdgrapher.cpp): the drawing in the text form of drawn
// objects, drawn in its Graph Window.
void DrawOnGrapher(QWidget& control, TKRVNamedObject& object, const QString& part, const QString& text);

// One entry per kind of answer object that `krvtool play --answer` can fill.
const std::vector<PlayAnswerKind>& playAnswerKinds();

// `--answer NAME=TEXT`: finds the control the exercise shows now for the object
// NAME (up to its first ".") and types TEXT into it through its kind's entry.
// Raises KrvError for a name with no shown control or a kind without an entry.
// False, with nothing typed, when the object is done: its control takes no answer.
bool TypeAnswer(TKRVProblem& problem, const QString& name, const QString& text);
// The control the exercise shows now for the object NAME (up to its first "."): where
// the student's keys are while typing into it; none when no such control is shown.
QWidget* ShownAnswerControl(TKRVProblem& problem, const QString& name);

// The point answer of a graph cursor: moves the object's point there as a program does,
// so that it is clamped and snapped as a drag would be and the object's response and
// field follow. Raises KrvError "NAME has no point on a graph" when `point` is null.
void MoveAnswerPoint(TKRVNamedObject& object, TKRVXYPointCursor* point, double x, double y);
// A number-line point pushed past the right end (`right`) or the left one, where it
// stands for plus or minus infinity.
void MoveAnswerPointPastEnd(TKRVNamedObject& object, TKRVXYPointCursor* point, bool right);

}  // namespace tool
}  // namespace krv
