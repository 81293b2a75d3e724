#pragma once

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QString>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "builder/graph_dialog_frame.h"
#include "document/problem.h"
#include "platform/ui/scripted_presenter.h"

namespace krv::chart_dialog_test {

inline QByteArray Exercise(const QByteArray& objects) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<krv version=\"1.0\"><objects>" + objects +
         "</objects><windows><window name=\"Question\"><step name=\"Q1\"/></window></windows>"
         "<layout type=\"full\"><frame window=\"Question\"/></layout></krv>";
}

// The object's element as the exercise saves it (tag compared as written).
inline QString ObjectXml(TKRVProblem& problem, const QByteArray& tag, const QString& name) {
  const QByteArray bytes = problem.SaveToBytes();
  const int start = bytes.indexOf("<" + tag + " name=\"" + name.toUtf8() + "\"");
  if (start < 0) return {};
  const int close = bytes.indexOf("</" + tag + ">", start);
  const int open = bytes.indexOf("/>", start);
  const int end = close < 0 ? open + 2 : close + tag.size() + 3;
  return QString::fromUtf8(bytes.mid(start, end - start));
}

// Answers the next modal dialog of type D with the script; the dialog's result when
// the script closed it, Rejected when it left it open.
template <class D>
void AnswerWith(ui::ScriptedPresenter& presenter, std::function<void(D&)> script) {
  presenter.answerDialog([script](QDialog& shown) {
    auto& dialog = static_cast<D&>(shown);
    dialog.show();
    script(dialog);
    return dialog.isVisible() ? QDialog::Rejected : dialog.result();
  });
}

// The OK button's caption on each page the wizard walks through until it saves.
inline QStringList WalkWizard(QDialog& dialog, QAbstractButton& ok, QTabWidget& pages, QStringList* pageNames = nullptr) {
  QStringList captions;
  for (int i = 0; i < 8 && dialog.isVisible(); ++i) {
    captions << ok.text();
    if (pageNames) *pageNames << pages.tabText(pages.currentIndex());
    ok.click();
  }
  return captions;
}

inline void Activate(QWidget& window) {
  QApplication::setActiveWindow(&window);
  // Offscreen windows may never report active; the tests check what they need themselves.
  static_cast<void>(QTest::qWaitForWindowActive(&window));
}

// What typing into a dialog's field and pressing Enter met: the message the field
// refused the text with (empty when it took it; in a box and as the field's hint),
// whether the field kept the focus, whether a box said it before OK, and, when OK was
// pressed after, what OK refused in a box (empty when it closed the dialog).
struct Typed {
  QString refusal;
  bool stayed = false;
  bool boxed = false;
  QString refusedAtOK;
  bool closed = false;
};

// How the author ends typing into the field: Enter in it, Tab out of it, or nothing
// (OK is clicked straight away).
enum class Ending { Enter, Tab, None };

// Opens a dialog by `open`, types `text` over the field `field` shows and picks, and
// ends as `ending` says (Enter by default); then clicks OK (`pressOK`), else cancels
// the dialog.
inline Typed TypeIntoField(ui::ScriptedPresenter& presenter, const std::function<void()>& open,
                           const std::function<QLineEdit*(QDialog&)>& field, const QString& text,
                           bool pressOK = false, Ending ending = Ending::Enter) {
  const qsizetype before = presenter.messages().size();
  Typed typed;
  presenter.answerDialog([&](QDialog& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QLineEdit* edit = field(dialog);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    if (ending != Ending::None) QTest::keyClick(edit, ending == Ending::Enter ? Qt::Key_Return : Qt::Key_Tab);
    typed.stayed = QApplication::focusWidget() == edit;
    typed.refusal = edit->toolTip();
    typed.boxed = presenter.messages().size() > before;
    if (typed.boxed) EXPECT_EQ(presenter.messages().back().text, typed.refusal);
    if (!pressOK) return static_cast<int>(QDialog::Rejected);
    const qsizetype shown = presenter.messages().size();
    if (auto* frame = dynamic_cast<TGraphDialogFrame*>(&dialog)) frame->btnOK1->click();
    typed.closed = !dialog.isVisible();
    if (presenter.messages().size() > shown) typed.refusedAtOK = presenter.messages().back().text;
    return typed.closed ? dialog.result() : static_cast<int>(QDialog::Rejected);
  });
  open();
  EXPECT_LE(presenter.messages().size(), before + (pressOK ? 2 : 1));
  return typed;
}

inline bool SavePicture(QWidget& widget, const QString& name) {
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  return widget.grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/") + name);
}

}  // namespace krv::chart_dialog_test
