/*
 * Shows the choices of a multiple choice as a grid of panels, each a rich-text body beside or
 * below its label button, for the student to answer or the author to edit. Clicks on a label and
 * key presses both end in ChoiceClick, which updates the ticks or the selected position before it
 * calls OnChoiceClick. Changes of width or text height go through ArrangePanels, which records the
 * width it used so that the resize that follows starts no second layout. Panels are counted by
 * display position, so a model index has to be translated before it picks a panel. MarkAnswers
 * locks and colours a finished answer, and ReopenChoices undoes that.
 */
#include "answers/mult_choice_control.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "answers/mult_choice_hint.h"
#include "document/krv_resources.h"
#include "document/krv_rich_view_edit.h"
#include "document/problem.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/widget_picture.h"
#include "platform/ui/face_button.h"

namespace krv {

namespace {

constexpr const char* kMultChoiceControlGuard = "Multiple choice";
using Face = ui::FaceButton::Face;

// Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter; both count.
bool IsReturnKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Walks up from the inner widget through its parents, so a widget contains itself. A null inner
// widget, as when nothing has the focus or nothing lies under the pointer, gives false.
bool Contains(const QWidget* outer, const QWidget* inner) {
  for (const QWidget* widget = inner; widget; widget = widget->parentWidget())
    if (widget == outer) return true;
  return false;
}

}  // namespace

// Tries 5 right of and 5 below the control, and goes above it when the popup would cross the lower
// screen edge. Control top 700, control height 60, popup height 100, screen height 768: the first
// try is 765, and 865 is past 768, so 765 - 165 = 600 and the popup ends exactly at the control's
// top. The + 1 is there because QRect's bottom and right are the last pixels inside.
QPoint HoverPopupPosition(QPoint controlTopLeft, int controlHeight, QSize popup, const QRect& screen) {
  QPoint at = controlTopLeft + QPoint(5, controlHeight + 5);
  if (at.y() + popup.height() > screen.bottom() + 1) at.ry() -= popup.height() + controlHeight + 5;
  if (at.x() + popup.width() > screen.right() + 1) at.setX(screen.right() + 1 - popup.width());
  return at;
}

// ---- One choice -------------------------------------------------------------------

TKRVMCAnswerPanel::TKRVMCAnswerPanel(TKRVMCControl& control, int index)
    : QWidget(&control),
      control_(control),
      index_(index),
      labelPanel_(new QWidget(this)),
      labelButton_(new ui::FaceButton(labelPanel_)),
      bodyPanel_(new QWidget(this)) {
  setAutoFillBackground(false);
  labelPanel_->resize(kLabelWidth, kLabelHeight);
  bodyPanel_->setAutoFillBackground(true);
  QPalette white = bodyPanel_->palette();
  white.setColor(QPalette::Window, Qt::white);
  bodyPanel_->setPalette(white);

  TKRVMultChoice& model = control.Model();
  TKRVProblem* problem = model.Problem();
  if (control.Editable()) {
    auto* editor = new TKRVRichViewEdit(bodyPanel_);
    view_ = editor;
    QObject::connect(editor, &TKRVRichViewEdit::heightChanged, this,
                     ui::guard(kMultChoiceControlGuard, [this] { control_.ChoiceEdited(*this); }));
    // The filter sees the editor's FocusOut and Tab events before the editor does; eventFilter
    // acts on both.
    editor->installEventFilter(this);
  } else {
    view_ = new rt::RichView(bodyPanel_);
    // The choices are one stop of the Tab key, answered by the control's keys.
    view_->setFocusPolicy(Qt::NoFocus);
  }
  view_->setFrameShape(QFrame::NoFrame);
  view_->setVScrollBarVisible(false);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setSmallStep(1);
  view_->setMargins(2, 2, 2, 2);
  if (problem) view_->setStyles(problem->SharedStyleSheet());

  labelButton_->setCheckable(true);
  labelButton_->setProperty("position", index);
  // A control built for an answer that is already finished starts with locked labels; the
  // builder's labels stay usable whatever the student state says.
  const bool enabled = control.Editable() || !model.Done();
  labelPanel_->setEnabled(enabled);
  labelButton_->setEnabled(enabled);
  // Connected to clicked and not to toggled: setChecked, which MarkAnswers, UncheckAll and
  // ChoiceClick itself call, then starts no further ChoiceClick.
  QObject::connect(labelButton_, &QAbstractButton::clicked, this,
                   ui::guard(kMultChoiceControlGuard, [this] { control_.ChoiceClick(index_); }));
  if (control.Editable()) {
    for (QWidget* widget : {static_cast<QWidget*>(this), labelPanel_, static_cast<QWidget*>(labelButton_)})
      widget->setCursor(Qt::PointingHandCursor);
  }
  AlignChildren();
}

// Takes the panel's position as the model index. That holds in the builder, where the display
// order is the identity; with shuffled choices the model's AnswerAt is the one to ask, as
// MarkAnswers does. Null when the model has fewer answers than there are panels.
TKRVMCAnswer* TKRVMCAnswerPanel::Answer() const {
  TKRVMultChoice& model = control_.Model();
  return index_ < model.AnswerCount() ? &model.GetAnswer(index_) : nullptr;
}

rt::RichView* TKRVMCAnswerPanel::Editor() const { return control_.Editable() ? view_ : nullptr; }

// The player's plain view fails the cast and so counts as unmodified; only an editor can carry
// changed text.
bool TKRVMCAnswerPanel::IsModified() const {
  auto* editor = dynamic_cast<rt::RichEdit*>(view_);
  return editor && editor->isModified();
}

void TKRVMCAnswerPanel::SetModified(bool modified) {
  if (auto* editor = dynamic_cast<rt::RichEdit*>(view_)) editor->setModified(modified);
}

// The flag is remembered in both modes but shown on the button only in the builder. In the player
// a checked label stands for the student's choice, so showing the flag there would give the answer
// away.
void TKRVMCAnswerPanel::SetCorrect(bool correct) {
  markCorrect_ = correct;
  if (!control_.Editable()) return;
  labelButton_->setChecked(correct);
  if (control_.Model().MultiAnswers()) ticked_ = correct;
}

void TKRVMCAnswerPanel::SetFixed(bool fixed) {
  markFixed_ = fixed;
  if (!control_.Editable()) return;
  QFont font = labelButton_->font();
  font.setBold(fixed);
  labelButton_->setFont(font);
}

bool TKRVMCAnswerPanel::LabelsOnTop() const { return control_.Model().LabelsOnTop(); }

// With the labels on top the body gets the full panel width, so nothing is taken off for the
// label.
int TKRVMCAnswerPanel::LabelAreaWidth() const { return LabelsOnTop() ? 0 : labelWidth_; }

// Returns the height the panel needs at the given width. The view is resized and formatted first
// because the line breaks, and with them the text height, depend on the width; width 0 measures
// the layout the view already has. Labels on top add their height to the text, while labels beside
// it only set a minimum.
int TKRVMCAnswerPanel::MeasureHeight(int width) {
  if (width != 0) {
    view_->resize(std::max(1, width - LabelAreaWidth()), std::max(1, view_->height()));
    view_->format();
  }
  int height = view_->documentHeight();
  if (view_->hasHorizontalRange()) height += 20;
  if (LabelsOnTop()) return height + labelPanel_->height();
  // The label button stands in the row beside the text: a choice shorter than the
  // button, an empty one above all, still shows it whole (and in the builder the author
  // can click into it).
  return std::max({height, kLabelHeight, LabelButtonRoom()});
}

int TKRVMCAnswerPanel::LabelButtonHeight() const {
  return std::max(kChoiceFaceSize, labelButton_->sizeHint().height());
}

// Must agree with PlaceLabelButton, which uses the same offsets. For a centred button 30 high the
// room is 40: its top is (40 - 30) / 2 + 5 = 10, and 10 + 30 = 40 just fits.
int TKRVMCAnswerPanel::LabelButtonRoom() const {
  // Centred, the button's top is (row - button) / 2 + 5: it ends inside a row of
  // button + 10. Else it stands 3 down.
  return LabelButtonHeight() + (control_.Model().LabelCentred() ? 10 : 3);
}

void TKRVMCAnswerPanel::SetLabelWidth(int width) {
  labelWidth_ = width;
  AlignChildren();
}

// Divides the panel's present size between label and body. The order counts: the view fills the
// body panel's new rectangle, and a centred label button is placed by the label panel's new
// height. The lower bounds of 0 keep a panel smaller than its label from asking for a negative
// size.
void TKRVMCAnswerPanel::AlignChildren() {
  if (LabelsOnTop()) {
    labelPanel_->setGeometry(0, 0, width(), kLabelHeight);
    bodyPanel_->setGeometry(0, kLabelHeight, width(), std::max(0, height() - kLabelHeight));
  } else {
    labelPanel_->setGeometry(0, 0, labelWidth_, height());
    bodyPanel_->setGeometry(labelWidth_, 0, std::max(0, width() - labelWidth_), height());
  }
  view_->setGeometry(bodyPanel_->rect());
  PlaceLabelButton();
}

void TKRVMCAnswerPanel::PlaceLabelButton() {
  const int buttonHeight = LabelButtonHeight();
  int top = 3;
  if (control_.Model().LabelCentred()) top = (labelPanel_->height() - buttonHeight) / 2 + 5;
  labelButton_->setGeometry(1, top, std::max(0, labelPanel_->width() - 2), buttonHeight);
}

void TKRVMCAnswerPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  AlignChildren();
}

void TKRVMCAnswerPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!control_.Editable()) {
    QWidget::mouseDoubleClickEvent(event);
    return;
  }
  ui::guarded(kMultChoiceControlGuard, [this] {
    if (TKRVProblem* problem = control_.Model().Problem()) problem->ObjectDblClick(control_.Model(), &control_);
  });
}

// FocusOut is only observed and still reaches the editor. Tab is swallowed only when TabFromChoice
// reports that it moved the focus; otherwise the editor gets the key as usual.
bool TKRVMCAnswerPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::FocusOut)
    ui::guarded(kMultChoiceControlGuard, [this] { control_.ChoiceEditorLeft(*this); });
  if (watched == view_ && event->type() == QEvent::KeyPress && control_.Editable()) {
    // Tab goes on to the next choice, before the window's focus chain could take it.
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      // Shift+Tab may arrive as Key_Backtab or as Key_Tab with the Shift modifier; both mean going
      // back.
      const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
      return ui::guardedOr(kMultChoiceControlGuard, false, [&] { return control_.TabFromChoice(index_, back); });
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- The control ------------------------------------------------------------------

TKRVMCControl::TKRVMCControl(TKRVMultChoice& model, bool editable, QWidget* parent)
    : ui::BevelPanel(parent), model_(model), editable_(editable) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  ui::Bevel none;
  none.inner = none.outer = ui::BevelStyle::None;
  none.borderWidth = 0;
  setBevel(none);
  setFocusPolicy(Qt::StrongFocus);
  resize(1, 1);
}

