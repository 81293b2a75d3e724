#include "player/popup_msg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <algorithm>

#include "document/frame_panel_widget.h"
#include "document/krv_resources.h"
#include "document/message.h"
#include "document/problem.h"
#include "document/step.h"
#include "platform/errors.h"
#include "platform/richtext/inline_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "platform/text/text_measurer.h"
#include "platform/ui/bevel_panel.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"
#include "platform/ui/presenter.h"
#include "player/popup_pictures.h"

namespace krv {

namespace {

constexpr QSize ButtonSize(80, 26);

TfrmPopupMsg::WorkAreaFunction& workAreaFunction() {
  static TfrmPopupMsg::WorkAreaFunction function;
  return function;
}

TKRVProblem& ProblemOf(const TKRVMessage& message) {
  if (!message.Problem()) throw KrvError("The message belongs to no exercise");
  return *message.Problem();
}

QString WrapDocument(const QString& text) {
  return QStringLiteral("<rvxml><document>") + text + QStringLiteral("</document></rvxml>");
}

ui::FaceButton* NewButton(QWidget* parent, const char* name, const QString& caption, const QString& faces) {
  auto* button = new ui::FaceButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  SetButtonFaces(*button, faces);
  button->resize(ButtonSize);
  // Tab reaches every button of the popup; the one that has the focus shows it.
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

// One of the banner pictures; an empty label when no module has drawn them.
QLabel* NewBanner(QWidget* parent, const char* name, int picture) {
  auto* banner = new QLabel(parent);
  banner->setObjectName(QString::fromLatin1(name));
  banner->setPixmap(TKRVResources::Face(popup_pictures::Banners, picture));
  banner->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return banner;
}

}  // namespace

TfrmPopupMsg::TfrmPopupMsg(QWidget* owner, TKRVProblem& problem, TKRVMessage* message, bool correct)
    : QDialog(owner ? owner->window() : nullptr, Qt::Tool), problem_(problem), message_(message), correct_(correct),
      owner_(owner) {
  setObjectName(QStringLiteral("frmPopupMsg"));
  setAttribute(Qt::WA_DeleteOnClose);
  BuildForm();
}

TfrmPopupMsg::TfrmPopupMsg(QWidget* owner, bool hideNeedHelp, bool noBanner, bool infoStyle, bool correct,
                           TKRVMessage& message)
    : TfrmPopupMsg(owner, ProblemOf(message), &message, correct) {
  noBanner_ = noBanner;
  infoStyle_ = infoStyle;
  Start(hideNeedHelp);
}

TfrmPopupMsg* TfrmPopupMsg::CreateText(QWidget* owner, int widthInChars, bool correct, const QString& text,
                                       TKRVProblem& problem) {
  auto* popup = new TfrmPopupMsg(owner, problem, nullptr, correct);
  popup->text_ = text;
  popup->widthInChars_ = widthInChars > 0 ? widthInChars : 70;
  popup->Start(false);
  return popup;
}

void TfrmPopupMsg::BuildForm() {
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  topPanel_ = new ui::BevelPanel(this);
  topPanel_->setObjectName(QStringLiteral("pnlTop"));
  bannerWrong_ = NewBanner(topPanel_, "imgWrong", popup_pictures::BannerWrong);
  bannerRight_ = NewBanner(topPanel_, "imgRight", popup_pictures::BannerRight);
  bannerEssay_ = NewBanner(topPanel_, "imgEssay", popup_pictures::BannerEssay);

  bottomPanel_ = new ui::BevelPanel(this);
  bottomPanel_->setObjectName(QStringLiteral("pnlBottom"));
  btnContinue_ = NewButton(bottomPanel_, "btnContinue", QStringLiteral("Continue"), popup_pictures::ContinueButton);
  btnDone_ = NewButton(bottomPanel_, "btnDone", QStringLiteral("Done"), popup_pictures::DoneButton);
  btnNeedHelp_ = NewButton(bottomPanel_, "btnNeedHelp", QStringLiteral("Need Help"), popup_pictures::NeedHelpButton);
  connect(btnContinue_, &QAbstractButton::clicked, this, ui::guard("Message popup", [this] { PressContinue(); }));
  connect(btnDone_, &QAbstractButton::clicked, this, ui::guard("Message popup", [this] { PressDone(); }));
  connect(btnNeedHelp_, &QAbstractButton::clicked, this, ui::guard("Message popup", [this] { PressNeedHelp(); }));

  framePanel_ = new TKRVFramePanelWidget(this, false);
  framePanel_->setObjectName(QStringLiteral("framePanel"));
  framePanel_->SetProblem(problem_);
  if (QWidget* view = framePanel_->View()) view->installEventFilter(this);
  connect(this, &QDialog::finished, this, ui::guard("Message popup", [this] { Closed(); }));
}

void TfrmPopupMsg::Start(bool hideNeedHelp) {
  TKRVStep* current = problem_.CurrentStep();
  needHelp_ = !correct_ && !hideNeedHelp && current && current->HasDetour();
  if (needHelp_) helpStep_ = current->Name();
  MeasureX();
  page_ = -1;
  shownHeight_ = 0;
  UpdateBanners();
  LayoutButtons();
  ShowNextPage();
  Place();
}

void TfrmPopupMsg::SetInfoStyle(bool on) {
  infoStyle_ = on;
  UpdateBanners();
}

void TfrmPopupMsg::MeasureX() {
  const rt::StyleSheet& styles = problem_.StyleSheet();
  FontSpec font;
  if (!styles.textStyles.empty()) {
    const rt::TextStyle& first = styles.textStyles.front();
    font.face = first.fontName;
    font.pointSize = first.size;
  }
  const TextMeasurer& measurer = defaultTextMeasurer();
  xWidth_ = std::max(1, measurer.textWidth(font, QStringLiteral("x"), rt::screenPpi));
  xHeight_ = std::max(1, measurer.metrics(font, rt::screenPpi).height());
}

QString TfrmPopupMsg::TryAgainPage() {
  return WrapDocument(
      QStringLiteral("<text textstyle=\"Bold\" parastyle=\"Center\">Please try again.</text>"));
}

QString TfrmPopupMsg::NextPageText() {
  if (!message_) {
    ++page_;
    return WrapDocument(text_);
  }
  // A message with a condition and no steps still opens a popup; it asks to try again.
  if (message_->StepCount() == 0) {
    ++page_;
    return TryAgainPage();
  }
  if (page_ + 1 >= message_->StepCount()) return {};
  ++page_;
  const QString& name = message_->GetStep(page_);
  if (auto* step = dynamic_cast<TKRVStep*>(problem_.FindElement(name))) return step->Content();
  problem_.Log(QStringLiteral("Step with the name ") + name + QStringLiteral(" can not be found."));
  return TryAgainPage();
}

void TfrmPopupMsg::ShowNextPage() {
  const bool firstPage = page_ < 0;
  const QString page = NextPageText();
  if (page.isEmpty()) return;
  if (firstPage) {
    const int chars = message_ ? std::max(38, message_->Cw()) : widthInChars_;
    SetSize(chars * xWidth_, height());
    LayoutPanels();
  }
  framePanel_->LoadContent(page, TKRVLineMode::NextLine);
  SizeToPage(firstPage);
  btnContinue_->setEnabled(message_ && page_ + 1 < message_->StepCount());
}

void TfrmPopupMsg::SizeToPage(bool firstPage) {
  int content;
  if (message_ && message_->Ch() > 0) {
    content = std::max(1, message_->Ch()) * xHeight_;
  } else {
    const int contentHeight = framePanel_->ContentHeight();
    int pageHeight = contentHeight - shownHeight_;
    // A later page is scrolled into view on its own and needs the view's margins
    // as the first page did, or its last line is cut.
    if (!firstPage) {
      const QMargins margins = framePanel_->View()->margins();
      pageHeight += margins.top() + margins.bottom();
    }
    shownHeight_ = contentHeight;
    content = std::max(pageHeight - 10, xHeight_);
  }
  const int top = noBanner_ ? NoBannerHeight : TopPanelHeight;
  const int clientHeight = top + BottomPanelHeight + content + 10;
  if (firstPage) {
    SetClientHeight(clientHeight);
    return;
  }
  // Later pages only grow the popup, and never past the bottom of the screen's work
  // area, where its buttons would be out of reach. Earlier pages stay in view above
  // the new one: a popup of fitting height grows to show all of them as far as there
  // is room. What does not fit is scrolled so that the new page stands at the top.
  const int tallest = TallestOnScreen();
  SetClientHeight(std::max(height(), std::min(clientHeight, tallest)));
  if (!(message_ && message_->Ch() > 0)) {
    const int cut = framePanel_->ContentHeight() - framePanel_->ClientHeight();
    SetClientHeight(std::max(height(), std::min(height() + cut, tallest)));
  }
  framePanel_->View()->setScrollPos(NewPageTop());
}

void TfrmPopupMsg::SetClientHeight(int clientHeight) {
  SetSize(width(), clientHeight);
  LayoutPanels();
  // Reformatted, so that a scroll bar taking room does not push the text sideways.
  framePanel_->UpdateScrollBar(true);
}

// The client height at which the popup's frame ends at the bottom of the work area.
int TfrmPopupMsg::TallestOnScreen() const {
  const QRect workArea = WorkAreaAt(geometry().center());
  const QRect frame = frameGeometry();
  return workArea.top() + workArea.height() - frame.top() - (frame.height() - height());
}

// Where the last page starts in the view's document.
int TfrmPopupMsg::NewPageTop() {
  rt::RichView& view = *framePanel_->View();
  const int first = std::clamp(framePanel_->ContentStart(), 0, view.document().count() - 1);
  return view.itemRect(&view.document().item(first)).top();
}

void TfrmPopupMsg::UpdateBanners() {
  topPanel_->setVisible(!noBanner_);
  bannerWrong_->setVisible(!correct_ && !infoStyle_);
  bannerRight_->setVisible(correct_ && !infoStyle_);
  bannerEssay_->setVisible(infoStyle_);
}

QString TfrmPopupMsg::BannerName() const {
  if (noBanner_) return QStringLiteral("none");
  if (infoStyle_) return QStringLiteral("essay");
  return correct_ ? QStringLiteral("right") : QStringLiteral("wrong");
}

int TfrmPopupMsg::WidthInChars() const { return width() / xWidth_; }

void TfrmPopupMsg::LayoutButtons() {
  btnContinue_->setVisible(message_ && message_->StepCount() > 1);
  btnDone_->setVisible(true);
  btnNeedHelp_->setVisible(needHelp_);
  std::vector<ui::FaceButton*> shown;
  for (ui::FaceButton* button : {btnContinue_, btnDone_, btnNeedHelp_})
    if (!button->isHidden()) shown.push_back(button);
  int rowWidth = -ButtonGap;
  for (ui::FaceButton* button : shown) rowWidth += button->width() + ButtonGap;
  int left = (bottomPanel_->width() - rowWidth) / 2;
  for (ui::FaceButton* button : shown) {
    button->move(left, (BottomPanelHeight - button->height()) / 2);
    left += button->width() + ButtonGap;
  }
}

void TfrmPopupMsg::LayoutPanels() {
  const int top = noBanner_ ? NoBannerHeight : TopPanelHeight;
  topPanel_->setGeometry(0, 0, width(), TopPanelHeight);
  for (QLabel* banner : {bannerWrong_, bannerRight_, bannerEssay_}) banner->setGeometry(12, 0, width() - 24, TopPanelHeight);
  bottomPanel_->setGeometry(0, height() - BottomPanelHeight, width(), BottomPanelHeight);
  framePanel_->SetBounds(QRect(0, top, width(), std::max(0, height() - top - BottomPanelHeight)));
  LayoutButtons();
}

void TfrmPopupMsg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ui::guarded("Message popup", [this] { LayoutPanels(); });
}

void TfrmPopupMsg::SetWorkArea(WorkAreaFunction workArea) { workAreaFunction() = std::move(workArea); }

QRect TfrmPopupMsg::WorkAreaAt(const QPoint& point) {
  if (workAreaFunction()) return workAreaFunction()(point);
  QScreen* screen = QGuiApplication::screenAt(point);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TfrmPopupMsg::Place() {
  QRect owner;
  if (owner_) owner = QRect(owner_->mapToGlobal(QPoint(0, 0)), owner_->size());
  else owner = WorkAreaAt(QPoint(0, 0));
  const int left = owner.left() + (owner.width() - width()) / 2;
  int top = owner.top() + (owner.height() - height()) / 2;
  const QRect workArea = WorkAreaAt(owner.center());
  int popupHeight = height();
  if (top < workArea.top()) top = workArea.top();
  const int workBottom = workArea.top() + workArea.height();
  if (top + popupHeight > workBottom) popupHeight = std::max(0, workBottom - top);
  SetSize(width(), popupHeight);
  // Placed by its client area, as before it took a fixed size (move() places the frame).
  setGeometry(left, top, width(), popupHeight);
}

// A tool window of the size the popup gives it: the window manager offers no resizing
// (and draws no resize handle under the buttons).
void TfrmPopupMsg::SetSize(int width, int height) { setFixedSize(width, height); }

int TfrmPopupMsg::Execute(bool modal) {
  if (modal) {
    QPointer<TfrmPopupMsg> self(this);
    int result = ui::presenter().exec(*this);
    // Closing the window is Done; a run that ended without closing (a scripted one) closes now.
    if (result == QDialog::Rejected) result = DoneResult;
    if (self && !closed_) done(result);
    return result;
  }
  show();
  ui::presenter().announceWindow(*this, objectName());
  return 0;
}

void TfrmPopupMsg::PressContinue() {
  if (!btnContinue_->isHidden() && btnContinue_->isEnabled()) ShowNextPage();
}

void TfrmPopupMsg::PressDone() { done(DoneResult); }

void TfrmPopupMsg::PressNeedHelp() {
  if (!needHelp_) return;
  problem_.RevealStep(helpStep_);
  done(NeedHelpResult);
}

void TfrmPopupMsg::reject() { done(DoneResult); }

namespace {
bool IsEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}
}  // namespace

void TfrmPopupMsg::PressEnter() {
  if (ui::FaceButton* focused = FocusedButton()) focused->click();
  else if (!btnContinue_->isHidden() && btnContinue_->isEnabled()) PressContinue();
  else PressDone();
}

ui::FaceButton* TfrmPopupMsg::FocusedButton() const {
  for (ui::FaceButton* button : {btnContinue_, btnDone_, btnNeedHelp_})
    if (button->hasFocus() && button->isVisible() && button->isEnabled()) return button;
  return nullptr;
}

void TfrmPopupMsg::keyPressEvent(QKeyEvent* event) {
  if (!IsEnter(event)) {
    QDialog::keyPressEvent(event);
    return;
  }
  ui::guarded("Message popup", [this] { PressEnter(); });
}

// The form sees Enter first, also while the text of the page has the focus.
bool TfrmPopupMsg::eventFilter(QObject* watched, QEvent* event) {
  if (!IsEnter(event)) return QDialog::eventFilter(watched, event);
  ui::guarded("Message popup", [this] { PressEnter(); });
  return true;
}

void TfrmPopupMsg::Closed() {
  closed_ = true;
  if (problem_.PopupForm() == this) problem_.SetPopupForm(nullptr);
  try {
    problem_.FocusFirstControl();
  } catch (...) {
    // The popup is gone either way; a control that cannot take the focus keeps none.
  }
}

}  // namespace krv
