// The faces of the multiple choice's label buttons: radio buttons (single answer)
// and tick boxes (several answers), open, pressed and disabled, and the marks a
// finished answer shows.

#include <QPainter>
#include <QPainterPath>

#include "answers/mult_choice_control.h"
#include "document/krv_resources.h"

namespace krv {

namespace {

// Must cover the highest face number, mcfMultiMissed = 13, so the strip is 14 * 15 = 210 pixels
// wide.
constexpr int kFaceCount = 14;
const QColor kPictureFrame(96, 96, 96);
const QColor kDisabledFrame(170, 170, 170);
const QColor kDot(30, 30, 30);
const QColor kRight(0, 150, 0);
const QColor kWrong(200, 0, 0);
// The same colour as kCorrectLabelColor, so a missed choice's mark matches the label colour of
// correct choices.
const QColor kMissed(71, 116, 207);

enum class Mark { None, Dot, Tick, Cross };

// The inset turns the 15-pixel cell into a 12 x 12 rectangle, which keeps the outline from running
// into the neighbouring face.
void DrawRadio(QPainter& painter, QRect box, bool enabled, const QColor& fill) {
  painter.setPen(QPen(enabled ? kPictureFrame : kDisabledFrame, 1));
  painter.setBrush(fill);
  painter.drawEllipse(box.adjusted(1, 1, -2, -2));
}

void DrawBox(QPainter& painter, QRect box, bool enabled, const QColor& fill) {
  painter.setPen(QPen(enabled ? kPictureFrame : kDisabledFrame, 1));
  painter.setBrush(fill);
  painter.drawRect(box.adjusted(1, 1, -2, -2));
}

// Coordinates are relative to the cell, so one routine serves each face. The centre is taken from
// a QRectF because it falls on a half pixel: (7.5, 7.5) for face 0.
void DrawMark(QPainter& painter, QRect box, Mark mark, const QColor& color) {
  const QPointF c = QRectF(box).center();
  switch (mark) {
    case Mark::None:
      return;
    case Mark::Dot:
      // Without this the frame's pen would still be set and would draw an outline around the dot.
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      painter.drawEllipse(c, 3.0, 3.0);
      return;
    case Mark::Tick: {
      painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.setBrush(Qt::NoBrush);
      QPainterPath path;
      // For face 0 the tick runs (3.5, 7.5), (6.5, 10.5), (11.5, 3).
      path.moveTo(box.left() + 3.5, c.y());
      path.lineTo(c.x() - 1, box.bottom() - 3.5);
      path.lineTo(box.right() - 2.5, box.top() + 3);
      painter.drawPath(path);
      return;
    }
    case Mark::Cross:
      painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
      // QRect::right() is left + width - 1, so the offsets 4 and 3 are symmetric: in face 0 the
      // arms run between 4 and 11, four pixels from either edge.
      painter.drawLine(QPointF(box.left() + 4, box.top() + 4), QPointF(box.right() - 3, box.bottom() - 3));
      painter.drawLine(QPointF(box.left() + 4, box.bottom() - 3), QPointF(box.right() - 3, box.top() + 4));
      return;
  }
}

struct FaceSpec {
  bool radio;
  bool enabled;
  Mark mark;
  QColor markColor;
};

// The case numbers are positions in the strip and must agree with the mcf constants. Faces 5 and
// 10 have no constant: a greyed dot and a greyed tick. Marked results count as disabled and so get
// the grey frame and fill. The colour `none` is never painted, since DrawMark returns first for
// Mark::None.
FaceSpec SpecOf(int face) {
  const QColor none;
  switch (face) {
    case mcfSingleWrong: return {true, false, Mark::Cross, kWrong};
    case mcfSingleNormal: return {true, true, Mark::None, none};
    case mcfSinglePressed: return {true, true, Mark::Dot, kDot};
    case mcfSingleRight: return {true, false, Mark::Tick, kRight};
    case mcfSingleDisabled: return {true, false, Mark::None, none};
    case 5: return {true, false, Mark::Dot, kDisabledFrame};
    case mcfSingleMissed: return {true, false, Mark::Dot, kMissed};
    case mcfMultiNormal: return {false, true, Mark::None, none};
    case mcfMultiPressed: return {false, true, Mark::Tick, kDot};
    case mcfMultiDisabled: return {false, false, Mark::None, none};
    case 10: return {false, false, Mark::Tick, kDisabledFrame};
    case mcfMultiWrong: return {false, false, Mark::Cross, kWrong};
    case mcfMultiRight: return {false, false, Mark::Tick, kRight};
    default: return {false, false, Mark::Tick, kMissed};  // mcfMultiMissed
  }
}

}  // namespace

void DrawMultChoicePictures(TKRVResources& resources) {
  QPixmap strip(kChoiceFaceSize * kFaceCount, kChoiceFaceSize);
  // A new pixmap's content is undefined, and the corners around the radio circles must stay
  // see-through.
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing);
  for (int face = 0; face < kFaceCount; ++face) {
    // Face 3, for example, covers x from 45 to 59.
    const QRect box(face * kChoiceFaceSize, 0, kChoiceFaceSize, kChoiceFaceSize);
    const FaceSpec spec = SpecOf(face);
    const QColor fill = spec.enabled ? QColor(Qt::white) : QColor(236, 236, 236);
    if (spec.radio) {
      DrawRadio(painter, box, spec.enabled, fill);
    } else {
      DrawBox(painter, box, spec.enabled, fill);
    }
    DrawMark(painter, box, spec.mark, spec.markColor);
  }
  // Painting has to end before the pixmap is handed on.
  painter.end();
  resources.SetStrip(QString::fromLatin1(kChoiceStripName), strip, kChoiceFaceSize);
}

}  // namespace krv