// The panels are still alive here, since Qt deletes child widgets only in the base class
// destructor, so edited texts can be stored one last time. With modelGone_ set the model must not
// be touched. The exception has to end here, because one leaving a destructor would terminate the
// program.
TKRVMCControl::~TKRVMCControl() {
  FreeHoverPopup();
  if (editable_ && !modelGone_) {
    try {
      model_.StoreEditedAnswers(this);
    } catch (const std::exception&) {
      // A body that cannot be written keeps its last stored text.
    }
  }
}

// Moves the focus to the neighbouring choice, or past either end into the editor around the
// control, with the control's item selected and the caret before or after it. From position 0
// going back, next is -1 and the surrounding editor takes over. Returns false when there is no
// editor to go to or the surrounding one is read-only.
bool TKRVMCControl::TabFromChoice(int position, bool back) {
  const int next = position + (back ? -1 : 1);
  const Qt::FocusReason reason = back ? Qt::BacktabFocusReason : Qt::TabFocusReason;
  if (next >= 0 && next < AnswerPanelCount()) {
    auto* choice = dynamic_cast<rt::RichEdit*>(GetAnswerPanel(next).Editor());
    if (!choice) return false;
    choice->setFocus(reason);
    rt::DocEditor& text = choice->innermostEditor();
    text.setCaret(back ? text.docEnd() : rt::DocPos{});
    return true;
  }
  auto* around = dynamic_cast<rt::RichEdit*>(rt::RichView::containing(this));
  if (!around || around->isReadOnly()) return false;
  around->setFocus(reason);
  around->selectItem(around->controlItemOf(this));
  rt::DocEditor& text = around->innermostEditor();
  text.setCaret(back ? text.selectionStart() : text.selectionEnd());
  return true;
}

