/*
 * Stores a dialog editor's feedback text as a step of the exercise's feedback window and makes
 * that step the message's single one.
 */
#include "builder/feedback_store.h"

#include "document/message.h"
#include "document/problem.h"
#include "document/step.h"
#include "document/window.h"
#include "document/window_manager.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/presenter.h"

namespace krv {

const char kNoFeedbackWindowMessage[] =
    "Could not find feedback window to store feedback messsage.  New messages are being ignored.";

bool HoldsOnlyBlankText(rt::RichView& editor) { return editor.document().holdsOnlyBlankText(); }

void StoreFeedback(TKRVProblem& problem, TKRVMessage& message, const QString& stepName, rt::RichView& editor) {
  TKRVWindow* window = problem.WindowManager().LastUnplacedWindow();
  if (!window) {
    ui::showError(QString::fromLatin1(kNoFeedbackWindowMessage));
    return;
  }
  // Old steps go before the blank check, so a blank editor ends with none; a missing window has
  // returned above and keeps them.
  message.ClearSteps();
  if (HoldsOnlyBlankText(editor)) return;
  TKRVStep& step = window->FindOrAddStep(stepName);
  step.StoreContent(editor);
  message.AddStep(step.Name());
}

}  // namespace krv
