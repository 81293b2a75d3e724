/*
 * Chooses the status line for the exercise's state. While input is awaited the document supplies
 * the text, and a state not listed keeps the current line.
 */
#include "player/problem_status.h"

#include "document/problem.h"

namespace krv {

namespace {

QString CompletionText(const TKRVProblem& problem) {
  // Red marks are mentioned only when answers were revealed and not all are correct; wrong answers
  // that stay unrevealed get the plain text.
  if (problem.AllCorrect() || !problem.AnswersRevealed()) return QStringLiteral("The exercise is complete.");
  if (problem.HasAccountingTable())
    return QStringLiteral("This question is complete. Roll your mouse over red arrows to see incorrect answers.");
  return QStringLiteral(
      "The exercise is complete. Roll your mouse over the red indicators to see incorrect answers.");
}

}  // namespace

QString ProblemStatusText(TKRVProblem& problem, const QString& current, const QWidget* focus) {
  switch (problem.ExerciseState()) {
    case esNotStarted:
      return {};
    case esWaitingInput:
      return problem.GetInstructionText(focus);
    case esPaused:
      return QStringLiteral("Click Continue to see more.");
    case esComplete:
      return CompletionText(problem);
    case esWaitingHint:
      return QStringLiteral("Please select a hint to continue.");
    default:
      return current;
  }
}

}  // namespace krv
