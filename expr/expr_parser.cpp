/*
 * Turns expression text into a tree of nodes by recursive descent with one token of lookahead.
 * Execute gives a scanner to an ExprGrammar, whose Run starts at OrExpr and descends through
 * relations, sums, products and powers to single factors, each production returning its node with
 * the height of its tree. The productions share t_, the token last taken, and la_, the token being
 * looked at, and pick a branch by testing la_ against the first sets. A syntax error goes to
 * OnError and is then thrown, which ends the parse and leaves Root empty. Depth is bounded twice,
 * by counting nested calls and by measuring tree height.
 */
#include "expr/expr_parser.h"

#include <array>
#include <bitset>
#include <initializer_list>
#include <limits>
#include <numbers>

#include "core/formatted_number.h"
#include "core/number_mask.h"
#include "core/string_utils.h"
#include "core/variant_ops.h"
#include "expr/function_node.h"
#include "expr/operator_nodes.h"
#include "expr/simeq_node.h"
#include "expr/simple_nodes.h"

namespace krv {

namespace {

using TokenSet = std::bitset<tkNoSym + 1>;

TokenSet tokens(std::initializer_list<int> kinds) {
  TokenSet set;
  for (const int kind : kinds) set.set(kind);
  return set;
}

// Both ends are included. The set has bits up to tkNoSym, and bitset::set throws for a kind beyond
// that.
TokenSet range(int first, int last) {
  TokenSet set;
  for (int kind = first; kind <= last; ++kind) set.set(kind);
  return set;
}

// The tokens that can begin each production (their first sets).
struct FirstSets {
  // Later sets are built from earlier ones, and members are initialised in the order of their
  // declaration, so a set must stay below the sets it uses.
  TokenSet numberLiteral = tokens({tkInteger, tkFloat, tkNum, tkCnumOpen, tkCurrOpen, tkNegpOpen});
  TokenSet numberLiteralVar = numberLiteral | tokens({tkVariable, tkMnumOpen});
  TokenSet literal = numberLiteralVar | tokens({tkString, tkTrue, tkFalse});
  TokenSet symbolicVariable = tokens({tkPi, tkE, tkPiEntity, tkExpEntity, tkInfEntity, tkSymbolic, tkEntity});
  TokenSet factorNoParen = literal | symbolicVariable | tokens({tkDivOpen, tkRtOpen, tkObject});
  TokenSet parenExpression = tokens({tkLParen, tkLBracketEntity, tkLBraceEntity});
  TokenSet factor = parenExpression | factorNoParen | tokens({tkBar, tkAbsOpen});
  // The last range runs from the first one-argument function to the last two-argument one and
  // takes in whatever kinds are numbered between them. FunctionExpr needs a branch for each kind
  // in this set, otherwise the kind is let in here and ends there in error 158.
  TokenSet functionExpr = tokens({tkModel, tkMath, tkMeval, tkMin, tkMax, tkFillArray, tkSubArray, tkFrac2Mnum,
                                  tkSymeq, tkReduce, tkIfThen, tkLog}) |
                          range(tkFirstTrig, tkLastTrig) | range(tkFirstFunction1, tkLastFunction2);
  TokenSet factorPower = factor | functionExpr;
  TokenSet mulOp = tokens({tkStar, tkSlash, tkTimesEntity, tkDivEntity});
  // A product goes on at an operator or at the start of another factor, which is how 2X becomes a
  // multiplication. tkMinus is left out, so 2 -3 stays a subtraction and is handled by SumExpr.
  TokenSet termLoop = mulOp | factorPower;
  TokenSet sumExpr = factorPower | tokens({tkMinus});
  TokenSet relOp = range(tkEq, tkOnly);