// Adds and removes panels at the end only, so the ones that stay keep their position and view. If
// made is given, it receives one flag per position, true for a panel created by this call, which
// tells the caller which ones are still blank.
void TKRVMCControl::SetPanelCount(int count, std::vector<bool>* made) {
  if (made) made->assign(static_cast<std::size_t>(count), false);
  while (AnswerPanelCount() > count) {
    delete panels_.back();
    panels_.pop_back();
  }
  while (AnswerPanelCount() < count) {
    if (made) (*made)[panels_.size()] = true;
    auto* panel = new TKRVMCAnswerPanel(*this, AnswerPanelCount());
    panels_.push_back(panel);
    panel->show();
  }
  // The keyboard position may have been on a removed panel. With no panels left it becomes 0, so
  // users of it still check the panel count.
  keyPos_ = std::clamp(keyPos_, 0, std::max(0, count - 1));
  ShowFocusMark();
}

bool TKRVMCControl::TickedAt(int position) const {
  return position >= 0 && position < AnswerPanelCount() && panels_[position]->Ticked();
}

// Lays out the grid row by row and returns the height needed, at least 10. Five choices in two
// columns give (5 + 2 - 1) / 2 = 3 rows. The last column takes what the division leaves: width 300
// in three columns gives 299 / 3 = 99, 99 and 299 - 198 = 101.
int TKRVMCControl::ArrangePanels(int width) {
  const int columns = std::max(1, columns_);
  const int count = AnswerPanelCount();
  const int rows = (count + columns - 1) / columns;
  const int columnWidth = std::max(0, (width - 1) / columns);
  const int lastWidth = std::max(0, width - 1 - columnWidth * (columns - 1));
  int y = 1;
  for (int row = 0; row < rows; ++row) {
    // Two passes per row: the first finds the tallest panel, and only then can all panels of the
    // row be given that height.
    int rowHeight = 10;
    for (int column = 0; column < columns && row * columns + column < count; ++column) {
      TKRVMCAnswerPanel& panel = *panels_[row * columns + column];
      const int panelWidth = column == columns - 1 ? lastWidth : columnWidth;
      rowHeight = std::max(rowHeight, panel.MeasureHeight(panelWidth));
    }
    for (int column = 0; column < columns && row * columns + column < count; ++column) {
      TKRVMCAnswerPanel& panel = *panels_[row * columns + column];
      const int panelWidth = column == columns - 1 ? lastWidth : columnWidth;
      panel.setGeometry(columnWidth * column, y, panelWidth, rowHeight);
      panel.AlignChildren();
    }
    y += rowHeight + 1;
  }
  laidOutWidth_ = width;
  return std::max(10, y);
}

// Lays the panels out at the present width and adapts the height. Stopping when the height is
// unchanged spares the surrounding document a new placement; when it did change, only a
// surrounding editor is told here.
void TKRVMCControl::UpdateSize() {
  if (updating_) return;
  const int w = width();
  const int h = ArrangePanels(w);
  if (h == height()) return;
  resize(w, h);
  if (rt::RichView* view = rt::RichView::containing(parentWidget())) {
    if (dynamic_cast<rt::RichEdit*>(view)) view->adjustControlPlacement();
  }
}

// The caller sets the width and the height follows from the choices. ArrangePanels runs first, so
// the resize finds laidOutWidth_ already equal to the new width and resizeEvent does nothing more.
bool TKRVMCControl::setHostedWidth(int width) {
  const int h = ArrangePanels(width);
  resize(width, h);
  return true;
}

void TKRVMCControl::resizeEvent(QResizeEvent* event) {
  ui::BevelPanel::resizeEvent(event);
  // Only a new width calls for a layout; a change of height alone is normally the result of one.
  if (width() != laidOutWidth_) ui::guarded(kMultChoiceControlGuard, [this] { UpdateSize(); });
}

// The numbers pick pictures from the shared strip. A checked button keeps its marked picture when
// it is disabled, so the choice stays visible on a locked answer. Without the strip the button
// keeps the faces it had.
void TKRVMCControl::SetButtonFaces(ui::FaceButton& button, int normal, int disabled, int pressed, int marked) {
  const QPixmap strip = TKRVResources::Instance() && TKRVResources::Instance()->FindStrip(kChoiceStripName)
                            ? TKRVResources::Instance()->FindStrip(kChoiceStripName)->Strip
                            : QPixmap();
  if (strip.isNull()) return;
  const QSize size(kChoiceFaceSize, kChoiceFaceSize);
  button.setFaceStrip(strip, size,
                      {{Face::Normal, normal},
                       {Face::Hover, normal},
                       {Face::Disabled, disabled},
                       {Face::Down, pressed},
                       {Face::Marked, marked},
                       {Face::MarkedDisabled, marked}});
}

