/*
 * Runs a dialog whose one button either turns to the next page or finishes the dialog. SetupWizard
 * stores the page control and the button and connects their signals; showing the form then sets
 * the button's state, reaching the last visible page turns it to saving, and ButtonClicked acts on
 * buttonSaves_. Apart from that, HookEdits routes the events of line edits through eventFilter.
 */
#include "platform/ui/base_form.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv::ui {

TBaseForm::TBaseForm(QWidget* owner) : QDialog(owner ? owner->window() : nullptr) {}

void TBaseForm::SetupWizard(QTabWidget& pages, QPushButton& button, std::function<void()> ownClick) {
  pages_ = &pages;
  button_ = &button;
  ownClick_ = std::move(ownClick);
  connect(&pages, &QTabWidget::currentChanged, this,
          guard("Wizard page", [this](int index) { WizardPageChanged(index); }));
  connect(&button, &QPushButton::clicked, this, guard("Wizard button", [this] { ButtonClicked(); }));
  lastVisiblePage_ = 0;
  // Searched from the end, so the first visible tab met is the highest: of four pages with tab 3
  // hidden the result is 2. Tabs shown or hidden later do not change it.
  for (int i = pages.count() - 1; i >= 0; --i) {
    if (pages.isTabVisible(i)) {
      lastVisiblePage_ = i;
      break;
    }
  }
}

void TBaseForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  guarded("Dialog", [this] { WizardShow(); });
}

void TBaseForm::WizardShow() {
  if (!button_) return;
  SetButtonSaves(!wizardMode_ || (pages_ && pages_->currentIndex() >= lastVisiblePage_));
}

void TBaseForm::WizardNext() {
  if (!pages_) return;
  const int index = pages_->currentIndex();
  // The change of page emits currentChanged, which brings WizardPageChanged to relabel the button.
  if (index < lastVisiblePage_) pages_->setCurrentIndex(index + 1);
}

void TBaseForm::WizardPageChanged(int index) {
  // Nothing here turns the button back: after the last page was reached it keeps saving on earlier
  // pages too, until WizardShow decides anew.
  if (wizardMode_ && index == lastVisiblePage_) SetButtonSaves(true);
}

void TBaseForm::SetButtonSaves(bool saves) {
  buttonSaves_ = saves;
  if (button_) button_->setText(saves ? QStringLiteral("Save") : QStringLiteral("Next"));
}

void TBaseForm::ButtonClicked() {
  if (!buttonSaves_) {
    WizardNext();
    return;
  }
  if (ownClick_) {
    ownClick_();
  } else {
    done(QDialog::Accepted);
  }
}

void TBaseForm::HookEdits() {
  // Finds the fields that exist at this moment, at any depth, so it has to run after the form's
  // fields are created.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->installEventFilter(this);
}

bool TBaseForm::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit) return QDialog::eventFilter(watched, event);
  // Qt gives the field the focus before the press reaches it, so a focus that came
  // with the right button marks the press as one on an unfocused field.
  if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason &&
      (QGuiApplication::mouseButtons() & Qt::RightButton)) {
    rightFocused_ = edit;
  } else if (event->type() == QEvent::MouseButtonPress &&
             static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
             (!edit->hasFocus() || rightFocused_ == edit)) {
    // Forgotten at once, so that the next right press on the field, which now has the focus, gets
    // the field's own handling.
    rightFocused_ = nullptr;
    guarded("Edit field", [edit] {
      edit->setFocus(Qt::MouseFocusReason);
      edit->deselect();
      edit->setCursorPosition(edit->text().size());
    });
    // The field would move the caret to the click; its context menu still opens.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

int TBaseForm::ShowModal() { return presenter().exec(*this); }

namespace {
const char* const kCancelButtonProperty = "krvCancelButton";
}

void MarkCancelButton(QAbstractButton& button) { button.setProperty(kCancelButtonProperty, true); }

// A null widget is no Cancel button, so the result of QApplication::focusWidget() can be passed as
// it is.
bool IsCancelButton(const QWidget* widget) { return widget && widget->property(kCancelButtonProperty).toBool(); }

}  // namespace krv::ui
