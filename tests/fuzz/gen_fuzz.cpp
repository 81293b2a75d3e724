// Variable generation: the input is the content of an exercise's "objects" element
// (variables and whatever else). The exercise is loaded and its values generated
// twice, and every variable's value and formatted text read.
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "expr/value_text.h"
#include "expr/variable.h"
#include "fuzz_support.h"

using namespace krv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TKRVProblem problem;
  const QByteArray objects(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  bool loaded = false;
  fuzz::ignoringErrors([&] {
    problem.LoadFromBytes("<krv><objects>" + objects + "</objects></krv>");
    loaded = true;
  });
  if (!loaded) return 0;
  TKRVObjectManager& manager = problem.ObjectManager();
  for (int run = 0; run < 2; ++run) {
    fuzz::ignoringErrors([&] { GenerateValues(problem); });
    for (int i = 0; i < manager.ObjectCount(); ++i) {
      auto* variable = dynamic_cast<TKRVVariable*>(manager.Objects(i));
      if (!variable) continue;
      fuzz::ignoringErrors([&] { ValueText(variable->GetValue()); });
      fuzz::ignoringErrors([&] { variable->GetFormattedText(); });
    }
  }
  return 0;
}
