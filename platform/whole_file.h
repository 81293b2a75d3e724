#pragma once

#include <QByteArray>
#include <QString>
#include <climits>
#include <functional>

#include "platform/xml/writer.h"

class QImage;
class QIODevice;

namespace krv {

// The most a reader takes of one input (a file, a device, a pipe, a download): 64 MB, so
// that the bytes, the part of them read at once (kMaxNodesAtOnce) and what is kept of
// them unread stay under a gigabyte. What is longer is refused.
inline constexpr qint64 kMaxInputBytes = qint64(64) * 1024 * 1024;
// The message of an input refused for its size.
QString InputTooLargeMessage();

// Reads what a name leads to whole, up to `limit` bytes: a file longer than that is
// refused before a byte is read, a device or a pipe once it has given one byte more.
// Raises KrvError "Cannot open file "NAME". REASON" or InputTooLargeMessage().
QByteArray ReadFileWhole(const QString& fileName, qint64 limit = kMaxInputBytes);
// The same for what is left of an open stream.
QByteArray ReadStreamWhole(QIODevice& stream, qint64 limit = kMaxInputBytes);

// Writes a file whole or not at all: the bytes go to a temporary file beside it, which
// takes the file's place only once every byte is written and flushed. A full disk or a
// file-size limit leave the old file as it was and raise KrvError
// "Cannot create file "NAME". REASON". A symbolic link is followed. What is not a file
// is never replaced: a pipe or a character device (a terminal, /dev/null) is written in
// place, a pipe only once a program reads it; a folder or any other kind is refused.
void SaveFileWhole(const QString& fileName, const QByteArray& bytes);
// The same for a text that `writeBlocks` hands to its writer a block at a time, so that
// the text need not stand whole in memory. An exception of `writeBlocks` leaves the old
// file as it was and goes on to the caller.
using BlocksWriter = std::function<void(const xml::BlockWriter& write)>;
void SaveFileWhole(const QString& fileName, const BlocksWriter& writeBlocks);
// A picture as a PNG file, written whole as above.
void SavePngWhole(const QString& fileName, const QImage& picture);

// Makes a write past the process's file-size limit ("ulimit -f") fail with EFBIG, which
// the save reports, instead of ending the program with SIGXFSZ and the unsaved work with
// it. Each program calls it once at start.
void ReportFileSizeLimitAsWriteError();

}  // namespace krv
