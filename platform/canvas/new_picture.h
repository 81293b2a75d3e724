#pragma once

#include <QImage>
#include <QSize>

namespace krv {

// A picture of that size; raises an error when its memory cannot be had, where QImage
// would answer a null picture that draws nothing. A picture of no area is an empty one.
QImage NewPicture(QSize size, QImage::Format format = QImage::Format_ARGB32_Premultiplied);

}  // namespace krv
