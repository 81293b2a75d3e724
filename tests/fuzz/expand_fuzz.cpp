// "~" reference expansion: every line but the last defines a variable, NAME=EXPR (a
// text variable when EXPR starts with a quote, a real one otherwise); the last line is
// the text expanded, after the values are generated, under several flag sets, and then
// evaluated as an expression against the exercise.
#include "document/problem.h"
#include "document/reference_expansion.h"
#include "document/value_generation.h"
#include "expr/expression.h"
#include "fuzz_support.h"

using namespace krv;

namespace {

QString variableXml(const QString& line) {
  const qsizetype equals = line.indexOf(u'=');
  if (equals <= 0) return {};
  const QString expr = line.mid(equals + 1);
  const bool text = expr.startsWith(u'\'') || expr.startsWith(u'"');
  return QStringLiteral("<var name=\"%1\" type=\"%2\"><constraint><incl><expr>%3</expr></incl></constraint></var>")
      .arg(line.left(equals).toHtmlEscaped(), text ? QStringLiteral("text") : QStringLiteral("real"),
           expr.toHtmlEscaped());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QStringList lines = fuzz::inputText(data, size).split(u'\n');
  const QString text = lines.takeLast();
  QString objects;
  for (const QString& line : lines) objects += variableXml(line);
  TKRVProblem problem;
  bool loaded = false;
  fuzz::ignoringErrors([&] {
    problem.LoadFromBytes(("<krv><objects>" + objects + "</objects></krv>").toUtf8());
    loaded = true;
  });
  if (!loaded) return 0;
  fuzz::ignoringErrors([&] { GenerateValues(problem); });
  for (const int flags : {0, efParenthesize | efPlainNumbers, efResponse | efKeepMathResults | efEquations | efUnformatted}) {
    fuzz::ignoringErrors([&] { problem.ExpandTextEx(text, flags); });
  }
  fuzz::ignoringErrors([&] { TKRVExpression(&problem, text).Evaluate(); });
  return 0;
}
