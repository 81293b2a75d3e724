#pragma once

#include <QStringList>

namespace krv {

class TKRVProblem;

// The correct answers of the exercise's graph cursors that no placing of the point can
// give: off the snap grid of their graph or number line (the grid of its tick spacing,
// or of the cursor's increment), or outside its axis. One line a point, naming the
// cursor. A value over the variables is judged as the current draw gives it (the
// message says what it drew), so each new draw is judged anew; one that fails is left
// to the cursor's own error.
QStringList UnreachableCursorAnswers(TKRVProblem& problem);

}  // namespace krv
