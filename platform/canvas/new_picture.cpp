/*
 * Creates pictures under a size cap and reports failure by throwing. The size is checked before
 * any pixels are allocated, so an oversized request costs no memory.
 */
#include "platform/canvas/new_picture.h"

#include "platform/errors.h"

namespace krv {

void CheckPictureSize(QSize size, QStringView subject) {
  const auto refuse = [&](const QString& most) {
    throw KrvError(QStringLiteral("%1 is too large for a picture: %2 x %3 pixels (at most %4)")
                       .arg(subject)
                       .arg(size.width())
                       .arg(size.height())
                       .arg(most));
  };
  // Widened before multiplying: 100000 x 100000 would overflow an int.
  if (qint64(size.width()) * size.height() > kMaxPicturePixels)
    refuse(QStringLiteral("%1 pixels").arg(kMaxPicturePixels));
  // Catches long thin pictures: 2000000 x 1 is well under the pixel cap.
  if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
    refuse(QStringLiteral("%1 pixels a side").arg(kMaxPictureSide));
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
