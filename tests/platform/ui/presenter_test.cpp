/*
 * Checks how messages, confirmations, dialogs and file dialogs are answered from a script, with no
 * user present. A test queues answers on a ScriptedPresenter, makes the calls, then compares the
 * records they left, often as the one-line text that describe() builds. Free functions such as
 * confirm() and showError() go to the presenter that the innermost PresenterScope installed, so
 * the scope has to exist before they are called.
 */
#include "platform/ui/presenter.h"

#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

#include "platform/ui/scripted_presenter.h"

namespace krv::ui {
namespace {

TEST(ScriptedPresenter, ConfirmationAnsweredNoReturnsNoAndIsRecorded) {
  ScriptedPresenter presenter;
  PresenterScope scope(presenter);
  presenter.answer(Answer::No);
  const Answer answer = confirm("Do you want to overwrite file a.krvex?", Buttons::YesNo, "Save");
  EXPECT_EQ(answer, Answer::No);
  ASSERT_EQ(presenter.records().size(), 1);
  const auto& record = presenter.records().first();
  EXPECT_EQ(record.kind, ScriptedPresenter::Kind::Message);
  EXPECT_EQ(record.messageKind, MessageKind::Confirmation);
  EXPECT_EQ(record.caption, "Save");
  EXPECT_EQ(record.text, "Do you want to overwrite file a.krvex?");
  EXPECT_EQ(record.buttons, Buttons::YesNo);
  EXPECT_EQ(describe(record), "confirmation \"Save\": Do you want to overwrite file a.krvex? [Yes/No] -> No");
}

TEST(ScriptedPresenter, EmptyScriptAnswersTheFirstButtonAndFillsDefaultCaptions) {
  struct Case {
    Buttons buttons;
    Answer expected;
  };
  // The expected answer is the first button in the set's name, so RetryCancel gives Retry and
  // AbortRetryIgnore gives Abort.
  const Case cases[] = {{Buttons::Ok, Answer::Ok},          {Buttons::OkCancel, Answer::Ok},
                        {Buttons::YesNo, Answer::Yes},      {Buttons::YesNoCancel, Answer::Yes}, {Buttons::YesCancel, Answer::Yes},
                        {Buttons::RetryCancel, Answer::Retry}, {Buttons::AbortRetryIgnore, Answer::Abort}};
  ScriptedPresenter presenter;
  // These calls go to the object itself, so they work before the scope exists.
  for (const Case& c : cases) EXPECT_EQ(presenter.message(MessageKind::Confirmation, {}, "?", c.buttons), c.expected);
  PresenterScope scope(presenter);
  // Drops the seven records of the loop, so that only the three calls below supply captions.
  presenter.clear();
  showInformation("i");
  showWarning("w");
  showError("e");
  QStringList captions;
  for (const auto& record : presenter.records()) captions << record.caption;
  EXPECT_EQ(captions, QStringList({"Information", "Warning", "Error"}));
  EXPECT_EQ(describe(presenter.records().last()), "error \"Error\": e [OK] -> OK");
}

TEST(ScriptedPresenter, DialogsAndFileDialogsAnswerFromTheScriptWithoutShowing) {
  ScriptedPresenter presenter;
  QDialog dialog;
  dialog.setWindowTitle("Edit Tool Palette");
  dialog.setObjectName("dlgPalette");
  auto* label = new QLabel(&dialog);
  // The callback plays the user: it may change widgets of the dialog, and the number it returns
  // becomes the result of exec().
  presenter.answerDialog([label](QDialog& shown) {
    label->setText("filled in");
    return shown.objectName() == "dlgPalette" ? 123 : 0;
  });
  EXPECT_EQ(presenter.exec(dialog), 123);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(label->text(), "filled in");
  // QDialog::Rejected is 0, hence the "-> 0" in the second record below.
  EXPECT_EQ(presenter.exec(dialog), QDialog::Rejected);  // script used up

  presenter.answerFile("/tmp/a.krvex");
  // No file name is suggested here, which leaves two spaces before the arrow in the described
  // line.
  EXPECT_EQ(presenter.openFileName({"Open", "/tmp", {}, "Exercises (*.krvex)", {}, {}, true}), "/tmp/a.krvex");
  // The single queued file was used by the open dialog, so this one counts as cancelled: the
  // result is empty and its line has no arrow.
  EXPECT_EQ(presenter.saveFileName({"Save As", "/tmp", "b.krvex", {}, {}, {}, true}), QString());  // cancelled

  QWidget popup;
  popup.setWindowTitle("Feedback");
  presenter.announceWindow(popup, "Please try again.");

  QStringList lines;
  for (const auto& record : presenter.records()) lines << describe(record);
  EXPECT_EQ(lines, QStringList({"dialog \"Edit Tool Palette\": dlgPalette -> 123",
                                "dialog \"Edit Tool Palette\": dlgPalette -> 0",
                                "open file \"Open\":  -> /tmp/a.krvex", "save file \"Save As\": b.krvex",
                                "window \"Feedback\": Please try again."}));
}

TEST(Presenter, ScopesRestoreThePreviousPresenterAndTheDefaultNeverBlocks) {
  // Kept as a reference, because the comparison at the end is about the identity of the object,
  // not its state.
  Presenter& before = presenter();
  {
    ScriptedPresenter outer;
    PresenterScope outerScope(outer);
    {
      ScriptedPresenter inner;
      PresenterScope innerScope(inner);
      EXPECT_EQ(&presenter(), &inner);
    }
    EXPECT_EQ(&presenter(), &outer);
  }
  EXPECT_EQ(&presenter(), &before);
  EXPECT_NE(dynamic_cast<ScriptedPresenter*>(&presenter()), nullptr);
  // With both scopes gone, the default presenter answers from an empty script, so YesNoCancel
  // gives its first button at once.
  EXPECT_EQ(confirm("Quit?", Buttons::YesNoCancel), Answer::Yes);
}

}  // namespace
}  // namespace krv::ui
