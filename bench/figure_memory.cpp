// What a figure element costs: an exercise whose figure is an entity of 100 bare lines
// referenced N/100 times, read as `krvtool load` and the player read it; the text a save
// writes of it (every attribute of every line) read the same way; opened in the builder's
// main window; and played in the builder's Preview, which writes the open exercise out
// and reads it into a second one. An element should cost a few hundred bytes in each.
// The peer reads the same text with libxml2 alone (entities expanded by the parser) into
// a plain struct per line: the cost of the text and of the lines' numbers, without any
// figure; a second peer reads the text a save writes.
// Reported per size: the time and, as counters, the peak memory above the start and
// that peak divided by the lines.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <malloc.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "bench/bench_application.h"
#include "bench/bench_engine.h"
#include "bench/peak_memory.h"
#include "builder/main_form.h"
#include "builder/preview.h"
#include "document/problem.h"
#include "host/library_startup.h"
#include "platform/compressed_text.h"

namespace {

QByteArray ExerciseOfLines(int lines) {
  QByteArray text = "<!DOCTYPE krv [<!ENTITY L \"" + QByteArray("<line/>").repeated(100) + "\">]>";
  text += "<krv><objects><figure name=\"F1\" width=\"300\" height=\"300\">" + QByteArray("&L;").repeated(lines / 100);
  return text + "</figure></objects></krv>";
}

// Runs `work` once per iteration and reports its peak memory in all and per line.
template <typename Work>
void ReportPeak(benchmark::State& state, Work work) {
  const auto lines = static_cast<double>(state.range(0));
  double peak = 0;
  for (auto _ : state) {
    malloc_trim(0);  // what an earlier run freed must not hide this one's growth
    peak = krv::bench::PeakMiBOf(work);
  }
  state.counters["peak_MiB"] = peak;
  state.counters["bytes_per_line"] = peak * 1024 * 1024 / lines;
}

// The exercise of the benchmark's size, with every subsystem registered.
QByteArray PreparedExercise(const benchmark::State& state) {
  krv::bench::benchApplication("bench_figure_memory");
  krv::bench::registerEngineOnce();
  return ExerciseOfLines(static_cast<int>(state.range(0)));
}

void LoadExercise(benchmark::State& state) {
  const QByteArray text = PreparedExercise(state);
  ReportPeak(state, [&] {
    krv::TKRVProblem problem;
    problem.LoadFromBytes(text);
  });
}

// `krvtool load --save`: the exercise read and written out to a file.
void LoadAndSaveExercise(benchmark::State& state) {
  const QByteArray text = PreparedExercise(state);
  QTemporaryDir dir;
  ReportPeak(state, [&] {
    krv::TKRVProblem problem;
    problem.LoadFromBytes(text);
    problem.SaveToFile(dir.filePath(QStringLiteral("saved.krvex")));
  });
}

// The text a save writes of the exercise of the benchmark's size.
QByteArray SavedExercise(const benchmark::State& state) {
  krv::TKRVProblem problem;
  problem.LoadFromBytes(PreparedExercise(state));
  return problem.SaveToBytes();
}

void LoadSavedExercise(benchmark::State& state) {
  const QByteArray text = SavedExercise(state);
  ReportPeak(state, [&] {
    krv::TKRVProblem problem;
    problem.LoadFromBytes(text);
  });
}

// The builder's main window as the host program makes it, the exercise written to a file.
struct Builder {
  explicit Builder(const QByteArray& text) {
    static krv::LibraryStartup startup(7);
    path = dir.filePath(QStringLiteral("figure.krvex"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
    form.OnDownloadFile = [](const QString& name) { return name; };
  }
  QTemporaryDir dir;
  QString path;
  krv::TfrmMain form;
};

void OpenInBuilder(benchmark::State& state, const QByteArray& text) {
  Builder builder(text);
  ReportPeak(state, [&] {
    builder.form.OpenFromSource(builder.path, false);
    QCoreApplication::sendPostedEvents();
  });
  if (!builder.form.Problem() || builder.form.IsModified()) state.SkipWithError("the exercise did not open unchanged");
}

void OpenInBuilder(benchmark::State& state) { OpenInBuilder(state, PreparedExercise(state)); }
void OpenSavedInBuilder(benchmark::State& state) { OpenInBuilder(state, SavedExercise(state)); }

// What the builder's Preview adds to the open builder: the window playing a copy.
void PreviewInBuilder(benchmark::State& state) {
  Builder builder(PreparedExercise(state));
  builder.form.OpenFromSource(builder.path, false);
  QCoreApplication::sendPostedEvents();
  ReportPeak(state, [&] {
    krv::TfrmPreview preview(&builder.form);
    preview.LoadProblem(*builder.form.Problem());
    QCoreApplication::sendPostedEvents();
  });
}

// The preview's copy: the exercise written out deflated, and read into a second one from
// the text inflated again; both held.
void CopyAsThePreview(benchmark::State& state) {
  const QByteArray text = PreparedExercise(state);
  ReportPeak(state, [&] {
    krv::TKRVProblem problem;
    problem.LoadFromBytes(text);
    krv::CompressedText written;
    problem.SaveToStream(*written.OpenForAppend());
    krv::TKRVProblem copy;
    copy.LoadFromBytes(written.Whole());
  });
}

// The same text through libxml2 alone into a vector of plain lines.
struct PlainLine {
  double originX = 0, originY = 0, length = 10, angle = 0;
  int color = 0, thickness = 1;
};

double Attribute(xmlNode* node, const char* name, double fallback) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return fallback;
  const double number = atof(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return number;
}

// Reads the text with libxml2 alone into a vector of plain lines.
void ReadPlainLines(const QByteArray& text) {
  xmlDoc* doc = xmlReadMemory(text.constData(), static_cast<int>(text.size()), nullptr, nullptr,
                              XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_COMPACT | XML_PARSE_HUGE);
  std::vector<PlainLine> lines;
  xmlNode* objects = xmlDocGetRootElement(doc)->children;
  while (objects && xmlStrcmp(objects->name, reinterpret_cast<const xmlChar*>("objects")) != 0) objects = objects->next;
  xmlNode* figure = objects->children;
  while (figure->type != XML_ELEMENT_NODE) figure = figure->next;
  for (xmlNode* node = figure->children; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    lines.push_back({Attribute(node, "originx", 0), Attribute(node, "originy", 0), Attribute(node, "length", 10),
                     Attribute(node, "angle", 0), 0, static_cast<int>(Attribute(node, "thickness", 1))});
  }
  benchmark::DoNotOptimize(lines.data());
  xmlFreeDoc(doc);
}

// The peer of the load: the file's text.
void PeerLibxml2(benchmark::State& state) {
  const QByteArray text = ExerciseOfLines(static_cast<int>(state.range(0)));
  ReportPeak(state, [&] { ReadPlainLines(text); });
}

// The peer of the preview's copy: the text a save writes (every attribute of every line),
// which the copy reads.
void PeerLibxml2AsSaved(benchmark::State& state) {
  QByteArray text;
  {
    krv::TKRVProblem problem;
    problem.LoadFromBytes(PreparedExercise(state));
    text = problem.SaveToBytes();
  }
  ReportPeak(state, [&] { ReadPlainLines(text); });
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int lines : {12500, 25000, 50000, 100000}) b->Arg(lines);
  b->ArgName("lines")->Unit(benchmark::kMillisecond)->Iterations(1);
}
// Past the limit of 100,000 elements the figure is refused: what the refusal costs.
void SizesWithRefused(benchmark::internal::Benchmark* b) {
  Sizes(b);
  for (int lines : {137500, 275000, 550000}) b->Arg(lines);
}
BENCHMARK(LoadExercise)->Apply(SizesWithRefused);
BENCHMARK(LoadAndSaveExercise)->Apply(SizesWithRefused);
BENCHMARK(LoadSavedExercise)->Apply(Sizes);
BENCHMARK(OpenInBuilder)->Apply(SizesWithRefused);
BENCHMARK(OpenSavedInBuilder)->Apply(Sizes);
BENCHMARK(PreviewInBuilder)->Apply(SizesWithRefused);
BENCHMARK(CopyAsThePreview)->Apply(Sizes);
BENCHMARK(PeerLibxml2)->Apply(SizesWithRefused);
BENCHMARK(PeerLibxml2AsSaved)->Apply(Sizes);

}  // namespace
