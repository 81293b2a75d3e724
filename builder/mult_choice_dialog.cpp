/*
 * Edits the settings and feedback of an existing multiple choice in a modal dialog.
 * EditMultChoiceObject makes the dialog, hands it the surface, loads the object and shows it; the
 * choices made in the controls reach the object only in btnOKClick. One feedback tab offers two
 * editors for custom text, and another with the same title takes its place when an answer carries
 * a message of its own. The surface comes before the object, so that the editors are set up before
 * content is rendered into them.
 */
#include "builder/mult_choice_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "answers/mult_choice.h"
#include "builder/dialog_buttons.h"
#include "builder/feedback_store.h"
#include "document/authoring_surface.h"
#include "document/krv_rich_view_edit.h"
#include "document/message.h"
#include "document/problem.h"
#include "platform/exception_message.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"
#include "player/popup_correct.h"
#include "player/popup_msg.h"

namespace krv {

namespace {

constexpr const char* kMultChoiceDialogGuard = "Edit Multiple Choice";

QLabel* Link(const QString& text) {
  // The href leads nowhere; it makes the text clickable so that the label sends linkActivated,
  // which the feedback page connects to its popups.
  auto* link = new QLabel(QStringLiteral("<a href=\"#\">") + text + QStringLiteral("</a>"));
  link->setTextFormat(Qt::RichText);
  return link;
}

// The tries a multiple choice allows when the author sets none.
int DefaultTries(TKRVMultChoice& object) {
  const int stored = object.MaxTriesAttr();
  // MaxTries() is asked while the attribute is 0, the value for no setting of the author's. The
  // stored value goes back before the return, so the object ends as it began.
  object.SetMaxTriesAttr(0);
  const int tries = object.MaxTries();
  object.SetMaxTriesAttr(stored);
  return tries;
}

}  // namespace

TdlgMultChoice::TdlgMultChoice(QWidget* owner) : ui::TBaseForm(owner) {
  setObjectName(QStringLiteral("dlgMultChoice"));
  setWindowTitle(QStringLiteral("Edit Multiple Choice"));
  resize(520, 560);
  pageMain = new QTabWidget;
  shtOptions = BuildOptionsPage();
  shtFeedBack = BuildFeedbackPage();
  shtFeedbackDisabled = BuildDisabledFeedbackPage();
  pageMain->addTab(shtOptions, QStringLiteral("Options"));
  pageMain->addTab(shtFeedBack, QStringLiteral("Feedback"));
  pageMain->addTab(shtFeedbackDisabled, QStringLiteral("Feedback"));
  // Tabs 1 and 2 exclude each other, and LoadMultChoice decides which one shows. It and btnOKClick
  // use these indexes, so the order of the addTab calls matters.
  pageMain->setTabVisible(2, false);
  pageMain->setCurrentIndex(0);

  QHBoxLayout* buttons = NewOkCancelHelpRow(*this, QStringLiteral("OK"), btnOK1, btnCancel, btnHelp1);
  // The surface is tested at the click because SetSurface accepts null; the button then does
  // nothing.
  connect(btnHelp1, &QPushButton::released, this, ui::guard(kMultChoiceDialogGuard, [this] {
            if (surface_) surface_->ShowHelpTopic(QStringLiteral("multchoice"));
          }));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pageMain, 1);
  layout->addLayout(buttons);
}

TdlgMultChoice::~TdlgMultChoice() = default;

QWidget* TdlgMultChoice::BuildOptionsPage() {
  auto* page = new QWidget;
  lblName = new QLabel;
  memComments = new QPlainTextEdit;
  memComments->setFixedHeight(60);
  auto* top = new QFormLayout;
  top->addRow(QStringLiteral("Multiple Choice Name:"), lblName);
  top->addRow(QStringLiteral("Authoring notes (optional)"), memComments);

  grpTries = new QGroupBox(QStringLiteral("Maximum # of Tries"));
  chbOverride = new QCheckBox(QStringLiteral("Override Default"));
  spnTries = new QSpinBox;
  spnTries->setRange(1, 10);
  spnTries->setEnabled(false);
  // The number can be changed only while the box is ticked; unticked, it is shown but not stored.
  connect(chbOverride, &QCheckBox::toggled, spnTries, &QWidget::setEnabled);
  auto* tries = new QHBoxLayout(grpTries);
  tries->addWidget(chbOverride);
  tries->addWidget(spnTries);
  tries->addStretch(1);

  auto* options = new QGroupBox(QStringLiteral("Options"));
  spnColumns = new QSpinBox;
  spnColumns->setRange(1, 9);  // one digit
  cbxDistPos = new QComboBox;
  cbxDistPos->addItems({QStringLiteral("Left"), QStringLiteral("Top")});
  auto* optionRows = new QFormLayout(options);
  optionRows->addRow(QStringLiteral("# of Columns"), spnColumns);
  optionRows->addRow(QStringLiteral("Distractor Label Position"), cbxDistPos);

  auto* labelType = new QGroupBox(QStringLiteral("Distractor Label Type"));
  radDistractor = new QButtonGroup(this);
  auto* labelRow = new QHBoxLayout(labelType);
  int id = 0;
  for (const char* caption : {"None", "Letter", "Number"}) {
    auto* button = new QRadioButton(QString::fromLatin1(caption));
    // The ids 0, 1 and 2 are written to the object as its label style, so reordering the captions
    // would change what is stored.
    radDistractor->addButton(button, id++);
    labelRow->addWidget(button);
  }

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top);
  layout->addWidget(grpTries);
  layout->addWidget(options);
  layout->addWidget(labelType);
  layout->addStretch(1);
  return page;
}

