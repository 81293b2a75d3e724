/*
 * Sizes and places a graph's hover hint around one plain-text label, measuring again only when the
 * text differs from the last one shown.
 */
#include "graph/graph_hint_window.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>

namespace krv {

TQXGraphHintWindow::TQXGraphHintWindow(QWidget* parent) : ui::HoverHint(parent) {
  label_ = new QLabel;
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label_->setContentsMargins(2, 2, 0, 0);
  QPalette palette = label_->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 200));
  palette.setColor(QPalette::WindowText, Qt::black);
  label_->setPalette(palette);
  setContent(label_);
}

int TQXGraphHintWindow::LineWidth(const QString& text) const {
  const QFontMetrics metrics(label_->font());
  int widest = 0;
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

void TQXGraphHintWindow::ShowHint(const QString& text, QPoint screenPoint) {
  if (text != text_) {
    text_ = text;
    label_->setText(text);
    // Widest line, 5 spare pixels and the left margin of 2: a 100-pixel line makes the label 107
    // wide, so word wrap does not break it.
    label_->setFixedWidth(LineWidth(text) + 5 + label_->contentsMargins().left());
    label_->adjustSize();
    adjustSize();
  }
  const QSize size = sizeHint();
  // With an 80 by 20 hint and the pointer at (200, 100), the corner goes to (160, 75).
  move(screenPoint.x() - size.width() / 2, screenPoint.y() - 5 - size.height());
  show();
}

}  // namespace krv
