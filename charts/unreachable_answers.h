#pragma once

#include <QStringList>

namespace krv {

class TKRVProblem;

// The correct answers of the exercise's graph cursors that no placing of the point can
// give: off the snap grid of their graph or number line (the grid of its tick spacing,
// or of the cursor's increment), or outside its axis. One line a point, naming the
// cursor. A value over the variables (or a graph's ends and steps over them) is judged
// in the current draw and in 20 more of a copy of the exercise: the line says what the
// first draw that missed drew and in how many of the 21 draws it missed. A value that
// fails is left to the cursor's own error.
QStringList UnreachableCursorAnswers(TKRVProblem& problem);

}  // namespace krv
