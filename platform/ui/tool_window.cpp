/*
 * Builds a frameless floating window that is kept from taking the focus by its flags and, failing
 * that, by handing activation back. showEvent notes which window was active, and changeEvent
 * returns to it. Drag strips are ordinary widgets whose mouse events reach this window through an
 * event filter; dragEvent turns a press, moves and a release into a move of the whole window and
 * then calls dragged.
 */
#include "platform/ui/tool_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"

namespace krv::ui {

namespace {

constexpr int captionHeight = 16;

void paintCloseFace(QPainter& painter, const QRect& rect, FaceButton::Face face) {
  // Faces other than Hover and Down get a fully transparent fill, so the strip's own colour shows
  // behind the X.
  const QColor fill = face == FaceButton::Face::Hover ? QColor(232, 17, 35)
                      : face == FaceButton::Face::Down ? QColor(170, 10, 20)
                                                       : QColor(0, 0, 0, 0);
  painter.fillRect(rect, fill);
  painter.setPen(face == FaceButton::Face::Disabled ? QColor(160, 160, 160) : QColor(255, 255, 255));
  painter.drawText(rect, Qt::AlignCenter, QStringLiteral("X"));
}

}  // namespace

// The flag asks the window system not to give the window focus, the attribute stops show() from
// activating it, and the policy keeps Qt from focusing it by click or Tab. The policy covers this
// widget alone, not its children. Changing a window flag hides a window that is already visible,
// so call this before showing it.
void makeNonActivating(QWidget& window) {
  window.setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
  window.setAttribute(Qt::WA_ShowWithoutActivating, true);
  window.setFocusPolicy(Qt::NoFocus);
}

ToolWindow::ToolWindow(Caption caption, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
  makeNonActivating(*this);
  auto* layout = new QVBoxLayout(this);
  // The one-pixel margin keeps the child widgets off the frame that paintEvent draws.
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  if (caption == Caption::Strip) {
    captionStrip_ = new QWidget(this);
    captionStrip_->setObjectName(QStringLiteral("captionStrip"));
    captionStrip_->setFixedHeight(captionHeight);
    captionStrip_->setAutoFillBackground(true);
    QPalette stripPalette = captionStrip_->palette();
    stripPalette.setColor(QPalette::Window, QColor(0, 84, 153));
    stripPalette.setColor(QPalette::WindowText, Qt::white);
    captionStrip_->setPalette(stripPalette);
    auto* stripLayout = new QHBoxLayout(captionStrip_);
    stripLayout->setContentsMargins(4, 0, 0, 0);
    stripLayout->setSpacing(0);
    captionLabel_ = new QLabel(captionStrip_);
    stripLayout->addWidget(captionLabel_, 1);
    auto* closeButton = new FaceButton(captionStrip_);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setText(QStringLiteral("X"));
    closeButton->setCaptionShown(false);
    closeButton->setFixedSize(captionHeight + 2, captionHeight);
    closeButton->setFacePainter(paintCloseFace);
    connect(closeButton, &QAbstractButton::clicked, this, guard("Tool window", [this] { close(); }));
    stripLayout->addWidget(closeButton);
    layout->addWidget(captionStrip_);
    addDragStrip(captionStrip_);
    // The label fills the strip up to the close button, so a drag by the title usually starts on
    // the label.
    addDragStrip(captionLabel_);
  }
  body_ = new QWidget(this);
  layout->addWidget(body_, 1);
}

void ToolWindow::setCaptionText(const QString& text) {
  setWindowTitle(text);
  // Without a caption strip there is no label, and the text becomes the window title alone.
  if (captionLabel_) captionLabel_->setText(text);
}

// The filter consumes left presses, so a widget used as a strip no longer reacts to them itself.
void ToolWindow::addDragStrip(QWidget* strip) { strip->installEventFilter(this); }

void ToolWindow::showWithoutActivating() { show(); }

void ToolWindow::paintEvent(QPaintEvent*) {
  guarded("Tool window", [this] {
    QPainter painter(this);
    painter.setPen(QColor(100, 100, 100));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));  // the one-pixel frame
  });
}

void ToolWindow::showEvent(QShowEvent* event) {
  QWidget* active = QApplication::activeWindow();
  // If no window of the program is active, or this one already is, the window noted earlier is
  // kept.
  if (active && active != this) handBackTo_ = active;
  QWidget::showEvent(event);
}

// Window managers honour the no-focus flag; where the platform activates the window
// anyway, the activation goes straight back to the window the user was working in.
void ToolWindow::changeEvent(QEvent* event) {
  // This event also arrives on deactivation, hence the isActiveWindow() test. The QPointer turns
  // null when the noted window is destroyed, and a hidden one is left alone.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && handBackTo_ && handBackTo_->isVisible()) {
    handBackTo_->activateWindow();
  }
  QWidget::changeEvent(event);
}

bool ToolWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched->isWidgetType()) {
    return guardedOr("Tool window", false, [&] { return dragEvent(event); });
  }
  return QWidget::eventFilter(watched, event);
}

bool ToolWindow::dragEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      dragging_ = true;
      // Keeps the pointer's distance from the window's corner: a press at (310, 205) on a window
      // at (300, 200) stores (10, 5), and moving to (350, 225) puts the corner at (340, 220).
      // Global positions make this independent of which strip got the event.
      dragOffset_ = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
      return true;
    }
    case QEvent::MouseMove: {
      // Moves that do not follow a left press on a strip go on to the widget as usual.
      if (!dragging_) return false;
      move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragOffset_);
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (!dragging_) return false;
      // Cleared before dragged() runs, so an override finds the drag already over.
      dragging_ = false;
      dragged();
      return true;
    default:
      return false;
  }
}

}  // namespace krv::ui
