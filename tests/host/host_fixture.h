#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "host/library_startup.h"
#include "platform/settings/settings.h"
#include "platform/ui/scripted_presenter.h"

namespace krv::test {

// Each test runs after the program's start-up, with a scripted presenter and the
// settings in a folder of its own.
class HostTest : public ::testing::Test {
 protected:
  HostTest() {
    Settings::setConfigFolder(folder.path());
    startup = std::make_unique<LibraryStartup>(1);
  }
  ~HostTest() override {
    startup.reset();
    Settings::setConfigFolder({});
  }

  // A copy of the sample exercise in the test's folder.
  QString sampleCopy(const QString& name = QStringLiteral("sample.krvex")) const {
    const QString path = folder.filePath(name);
    QFile::copy(QStringLiteral(KRV_SOURCE_DIR "/examples/sample.krvex"), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
  }

  QTemporaryDir folder;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope presenterScope{presenter};
  std::unique_ptr<LibraryStartup> startup;
};

}  // namespace krv::test
