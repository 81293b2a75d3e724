// The control of a popup step in the exercise text and the popups it opens.

#include "player/popup_step_panel.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "document/krv_resources.h"
#include "document/message.h"
#include "document/problem.h"
#include "platform/errors.h"
#include "platform/richtext/doc_layout.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "platform/text/qt_text_measurer.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/hover_hint.h"
#include "platform/ui/presenter.h"
#include "player/popup_msg.h"
#include "player/learning_aid_pictures.h"
#include "player/popup_step.h"
#include "player/steps_rollover.h"

namespace krv {

namespace {

constexpr const char* kPopupStepPanelGuard = "Popup step";
constexpr int kHoverGap = 20;  // between the control's bottom and the hover popup
constexpr int kHoverTickMs = 100;
constexpr int kIconDescent = 7;

TKRVPopupStepPanel::WidgetUnderCursorFunction& widgetUnderCursor() {
  static TKRVPopupStepPanel::WidgetUnderCursorFunction function;
  return function;
}

QWidget* WidgetUnderCursor() {
  if (widgetUnderCursor()) return widgetUnderCursor()();
  return QApplication::widgetAt(QCursor::pos());
}

QFont FirstStyleFont(const rt::RichView& view) {
  if (!view.styles() || view.styles()->textStyles.empty()) return makeQFont(FontSpec{}, rt::screenPpi);
  return makeQFont(rt::fontSpecOf(view.styles()->textStyle(0)), rt::screenPpi);
}

}  // namespace

// ---- The icon and the label ----------------------------------------------------------

TKRVPopupStepButton::TKRVPopupStepButton(QWidget* parent) : ui::FaceButton(parent) {
  setObjectName(QStringLiteral("PopupStepButton"));
  setCaptionShown(false);
  resize(kPopupIconSize, kPopupIconSize);
}

void TKRVPopupStepButton::SetPicture(int index) {
  picture_ = index;
  const QPixmap picture = TKRVResources::Face(QString::fromLatin1(kPopupIconsStrip), index);
  setFace(Face::Normal, picture);
  if (!picture.isNull()) {
    // Mouse-over highlighting: the picture a little lighter.
    QPixmap lit = picture;
    QPainter painter(&lit);
    painter.fillRect(lit.rect(), QColor(255, 255, 255, 70));
    painter.end();
    setFace(Face::Hover, lit);
    resize(picture.size());
  }
  update();
}

TKRVVarLabel::TKRVVarLabel(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("VarLabel"));
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setContentsMargins(0, 0, 0, 0);
  setMargin(0);
}

// ---- The panel --------------------------------------------------------------------

TKRVPopupStepPanel::TKRVPopupStepPanel(TKRVPopupStep& popupStep, QWidget* parent)
    : ui::BevelPanel(parent), popupStep_(popupStep) {
  setObjectName(QStringLiteral("PopupStepPanel"));
  ui::Bevel flat;
  flat.outer = ui::BevelStyle::None;
  setBevel(flat);
  setBackground(Qt::white);
  MakeInnerControl();
}

// The popups show the popup step's message, which goes with it: they are freed
// without the closing road, which would reach back into the exercise.
TKRVPopupStepPanel::~TKRVPopupStepPanel() {
  delete messagePopup_.data();
  delete hoverPopup_.data();
}

void TKRVPopupStepPanel::SetWidgetUnderCursor(WidgetUnderCursorFunction function) {
  widgetUnderCursor() = std::move(function);
}

void TKRVPopupStepPanel::MakeInnerControl() {
  delete button_;
  delete label_;
  button_ = nullptr;
  label_ = nullptr;
  QWidget* inner;
  if (popupStep_.IsHyperlink()) {
    label_ = new TKRVVarLabel(this);
    label_->setFont(textFont_);
    inner = label_;
  } else {
    button_ = new TKRVPopupStepButton(this);
    button_->SetPicture(popupStep_.IconPicture());
    connect(button_, &QAbstractButton::clicked, this,
            ui::guard(kPopupStepPanelGuard, [this] { popupStep_.Click(*this); }));
    inner = button_;
  }
  inner->installEventFilter(this);
  inner->move(0, 0);
  inner->show();
}

void TKRVPopupStepPanel::SetTextFont(const QFont& font) { textFont_ = font; }

void TKRVPopupStepPanel::Refresh() {
  const TKRVProblem* problem = popupStep_.Problem();
  const bool design = problem && problem->Authoring();
  const bool active = popupStep_.Active();
  setEnabled(!design);
  if (popupStep_.IsHyperlink() != (label_ != nullptr)) MakeInnerControl();

  QWidget* inner;
  if (label_) {
    QFont font = textFont_;
    const bool link = active || design;
    font.setUnderline(link);
    label_->setFont(font);
    QPalette colours = label_->palette();
    colours.setColor(QPalette::WindowText, link ? QColor(Qt::blue) : QColor(Qt::black));
    label_->setPalette(colours);
    label_->setText(popupStep_.Expanded(popupStep_.HyperlinkText()));
    label_->adjustSize();
    inner = label_;
  } else {
    const int picture = popupStep_.IconPicture();
    if (picture != button_->Picture()) button_->SetPicture(picture);
    inner = button_;
  }
  resize(inner->size());

  const QString hint = popupStep_.ControlHint();
  setToolTip(hint);
  inner->setToolTip(hint);

  if (active || design) {
    setCursor(Qt::PointingHandCursor);
    inner->setCursor(Qt::PointingHandCursor);
  } else if (label_) {
    unsetCursor();
    label_->setCursor(Qt::ArrowCursor);
  } else {
    resize(0, 0);
  }
}

