#pragma once

#include <QStringList>

namespace krv {

class TKRVProblem;

// The correct answers of the exercise's graph cursors that no placing of the point can
// give: off the snap grid of their graph or number line (the grid of its tick spacing,
// or of the cursor's increment), or outside its axis. One line a point, naming the
// cursor. Only answers and settings written as plain numbers are judged: a value over
// the variables changes with each draw.
QStringList UnreachableCursorAnswers(TKRVProblem& problem);

}  // namespace krv
