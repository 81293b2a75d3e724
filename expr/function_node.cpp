#include "expr/function_node.h"

#include "expr/operator_nodes.h"
#include "expr/simple_nodes.h"

namespace krv {

const std::array<const char*, kFunctionCount> FunctionNameTable{
    "abs",    "sin",     "cos",      "tan",      "arcsin",   "arccos",    "arctan",  "exp",     "log",
    "sqrt",   "ln",      "floor",    "ceil",     "logx",     "rtx",       "gcf",     "div",     "mod",
    "min",    "max",     "perm",     "comb",     "simpab",   "simpba",    "gcs",     "gcsr",    "lcm",
    "trunc",  "round",   "fact",     "divx",     "sec",      "csc",       "cot",     "arcsec",  "arccsc",
    "arccot", "IfThen",  "FillArray", "SubArray", "Frac2Mnum", "EqCase",  "NEqCase", "sinh",    "cosh",
    "tanh",   "csch",    "sech",     "coth",     "arcsinh",  "arccosh",   "arctanh", "arccsch", "arcsech",
    "arccoth", "sen",    "tg",       "cosec",    "cotg",     "senh",      "tgh",     "cosech",  "cotgh",
    "arcsen", "arctg",   "arccosec", "arccotg",  "arcsenh",  "arctgh",    "arccosech", "arccotgh",
};

namespace {
constexpr std::array<std::uint8_t, kFunctionCount> makeTwinTable() {
  std::array<std::uint8_t, kFunctionCount> table{};
  for (int code = 0; code < kFunctionCount; ++code) table[code] = static_cast<std::uint8_t>(code);
  constexpr std::uint8_t pairs[][2] = {{1, 55},  {3, 56},  {32, 57}, {33, 58}, {43, 59}, {45, 60},
                                       {46, 61}, {48, 62}, {4, 63},  {6, 64},  {35, 65}, {36, 66},
                                       {49, 67}, {51, 68}, {52, 69}, {54, 70}};
  for (const auto& pair : pairs) {
    table[pair[0]] = pair[1];
    table[pair[1]] = pair[0];
  }
  return table;
}

bool sameFunction(std::uint8_t code, std::uint8_t other) {
  return other == code || other == FunctionTwinTable[code];
}
}  // namespace

const std::array<std::uint8_t, kFunctionCount> FunctionTwinTable = makeTwinTable();

TKRVExprFunction::TKRVExprFunction(std::uint8_t code, std::vector<ExprPtr> arguments) : Code(code) {
  for (ExprPtr& argument : arguments) AddArgument(std::move(argument));
}

void TKRVExprFunction::AddArgument(ExprPtr node) {
  if (node) Arguments.push_back(std::move(node));
}

Variant TKRVExprFunction::Evaluate() const {
  throw KrvError(QStringLiteral("Function %1 cannot be evaluated yet").arg(Name()));
}

QString TKRVExprFunction::DebugText() const {
  return Name() + u'[' + JoinTexts(Arguments, [](const TKRVExpr& e) { return e.DebugText(); }) + u']';
}

TKRVExpr* TKRVExprFunction::Child(int index) const { return ListChild(Arguments, index); }

void TKRVExprFunction::SetChild(int index, ExprPtr node) { SetListChild(Arguments, index, std::move(node)); }

bool TKRVExprFunction::GroupingOK() const {
  for (const ExprPtr& argument : Arguments) {
    if (!argument->GroupingOK()) return false;
  }
  return true;
}

bool TKRVExprFunction::IsEqual(const TKRVExpr& other) const {
  if (const auto* function = ExprAs<TKRVExprFunction>(other)) {
    if (!sameFunction(Code, function->Code) || function->Arguments.size() != Arguments.size()) return false;
    for (std::size_t i = 0; i < Arguments.size(); ++i) {
      if (!function->Arguments[i]->IsEqual(*Arguments[i])) return false;
    }
    return true;
  }
  // divx(a, b) is the division a / b.
  const auto* division = ExprAs<TKRVExprBinary>(other);
  return Code == fcDivX && Arguments.size() == 2 && division && division->Op == TKRVBinaryOp::Divide &&
         division->Left->IsEqual(*Arguments[0]) && division->Right->IsEqual(*Arguments[1]);
}

bool TKRVExprFunction::IsSimilar(const TKRVExpr& other, bool flag) const {
  const auto* function = ExprAs<TKRVExprFunction>(other);
  if (!function || !sameFunction(Code, function->Code) || function->Arguments.size() != Arguments.size()) {
    return false;
  }
  for (std::size_t i = 0; i < Arguments.size(); ++i) {
    if (!function->Arguments[i]->IsSimilar(*Arguments[i], flag)) return false;
  }
  return true;
}

ExprPtr TKRVExprFunction::Clone() const {
  return std::make_unique<TKRVExprFunction>(Code, CloneAll(Arguments));
}

// The plain call form name(arguments).
QString TKRVExprFunction::GetText(bool keepReferences) const {
  return Name() + u'(' + JoinTexts(Arguments, [&](const TKRVExpr& e) { return e.GetText(keepReferences); }) + u')';
}

}  // namespace krv