  // Built on the first call and shared read-only by later grammars; the language makes the
  // initialisation of a local static thread-safe.
  static const FirstSets& Instance() {
    static const FirstSets sets;
    return sets;
  }
};

// Function codes of the keyword tokens.
constexpr std::array<std::uint8_t, tkLastTrig - tkFirstTrig + 1> kTrigCodes{
    fcSin,  fcCos,  fcTan,  fcSec,   fcCsc,  fcCot,  fcSinh,  fcCosh,   fcTanh, fcSech,
    fcCsch, fcCoth, fcSen,  fcTg,    fcCosec, fcCotg, fcSenh, fcTgh,    fcCosech, fcCotgh};
// Entry i belongs to token kind tkFirstFunction1 + i, so the order must follow the token kinds
// exactly. Too many entries fail to compile, but too few leave zeros at the end without a warning.
// The same holds for the tables before and after this one.
constexpr std::array<std::uint8_t, tkLastFunction1 - tkFirstFunction1 + 1> kFunction1Codes{
    fcAbs,     fcArcSin,   fcArcCos,  fcArcTan,  fcArcSinh,  fcArcCosh,   fcArcTanh, fcExp,    fcSqrt,  fcLn,
    fcFloor,   fcCeil,     fcGcs,     fcGcsr,    fcArcSec,   fcArcCsc,    fcArcCot,  fcArcSech, fcArcCsch,
    fcArcCoth, fcArcSen,   fcArcTg,   fcArcCosec, fcArcCotg, fcArcSenh,   fcArcTgh,  fcArcCosech, fcArcCotgh};
constexpr std::array<std::uint8_t, tkLastFunction2 - tkFirstFunction2 + 1> kFunction2Codes{
    fcDiv,   fcDivX, fcGcf,   fcLcm,   fcMin,  fcMax,  fcMod,    fcRtX,   fcRound,
    fcTrunc, fcSimpAB, fcSimpBA, fcLogX, fcPerm, fcComb, fcEqCase, fcNEqCase};

// Covers the error numbers that are not token kinds. An empty result tells ErrorMessage that the
// number is unknown, and it then builds a generic text.
QString errorText(int number) {
  switch (number) {
    case 136: return QStringLiteral("not expected");
    case 137: return QStringLiteral("invalid NegParenNumberLiteral");
    case 138:
    case 139: return QStringLiteral("invalid CurrencyNumberLiteral");
    case 140:
    case 141: return QStringLiteral("invalid CommaNumberLiteral1");
    case 142: return QStringLiteral("invalid NumberLiteral");
    case 143: return QStringLiteral("invalid BooleanLiteral");
    case 144: return QStringLiteral("invalid NumberLiteralVar");
    case 145: return QStringLiteral("invalid FunctionMultArg");
    case 146: return QStringLiteral("invalid FunctionFinancial");
    case 147: return QStringLiteral("invalid Function2Arg");
    case 148: return QStringLiteral("invalid Function1Arg");
    case 149: return QStringLiteral("invalid FunctionTrigExpr");
    case 150: return QStringLiteral("invalid FunctionLogExpr");
    case 151: return QStringLiteral("invalid MathExpr");
    case 152: return QStringLiteral("invalid FunctionParam");
    case 153: return QStringLiteral("invalid SymbolicVariable");
    case 154: return QStringLiteral("invalid Literal");
    case 155: return QStringLiteral("invalid FactorNoParen");
    case 156: return QStringLiteral("invalid ParenExpression");
    case 157: return QStringLiteral("invalid Factor");
    case 158: return QStringLiteral("invalid FunctionExpr");
    case 159: return QStringLiteral("invalid FactorPower");
    case 160: return QStringLiteral("invalid MulOp");
    case 161: return QStringLiteral("invalid AddOp");
    case 162: return QStringLiteral("invalid RelOp");
    case 163: return QStringLiteral("invalid Expression");
    case kErrorTextAfterEnd: return QStringLiteral("Text after end of valid expression");
    case kErrorNestedTooDeeply: return QStringLiteral("Expression is nested too deeply");
    case kErrorTooManyInARow:
      return QStringLiteral("Expression has more than %1 operations in a row").arg(kMaxExprNesting);
    default: return {};
  }
}

enum class NumberForm { Comma, Currency, NegParen };

// A node under construction and the height of its tree (a leaf is 1).
struct Parsed {
  // Null when an optional part was not written. Call skips such arguments, while FunctionTrigExpr
  // and FunctionLogExpr test for null to see whether an exponent or a base was read.
  ExprPtr node;
  int height = 1;
};

// One parse of one text: the productions of the grammar, each building its node.
class ExprGrammar {
 public:
  ExprGrammar(TKRVExprParser& parser, std::unique_ptr<TKRVExprParserScanner> scanner)
      : parser_(parser), scanner_(std::move(scanner)), first_(FirstSets::Instance()) {}

  ExprPtr Run() {
    // Loads the first token into la_. The productions look at la_ before they take anything, so
    // this must come first.
    Get();
    Parsed root = OrExpr();
    // A production simply returns at a token that cannot continue it, so leftover text shows up
    // only here. In 1) the sum ends before the bracket and the bracket is reported.
    if (la_.Kind != tkEOF) SynErr(kErrorTextAfterEnd);
    return std::move(root.node);
  }

 private:
  // Counts one level of nesting while it lives.
  class Nesting {
   public:
    // If the limit is passed, the constructor throws and the destructor does not run, so the count
    // stays raised. That does not matter as long as a grammar is dropped after an error, as
    // Execute does.
    explicit Nesting(ExprGrammar& grammar) : grammar_(grammar) {
      if (++grammar_.nesting_ > kMaxExprNesting) grammar_.SynErr(kErrorNestedTooDeeply);
    }
    ~Nesting() { --grammar_.nesting_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    ExprGrammar& grammar_;
  };

  // ---- tokens and errors

  void Get() {
    // After this call t_ is the token just taken and la_ the one after it. Code that needs the
    // kind of the current token as la_ must read it before Get, and code that needs its text must
    // call Text after Get.
    t_ = la_;
    la_ = scanner_->Get();
    parser_.CurrentColumn = la_.Col;
  }

  void Expect(int kind) {
    // Token kinds double as error numbers: ErrorMessage turns a number up to 135 into the name of
    // the expected token, and the numbers for whole productions start above that.
    if (la_.Kind != kind) SynErr(kind);
    Get();
  }

  QString Text() const { return scanner_->TokenText(t_); }

  // Reports the position of la_, the token that did not fit. The handler runs before the throw and
  // sees the complete error; since this never returns, callers need no value after it.
  [[noreturn]] void SynErr(int number) {
    ParseError error{number, la_.Line, la_.Col, parser_.ErrorMessage(number, QString())};
    if (parser_.OnError) parser_.OnError(parser_, error);
    throw ExprSyntaxError(std::move(error));
  }

  bool At(const TokenSet& set) const { return set.test(la_.Kind); }

  // ---- building nodes

  Parsed Made(ExprPtr node, int childHeight, int tooTall = kErrorNestedTooDeeply) {
    // Guards the height of the tree, which Nesting cannot do: a long sum such as 1+1+1 is built by
    // a loop without deeper calls, yet each operator puts one more level on top. Two leaves of
    // height 1 give a node of height 2, and a third operand makes it 3.
    if (childHeight + 1 > kMaxExprNesting) SynErr(tooTall);
    return {std::move(node), childHeight + 1};
  }

