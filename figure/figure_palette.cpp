/*
 * Draws the tool pictures and runs the palette window that picks a drawing tool and two colours.
 * Clicks on the buttons, letter keys passed to KeyPress and each showing of the window all end in
 * ChangeTool, which keeps CurrentTool and the pressed button in step and then calls OnToolChange.
 * Clicks on the swatches and Ctrl+F or Ctrl+B go through PickColor, then a repaint, then
 * OnColorChange. The editor's callbacks are plain function fields that may be empty, so each is
 * tested before it is called.
 */
#include "figure/figure_palette.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/krv_resources.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv::fig {

namespace {

struct ToolButtonInfo {
  const char* name;
  const char* hint;
  // Picture number in the strip, which need not be the row number: btnVertex is row 3 with picture
  // 11, and btnLine is row 4 with picture 3.
  int image;
};

// In tool order.
constexpr std::array<ToolButtonInfo, kPaletteToolCount> kButtons = {{
    {"btnSelect", "Select (S)", 0},
    {"btnScale", "Scale (SC)", 1},
    {"btnRotate", "Rotate (RO)", 2},
    {"btnVertex", "Vertex Edit (V)", 11},
    {"btnLine", "Line (L)", 3},
    {"btnArc", "Arc (A)", 4},
    {"btnEllipse", "Ellipse (E)", 5},
    {"btnFilledEllipse", "Filled Ellipse (EF)", 6},
    {"btnRectangle", "Rectangle (R)", 7},
    {"btnFilledRectangle", "Fillled Rectangle (RF)", 8},
    {"btnPolygon", "Polygon (P)", 9},
    {"btnFilledPolygon", "Filled Polygon (PF)", 10},
    {"btnPolyline", "Polyline (PP)", 12},
    {"btnText", "Text (T)", 13},
}};

const QColor kInk(0, 0, 0);
const QColor kFill(70, 110, 190);

QPolygonF Arrow() {
  return QPolygonF({QPointF(5, 2), QPointF(5, 16), QPointF(8.5, 12.5), QPointF(11, 18), QPointF(13, 17),
                    QPointF(10.5, 11.5), QPointF(15, 11.5)});
}

QPolygonF Pentagon() {
  return QPolygonF({QPointF(10, 2), QPointF(18, 8), QPointF(15, 17), QPointF(5, 17), QPointF(2, 8)});
}

// Fills a triangle 4 units long and 5 wide with its point at tip, facing away from the second
// point. The two points must differ, since their distance is the divisor. The brush is put back at
// the end, so the caller's own brush stays in force.
void DrawHead(QPainter& p, QPointF tip, QPointF from) {
  const QPointF d = (tip - from) / std::hypot(tip.x() - from.x(), tip.y() - from.y());
  const QPointF n(-d.y(), d.x());
  p.save();
  p.setBrush(kInk);
  p.drawPolygon(QPolygonF({tip, tip - d * 4 + n * 2.5, tip - d * 4 - n * 2.5}));
  p.restore();
}

// One 20 x 20 picture of the strip, by image index.
void DrawToolPicture(QPainter& p, int image) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(Qt::NoBrush);
  switch (image) {
    case 0:  // select: the arrow pointer
      p.setBrush(Qt::white);
      p.drawPolygon(Arrow());
      break;
    case 1:  // scale: a small square grown into a large one
      p.setPen(QPen(kInk, 1, Qt::DotLine));
      p.drawRect(QRectF(2.5, 2.5, 15, 15));
      p.setPen(QPen(kInk, 1.2));
      p.drawRect(QRectF(2.5, 10.5, 7, 7));
      p.drawLine(QPointF(9, 11), QPointF(15.5, 4.5));
      DrawHead(p, QPointF(16, 4), QPointF(9, 11));
      break;
    case 2: {  // rotate: a turning arrow
      QPainterPath arc;
      arc.arcMoveTo(QRectF(3, 3, 14, 14), 200);
      arc.arcTo(QRectF(3, 3, 14, 14), 200, -250);
      p.drawPath(arc);
      DrawHead(p, arc.currentPosition() + QPointF(-0.5, 2), arc.currentPosition() + QPointF(-3, -2));
      break;
    }
    case 3:  // line
      p.setPen(QPen(kInk, 1.6));
      p.drawLine(QPointF(3, 17), QPointF(17, 3));
      break;
    case 4: {  // arc: a quarter ellipse
      QPainterPath arc;
      arc.moveTo(3, 17);
      // Only the upper left quarter of this 28-unit circle is drawn, from (3, 17) up to (17, 3).
      // The path already stands at the arc's start, so arcTo adds no joining line.
      arc.arcTo(QRectF(3, 3, 28, 28), 180, -90);
      p.setPen(QPen(kInk, 1.6));
      p.drawPath(arc);
      break;
    }
    case 5:
    case 6:  // ellipse, filled ellipse
      if (image == 6) p.setBrush(kFill);
      p.drawEllipse(QRectF(2.5, 5.5, 15, 10));
      break;
    case 7:
    case 8:  // rectangle, filled rectangle
      if (image == 8) p.setBrush(kFill);
      p.drawRect(QRectF(3.5, 5.5, 13, 10));
      break;
    case 9:
    case 10:  // polygon, filled polygon
      if (image == 10) p.setBrush(kFill);
      p.drawPolygon(Pentagon());
      break;
    case 11: {  // vertex edit: a polygon with square handles on its corners
      p.drawPolygon(Pentagon());
      p.setPen(Qt::NoPen);
      p.setBrush(kInk);
      for (const QPointF& corner : Pentagon()) p.drawRect(QRectF(corner - QPointF(1.5, 1.5), QSizeF(3, 3)));
      break;
    }
    case 12:  // polyline
      p.setPen(QPen(kInk, 1.5));
      p.drawPolyline(QPolygonF({QPointF(2, 16), QPointF(7, 5), QPointF(12, 14), QPointF(18, 3)}));
      break;
    case 13: {  // text
      QFont font(QStringLiteral("DejaVu Serif"));
      font.setPixelSize(17);
      font.setBold(true);
      p.setFont(font);
      p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("A"));
      break;
    }
    default: break;
  }
}

