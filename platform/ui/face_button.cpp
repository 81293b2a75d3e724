#include "platform/ui/face_button.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/event_guard.h"

namespace krv::ui {

namespace {

constexpr int captionGap = 3;

FaceButton::Face fallbackOf(FaceButton::Face face) {
  using Face = FaceButton::Face;
  switch (face) {
    case Face::MarkedDisabled: return Face::Disabled;
    case Face::Marked: return Face::Down;
    default: return Face::Normal;
  }
}

}  // namespace

FaceButton::FaceButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
}

void FaceButton::setFaceStrip(const QPixmap& strip, QSize faceSize, const std::map<Face, int>& faces) {
  for (const auto& [face, index] : faces) {
    pictures_[face] = strip.copy(QRect(QPoint(index * faceSize.width(), 0), faceSize));
  }
  faceSize_ = faceSize;
  updateGeometry();
  update();
}

void FaceButton::setFace(Face face, const QPixmap& picture) {
  pictures_[face] = picture;
  if (face == Face::Normal || faceSize_.isEmpty()) faceSize_ = picture.size();
  updateGeometry();
  update();
}

void FaceButton::setFacePainter(FacePainter painter) {
  facePainter_ = std::move(painter);
  update();
}

void FaceButton::setCaptionShown(bool shown) {
  captionShown_ = shown;
  updateGeometry();
  update();
}

FaceButton::Face FaceButton::currentFace() const {
  const bool marked = isCheckable() && isChecked();
  if (!isEnabled()) return marked ? Face::MarkedDisabled : Face::Disabled;
  if (isDown()) return Face::Down;
  if (marked) return Face::Marked;
  return hovered_ ? Face::Hover : Face::Normal;
}

QSize FaceButton::sizeHint() const {
  QSize size = faceSize_.isEmpty() ? QSize(16, 16) : faceSize_;
  if (captionShown_ && !text().isEmpty()) {
    const QFontMetrics metrics(font());
    size.rwidth() += captionGap + metrics.horizontalAdvance(text());
    size.setHeight(qMax(size.height(), metrics.height()));
  }
  return size;
}

const QPixmap* FaceButton::pictureFor(Face face) const {
  for (;;) {
    const auto found = pictures_.find(face);
    if (found != pictures_.end()) return &found->second;
    if (face == Face::Normal) return nullptr;
    if (face == Face::Disabled) return nullptr;  // painted greyed from Normal
    face = fallbackOf(face);
  }
}

void FaceButton::paintFace(QPainter& painter) {
  const Face face = currentFace();
  const QRect faceRect(QPoint(0, 0), faceSize_.isEmpty() ? size() : faceSize_);
  if (facePainter_) {
    facePainter_(painter, faceRect, face);
    return;
  }
  if (const QPixmap* picture = pictureFor(face)) {
    painter.drawPixmap(faceRect.topLeft(), *picture);
  } else if (const QPixmap* normal = pictureFor(Face::Normal)) {
    painter.setOpacity(0.4);
    painter.drawPixmap(faceRect.topLeft(), *normal);
    painter.setOpacity(1.0);
  }
}

void FaceButton::paintEvent(QPaintEvent*) {
  guarded("Button", [this] {
    QPainter painter(this);
    paintFace(painter);
    if (!captionShown_ || text().isEmpty()) return;
    const int left = faceSize_.isEmpty() ? 0 : faceSize_.width() + captionGap;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(QRect(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignTop, text());
  });
}

void FaceButton::setHovered(bool hovered) {
  if (hovered_ == hovered) return;
  hovered_ = hovered;
  update();
}

void FaceButton::enterEvent(QEnterEvent* event) {
  setHovered(true);
  QAbstractButton::enterEvent(event);
}

void FaceButton::leaveEvent(QEvent* event) {
  setHovered(false);
  QAbstractButton::leaveEvent(event);
}

void FaceButton::mouseMoveEvent(QMouseEvent* event) {
  setHovered(rect().contains(event->position().toPoint()));
  QAbstractButton::mouseMoveEvent(event);
}

void FaceButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled()) setHovered(false);
  QAbstractButton::changeEvent(event);
}

}  // namespace krv::ui
