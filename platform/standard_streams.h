#pragma once

#include <QString>

namespace krv {

// A standard stream (0, 1, 2) that was closed when the program started is held open on
// /dev/null for reading only: no file or descriptor opened later takes its number, and a
// write to it fails. Call before anything opens a descriptor.
void HoldClosedStandardStreams();
// Whether the standard stream `fd` was closed when the program started.
bool StandardStreamWasClosed(int fd);
// The standard stream a path names through its links (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1), or -1.
int StandardStreamNamed(const QString& path);
// `exitCode`, or 1 in its place when what `program` printed did not all reach its standard
// output or its error output; a standard output that failed is said on the error output.
int CheckStandardStreams(const char* program, int exitCode);

}  // namespace krv
