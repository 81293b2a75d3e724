// Starting the player control: a page that creates the control and loads its property
// bag should show the sample exercise well under a tenth of a second after start-up.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "builder/main_form.h"
#include "host/builder_active_form.h"
#include "host/library_startup.h"
#include "host/qx_application.h"
#include "platform/settings/settings.h"

namespace {

krv::TQXApplication& application() {
  static int argc = 1;
  static char name[] = "bench_control_start";
  static char* argv[] = {name, nullptr};
  static krv::TQXApplication app(argc, argv);
  return app;
}

void BM_CreateControlAndLoadSample(benchmark::State& state) {
  application();
  QTemporaryDir settings;
  krv::Settings::setConfigFolder(settings.path());
  krv::LibraryStartup startup(1);
  const QVariantMap bag{{QStringLiteral("Source"), QStringLiteral(KRV_SOURCE_DIR "/examples/sample.krvex")}};
  for (auto _ : state) {
    krv::TZELPlayerX control;
    control.Load(bag);
    if (!control.MainForm().Problem()) state.SkipWithError("the sample did not open");
    benchmark::DoNotOptimize(control.GetMeta(QStringLiteral("title")));
  }
  krv::Settings::setConfigFolder({});
}
BENCHMARK(BM_CreateControlAndLoadSample)->Unit(benchmark::kMillisecond);

}  // namespace
