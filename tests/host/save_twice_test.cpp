// What the system wrote once it reads back as written: a second save of every sample
// exercise and every exercise of the fuzz corpus gives the bytes of the first.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "document/problem.h"
#include "host/host_fixture.h"

namespace krv {
namespace {

using SaveTwice = test::HostTest;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// The first save of the bytes, or empty when they do not load.
QByteArray SavedOnce(const QByteArray& bytes) {
  try {
    TKRVProblem problem;
    problem.LoadFromBytes(bytes);
    return problem.SaveToBytes();
  } catch (const std::exception&) {
    return {};
  }
}

void ExpectSecondSaveAlike(const QString& path, bool mustLoad) {
  const QByteArray once = SavedOnce(ReadAll(path));
  if (once.isEmpty()) {
    EXPECT_FALSE(mustLoad) << path.toStdString() << " does not load";
    return;
  }
  TKRVProblem again;
  again.LoadFromBytes(once);
  EXPECT_EQ(again.SaveToBytes().toStdString(), once.toStdString()) << path.toStdString();
}

TEST_F(SaveTwice, EverySampleExercise) {
  const QDir examples(QStringLiteral(KRV_SOURCE_DIR "/examples"));
  const QStringList names = examples.entryList({"*.krvex", "*.krvgs", "*.krvsp"}, QDir::Files, QDir::Name);
  ASSERT_GE(names.size(), 15);
  for (const QString& name : names) ExpectSecondSaveAlike(examples.filePath(name), true);
}

TEST_F(SaveTwice, EveryExerciseOfTheFuzzCorpus) {
  const QDir corpus(QStringLiteral(KRV_SOURCE_DIR "/tests/fuzz/corpus/document"));
  const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
  ASSERT_GE(names.size(), 18);
  for (const QString& name : names) ExpectSecondSaveAlike(corpus.filePath(name), false);
}

}  // namespace
}  // namespace krv
