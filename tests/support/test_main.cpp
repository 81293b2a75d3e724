#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

// A suite that needs the program's own application class defines this; the others get
// a plain QApplication.
QApplication* krvMakeTestApplication(int& argc, char** argv) __attribute__((weak));

namespace {

// Without a login session there is no runtime folder and Qt says so from every test
// binary; the tests and the programs they start get a private one under the build folder.
void useTestRuntimeFolder() {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  const QString folder = QStringLiteral(KRV_BINARY_DIR "/test-runtime");
  if (!QDir().mkpath(folder)) return;
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  useTestRuntimeFolder();
  std::unique_ptr<QApplication> app(krvMakeTestApplication ? krvMakeTestApplication(argc, argv)
                                                           : new QApplication(argc, argv));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