void TKRVMCControl::ResetButtonFaces() {
  const bool multi = model_.MultiAnswers();
  for (TKRVMCAnswerPanel* panel : panels_) {
    if (multi) {
      SetButtonFaces(*panel->LabelButton(), mcfMultiNormal, mcfMultiDisabled, mcfMultiPressed, mcfMultiPressed);
    } else {
      SetButtonFaces(*panel->LabelButton(), mcfSingleNormal, mcfSingleDisabled, mcfSinglePressed, mcfSinglePressed);
    }
    SetLabelLook(*panel, false, false);
  }
}

// The disabled colour is set separately because finished labels are locked: without greyed they
// keep the full text colour, which lets a correct label stay in its own colour.
void TKRVMCControl::SetLabelLook(TKRVMCAnswerPanel& panel, bool greyed, bool correctColor) {
  QPalette palette = panel.LabelButton()->palette();
  const QColor normal = QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
  const QColor text = correctColor ? QColor::fromRgb(kCorrectLabelColor) : normal;
  palette.setColor(QPalette::Active, QPalette::ButtonText, text);
  palette.setColor(QPalette::Inactive, QPalette::ButtonText, text);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                   greyed ? QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText) : text);
  panel.LabelButton()->setPalette(palette);
}

// All labels get the width of the widest, so the bodies line up. The 2 added is the one pixel
// PlaceLabelButton leaves free on each side of the button.
void TKRVMCControl::FitLabelWidth() {
  int width = TKRVMCAnswerPanel::kLabelWidth;
  for (TKRVMCAnswerPanel* panel : panels_) width = std::max(width, panel->LabelButton()->sizeHint().width() + 2);
  for (TKRVMCAnswerPanel* panel : panels_) panel->SetLabelWidth(width);
}

// Sets the checked state again from the ticks or the selected position, because MarkAnswers may
// have checked labels the student never chose.
void TKRVMCControl::EnableChoices() {
  const bool multi = model_.MultiAnswers();
  for (int p = 0; p < AnswerPanelCount(); ++p) {
    TKRVMCAnswerPanel& panel = *panels_[p];
    panel.LabelPanel()->setEnabled(true);
    panel.LabelButton()->setEnabled(true);
    SetLabelLook(panel, false, false);
    panel.LabelButton()->setChecked(multi ? panel.Ticked() : p == selectedPos_);
  }
}

void TKRVMCControl::UncheckAll() {
  for (TKRVMCAnswerPanel* panel : panels_) {
    panel->LabelButton()->setChecked(false);
    panel->SetTicked(false);
  }
  selectedPos_ = -1;
}

// The order matters: UncheckAll clears the ticks and the selection that EnableChoices then reads
// to check the labels. Without uncheck the student's choice appears again in normal faces.
void TKRVMCControl::ReopenChoices(bool uncheck) {
  ResetButtonFaces();
  if (uncheck) UncheckAll();
  EnableChoices();
  setToolTip({});
}

// Runs after Qt has toggled the button, so isChecked already gives the new state. A click in the
// builder also marks the answer correct in the model and puts the focus into its text.
void TKRVMCControl::ChoiceClick(int position) {
  if (position < 0 || position >= AnswerPanelCount()) return;
  TKRVMCAnswerPanel& clicked = *panels_[position];
  const bool pressed = clicked.LabelButton()->isChecked();
  if (model_.MultiAnswers()) {
    clicked.SetTicked(pressed);
    if (editable_ && clicked.Answer()) {
      clicked.SetCorrect(true);
      clicked.Answer()->SetCorrect(true);
      clicked.View()->setFocus();
    }
  } else {
    // A click on the label already chosen releases it and leaves no selection, so SelectedPos
    // gives -1. The other labels are released by hand in the loop below.
    selectedPos_ = pressed ? position : -1;
    for (int p = 0; p < AnswerPanelCount(); ++p) {
      if (p == position) continue;
      panels_[p]->LabelButton()->setChecked(false);
      if (editable_) {
        panels_[p]->SetCorrect(false);
        if (panels_[p]->Answer()) panels_[p]->Answer()->Correct = false;
      }
    }
    if (editable_ && clicked.Answer()) {
      clicked.SetCorrect(true);
      clicked.Answer()->SetCorrect(true);
      clicked.View()->setFocus();
    }
  }
  if (!editable_) {
    // The keyboard position follows the mouse, so the arrow keys go on from the choice just
    // clicked.
    MoveKeyPos(position);
    setFocus();
  }
  // Called last, when ticks, selection and focus are settled, so the receiver reads the new
  // choice.
  if (OnChoiceClick) OnChoiceClick();
}

