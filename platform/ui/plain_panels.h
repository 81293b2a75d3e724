#pragma once

#include <QColor>
#include <QSize>

class QLabel;
class QWidget;

namespace krv::ui {

// Fills the widget's background with a colour.
void PaintBackground(QWidget* widget, const QColor& color);
// A named plain panel filled with a colour.
QWidget* NewPanel(QWidget* parent, const char* name, const QColor& color);
// A named label of a fixed size that shows a picture from its top left corner.
QLabel* NewPicture(QWidget* parent, const char* name, QSize size);

}  // namespace krv::ui
