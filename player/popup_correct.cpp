#include "player/popup_correct.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/random.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {

// The transparent colour of the pictures: olive, RGB(128, 128, 0).
const QColor Olive(128, 128, 0);
constexpr QSize PictureSize(260, 170);

const char* const Captions[] = {"Correct!", "Well done!", "Great job!", "Excellent!", "That's it!", "Perfect!",
                                "Right on!"};
const QColor Colors[] = {QColor(0, 140, 60),  QColor(0, 110, 190), QColor(200, 120, 0), QColor(150, 40, 160),
                         QColor(0, 150, 150), QColor(190, 40, 40),  QColor(90, 120, 0)};

}  // namespace

QPixmap TfrmPopupCorrect::Picture(int index) {
  index = std::clamp(index, 0, 6);
  QPixmap picture(PictureSize);
  picture.fill(Olive);
  QPainter painter(&picture);
  // No antialiasing at the outline: the mask keeps every pixel that is not exactly olive.
  QPainterPath shape;
  shape.addRoundedRect(QRectF(2, 2, PictureSize.width() - 4, PictureSize.height() - 4), 28, 28);
  painter.fillPath(shape, Colors[index]);
  painter.setPen(QPen(Qt::white, 3));
  painter.drawPath(shape);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(QPolygon({QPoint(30, 60), QPoint(50, 82), QPoint(88, 34)}));
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(30);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(96, 24, PictureSize.width() - 110, 70), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromLatin1(Captions[index]));
  return picture;
}

TfrmPopupCorrect::TfrmPopupCorrect(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog),
      pictureIndex_(RandomInt(PictureChoices)),
      picture_(Picture(pictureIndex_)),
      btnOK_(new ui::FaceButton(this)) {
  setObjectName(QStringLiteral("frmPopupCorrect"));
  setFixedSize(picture_.size());
  setMask(picture_.createMaskFromColor(Olive, Qt::MaskInColor));
  btnOK_->setObjectName(QStringLiteral("btnOK"));
  btnOK_->setText(QStringLiteral("OK"));
  btnOK_->setCaptionShown(false);
  btnOK_->setFacePainter([this](QPainter& painter, const QRect& rect, ui::FaceButton::Face face) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(face == ui::FaceButton::Face::Down ? QColor(225, 225, 225) : Qt::white);
    painter.setPen(QColor(60, 60, 60));
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.setPen(Colors[pictureIndex_]);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(rect, Qt::AlignCenter, QStringLiteral("OK"));
  });
  btnOK_->setGeometry((width() - 80) / 2, height() - 50, 80, 30);
  connect(btnOK_, &QAbstractButton::clicked, this, ui::guard("Correct-answer popup", [this] { accept(); }));
}

void TfrmPopupCorrect::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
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