  // Operators of one level chain to the left: a tall left operand is a long row of them.
  Parsed Binary(TKRVBinaryOp op, Parsed left, Parsed right, QString opText = {}) {
    const int height = std::max(left.height, right.height);
    // Chooses the message by the side that made the tree tall. In 1+2+3 the left operand 1+2 has
    // height 2 and the right one height 1, so an overrun is reported as too many operations in a
    // row; a taller right operand counts as nesting.
    const int tooTall = left.height >= right.height ? kErrorTooManyInARow : kErrorNestedTooDeeply;
    auto node = std::make_unique<TKRVExprBinary>(op, std::move(left.node), std::move(right.node));
    node->OpText = std::move(opText);
    return Made(std::move(node), height, tooTall);
  }

  Parsed Power(Parsed base, Parsed exponent, bool functionPowerMark) {
    Parsed power = Binary(TKRVBinaryOp::Power, std::move(base), std::move(exponent));
    // The cast holds because Binary creates a TKRVExprBinary and Made passes the node on
    // unchanged.
    static_cast<TKRVExprBinary&>(*power.node).FunctionPowerMark = functionPowerMark;
    return power;
  }

  Parsed Unary(TKRVUnaryOp op, Parsed operand) {
    return Made(std::make_unique<TKRVExprUnary>(op, std::move(operand.node)), operand.height);
  }

  Parsed Call(std::uint8_t code, std::vector<Parsed> arguments) {
    int height = 0;
    std::vector<ExprPtr> nodes;
    nodes.reserve(arguments.size());
    for (Parsed& argument : arguments) {
      // Drops arguments that were not written, so the function node gets two arguments instead of
      // two and a null.
      if (!argument.node) continue;
      height = std::max(height, argument.height);
      nodes.push_back(std::move(argument.node));
    }
    return Made(std::make_unique<TKRVExprFunction>(code, std::move(nodes)), height);
  }

  template <typename... Arguments>
  Parsed Call(std::uint8_t code, Arguments... arguments) {
    // The arguments are appended from left to right, so the node keeps the order of the call.
    // Passing the vector on picks the overload above, because a non-template function wins over an
    // equally good template.
    std::vector<Parsed> list;
    (list.push_back(std::move(arguments)), ...);
    return Call(code, std::move(list));
  }

  Parsed Leaf(ExprPtr node) { return {std::move(node), 1}; }

  Parsed SymbolNode(const QString& name) {
    auto node = std::make_unique<TKRVExprSymbolicVar>(parser_.Problem, name);
    // The value handler is set before OnSymbol runs, so that handler receives a node that is
    // already set up and may still change it.
    node->OnSymbolValue = parser_.OnSymbolValue;
    if (parser_.OnSymbol) parser_.OnSymbol(*node, name);
    return Leaf(std::move(node));
  }

  // Arguments "(" OrExpr { "," OrExpr } ")" appended to a call's list.
  int ArgumentList(std::vector<ExprPtr>& arguments) {
    // At least one argument is needed: after an opening bracket OrExpr runs at once, so () fails
    // with error 163. The result is the greatest height among the arguments, which the caller
    // passes to Made for its own node.
    Expect(tkLParen);
    int height = 0;
    for (;;) {
      Parsed argument = OrExpr();
      height = std::max(height, argument.height);
      arguments.push_back(std::move(argument.node));
      if (la_.Kind != tkComma) break;
      Get();
    }
    Expect(tkRParen);
    return height;
  }

  // ---- relations and logic

  Parsed OrExpr() {
    Parsed left = AndExpr();
    while (la_.Kind == tkOr) {
      Get();
      // The operand for the left side is moved while AndExpr parses the right side. C++ leaves the
      // order of the two open, which is harmless because only one of them reads tokens.
      left = Binary(TKRVBinaryOp::Or, std::move(left), AndExpr());
    }
    return left;
  }

  Parsed AndExpr() {
    Parsed left = NotExpr();
    while (la_.Kind == tkAnd) {
      Get();
      left = Binary(TKRVBinaryOp::And, std::move(left), NotExpr());
    }
    return left;
  }

  Parsed NotExpr() {
    int count = 0;
    // Counts the NOTs in a loop instead of recursing, so a long row of them uses no stack. Each
    // one still becomes a node, so the height check in Made limits the row.
    for (; la_.Kind == tkNot; Get()) ++count;
    Parsed operand = RelExpr();
    for (; count > 0; --count) operand = Unary(TKRVUnaryOp::Not, std::move(operand));
    return operand;
  }

  Parsed RelExpr() {
    Parsed left = Expression();
    // A relation takes one operator at most and does not chain. In A<B<C the second < is left in
    // la_, and whoever called this reports it as unexpected.
    if (!At(first_.relOp)) return left;
    const TKRVRelOp op = RelOp();
    Parsed right = Expression();
    const int height = std::max(left.height, right.height);
    return Made(std::make_unique<TKRVExprRelational>(parser_.Problem, op, std::move(left.node),
                                                     std::move(right.node), parser_.MarkEquations),
                height);
  }

  TKRVRelOp RelOp() {
    TKRVRelOp op;
    switch (la_.Kind) {
      case tkEq: op = TKRVRelOp::EQ; break;
      case tkLt: op = TKRVRelOp::LT; break;
      case tkGt: op = TKRVRelOp::GT; break;
      case tkLe: op = TKRVRelOp::LE; break;
      case tkGe: op = TKRVRelOp::GE; break;
      case tkNe: op = TKRVRelOp::NE; break;
      case tkContains: op = TKRVRelOp::CONTAINS; break;
      case tkOnly: op = TKRVRelOp::ONLY; break;
      default: SynErr(162);
    }
    Get();
    return op;
  }

