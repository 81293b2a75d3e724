#include "platform/canvas/new_picture.h"

#include "platform/errors.h"

namespace krv {

QImage NewPicture(QSize size, QImage::Format format) {
  QImage picture(size, format);
  if (picture.isNull() && !size.isEmpty())
    throw KrvError(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels").arg(size.width()).arg(size.height()));
  return picture;
}

}  // namespace krv
