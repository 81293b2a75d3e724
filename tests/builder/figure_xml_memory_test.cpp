// A figure may hold a hundred thousand elements. No program reads or writes them as a
// tree of the whole figure: every reading and writing of an exercise or a figure file
// holds the XML of a few elements at a time, however many the figure has. Measured as
// the most memory libxml2 holds at once, four times the lines against one time.
#include <gtest/gtest.h>
#include <libxml/xmlmemory.h>
#include <malloc.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <cstring>
#include <functional>

#include "exercise_saves.h"
#include "builder/preview.h"
#include "document/problem.h"
#include "figure/figure.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

// Counts the bytes libxml2 holds while it lives, and the most it held at once.
class LibxmlMemory {
 public:
  LibxmlMemory() {
    xmlMemGet(&free_, &malloc_, &realloc_, &strdup_);
    held_ = most_ = 0;
    xmlMemSetup(Free, Malloc, Realloc, Strdup);
  }
  ~LibxmlMemory() { xmlMemSetup(free_, malloc_, realloc_, strdup_); }
  LibxmlMemory(const LibxmlMemory&) = delete;
  LibxmlMemory& operator=(const LibxmlMemory&) = delete;
  static long long Most() { return most_; }

 private:
  static void Count(long long bytes) {
    held_ += bytes;
    most_ = std::max(most_, held_);
  }
  static void* Malloc(size_t size) {
    void* block = malloc(size);
    if (block) Count(static_cast<long long>(malloc_usable_size(block)));
    return block;
  }
  static void* Realloc(void* block, size_t size) {
    const auto before = static_cast<long long>(block ? malloc_usable_size(block) : 0);
    void* moved = realloc(block, size);
    if (moved) Count(static_cast<long long>(malloc_usable_size(moved)) - before);
    return moved;
  }
  // Blocks made before the count began are freed through it too: what they held is not
  // taken from the count, which starts from nothing.
  static void Free(void* block) {
    if (block) held_ = std::max(0LL, held_ - static_cast<long long>(malloc_usable_size(block)));
    free(block);
  }
  static char* Strdup(const char* text) {
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(Malloc(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
  }

  static inline long long held_ = 0;
  static inline long long most_ = 0;
  xmlFreeFunc free_ = nullptr;
  xmlMallocFunc malloc_ = nullptr;
  xmlReallocFunc realloc_ = nullptr;
  xmlStrdupFunc strdup_ = nullptr;
};

long long MostLibxmlBytesOf(const std::function<void()>& work) {
  const LibxmlMemory memory;
  work();
  return LibxmlMemory::Most();
}

// An exercise whose figure is an entity of 100 bare lines referenced lines/100 times; the
// text a save writes of it (every attribute of every line); that figure as a file.
struct Texts {
  QByteArray entities;
  QByteArray saved;
  QByteArray figureFile;
};

Texts TextsOfLines(int lines) {
  Texts texts;
  texts.entities = "<!DOCTYPE krv [<!ENTITY L \"" + QByteArray("<line/>").repeated(100) +
                   "\">]><krv><objects><figure name=\"F1\" width=\"300\" height=\"300\">" +
                   QByteArray("&L;").repeated(lines / 100) + "</figure></objects></krv>";
  TKRVProblem problem;
  problem.LoadFromBytes(texts.entities);
  texts.saved = problem.SaveToBytes();
  texts.figureFile = dynamic_cast<fig::TKRVFigure&>(*problem.FindObject("F1")).FigureXml();
  return texts;
}

TEST(FigureXmlMemory, NoReadingOrWritingHoldsATreeOfTheFiguresElements) {
  ui::ScriptedPresenter presenter;
  const ui::PresenterScope scope(presenter);
  QTemporaryDir dir;
  using Step = std::function<long long(const Texts&)>;
  const std::vector<std::pair<const char*, Step>> steps = {
      {"load (krvtool load, play, render)",
       [](const Texts& texts) {
         return MostLibxmlBytesOf([&] { TKRVProblem().LoadFromBytes(texts.entities); });
       }},
      {"load of a saved exercise",
       [](const Texts& texts) {
         return MostLibxmlBytesOf([&] { TKRVProblem().LoadFromBytes(texts.saved); });
       }},
      {"save",
       [](const Texts& texts) {
         TKRVProblem problem;
         problem.LoadFromBytes(texts.saved);
         return MostLibxmlBytesOf([&] { problem.SaveToBytes(); });
       }},
      {"builder: open",
       [&](const Texts& texts) {
         const QString path = LayExercise(dir, QString::fromUtf8(texts.saved));
         return MostLibxmlBytesOf([&] { OpenInBuilder(path, presenter, [](TKRVProblem&) {}, false); });
       }},
      {"builder: open, change and save",
       [&](const Texts& texts) {
         const QString path = LayExercise(dir, QString::fromUtf8(texts.saved));
         return MostLibxmlBytesOf([&] { OpenInBuilder(path, presenter, [](TKRVProblem&) {}, true); });
       }},
      {"builder: Preview",
       [](const Texts& texts) {
         TKRVProblem problem;
         problem.LoadFromBytes(texts.saved);
         return MostLibxmlBytesOf([&] {
           TfrmPreview preview;
           preview.LoadProblem(problem);
         });
       }},
      {"figure file: load",
       [](const Texts& texts) {
         return MostLibxmlBytesOf([&] {
           QBuffer buffer;
           buffer.setData(texts.figureFile);
           buffer.open(QIODevice::ReadOnly);
           fig::TKRVFigure().LoadFromFigureStream(buffer);
         });
       }},
      {"figure file: write",
       [](const Texts& texts) {
         QBuffer buffer;
         buffer.setData(texts.figureFile);
         buffer.open(QIODevice::ReadOnly);
         fig::TKRVFigure figure;
         figure.LoadFromFigureStream(buffer);
         return MostLibxmlBytesOf([&] { figure.FigureXml(); });
       }},
  };
  const Texts few = TextsOfLines(500);
  const Texts many = TextsOfLines(2000);
  for (const auto& [name, step] : steps) {
    const long long withFew = step(few);
    const long long withMany = step(many);
    // A line written with every attribute takes about 3.7 KB as a tree: 1,500 more lines
    // held at once would be over 5 MB.
    EXPECT_LT(withMany, withFew + 64 * 1024) << name << ": " << withFew << " bytes for 500 lines, " << withMany
                                             << " for 2,000";
  }
}

}  // namespace
}  // namespace krv
