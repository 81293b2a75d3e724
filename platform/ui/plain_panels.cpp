/*
 * Builds named child widgets that their parent owns, and colours backgrounds through the palette.
 */
#include "platform/ui/plain_panels.h"

#include <QLabel>
#include <QWidget>

namespace krv::ui {

void PaintBackground(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
  // A child widget does not fill itself with its Window colour by default, so without this the
  // palette change would not show.
  widget->setAutoFillBackground(true);
}

QWidget* NewPanel(QWidget* parent, const char* name, const QColor& color) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QString::fromLatin1(name));
  PaintBackground(panel, color);
  return panel;
}

QLabel* NewPicture(QWidget* parent, const char* name, QSize size) {
  auto* picture = new QLabel(parent);
  picture->setObjectName(QString::fromLatin1(name));
  picture->resize(size);
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return picture;
}

}  // namespace krv::ui