QWidget* TdlgMultChoice::BuildFeedbackPage() {
  auto* page = new QWidget;
  auto* intro = new QLabel(QStringLiteral(
      "<b>Edit Feedback (optional)</b><br>Enter custom feedback for this question. Use the right-click menu to insert "
      "algorithmic values or formulas."));
  intro->setWordWrap(true);
  // The editors are made without a surface here; SetSurface prepares them later.
  edtIncorrect = new TKRVRichViewEdit;
  edtIncorrect->setObjectName(QStringLiteral("edtIncorrect"));
  edtCorrect = new TKRVRichViewEdit;
  edtCorrect->setObjectName(QStringLiteral("edtCorrect"));
  lnkIncorrectDefault = Link(QStringLiteral("View Default Message"));
  lnkCorrectDefault = Link(QStringLiteral("View Default Message"));
  connect(lnkIncorrectDefault, &QLabel::linkActivated, this, ui::guard(kMultChoiceDialogGuard, [this] { ShowDefaultIncorrect(); }));
  connect(lnkCorrectDefault, &QLabel::linkActivated, this, ui::guard(kMultChoiceDialogGuard, [this] { ShowDefaultCorrect(); }));
  const auto heading = [](const char* text, QLabel* link) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("<b>") + QString::fromLatin1(text) + QStringLiteral("</b>")));
    row->addStretch(1);
    row->addWidget(link);
    return row;
  };
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(intro);
  layout->addLayout(heading("Incorrect Answer Feedback", lnkIncorrectDefault));
  layout->addWidget(edtIncorrect, 1);
  layout->addLayout(heading("Correct Answer Feedback", lnkCorrectDefault));
  layout->addWidget(edtCorrect, 1);
  return page;
}

QWidget* TdlgMultChoice::BuildDisabledFeedbackPage() {
  auto* page = new QWidget;
  auto* text = new QLabel(QStringLiteral(
      "<b>Important!</b><br><br>For this multiple-choice exercise, the publisher has provided per-choice feedback "
      "that cannot be replaced by custom feedback. To see the publisher-provided feedback, click Preview Exercise on "
      "the toolbar."));
  text->setWordWrap(true);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(text);
  layout->addStretch(1);
  return page;
}

void TdlgMultChoice::SetSurface(AuthoringSurface* surface) {
  surface_ = surface;
  // Without a surface the editors stay as they were built.
  if (!surface) return;
  surface->SetUpContentEditor(*edtIncorrect);
  surface->SetUpContentEditor(*edtCorrect);
}

bool TdlgMultChoice::HasAnswerFeedback(TKRVMultChoice& object) {
  // One answer with a non-empty message is enough; an object with no answers gives false.
  for (int i = 0; i < object.AnswerCount(); ++i) {
    if (!object.GetAnswer(i).Message().IsEmpty()) return true;
  }
  return false;
}

void TdlgMultChoice::LoadMultChoice(TKRVMultChoice& object) {
  // Kept for btnOKClick and the popup links, so the object has to outlive the dialog's use of it.
  object_ = &object;
  const bool perChoice = HasAnswerFeedback(object);
  pageMain->setTabVisible(1, !perChoice);
  pageMain->setTabVisible(2, perChoice);
  if (!perChoice) {
    // A message without steps is not rendered, which leaves its editor as it is. With feedback per
    // choice neither editor is filled, and OK does not store them either.
    if (object.DefaultMessage().StepCount() > 0) object.DefaultMessage().RenderSteps(*edtIncorrect);
    if (object.RightMessage().StepCount() > 0) object.RightMessage().RenderSteps(*edtCorrect);
  }
  LoadOptions();
  // Bound once the feedback page in use is known: the wizard counts the pages shown.
  SetupWizard(*pageMain, *btnOK1, [this] { btnOKClick(); });
}

