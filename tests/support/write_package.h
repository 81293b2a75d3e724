#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <utility>
#include <vector>
#include <zip.h>

namespace krv::test {

// A zip of the named members, "package.zip" in `dir`.
inline QString WritePackage(const QTemporaryDir& dir, const std::vector<std::pair<QString, QByteArray>>& members) {
  const QString path = dir.filePath("package.zip");
  int error = 0;
  zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_NE(archive, nullptr);
  for (const auto& [name, bytes] : members) {
    zip_source_t* source = zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
    zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
  }
  EXPECT_EQ(zip_close(archive), 0);  // reads the buffers, which outlive it
  return path;
}

}  // namespace krv::test
