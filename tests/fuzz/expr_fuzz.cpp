// Expressions: the input is one expression, parsed and evaluated as an exercise's own
// holders do (against an empty exercise, unknown symbols standing for themselves),
// then written as text and debug text, evaluated unformatted, and parsed once more with
// the answer-rule annotations of the answer fields.
#include <memory>

#include "document/problem.h"
#include "expr/answer_annotations.h"
#include "expr/expression.h"
#include "expr/value_text.h"
#include "fuzz_support.h"

using namespace krv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = fuzz::inputText(data, size);
  TKRVProblem problem;
  TKRVExpression holder = TKRVExpression::CreateDefault(&problem);
  holder.SetText(text);
  holder.OnSymbolValue = [](const TKRVExprSymbolicVar&, const QString& name) { return Variant(name); };
  fuzz::ignoringErrors([&] { ValueText(holder.Evaluate()); });
  fuzz::ignoringErrors([&] {
    holder.Parse();
    if (holder.Tree()) holder.Tree()->DebugText();
  });
  fuzz::ignoringErrors([&] { holder.GetText(); });
  fuzz::ignoringErrors([&] { ValueText(holder.EvaluateUnformatted()); });

  TKRVExpression annotated(&problem);
  annotated.SetText(text);
  annotated.OnCreateParser = [](TKRVExpression&) {
    auto parser = std::make_unique<TKRVExprEvalParser>();
    parser->AnnotationsEnabled = true;
    return std::unique_ptr<TKRVExprParser>(std::move(parser));
  };
  fuzz::ignoringErrors([&] { annotated.Parse(); });
  return 0;
}
