/*
 * Carries an edit from the dialog's fields to a working copy, on to the preview, and at OK back to
 * the object. LoadObject makes the copy; UpdatePreview then stores the controls in it and sets the
 * preview up from it, in that order. Registered edit lines reach CheckField through the event
 * filter, on losing focus or on Enter. Refusals collect in refused_, while rejected_ tells the
 * running check whether something was refused. OK repeats the checks with both ends of each range
 * entered, then judges the chart over several draws before anything is written.
 */
#include "builder/graph_dialog_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "builder/dialog_buttons.h"
#include "builder/dialog_parts.h"
#include "builder/draw_judge.h"
#include "charts/setup_faults.h"
#include "document/authoring_surface.h"
#include "document/named_object.h"
#include "document/object_kinds.h"
#include "document/problem.h"
#include "graph/graph_control.h"
#include "expr/expression.h"
#include "platform/exception_message.h"
#include "platform/rtl/float_format.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/expression_field.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {
constexpr const char* kGraphDialogFrameGuard = "Graph dialog";
}

TGraphDialogFrame::TGraphDialogFrame(QWidget* owner, const Shape& shape)
    : ui::TBaseForm(owner), helpTopic_(shape.helpTopic) {
  setWindowTitle(shape.caption);
  resize(shape.size);

  pageMain = new QTabWidget(this);
  pageMain->setObjectName(QStringLiteral("pageMain"));
  pageMain->setFixedWidth(shape.pagesWidth);

  pnlPreview = new QWidget(this);
  pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
  chbPreviewActualSize = new QCheckBox(QStringLiteral("Preview Actual Size"), pnlPreview);
  chbPreviewActualSize->setChecked(true);
  pnlGraph = new QFrame(pnlPreview);
  pnlGraph->setObjectName(QStringLiteral("pnlGraph"));
  pnlGraph->setAutoFillBackground(true);
  // Resizes of this panel reach eventFilter, which places the preview again.
  pnlGraph->installEventFilter(this);
  pnlStatus = new QLabel(pnlPreview);
  pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
  pnlStatus->setFrameShape(QFrame::StyledPanel);
  pnlStatus->setFrameShadow(QFrame::Sunken);
  pnlFaults = new QLabel(pnlPreview);
  pnlFaults->setObjectName(QStringLiteral("pnlFaults"));
  pnlFaults->setWordWrap(true);
  // Messages may quote what was typed, and text such as "a<b" could otherwise be taken for rich
  // text.
  pnlFaults->setTextFormat(Qt::PlainText);
  pnlFaults->setStyleSheet(QStringLiteral("QLabel { color: #b00000; background: white; padding: 2px; }"));
  pnlFaults->hide();
  auto* previewLayout = new QVBoxLayout(pnlPreview);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  previewLayout->setSpacing(2);
  previewLayout->addWidget(chbPreviewActualSize);
  previewLayout->addWidget(pnlGraph, 1);
  previewLayout->addWidget(pnlFaults);
  previewLayout->addWidget(pnlStatus);

  auto* body = new QHBoxLayout;
  body->addWidget(pageMain);
  body->addWidget(pnlPreview, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(NewOkCancelHelpRow(*this, QStringLiteral("OK"), btnOK1, btnCancel, btnHelp1));
  btnOK1->setObjectName(QStringLiteral("btnOK1"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnHelp1->setObjectName(QStringLiteral("btnHelp1"));
  // Enter in an edit line is meant to check that field through FieldEvent, not to press OK.
  btnOK1->setAutoDefault(false);
  btnOK1->setDefault(false);

  edtName = new QLabel(this);
  edtName->setObjectName(QStringLiteral("edtName"));
  edtName->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; background: white; padding: 1px 4px; }"));

  connect(chbPreviewActualSize, &QCheckBox::toggled, this, ui::guard(kGraphDialogFrameGuard, [this](bool) { PlacePreview(); }));
  connect(btnHelp1, &QPushButton::released, this, ui::guard(kGraphDialogFrameGuard, [this] { btnHelp1MouseUp(); }));
}

// Left to Qt, the preview would be deleted by the QWidget destructor, which runs after the member
// work_ is already gone.
TGraphDialogFrame::~TGraphDialogFrame() {
  // The preview's handlers refer to the working copy: it goes first.
  delete preview_;
}

// Fields registered before the surface was known hold a menu built without it, so each one gets
// its menu again.
void TGraphDialogFrame::SetEditor(AuthoringSurface* surface) {
  editor_ = surface;
  for (ui::ExpressionField* field : menuFields_) AttachMenu(*field);
}

// Keeps a plain pointer to the object, which must outlive its use here; edits go to the copy until
// OK.
void TGraphDialogFrame::LoadObject(TKRVNamedObject& object) {
  object_ = &object;
  work_ = CreateObjectOfKind(object.Kind());
  work_->Assign(object);
  edtName->setText(object.Name());
}

// The control stays hidden until UpdatePreview has set it up once.
void TGraphDialogFrame::SetPreview(QWidget* preview) {
  preview_ = preview;
  if (preview) preview->hide();
}

// The order matters. SetupPreview reads what StoreControls wrote; the size is taken before
// PlacePreview, which may stretch the control to the panel; and the faults describe the set-up
// just made. Without a preview the controls are still stored.
void TGraphDialogFrame::UpdatePreview() {
  if (loading_ || !work_) return;
  StoreControls();
  if (!preview_) return;
  SetupPreview();
  setupSize_ = preview_->size();
  PlacePreview();
  preview_->show();
  ShowFaults();
}

// A refused field's message wins over the preview's faults. With several refusals the one shown
// follows the hash's order, which is arbitrary, so RejectField and ShowRefusal write their own
// message after calling this.
void TGraphDialogFrame::ShowFaults() {
  QString text;
  for (auto refused = refused_.cbegin(); refused != refused_.cend() && text.isEmpty(); ++refused) text = refused.value();
  if (text.isEmpty()) {
    const QString faults = PreviewFaults();
    if (!faults.isEmpty()) text = QStringLiteral("!ERROR: ") + faults;
  }
  pnlFaults->setText(text);
  pnlFaults->setVisible(!text.isEmpty());
}

void TGraphDialogFrame::PlacePreview() {
  if (!preview_) return;
  if (!chbPreviewActualSize->isChecked()) {
    preview_->setGeometry(pnlGraph->rect());
    return;
  }
  // setupSize_ is invalid until the first UpdatePreview; until then the control's current size
  // serves.
  const QSize size = setupSize_.isValid() ? setupSize_ : preview_->size();
  // Integer division truncates toward zero: a graph larger than the panel gets
  // negative offsets, as the panel's own size (strip and status bar included) says.
  const int left = (pnlPreview->width() - size.width()) / 2;
  // A panel 400 high and a graph 501 high give -50, not -51.
  const int top = (pnlPreview->height() - size.height()) / 2;
  preview_->setGeometry(left, top, size.width(), size.height());
}

void TGraphDialogFrame::ShowPointer(double x, double y) {
  pnlStatus->setText(rtl::FormatG(x, 4) + u',' + rtl::FormatG(y, 4));
}

// The captured graph is also the sender, so the connection ends with it and the handler cannot run
// on a destroyed graph.
void TGraphDialogFrame::TrackPointer(TQXCustomGraph& graph) {
  connect(&graph, &TQXCustomGraph::ImageMouseMove, this,
          ui::guard(kGraphDialogFrameGuard, [this, &graph](Qt::KeyboardModifiers, int x, int y) {
            const TQXGraphPt value = graph.PixelToValue(x, y);
            ShowPointer(value.X, value.Y);
          }));
}

// Passes without checking while a refusal box is open or before an object is loaded. Otherwise the
// text is parsed first, then UpdatePreview puts the new value into the working copy, since
// DrawingFault judges the copy and not the field's text. The current draw is judged before the
// others.
bool TGraphDialogFrame::ValidateExpression(QLineEdit& field) {
  if (validating_ || !object_) return true;
  TKRVExpression holder(object_->Problem());
  holder.ExpandReferences = true;
  holder.EmptyIsZero = false;
  if (!ParseField(field, holder)) return false;
  UpdatePreview();
  // What cannot be drawn is refused at the field that asks for it, as a parse error is,
  // in this draw or in any other.
  QString fault = DrawingFault(*work_, field);
  if (fault.isEmpty()) fault = DrawingFaultOverDraws(field);
  if (!fault.isEmpty()) {
    // The text parsed, so there is no error column to point at, and the caret goes to the end.
    RejectField(field, fault, static_cast<int>(field.text().size()));
    return false;
  }
  AcceptField(field);
  return true;
}

bool TGraphDialogFrame::ParseField(QLineEdit& field, TKRVExpression& holder) {
  if (validating_) return true;
  holder.SetText(field.text());
  try {
    holder.Parse();
  } catch (const std::exception& error) {
    // The error column counts from 1 and the caret from 0: column 5 puts the caret at 4, and
    // column 0 stays at 0.
    RejectField(field, ExceptionMessage(error), std::max(0, holder.ErrorColumn() - 1));
    return false;
  }
  return true;
}

// Setting rejected_ is how a check reports failure to CheckField and CheckAtOK, so a dialog's own
// check must refuse through here.
void TGraphDialogFrame::RejectField(QLineEdit& field, const QString& message, int caret) {
  rejected_ = true;
  refused_.insert(&field, message);
  field.setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid #d00000; }"));
  field.setToolTip(message);
  ShowFaults();
  // ShowFaults may have picked another field's message; the newest refusal is the one to show.
  pnlFaults->setText(message);
  pnlFaults->show();
  // Leaving the field is no request to be told: the author's next keys go where the
  // author sent them. Enter in the field and OK ask for the check, and get the box.
  if (!checkingAtOK_ && !checkAsked_) {
    if (field.hasFocus()) field.setCursorPosition(caret);
    return;
  }
  // Moving the focus can set off the check of the field that loses it. While this flag is set,
  // ValidateExpression and ParseField return true at once, so they raise no second box.
  validating_ = true;
  field.setFocus();
  field.setCursorPosition(caret);
  ui::showError(message);
  validating_ = false;
}

void TGraphDialogFrame::AcceptField(QLineEdit& field) {
  // A field that was not refused carries no mark, so its style and tool tip are left alone.
  if (!refused_.remove(&field)) return;
  field.setStyleSheet(QString());
  field.setToolTip(QString());
  ShowFaults();
}

// Does not touch rejected_, so a refusal made here does not by itself stop CheckAtOK.
void TGraphDialogFrame::ShowRefusal(QWidget& control, const QString& message) {
  if (message.isEmpty()) refused_.remove(&control);
  else refused_.insert(&control, message);
  ShowFaults();
  if (!message.isEmpty()) {
    pnlFaults->setText(message);
    pnlFaults->show();
  }
}

// Checks report through rejected_, as those given to AddCheckedField return nothing. The flag is
// cleared to see what this check alone does, then joined with its former value: after an earlier
// refusal, a field that passes loses its mark while rejected_ stays true.
void TGraphDialogFrame::CheckField(QLineEdit& field) {
  const bool rejectedBefore = rejected_;
  rejected_ = false;
  if (expressionFields_.contains(&field)) ValidateExpression(field);
  else if (const auto checked = checkedFields_.constFind(&field); checked != checkedFields_.constEnd()) (*checked)(field);
  else UpdatePreview();
  if (!rejected_) AcceptField(field);
  rejected_ = rejected_ || rejectedBefore;
}

// Each stage stops at the first refusal, so the author gets one box at a time. The loop over
// refused_ walks the list made by keys(), because CheckField adds and removes entries as it goes.
bool TGraphDialogFrame::CheckAtOK() {
  checkingAtOK_ = true;
  rejected_ = false;
  // A field refused while typing is checked again; the relations between fields are
  // judged now that both ends are entered.
  for (QWidget* refused : refused_.keys()) {
    auto* field = qobject_cast<QLineEdit*>(refused);
    if (!field) continue;  // a grid's cells are checked by the dialog (ReadyToStore)
    CheckField(*field);
    if (rejected_) break;
  }
  // The fields below are judged against the working copy, which must hold the controls' latest
  // values.
  if (!rejected_) UpdatePreview();
  for (QLineEdit* field : expressionFields_) {
    if (rejected_) break;
    QString fault = DrawingFault(*work_, *field);
    if (fault.isEmpty()) fault = DrawingFaultOverDraws(*field);
    if (!fault.isEmpty()) RejectField(*field, fault, static_cast<int>(field->text().size()));
  }
  checkingAtOK_ = false;
  if (rejected_) return false;
  // What the fields let through but the chart cannot draw, in this draw or in another:
  // the author decides, knowing the exercise shows "!ERROR" with the reason in its place.
  UpdatePreview();
  QString faults = PreviewFaults();
  if (faults.isEmpty()) faults = JudgeOverDraws([this](TKRVNamedObject& copy) { return FaultsIn(copy); });
  if (faults.isEmpty()) return true;
  // Any answer but Yes returns false and keeps the dialog open.
  return ui::confirm(QStringLiteral("The chart cannot be drawn as it stands:\n%1\n\nWhere the exercise shows it, "
                                    "\"!ERROR\" will stand with this reason. Save it so?")
                         .arg(faults)) == ui::Answer::Yes;
}

// With a minimum of 5 and a maximum of 2, a fault filed under the range name is not reported on
// leaving either field, only at OK. Fields outside this axis give an empty string.
QString TGraphDialogFrame::AxisFieldFault(const SetupFaults& faults, const QLineEdit& field,
                                          const AxisFields& axis) const {
  if (&field == axis.spacing) return faults.About(axis.spacingNames);
  if (&field != axis.min && &field != axis.max) return {};
  QStringList about{&field == axis.min ? axis.minName : axis.maxName};
  if (checkingAtOK_) about << axis.range;
  return faults.About(about);
}

// The working copy has no owner, so the problem and the name come from the object itself. Without
// a problem there are no draws to judge and the result is empty.
QString TGraphDialogFrame::JudgeOverDraws(const std::function<QString(TKRVNamedObject&)>& fault) {
  if (!object_ || !work_ || !object_->Problem()) return {};
  return FaultsOverDraws(*object_->Problem(), object_->Name(), *work_, kJudgedDraws, fault);
}

QString TGraphDialogFrame::DrawingFaultOverDraws(const QLineEdit& field) {
  // A field holding "~a+1" is judged over the draws; one holding "3" is not.
  if (!field.text().contains(u'~')) return {};  // the same in every draw: this one judged it
  return JudgeOverDraws([this, &field](TKRVNamedObject& copy) {
    FaultsIn(copy);  // sets the copy up in this draw
    return DrawingFault(copy, field);
  });
}

void TGraphDialogFrame::btnOK1Click() {
  if (!object_ || !work_) return;
  // Taking the focus runs the focused field's own check first; a field that failed
  // took the focus back, and the dialog stays open.
  btnOK1->setFocus(Qt::OtherFocusReason);
  // With no focus widget at all, as when the application is not active, OK goes on.
  if (QApplication::focusWidget() && QApplication::focusWidget() != btnOK1) return;
  // Runs before CheckAtOK, which passes over refused controls that are not edit lines.
  if (!ReadyToStore()) return;
  if (!CheckAtOK()) return;
  try {
    object_->SetName(edtName->text());
  } catch (const std::exception& error) {
    // Nothing is written when the name cannot be applied: the author is told it failed.
    ui::showError(ExceptionMessage(error));
    return;
  }
  // The controls are stored once more so that the copy written back holds their final state.
  StoreControls();
  object_->Assign(*work_);
  done(QDialog::Accepted);
}

void TGraphDialogFrame::btnHelp1MouseUp() {
  if (editor_) editor_->ShowHelpTopic(helpTopic_);
}

// Fields are kept by address and must live as long as the dialog uses them. CheckAtOK judges them
// in the order they were added, so that order decides which faulty field is refused first.
void TGraphDialogFrame::AddExpressionField(QLineEdit& field, bool withMenu) {
  expressionFields_ << &field;
  field.installEventFilter(this);
  if (withMenu) AttachMenu(ui::LineExpressionField::of(field));
}

void TGraphDialogFrame::AddRebuildField(QLineEdit& field, bool withMenu) {
  rebuildFields_ << &field;
  field.installEventFilter(this);
  if (withMenu) AttachMenu(ui::LineExpressionField::of(field));
}

// The check must refuse through RejectField, or CheckField takes the field as passed. A field also
// added as an expression field would never reach it, because CheckField looks in that list first.
void TGraphDialogFrame::AddCheckedField(QLineEdit& field, bool withMenu, std::function<void(QLineEdit&)> check) {
  checkedFields_.insert(&field, std::move(check));
  field.installEventFilter(this);
  if (withMenu) AttachMenu(ui::LineExpressionField::of(field));
}

void TGraphDialogFrame::AttachMenu(ui::ExpressionField& field) {
  // SetEditor calls this while walking the same list; the test keeps the list from growing during
  // that walk.
  if (!menuFields_.contains(&field)) menuFields_ << &field;
  field.setExpressionMenu(SurfaceExpressionMenu(editor_));
}

void TGraphDialogFrame::showEvent(QShowEvent* event) {
  ui::TBaseForm::showEvent(event);
  ui::guarded(kGraphDialogFrameGuard, [this] {
    // An owner window centred at (600, 400) puts an 800 x 500 dialog's corner at (200, 150).
    if (QWidget* owner = parentWidget()) move(owner->window()->geometry().center() - QPoint(width() / 2, height() / 2));
  });
}

bool TGraphDialogFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pnlGraph && event->type() == QEvent::Resize) {
    ui::guarded(kGraphDialogFrameGuard, [this] { PlacePreview(); });
  } else if (auto* field = qobject_cast<QLineEdit*>(watched)) {
    if (ui::guardedOr(kGraphDialogFrameGuard, false, [&] { return FieldEvent(*field, *event); })) return true;
  }
  return ui::TBaseForm::eventFilter(watched, event);
}

