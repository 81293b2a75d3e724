/*
 * Checks what a student typed into an equation editor against the solutions of an answer field,
 * and builds the answer that can be shown instead. CheckAnswer stores the trimmed response and
 * then takes one of two ways: the text rule compares strings, the other rules test the formula for
 * gaps and pass the field's settings to an evaluator. The shown answer comes from the display text
 * when there is one, otherwise from the solutions, each turned into markup as the rule asks.
 * Response and flags are shared by checking, state saving and the properties, and the response
 * property has a real value only once the field is marked as responded.
 */
#include "answers/input_field.h"

#include <algorithm>
#include <cmath>

#include "core/numeric_routines.h"
#include "core/string_utils.h"
#include "core/variant.h"
#include "document/control_info.h"
#include "document/problem.h"
#include "document/reference_expansion.h"
#include "document/value_generation.h"
#include "document/xml_readers.h"
#include "equation/formula_editor.h"
#include "expr/answer_annotations.h"
#include "expr/answer_evaluator.h"
#include "expr/answer_rules.h"
#include "expr/operator_nodes.h"
#include "expr/simple_nodes.h"
#include "expr/value_text.h"
#include "expr/variable.h"
#include "platform/exception_message.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/rtl/float_format.h"
#include "platform/rtl/trim.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

QString ParseErrorText(const QString& text) { return QStringLiteral("Error parsing: ") + text; }

// Shown in place of an answer the display had no room left for: its log has said why
// once, the field says it as its hint.
const QString kPastTheBudget = QStringLiteral("!ERROR");

// Null when the control is gone or is some other kind of widget, so callers test the result before
// using it.
TQXEqEditor* EditorOf(const TKRVControlInfo& info) { return qobject_cast<TQXEqEditor*>(info.control.data()); }

// Lets ReducedForm accept a quotient of two written numbers even when they are not whole, such as
// 0.5/1.5, which the whole-number test alone would turn away.
bool IsConstantDivision(const TKRVExpr& node) {
  const auto* division = ExprAs<TKRVExprBinary>(node);
  return division && division->Op == TKRVBinaryOp::Divide && division->Left()->IsNumberConstant() &&
         division->Right()->IsNumberConstant();
}

// The tolerance is absolute: 2.9999999 counts as whole, 2.999 does not. Infinity and NaN fail the
// comparison and so are not whole.
bool IsWhole(double x) { return std::fabs(x - std::round(x)) < 1e-6; }

// The reduced form of a reducednum answer: whole numbers as they are, fractions in
// lowest terms ("@DIV{3;2}"), ordered pairs of such; empty for anything else. The
// numbers of a numerator, a denominator or a whole number are worked out first, so
// that 2·2 / 2·6 (a solution whose "~" references gave the factors) shows as 1/3.
class ReducedForm {
 public:
  ReducedForm(TKRVProblem* problem, QString format) : problem_(problem), format_(std::move(format)) {}

  // An empty result is no error: SolutionMarkup then shows the expression's own text.
  QString Of(const TKRVExpr& node) const {
    if (const auto* pair = ExprAs<TKRVExprOrderedPair>(node)) return u'(' + Of(*pair->X) + u',' + Of(*pair->Y) + u')';
    if (const auto* literal = ExprAs<TKRVExprLiteral>(node)) return Number(literal->Value().toDouble());
    if (!node.IsNumeric() || node.IsMixedNumber()) return {};
    // Peels minus signs off the outside so that a division under them is still found. Each one
    // flips the sign: a minus round 4/6 ends as Fraction(-4, 6), and a double minus cancels out.
    // Any other unary operator leaves the answer as written.
    bool negative = false;
    const TKRVExpr* inner = &node;
    while (const auto* unary = ExprAs<TKRVExprUnary>(*inner)) {
      if (unary->Op != TKRVUnaryOp::Minus) return {};
      negative = !negative;
      inner = unary->Operand().get();
    }
    const double sign = negative ? -1 : 1;
    try {
      if (const auto* division = ExprAs<TKRVExprBinary>(*inner); division && division->Op == TKRVBinaryOp::Divide) {
        const double n = division->Left()->Evaluate().toDouble();
        const double d = division->Right()->Evaluate().toDouble();
        // Both sides are evaluated before the test, so 2·2 over 2·6 arrives as 4 and 12. A zero
        // denominator, or computed sides that are not whole, leave the answer as written.
        if (d != 0 && ((IsWhole(n) && IsWhole(d)) || IsConstantDivision(*inner))) return Fraction(sign * n, d);
        return {};
      }
      const double value = inner->Evaluate().toDouble();
      // The literal test serves a number under a minus, such as -2.5, since a bare literal has
      // returned already. Other expressions are replaced only by a whole value: 2+3 becomes 5,
      // while a square root of 2 keeps its form instead of turning into a long decimal.
      if (ExprAs<TKRVExprLiteral>(*inner) || IsWhole(value)) return Number(sign * value);
    } catch (const std::exception&) {
      // Shown as written.
    }
    return {};
  }

