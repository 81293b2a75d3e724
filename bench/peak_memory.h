// Peak memory of a stretch of work, read from the kernel's high-water mark of the
// process's resident memory, which the constructor resets. Reported in MiB above what
// the process held when the stretch began.
#pragma once

#include <QFile>
#include <QString>

namespace krv::bench {

class PeakMemory {
 public:
  PeakMemory() {
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly)) reset.write("5");
    startKiB_ = statusKiB("VmRSS:");
  }
  double MiB() const { return static_cast<double>(statusKiB("VmHWM:") - startKiB_) / 1024.0; }

 private:
  // Files under /proc tell no size, so they are read whole rather than line by line.
  static qint64 statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').front().toLongLong();
    return 0;
  }
  qint64 startKiB_ = 0;
};

// The peak memory that `work` takes, in MiB above what the process held before it.
template <typename Work>
double PeakMiBOf(Work work) {
  PeakMemory memory;
  work();
  return memory.MiB();
}

}  // namespace krv::bench
