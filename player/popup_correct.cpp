#include "player/popup_correct.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QPainter>

#include "core/random.h"
#include "document/krv_resources.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"
#include "platform/ui/presenter.h"
#include "player/popup_pictures.h"

namespace krv {

namespace {

// Without the pictures the popup is a plain box around its button.
constexpr QSize PlainSize(140, 70);

}  // namespace

TfrmPopupCorrect::TfrmPopupCorrect(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog),
      pictureIndex_(RandomInt(PictureChoices)),
      picture_(TKRVResources::Face(popup_pictures::Congratulations, pictureIndex_)),
      btnOK_(new ui::FaceButton(this)) {
  setObjectName(QStringLiteral("frmPopupCorrect"));
  if (picture_.isNull()) {
    setFixedSize(PlainSize);
  } else {
    setFixedSize(picture_.size());
    setMask(picture_.createMaskFromColor(popup_pictures::Transparent, Qt::MaskInColor));
  }
  btnOK_->setObjectName(QStringLiteral("btnOK"));
  btnOK_->setText(QStringLiteral("OK"));
  SetButtonFaces(*btnOK_, popup_pictures::OkButton);
  btnOK_->setFocusPolicy(Qt::TabFocus);
  btnOK_->setGeometry((width() - 80) / 2, height() - 44, 80, 26);
  connect(btnOK_, &QAbstractButton::clicked, this, ui::guard("Correct-answer popup", [this] { accept(); }));
}

void TfrmPopupCorrect::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (picture_.isNull()) painter.fillRect(rect(), Qt::white);
  else painter.drawPixmap(0, 0, picture_);
}

void TfrmPopupCorrect::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) accept();
  else QDialog::keyPressEvent(event);
}

void ShowCorrectPopup(QWidget* owner) {
  TfrmPopupCorrect popup(owner ? owner->window() : nullptr);
  if (owner) {
    const QPoint origin = owner->mapToGlobal(QPoint(0, 0));
    popup.move(origin.x() + (owner->width() - popup.width()) / 2,
               origin.y() + (owner->height() - popup.height()) / 2);
  }
  ui::presenter().exec(popup);
}

}  // namespace krv