 private:
  // The sign is taken from the product and put in front, so 4 over -6 gives a minus followed by
  // @DIV{2;3}: the divisor is 2, and both parts are divided by it as positive numbers.
  QString Fraction(double n, double d) const {
    const QString sign = n * d < 0 ? QStringLiteral("-") : QString();
    n = std::fabs(n);
    d = std::fabs(d);
    const double g = GreatestCommonDivisor(n, d);
    // A divisor of 0 cannot be divided by below, so the quotient is written as a single number.
    if (g == 0) return sign + Number(n / d);
    // A denominator that reduces to 1 is dropped: 6 over 3 has the divisor 3 and shows as 2. The
    // comparison has a tolerance because the parts are doubles.
    if (std::fabs(d / g - 1) < 1e-6) return sign + Number(n / g);
    return sign + QStringLiteral("@DIV{") + Number(n / g) + u';' + Number(d / g) + u'}';
  }

  // The field's format wins, also for whole numbers. The plain forms below are used only when it
  // is empty.
  QString Number(double x) const {
    if (!format_.isEmpty()) return FormatNumber(format_, x);
    if (IsWhole(x)) return FormatNumber(QStringLiteral("#"), x);
    return rtl::FloatToStr(x);
  }

  // Formatting belongs to the problem; without one the format is ignored.
  QString FormatNumber(const QString& format, double x) const {
    return problem_ ? problem_->FormatNumber(format, x) : rtl::FloatToStr(x);
  }

  TKRVProblem* problem_;
  QString format_;
};

// Text comparison: formula markup of the text, trimmed, without blanks when asked.
QString NormalizedText(const QString& text, bool ignoreSpaces) {
  // Only the plain space character is removed within the text, so "a b" equals "ab"; other white
  // space left inside still counts in the comparison.
  QString normal = rtl::Trim(TextToMarkup(text));
  if (ignoreSpaces) normal.remove(u' ');
  return normal;
}

}  // namespace

TKRVInputField::TKRVInputField() : TKRVNamedObject(ObjectKind::InputField, QStringLiteral("field")) {}

TKRVInputField::~TKRVInputField() = default;

// ---- Answer definition ----

void TKRVInputField::SetAllSolutions(bool on) {
  // A comma cannot both group digits and separate solutions or pair members, so turning this on
  // forbids it in numbers. Turning it off does not bring the former comma setting back.
  if (on == allSolutions_) return;
  allSolutions_ = on;
  if (on) commaNumber_ = kCommaNotAllowed;
}

void TKRVInputField::SetOrderedPairs(bool on) {
  if (on == orderedPairs_) return;
  orderedPairs_ = on;
  if (on) commaNumber_ = kCommaNotAllowed;
}

// The other half of the rule kept by SetAllSolutions and SetOrderedPairs: any value that lets
// commas into numbers switches both of those off. Setting the value already held changes nothing.
void TKRVInputField::SetCommaNumber(int value) {
  if (value == commaNumber_) return;
  commaNumber_ = value;
  if (value != kCommaNotAllowed) allSolutions_ = orderedPairs_ = false;
}

QString TKRVInputField::GetSolutionsText(bool expand) {
  QStringList texts;
  for (int i = 0; i < SolutionCount(); ++i) {
    QString text = GetSolution(i).Text();
    if (expand) {
      try {
        // The text is replaced only when Expand returns, so a failure costs this one solution its
        // expansion and the loop goes on with the next.
        text = Expand(text);
      } catch (const std::exception&) {
        // The raw text says more to the author than nothing.
      }
    }
    texts << text;
  }
  return texts.join(QStringLiteral("\r\n"));
}

