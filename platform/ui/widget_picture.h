#pragma once

#include <QImage>

class QWidget;

namespace krv::ui {

// The widget's picture as it paints itself; a widget larger than a picture may be
// (CheckPictureSize) is refused before anything is painted.
QImage WidgetPicture(QWidget& widget);

}  // namespace krv::ui