std::optional<int> TKRVPopupStepPanel::hostedDescent() const {
  if (label_) return QFontMetrics(label_->font()).descent();
  return kIconDescent;
}

bool TKRVPopupStepPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != button_ && watched != label_) return ui::BevelPanel::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Enter:
      ui::guarded(kPopupStepPanelGuard, [this] { MouseEntered(); });
      break;
    case QEvent::Leave:
      ui::guarded(kPopupStepPanelGuard, [this] { MouseLeft(); });
      break;
    case QEvent::MouseButtonRelease:
      if (watched == label_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
          label_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
        ui::guarded(kPopupStepPanelGuard, [this] { popupStep_.Click(*this); });
      break;
    default:
      break;
  }
  return false;
}

void TKRVPopupStepPanel::MouseEntered() {
  if (popupStep_.Active() && popupStep_.Rollover()) ShowPopup();
}

// Only the hover popup goes with the mouse: a message popup that a click opened is
// a window of its own, which the student moves the mouse into to press its buttons.
void TKRVPopupStepPanel::MouseLeft() { CloseHoverPopup(); }

void TKRVPopupStepPanel::HoverTick() {
  QWidget* under = WidgetUnderCursor();
  if (under != this && !isAncestorOf(under)) CloseHoverPopup();
}

void TKRVPopupStepPanel::ShowPopup() {
  if (!popupStep_.HasMessage() || popupStep_.Message().IsEmpty()) {
    ui::showInformation(QStringLiteral("No steps are associated with this popup"));
    return;
  }
  if (popupStep_.Rollover()) ShowHoverPopup();
  else ShowMessagePopup();
}

void TKRVPopupStepPanel::ShowHoverPopup() {
  if (hoverPopup_) delete hoverPopup_.data();
  TKRVProblem* problem = popupStep_.Problem();
  const QRect anchor(mapToGlobal(QPoint(0, 0)), size());
  const QRect area = TfrmPopupMsg::WorkAreaAt(anchor.center());
  hoverPopup_ = new TfrmStepsRollover(popupStep_.Message(), area.height(), problem ? problem->HostPanel() : nullptr);
  hoverPopup_->ShowAt(ui::hintPositionBelow(anchor, kHoverGap, hoverPopup_->size(), area));
  if (!hoverTimer_) {
    hoverTimer_ = std::make_unique<QTimer>();
    hoverTimer_->setInterval(kHoverTickMs);
    connect(hoverTimer_.get(), &QTimer::timeout, this, ui::guard(kPopupStepPanelGuard, [this] { HoverTick(); }));
  }
  hoverTimer_->start();
}

void TKRVPopupStepPanel::ShowMessagePopup() {
  if (messagePopup_) messagePopup_->close();
  TKRVProblem* problem = popupStep_.Problem();
  QWidget* mainForm = problem && problem->HostPanel() ? problem->HostPanel()->window() : window();
  auto* popup = new TfrmPopupMsg(mainForm, true, true, false, false, popupStep_.Message());
  popup->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  popup->setWindowTitle(popupStep_.PopupCaption());
  messagePopup_ = popup;
  popup->Execute(false);
}

void TKRVPopupStepPanel::ClosePopups() {
  if (messagePopup_) messagePopup_->close();
  CloseHoverPopup();
}

void TKRVPopupStepPanel::CloseHoverPopup() {
  if (!hoverPopup_) return;
  delete hoverPopup_.data();
  hoverTimer_.reset();
}

// ---- The popup step's side ----------------------------------------------------------

void TKRVPopupStep::Click(TKRVPopupStepPanel& panel) {
  if (!Active()) return;
  if (isWebLink_) {
    if (Problem()) Problem()->LinkClicked(WebAddress(), hyperlinkText_);
    return;
  }
  panel.ShowPopup();
}

QWidget* TKRVPopupStep::NewControl(rt::RichView& view, const QStringList&, const QString&) {
  auto* panel = new TKRVPopupStepPanel(*this);
  panel->SetTextFont(FirstStyleFont(view));
  panel->Refresh();
  return panel;
}

void TKRVPopupStep::RefreshControl(rt::RichView&, QWidget* control, int&) {
  if (auto* panel = dynamic_cast<TKRVPopupStepPanel*>(control)) panel->Refresh();
}

}  // namespace krv