// Without the all-solutions setting only the first solution is named; the others are not
// mentioned.
QString TKRVInputField::SolutionsSummary() const {
  if (parts_.SolutionCount() == 0) return QStringLiteral("no solution");
  if (!allSolutions_) return parts_.GetSolution(0).Text();
  QStringList texts;
  for (int i = 0; i < parts_.SolutionCount(); ++i) texts << parts_.GetSolution(i).Text();
  return texts.join(u',');
}

// Evaluates the solutions in advance, as TextCompare will do during a check. When several fail,
// the message of the last one is returned; an empty string means that none failed or that the rule
// is not the text rule.
QString TKRVInputField::CheckTextSolutions() {
  if (rule_ != kRuleText) return {};
  QString message;
  for (int i = 0; i < SolutionCount(); ++i) {
    try {
      GetSolution(i).Evaluate();
    } catch (const std::exception& error) {
      message = ExceptionMessage(error);
    }
  }
  return message;
}

bool TKRVInputField::ShowConditionalWrongMessage(TKRVControlInfo&, bool modal, int& popupResult) {
  return parts_.ShowConditionalWrongMessage(modal, popupResult);
}

// Copies the definition of the field, not the student's work: the response, the flags and the
// matched answer are not taken from the source, nor is the OnRunEvaluator hook.
void TKRVInputField::Assign(const TKRVInputField& source) {
  if (&source == this) return;
  SetComments(source.Comments());
  SetInstructorComments(source.InstructorComments());
  SetPoints(source.Points());
  format_ = source.format_;
  rule_ = source.rule_;
  keywords_ = source.keywords_;
  allSolutions_ = source.allSolutions_;
  commaNumber_ = source.commaNumber_;
  orderedPairs_ = source.orderedPairs_;
  noFunc_ = source.noFunc_;
  disableParenMatching_ = source.disableParenMatching_;
  ignoreSpaces_ = source.ignoreSpaces_;
  ignoreCase_ = source.ignoreCase_;
  dispans_ = source.dispans_;
  tol_ = source.tol_;
  enforceFormatting_ = source.enforceFormatting_;
  acceptUnformatted_ = source.acceptUnformatted_;
  dontAcceptTrailingZeros_ = source.dontAcceptTrailingZeros_;
  isDecoy_ = source.isDecoy_;
  // A field that already belongs to a problem stays there; only one without a problem joins that
  // of the source. The base version is called because the parts get their problem on the next
  // line, in either case and before their contents are copied.
  if (!Problem()) TKRVNamedObject::SetProblem(source.Problem());
  parts_.SetProblem(Problem());
  parts_.Assign(source.parts_);
}

// ---- Checking ----

int TKRVInputField::CheckAnswer(TKRVControlInfo& info) {
  // Returned codes: 0 correct, 1 empty, 2 boxes not filled, 3 brackets not matched, 4 bad form, 5
  // wrong, 6 wrong with an explanation. A control without an editor also gives 0, but leaves flags
  // and score as they were; TakesPart tells such controls apart.
  TQXEqEditor* editor = EditorOf(info);
  if (!editor) return 0;
  checkMessage_.clear();
  // When the problem takes no input, the stored response is judged and the editor's text does not
  // replace it.
  if (AcceptsInput()) response_ = rtl::Trim(editor->Text());
  flags_.responded = true;
  int code;
  if (response_.isEmpty()) {
    code = 1;
  } else if (rule_ == kRuleText) {
    code = TextCompare();
  } else {
    code = EvaluatorCheck(*editor);
  }
  // The message is plain text until here and is escaped because its receiver reads it as markup.
  // It is empty unless the evaluator supplied one.
  info.message = rt::escapeRvxmlText(checkMessage_);
  flags_.correct = code == 0;
  // All or nothing: the field's full points for code 0, otherwise none.
  SetScore(flags_.correct ? GetPoints() : 0);
  return code;
}