// True when the event is consumed.
bool TGraphDialogFrame::FieldEvent(QLineEdit& field, QEvent& event) {
  const bool expression = expressionFields_.contains(&field);
  const auto checked = checkedFields_.constFind(&field);
  // Edit lines that were not registered keep their normal handling.
  if (!expression && checked == checkedFields_.constEnd() && !rebuildFields_.contains(&field)) return false;
  const auto run = [&] { CheckField(field); };
  if (event.type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent&>(event).reason();
    // A menu or another window taking the focus is no leaving of the field, and a
    // click on Cancel checks nothing.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
    // Nor is closing the dialog (Escape, Cancel).
    if (!isVisible() || QApplication::focusWidget() == btnCancel) return false;
    // The event is not consumed after the check, so the edit line still does its own work on
    // losing focus.
    run();
  } else if (event.type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent&>(event).key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // Makes RejectField take the focus and show its box, which merely leaving the field does not.
    checkAsked_ = true;
    run();
    checkAsked_ = false;
    // Consumed, so that Enter does not travel on to the dialog and press a button there.
    return true;
  }
  return false;
}

// The surface is set before `load` runs, so `load` can already reach it through Editor().
// btnOK1Click writes the object before it accepts, so by the time that path returns true the edits
// are in place.
bool ShowGraphDialog(TGraphDialogFrame& dialog, AuthoringSurface* surface, bool wizard,
                     const std::function<void()>& load) {
  dialog.SetEditor(surface);
  load();
  dialog.SetWizardMode(wizard);
  return dialog.ShowModal() == QDialog::Accepted;
}

}  // namespace krv
