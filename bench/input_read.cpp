// Reading an input whole costs what the input holds, and an input that does not end is
// refused once it gave the limit: a device of zeros read up to a limit should cost about
// the limit in memory and no more time than one read of that many bytes, the peer here
// (QFile::read into a buffer of the known size). A file is read in the time and memory
// of Qt's readAll, the peer for files. Reported per size: the time and, as a counter, the
// peak memory above the start.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "bench/peak_memory.h"
#include "platform/errors.h"
#include "platform/whole_file.h"

namespace {

enum Reader { kReadWhole, kPeer };

QString FileOf(const QTemporaryDir& folder, qint64 size) {
  const QString path = folder.filePath(QStringLiteral("input"));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  const QByteArray block(1 << 20, 'x');
  for (qint64 written = 0; written < size; written += block.size()) file.write(block);
  return path;
}

void ReadFile(benchmark::State& state) {
  const qint64 size = state.range(0) << 20;
  QTemporaryDir folder;
  const QString path = FileOf(folder, size);
  double peak = 0;
  for (auto _ : state) {
    peak = krv::bench::PeakMiBOf([&] {
      if (state.range(1) == kReadWhole) {
        benchmark::DoNotOptimize(krv::ReadFileWhole(path).size());
      } else {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll().size());
      }
    });
  }
  state.counters["peak_MiB"] = peak;
}
BENCHMARK(ReadFile)
    ->ArgsProduct({{64, 128, 256, 512}, {kReadWhole, kPeer}})
    ->ArgNames({"MiB", "reader"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void RefuseEndlessDevice(benchmark::State& state) {
  const qint64 limit = state.range(0) << 20;
  double peak = 0;
  for (auto _ : state) {
    peak = krv::bench::PeakMiBOf([&] {
      if (state.range(1) == kReadWhole) {
        try {
          krv::ReadFileWhole(QStringLiteral("/dev/zero"), limit);
        } catch (const krv::KrvError&) {
        }
      } else {
        QFile zeros(QStringLiteral("/dev/zero"));
        zeros.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        benchmark::DoNotOptimize(zeros.read(limit + 1).size());
      }
    });
  }
  state.counters["peak_MiB"] = peak;
}
BENCHMARK(RefuseEndlessDevice)
    ->ArgsProduct({{256, 512, 1024, 2048}, {kReadWhole, kPeer}})
    ->ArgNames({"limit_MiB", "reader"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
