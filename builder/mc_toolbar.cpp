/*
 * Drives a floating bar that acts on one choice of a multiple choice. SetAnswerPanel picks the
 * choice and ShowToolbar places the bar; a click on a check box writes to the panel and to its
 * answer, then UpdateDisplay reads the marks back. Menu commands change the model, rebuild the
 * control and pick the current panel again by position, because a panel from before the rebuild
 * cannot be relied on. Panel and control are held in QPointers, which turn null when their object
 * is destroyed, so the handlers test them first.
 */
#include "builder/mc_toolbar.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "answers/mult_choice.h"
#include "answers/mult_choice_control.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"

namespace krv {

namespace {

constexpr const char* kMcToolbarGuard = "Multiple Choice Options";
constexpr int kStripHeight = 17;

QFrame* Divider() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// A check box that toggles on a click without taking the focus from the choice.
QCheckBox* NoFocusCheckBox(const QString& caption) {
  auto* box = new QCheckBox(caption);
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}

}  // namespace

TfrmMCToolbar::TfrmMCToolbar(QWidget* owner) : ui::ToolWindow(ui::ToolWindow::Caption::Strip, owner) {
  setObjectName(QStringLiteral("frmMCToolbar"));
  setCaptionText(QStringLiteral("Multiple Choice Options"));
  const QColor caption = palette().color(QPalette::Active, QPalette::Highlight);
  captionStrip()->setFixedHeight(kStripHeight);
  QPalette strip = captionStrip()->palette();
  strip.setColor(QPalette::Window, caption);
  captionStrip()->setPalette(strip);
  if (auto* close = captionStrip()->findChild<QWidget*>(QStringLiteral("closeButton"))) close->hide();

  lblCaption = new QLabel;
  lblCaption->setTextFormat(Qt::RichText);
  chbCorrect = NoFocusCheckBox(QStringLiteral("the correct answer"));
  chbFixed = NoFocusCheckBox(QStringLiteral("locked in place"));
  // clicked is sent for a user's click but not for setChecked, so UpdateDisplay can load the boxes
  // without running these handlers.
  connect(chbCorrect, &QCheckBox::clicked, this, ui::guard(kMcToolbarGuard, [this] { CorrectClick(); }));
  connect(chbFixed, &QCheckBox::clicked, this, ui::guard(kMcToolbarGuard, [this] { FixedClick(); }));

  PopupMenu1 = new QMenu(this);
  const auto command = [this](const char* text, Command which) {
    QAction* action = PopupMenu1->addAction(QString::fromLatin1(text));
    connect(action, &QAction::triggered, this, ui::guard(kMcToolbarGuard, [this, which] { RunCommand(which); }));
    return action;
  };
  mniMoveUp = command("Move Choice Up", Command::MoveUp);
  mniMoveDown = command("Move ChoiceDown", Command::MoveDown);
  PopupMenu1->addSeparator();
  mniInsertAbove = command("Insert Choice Above", Command::InsertAbove);
  mniInsertBelow = command("Insert Choice Below", Command::InsertBelow);
  PopupMenu1->addSeparator();
  mniDelete = command("Delete Choice", Command::Delete);
  // The enabled states are worked out as the menu opens, because the current choice and the number
  // of choices may have changed since the last time.
  connect(PopupMenu1, &QMenu::aboutToShow, this, ui::guard(kMcToolbarGuard, [this] { UpdateMenu(); }));
  btnManage = new QToolButton;
  btnManage->setText(QStringLiteral("Manage Choices"));
  btnManage->setMenu(PopupMenu1);
  btnManage->setPopupMode(QToolButton::InstantPopup);
  btnManage->setAutoRaise(true);
  btnManage->setFocusPolicy(Qt::NoFocus);
  btnMCEdit = new QPushButton(QStringLiteral("Feedback and Settings"));
  btnMCEdit->setFlat(true);
  btnMCEdit->setFocusPolicy(Qt::NoFocus);
  connect(btnMCEdit, &QPushButton::clicked, this, ui::guard(kMcToolbarGuard, [this] { EditClick(); }));

  auto* checks = new QVBoxLayout;
  checks->setSpacing(0);
  checks->addWidget(chbCorrect);
  checks->addWidget(chbFixed);
  auto* bar = new QHBoxLayout(body());
  bar->setContentsMargins(6, 2, 6, 2);
  bar->addWidget(lblCaption);
  bar->addLayout(checks);
  bar->addWidget(Divider());
  bar->addWidget(btnManage);
  bar->addWidget(Divider());
  bar->addWidget(btnMCEdit);
  bar->addStretch(1);
  resize(kWidth, kHeight);
}

void TfrmMCToolbar::SetAnswerPanel(TKRVMCAnswerPanel* panel) {
  panel_ = panel;
  control_ = panel ? &panel->Control() : nullptr;
  // The bar serves its choice only: it goes when the choice or its control does.
  disconnect(panelGone_);
  // The previous panel's connection has been dropped by now; otherwise its destruction would hide
  // a bar that already serves another choice.
  if (panel) panelGone_ = connect(panel, &QObject::destroyed, this, [this] { hide(); });
  UpdateDisplay();
}

int TfrmMCToolbar::CurrentPosition() const {
  if (!panel_ || !control_) return -1;
  // The panel is found by its address, since no position is stored. -1 means there is no current
  // choice or the control no longer holds it.
  for (int p = 0; p < control_->AnswerPanelCount(); ++p) {
    if (&control_->GetAnswerPanel(p) == panel_) return p;
  }
  return -1;
}

void TfrmMCToolbar::UpdateDisplay() {
  TKRVMCAnswer* answer = panel_ ? panel_->Answer() : nullptr;
  if (!answer) return;
  // The old value is put back at the end rather than false, so a nested call does not end an outer
  // update early.
  const bool updating = updating_;
  updating_ = true;
  chbCorrect->setChecked(panel_->MarkCorrect());
  chbFixed->setChecked(panel_->MarkFixed());
  TKRVMultChoice& model = control_->Model();
  QString text = model.GetAnswerLabel(*answer);
  // With a label style, a label "A" becomes "Choice A"; without one, only the first letter of the
  // label is replaced by a capital T.
  if (model.LabelStyle() != lsNone) text = QStringLiteral("Choice ") + text;
  else if (!text.isEmpty()) text[0] = QLatin1Char('T');
  // The caption is rich text, so a "<" or "&" in the label itself has to be escaped.
  lblCaption->setText(QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b> is:"));
  updating_ = updating;
}

void TfrmMCToolbar::ShowToolbar() {
  if (!control_ || !control_->Editable()) return;
  UpdateDisplay();
  QPoint topLeft = remembered_;
  if (topLeft.x() < 0 && topLeft.y() < 0) topLeft = control_->mapToGlobal(QPoint(0, control_->height() + kGap));
  if (QScreen* screen = control_->screen()) {
    const QRect area = screen->availableGeometry();
    // right() is the last pixel inside the area, hence the + 1: on an area 1920 wide starting at
    // 0, a bar 474 wide can start at 1446 at most. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp does not allow, when the bar is wider than the
    // area.
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
  }
  move(topLeft);
  showWithoutActivating();
}

// Where the author drags the bar, it stays. Only a drag counts: the window manager
// moves a shown window too (placing it after the program did), and a move of its own
// would pin the bar under the first control it served.
void TfrmMCToolbar::dragged() { remembered_ = pos(); }

void TfrmMCToolbar::CorrectClick() {
  if (updating_ || !panel_ || !control_) return;
  TKRVMultChoice& model = control_->Model();
  // With a single answer a click marks the choice even if it cleared the box; UpdateDisplay then
  // ticks the box again from the panel's mark.
  const bool correct = model.MultiAnswers() ? chbCorrect->isChecked() : true;
  if (TKRVMCAnswer* answer = panel_->Answer()) answer->SetCorrect(correct);
  // Single-answer mode unmarks the others: every label shows its answer's mark.
  for (int p = 0; p < control_->AnswerPanelCount(); ++p) {
    TKRVMCAnswerPanel& panel = control_->GetAnswerPanel(p);
    if (TKRVMCAnswer* answer = panel.Answer()) panel.SetCorrect(answer->Correct);
  }
  UpdateDisplay();
}

void TfrmMCToolbar::FixedClick() {
  if (updating_ || !panel_) return;
  // Panel and answer are set together: UpdateDisplay reads the mark from the panel, while the
  // answer belongs to the model.
  panel_->SetFixed(chbFixed->isChecked());
  if (TKRVMCAnswer* answer = panel_->Answer()) answer->Fixed = chbFixed->isChecked();
  UpdateDisplay();
}

void TfrmMCToolbar::UpdateMenu() {
  const int p = CurrentPosition();
  const int n = control_ ? control_->AnswerPanelCount() : 0;
  // Deleting needs more than two choices, so at least two remain. A position of -1 disables all
  // five commands.
  mniDelete->setEnabled(p >= 0 && n > 2);
  mniMoveUp->setEnabled(p > 0);
  mniMoveDown->setEnabled(p >= 0 && p < n - 1);
  mniInsertAbove->setEnabled(p >= 0);
  mniInsertBelow->setEnabled(p >= 0);
}

void TfrmMCToolbar::RunCommand(Command command) {
  UpdateMenu();
  const int p = CurrentPosition();
  TKRVMCAnswer* answer = panel_ ? panel_->Answer() : nullptr;
  if (p < 0 || !answer) return;
  QPointer<TKRVMCControl> control = control_;
  TKRVMultChoice& model = control->Model();
  // Storing comes first, while the panels still stand for the answers in their present order; the
  // change to the model below ends that.
  model.StoreEditedAnswers(control);
  const int n = control->AnswerPanelCount();
  switch (command) {
    case Command::MoveUp:
      if (p == 0) return;
      model.MoveAnswerUp(*answer);
      break;
    case Command::MoveDown:
      if (p >= n - 1) return;
      model.MoveAnswerDown(*answer);
      break;
    case Command::InsertAbove: model.AddAnswer(p); break;
    case Command::InsertBelow: model.AddAnswer(p + 1); break;
    case Command::Delete:
      if (n <= 2) return;
      // The answer to delete was fetched above, so the bar can move off the last choice before
      // that choice goes.
      if (p == n - 1) MakeCurrent(p - 1, true);
      model.DeleteAnswer(*answer);
      break;
  }
  model.RebuildControl(control);
  // If the rebuild destroyed the control, the local QPointer is null and there is no choice left
  // to select.
  if (!control) return;
  control_ = control;
  // Runs before a choice is made current, so that new panels can be wired by the time one gets the
  // focus.
  if (OnChoicesRebuilt) OnChoicesRebuilt();
  const int count = control->AnswerPanelCount();
  switch (command) {
    case Command::MoveUp: MakeCurrent(p - 1, true); break;
    case Command::MoveDown: MakeCurrent(p + 1, true); break;
    case Command::InsertAbove: MakeCurrent(p, false); break;
    case Command::InsertBelow: MakeCurrent(p + 1, true); break;
    // The choice after the deleted one takes over its position: with 4 choices, deleting position
    // 1 selects 1 again, and deleting position 3 selects 2.
    case Command::Delete: MakeCurrent(std::min(p, count - 1), true); break;
  }
}

void TfrmMCToolbar::MakeCurrent(int position, bool focus) {
  // Positions outside the control are ignored and the current panel stays as it was.
  if (!control_ || position < 0 || position >= control_->AnswerPanelCount()) return;
  panel_ = &control_->GetAnswerPanel(position);
  UpdateDisplay();
  if (focus && panel_->Editor()) panel_->Editor()->setFocus(Qt::OtherFocusReason);
}

void TfrmMCToolbar::EditClick() {
  if (!OnEditChoice || !control_) return;
  hide();
  OnEditChoice(control_->Model(), *control_);
}

}  // namespace krv
