#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <functional>
#include <map>

namespace krv::ui {

// A button that paints one of several faces: pictures cut from a strip, or a painter
// callback. Marked is the checked state (a radio or tick that is on). A missing face
// falls back: MarkedDisabled to Disabled, Marked to Down, the rest to Normal; a
// missing Disabled face paints the Normal face greyed. It takes no focus unless its
// owner gives it a focus policy, and then draws the dotted focus frame while it has
// the focus (Space presses it); a group that takes the focus for its buttons marks the
// one its keys act on.
class FaceButton : public QAbstractButton {
 public:
  enum class Face { Normal, Hover, Down, Disabled, Marked, MarkedDisabled };
  using FacePainter = std::function<void(QPainter& painter, const QRect& rect, Face face)>;

  explicit FaceButton(QWidget* parent = nullptr);

  // Cuts faces of the given size out of a horizontal strip: faces[Face] = picture index.
  void setFaceStrip(const QPixmap& strip, QSize faceSize, const std::map<Face, int>& faces);
  void setFace(Face face, const QPixmap& picture);
  // Paints every face itself (instead of pictures).
  void setFacePainter(FacePainter painter);
  // The caption (text()) is drawn right of the face picture unless hidden; commands
  // may still read it.
  void setCaptionShown(bool shown);
  bool captionShown() const { return captionShown_; }

  // Draws the dotted focus frame around the caption (or the face, without one), also
  // without the focus.
  void setFocusMarked(bool marked);
  bool focusMarked() const { return focusMarked_; }

  Face currentFace() const;
  bool isHovered() const { return hovered_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void setHovered(bool hovered);
  const QPixmap* pictureFor(Face face) const;
  void paintFace(QPainter& painter);
  void paintFocusFrame(QPainter& painter, int left);

  std::map<Face, QPixmap> pictures_;
  FacePainter facePainter_;
  QSize faceSize_;
  bool captionShown_ = true;
  bool hovered_ = false;
  bool focusMarked_ = false;
};

}  // namespace krv::ui