  // ---- sums, products, powers

  // Every bracket, call and list nests through here (or through AbsBars, an exponent or
  // a mixed number), so these count the nesting depth.
  Parsed Expression() {
    // Counts before any branch is taken, so lists inside lists and brackets inside sums are all
    // stopped at kMaxExprNesting before the call stack grows further.
    Nesting nesting(*this);
    if (la_.Kind == tkLBracket) return ListExpr();
    if (At(first_.sumExpr)) return SumExpr();
    SynErr(163);
  }

  [[gnu::noinline]] Parsed ListExpr() {
    Expect(tkLBracket);
    auto list = std::make_unique<TKRVExprList>();
    int height = 0;
    for (;;) {
      // Items are read with Expression, so an item may be a sum or another list but not a bare
      // relation. An empty list fails here with error 163.
      Parsed item = Expression();
      height = std::max(height, item.height);
      list->AddItem(std::move(item.node));
      if (la_.Kind != tkComma) break;
      Get();
    }
    Expect(tkRBracket);
    return Made(std::move(list), height);
  }

  Parsed SumExpr() {
    Parsed left = Term();
    while (la_.Kind == tkPlus || la_.Kind == tkMinus) {
      const TKRVBinaryOp op = la_.Kind == tkPlus ? TKRVBinaryOp::Add : TKRVBinaryOp::Subtract;
      Get();
      left = Binary(op, std::move(left), Term());
    }
    return left;
  }

  Parsed Term() {
    Parsed left = SignedFactor();
    // Written and implied products share one level and group to the left, so 1/2X is read as
    // (1/2)X: the division is built first and then becomes the left operand of the multiplication.
    while (At(first_.termLoop)) {
      if (At(first_.mulOp)) {
        QString opText;
        const TKRVBinaryOp op = MulOp(opText);
        left = Binary(op, std::move(left), SignedFactor(), std::move(opText));
      } else {
        // FactorPower is enough here, because a minus sign cannot start this branch.
        left = Binary(TKRVBinaryOp::Multiply, std::move(left), FactorPower());
      }
    }
    return left;
  }

  TKRVBinaryOp MulOp(QString& opText) {
    TKRVBinaryOp op;
    switch (la_.Kind) {
      case tkStar:
      case tkTimesEntity: op = TKRVBinaryOp::Multiply; break;
      case tkSlash:
      case tkDivEntity: op = TKRVBinaryOp::Divide; break;
      default: SynErr(160);
    }
    // The kind is read before Get and the text after it, since Text returns the token that Get has
    // just moved into t_. The text is kept for the entity forms, and for * and / opText stays as
    // the caller passed it.
    const bool entity = la_.Kind == tkTimesEntity || la_.Kind == tkDivEntity;
    Get();
    if (entity) opText = Text();
    return op;
  }

  Parsed SignedFactor() {
    int minus = 0;
    for (; la_.Kind == tkMinus; Get()) ++minus;
    Parsed factor = FactorPower();
    // Pairs of minus signs cancel without leaving a node: --3 is just 3 and ---3 gets one minus.
    // The sign is applied after the power has been read, so -2^2 is -(2^2), which is -4.
    if (minus % 2 == 1) factor = Unary(TKRVUnaryOp::Minus, std::move(factor));
    return factor;
  }

  bool AtExponent() const { return la_.Kind == tkCaret || la_.Kind == tkSupOpen; }

  // "^" SignedFactor | "@SUP{" OrExpr "}".
  Parsed Exponent() {
    if (la_.Kind == tkCaret) {
      Get();
      // A chain of ^ recurses through SignedFactor and FactorPower without passing Expression, so
      // it has to count its own depth.
      Nesting nesting(*this);
      // Reading a signed factor allows 2^-1 and makes powers group to the right: in 2^3^2 the
      // inner call takes 3^2 first, giving 2^9 = 512. It stops before an adjacent factor, so in
      // SIN^2 X the X is left over as the argument of the function.
      return SignedFactor();
    }
    Expect(tkSupOpen);
    Parsed exponent = OrExpr();
    Expect(tkRBrace);
    return exponent;
  }

  Parsed FactorPower() {
    if (At(first_.factor)) {
      Parsed base = Factor();
      // The factorial is applied before the exponent, so 3!^2 is (3!)^2 = 36.
      if (la_.Kind == tkBang) {
        Get();
        base = Call(fcFact, std::move(base));
      }
      if (AtExponent()) base = Power(std::move(base), Exponent(), parser_.FunctionPowers);
      return base;
    }
    if (At(first_.functionExpr)) return FunctionExpr();
    SynErr(159);
  }

  // ---- factors

  Parsed Factor() {
    if (At(first_.parenExpression)) return ParenExpression();
    if (At(first_.factorNoParen)) return FactorNoParen();
    if (la_.Kind == tkBar) return AbsBars();
    if (la_.Kind == tkAbsOpen) return AbsMarkup();
    SynErr(157);
  }

  [[gnu::noinline]] Parsed ParenExpression() {
    int close;
    switch (la_.Kind) {
      case tkLParen: close = tkRParen; break;
      case tkLBracketEntity: close = tkRBracketEntity; break;
      case tkLBraceEntity: close = tkRBraceEntity; break;
      default: SynErr(156);
    }
    Get();
    Parsed inner = OrExpr();
    // A comma makes an ordered pair only inside round brackets. The entity brackets hold a single
    // expression and need their own matching closer.
    if (close == tkRParen && la_.Kind == tkComma) {
      Get();
      Parsed second = OrExpr();
      Expect(tkRParen);
      const int height = std::max(inner.height, second.height);
      return Made(std::make_unique<TKRVExprOrderedPair>(std::move(inner.node), std::move(second.node)), height);
    }
    Expect(close);
    // Brackets leave no node of their own; the grouping is kept by the shape of the tree.
    return inner;
  }

