#pragma once

#include <QByteArray>
#include <QString>

class QImage;

namespace krv {

// A GIF89a picture of the image: its alpha dropped over white, its colours as the
// palette (the 256 most frequent when there are more, the others shown by their
// nearest), LZW-compressed. An empty image gives an empty array.
QByteArray EncodeGif(const QImage& image);
// Writes EncodeGif's bytes whole (SaveFileWhole): a failed write leaves an existing file as
// it was. An empty picture raises KrvError "Cannot write FILE".
void WriteGifFile(const QImage& image, const QString& fileName);

}  // namespace krv
