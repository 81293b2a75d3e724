#include "platform/canvas/new_picture.h"

#include "platform/errors.h"

namespace krv {

void CheckPictureSize(QSize size, QStringView subject) {
  if (qint64(size.width()) * size.height() <= kMaxPicturePixels) return;
  throw KrvError(QStringLiteral("%1 is too large for a picture: %2 x %3 pixels (at most %4 pixels)")
                     .arg(subject)
                     .arg(size.width())
                     .arg(size.height())
                     .arg(kMaxPicturePixels));
}

void RaiseNoMemoryForPicture(QSize size) {
  throw KrvError(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels").arg(size.width()).arg(size.height()));
}

QImage NewPicture(QSize size, QImage::Format format) {
  if (size.isEmpty()) return QImage(size, format);
  CheckPictureSize(size);
  QImage picture(size, format);
  if (picture.isNull()) RaiseNoMemoryForPicture(size);
  return picture;
}

}  // namespace krv
