#include "charts/xy_grapher_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include "charts/xy_graph_pictures.h"
#include "charts/xy_position_label.h"
#include "graph/resource_button.h"
#include "graph/xy_graph_control.h"
#include "platform/ui/face_button.h"

namespace krv {

namespace {

QWidget* ColouredPanel(QWidget* parent, const QColor& colour) {
  auto* panel = new QWidget(parent);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, colour);
  panel->setPalette(palette);
  return panel;
}

}  // namespace

TFrmXYGrapher::TFrmXYGrapher(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmXYGrapher"));
  setWindowTitle(QStringLiteral("Graph"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, EnlargedFrameColor);
  setPalette(palette);

  // The frame: 16 pixels above and below, 11 left and 9 right, the button row under it.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(11, 16, 9, 0);
  outer->setSpacing(0);
  pnlGraph_ = ColouredPanel(this, Qt::white);
  pnlGraph_->setObjectName(QStringLiteral("pnlGraph"));
  pnlGraph_->setMinimumSize(316, 300);
  outer->addWidget(pnlGraph_, 1);
  outer->addSpacing(16);
  pnlButtons_ = new QWidget(this);
  pnlButtons_->setObjectName(QStringLiteral("pnlButtons"));
  pnlButtons_->setFixedHeight(37);
  outer->addWidget(pnlButtons_);

  auto* graphLayout = new QVBoxLayout(pnlGraph_);
  graphLayout->setContentsMargins(0, 0, 0, 0);
  graphLayout->setSpacing(0);
  control_ = new TKRVXYGraphControl(pnlGraph_);
  control_->SetColor(rtl::clWhite);
  control_->setFocusPolicy(Qt::StrongFocus);
  graphLayout->addWidget(control_, 1);

  pnlStatus_ = ColouredPanel(pnlGraph_, Qt::white);
  pnlStatus_->setObjectName(QStringLiteral("pnlStatus"));
  pnlStatus_->setFixedHeight(14);
  auto* statusLayout = new QHBoxLayout(pnlStatus_);
  statusLayout->setContentsMargins(0, 0, 0, 0);
  lblPrompt_ = new QLabel(pnlStatus_);
  QPalette grey = lblPrompt_->palette();
  grey.setColor(QPalette::WindowText, QColor(154, 154, 154));
  lblPrompt_->setPalette(grey);
  statusLayout->addWidget(lblPrompt_, 1);
  lblPos_ = NewPositionLabel(pnlStatus_);
  statusLayout->addWidget(AsWidget(lblPos_));
  graphLayout->addWidget(pnlStatus_);
  pnlStatus_->hide();

  btnOK_ = NewResourceButton(pnlButtons_, QStringLiteral("EnlargedOK"), QStringLiteral("OK"), EnlargedButtonSize);
  btnOK_->setObjectName(QStringLiteral("btnOK"));
  btnCancel_ =
      NewResourceButton(pnlButtons_, QStringLiteral("EnlargedCancel"), QStringLiteral("Cancel"), EnlargedButtonSize);
  btnCancel_->setObjectName(QStringLiteral("btnCancel"));
  btnCancel_->hide();
  connect(btnOK_, &QAbstractButton::clicked, this, &QDialog::accept);
  connect(btnCancel_, &QAbstractButton::clicked, this, &QDialog::reject);
  resize(366, 398);
}

TFrmXYGrapher::~TFrmXYGrapher() = default;

void TFrmXYGrapher::SetShowPosition(bool show) { AsWidget(lblPos_)->setVisible(show); }

void TFrmXYGrapher::SetPlacing(bool placing) {
  pnlStatus_->setVisible(placing);
  btnCancel_->setVisible(placing);
  PlaceButtons();
}

void TFrmXYGrapher::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  control_->setFocus(Qt::OtherFocusReason);
  PlaceButtons();
}

void TFrmXYGrapher::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceButtons();
}

// OK centred; with Cancel shown the pair centred, Cancel 10 pixels right of OK.
void TFrmXYGrapher::PlaceButtons() {
  const int top = (pnlButtons_->height() - btnOK_->height()) / 2;
  if (btnCancel_->isHidden()) {
    btnOK_->move((pnlButtons_->width() - btnOK_->width()) / 2, top);
    return;
  }
  const int total = btnOK_->width() + 10 + btnCancel_->width();
  const int left = (pnlButtons_->width() - total) / 2;
  btnOK_->move(left, top);
  btnCancel_->move(left + btnOK_->width() + 10, top);
}

}  // namespace krv
