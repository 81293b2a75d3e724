#pragma once

#include <QString>
#include <QStringList>

namespace krv {

class TKRVNamedObject;
class TKRVProblem;

// The graph an answer object is answered on (a point cursor's graph or number line,
// a drawing grapher's graph): the name its element's "graph" names; empty for any
// other object.
QString AnswerGraphOf(TKRVNamedObject& object);

// Whether the text of a step of the exercise places the object ("G1", "G1.x").
bool PlacedInText(TKRVProblem& problem, const QString& name);

// One line for each answer object that a text places on a graph that no text shows:
// the student sees no graph to answer on.
QStringList AnswersOnUnshownGraphs(TKRVProblem& problem);

}  // namespace krv