int TKRVInputField::TextCompare() {
  const Qt::CaseSensitivity sensitivity = ignoreCase_ ? Qt::CaseInsensitive : Qt::CaseSensitive;
  // The value of the solution is compared, not its source text, and it goes through the same
  // normalisation as the response. Otherwise a difference in markup or blanks would make equal
  // answers differ.
  auto solutionText = [this](int i) { return NormalizedText(ValueText(GetSolution(i).Evaluate()), ignoreSpaces_); };
  if (!allSolutions_) {
    const QString response = NormalizedText(response_, ignoreSpaces_);
    for (int i = 0; i < SolutionCount(); ++i) {
      if (response.compare(solutionText(i), sensitivity) == 0) return 0;
    }
    return 5;
  }
  // Empty parts are skipped, so "red,,blue" counts as two words. Their number must equal the
  // number of solutions, while their order is free: "blue,red" matches the solutions red and blue.
  QStringList words = response_.split(u',', Qt::SkipEmptyParts);
  if (words.size() != SolutionCount()) return 5;
  for (QString& word : words) word = NormalizedText(word, ignoreSpaces_);
  for (int i = 0; i < SolutionCount(); ++i) {
    const QString text = solutionText(i);
    auto same = [&](const QString& word) { return word.compare(text, sensitivity) == 0; };
    const auto found = std::find_if(words.begin(), words.end(), same);
    if (found == words.end()) return 5;
    // A word can match one solution only. With the solutions red and red, the response "red,blue"
    // uses up its single red in the first round and fails in the second.
    words.erase(found);
  }
  return 0;
}

int TKRVInputField::EvaluatorCheck(TQXEqEditor& editor) {
  // Reset before the early returns, so that an unfinished formula does not keep the match of an
  // earlier check.
  matchedAnswer_ = -1;
  const TQXEqDocument& formula = editor.EqDocument();
  if (formula.Count() == 0) return 1;
  if (!formula.AllBoxesFilled()) return 2;
  if (!formula.AllBracketsMatched()) return 3;
  TKRVEvaluator evaluator(Problem());
  SetUpEvaluator(evaluator);
  // The hook takes the place of the normal check. MatchedAnswer and, for two of the results,
  // Message are read from the evaluator afterwards, so a hook has to set them there if they are to
  // be reported.
  const int result = OnRunEvaluator ? OnRunEvaluator(evaluator) : evaluator.Check();
  matchedAnswer_ = evaluator.MatchedAnswer;
  switch (result) {
    case kCheckCorrect:
      return 0;
    case kCheckBadForm:
      checkMessage_ = evaluator.Message;
      return 4;
    case kCheckExplained:
      checkMessage_ = evaluator.Message;
      return 6;
    default:
      return 5;
  }
}

// Settings that a rule does not use stay at the evaluator's own defaults, and so does the
// tolerance when the field has none. An empty tolerance is therefore not the same as one that
// evaluates to 0.
void TKRVInputField::SetUpEvaluator(TKRVEvaluator& evaluator) {
  evaluator.Response = response_;
  evaluator.Rule = rule_;
  evaluator.CommaNumber = commaNumber_;
  evaluator.OrderedPairs = orderedPairs_;
  evaluator.AllSolutions = allSolutions_;
  if (rule_ == kRuleNumeric) {
    if (!tol_.isEmpty()) evaluator.Tolerance = Tolerance();
    evaluator.MonteCarloFormat = FormatText(0);
    evaluator.EnforceFormatting = enforceFormatting_;
    evaluator.AcceptUnformatted = acceptUnformatted_;
  } else if (rule_ == kRuleReducedNum && !tol_.isEmpty()) {
    evaluator.Tolerance = Tolerance();
  }
  // Each solution is handed over expanded, with its own format. The unformatted expansion goes
  // along only when such values are accepted and is empty otherwise.
  for (int i = 0; i < SolutionCount(); ++i) {
    const QString text = GetSolution(i).Text();
    QString unformatted;
    if (acceptUnformatted_) unformatted = Problem() ? Problem()->ExpandTextEx(text, efUnformatted) : text;
    evaluator.AddAnswer(Expand(text), FormatText(i), unformatted);
  }
}

QString TKRVInputField::FormatText(int index) {
  // The field's own format comes first. Without one, a solution that is nothing but a reference
  // borrows the format of its variable: "~x" does, "~x+1" does not, because its root is a sum.
  if (!format_.isEmpty()) return format_;
  try {
    // SetUpEvaluator asks for index 0 even when there are no solutions, so an index outside the
    // list has to be harmless.
    if (index < 0 || index >= SolutionCount() || !Problem()) return {};
    // Parsed as written: a bare "~x" is a reference node, not x's value.
    TKRVExpression holder(Problem(), GetSolution(index).Text());
    holder.Parse();
    const auto* reference = holder.Tree() ? ExprAs<TKRVExprVariable>(*holder.Tree()) : nullptr;
    if (!reference) return {};
    // The name may belong to an object that is not a variable, or to none at all; both leave the
    // format empty.
    const auto* variable = dynamic_cast<const TKRVVariable*>(Problem()->FindObject(reference->Name));
    return variable ? variable->GetFormat() : QString();
  } catch (const std::exception&) {
    return {};
  }
}

