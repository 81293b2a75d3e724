/*
 * Draws a button from its state: every repaint asks currentFace for the face, then either hands it
 * to the painter callback or looks up a picture, and adds the caption and focus frame on top. The
 * setters and the mouse, focus and enabled-change handlers only store state and request a repaint.
 * The face size set along with the pictures drives both the size hint and where the caption
 * starts.
 */
#include "platform/ui/face_button.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/ui/event_guard.h"

namespace krv::ui {

namespace {

// Pixels between picture and caption; sizeHint and paintEvent both add it, so the space asked for
// matches the space drawn in.
constexpr int captionGap = 3;

// Takes one step down the fallback chain; pictureFor repeats it, so Marked tries Down and then
// Normal.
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
  // Without tracking, move events would arrive only while a mouse button is held, and
  // mouseMoveEvent could not keep the hover state current.
  setMouseTracking(true);
}

void FaceButton::setFaceStrip(const QPixmap& strip, QSize faceSize, const std::map<Face, int>& faces) {
  for (const auto& [face, index] : faces) {
    // The index counts pictures from the left: with faces 16 pixels wide, index 2 is cut from x =
    // 32. Faces absent from the map keep the picture they had.
    pictures_[face] = strip.copy(QRect(QPoint(index * faceSize.width(), 0), faceSize));
  }
  faceSize_ = faceSize;
  updateGeometry();
  update();
}

void FaceButton::setFace(Face face, const QPixmap& picture) {
  pictures_[face] = picture;
  // The Normal picture decides the size; another face sets it only while there is none, so setting
  // Hover first and Normal later ends with Normal's size.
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

void FaceButton::setFocusMarked(bool marked) {
  if (focusMarked_ == marked) return;
  focusMarked_ = marked;
  update();
}

FaceButton::Face FaceButton::currentFace() const {
  const bool marked = isCheckable() && isChecked();
  // The order of the tests is the priority: disabled beats pressed, pressed beats marked, and
  // marked beats hover, so a checked button under the mouse still shows Marked.
  if (!isEnabled()) return marked ? Face::MarkedDisabled : Face::Disabled;
  if (isDown()) return Face::Down;
  if (marked) return Face::Marked;
  return hovered_ ? Face::Hover : Face::Normal;
}

QSize FaceButton::sizeHint() const {
  QSize size = faceSize_.isEmpty() ? QSize(16, 16) : faceSize_;
  if (captionShown_ && !text().isEmpty()) {
    const QFontMetrics metrics(font());
    // A 16x16 face with a caption 40 wide and 14 high asks for 16 + 3 + 40 = 59 by 16.
    size.rwidth() += captionGap + metrics.horizontalAdvance(text());
    size.setHeight(qMax(size.height(), metrics.height()));
  }
  return size;
}

// Follows the fallbacks until a picture is found. The chain ends with null at Disabled instead of
// going on to Normal, which tells paintFace to grey the Normal picture.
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
    // Only a disabled face gets here, since the other chains already end at Normal. The opacity
    // goes back to 1.0 because the same painter then draws the caption and the focus frame.
    painter.setOpacity(0.4);
    painter.drawPixmap(faceRect.topLeft(), *normal);
    painter.setOpacity(1.0);
  }
}

void FaceButton::paintEvent(QPaintEvent*) {
  guarded("Button", [this] {
    QPainter painter(this);
    paintFace(painter);
    const bool caption = captionShown_ && !text().isEmpty();
    // Zero also tells paintFocusFrame to frame the whole width instead of just the caption.
    const int left = caption && !faceSize_.isEmpty() ? faceSize_.width() + captionGap : 0;
    if (caption) {
      painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
      painter.drawText(QRect(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignTop, text());
    }
    if (focusMarked_ || hasFocus()) paintFocusFrame(painter, left);
  });
}

void FaceButton::paintFocusFrame(QPainter& painter, int left) {
  QPen dots(palette().color(QPalette::Active, QPalette::ButtonText));
  dots.setStyle(Qt::DotLine);
  painter.setPen(dots);
  painter.setBrush(Qt::NoBrush);
  // With left 19, a caption 40 wide and a button 100 wide, right is min(100, 19 + 40 + 2) = 61.
  const int right = left > 0 ? std::min(width(), left + fontMetrics().horizontalAdvance(text()) + 2) : width();
  painter.drawRect(QRect(QPoint(std::max(0, left - 1), 0), QPoint(right - 1, height() - 1)));
}

void FaceButton::setHovered(bool hovered) {
  // Mouse moves come in quick succession, so only a real change repaints.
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
  // While a button is held, moves keep coming from outside the widget, so the position is tested
  // instead of taking every move as a hover.
  setHovered(rect().contains(event->position().toPoint()));
  QAbstractButton::mouseMoveEvent(event);
}

void FaceButton::focusInEvent(QFocusEvent* event) {
  QAbstractButton::focusInEvent(event);
  update();
}

void FaceButton::focusOutEvent(QFocusEvent* event) {
  QAbstractButton::focusOutEvent(event);
  update();
}

void FaceButton::changeEvent(QEvent* event) {
  // A disabled button gets no mouse moves, so a hover kept from before could show the Hover face
  // when it is enabled again.
  if (event->type() == QEvent::EnabledChange && !isEnabled()) setHovered(false);
  QAbstractButton::changeEvent(event);
}

}  // namespace krv::ui