// Paints the pictures side by side, so picture 3 takes the columns 60 to 79. The order is that of
// the image numbers, not of the buttons.
QPixmap ToolStrip() {
  QPixmap strip(kFigureToolPictureSize * kPaletteToolCount, kFigureToolPictureSize);
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  for (int image = 0; image < kPaletteToolCount; ++image) {
    // Translations add up: without save and restore, picture 2 would land at 20 + 40 = 60 instead
    // of 40.
    painter.save();
    painter.translate(image * kFigureToolPictureSize, 0);
    DrawToolPicture(painter, image);
    painter.restore();
  }
  return strip;
}

}  // namespace

// The two colour swatches; a left release picks the colour of the swatch under it.
class TColorSwatches : public QWidget {
 public:
  TColorSwatches(TPaletteForm& palette, QWidget* parent) : QWidget(parent), palette_(palette) {
    setObjectName(QStringLiteral("imgColors"));
    setFixedSize(50, 50);
    setToolTip(QStringLiteral("Foreground (Ctrl+F)\nBackground (Ctrl+B)"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    ui::guarded("Palette swatches", [this] {
      QPainter painter(this);
      painter.drawPixmap(0, 0, palette_.SwatchPicture());
    });
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    ui::guarded("Palette swatches", [&] { palette_.SwatchClick(event->position().toPoint()); });
  }

 private:
  TPaletteForm& palette_;
};

void DrawFigureToolPictures(TKRVResources& resources) {
  resources.SetStrip(QString::fromLatin1(kFigureToolsStrip), ToolStrip(), kFigureToolPictureSize);
}

QPixmap FigureToolPicture(int imageIndex) {
  QPixmap face = TKRVResources::Face(QString::fromLatin1(kFigureToolsStrip), imageIndex);
  if (!face.isNull()) return face;
  // Drawn at the first request that finds no shared picture and then kept. It can't be a global,
  // as a QPixmap needs a running QGuiApplication.
  static const QPixmap strip = ToolStrip();
  return strip.copy(imageIndex * kFigureToolPictureSize, 0, kFigureToolPictureSize, kFigureToolPictureSize);
}

TPaletteForm::TPaletteForm(QWidget* owner) : ui::ToolWindow(Caption::Strip, owner ? owner->window() : nullptr) {
  setObjectName(QStringLiteral("TPaletteForm"));
  if (QWidget* close = captionStrip()->findChild<QWidget*>(QStringLiteral("closeButton"))) close->hide();
  auto* layout = new QVBoxLayout(body());
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  auto* toolBar = new QWidget(body());
  toolBar->setObjectName(QStringLiteral("ToolBar2"));
  auto* grid = new QGridLayout(toolBar);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  for (int index = 0; index < kPaletteToolCount; ++index) {
    const ToolButtonInfo& info = kButtons[static_cast<size_t>(index)];
    auto* button = new QToolButton(toolBar);
    // ChangeTool finds the tool number from this name, so it must be the one in kButtons.
    button->setObjectName(QString::fromLatin1(info.name));
    button->setToolTip(QString::fromLatin1(info.hint));
    button->setIcon(QIcon(FigureToolPicture(info.image)));
    button->setIconSize(QSize(kFigureToolPictureSize, kFigureToolPictureSize));
    button->setFixedSize(27, 26);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, ui::guard("Palette", [this, button] { ChangeTool(button); }));
    grid->addWidget(button, index / 2, index % 2);
    buttons_[static_cast<size_t>(index)] = button;
  }
  layout->addWidget(toolBar, 0, Qt::AlignHCenter);
  auto* pnlColors = new QWidget(body());
  pnlColors->setObjectName(QStringLiteral("pnlColors"));
  auto* colors = new QHBoxLayout(pnlColors);
  colors->setContentsMargins(0, 2, 0, 2);
  swatches_ = new TColorSwatches(*this, pnlColors);
  colors->addWidget(swatches_, 0, Qt::AlignHCenter);
  layout->addWidget(pnlColors);
  layout->addStretch();
  resize(60, 234);
}

QWidget* TPaletteForm::Swatches() const { return swatches_; }

// Compares without regard to case. An unknown name gives 0, the same as btnSelect, so the result
// is always a usable index.
int TPaletteForm::ToolIndexOf(const QString& buttonName) {
  for (int index = 0; index < kPaletteToolCount; ++index)
    if (buttonName.compare(QLatin1String(kButtons[static_cast<size_t>(index)].name), Qt::CaseInsensitive) == 0)
      return index;
  return 0;
}

// Each showing starts over with toolTranslation and width 60, and OnToolChange is called for it.
// The swatches are repainted too, since ForeColor and BackColor are plain fields that may have
// been set meanwhile without a repaint.
void TPaletteForm::showEvent(QShowEvent* event) {
  ui::ToolWindow::showEvent(event);
  ui::guarded("Palette", [this] {
    resize(60, height());
    swatches_->update();
    ChangeTool(buttons_[toolTranslation]);
  });
}

void TPaletteForm::ChangeTool(QToolButton* button) {
  if (!button) return;
  // A click has already toggled the checkable button, so clicking the pressed one would leave it
  // up without this.
  button->setChecked(true);
  CurrentTool = ToolIndexOf(button->objectName());
  // CurrentTool and pressed_ are both set before the callback, which may read either. The test
  // against button keeps a repeated choice from releasing the button just pressed.
  if (pressed_ && pressed_ != button) pressed_->setChecked(false);
  pressed_ = button;
  if (OnToolChange) OnToolChange(CurrentTool, button);
}

void TPaletteForm::NextTool() { ChangeTool(buttons_[static_cast<size_t>((CurrentTool + 1) % kPaletteToolCount)]); }

void TPaletteForm::PreviousTool() {
  // Adding the count first keeps the remainder from being negative: from tool 0 this gives (0 + 14
  // - 1) % 14 = 13.
  ChangeTool(buttons_[static_cast<size_t>((CurrentTool + kPaletteToolCount - 1) % kPaletteToolCount)]);
}

// Returns no value when the dialog is cancelled. OnBeforeColor runs first in either case, and a
// dialog made here serves when ColorDlg is not set.
std::optional<rtl::Color> TPaletteForm::PickColor(rtl::Color start) {
  if (OnBeforeColor) OnBeforeColor();
  QColorDialog own;
  QColorDialog& dialog = ColorDlg ? *ColorDlg : own;
  dialog.setCurrentColor(rtl::toQColor(rtl::ColorToRGB(start)));
  if (ui::presenter().exec(dialog) != QDialog::Accepted) return std::nullopt;
  const QColor chosen = dialog.currentColor();
  return rtl::RGB(chosen.red(), chosen.green(), chosen.blue());
}

void TPaletteForm::PickForeColor() {
  const std::optional<rtl::Color> color = PickColor(ForeColor);
  if (color) ForeColor = *color;
  swatches_->update();
  // Called after a cancelled dialog as well, then with the unchanged colour; false stands for the
  // foreground, true in PickBackColor for the background.
  if (OnColorChange) OnColorChange(false, ForeColor);
}

void TPaletteForm::PickBackColor() {
  const std::optional<rtl::Color> color = PickColor(BackColor);
  if (color) BackColor = *color;
  swatches_->update();
  if (OnColorChange) OnColorChange(true, BackColor);
}

void TPaletteForm::SelectAndNotify() {
  ChangeTool(buttons_[toolTranslation]);
  if (OnSelectTool) OnSelectTool();
}

// Two-letter shortcuts need no key buffer: the first letter changes CurrentTool and the second is
// read against it. R then F picks toolRectangle and then toolFilledRectangle, while F straight
// after S does nothing.
void TPaletteForm::KeyPress(int key, Qt::KeyboardModifiers shift) {
  const bool ctrl = shift.testFlag(Qt::ControlModifier);
  const auto pick = [this](int tool) { ChangeTool(buttons_[static_cast<size_t>(tool)]); };
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (OnKey) OnKey(key, shift);
      break;
    case Qt::Key_Escape:
      if (OnKey) OnKey(key, shift);
      // Read after OnKey, so a tool change made by the handler counts. The polygon and polyline
      // tools stay current on Escape; the others fall back to toolTranslation.
      if (CurrentTool != toolPolygon && CurrentTool != toolFilledPolygon && CurrentTool != toolPolyline)
        SelectAndNotify();
      break;
    case Qt::Key_A: pick(toolArc); break;
    case Qt::Key_B:
      if (ctrl) PickBackColor();
      break;
    case Qt::Key_C:
      if (CurrentTool == toolTranslation) pick(toolScaling);
      break;
    case Qt::Key_E: pick(toolEllipse); break;
    case Qt::Key_F:
      if (ctrl) {
        PickForeColor();
      } else if (CurrentTool == toolEllipse) {
        pick(toolFilledEllipse);
      } else if (CurrentTool == toolRectangle) {
        pick(toolFilledRectangle);
      } else if (CurrentTool == toolPolygon || CurrentTool == toolPolyline) {
        pick(toolFilledPolygon);
      }
      break;
    case Qt::Key_L: pick(toolLine); break;
    case Qt::Key_O:
      if (CurrentTool == toolRectangle) pick(toolRotation);
      break;
    case Qt::Key_P: pick(CurrentTool == toolPolygon ? toolPolyline : toolPolygon); break;
    case Qt::Key_R: pick(toolRectangle); break;
    case Qt::Key_S: pick(toolTranslation); break;
    case Qt::Key_T:
      if (ctrl) {
        NextTool();
      } else {
        pick(toolText);
      }
      break;
    case Qt::Key_V: pick(toolVertex); break;
    default: break;
  }
}

// The rectangles overlap from 12 to 32 in both directions; the foreground is tested first because
// SwatchPicture draws it on top.
void TPaletteForm::SwatchClick(QPoint pos) {
  if (ForeRect.contains(pos)) {
    PickForeColor();
  } else if (BackRect.contains(pos)) {
    PickBackColor();
  }
}

QPixmap TPaletteForm::SwatchPicture() const {
  QPixmap picture(50, 50);
  picture.fill(palette().color(QPalette::Button));
  QPainter painter(&picture);
  const auto swatch = [&painter](QRect r, rtl::Color color) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    // A one-pixel pen paints one pixel beyond a rectangle's width, hence the extra -1. For
    // ForeRect the black line lies on 4 and 32, the white one on 5 and 31, and the colour fills 6
    // to 30.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.drawRect(r.adjusted(1, 1, -2, -2));
    painter.fillRect(r.adjusted(2, 2, -2, -2), rtl::toQColor(rtl::ColorToRGB(color)));
  };
  swatch(BackRect, BackColor);
  swatch(ForeRect, ForeColor);
  return picture;
}

}  // namespace krv::fig