void TKRVMCControl::ChoiceEdited(TKRVMCAnswerPanel&) {
  if (!updating_) UpdateSize();
}

// Drops the selection so that no highlighted text stays behind in a choice that was left. Moving
// from one choice to another keeps the focus inside the control and is no exit; only when it goes
// elsewhere does the model store the texts.
void TKRVMCControl::ChoiceEditorLeft(TKRVMCAnswerPanel& panel) {
  if (auto* editor = dynamic_cast<rt::RichEdit*>(panel.View())) {
    editor->setSelection(editor->selection().start, editor->selection().start);
    editor->viewport()->update();
  }
  if (!Contains(this, QApplication::focusWidget())) model_.EditorExit(this);
}

bool TKRVMCControl::Socratic() const {
  return model_.Problem() && model_.Problem()->ProblemType() == ptSocratic;
}

// Takes the result from the model, not from the buttons. The buttons are disabled, so an unchecked
// one shows its disabled picture and a checked one its marked picture; most cases therefore pass
// the result picture as the marked one.
void TKRVMCControl::MarkAnswers() {
  const bool multi = model_.MultiAnswers();
  const bool socratic = Socratic();
  const int correctPos = model_.AnswerCount() > 0 ? model_.DisplayIndex(model_.GetAnswer(model_.CorrectIndex())) : -1;
  const int selected = model_.Selected();
  // Selected is a model index and the loop runs over positions. With the order 2, 0, 1 a selected
  // index of 0 is shown at position 1.
  const int chosenPos =
      selected >= 0 && selected < model_.AnswerCount() ? model_.DisplayIndex(model_.GetAnswer(selected)) : -1;
  for (int p = 0; p < AnswerPanelCount(); ++p) {
    TKRVMCAnswerPanel& panel = *panels_[p];
    ui::FaceButton& button = *panel.LabelButton();
    button.setEnabled(false);
    const TKRVMCAnswer* answer = model_.AnswerAt(p);
    if (!answer) continue;
    if (multi) {
      if (answer->Correct && answer->Chosen) {
        SetButtonFaces(button, mcfMultiNormal, mcfMultiDisabled, mcfMultiRight, mcfMultiRight);
        button.setChecked(true);
        SetLabelLook(panel, false, true);
      } else if (answer->Chosen) {
        SetButtonFaces(button, mcfMultiNormal, mcfMultiDisabled, mcfMultiWrong, mcfMultiWrong);
        button.setChecked(true);
        SetLabelLook(panel, true, false);
      } else if (answer->Correct && !socratic) {
        // A missed correct choice stays unchecked in this mode, so its picture is given for every
        // face, the disabled one included.
        SetButtonFaces(button, mcfMultiMissed, mcfMultiMissed, mcfMultiMissed, mcfMultiMissed);
        button.setChecked(false);
        SetLabelLook(panel, false, true);
      } else if (answer->Correct) {
        // In a Socratic problem a missed correct choice is greyed and unchecked like any choice
        // not taken, so the marking does not reveal it.
        button.setChecked(false);
        SetLabelLook(panel, true, false);
      } else {
        SetButtonFaces(button, mcfMultiDisabled, mcfMultiDisabled, mcfMultiPressed, mcfMultiPressed);
        button.setChecked(false);
        SetLabelLook(panel, true, false);
      }
      continue;
    }
    if (p == correctPos) {
      if (p == chosenPos) {
        SetButtonFaces(button, mcfSingleNormal, mcfSingleDisabled, mcfSingleRight, mcfSingleRight);
        button.setChecked(true);
        SetLabelLook(panel, false, true);
      } else if (!socratic) {
        // The student did not choose this label; it is checked only because the missed picture is
        // given as the marked face.
        SetButtonFaces(button, mcfSingleNormal, mcfSingleDisabled, mcfSingleMissed, mcfSingleMissed);
        button.setChecked(true);
        SetLabelLook(panel, false, true);
      } else {
        button.setChecked(false);
        SetLabelLook(panel, true, false);
      }
    } else if (p == chosenPos) {
      SetButtonFaces(button, mcfSingleNormal, mcfSingleDisabled, mcfSingleWrong, mcfSingleWrong);
      button.setChecked(true);
      SetLabelLook(panel, true, false);
    } else {
      button.setChecked(false);
      SetLabelLook(panel, true, false);
    }
  }
}

