// Exercise XML: the input is an exercise file. It is loaded, saved, and the saved text
// loaded and saved again; a reader that keeps what it read must accept what it wrote
// and read it as it was: the second save gives the same bytes as the first. The saved
// text read from a tree (the reading a streamed one falls back to) saves the same bytes too.
#include <cstdio>
#include <cstdlib>

#include "document/problem.h"
#include "fuzz_support.h"
#include "platform/xml/document.h"

using namespace krv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TKRVProblem problem;
  QByteArray saved;
  fuzz::ignoringErrors([&] {
    problem.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    saved = problem.SaveToBytes();
  });
  if (saved.isEmpty()) return 0;
  TKRVProblem again;
  again.LoadFromBytes(saved);
  const QByteArray twice = again.SaveToBytes();
  if (twice != saved) {
    std::fprintf(stderr, "The second save differs from the first.\nFirst:\n%s\nSecond:\n%s\n", saved.constData(),
                 twice.constData());
    std::abort();
  }
  TKRVProblem tree;
  const xml::Document document = xml::Document::parse(saved);
  tree.ReadXML(document.documentElement());
  const QByteArray fromTree = tree.SaveToBytes();
  if (fromTree != saved) {
    std::fprintf(stderr, "The save of the reading from a tree differs.\nStreamed:\n%s\nTree:\n%s\n", saved.constData(),
                 fromTree.constData());
    std::abort();
  }
  return 0;
}
