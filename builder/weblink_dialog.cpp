/*
 * Edits the address and link text of a popup step in a one-page modal dialog. EditWeblink obtains
 * the step, loads it and waits; the OK handler checks both fields and is the one place that writes
 * the dialog's entries to the step, so Cancel leaves an existing step as it was.
 */
#include "builder/weblink_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "document/authoring_surface.h"
#include "document/problem.h"
#include "player/popup_step.h"
#include "platform/ui/presenter.h"

namespace krv {

TdlgWeblink::TdlgWeblink(QWidget* owner) : ui::TBaseForm(owner) {
  setObjectName(QStringLiteral("dlgWeblink"));
  setWindowTitle(QStringLiteral("Edit a Weblink"));
  resize(397, 200);

  edtDesc = new QLineEdit;
  edtURL = new QLineEdit;
  auto* page = new QWidget;
  auto* fields = new QFormLayout(page);
  fields->addRow(QStringLiteral("Link &description:"), edtDesc);
  fields->addRow(QStringLiteral("&Link URL:"), edtURL);
  fields->addRow(new QLabel(QStringLiteral("Enter values for tag attributes")));
  pageMain = new QTabWidget;
  pageMain->addTab(page, QStringLiteral("Insert a weblink"));

  btnOK1 = new QPushButton(QStringLiteral("OK"));
  btnOK1->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK1);
  buttons->addWidget(btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pageMain);
  layout->addLayout(buttons);
  // The page and button must exist by now. OK gets no connection of its own here; its handler is
  // passed to SetupWizard.
  SetupWizard(*pageMain, *btnOK1, [this] { btnOK1Click(); });
  HookEdits();
}

void TdlgWeblink::LoadStep(TKRVPopupStep& step) {
  // Kept as a plain pointer until OK, so the step must outlive the dialog.
  step_ = &step;
  edtURL->setText(step.Url());
  edtDesc->setText(step.HyperlinkText());
}

void TdlgWeblink::btnOK1Click() {
  // Each refusal returns without done(), which keeps the dialog open with its entries.
  if (edtURL->text().isEmpty()) {
    ui::showWarning(QStringLiteral("Please specify URL"));
    return;
  }
  if (edtDesc->text().isEmpty()) {
    ui::showWarning(QStringLiteral("Please specify link description to be put in text"));
    return;
  }
  if (step_) {
    step_->SetHyperlinkText(edtDesc->text());
    step_->SetUrl(edtURL->text());
    step_->SetIsWebLink(true);
  }
  done(QDialog::Accepted);
}

bool EditWeblink(TKRVProblem& problem, TKRVPopupStep*& step, AuthoringSurface* surface) {
  if (step && !step->IsWebLink()) return false;
  // Noted before `step` is filled, after which a new step could not be told from an existing one.
  const bool created = step == nullptr;
  if (created) step = dynamic_cast<TKRVPopupStep*>(problem.NewPopupStep());
  if (!step) return false;
  const QString name = step->Name();
  bool saved = false;
  {
    // The inner block destroys the dialog, and its pointer to the step, before the step may be
    // removed.
    TdlgWeblink dialog(surface ? surface->DialogOwner() : nullptr);
    dialog.setWindowTitle(created ? QStringLiteral("Insert a Weblink") : QStringLiteral("Edit a Weblink"));
    dialog.LoadStep(*step);
    saved = dialog.ShowModal() == QDialog::Accepted;
  }
  if (saved) return true;
  if (created) {
    // Cleared so that the caller is not left with a pointer to the removed step.
    step = nullptr;
    problem.RemoveObjectControls(name);
  }
  return false;
}

bool EditWeblinkObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull) {
  auto* step = dynamic_cast<TKRVPopupStep*>(existingOrNull);
  // An object of another class is refused, while null goes on and creates a step.
  if (existingOrNull && !step) return false;
  return EditWeblink(problem, step, surface);
}

}  // namespace krv