void TdlgMultChoice::LoadOptions() {
  TKRVMultChoice& object = *object_;
  lblName->setText(object.Name());
  cbxDistPos->setCurrentIndex(object.LabelsOnTop() ? 1 : 0);
  const int defaultTries = DefaultTries(object);
  const int stored = object.MaxTriesAttr();
  // A stored value of 1 or more is an override. With 0 stored and a default of 3, the box is
  // clear, the spin box shows 3 but is disabled, and the title ends in "(Default=3)".
  chbOverride->setChecked(stored >= 1);
  spnTries->setValue(stored >= 1 ? stored : defaultTries);
  // Set directly as well, since toggled is not sent when the box already had the wanted state.
  spnTries->setEnabled(stored >= 1);
  grpTries->setTitle(QStringLiteral("Maximum # of Tries (Default=%1)").arg(defaultTries));
  memComments->setPlainText(object.Comments());
  spnColumns->setValue(std::max(1, object.Columns()));
  // button() returns null for a style that has no radio with that id, and the radios are then left
  // as they are.
  if (QAbstractButton* button = radDistractor->button(object.LabelStyle())) button->setChecked(true);
  // Emptied first, so that loading again does not append to the earlier copies and shift their
  // indexes.
  messages_.clear();
  const auto copy = [](TKRVMessage& message) {
    auto copied = std::make_unique<TKRVMessage>();
    copied->Assign(message);
    return copied;
  };
  // Index 0 holds the default message and index i + 1 the message of answer i; btnOKClick relies
  // on this layout.
  messages_.push_back(copy(object.DefaultMessage()));
  for (int i = 0; i < object.AnswerCount(); ++i) messages_.push_back(copy(object.GetAnswer(i).Message()));
}

void TdlgMultChoice::btnOKClick() {
  if (!object_) return;
  try {
    TKRVMultChoice& object = *object_;
    object.SetLabelsOnTop(cbxDistPos->currentIndex() == 1);
    object.SetComments(memComments->toPlainText());
    object.SetColumns(spnColumns->value());
    // Storing 0 removes the override, so an unticked box brings the default back whatever the spin
    // box shows.
    object.SetMaxTriesAttr(chbOverride->isChecked() ? spnTries->value() : 0);
    // checkedId() is -1 when no radio is checked, which is stored as 0, "None".
    object.SetLabelStyle(std::max(0, radDistractor->checkedId()));
    object.DefaultMessage().Assign(*messages_[0]);
    // The second test stops at the end of the copies if the object has more answers now than when
    // it was loaded.
    for (int i = 0; i < object.AnswerCount() && i + 1 < static_cast<int>(messages_.size()); ++i)
      object.GetAnswer(i).Message().Assign(*messages_[static_cast<size_t>(i) + 1]);
    // isTabVisible tells whether the tab is offered, not whether it is in front, so feedback is
    // also stored when OK is pressed on the Options page. This has to follow the copying above,
    // which would otherwise put the loaded default message over the edited one.
    if (pageMain->isTabVisible(1) && object.Problem()) {
      TKRVProblem& problem = *object.Problem();
      // For an object named "mc1" the names passed are "mc1_wrong" and "mc1_right".
      StoreFeedback(problem, object.DefaultMessage(), object.Name() + QStringLiteral("_wrong"), *edtIncorrect);
      StoreFeedback(problem, object.RightMessage(), object.Name() + QStringLiteral("_right"), *edtCorrect);
    }
    // Reported once, after the options and the feedback have been written.
    if (object.Problem()) object.Problem()->Changed();
  } catch (const std::exception& error) {
    // After a failure the message is shown and the dialog stays open, because done() is reached
    // only when the steps above have succeeded.
    ui::showError(ExceptionMessage(error));
    return;
  }
  done(QDialog::Accepted);
}

void TdlgMultChoice::ShowDefaultIncorrect() {
  // The popup is built with the object's problem, so without one the link does nothing.
  if (!object_ || !object_->Problem()) return;
  const QString text =
      QStringLiteral("<text textstyle=\"Bold\" parastyle=\"Center\">Please try again.</text>");
  TfrmPopupMsg::CreateText(this, 40, false, text, *object_->Problem())->Execute(true);
}

void TdlgMultChoice::ShowDefaultCorrect() { ShowCorrectPopup(this); }

bool EditMultChoiceObject(TKRVProblem&, AuthoringSurface* surface, TKRVNamedObject* existingOrNull) {
  // dynamic_cast gives null for a null pointer as well as for an object of another type, so one
  // test covers both; no new object is made in either case.
  auto* object = dynamic_cast<TKRVMultChoice*>(existingOrNull);
  if (!object) return false;
  TdlgMultChoice dialog(surface ? surface->DialogOwner() : nullptr);
  dialog.SetSurface(surface);
  dialog.LoadMultChoice(*object);
  // When this returns true, btnOKClick has already written the choices to the object.
  return dialog.ShowModal() == QDialog::Accepted;
}

}  // namespace krv
