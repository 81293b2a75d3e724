#pragma once

#include <QImage>
#include <QSize>
#include <QStringView>

namespace krv {

// The most pixels a picture may have: 64 Mi, 256 MB at four bytes a pixel.
inline constexpr qint64 kMaxPicturePixels = qint64(64) * 1024 * 1024;
// The widest and the tallest a picture may be: what the PNG writer takes.
inline constexpr int kMaxPictureSide = 1000000;

// Raises "<subject> is too large for a picture: W x H pixels (at most N pixels)" when a
// picture of `size` would have more pixels than that, or "... (at most M pixels a side)"
// when it would be wider or taller than that.
void CheckPictureSize(QSize size, QStringView subject = u"The drawing");

// Raises "Not enough memory for a picture of W x H pixels".
[[noreturn]] void RaiseNoMemoryForPicture(QSize size);

// A picture of that size; raises an error when it would be larger than the cap or its
// memory cannot be had, where QImage would answer a null picture that draws nothing. A
// picture of no area is an empty one.
QImage NewPicture(QSize size, QImage::Format format = QImage::Format_ARGB32_Premultiplied);

}  // namespace krv
