#pragma once

#include <QByteArray>
#include <QString>

namespace krv::fig {

// Picture bytes as the text content of a figure's "picture" element: standard Base64
// (RFC 4648 alphabet) in lines of 45 bytes (60 characters), each line followed by CR LF.
QString ImageTextFromBytes(const QByteArray& bytes);

// The bytes of such a text, line by line: blanks are skipped and each line decodes by
// itself (n significant characters give n*3/4 bytes; "=" only ends a line). A character
// outside the alphabet raises "Invalid character in picture data".
QByteArray BytesFromImageText(const QString& text);

}  // namespace krv::fig
