/*
 * Keeps the process-wide presenter and sends the message shorthands to it. Each shorthand asks
 * presenter() at the moment of the call, so a presenter set in between takes effect at once, and
 * the scripted fallback answers while none is set. The tables below turn message kinds, answers
 * and button sets into captions, names and ordered lists that presenters can share.
 */
#include "platform/ui/presenter.h"

#include "platform/ui/scripted_presenter.h"

namespace krv::ui {

namespace {

// Returns a reference to the pointer so that setPresenter can assign through it. As a
// function-local static it is ready even when first used during static initialisation.
Presenter*& currentPresenter() {
  static Presenter* current = nullptr;
  return current;
}

Presenter& fallbackPresenter() {
  static ScriptedPresenter fallback;
  return fallback;
}

}  // namespace

Presenter& presenter() {
  Presenter* current = currentPresenter();
  return current ? *current : fallbackPresenter();
}

// The previous pointer, which may be null, goes back to the caller so that nested scopes can
// restore it; they must end in reverse order.
Presenter* setPresenter(Presenter* presenter) {
  Presenter* previous = currentPresenter();
  currentPresenter() = presenter;
  return previous;
}

void showInformation(const QString& text, const QString& caption) {
  presenter().message(MessageKind::Information, caption, text, Buttons::Ok);
}

void showWarning(const QString& text, const QString& caption) {
  presenter().message(MessageKind::Warning, caption, text, Buttons::Ok);
}

void showError(const QString& text, const QString& caption) {
  presenter().message(MessageKind::Error, caption, text, Buttons::Ok);
}

// Unlike the shorthands above, which drop the answer, this returns what the user chose.
Answer confirm(const QString& text, Buttons buttons, const QString& caption) {
  return presenter().message(MessageKind::Confirmation, caption, text, buttons);
}

QString defaultCaption(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QStringLiteral("Information");
    case MessageKind::Warning: return QStringLiteral("Warning");
    case MessageKind::Error: return QStringLiteral("Error");
    case MessageKind::Confirmation: return QStringLiteral("Confirm");
  }
  return {};
}

// The shorthands pass an empty caption on unchanged, so a presenter has to call this itself before
// showing or recording a box.
QString captionOrDefault(MessageKind kind, const QString& caption) {
  return caption.isEmpty() ? defaultCaption(kind) : caption;
}

QString kindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QStringLiteral("information");
    case MessageKind::Warning: return QStringLiteral("warning");
    case MessageKind::Error: return QStringLiteral("error");
    case MessageKind::Confirmation: return QStringLiteral("confirmation");
  }
  return {};
}

QString answerName(Answer answer) {
  switch (answer) {
    case Answer::None: return QStringLiteral("None");
    case Answer::Ok: return QStringLiteral("OK");
    case Answer::Cancel: return QStringLiteral("Cancel");
    case Answer::Abort: return QStringLiteral("Abort");
    case Answer::Retry: return QStringLiteral("Retry");
    case Answer::Ignore: return QStringLiteral("Ignore");
    case Answer::Yes: return QStringLiteral("Yes");
    case Answer::No: return QStringLiteral("No");
  }
  return {};
}

// The order carries meaning: defaultAnswer takes the first entry, and the on-screen presenter adds
// its buttons in this order.
QList<Answer> answersOf(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return {Answer::Ok};
    case Buttons::OkCancel: return {Answer::Ok, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesCancel: return {Answer::Yes, Answer::Cancel};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
  }
  // A value outside the enum still gets one answer, so first() in defaultAnswer has an element to
  // return.
  return {Answer::Ok};
}

// YesNoCancel gives Yes, and AbortRetryIgnore gives Abort.
Answer defaultAnswer(Buttons buttons) { return answersOf(buttons).first(); }

}  // namespace krv::ui
