#pragma once

#include <QByteArray>
#include <QString>

class QImage;

namespace krv {

// Writes a file whole or not at all: the bytes go to a temporary file beside it, which
// takes the file's place only once every byte is written and flushed. A full disk or a
// file-size limit leave the old file as it was and raise KrvError
// "Cannot create file "NAME". REASON". A symbolic link is followed. What is not a file
// is never replaced: a pipe or a character device (a terminal, /dev/null) is written in
// place, a pipe only once a program reads it; a folder or any other kind is refused.
void SaveFileWhole(const QString& fileName, const QByteArray& bytes);
// A picture as a PNG file, written whole as above.
void SavePngWhole(const QString& fileName, const QImage& picture);

// Makes a write past the process's file-size limit ("ulimit -f") fail with EFBIG, which
// the save reports, instead of ending the program with SIGXFSZ and the unsaved work with
// it. Each program calls it once at start.
void ReportFileSizeLimitAsWriteError();

}  // namespace krv
