#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace krv::test {

// What one run of the krvtool program printed and returned.
struct ToolRun {
  int exitCode;
  QString out;
  QString err;
};

// Runs the krvtool of this build with the arguments and waits for it to end.
inline ToolRun runKrvtool(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(KRV_BINARY_DIR "/app/krvtool"), args);
  EXPECT_TRUE(process.waitForFinished(30000));
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace krv::test
