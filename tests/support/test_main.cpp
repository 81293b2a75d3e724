#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

// A suite that needs the program's own application class defines this; the others get
// a plain QApplication.
QApplication* krvMakeTestApplication(int& argc, char** argv) __attribute__((weak));

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  std::unique_ptr<QApplication> app(krvMakeTestApplication ? krvMakeTestApplication(argc, argv)
                                                           : new QApplication(argc, argv));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