void TKRVMCControl::SetAnswerHint(const QString& text) {
  answerHint_ = text;
  // The text stays for the hover popup; the standard tooltip is off.
  setToolTip({});
}

// Has an effect only in the builder: the player's views are no editors and fail the cast.
void TKRVMCControl::ClearEditorUndo() {
  for (TKRVMCAnswerPanel* panel : panels_)
    if (auto* editor = dynamic_cast<rt::RichEdit*>(panel->View())) editor->clearUndo();
}

void TKRVMCControl::printItem(QPainter& painter, const rt::PrintNotice& notice) {
  painter.save();
  const QImage picture = ui::WidgetPicture(*this);
  painter.drawImage(notice.box, picture);
  painter.setPen(QPen(QColor(255, 0, 0)));
  painter.setBrush(Qt::NoBrush);
  // Qt draws an outline one pixel beyond the rectangle's width and height, so the box is made one
  // smaller to keep the frame inside it.
  painter.drawRect(notice.box.adjusted(0, 0, -1, -1));
  painter.restore();
}

// While the problem is checking, every key is swallowed, so the choice cannot change under the
// check. Enter goes to the problem once all is answered; before that it is tried as a choice key
// like the rest. Keys not used go on to the base class.
void TKRVMCControl::keyPressEvent(QKeyEvent* event) {
  bool used = false;
  ui::guarded(kMultChoiceControlGuard, [&] {
    TKRVProblem* problem = model_.Problem();
    if (!problem) return;
    if (problem->Checking()) {
      used = true;
    } else if (IsReturnKey(event->key()) && problem->AllAnswered()) {
      problem->DoObjectClick(this);
      used = true;
    } else {
      used = ChoiceKey(*event);
    }
  });
  if (used) {
    event->accept();
    return;
  }
  ui::BevelPanel::keyPressEvent(event);
}

bool TKRVMCControl::ChoiceKey(const QKeyEvent& event) {
  if (editable_ || AnswerPanelCount() == 0) return false;
  // Shift and the keypad flag are ignored, so "A" works like "a" and keypad digits like the
  // others. Combinations with Ctrl, Alt or Meta are left to the window.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (modifiers != Qt::NoModifier) return false;
  switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
      // The arrow keys move only the keyboard position and stop at both ends; the choice itself
      // changes with Space or a label key.
      MoveKeyPos(std::max(0, keyPos_ - 1));
      return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
      MoveKeyPos(std::min(AnswerPanelCount() - 1, keyPos_ + 1));
      return true;
    case Qt::Key_Space:
      PressWithKey(keyPos_);
      return true;
    default:
      break;
  }
  const int labelled = LabelKeyPosition(event.text());
  if (labelled < 0) return false;
  MoveKeyPos(labelled);
  PressWithKey(labelled);
  return true;
}

void TKRVMCControl::MoveKeyPos(int position) {
  keyPos_ = std::clamp(position, 0, std::max(0, AnswerPanelCount() - 1));
  ShowFocusMark();
}

// Uses click so that a key takes the same way through ChoiceClick as the mouse. A locked label
// ignores the key. In single-answer mode a label already chosen is left alone, since a second
// click would release it; with several answers the key switches the tick on and off.
void TKRVMCControl::PressWithKey(int position) {
  if (position < 0 || position >= AnswerPanelCount()) return;
  ui::FaceButton& button = *panels_[position]->LabelButton();
  if (!button.isEnabled()) return;
  if (!model_.MultiAnswers() && button.isChecked()) return;
  button.click();
}

// Compares the typed text with each whole label less its period, ignoring case: "b" finds "B.".
// With twelve numbered choices "1" finds "1." and not "10.", so a label of two digits is not
// reached by a single digit key. Blank input and empty labels match nothing.
int TKRVMCControl::LabelKeyPosition(const QString& typed) const {
  if (typed.trimmed().isEmpty()) return -1;
  for (int p = 0; p < AnswerPanelCount(); ++p) {
    QString label = panels_[p]->LabelButton()->text();
    if (label.endsWith(u'.')) label.chop(1);
    if (!label.isEmpty() && label.compare(typed, Qt::CaseInsensitive) == 0) return p;
  }
  return -1;
}

