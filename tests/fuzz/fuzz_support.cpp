#include "fuzz_support.h"

#include <QApplication>
#include <memory>

#include "core/random.h"
#include "document/math_client.h"
#include "host/library_startup.h"

namespace krv::fuzz {

QString inputText(const std::uint8_t* data, std::size_t size) {
  return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QStringList inputFields(const QString& text, int count) {
  QStringList fields;
  qsizetype start = 0;
  while (fields.size() + 1 < count) {
    const qsizetype end = text.indexOf(u'\n', start);
    if (end < 0) break;
    fields << text.mid(start, end - start);
    start = end + 1;
  }
  fields << text.mid(start);
  while (fields.size() < count) fields << QString();
  return fields;
}

}  // namespace krv::fuzz

// The start-up every program runs, once per process: a widget application on the
// offscreen platform (formulas and rich text draw with fonts, graphs draw on their live
// controls) and every object kind
// and service registered as the programs register them. The random generator gets a
// fixed seed so that a run can be repeated. The math server has no address, so MATH
// nodes and math variables answer at once without the network.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static std::unique_ptr<QApplication> application = std::make_unique<QApplication>(*argc, *argv);
  krv::registerSubsystems();
  krv::SeedRandom(1);
  krv::TMathClient::SetDefaultURL(QString());
  return 0;
}
