// Arithmetic on real numbers hands plain doubles from node to node instead of values.
// These tests hold it to the value operations it stands for: every expression of a
// table, at several values of x, evaluates to the same kind, the same bits and the same
// error as a walk of the tree that applies the value operations node by node (a
// comparison as its first evaluation, which walks the tree).
#include <gtest/gtest.h>

#include <QFile>
#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "core/formatted_number.h"
#include "core/variant_ops.h"
#include "expr/function_node.h"
#include "expr/function_values.h"
#include "expr/operator_nodes.h"
#include "expr/reference_nodes.h"
#include "expr/simple_nodes.h"
#include "expr_test_support.h"
#include "platform/exception_message.h"

namespace krv {
namespace {

Variant applyOperator(TKRVBinaryOp op, const Variant& l, const Variant& r) {
  switch (op) {
    case TKRVBinaryOp::Add: return VarAdd(l, r);
    case TKRVBinaryOp::Subtract: return VarSubtract(l, r);
    case TKRVBinaryOp::Multiply: return VarMultiply(l, r);
    case TKRVBinaryOp::Divide: return VarDivide(l, r);
    case TKRVBinaryOp::Power: return VarPower(l, r);
    case TKRVBinaryOp::Or: return VarBinaryOp(VarOp::Or, l, r);
    case TKRVBinaryOp::And: return VarBinaryOp(VarOp::And, l, r);
  }
  return {};
}

// The value of a tree of operators, one-argument functions, constants and symbols on
// scalar values, by the value operations alone; any other node evaluates itself.
Variant referenceValue(const TKRVExpr& node) {
  if (const auto* literal = ExprAs<TKRVExprLiteral>(node)) return literal->Value();
  if (const auto* binary = ExprAs<TKRVExprBinary>(node)) {
    const Variant l = referenceValue(*binary->Left());
    const Variant r = referenceValue(*binary->Right());
    if (!l.isArray() && !r.isArray()) return VarSimplify(applyOperator(binary->Op, l, r));
  }
  if (const auto* unary = ExprAs<TKRVExprUnary>(node)) {
    const Variant operand = referenceValue(*unary->Operand());
    if (!operand.isArray()) {
      return VarSimplify(VarUnary(unary->Op == TKRVUnaryOp::Minus ? VarUnaryOp::Negate : VarUnaryOp::Not, operand));
    }
  }
  if (const auto* function = ExprAs<TKRVExprFunction>(node)) {
    if (function->Arguments().size() == 1 && function->Code() != fcMin && function->Code() != fcMax) {
      const Variant argument = referenceValue(*function->Arguments().front());
      if (!argument.isArray()) return VarSimplify(FunctionValue(function->Code(), argument, 0, 0));
    }
  }
  return node.Evaluate();
}

// Kind, bits and error of an evaluation, as one text.
template <typename Evaluation>
std::string outcomeOf(Evaluation evaluate) {
  try {
    const Variant value = evaluate();
    std::string text = VarKindName(value.kind()).toStdString() + ":";
    if (value.kind() == VarKind::Double) return text + std::to_string(std::bit_cast<std::uint64_t>(value.asDouble()));
    if (value.kind() == VarKind::Complex) {
      return text + std::to_string(std::bit_cast<std::uint64_t>(value.asComplex().real())) + "," +
             std::to_string(std::bit_cast<std::uint64_t>(value.asComplex().imag()));
    }
    return text + value.toText().toStdString();
  } catch (const std::exception& error) {
    return "error:" + ExceptionMessage(error).toStdString();
  }
}

QStringList corpus() {
  QStringList texts{
      "1/0",           "0/0",           "x/0",          "1e308*10*x",   "-1e308*10*x",  "(x-x)/(x-x)", "0^0",
      "0^x",           "0^(-x)",        "(-8)^(1/3)",   "(-x)^2.5",     "(-x)^3",       "x^-2",        "x^0.5",
      "1e200^x",       "2^1024",        "ln(0)",        "ln(x-x)",      "ln(-x)",       "log(-x)",     "sqrt(-x)",
      "sqrt(x-x)",     "sqrt(-(x-x))",  "exp(710)",     "exp(x*500)",   "exp(-x*500)",  "sin(x*1e22)", "cos(-x)",
      "tan(x)",        "arcsin(x)",     "arccos(x/10)", "arctan(x)",    "sinh(x)",      "sen(x)",      "tg(x)",
      "abs(-x)",       "abs(x-5)",      "-abs(x)",      "-(-x)",        "-(x-x)",       "--x",         "NOT x",
      "x OR 1",        "x AND 3",       "floor(x)+0.5", "ceil(-x)*2",   "round(x,1)/3", "5 mod 3 + x", "x+'a'",
      "'a'+x",         "x+TRUE",        "(x,2)*2",      "[x,2]*x",      "[x]/0",        "sin([x,1])",  "-[x,2]",
      "@MNUM{1;1;2}*x", "min(x,2)^2",   "IfThen(x>1,x,2)*2", "2*x^2-3*x+1", "3.50*x",  "x*1,000.5",   "1.5E+3-x",
      "x^2",           "x^3",           "(x+0.1)^2",    "(1+x/12)^12",  "x^x",          "x^(-x)",      "(-x)^x",
      "1-(x*3)",       "1/(x-x)",       "2^(x*400)",    "(-2)^(x*2)",   "0^(x-x)",      "1e308*(x*x)", "x-(x-1e-17)",
      "sin(x)/x",      "x/x^0.5",       "-x-x",         "x*(0-x)",      "(x-2)^-x",     "3.50/(x+1)",  "2.5^(x+0.5)",
      // A fault followed by steps that hide it (a finite result of an infinity), by a power,
      // a function or a comparison that may raise an error of its own.
      "1/(1e308*10*x)", "x-x*0/0",   "(1e308*10*x)^2", "(x/0)^0.5", "2^(1e308*10*x)", "sqrt(1e308*10*x)",
      "abs(x/0)*0",     "1e308*10*x-1e308*10*x>0",      "x/0<=x*0/0",  "-(x-x)/0+1",
      // Comparisons: by the formatted numbers' tolerance or the doubles', or by text.
      "x<>0",          "x>1",           "x<=x",         "x>=-x",        "x+1>x*2",      "-x<0",        "x=2.50",
      "x=1.500000001", "x*1=1.500000001", "x*1=x*1.000000001", "x=x*(1+1e-13)", "sqrt(x)<2",  "x=3",
      "(x-x)/(x-x)=0", "1e308*10*x>0",  "x<'b'",        "'X'=x",        "[x]=x",        "x CONTAINS 1", "x<>TRUE",
  };
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/tests/document/data/identity/expressions.txt"));
  if (file.open(QIODevice::ReadOnly)) texts += QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  return texts;
}

TEST(RealOperands, GiveTheKindsBitsAndErrorsOfTheValueOperations) {
  const std::vector<Variant> xs = {
      1.5,  0.0,  -0.0, -2.0, 3.0, 0.1, 1e-310, 1e300, -1e300, std::numeric_limits<double>::infinity(),
      std::nan(""), Variant(3), Variant(TKRVData(QStringLiteral("2.50"), 2.5)), Variant(QStringLiteral("x")),
      Variant(std::complex<double>(1, 2)),
  };
  int compared = 0;
  for (const QString& text : corpus()) {
    for (const Variant& x : xs) {
      // x from the symbol callback, and a double x also bound to the symbol: both give
      // the outcome of the value operations on the callback's tree.
      const double number = x.kind() == VarKind::Double ? x.asDouble() : 0;
      TKRVExprParserX parser;
      parser.OnSymbolValue = [&x](const TKRVExprSymbolicVar&, const QString&) { return x; };
      TKRVExprParserX bindingParser;
      bindingParser.OnSymbol = [&number](TKRVExprSymbolicVar& node, const QString&) { node.BindValue(&number); };
      ExprPtr tree;
      try {
        tree = test::ParseText(text, parser);
      } catch (const std::exception&) {
        continue;
      }
      const std::string expected = outcomeOf([&] { return referenceValue(*tree); });
      std::vector<std::pair<const char*, ExprPtr>> trees;
      trees.emplace_back("callback", std::move(tree));
      if (x.kind() == VarKind::Double) trees.emplace_back("bound", test::ParseText(text, bindingParser));
      for (const auto& [channel, evaluated] : trees) {
        // The first evaluation walks the tree, the later ones run its compiled program.
        for (int evaluation = 1; evaluation <= 3; ++evaluation) {
          ASSERT_EQ(outcomeOf([&] { return evaluated->Evaluate(); }), expected)
              << text.toStdString() << " at x = " << x.toText().toStdString() << " (" << channel << "), evaluation "
              << evaluation;
        }
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

// A drawing's samples run the program of a tree of bound symbols without the rest of an
// evaluation: where the run is taken it gives the evaluation's bits or error, and it is
// left to the evaluation for every tree it cannot run alone (texts, lists, comparisons,
// functions of several arguments) and before the tree was evaluated once. Asked to tell a
// division by zero, it does so only where the evaluation raises.
TEST(RealOperands, ABoundRunGivesTheBitsAndErrorsOfTheEvaluation) {
  const double xs[] = {1.5, 0.0, -0.0, -2.0, 3.0, 0.1, 1e-310, 1e300, -1e300,
                       std::numeric_limits<double>::infinity(), std::nan("")};
  const QStringList mustRun = {"2*x^2-3*x+1", "x^2/4-4", "sin(x)*3", "8/x", "-x-x", "x^2"};
  const QStringList mustNotRun = {"x>1", "min(x,2)^2", "[x,2]*x", "x+'a'", "x OR 1", "IfThen(x>1,x,2)*2"};
  int ran = 0;
  int left = 0;
  int divisionsTold = 0;
  for (const QString& text : corpus()) {
    for (const double x : xs) {
      double number = x;
      TKRVExprParserX parser;
      parser.OnSymbol = [&number](TKRVExprSymbolicVar& node, const QString&) { node.BindValue(&number); };
      ExprPtr tree;
      try {
        tree = test::ParseText(text, parser);
      } catch (const std::exception&) {
        continue;
      }
      const RealProgramCache* program = tree->NumberProgram();
      double value = 0;
      ASSERT_FALSE(program && program->EvaluateBound(*tree, value)) << text.toStdString() << " before its evaluation";
      const std::string walked = outcomeOf([&] { return tree->Evaluate(); });
      bool taken = false;
      const std::string bound = outcomeOf([&] {
        taken = program && program->EvaluateBound(*tree, value);
        return taken ? Variant(value) : Variant();
      });
      const bool raised = bound.rfind("error:", 0) == 0;
      if (taken || raised) {
        EXPECT_EQ(bound, walked) << text.toStdString() << " at x = " << x;
        ++ran;
      } else {
        ++left;
      }
      // Told of a division by zero instead, the run is the evaluation's where that is not
      // met, and the evaluation raises where it is.
      bool dividedByZero = false;
      const std::string told = outcomeOf([&] {
        const bool runs = program && program->EvaluateBound(*tree, value, &dividedByZero);
        return runs ? Variant(value) : Variant();
      });
      if (dividedByZero) {
        EXPECT_TRUE(raised) << text.toStdString() << " at x = " << x << ": " << walked;
        ++divisionsTold;
      } else {
        EXPECT_EQ(told, bound) << text.toStdString() << " at x = " << x;
      }
      if (x == 1.5 && mustRun.contains(text)) {
        EXPECT_TRUE(taken) << text.toStdString();
      }
      if (mustNotRun.contains(text)) {
        EXPECT_FALSE(taken || raised) << text.toStdString() << " at x = " << x;
      }
    }
  }
  EXPECT_GT(ran, 500);
  EXPECT_GT(left, 100);
  EXPECT_GT(divisionsTold, 5);
}

// A tree changed after it was compiled is evaluated as it now stands: each change is
// made between evaluations of the compiled tree (x = 1.5). A node's operator and function
// code are fixed when it is made; its children change only through its own writers.
TEST(RealOperands, AChangedTreeIsEvaluatedAsItNowStands) {
  const auto literal = [](TKRVExpr* node) { return dynamic_cast<TKRVExprLiteral*>(node); };
  const char* polynomial = "2*x^2-3*x+1";
  const struct {
    const char* change;
    const char* text;
    std::function<void(TKRVExpr& root)> apply;
  } cases[] = {
      {"a literal's value", polynomial, [&](TKRVExpr& root) { literal(root.Child(1))->SetValue(4.0); }},
      {"a literal turned integer", polynomial, [&](TKRVExpr& root) { literal(root.Child(1))->SetValue(4); }},
      {"a literal turned text", polynomial, [&](TKRVExpr& root) { literal(root.Child(1))->SetValue("a"); }},
      {"a deeper literal's value", polynomial,
       [&](TKRVExpr& root) { literal(root.Child(0)->Child(0)->Child(0))->SetValue(5.0); }},
      {"a replaced child", polynomial, [](TKRVExpr& root) { root.SetChild(1, test::ParseText("10")); }},
      {"a replaced grandchild", polynomial,
       [](TKRVExpr& root) { root.Child(0)->Child(0)->SetChild(1, test::ParseText("x")); }},
      {"a child no program computes", polynomial, [](TKRVExpr& root) { root.SetChild(1, test::ParseText("[1,2]")); }},
      {"a replaced function argument", "sqrt(x)+1",
       [](TKRVExpr& root) { root.Child(0)->SetChild(0, test::ParseText("4")); }},
      {"a replaced negated operand", "-x*2", [](TKRVExpr& root) { root.Child(0)->SetChild(0, test::ParseText("3")); }},
      {"a function read as its inverse", "sin(x/2)*2",
       [](TKRVExpr& root) { dynamic_cast<TKRVExprFunction&>(*root.Child(0)).MarkInverseNotation(); }},
      {"a symbol bound to a number", polynomial,
       [](TKRVExpr& root) {
         static const double bound = 4;
         dynamic_cast<TKRVExprSymbolicVar&>(*root.Child(0)->Child(1)->Child(1)).BindValue(&bound);
       }},

  };
  for (const auto& c : cases) {
    TKRVExprParserX parser;
    parser.OnSymbolValue = [](const TKRVExprSymbolicVar&, const QString&) { return Variant(1.5); };
    ExprPtr tree = test::ParseText(c.text, parser);
    // The root and its first child are each compiled: both must see the change below them.
    TKRVExpr& child = *tree->Child(0);
    const std::string before = outcomeOf([&] { return tree->Evaluate(); });
    for (int evaluation = 1; evaluation <= 2; ++evaluation) {
      ASSERT_EQ(outcomeOf([&] { return tree->Evaluate(); }), before);
      child.Evaluate();
    }
    c.apply(*tree);
    const std::string expected = outcomeOf([&] { return referenceValue(*tree); });
    EXPECT_NE(expected, before) << c.change;
    EXPECT_EQ(outcomeOf([&] { return tree->Evaluate(); }), expected) << c.change;
    EXPECT_EQ(outcomeOf([&] { return tree->Evaluate(); }), expected) << c.change;
    const TKRVExpr& first = *tree->Child(0);
    EXPECT_EQ(outcomeOf([&] { return first.Evaluate(); }), outcomeOf([&] { return referenceValue(first); }))
        << c.change;
  }
}

// A bound symbol reads its number at every evaluation; unbound, it asks its callback again.
TEST(RealOperands, ABoundSymbolReadsItsNumberUntilUnbound) {
  double bound = 4;
  TKRVExprParserX parser;
  parser.OnSymbolValue = [](const TKRVExprSymbolicVar&, const QString&) { return Variant(1.5); };
  parser.OnSymbol = [&bound](TKRVExprSymbolicVar& node, const QString&) { node.BindValue(&bound); };
  ExprPtr tree = test::ParseText("x+1", parser);
  for (int evaluation = 1; evaluation <= 3; ++evaluation) EXPECT_EQ(tree->Evaluate().asDouble(), 5);
  bound = 9;
  EXPECT_EQ(tree->Evaluate().asDouble(), 10);
  dynamic_cast<TKRVExprSymbolicVar&>(*tree->Child(0)).BindValue(nullptr);
  EXPECT_EQ(tree->Evaluate().asDouble(), 2.5);
}

// Two symbols read in every way a tree can read them, in one tree: both bound, to two
// numbers or to the same one; one bound and one asked of its callback; and a callback
// that evaluates the same tree again while it is being evaluated. Each evaluation gives
// the walk's outcome.
TEST(RealOperands, SymbolsReadInEveryWayGiveTheWalksOutcome) {
  const QStringList texts{"x*y+x", "(x+y)*(x-y)", "x^2-y", "x/y",   "y>x",  "x=y",
                          "sqrt(x*y)", "(x+1)*(x-1)*(y+2)", "x-y*0", "y*x-y", "y/y+x"};
  double x = 1.5;
  double y = -2.25;
  int depth = 0;
  ExprPtr tree;
  const auto callbackY = [&y](const TKRVExprSymbolicVar& node, const QString&) {
    return Variant(node.Name == "y" ? y : 0.0);
  };
  // y is the value of the tree itself, two levels deep, then -2.25.
  const auto reentrantY = [&](const TKRVExprSymbolicVar& node, const QString&) {
    if (node.Name != "y" || depth == 2) return Variant(y);
    ++depth;
    const Variant inner = tree->Evaluate();
    --depth;
    return inner.kind() == VarKind::Double ? inner : Variant(y);
  };
  const struct {
    const char* way;
    std::function<void(TKRVExprSymbolicVar& node, const QString& name)> onSymbol;
    TKRVSymbolValueEvent onSymbolValue;
  } ways[] = {
      {"both bound", [&](TKRVExprSymbolicVar& n, const QString& name) { n.BindValue(name == "x" ? &x : &y); }, {}},
      {"bound to one number", [&](TKRVExprSymbolicVar& n, const QString&) { n.BindValue(&x); }, {}},
      {"x bound, y asked", [&](TKRVExprSymbolicVar& n, const QString& name) { if (name == "x") n.BindValue(&x); },
       callbackY},
      {"y asked again while running",
       [&](TKRVExprSymbolicVar& n, const QString& name) { if (name == "x") n.BindValue(&x); }, reentrantY},
  };
  for (const auto& way : ways) {
    for (const QString& text : texts) {
      TKRVExprParserX parser;
      parser.OnSymbol = way.onSymbol;
      parser.OnSymbolValue = way.onSymbolValue;
      tree = test::ParseText(text, parser);
      const std::string expected = outcomeOf([&] { return referenceValue(*tree); });
      for (int evaluation = 1; evaluation <= 3; ++evaluation) {
        EXPECT_EQ(outcomeOf([&] { return tree->Evaluate(); }), expected)
            << text.toStdString() << ", " << way.way << ", evaluation " << evaluation;
      }
    }
  }
}

// A tree whose symbols are all read through their callback asks each symbol once an
// evaluation, however many places read it, and gives the walk's outcome: for one symbol
// read once or many times, two symbols, two names that differ in case, a formatted number,
// a text (which the walk reads), and a callback that raises where the walk raises first
// elsewhere or raises itself.
TEST(RealOperands, ACallbackIsAskedOnceAnEvaluationForEachSymbol) {
  const struct {
    const char* text;
    int asked;  // callback calls an evaluation, once compiled (-1: not counted)
  } trees[] = {
      {"x+1", 1}, {"x*x-x/2", 1}, {"(x+1)*(x-1)*(x+2)*(x-2)", 1}, {"x*y-y/x", 2}, {"x*X+x", 2}, {"sin^2(x)+x", 1},
      {"x>y", 2}, {"1/(x-x)+y", -1}, {"x+q", -1}, {"q*0+x", -1}, {"x+t", -1},
  };
  int asked = 0;
  const TKRVSymbolValueEvent callback = [&asked](const TKRVExprSymbolicVar&, const QString& name) {
    ++asked;
    if (name == "q") throw KrvError(QStringLiteral("no q"));
    if (name == "t") return Variant(QStringLiteral("t"));
    if (name == "y") return Variant(TKRVData(QStringLiteral("2.50"), 2.5));
    return Variant(name == "X" ? 3.0 : 1.5);
  };
  for (const auto& tree : trees) {
    SCOPED_TRACE(tree.text);
    TKRVExprParserX parser;
    parser.OnSymbolValue = callback;
    const ExprPtr root = test::ParseText(tree.text, parser);
    const std::string expected = outcomeOf([&] { return referenceValue(*root); });
    for (int evaluation = 1; evaluation <= 3; ++evaluation) {
      asked = 0;
      EXPECT_EQ(outcomeOf([&] { return root->Evaluate(); }), expected) << tree.text << ", evaluation " << evaluation;
      if (evaluation > 1 && tree.asked >= 0) EXPECT_EQ(asked, tree.asked) << tree.text;
    }
  }
}

}  // namespace
}  // namespace krv