// The tolerance is kept as an expression and worked out at each call. One that fails to evaluate
// counts as 0 and does not stop the check.
double TKRVInputField::Tolerance() {
  try {
    TKRVExpression holder = TKRVExpression::CreateDefault(Problem());
    holder.SetText(tol_);
    return holder.Evaluate().toDouble();
  } catch (const std::exception&) {
    return 0;
  }
}

// ---- The answer shown to the student ----

QString TKRVInputField::AnswerText(int index) {
  // An index of 0 or more asks for that one solution and passes over the display text; a negative
  // one asks for the whole answer. Past the last solution the result is empty.
  if (index >= 0) return index < SolutionCount() ? SolutionShown(index).markup : QString();
  return AnswerShown().markup;
}

// The display text, unless blank, replaces the solutions altogether, even when it fails: the error
// is then shown and the solutions are not tried.
TKRVInputField::ShownAnswer TKRVInputField::AnswerShown() {
  const QString dispans = rtl::Trim(dispans_);
  if (!dispans.isEmpty()) {
    try {
      return {Expand(dispans), rule_ == kRuleText};
    } catch (const TKRVOverBudgetException& error) {
      // Handled ahead of the general case so that no further lines go to the log.
      return {kPastTheBudget, true, ExceptionMessage(error)};
    } catch (const std::exception& error) {
      Log(ParseErrorText(dispans));
      Log(ExceptionMessage(error));
      return {ParseErrorText(dispans), true, ParseErrorText(dispans) + u'\n' + ExceptionMessage(error)};
    }
  }
  if (SolutionCount() == 0) return {};
  if (!allSolutions_) return SolutionShown(0);
  ShownAnswer whole;
  QStringList shown;
  for (int i = 0; i < SolutionCount(); ++i) {
    const ShownAnswer one = SolutionShown(i);
    shown << one.markup;
    // One solution shown as words makes the whole answer words. Only the first error is kept for
    // the hint, though the markup of later failures still appears in the joined text.
    whole.words = whole.words || one.words;
    if (whole.error.isEmpty()) whole.error = one.error;
  }
  whole.markup = shown.join(u',');
  return whole;
}

TKRVInputField::ShownAnswer TKRVInputField::SolutionShown(int index) {
  if (rule_ != kRuleNumeric) return SolutionMarkup(index);
  // The numeric rule shows a value, not an expression. With a format the solution is evaluated and
  // formatted; without one its own markup is kept if it is already a number.
  const QString format = FormatText(index);
  if (format.isEmpty() && Problem()) {
    const ShownAnswer markup = SolutionMarkup(index);
    try {
      // Called only for its exception, which tells that the markup is not a plain number; the
      // result is not used.
      Problem()->StrToNumber(markup.markup);
      return markup;
    } catch (const std::exception&) {
      // Not a plain number: shown through its value below.
    }
  }
  try {
    const double value = GetSolution(index).Evaluate().toDouble();
    if (format.isEmpty() || !Problem()) return {rtl::FloatToStr(value), false};
    return {Problem()->FormatNumber(format, value), false};
  } catch (const std::exception& error) {
    Log(QStringLiteral("Error converting solution to formatted value: ") + ExceptionMessage(error));
    return {QStringLiteral("!!ERROR"), false};
  }
}