  [[gnu::noinline]] Parsed AbsBars() {
    // The content is read with SumExpr directly, so this path does not pass the counter in
    // Expression.
    Nesting nesting(*this);
    Expect(tkBar);
    Parsed sum = SumExpr();
    // The closing bar must be a different token from the opening one. A bar can start a factor, so
    // after A in |A| a second plain bar would be taken as the start of an implied product.
    Expect(tkQuestion);
    return Call(fcAbs, std::move(sum));
  }

  [[gnu::noinline]] Parsed AbsMarkup() {
    Expect(tkAbsOpen);
    Parsed inner = OrExpr();
    Expect(tkRBrace);
    return Call(fcAbs, std::move(inner));
  }

  Parsed FactorNoParen() {
    if (At(first_.literal)) return Literal();
    if (At(first_.symbolicVariable)) return SymbolicVariable();
    if (la_.Kind == tkDivOpen) return DivMarkup();
    if (la_.Kind == tkRtOpen) return RootMarkup();
    if (la_.Kind == tkObject) return ObjectCall();
    SynErr(155);
  }

  [[gnu::noinline]] Parsed DivMarkup() {
    Expect(tkDivOpen);
    Parsed numerator = OrExpr();
    Expect(tkSemicolon);
    Parsed denominator = OrExpr();
    Expect(tkRBrace);
    return Binary(TKRVBinaryOp::Divide, std::move(numerator), std::move(denominator));
  }

  [[gnu::noinline]] Parsed RootMarkup() {
    Expect(tkRtOpen);
    Parsed radicand = OrExpr();
    if (la_.Kind == tkSemicolon) {
      Get();
      Parsed index = OrExpr();
      Expect(tkRBrace);
      // The text gives the radicand first and the index second, but the function node takes the
      // index first.
      return Call(fcRtX, std::move(index), std::move(radicand));
    }
    Expect(tkRBrace);
    return Call(fcSqrt, std::move(radicand));
  }

  Parsed FactorNoParenPow() {
    Parsed factor = FactorNoParen();
    if (AtExponent()) factor = Power(std::move(factor), Exponent(), false);
    return factor;
  }

  // The argument of a one-argument function: SIN 2X is sin(2X), SIN X COS X is
  // sin(X) cos(X).
  Parsed FunctionParam() {
    if (la_.Kind == tkBar) return AbsBars();
    if (la_.Kind == tkAbsOpen) return AbsMarkup();
    // A bracketed argument ends with its bracket, so SIN(X)2 is sin(X) times 2.
    if (At(first_.parenExpression)) return ParenExpression();
    // A sign or another function name cannot start an unbracketed argument, so SIN -X and SIN COS
    // X fail here.
    if (!At(first_.factorNoParen)) SynErr(152);
    Parsed argument = FactorNoParenPow();
    while (At(first_.factorNoParen) || AtExponent()) {
      if (At(first_.factorNoParen)) {
        argument = Binary(TKRVBinaryOp::Multiply, std::move(argument), FactorNoParenPow());
      } else {
        // An exponent met here follows one that FactorNoParenPow has already taken, and it raises
        // everything gathered so far.
        argument = Power(std::move(argument), Exponent(), parser_.FunctionPowers);
      }
    }
    return argument;
  }

  // ---- functions
  //
  // The productions that nested input recurses through keep small stack frames: the
  // ones off that path are not inlined into them.

  Parsed FunctionExpr() {
    const int kind = la_.Kind;
    // Single kinds are tested before the ranges, so a kind with its own production goes there even
    // if its number lies inside a range.
    if (kind == tkModel) return ModelCall();
    if (kind == tkMath || kind == tkMeval) return MathExpr();
    if (kind == tkMin || kind == tkMax) return FunctionMultArg();
    if (kind == tkFillArray || kind == tkSubArray || kind == tkFrac2Mnum) return FunctionFinancial();
    if (kind == tkSymeq) return SymEqCall();
    if (kind == tkReduce) return ReduceCall();
    if (kind >= tkFirstTrig && kind <= tkLastTrig) return FunctionTrigExpr();
    if (kind == tkIfThen) return IfThenCall();
    if (kind == tkLog) return FunctionLogExpr();
    if (kind >= tkFirstFunction1 && kind <= tkLastFunction1) return Function1Arg();
    if (kind >= tkFirstFunction2 && kind <= tkLastFunction2) return Function2Arg();
    SynErr(158);
  }

  [[gnu::noinline]] Parsed Function1Arg() {
    const std::uint8_t code = kFunction1Codes[la_.Kind - tkFirstFunction1];
    Get();
    return Call(code, FunctionParam());
  }

  [[gnu::noinline]] Parsed Function2Arg() {
    const std::uint8_t code = kFunction2Codes[la_.Kind - tkFirstFunction2];
    Get();
    Expect(tkLParen);
    // The operands are read in separate statements because C++ does not fix the order in which
    // call arguments are evaluated; reading both inside the Call could swap them.
    Parsed first = OrExpr();
    Expect(tkComma);
    Parsed second = OrExpr();
    Expect(tkRParen);
    return Call(code, std::move(first), std::move(second));
  }

  [[gnu::noinline]] Parsed FunctionMultArg() {
    const std::uint8_t code = la_.Kind == tkMin ? fcMin : fcMax;
    Get();
    std::vector<ExprPtr> arguments;
    const int height = ArgumentList(arguments);
    return Made(std::make_unique<TKRVExprFunction>(code, std::move(arguments)), height);
  }

