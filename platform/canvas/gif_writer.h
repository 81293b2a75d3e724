#pragma once

#include <QByteArray>
#include <QString>

class QImage;

namespace krv {

// A GIF89a picture of the image: its alpha dropped over white, its colours as the
// palette (the 256 most frequent when there are more, the others shown by their
// nearest), LZW-compressed. An empty image gives an empty array.
QByteArray EncodeGif(const QImage& image);
// Writes EncodeGif's bytes; raises KrvError "Cannot write FILE" when that fails.
void WriteGifFile(const QImage& image, const QString& fileName);

}  // namespace krv
