/*
 * Judges a response against the stored answers and returns a result code with a message. Check
 * takes the answers one at a time through CheckOne, or matches a list of solutions in
 * CheckAllSolutions; both parse the texts to trees and hand them to CompareOne. That compares
 * values, once for plain numbers or over random draws when symbols occur, and turns to the rule's
 * form tests once the values agree. Form failures travel as exceptions, which judged turns into
 * codes. The trees point into symbol values held by the evaluator, so the symbols must stay while
 * the trees are in use.
 */
#include "expr/answer_evaluator.h"

#include <cmath>

#include "core/float_checks.h"
#include "core/number_mask.h"
#include "core/numeric_routines.h"
#include "core/random.h"
#include "core/text_tokenizer.h"
#include "core/variant_ops.h"
#include "expr/answer_rules.h"
#include "expr/evaluation_budget.h"
#include "expr/expr_host.h"
#include "expr/expr_parser.h"
#include "expr/operator_nodes.h"
#include "expr/simple_nodes.h"
#include "expr/value_text.h"
#include "platform/exception_message.h"

namespace krv {

namespace {

constexpr int kMonteCarloDraws = 8;
// Failed draws are counted over the whole comparison, and the 21st ends it.
constexpr int kMonteCarloErrorLimit = 20;

// A check runs inside another when a SYMEQ node or an "=" in answer mode is evaluated
// during one. A text that reaches itself through references (a response holding SYMEQ on
// its own field) would nest without end, and every Monte Carlo draw of one level may run
// the next level again, so both the depth and the number of checks run inside one
// outermost check are bounded; real exercises stay far below either bound.
constexpr int kMaxCheckDepth = 8;
constexpr int kMaxNestedChecks = 1000;
thread_local int checkDepth = 0;
thread_local int nestedChecks = 0;

// Counts the check as running inside the ones around it; false when the bounds are reached.
bool enterCheck() {
  // The outermost check resets the count and is not counted itself. Eight checks may be open at
  // once: a ninth is refused by depth, before the nested count goes up. The 1001st nested check is
  // refused by count.
  if (checkDepth == 0) {
    nestedChecks = 0;
  } else if (checkDepth >= kMaxCheckDepth || ++nestedChecks > kMaxNestedChecks) {
    return false;
  }
  ++checkDepth;
  return true;
}

const char* const kOrderedPairMessage =
    "Your answer must be in the form of an ordered pair.  Make sure you have enclosed your answer in parentheses.";
const char* const kSingleNumberMessage =
    "make sure your answer is a whole number, an integer, or a decimal.  Note: the problem may state specific "
    "rounding instructions.";
const char* const kFractionPartsMessage =
    "please check the numerator and denominator of your fraction.  It is not in the required form.";
const char* const kFullyReducedMessage = "make sure your answer is simplified and entered in a fully-reduced form.";
const char* const kRoundingMessage =
    "Be sure to read any instructions given in the problem. If there are no special instructions make sure your "
    "answer is rounded to the correct number of digits.";

// Numbers as the document formats and reads them; the plain routines without a document.
QString formatNumber(TKRVProblem* problem, const QString& format, double value) {
  return problem ? exprHost().FormatNumber(*problem, format, value) : FormatNumberByMask(format, value);
}

QString formatNumberRec(TKRVProblem* problem, const TNumberMask& mask, double value) {
  return problem ? exprHost().FormatNumberRec(*problem, mask, value)
                 : FormatByMaskRecord(mask, TCurrencyType{}, value);
}

double strToNumber(TKRVProblem* problem, const QString& text) {
  return problem ? exprHost().StrToNumber(*problem, text) : ParseFormattedNumber(text, TCurrencyType{});
}

QChar groupSeparator(TKRVProblem* problem) { return problem ? exprHost().GroupSeparator(*problem) : u','; }

QChar currencySymbol(TKRVProblem* problem) {
  return CurrencyChar(problem ? exprHost().Currency(*problem) : TCurrencyType{});
}

const TKRVExprBinary* asDivision(const TKRVExpr& node) {
  const auto* binary = dynamic_cast<const TKRVExprBinary*>(&node);
  return binary && binary->Op == TKRVBinaryOp::Divide ? binary : nullptr;
}

// The operand of a leading unary operator, else the node itself.
const TKRVExpr& stripUnary(const TKRVExpr& node) {
  const auto* unary = dynamic_cast<const TKRVExprUnary*>(&node);
  return unary ? *unary->Operand() : node;
}

bool isFloatKind(const Variant& value) {
  return value.kind() == VarKind::Double || value.kind() == VarKind::Formatted;
}

bool isWhole(const TKRVExpr& node, long double& value) {
  if (!node.IsInteger()) return false;
  value = node.Evaluate().toDouble();
  return true;
}

bool coprime(long double a, long double b) { return GreatestCommonDivisor(a, b) == 1; }

// A number literal, a fraction of integers in lowest terms, or a proper mixed number in
// lowest terms.
bool isFullyReduced(const TKRVExpr& node) {
  if (dynamic_cast<const TKRVExprLiteral*>(&node)) return true;
  long double numerator = 0;
  long double denominator = 0;
  // 3/4 passes; 2/4 fails on the common divisor 2 and 3/1 on its denominator. The isWhole calls
  // must stay in front, as they fill the two numbers that the later tests read.
  if (const auto* division = asDivision(node)) {
    return isWhole(*division->Left(), numerator) && isWhole(*division->Right(), denominator) &&
           std::fabs(denominator) != 1 && coprime(numerator, denominator);
  }
  if (const auto* mixed = dynamic_cast<const TKRVExprMixedNum*>(&node)) {
    long double whole = 0;
    // 2 3/4 passes. 1 2/4 fails on the common divisor 2, and 1 5/4 because the numerator must stay
    // below the denominator.
    return isWhole(*mixed->Whole, whole) && isWhole(*mixed->Numerator, numerator) &&
           isWhole(*mixed->Denominator, denominator) && denominator != 1 && coprime(numerator, denominator) &&
           denominator > numerator && denominator > 0 && numerator > 0;
  }
  return false;
}

// Finds a minus sign put directly on a literal zero, as in -0, which would otherwise equal 0 by
// value. A response that fails to evaluate gives false, which leaves the failure to the value
// comparison.
bool isNegatedZero(const TKRVExpr& response) {
  try {
    const auto* unary = dynamic_cast<const TKRVExprUnary*>(&response);
    return unary && unary->Op == TKRVUnaryOp::Minus && dynamic_cast<const TKRVExprLiteral*>(unary->Operand().get()) &&
           response.Evaluate().toDouble() == 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool hasWholeValue(const Variant& value) {
  const double x = value.toDouble();
  // 3.0000001 counts as whole and 3.00001 does not.
  return std::fabs(x - std::trunc(x)) < 1e-6;
}

// The code of a comparison, or of the exception that ended it: a wrong form gives 1 and
// an explained wrong answer 4, each with its message; any other failure gives 2, with its
// message only when `keepOtherMessages`.
template <typename Compare>
int judged(QString& message, bool keepOtherMessages, Compare&& compare) {
  try {
    return compare();
  } catch (const TKRVBadFormException& error) {
    message = error.message();
    return kCheckBadForm;
  } catch (const TKRVIncorrectException& error) {
    message = error.message();
    return kCheckExplained;
  } catch (const std::exception& error) {
    // CheckOne parses before it calls judged and drops these messages. CheckAllSolutions parses
    // inside the call, so its parse errors end up here too, as kCheckIncorrect with the message
    // kept.
    message = keepOtherMessages ? ExceptionMessage(error) : QString();
    return kCheckIncorrect;
  }
}

}  // namespace

TKRVEvaluator::TKRVEvaluator(TKRVProblem* problem) : Problem(problem) { symbolIndex_.reserve(11); }

TKRVEvaluator::~TKRVEvaluator() = default;

void TKRVEvaluator::AddAnswer(const QString& answer, const QString& format, const QString& unformatted) {
  // The three lists run in parallel: index i in each belongs to the same answer.
  answers_.append(answer);
  formats_.append(format);
  unformatted_.append(unformatted);
}

int TKRVEvaluator::Check() {
  RoundToNearestGuard rounding;
  const EvaluationBudgetScope budget;  // a response is evaluated like any expression
  // Reset ahead of every return, so it names an answer only after a successful one-by-one check;
  // CheckAllSolutions leaves it at -1.
  MatchedAnswer = -1;
  if (!enterCheck()) {
    Message = QStringLiteral("Answer checks are nested too deeply.");
    return kCheckIncorrect;
  }
  // Declared only after enterCheck succeeded: a refused check did not raise the depth and must not
  // lower it. The destructor also restores the depth when a check throws.
  struct LeaveCheck {
    ~LeaveCheck() { --checkDepth; }
  } leave;
  // A single answer takes the ordinary path even with AllSolutions set.
  if (AllSolutions && answers_.size() >= 2) return CheckAllSolutions();
  int result = kCheckCorrect;
  for (int i = 0; i < answers_.size(); ++i) {
    // The first correct answer wins. When none is correct, the code and Message left are those of
    // the last answer tried, since CheckOne clears Message each time.
    result = CheckOne(i);
    if (result == kCheckCorrect) {
      MatchedAnswer = i;
      return result;
    }
  }
  return result;
}

void TKRVEvaluator::Log(const QString& line) const {
  if (Problem) exprHost().Log(*Problem, line);
}

// The trees of a check are bound to its symbols' values: the symbols are cleared only
// before the trees of the next check are parsed.
void TKRVEvaluator::ClearSymbols() {
  // The index holds plain pointers to the entries that symbols_ owns, so both are emptied
  // together.
  symbolIndex_.clear();
  symbols_.clear();
}

TKRVEvalSymVar* TKRVEvaluator::FindSymbol(const QString& name) const {
  // Keys are stored in lower case, so X and x are one symbol.
  return symbolIndex_.value(name.toLower(), nullptr);
}

ExprPtr TKRVEvaluator::ParseForCheck(const QString& text, bool strict) {
  try {
    TKRVExprParserX parser;
    parser.MarkEquations = Rule == kRuleAnyForm || Rule == kRuleSimilarForm;
    parser.Problem = Problem;
    // Raising from the callback stops the parse at the first error reported; the handler at the
    // end adds the text of the expression.
    parser.OnError = [](TKRVExprParser&, const ParseError& error) {
      throw KrvError(QStringLiteral("%1 near column %2").arg(error.Message).arg(error.Column));
    };
    // Each symbol node reads its symbol's value, which the Monte Carlo draws set, through
    // its binding.
    parser.OnSymbol = [this, strict](TKRVExprSymbolicVar& node, const QString& name) {
      // A non-strict parse creates the symbols it meets, a strict one may only use those already
      // there. With answer 2*x, the response 2*X finds x, while 2*y is refused.
      TKRVEvalSymVar* symbol = FindSymbol(name);
      if (!symbol) {
        if (strict) throw KrvError(QStringLiteral("Variable <%1> is not found in correct answer.").arg(name));
        // Each symbol has its own allocation, so the address bound to a node stays valid when
        // symbols_ grows.
        symbols_.push_back(std::make_unique<TKRVEvalSymVar>(TKRVEvalSymVar{name, 0}));
        symbol = symbols_.back().get();
        symbolIndex_.insert(name.toLower(), symbol);
      }
      node.BindValue(&symbol->Value);
    };
    parser.OnSymbolValue = [this](const TKRVExprSymbolicVar&, const QString& name) {
      const TKRVEvalSymVar* symbol = FindSymbol(name);
      if (!symbol) throw KrvError(QStringLiteral("Symblic variable <%1> does not exist.").arg(name));
      return Variant(symbol->Value);
    };
    // A non-strict parse refuses object names other than sf; a strict parse installs no such
    // handler.
    if (!strict) {
      parser.OnNamedObject = [](const TKRVExprObject&, const QString& objectName, int, const QString&) {
        if (objectName.compare(QLatin1String("sf"), Qt::CaseInsensitive) != 0) {
          throw KrvError(QStringLiteral("rule %1 not recognized").arg(objectName));
        }
      };
    }
    // MarkAbsBars works on its argument in place, so a copy is marked and the error message can
    // quote the text as given.
    QString marked = text;
    TKRVExprParser::MarkAbsBars(marked);
    parser.Execute(marked);
    return std::move(parser.Root);
  } catch (const std::exception& error) {
    throw KrvError(QStringLiteral("Error parsing expression: %1\r\n%2").arg(text, ExceptionMessage(error)));
  }
}

int TKRVEvaluator::CheckOne(int index) {
  Message.clear();
  CurrentAnswer = index;
  ClearSymbols();
  ExprPtr answer;
  ExprPtr response;
  ExprPtr unformatted;
  try {
    // The answer goes first because its parse creates the symbols that the strict parse of the
    // response looks up.
    answer = ParseForCheck(answers_[index], false);
    response = ParseForCheck(Response, true);
    if (AcceptUnformatted) unformatted = ParseForCheck(unformatted_[index], false);
  } catch (const std::exception& error) {
    // `answer` set and `response` null means that the response did not parse. If the answer as a
    // whole is an ordered pair, the user is told about the pair form instead of the parser's
    // error.
    if (answer && !response && answer->FindOrderedPair() == answer.get()) {
      Message = QString::fromUtf8(kOrderedPairMessage);
      return kCheckExplained;
    }
    Message = ExceptionMessage(error);
    return kCheckUnparsable;
  }
  return judged(Message, false, [&] { return CompareOne(*answer, *response, unformatted.get(), formats_[index]); });
}

int TKRVEvaluator::CheckAllSolutions() {
  Message.clear();
  CurrentAnswer = 0;
  ClearSymbols();
  // Working copies: a matched answer is taken out so that it serves one item only. With answers 2
  // and 3, the response 3, 2 is correct; for 2, 2 the second item finds only 3 left and the check
  // fails.
  QStringList answers = answers_;
  QStringList formats = formats_;
  QStringList unformatted = unformatted_;
  return judged(Message, true, [&] {
    // The brackets turn a response such as 2, 3 into a list. It is parsed non-strictly because no
    // answer has created symbols yet.
    const ExprPtr response = ParseForCheck(u'[' + Response + u']', false);
    const auto* list = dynamic_cast<const TKRVExprList*>(response.get());
    if (!list || list->Items.size() != static_cast<size_t>(answers.size())) return kCheckIncorrect;
    for (const ExprPtr& item : list->Items) {
      bool matched = false;
      for (int i = 0; i < answers.size() && !matched; ++i) {
        const ExprPtr answer = ParseForCheck(answers[i], false);
        const ExprPtr unformattedAnswer = AcceptUnformatted ? ParseForCheck(unformatted[i], false) : nullptr;
        // A wrong answer moves on to the next one, but an exception from CompareOne ends the whole
        // check through judged.
        if (CompareOne(*answer, *item, unformattedAnswer.get(), formats[i]) != kCheckCorrect) continue;
        answers.removeAt(i);
        formats.removeAt(i);
        unformatted.removeAt(i);
        matched = true;
      }
      if (!matched) return kCheckIncorrect;
    }
    return kCheckCorrect;
  });
}

int TKRVEvaluator::CompareOne(const TKRVExpr& answer, const TKRVExpr& response, const TKRVExpr* unformatted,
                              const QString& format) {
  // Tested ahead of the values so that a response without the pair form gets this explanation and
  // not a bare mismatch.
  if (answer.FindOrderedPair() == &answer && response.FindOrderedPair() != &response) {
    throw TKRVIncorrectException(kOrderedPairMessage);
  }
  if (isNegatedZero(response)) return kCheckIncorrect;
  // All symbols met since ClearSymbols count here, so in CheckAllSolutions one symbolic answer
  // sends later comparisons to the random draws as well. The draws use neither `unformatted` nor
  // `format`.
  int result = symbols_.empty() ? ValueCompare(answer, response, unformatted, format)
                                : MonteCarloCompare(answer, response);
  if (result != kCheckCorrect) return result;
  if (Rule == kRuleNumeric) {
    if (!response.IsNumberConstant()) throw TKRVBadFormException(kSingleNumberMessage);
    if (response.IsMixedNumber()) {
      throw TKRVBadFormException(
          "your answer must be in the form of a whole number, a decimal, or fraction. Do not use mixed numbers.");
    }
    if (!format.isEmpty()) CheckNumericFormat(response, format);
  }
  if (Rule == kRuleNumericFrac && !response.IsIntegerFraction()) {
    throw TKRVBadFormException("make sure your answer is in the form of a simple fraction.");
  }
  if (Rule == kRuleNumericMult && !response.IsProductForm() && !response.IsNumberConstant()) {
    throw TKRVBadFormException("your answer must be a single number or the product of two numbers.");
  }
  if (!OrderedPairs && response.FindOrderedPair()) throw KrvError("ordered pair not allowed.");
  if (Rule == kRuleSimilarForm) {
    result = SimilarCheck(answer, response);
  } else if (Rule == kRuleExact) {
    try {
      // The values agree by now, so trees that differ, or cannot be compared, are a matter of form
      // and not a wrong answer.
      result = response.IsEqual(answer) ? kCheckCorrect : kCheckBadForm;
    } catch (const std::exception&) {
      result = kCheckBadForm;
    }
  }
  // RaiseFormMessage throws when it has a message for the answer's shape. When it returns, the
  // bad-form code goes out with Message empty.
  if (result == kCheckBadForm) RaiseFormMessage(answer, response);
  return result;
}

// A numeric answer with a number format: negatives in parentheses when the format has
// them, and, when formatting is enforced, rounded as the format rounds.
void TKRVEvaluator::CheckNumericFormat(const TKRVExpr& response, const QString& format) {
  const TNumberMask mask = ParseNumberMask(format);
  if (mask.NegParens) CheckNegativeParentheses(response, mask);
  if (!EnforceFormatting) return;
  try {
    const Variant value = response.Evaluate();
    const double x = value.toDouble();
    // The value is written with the mask and read back; a change shows that it was not rounded
    // that way. With a two-decimal mask 3.14159 reads back as 3.14, off by 0.00159, and is
    // refused, while 3.14 passes.
    const QString shown = formatNumberRec(Problem, mask, x);
    if (mask.Currency && !value.toText().contains(currencySymbol(Problem))) {
      throw TKRVBadFormException("your answer must contain a valid currency symbol.");
    }
    if (std::fabs(strToNumber(Problem, shown) - x) > 1e-9) throw TKRVIncorrectException(kRoundingMessage);
  } catch (const TKRVBadFormException&) {
    // Keeps the currency message; the handler after this one turns other failures, a failed
    // evaluation included, into the rounding message.
    throw;
  } catch (const std::exception&) {
    throw TKRVIncorrectException(kRoundingMessage);
  }
}

// Under a mask that shows negatives in parentheses, the response's value text must read
// as one plain number, written as the mask and the document's separators allow.
void TKRVEvaluator::CheckNegativeParentheses(const TKRVExpr& response, const TNumberMask& mask) {
  int flags = TQXEqTextParser::kMinus | TQXEqTextParser::kNegParens;
  if (mask.Grouped) flags |= TQXEqTextParser::kCommaNumbers;
  if (mask.Currency) flags |= TQXEqTextParser::kDollarNumbers;
  // Without a document the separator is a comma, so neither this flag nor the next one is set.
  if (groupSeparator(Problem) != u',') flags |= TQXEqTextParser::kSIComma;
  if (Problem && exprHost().DecimalComma(*Problem)) flags |= TQXEqTextParser::kSICommaDecimal;
  const TCurrencyType currency = Problem ? exprHost().Currency(*Problem) : TCurrencyType{};
  double value = 0;
  if (!TQXEqTextParser::IsPlainNumber(response.Evaluate().toText(), currency, flags, value)) {
    throw TKRVBadFormException("please check your usage of parentheses for negative numbers.");
  }
}

int TKRVEvaluator::SimilarCheck(const TKRVExpr& answer, const TKRVExpr& response) {
  // The comparison works on normalized trees, while CompareOne keeps the original ones for
  // RaiseFormMessage to inspect.
  const ExprPtr normalAnswer = answer.Normalize();
  const ExprPtr normalResponse = response.Normalize();
  Log(QStringLiteral("Performing Similar check"));
  Log(QStringLiteral("Corect Answer:") + normalAnswer->DebugText());
  Log(QStringLiteral("Response     :") + normalResponse->DebugText());
  return normalAnswer->IsSimilar(*normalResponse, false) ? kCheckCorrect : kCheckBadForm;
}

void TKRVEvaluator::RaiseFormMessage(const TKRVExpr& answer, const TKRVExpr& response) {
  // The first shape that fits picks the message, so the order counts: a reduced fraction is met
  // before the integer fraction test. The first three tests look at the answer alone, the others
  // also need the response to lack the shape. With no fit the method simply returns.
  if (answer.IsMixedNumber()) {
    throw TKRVBadFormException(
        "make sure your answer is in the form of a mixed number </text><krvsym br=\"0\">(for \\exampl\\e, "
        "@MNUM{2;3;4})</krvsym><text br=\"0\">.");
  }
  if (answer.IsNumberConstant()) throw TKRVBadFormException(kSingleNumberMessage);
  if (answer.IsReducedFraction()) {
    throw TKRVBadFormException(
        "your answer must be in the form of a fraction.  Make sure the numerator and denominator are in their "
        "simplest form.");
  }
  if (answer.IsIntegerFraction() && !response.IsIntegerFraction()) {
    throw TKRVBadFormException(
        "your answer must be in the form of a fraction.  Make sure the numerator and denominator are whole "
        "numbers.");
  }
  if (answer.IsFraction() && !response.IsFraction()) throw TKRVBadFormException(kFullyReducedMessage);
  if (answer.IsProductForm() && !response.IsProductForm()) {
    throw TKRVBadFormException("your answer must be a product of two numbers.");
  }
}

int TKRVEvaluator::ValueCompare(const TKRVExpr& answer, const TKRVExpr& response, const TKRVExpr* unformatted,
                                const QString& format) {
  Variant d;
  Variant v;
  Variant u;
  try {
    d = response.Evaluate();
    v = answer.Evaluate();
    if (AcceptUnformatted && unformatted) u = unformatted->Evaluate();
  } catch (const std::exception& error) {
    // A failed evaluation may be due to the drawn symbol values, so it gets its own exception
    // type: MonteCarloCompare catches it and draws again. Without draws it travels on to judged.
    throw TKRVTryAgainException(ExceptionMessage(error));
  }
  try {
    if (Rule == kRuleNumeric && !format.trimmed().isEmpty()) {
      // The answer is brought to its displayed precision while the response stays as entered:
      // under a two-decimal format an answer of 2.34567 is compared as 2.35.
      v = strToNumber(Problem, formatNumber(Problem, format, v.toDouble()));
    }
    // The range test relies on the numeric order of the rule constants from kRuleReducedNum to
    // kRuleNoDecimalEquiv. This path can also be taken during random draws, and Factor is not
    // applied then.
    const bool tolerancePath =
        Rule >= kRuleReducedNum && Rule <= kRuleNoDecimalEquiv && std::fabs(Tolerance) > 1e-12 && !AcceptUnformatted;
    if (tolerancePath) {
      try {
        // With answer 2.5 and tolerance 0.05, 2.55 passes and 2.56 does not; the 1e-10 absorbs
        // floating-point error at the edge. Values that raise in the conversion count as
        // incorrect.
        if (std::fabs(d.toDouble() - v.toDouble()) > Tolerance + 1e-10) return kCheckIncorrect;
      } catch (const std::exception&) {
        return kCheckIncorrect;
      }
    } else if (!(isFloatKind(d) && isFloatKind(v) && std::isinf(d.toDouble()) && std::isinf(v.toDouble()))) {
      // Lambdas, so that the log texts are built for a failure only and not on each draw.
      const auto typeLine = [&] { return QStringLiteral("v1 Type: %1,  v2 Type: %2").arg(d.VarType()).arg(v.VarType()); };
      const auto exprLines = [&] {
        Log(QStringLiteral("Correct  Expr: ") + answer.DebugText() + QStringLiteral("  {") + ValueText(v) + u'}');
        Log(QStringLiteral("Response Expr: ") + response.DebugText() + QStringLiteral("  {") + ValueText(d) + u'}');
      };
      if (MonteCarlo) {
        // An equation may match with the opposite sign. If the first draw fails with Factor 1,
        // Factor turns to -1 and the loop compares again: a response of -3 then agrees with an
        // answer of 3. Later draws keep that sign, so the same factor has to fit all of them. A
        // mismatch that cannot flip the sign ends the comparison.
        while (!VarEquals(VarMultiply(d, Variant(Factor)), v)) {
          if (DrawCount == 0 && Factor == 1 && answer.IsEquation()) {
            Factor = -1;
            continue;
          }
          Log(QStringLiteral("***Failed Monte Carlo Check***"));
          Log(typeLine());
          exprLines();
          return kCheckIncorrect;
        }
      } else if (AcceptUnformatted && Rule == kRuleNumeric && unformatted) {
        const double x = d.toDouble();
        const double a = v.toDouble();
        const double b = u.toDouble();
        const double margin = Tolerance + 1e-10;
        // Values between the formatted and the unformatted answer are accepted, whichever of the
        // two is larger: with 0.33, 0.3333 and no tolerance, 0.332 passes and 0.34 does not.
        if (x < std::min(a, b) - margin || x > std::max(a, b) + margin) {
          Log(QStringLiteral("***Failed Value Check with Unformatted Option***"));
          Log(QStringLiteral("v1 Type: %1,  v2 Type: %2, v3 Type: %3").arg(d.VarType()).arg(v.VarType()).arg(u.VarType()));
          Log(QStringLiteral("Correct (Formatted)   Expr: ") + answer.DebugText() + QStringLiteral("  {") +
              ValueText(v) + u'}');
          Log(QStringLiteral("Correct (Unformatted) Expr: ") + unformatted->DebugText() + QStringLiteral("  {") +
              ValueText(u) + u'}');
          Log(QStringLiteral("Response Expr: ") + response.DebugText() + QStringLiteral("  {") + ValueText(d) + u'}');
          return kCheckIncorrect;
        }
      } else if (!VarEquals(d, v)) {
        Log(QStringLiteral("***Failed Check Expression***"));
        Log(typeLine());
        exprLines();
        return kCheckIncorrect;
      }
    }
    // Runs after each value comparison that passes, so once per successful draw when symbols are
    // involved.
    CheckStructure(answer, response);
    return kCheckCorrect;
  } catch (const TKRVBadFormException&) {
    // Form errors must reach judged with their message; the handler after this one treats other
    // exceptions as a mismatch.
    throw;
  } catch (const std::exception& error) {
    Log(QStringLiteral("Exception Occured while doing monte carlo"));
    Log(ExceptionMessage(error));
    return kCheckIncorrect;
  }
}

// The structural tests of the rules after a value match, on both coordinates of ordered
// pairs when pairs are allowed, else on the whole trees.
void TKRVEvaluator::CheckStructure(const TKRVExpr& answer, const TKRVExpr& response) {
  std::vector<std::pair<const TKRVExpr*, const TKRVExpr*>> components;
  const auto* answerPair = dynamic_cast<const TKRVExprOrderedPair*>(&answer);
  const auto* responsePair = dynamic_cast<const TKRVExprOrderedPair*>(&response);
  // For the pairs (1/2, 3) and (2/4, 3) the rule sees 1/2 against 2/4 and 3 against 3, each on its
  // own.
  if (OrderedPairs && answerPair && responsePair) {
    components = {{answerPair->X.get(), responsePair->X.get()}, {answerPair->Y.get(), responsePair->Y.get()}};
  } else {
    components = {{&answer, &response}};
  }
  for (const auto& [a, r] : components) {
    if (Rule == kRuleNoEvalFrac) {
      // A leading sign is set aside so that the division in -(1/2) is found; the value comparison
      // has already covered the sign.
      const TKRVExpr& answerPart = stripUnary(*a);
      const TKRVExpr& responsePart = stripUnary(*r);
      if (const auto* answerDivision = asDivision(answerPart)) {
        const auto* responseDivision = asDivision(responsePart);
        if (!responseDivision) throw TKRVBadFormException("your answer must be a fraction.");
        const auto realOf = [](const TKRVExpr& node) { return node.Evaluate().toComplex().real(); };
        // 2/4 equals 1/2 in value but is refused here, as the numerators 2 and 1 differ.
        if (realOf(*answerDivision->Left()) != realOf(*responseDivision->Left()) ||
            realOf(*answerDivision->Right()) != realOf(*responseDivision->Right())) {
          throw TKRVBadFormException(kFractionPartsMessage);
        }
      }
    } else if (Rule == kRuleNoReduceFrac) {
      // Numerators and denominators are compared only where both trees hold a fraction; if either
      // has none, this rule asks nothing more.
      const TKRVExpr* answerFraction = a->FindFraction();
      const TKRVExpr* responseFraction = r->FindFraction();
      if (answerFraction && responseFraction &&
          (!VarEquals(answerFraction->Child(0)->Evaluate(), responseFraction->Child(0)->Evaluate()) ||
           !VarEquals(answerFraction->Child(1)->Evaluate(), responseFraction->Child(1)->Evaluate()))) {
        throw TKRVBadFormException(kFractionPartsMessage);
      }
    } else if (Rule == kRuleNoDecimalEquiv) {
      // Unless both values are whole, both trees must hold a fraction, so 0.5 is refused for 1/2.
      const bool whole = hasWholeValue(a->Evaluate()) && hasWholeValue(r->Evaluate());
      if (!whole && (!a->FindFraction() || !r->FindFraction())) {
        throw TKRVBadFormException("your answer must be in the form of a whole number, an integer, or fraction.");
      }
    } else if (Rule == kRuleReducedNum) {
      if (!isFullyReduced(stripUnary(*r))) throw TKRVBadFormException(kFullyReducedMessage);
    }
  }
  // Tests the response as a whole, outside the loop over pair coordinates. The message speaks of
  // spaces for any separator other than a comma.
  if (CommaNumber == 2 && !response.GroupingOK()) {
    const QChar separator = groupSeparator(Problem);
    const QString word = separator == u',' ? QStringLiteral("commas") : QStringLiteral("spaces");
    throw TKRVBadFormException(QStringLiteral("numbers equal to or greater than 1000 need to be specified with ") +
                               word + QStringLiteral(" (for example, 1") + separator + QStringLiteral("000)."));
  }
}

int TKRVEvaluator::MonteCarloCompare(const TKRVExpr& answer, const TKRVExpr& response) {
  // Clears the flag on every way out, including the form exceptions that ValueCompare lets
  // through. A flag left on would send a later plain comparison into the Factor loop.
  struct MonteCarloScope {
    bool& flag;
    ~MonteCarloScope() { flag = false; }
  } scope{MonteCarlo};
  MonteCarlo = true;
  DrawCount = 0;
  Factor = 1;
  int remaining = kMonteCarloDraws;
  int errors = 0;
  while (remaining > 0) {
    for (const auto& symbol : symbols_) {
      // With RandomReal between 0 and 1 this keeps symbols away from zero: 0.3 gives 0.6 and then
      // -1.4, while 0.8 gives 1.6. Magnitudes thus lie between 1 and 2, with either sign.
      double x = 2 * RandomReal();
      if (x < 1) x -= 2;
      symbol->Value = x;
    }
    try {
      const int result = ValueCompare(answer, response, nullptr, MonteCarloFormat);
      if (result != kCheckCorrect) return result;
      // Only a draw that evaluated and matched counts towards the eight; one that failed to
      // evaluate is repeated with new values. Once DrawCount leaves 0, Factor can no longer
      // change.
      --remaining;
      ++DrawCount;
    } catch (const TKRVTryAgainException&) {
      ++errors;
      Log(QStringLiteral("**Monte Carlo exception occurred.  Trying again."));
      if (errors > kMonteCarloErrorLimit) {
        Log(QStringLiteral("**Monte Carlo errors exceeded limit"));
        return kCheckIncorrect;
      }
    }
  }
  return kCheckCorrect;
}

}  // namespace krv