  [[gnu::noinline]] Parsed FunctionFinancial() {
    const std::uint8_t code = la_.Kind == tkFillArray ? fcFillArray : la_.Kind == tkSubArray ? fcSubArray : fcFrac2Mnum;
    Get();
    Expect(tkLParen);
    Parsed first = Expression();
    Expect(tkComma);
    Parsed second = Expression();
    // Stays without a node when there is no third argument, and Call then leaves it out.
    Parsed third;
    if (la_.Kind == tkComma) {
      Get();
      third = Expression();
    }
    Expect(tkRParen);
    return Call(code, std::move(first), std::move(second), std::move(third));
  }

  [[gnu::noinline]] Parsed IfThenCall() {
    Get();
    Expect(tkLParen);
    Parsed condition = OrExpr();
    Expect(tkComma);
    Parsed then = OrExpr();
    Expect(tkComma);
    Parsed otherwise = OrExpr();
    Expect(tkRParen);
    return Call(fcIfThen, std::move(condition), std::move(then), std::move(otherwise));
  }

  // SIN x; SIN^-1 x is arcsin x; SIN^2 x is (sin x)^2 marked as a function power.
  [[gnu::noinline]] Parsed FunctionTrigExpr() {
    const std::uint8_t code = kTrigCodes[la_.Kind - tkFirstTrig];
    Get();
    Parsed exponent;
    // The exponent stands between the name and the argument, so it is read first and kept until
    // the call has been built.
    if (AtExponent()) exponent = Exponent();
    Parsed call = Call(code, FunctionParam());
    if (!exponent.node) return call;
    // IsNumberConstant is tested first so that an exponent with variables is not evaluated during
    // the parse. For -1 the exponent is dropped and the function is marked instead; SIN^2 X goes
    // on to Power.
    if (exponent.node->IsNumberConstant() && VarEquals(exponent.node->Evaluate(), -1)) {
      static_cast<TKRVExprFunction&>(*call.node).MarkInverseNotation();
      return call;
    }
    return Power(std::move(call), std::move(exponent), true);
  }

  [[gnu::noinline]] Parsed FunctionLogExpr() {
    Expect(tkLog);
    Parsed base;
    if (la_.Kind == tkSub) {
      Get();
      Expect(tkLBrace);
      // The base may be a literal or a symbol but not a general expression, so LOG with a sum in
      // the braces fails at the closing brace.
      if (At(first_.literal)) {
        base = Literal();
      } else if (At(first_.symbolicVariable)) {
        base = SymbolicVariable();
      } else {
        SynErr(150);
      }
      Expect(tkRBrace);
    }
    Parsed argument = FunctionParam();
    if (!base.node) return Call(fcLog, std::move(argument));
    // The base comes first in the two-argument form; without a base the call is the one-argument
    // fcLog.
    return Call(fcLogX, std::move(base), std::move(argument));
  }

  [[gnu::noinline]] Parsed MathExpr() {
    const bool evaluates = la_.Kind == tkMeval;
    Get();
    Expect(tkLParen);
    Parsed inner = OrExpr();
    Expect(tkRParen);
    return Made(std::make_unique<TKRVExprMath>(parser_.Problem, evaluates, std::move(inner.node)), inner.height);
  }

  QString StringArgument() {
    // Expect moves the string token into t_, and only then can Text read it.
    Expect(tkString);
    return Dequote(Text());
  }

  [[gnu::noinline]] Parsed SymEqCall() {
    Get();
    Expect(tkLParen);
    QString response = StringArgument();
    Expect(tkComma);
    QString answer = StringArgument();
    Expect(tkComma);
    QString rule = StringArgument();
    Expect(tkRParen);
    // The three strings are handed over unparsed, so the node has no child nodes from this parse
    // and counts as a leaf.
    return Leaf(std::make_unique<TKRVExprSimEq>(parser_.Problem, std::move(response), std::move(answer),
                                                std::move(rule)));
  }

  [[gnu::noinline]] Parsed ReduceCall() {
    Get();
    Expect(tkLParen);
    Parsed inner = Expression();
    // Used when the optional second argument is absent.
    QString mask = QStringLiteral("#.-----");
    if (la_.Kind == tkComma) {
      Get();
      mask = StringArgument();
    }
    Expect(tkRParen);
    return Made(std::make_unique<TKRVExprReduce>(parser_.Problem, mask, std::move(inner.node)), inner.height);
  }

  [[gnu::noinline]] Parsed ModelCall() {
    Get();
    auto model = std::make_unique<TKRVExprModel>(parser_.Problem, Text());
    const int height = ArgumentList(model->Arguments);
    // Runs after the list has been filled, because the check looks at the finished arguments.
    model->CheckArguments();
    return Made(std::move(model), height);
  }

  [[gnu::noinline]] Parsed ObjectCall() {
    Expect(tkObject);
    std::unique_ptr<TKRVExprObject> object = parser_.CreateObjectNode(Text());
    int height = 0;
    // Brackets are optional for an object, unlike for a model, where ArgumentList is called
    // without a test and insists on them.
    if (la_.Kind == tkLParen) height = ArgumentList(object->Arguments);
    object->CheckArguments();
    return Made(std::move(object), height);
  }

  // ---- literals

  Parsed Literal() {
    if (At(first_.numberLiteralVar)) return NumberLiteralVar();
    if (la_.Kind == tkString) {
      Get();
      return Leaf(std::make_unique<TKRVExprStringLiteral>(parser_.Problem, parser_.KeepMathResults, Dequote(Text())));
    }
    if (la_.Kind == tkTrue || la_.Kind == tkFalse) return BooleanLiteral();
    SynErr(154);
  }