TKRVInputField::ShownAnswer TKRVInputField::SolutionMarkup(int index) {
  // Declared outside the try block so that the error text quotes what was reached: the raw
  // solution when the expansion fails, the expanded one when the parsing does.
  QString text = GetSolution(index).Text();
  try {
    text = Expand(text);
    // Returns before an expression is built, so text solutions are not parsed as formulas here.
    if (rule_ == kRuleText) return {Dequote(text), true};
    TKRVExpression holder(Problem(), text);
    if (rule_ == kRuleSimilarForm || rule_ == kRuleExact) {
      // These two rules can have annotations in their solutions, which the parser has to be told
      // to read. The hook must be in place before the first parse.
      holder.OnCreateParser = [](TKRVExpression&) {
        auto parser = std::make_unique<TKRVExprEvalParser>();
        parser->AnnotationsEnabled = true;
        return std::unique_ptr<TKRVExprParser>(std::move(parser));
      };
    }
    if (rule_ == kRuleReducedNum) {
      // The tree is dereferenced on the next line, so the parse has to come first. An empty
      // reduced form falls through to the text of the expression.
      holder.Parse();
      const QString reduced = ReducedForm(Problem(), FormatText(index)).Of(*holder.Tree());
      if (!reduced.isEmpty()) return {reduced, false};
    }
    return {holder.GetText(), false};
  } catch (const TKRVOverBudgetException& error) {
    return {kPastTheBudget, true, ExceptionMessage(error)};
  } catch (const std::exception& error) {
    Log(ParseErrorText(text));
    Log(ExceptionMessage(error));
    return {ParseErrorText(text), true, ParseErrorText(text) + u'\n' + ExceptionMessage(error)};
  }
}

// ---- Properties ----

template <typename Computation>
void TKRVInputField::Guarded(Computation compute) {
  // The outer computation keeps the guard up until it ends, also when it catches the
  // error (as the shown answer does); dropping it here would let the loop go round again.
  if (evaluating_) throw KrvError(QStringLiteral("Circular reference evalulating field <%1>").arg(Name()));
  // Release lowers the flag on every way out, exceptions included. The throw above happens before
  // Release exists, so a nested call that is refused does not lower the flag of the outer one.
  evaluating_ = true;
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{evaluating_};
  compute();
}

// The brackets turn a response of several solutions into one list for the parser: "2,3" becomes
// "[2,3]".
QString TKRVInputField::ResponseList() const { return allSolutions_ ? u'[' + response_ + u']' : response_; }

Variant TKRVInputField::EvaluateResponse(bool asText) {
  if (!flags_.responded) return Variant(Name() + QStringLiteral(".response"));
  if (rule_ == kRuleText) return Variant(response_);
  TKRVExpression holder = TKRVExpression::CreateDefault(Problem());
  holder.SetText(ResponseList());
  return asText ? holder.EvaluateText() : holder.Evaluate();
}

bool TKRVInputField::HasProperty(const QString& property) {
  return property.isEmpty() || IsAnswerProperty(property);
}

// Evaluating the response or the shown answer can lead back to this field, hence the guard round
// the whole choice. "response" gives the evaluated value, "input" the typed text.
void TKRVInputField::GetProperty(const QString& property, Variant& value) {
  Guarded([&] {
    if (property.isEmpty() || SamePropertyName(property, "response")) {
      value = EvaluateResponse(false);
    } else if (SamePropertyName(property, "output")) {
      value = Variant(AnswerText(-1));
    } else if (SamePropertyName(property, "correct")) {
      value = Variant(flags_.correct);
    } else if (SamePropertyName(property, "incorrect")) {
      // The plain opposite of "correct", so it is also true for a field that was never answered or
      // whose answer was revealed.
      value = Variant(!flags_.correct);
    } else if (SamePropertyName(property, "input")) {
      value = Variant(ResponseList());
    } else {
      TKRVNamedObject::GetProperty(property, value);
    }
  });
}

QString TKRVInputField::GetPropertyText(const QString& property) {
  if (property.isEmpty() || SamePropertyName(property, "response")) return ResponseList();
  return TKRVNamedObject::GetPropertyText(property);
}

void TKRVInputField::GetPropertyValue(const QString& property, Variant& value) {
  if (!property.isEmpty() && !SamePropertyName(property, "response")) {
    // GetProperty raises the guard itself. Calling it from inside Guarded would be taken for a
    // circular reference and throw.
    GetProperty(property, value);
    return;
  }
  Guarded([&] { value = EvaluateResponse(true); });
}

void TKRVInputField::AddFormats(QStringList& formats) {
  // Only the field's own format is added, not one that FormatText would borrow from a variable.
  if (!format_.isEmpty()) formats << format_;
}

// ---- Reading and writing ----

