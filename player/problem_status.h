#pragma once

#include <QString>

class QWidget;

namespace krv {

class TKRVProblem;

// The status line of the problem panel for the exercise's state; `current` is the
// line's text now, which a state without a text of its own keeps.
// `focus`: the widget with the keyboard focus, whose control the instruction speaks of.
QString ProblemStatusText(TKRVProblem& problem, const QString& current, const QWidget* focus = nullptr);

}  // namespace krv