  Parsed BooleanLiteral() {
    if (la_.Kind != tkTrue && la_.Kind != tkFalse) SynErr(143);
    const bool value = la_.Kind == tkTrue;
    Get();
    return Leaf(std::make_unique<TKRVExprLiteral>(Variant(value)));
  }

  Parsed NumberLiteralVar() {
    if (At(first_.numberLiteral)) return NumberLiteral();
    if (la_.Kind == tkVariable) return VariableReference();
    if (la_.Kind == tkMnumOpen) return MixedNumberLiteral();
    SynErr(144);
  }

  Parsed VariableReference() {
    Get();
    // Drops the first character of the token, so the node receives the bare name.
    const QString name = Text().mid(1);
    if (parser_.SymbolicReferences) return SymbolNode(name);
    auto reference = std::make_unique<TKRVExprVariable>(parser_.Problem, name);
    reference->KeepMathResults = parser_.KeepMathResults;
    return Leaf(std::move(reference));
  }

  [[gnu::noinline]] Parsed MixedNumberLiteral() {
    // Each part may itself be a mixed number, and that recursion does not pass Expression, so the
    // depth is counted here.
    Nesting nesting(*this);
    Expect(tkMnumOpen);
    Parsed whole = NumberLiteralVar();
    Expect(tkSemicolon);
    Parsed numerator = NumberLiteralVar();
    Expect(tkSemicolon);
    Parsed denominator = NumberLiteralVar();
    Expect(tkRBrace);
    const int height = std::max({whole.height, numerator.height, denominator.height});
    return Made(std::make_unique<TKRVExprMixedNum>(std::move(whole.node), std::move(numerator.node),
                                                   std::move(denominator.node)),
                height);
  }

  Parsed NumberLiteral() {
    switch (la_.Kind) {
      case tkInteger:
      case tkFloat: return Leaf(std::make_unique<TKRVExprLiteral>(NumberToken()));
      case tkNum: return NumLiteral();
      case tkCnumOpen: return MarkupNumber(NumberForm::Comma, 141, 140);
      case tkCurrOpen: return MarkupNumber(NumberForm::Currency, 139, 138);
      case tkNegpOpen: return MarkupNumber(NumberForm::NegParen, 137, 137);
      default: SynErr(142);
    }
  }

  static Variant FormattedNumber(const QString& text) { return NumberTokenValue(text); }

  // An integer_ or float token as a formatted number; 5. reads as 5.
  Variant NumberToken() {
    Get();
    QString text = Text();
    // Looks at t_, because Get has already moved the number out of la_.
    if (t_.Kind == tkFloat && text.endsWith(u'.')) text.chop(1);
    return FormattedNumber(text);
  }

  bool AtNumber() const { return la_.Kind == tkInteger || la_.Kind == tkFloat; }

  [[gnu::noinline]] Parsed NumLiteral() {
    Expect(tkNum);
    Expect(tkLParen);
    const QString text = StringArgument();
    Expect(tkRParen);
    return Leaf(std::make_unique<TKRVExprLiteral>(FormattedNumber(text)));
  }

  // "@CNUM{" [-] [$] ("(" number ")" | number) "}", and the same without the currency
  // sign for "@CURR{" and without the parentheses for "@NEGP{".
  [[gnu::noinline]] Parsed MarkupNumber(NumberForm form, int errorAtNumber, int errorInParens) {
    Get();
    const bool negative = la_.Kind == tkMinus;
    if (negative) Get();
    const bool dollar = form == NumberForm::Comma && la_.Kind == tkDollar;
    if (dollar) Get();
    // In the NegParen form an opening bracket is not accepted, so it falls through to the number
    // test and raises error 137.
    const bool parenthesised = form != NumberForm::NegParen && la_.Kind == tkLParen;
    Variant value;
    if (parenthesised) {
      Get();
      if (!AtNumber()) SynErr(errorInParens);
      value = NumberToken();
      Expect(tkRParen);
    } else {
      if (!AtNumber()) SynErr(errorAtNumber);
      value = NumberToken();
    }
    Expect(tkRBrace);
    // The minus sign and the brackets each negate, so (5) is -5 and -(5) is 5 again.
    if (negative) value = VarUnary(VarUnaryOp::Negate, value);
    if (parenthesised) value = VarUnary(VarUnaryOp::Negate, value);
    return Leaf(MarkupNumberLiteral(form, value, parenthesised, dollar));
  }