// Goes over all labels, so moving the mark also removes it from the old place. The builder shows
// none, and the player only while the control has the focus.
void TKRVMCControl::ShowFocusMark() {
  const bool shown = !editable_ && hasFocus();
  for (int p = 0; p < AnswerPanelCount(); ++p) panels_[p]->LabelButton()->setFocusMarked(shown && p == keyPos_);
}

void TKRVMCControl::focusInEvent(QFocusEvent* event) {
  ui::BevelPanel::focusInEvent(event);
  ui::guarded(kMultChoiceControlGuard, [this] {
    // Coming back by Tab starts at the chosen answer; without one the keyboard position stays
    // where it was.
    if (selectedPos_ >= 0) keyPos_ = selectedPos_;
    ShowFocusMark();
  });
}

void TKRVMCControl::focusOutEvent(QFocusEvent* event) {
  ui::BevelPanel::focusOutEvent(event);
  ui::guarded(kMultChoiceControlGuard, [this] { ShowFocusMark(); });
}

void TKRVMCControl::changeEvent(QEvent* event) {
  ui::BevelPanel::changeEvent(event);
  // The labels take the font of the text the control is placed in, after they were first
  // fitted: "A." must not lose its period, in the player as on the builder's surface. The
  // builder's list keeps its size until its next layout (its choices' editors are measured
  // there), and the fit changes no text: what the builder saves stays as it was read.
  if (event->type() == QEvent::FontChange && !updating_) ui::guarded(kMultChoiceControlGuard, [this] {
      FitLabelWidth();
      if (laidOutWidth_ >= 0 && !editable_) UpdateSize();
    });
}

bool TKRVMCControl::event(QEvent* event) {
  // Enter reaches the control as a key, not as a dialog's default button.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsReturnKey(key->key())) {
      // An accepted ShortcutOverride makes Qt deliver the key as an ordinary KeyPress, which
      // keyPressEvent then handles.
      event->accept();
      return true;
    }
  }
  return ui::BevelPanel::event(event);
}

void TKRVMCControl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!editable_) {
    ui::BevelPanel::mouseDoubleClickEvent(event);
    return;
  }
  ui::guarded(kMultChoiceControlGuard, [this] {
    if (TKRVProblem* problem = model_.Problem()) problem->ObjectDblClick(model_, this);
  });
}

void TKRVMCControl::enterEvent(QEnterEvent* event) {
  ui::BevelPanel::enterEvent(event);
  ui::guarded(kMultChoiceControlGuard, [this] { ShowHoverPopup(); });
}

// The popup appears only in the player, for an answer that is finished and wrong, and not in
// Socratic problems. It is made on first need, with the width of the first choice's text, or 0
// without choices.
void TKRVMCControl::ShowHoverPopup() {
  if (editable_ || Socratic() || !model_.Done() || model_.CorrectFlag()) return;
  if (hoverPopup_ && hoverPopup_->isVisible()) return;
  if (!hoverPopup_) {
    const int width = AnswerPanelCount() > 0 ? GetAnswerPanel(0).View()->width() : 0;
    hoverPopup_ = new TfrmMultChoiceHint(this, width, model_);
  }
  QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  auto* hint = static_cast<TfrmMultChoiceHint*>(hoverPopup_.data());
  hint->ShowAt(HoverPopupPosition(mapToGlobal(QPoint(0, 0)), height(), hint->size(), area));
  if (!hoverTimer_) {
    hoverTimer_ = new QTimer(this);
    hoverTimer_->setInterval(100);
    QObject::connect(hoverTimer_, &QTimer::timeout, this, ui::guard(kMultChoiceControlGuard, [this] { CheckHoverLeave(); }));
  }
  hoverTimer_->start();
}

// Polled by the timer while the popup is up. It stays as long as the pointer is over the control;
// a pointer over the popup itself counts as having left, even where the popup is a child of the
// control.
void TKRVMCControl::CheckHoverLeave() {
  const QWidget* under = QApplication::widgetAt(QCursor::pos());
  if (Contains(this, under) && !(hoverPopup_ && Contains(hoverPopup_, under))) return;
  FreeHoverPopup();
}

void TKRVMCControl::FreeHoverPopup() {
  delete hoverPopup_.data();
  delete hoverTimer_;
  hoverTimer_ = nullptr;
}

}  // namespace krv
