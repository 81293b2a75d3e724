/*
 * Looks after descriptors 0, 1 and 2 from start to exit: fills the closed ones, finds which one a
 * path names, and turns lost output into a failing exit code. Only HoldClosedStandardStreams
 * records closed streams, so StandardStreamWasClosed answers false before it has run.
 */
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace krv {

namespace {
bool closedAtStart[3] = {false, false, false};
}  // namespace

void HoldClosedStandardStreams() {
  // Goes upwards because open returns the lowest free number, which is then normally the stream
  // itself; dup2 covers the other case.
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    closedAtStart[stream] = true;
    const int placeholder = open("/dev/null", O_RDONLY);
    if (placeholder >= 0 && placeholder != stream) {
      dup2(placeholder, stream);
      close(placeholder);
    }
  }
}

bool StandardStreamWasClosed(int fd) { return fd >= 0 && fd <= 2 && closedAtStart[fd]; }

int StandardStreamNamed(const QString& path) {
  static const QRegularExpression descriptor(QStringLiteral("^/(?:dev|proc/(?:self|thread-self|\\d+))/fd/(\\d+)$"));
  QString hop = path;
  // The limit ends a loop of links with -1.
  for (int links = 0; links < 16 && !hop.isEmpty(); ++links) {
    // Names are tested before the link is read, since reading /dev/fd/1 would lead on to the file
    // behind it and lose the number.
    if (hop == u"/dev/stdin") return STDIN_FILENO;
    if (hop == u"/dev/stdout") return STDOUT_FILENO;
    if (hop == u"/dev/stderr") return STDERR_FILENO;
    if (const QRegularExpressionMatch match = descriptor.match(hop); match.hasMatch()) {
      const int fd = match.captured(1).toInt();
      return fd <= 2 ? fd : -1;
    }
    char target[4096];
    const QByteArray encoded = QFile::encodeName(hop);
    const ssize_t size = readlink(encoded.constData(), target, sizeof target - 1);
    if (size <= 0) return -1;
    QString next = QFile::decodeName(QByteArray(target, size));
    // A relative target counts from the link's folder: "/tmp/a/log" pointing to "../out" becomes
    // "/tmp/a/../out".
    if (!next.startsWith(u'/')) next = hop.section(u'/', 0, -2) + u'/' + next;
    hop = next;
  }
  return -1;
}

int CheckStandardStreams(const char* program, int exitCode) {
  std::cout.flush();
  // Cleared so that a reason is printed only if the flush below set one.
  errno = 0;
  const bool outFailed = std::fflush(stdout) != 0;
  const int reason = errno;
  const bool outputLost = outFailed || std::ferror(stdout) || std::cout.fail();
  if (outputLost) {
    std::cerr << program << ": the standard output cannot be written";
    if (outFailed && reason != 0) std::cerr << ": " << std::strerror(reason);
    std::cerr << "\n";
  }
  // Checked after the message above, so that losing the message counts too.
  std::cerr.flush();
  const bool errorsLost = std::fflush(stderr) != 0 || std::ferror(stderr) || std::cerr.fail();
  if (!outputLost && !errorsLost) return exitCode;
  return exitCode == 0 ? 1 : exitCode;
}

}  // namespace krv
