#pragma once

#include <QString>

namespace krv {

class TKRVProblem;

// The status line of the problem panel for the exercise's state; `current` is the
// line's text now, which a state without a text of its own keeps.
QString ProblemStatusText(TKRVProblem& problem, const QString& current);

}  // namespace krv