  ExprPtr MarkupNumberLiteral(NumberForm form, const Variant& value, bool parenthesised, bool dollar) {
    const QString valueText = value.toText();
    const qsizetype point = valueText.indexOf(u'.');
    // Counts the characters after the point, so that the formatted text shows as many decimals as
    // were written: for the text 12.50 the point is at 2 and the size is 5, giving 5 - 2 - 1 = 2
    // and the places .##.
    const int decimals = point < 0 ? 0 : static_cast<int>(valueText.size() - point - 1);
    const QString places = decimals == 0 ? QString() : u'.' + QString(decimals, u'#');
    QString mask;
    QString opener;
    switch (form) {
      // With two decimals, brackets and a dollar sign the mask grows from ,.## to (,.##) and then
      // to $(,.##). The currency form does the same without the comma and always adds the dollar
      // sign.
      case NumberForm::Comma:
        mask = u',' + places;
        if (parenthesised) mask = u'(' + mask + u')';
        if (dollar) mask.prepend(u'$');
        opener = QStringLiteral("@CNUM{");
        break;
      case NumberForm::Currency:
        mask = places;
        if (parenthesised) mask = u'(' + mask + u')';
        mask.prepend(u'$');
        opener = QStringLiteral("@CURR{");
        break;
      case NumberForm::NegParen:
        mask = u'(' + places + u')';
        opener = QStringLiteral("@NEGP{");
        break;
    }
    // The brackets of the NegParen form are not in the value yet, so the sign is turned here: a
    // written 5 becomes -5.
    const double number = form == NumberForm::NegParen ? -value.toDouble() : value.toDouble();
    TKRVProblem* problem = parser_.Problem;
    QString text;
    QString source;
    // Formatting through the host needs a problem. Without one the mask is applied directly with
    // the dollar sign as currency, and the same text serves as source.
    if (problem) {
      text = exprHost().FormatNumber(*problem, mask, number);
      source = SourceNumberText(*problem, text);
    } else {
      text = FormatNumberByMask(mask, currDollar, number);
      source = text;
    }
    // The literal carries both its value, as text plus number, and its markup, rebuilt from
    // opener, number and closing brace.
    return std::make_unique<TKRVExprLiteral>(VarFormattedCreate(text, number), opener + source + u'}');
  }

  [[gnu::noinline]] Parsed SymbolicVariable() {
    switch (la_.Kind) {
      // Both spellings give the same literal with the same source text, so the tree does not
      // record which one was written. The same holds for e.
      case tkPi:
      case tkPiEntity:
        Get();
        return Leaf(std::make_unique<TKRVExprLiteral>(Variant(std::numbers::pi), QStringLiteral("&pi;")));
      case tkE:
      case tkExpEntity:
        Get();
        return Leaf(std::make_unique<TKRVExprLiteral>(Variant(std::numbers::e), QStringLiteral("e")));
      case tkInfEntity:
        Get();
        return Leaf(std::make_unique<TKRVExprLiteral>(Variant(std::numeric_limits<double>::infinity()),
                                                      QStringLiteral("&inf;")));
      case tkSymbolic:
      case tkEntity: Get(); return SymbolNode(Text());
      default: SynErr(153);
    }
  }

  TKRVExprParser& parser_;
  // Kept for the whole parse, because Text reads the text of a token back from the scanner.
  std::unique_ptr<TKRVExprParserScanner> scanner_;
  const FirstSets& first_;
  TKRVExprToken t_;
  TKRVExprToken la_;
  int nesting_ = 0;
};

}  // namespace

// Keeps the text as written together with the number parsed from it, so the formatting is not
// lost.
Variant NumberTokenValue(const QString& text) { return VarFormattedCreate(text, ParseFormattedNumber(text, currDollar)); }

// Turns every second bar outside quotes into ? so that AbsBars can tell closing bars from opening
// ones: |A|+|B| becomes |A?+|B?. Bars are paired strictly in order of appearance. Characters are
// replaced one for one, so columns stay the same.
void TKRVExprParser::MarkAbsBars(QString& text) {
  bool inApostrophes = false;
  bool inQuotes = false;
  int bars = 0;
  for (QChar& c : text) {
    // A quote mark of one kind inside a string of the other kind is plain text and does not switch
    // the state.
    if (c == u'\'' && !inQuotes) {
      inApostrophes = !inApostrophes;
    } else if (c == u'"' && !inApostrophes) {
      // The bar is counted last in the next condition, so bars inside strings do not disturb the
      // pairing.
      inQuotes = !inQuotes;
    } else if (c == u'|' && !inApostrophes && !inQuotes && ++bars % 2 == 0) {
      c = u'?';
    }
  }
}

void TKRVExprParser::Execute(const QString& text) {
  // Cleared first, so that a parse that throws leaves no tree from an earlier text behind.
  Root.reset();
  ExprGrammar grammar(*this, CreateScanner(text));
  Root = grammar.Run();
}

QString TKRVExprParser::ErrorMessage(int number, const QString& data) const {
  if (number == 0) return QStringLiteral("EOF expected");
  // Numbers 1 to 9 give the token name as it is, while 10 to 135 put it in quotes.
  if (number >= 1 && number <= 9) return TokenName(number) + QStringLiteral(" expected");
  if (number >= 10 && number <= 135) return u'"' + TokenName(number) + QStringLiteral("\" expected");
  QString message = errorText(number);
  if (!message.isEmpty()) return message;
  message = QStringLiteral("Error: %1").arg(number);
  // The data is added only to the generic text; numbers with a message of their own ignore it.
  if (!data.trimmed().isEmpty()) message += QStringLiteral(" (") + data + u')';
  return message;
}

std::unique_ptr<TKRVExprObject> TKRVExprParser::CreateObjectNode(const QString& tokenText) {
  auto node = std::make_unique<TKRVExprObject>(tokenText);
  // The handlers are set before ObjectCall adds and checks the arguments, so the node is already
  // connected by then.
  node->OnInputValue = OnInputValue;
  node->OnNamedObject = OnNamedObject;
  return node;
}

std::unique_ptr<TKRVExprParserScanner> TKRVExprParser::CreateScanner(const QString& text) const {
  return std::make_unique<TKRVExprParserScanner>(text);
}

std::unique_ptr<TKRVExprParserScanner> TKRVExprParserX::CreateScanner(const QString& text) const {
  // Differs from the scanner above in type and in passing SplitLetterToken, which is read when the
  // scanner is created, so it must be set before Execute.
  return std::make_unique<TKRVExprParserScannerX>(text, SplitLetterToken);
}

}  // namespace krv
