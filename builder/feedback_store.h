#pragma once

#include <QString>

namespace krv {

namespace rt {
class RichView;
}

class TKRVMessage;
class TKRVProblem;

// The error shown when the exercise has no feedback window to keep a feedback text in.
extern const char kNoFeedbackWindowMessage[];

// Whether an editor holds text items only, all blank (a formula or object is content).
bool HoldsOnlyBlankText(rt::RichView& editor);

// Stores a feedback text typed in a dialog's editor as the step `stepName` (an
// object's name + "_wrong", "_right" or "_sample") of the exercise's feedback window,
// the last window no frame shows, and makes that step the message's only step. An
// editor holding only blank text stores nothing and leaves the message without
// steps. Without a feedback window the text is dropped with the error "Could not find
// feedback window to store feedback messsage.  New messages are being ignored."
void StoreFeedback(TKRVProblem& problem, TKRVMessage& message, const QString& stepName, rt::RichView& editor);

}  // namespace krv
