#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace krv::test {

// The bytes of the file `name` in examples/.
inline QByteArray ExampleBytes(const char* name) {
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/examples/") + QLatin1String(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

}  // namespace krv::test