void TKRVInputField::ReadXML(const xml::Element& element) {
  TKRVNamedObject::ReadXML(element);
  format_ = element.attribute(u"format");
  parts_.ReadMaxTries(element);
  tol_ = element.attribute(u"tol");
  enforceFormatting_ = XmlStrToBool(element.attribute(u"enforceformatting"), false);
  acceptUnformatted_ = XmlStrToBool(element.attribute(u"acceptunformattedvalues"), false);
  dontAcceptTrailingZeros_ = XmlStrToBool(element.attribute(u"dontaccepttrailingzeros"), false);
  isDecoy_ = XmlStrToBool(element.attribute(u"isdecoy"), false);
  rule_ = keywords_.Read(u"rule", element.attribute(u"rule"), AnswerRuleKeywords(), kRuleAnyForm);
  // These settings are assigned directly, not through the setters, so the setters' rule about
  // commas does not alter a combination read from the element.
  commaNumber_ = keywords_.Read(u"commanumber", element.attribute(u"commanumber"), DigitGroupingKeywords(), kCommaAllowed);
  allSolutions_ = XmlStrToBool(element.attribute(u"allsolutions"), false);
  orderedPairs_ = XmlStrToBool(element.attribute(u"orderedpairs"), false);
  noFunc_ = XmlStrToBool(element.attribute(u"nofunc"), false);
  disableParenMatching_ = XmlStrToBool(element.attribute(u"disableparenmatching"), false);
  // Ignoring case and spaces is on when the attribute is absent, unlike the flags above. WriteXML
  // relies on this and writes these two only when they are off.
  ignoreCase_ = XmlStrToBool(element.attribute(u"ignorecase"), true);
  ignoreSpaces_ = XmlStrToBool(element.attribute(u"ignorespaces"), true);
  dispans_ = element.attribute(u"dispans");
  parts_.ReadChildren(element, true);
  for (const xml::Element& child : element.childElements())
    if (!TKRVAnswerParts::ReadsChild(child.name())) UnreadPartsScope::KeepChild(child);
}

void TKRVInputField::WriteXML(xml::Element element) {
  TKRVNamedObject::WriteXML(element);
  // Flags that are off are left out, which ReadXML reads back as false. Changing a default there
  // means changing what is written here.
  auto setFlag = [&element](const char* name, bool on) {
    if (on) element.setAttribute(QLatin1String(name), QStringLiteral("1"));
  };
  element.setAttribute(QStringLiteral("format"), format_);
  parts_.WriteMaxTries(element);
  if (!tol_.isEmpty()) element.setAttribute(QStringLiteral("tol"), tol_);
  setFlag("enforceformatting", enforceFormatting_);
  setFlag("acceptunformattedvalues", acceptUnformatted_);
  setFlag("dontaccepttrailingzeros", dontAcceptTrailingZeros_);
  setFlag("isdecoy", isDecoy_);
  keywords_.Write(element, u"rule", AnswerRuleKeywords(), rule_);
  keywords_.Write(element, u"commanumber", DigitGroupingKeywords(), commaNumber_, kCommaAllowed);
  setFlag("allsolutions", allSolutions_);
  setFlag("orderedpairs", orderedPairs_);
  setFlag("nofunc", noFunc_);
  setFlag("disableparenmatching", disableParenMatching_);
  if (!ignoreCase_) element.setAttribute(QStringLiteral("ignorecase"), QStringLiteral("no"));
  if (!ignoreSpaces_) element.setAttribute(QStringLiteral("ignorespaces"), QStringLiteral("no"));
  const QString dispans = rtl::Trim(dispans_);
  if (!dispans.isEmpty()) element.setAttribute(QStringLiteral("dispans"), dispans);
  parts_.WriteChildren(element);
}

void TKRVInputField::Clear() {
  // The rule, the format and the other settings are not reset here; ReadXML assigns them anew.
  TKRVNamedObject::Clear();
  parts_.Clear();
}

xml::Element TKRVInputField::SaveState(xml::Element node) {
  xml::Element data = node.appendElement(QStringLiteral("data"));
  // Only the response is stored here; the flags and the score are not.
  data.setAttribute(QStringLiteral("value"), response_);
  return data;
}

void TKRVInputField::LoadState(const xml::Element& data) { response_ = data.attribute(u"value"); }

// ---- The check contract ----

void TKRVInputField::SetProblem(TKRVProblem* problem) {
  // The parts hold a problem of their own, which has to follow the field's.
  TKRVNamedObject::SetProblem(problem);
  parts_.SetProblem(problem);
}

QString TKRVInputField::GetOutputText() { return AnswerControlRVXML(Name(), QStringLiteral("output")); }
QString TKRVInputField::GetResponseText() { return AnswerControlRVXML(Name(), QStringLiteral("response")); }

