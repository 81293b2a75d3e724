/*
 * Checks a dialog base class: its paged wizard mode, the right-click behaviour of its edits and
 * its choice of parent window. ThreePageForm supplies the pages and the button, and SetupWizard
 * connects them to the form. Where ShowModal is tested, a ScriptedPresenter is put in place first
 * and a callback plays the user, clicking the button and returning the dialog's result.
 */
#include "platform/ui/base_form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/ui/scripted_presenter.h"

namespace krv::ui {
namespace {

// A dialog of three pages whose third tab is hidden, with an OK button.
struct ThreePageForm {
  // Declared first because pages and ok take it as their parent while they are initialised; Qt
  // deletes both together with the form.
  TBaseForm form;
  QTabWidget* pages = new QTabWidget(&form);
  QPushButton* ok = new QPushButton(QStringLiteral("OK"), &form);

  ThreePageForm() {
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(pages);
    layout->addWidget(ok);
    for (const char* name : {"One", "Two", "Three"}) pages->addTab(new QWidget, QString::fromLatin1(name));
    // Hiding keeps the page in the tab widget, so count() stays 3 while the last visible index is
    // 1.
    pages->setTabVisible(2, false);
    form.SetupWizard(*pages, *ok);
  }
};

TEST(BaseForm, WizardTurnsNextIntoSaveOnTheLastVisiblePage) {
  ScriptedPresenter presenter;
  PresenterScope scope(presenter);
  ThreePageForm dialog;
  dialog.form.SetWizardMode(true);
  EXPECT_EQ(dialog.form.LastVisiblePage(), 1);
  QStringList captions;
  int pageAfterFirstClick = -1;
  // The callback must be registered before ShowModal, which runs it and gives back its return
  // value.
  presenter.answerDialog([&](QDialog& shown) {
    shown.show();
    captions << dialog.ok->text();
    dialog.ok->click();
    pageAfterFirstClick = dialog.pages->currentIndex();
    captions << dialog.ok->text();
    // The first click moved from page 0 to page 1 and changed the caption; this one accepts the
    // dialog, and QDialog::Accepted is 1.
    dialog.ok->click();
    return shown.result();
  });
  EXPECT_EQ(dialog.form.ShowModal(), 1);
  EXPECT_EQ(captions, (QStringList{"Next", "Save"}));
  EXPECT_EQ(pageAfterFirstClick, 1);
}

TEST(BaseForm, ClickingTheLastTabInWizardModeSavesAtOnce) {
  ThreePageForm dialog;
  dialog.form.SetWizardMode(true);
  dialog.form.show();
  EXPECT_EQ(dialog.ok->text(), "Next");
  dialog.pages->setCurrentIndex(1);
  EXPECT_EQ(dialog.ok->text(), "Save");
  dialog.pages->setCurrentIndex(0);  // going back keeps "Save"
  EXPECT_EQ(dialog.ok->text(), "Save");
}

TEST(BaseForm, WithoutWizardModeTheButtonSavesFromTheStart) {
  ScriptedPresenter presenter;
  PresenterScope scope(presenter);
  ThreePageForm dialog;
  bool ownClickRan = false;
  // Sets the form up again, after the constructor did, now with a click handler of its own. The
  // handler closes the dialog itself, and without wizard mode the page stays at 0.
  dialog.form.SetupWizard(*dialog.pages, *dialog.ok, [&] {
    ownClickRan = true;
    dialog.form.done(QDialog::Accepted);
  });
  presenter.answerDialog([&](QDialog& shown) {
    shown.show();
    EXPECT_EQ(dialog.ok->text(), "Save");
    dialog.ok->click();
    return shown.result();
  });
  EXPECT_EQ(dialog.form.ShowModal(), 1);
  EXPECT_TRUE(ownClickRan);
  EXPECT_EQ(dialog.pages->currentIndex(), 0);
}

TEST(BaseForm, RightClickFocusesAnUnfocusedEditWithTheCaretAtTheEnd) {
  TBaseForm form;
  auto* layout = new QVBoxLayout(&form);
  auto* first = new QLineEdit(QStringLiteral("xyz"), &form);
  auto* edit = new QLineEdit(QStringLiteral("abc"), &form);
  layout->addWidget(first);
  layout->addWidget(edit);
  form.HookEdits();
  form.show();
  form.activateWindow();
  // Keyboard focus needs an active window, so hasFocus() below would fail without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  first->setFocus();
  // The other field has the focus and this caret stands at 0, so position 3 afterwards comes from
  // the right press.
  edit->setCursorPosition(0);
  QTest::mousePress(edit, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->cursorPosition(), 3);
  EXPECT_FALSE(edit->hasSelectedText());
  // Each press is released: the test library keeps a held button for every later test.
  QTest::mouseRelease(edit, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
  // A right press on the focused field leaves its caret alone.
  edit->setCursorPosition(1);
  QTest::mousePress(edit, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
  QTest::mouseRelease(edit, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
  EXPECT_EQ(edit->cursorPosition(), 1);
}

TEST(BaseForm, IsParentedToTheOwnersWindow) {
  QWidget owner;
  auto* inner = new QWidget(&owner);
  TBaseForm form(inner);
  // The owner passed in is a nested widget, yet the parent is the window around it. The form has a
  // parent and still remains a window of its own.
  EXPECT_EQ(form.parentWidget(), &owner);
  EXPECT_TRUE(form.isWindow());
}

}  // namespace
}  // namespace krv::ui
