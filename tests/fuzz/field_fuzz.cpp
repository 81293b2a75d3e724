// Answer fields: the input is three lines, then the solutions:
//   RULE [all] [case] [spaces] [format=MASK]
//   the text shown as the answer ("dispans", may be empty)
//   the response
//   one solution a line (the rest of the input)
// for a field named S1 beside a variable V1 of the value 6. The field shows its answer,
// summarises and expands its solutions, compares texts and evaluates its properties.
#include "answers/input_field.h"
#include "core/variant.h"
#include "document/control_info.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "fuzz_support.h"

using namespace krv;

namespace {

// Reads the first line into the field's settings; false when it names no rule.
bool readSettings(const QString& line, TKRVInputField& field) {
  const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
  if (words.isEmpty()) return false;
  const int rule = XmlStrToIndex(words[0], AnswerRuleKeywords(), -1);
  if (rule < 0) return false;
  field.SetRule(rule);
  for (const QString& word : words.mid(1)) {
    if (word == u"all") field.SetAllSolutions(true);
    if (word == u"case") field.SetIgnoreCase(false);
    if (word == u"spaces") field.SetIgnoreSpaces(false);
    if (word.startsWith(u"format=")) field.SetFormat(word.mid(7));
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QStringList lines = fuzz::inputFields(fuzz::inputText(data, size), 4);
  TKRVProblem problem;
  problem.LoadFromBytes(
      R"(<krv><objects><var name="V1" type="int"><constraint><incl><expr>6</expr></incl></constraint></var>)"
      R"(<field name="S1"/></objects></krv>)");
  auto& field = dynamic_cast<TKRVInputField&>(*problem.FindObject(QStringLiteral("S1")));
  if (!readSettings(lines[0], field)) return 0;
  field.SetDispAns(lines[1]);
  field.SetResponse(lines[2]);
  for (const QString& solution : lines[3].split(u'\n')) field.InsertSolution(-1, solution);

  for (int i = -1; i < field.SolutionCount(); ++i) field.AnswerText(i);
  field.SolutionsSummary();
  field.GetSolutionsText(true);
  field.CheckTextSolutions();
  fuzz::ignoringErrors([&] { field.TextCompare(); });
  TKRVControlInfo info;
  field.StoreResponse(info);
  for (const char* property : {"", "output", "input", "correct"}) {
    Variant value;
    fuzz::ignoringErrors([&] { field.GetProperty(QString::fromLatin1(property), value); });
    fuzz::ignoringErrors([&] { field.GetPropertyValue(QString::fromLatin1(property), value); });
  }
  return 0;
}