void TKRVInputField::ElementNameChanged(const QString& oldName, const QString& newName) {
  parts_.RenameStep(oldName, newName);
}

void TKRVInputField::Reset() {
  flags_.Clear();
  response_.clear();
}

void TKRVInputField::ResetAnswerState() { flags_.ResetDone(); }

int TKRVInputField::MaxTries() { return parts_.TriesAllowed(DefaultMaxTries()); }

// A control that shows a property of the field, such as its output, carries a property name and is
// not one to be answered.
bool TKRVInputField::TakesPart(TKRVControlInfo& info) { return EditorOf(info) && info.property.isEmpty(); }

bool TKRVInputField::IsEmpty(TKRVControlInfo& info) {
  const TQXEqEditor* editor = EditorOf(info);
  return !editor || editor->IsEmpty();
}

// Takes the response over without judging it: correct flag and score stay as they are. The field
// counts as responded even when there is no editor or no input is accepted.
void TKRVInputField::StoreResponse(TKRVControlInfo& info) {
  const TQXEqEditor* editor = EditorOf(info);
  if (editor && AcceptsInput()) response_ = rtl::Trim(editor->Text());
  flags_.responded = true;
}

void TKRVInputField::ShowCorrectAnswer(TKRVControlInfo& info) {
  // A revealed answer does not count as correct. The flags are set before the editor is looked up,
  // so they hold for a control without one too.
  flags_.correct = false;
  flags_.done = true;
  // Socratic problems are not marked as having their answers revealed.
  if (Problem() && Problem()->ProblemType() != ptSocratic) Problem()->SetAnswersRevealed(true);
  TQXEqEditor* editor = EditorOf(info);
  if (!editor) return;
  ShowAnswerIn(*editor);
  ApplyLook(*editor);
}

void TKRVInputField::ShowAnswerIn(TQXEqEditor& editor) {
  auto showPlain = [&editor](const QString& text) {
    // Must come before SetText, so that the words of a message are not interpreted as functions.
    editor.EqDocument().SetInterpretFunctions(false);
    editor.SetText(text);
  };
  if (SolutionCount() == 0) {
    showPlain(QStringLiteral("No Solution"));
    return;
  }
  QString error;
  try {
    // Failures arrive in two ways: through the error text, with something still shown, or as an
    // exception, where a fixed message takes the place of the answer. Both end up as the hint
    // below.
    editor.SetText(PrepareShownAnswer(editor.EqDocument(), &error));
  } catch (const std::exception& failure) {
    showPlain(QStringLiteral("!!ERROR PARSING ANSWER"));
    error = ExceptionMessage(failure);
  }
  // The reason a solution fails is the field's hint.
  if (!error.isEmpty()) SetItemError(editor, error);
}

// Empties the response and the editor as well as the flags, whereas RestoreAnswer clears the flags
// only and leaves what was typed.
void TKRVInputField::ClearAnswer(TKRVControlInfo& info) {
  flags_.Clear();
  response_.clear();
  if (TQXEqEditor* editor = EditorOf(info)) {
    editor->Clear();
    ApplyLook(*editor);
  }
}

void TKRVInputField::RestoreAnswer(TKRVControlInfo& info) {
  flags_.Clear();
  if (TQXEqEditor* editor = EditorOf(info)) ApplyLook(*editor);
}

bool TKRVInputField::ShowWrongMessage(TKRVControlInfo&, bool modal, int& popupResult) {
  return parts_.ShowWrongMessage(modal, popupResult);
}

bool TKRVInputField::ShowRightMessage(TKRVControlInfo&) { return parts_.ShowRightMessage(); }

void TKRVInputField::Finish(TKRVControlInfo& info) {
  flags_.done = true;
  if (TQXEqEditor* editor = EditorOf(info)) ApplyLook(*editor);
}

// ---- Helpers ----

bool TKRVInputField::AcceptsInput() const { return !Problem() || Problem()->AcceptsInput(); }

// Without a problem there is nothing to resolve references against, so the text comes back
// unchanged.
QString TKRVInputField::Expand(const QString& text) const { return Problem() ? Problem()->ExpandText(text) : text; }

void TKRVInputField::Log(const QString& line) const {
  if (Problem()) Problem()->Log(line);
}

}  // namespace krv
