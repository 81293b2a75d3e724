/*
 * Checks that exceptions thrown inside event handlers end as log lines and error messages instead
 * of escaping into the caller. Each test puts a ScriptedPresenter in place through a
 * PresenterScope, so messages are recorded rather than shown, and reads the log through a
 * LogCapture. The presented text is the bare exception message, while the log line puts the
 * handler's name in front of it.
 */
#include "platform/ui/event_guard.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/ui/bevel_panel.h"
#include "platform/ui/scripted_presenter.h"
#include "support/log_capture.h"

namespace krv::ui {
namespace {

class FailingPanel : public BevelPanel {
 protected:
  void paintContents(QPainter&, const QRect&) override { throw KrvError("The panel cannot paint"); }
};

QStringList shownTexts(const ScriptedPresenter& presenter) {
  QStringList texts;
  for (const auto& record : presenter.messages()) texts << record.text;
  return texts;
}

TEST(EventGuard, ExceptionsInSlotTimerAndPaintAreLoggedAndShownOnce) {
  ScriptedPresenter presenter;
  PresenterScope scope(presenter);
  LogCapture log;

  QPushButton button;
  QObject::connect(&button, &QPushButton::clicked, &button,
                   guard("Test button", [] { throw KrvError("The slot failed"); }));
  button.click();

  QTimer::singleShot(0, &button, guard("Test timer", [] { throw std::runtime_error("The timer failed"); }));
  // The zero timer fires only when events are processed, so without this call the second text
  // would be missing.
  QApplication::processEvents();

  FailingPanel panel;
  panel.resize(40, 30);
  // grab() paints at once, so paintContents throws inside this call and no visible window is
  // needed.
  panel.grab();
  panel.grab();  // a paint that keeps failing is shown once

  EXPECT_EQ(shownTexts(presenter),
            QStringList({"The slot failed", "The timer failed", "The panel cannot paint"}));
  for (const auto& record : presenter.messages()) EXPECT_EQ(record.messageKind, MessageKind::Error);
  EXPECT_TRUE(log.holds("Test button: The slot failed"));
  EXPECT_TRUE(log.holds("Test timer: The timer failed"));
  EXPECT_TRUE(log.holds("Panel: The panel cannot paint"));
}

TEST(EventGuard, UnknownExceptionsAndAnsweringHandlersAreCaught) {
  ScriptedPresenter presenter;
  PresenterScope scope(presenter);
  LogCapture log;
  // An int carries no message to show, which is why the text falls back to "Unknown error".
  guarded("Odd handler", [] { throw 42; });
  // When the handler throws, its second argument becomes the result.
  const bool handled = guardedOr("Filter", true, []() -> bool { throw KrvError("Filter broke"); });
  EXPECT_TRUE(handled);
  EXPECT_EQ(shownTexts(presenter), QStringList({"Unknown error", "Filter broke"}));
  EXPECT_TRUE(log.holds("Odd handler: Unknown error"));
}

TEST(EventGuard, AnErrorWhileItsBoxIsOpenIsOnlyLogged) {
  // A presenter whose box makes the failing handler run again (a repaint under the box).
  struct ReentrantPresenter : ScriptedPresenter {
    Answer message(MessageKind kind, const QString& caption, const QString& text, Buttons buttons) override {
      // Presenting this failure as well would call message() again, which would fail again,
      // without end.
      guarded("Under the box", [] { throw KrvError("Second failure"); });
      return ScriptedPresenter::message(kind, caption, text, buttons);
    }
  } presenter;
  PresenterScope scope(presenter);
  LogCapture log;
  guarded("First", [] { throw KrvError("First failure"); });
  EXPECT_EQ(shownTexts(presenter), QStringList({"First failure"}));
  EXPECT_TRUE(log.holds("Under the box: Second failure"));
}

}  // namespace
}  // namespace krv::ui
