#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QString>
#include <QStringList>
#include <csignal>
#include <functional>
#include <sys/resource.h>

#include "platform/build_slowdown.h"

namespace krv::test {

// What one run of the krvtool program printed and returned.
struct ToolRun {
  int exitCode;
  QString out;
  QString err;
};

// Programs run in a folder of the build: what they write to the current folder (krvtool
// render's default picture, FILE's base name + ".png") lands there, never in the source tree.
inline void startInBuildFolder(QProcess& process, const QString& program, const QStringList& args) {
  const QString folder = QStringLiteral(KRV_BINARY_DIR "/test-artifacts/cwd");
  QDir().mkpath(folder);
  process.setWorkingDirectory(folder);
  process.start(program, args);
}

// Runs a program with the arguments and waits for it to end; `inChild` runs in the new
// process before the program starts.
inline ToolRun runProgram(const QString& program, const QStringList& args, const std::function<void()>& inChild = {}) {
  QProcess process;
  if (inChild) process.setChildProcessModifier(inChild);
  startInBuildFolder(process, program, args);
  EXPECT_TRUE(process.waitForFinished(30000 * krv::kBuildSlowdown));
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

// Runs the krvtool of this build with the arguments and waits for it to end.
inline ToolRun runKrvtool(const QStringList& args) {
  return runProgram(QStringLiteral(KRV_BINARY_DIR "/app/krvtool"), args);
}

// Runs a program as under a shell's "ulimit -f": its files may not grow past `bytes`, and
// a write beyond raises SIGXFSZ with the signal's default effect (the program ends) unless
// the program itself ignores it.
inline ToolRun runProgramWithFileSizeLimit(const QString& program, rlim_t bytes, const QStringList& args) {
  return runProgram(program, args, [bytes] {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  });
}

inline ToolRun runKrvtoolWithFileSizeLimit(rlim_t bytes, const QStringList& args) {
  return runProgramWithFileSizeLimit(QStringLiteral(KRV_BINARY_DIR "/app/krvtool"), bytes, args);
}

// Runs a program as above while this process's event loop keeps running, so that servers
// of the test (the loopback HTTP stub) can answer it.
inline ToolRun runProgramInEventLoop(const QString& program, const QStringList& args, int timeoutMs = 30000,
                                     const std::function<void()>& inChild = {}) {
  QProcess process;
  if (inChild) process.setChildProcessModifier(inChild);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  startInBuildFolder(process, program, args);
  loop.exec();
  EXPECT_EQ(process.state(), QProcess::NotRunning) << program.toStdString() << " did not end in time";
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished();
  }
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

inline ToolRun runKrvtoolInEventLoop(const QStringList& args, int timeoutMs = 30000) {
  return runProgramInEventLoop(QStringLiteral(KRV_BINARY_DIR "/app/krvtool"), args, timeoutMs);
}

}  // namespace krv::test
