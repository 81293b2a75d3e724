/*
 * Turns an expression text into a value or a display text, parsing it when first needed and
 * keeping the tree for later calls. The evaluating methods go through OnTree, which calls Parse
 * when the tree may be out of date and then runs the evaluation on it. Parse substitutes the
 * references and keeps the current tree, takes back a shelved one or builds a new one. The tree
 * belongs to the substituted text stored beside it, so changes to the text, document or input
 * callbacks drop both.
 */
#include "expr/expression.h"

#include "document/object_manager.h"
#include "document/reference_expansion.h"
#include "document/value_generation.h"
#include "expr/evaluation_budget.h"
#include "expr/expr_host.h"
#include "expr/expr_parser.h"
#include "expr/expression_messages.h"
#include "expr/operator_nodes.h"
#include "expr/simple_nodes.h"
#include "platform/exception_message.h"
#include "platform/rtl/trim.h"

namespace krv {

TKRVExpression::TKRVExpression(TKRVProblem* problem) : problem_(problem) {}

TKRVExpression::TKRVExpression(TKRVProblem* problem, const QString& text) : problem_(problem), text_(text) {}

TKRVExpression TKRVExpression::CreateDefault(TKRVProblem* problem) {
  TKRVExpression holder(problem);
  holder.EmptyIsZero = true;
  holder.ExpandReferences = true;
  return holder;
}

TKRVExpression::~TKRVExpression() = default;

void TKRVExpression::Assign(const TKRVExpression& source) {
  if (&source == this) return;
  Invalidate();
  problem_ = source.problem_;
  text_ = source.text_;
  // Grows even when the source holds the same text, unlike SetText, which returns early for an
  // equal one.
  textChanges_.Grow();
  EmptyIsZero = source.EmptyIsZero;
  ExpandReferences = source.ExpandReferences;
}

void TKRVExpression::SetProblem(TKRVProblem* problem) {
  if (problem == problem_) return;
  Invalidate();
  problem_ = problem;
}

void TKRVExpression::SetText(const QString& text) {
  if (text == text_) return;
  Invalidate();
  text_ = text;
  textChanges_.Grow();
}

void TKRVExpression::Invalidate() {
  DropTree();
  for (ShelvedTree& shelf : shelved_) shelf = {};
}

void TKRVExpression::DropTree() {
  expandedText_.clear();
  tree_.reset();
}

// The slot is chosen by the current value of Unformatted, so this has to run before that option
// changes. A tree without substituted text, such as the zero made for a blank text, is dropped,
// since a shelf is matched by its text.
void TKRVExpression::ShelveTree() {
  if (tree_ && !expandedText_.isEmpty()) {
    shelved_[Unformatted ? 1 : 0] = {std::move(tree_), std::move(expandedText_), KeepMathResults, FunctionPowers};
  }
  DropTree();
}

void TKRVExpression::SetOnInputValue(TKRVInputValueEvent handler) {
  onInputValue_ = std::move(handler);
  Invalidate();
}

void TKRVExpression::SetOnNamedObject(TKRVNamedObjectEvent handler) {
  onNamedObject_ = std::move(handler);
  Invalidate();
}

bool TKRVExpression::IsEmpty() const { return rtl::IsBlank(text_); }

bool TKRVExpression::TreeIsFixedValue() const {
  // A literal tree is not enough: "~a" may parse as the literal 3 now and as 4 after the next
  // substitution.
  if (!tree_ || (ExpandReferences && text_.contains(u'~'))) return false;
  const TKRVExpr* node = tree_.get();
  if (const auto* unary = ExprAs<TKRVExprUnary>(*node); unary && unary->Op == TKRVUnaryOp::Minus) {
    node = unary->Operand().get();
  }
  if (ExprAs<TKRVExprLiteral>(*node)) return true;
  const auto* text = ExprAs<TKRVExprStringLiteral>(*node);
  return text && !text->Text.contains(u'~');
}

int TKRVExpression::SubstitutionFlags() const {
  return efExpressionNumbers | (ParenthesizeValues ? efParenthesize : 0) |
         (KeepMathResults ? efKeepMathResults : 0) | (Unformatted ? efUnformatted : 0);
}

std::unique_ptr<TKRVExprParser> TKRVExpression::NewParser() {
  if (!OnCreateParser) return std::make_unique<TKRVExprParserX>();
  std::unique_ptr<TKRVExprParser> parser = OnCreateParser(*this);
  if (!parser) throw KrvError("Invalid class typecast");
  return parser;
}

void TKRVExpression::Parse() {
  const bool substitutes = ExpandReferences && problem_;
  QString substituted;
  if (substitutes) {
    substituted = exprHost().ExpandTextEx(*problem_, text_, SubstitutionFlags());
    // Compared exactly: a referenced text value that changes only in letter case is a
    // new value and needs a new tree.
    if (substituted != expandedText_) DropTree();
  }
  if (tree_) return;
  if (EmptyIsZero && IsEmpty()) {
    tree_ = std::make_shared<TKRVExprLiteral>(Variant(0));
    return;
  }
  const QString& source = substitutes ? substituted : text_;
  // Tried before expandedText_ is set, because a match moves the shelf's own text into it. If the
  // parse below throws, tree_ stays null, so the next call parses again even when the substituted
  // text is unchanged.
  if (TakeShelvedTree(source)) return;
  expandedText_ = source;

  std::unique_ptr<TKRVExprParser> parser = NewParser();
  parser->KeepMathResults = KeepMathResults;
  parser->FunctionPowers = FunctionPowers;
  parser->Problem = problem_;
  // Throwing here replaces the parser's own ExprSyntaxError. The message quotes the owner's text,
  // while line and column count in the substituted text given to Execute.
  parser->OnError = [this](TKRVExprParser&, const ParseError& error) {
    errorColumn_ = error.Column;
    errorLine_ = error.Line;
    throw KrvError(ExpressionSyntaxErrorMessage(text_, error));
  };
  parser->OnSymbol = OnSymbol;
  parser->OnSymbolValue = OnSymbolValue;
  parser->OnInputValue = onInputValue_;
  parser->OnNamedObject = onNamedObject_;
  errorColumn_ = 0;
  errorLine_ = 0;

  // Bars are marked in a copy, |x| becoming |x?, because expandedText_ is compared with the next
  // substitution. Stored with its marks, a text with bars would look changed and be parsed again
  // at each use.
  QString marked = expandedText_;
  TKRVExprParser::MarkAbsBars(marked);
  parser->Execute(marked);
  tree_ = std::move(parser->Root);
}

bool TKRVExpression::TakeShelvedTree(const QString& source) {
  ShelvedTree& shelf = shelved_[Unformatted ? 1 : 0];
  if (!shelf.tree || shelf.expandedText != source || shelf.keepMathResults != KeepMathResults ||
      shelf.functionPowers != FunctionPowers) {
    return false;
  }
  tree_ = std::move(shelf.tree);
  expandedText_ = std::move(shelf.expandedText);
  shelf = {};
  errorColumn_ = 0;
  errorLine_ = 0;
  return true;
}

template <typename Result, typename Evaluation>
Result TKRVExpression::OnTree(Evaluation evaluate, bool substituteAgain) {
  const EvaluationBudgetScope budget;
  // A tree parsed from the text itself stays up to date while the text does.
  if (!tree_ || (substituteAgain && ExpandReferences && problem_)) Parse();
  // This copy keeps the tree alive if a callback invalidates the holder during the evaluation.
  const std::shared_ptr<const TKRVExpr> tree = tree_;
  // Parse stays outside the try so that its syntax errors keep their own message. Circular
  // references pass unwrapped; other standard exceptions get the evaluation message.
  try {
    return evaluate(tree.get());
  } catch (const TKRVCircularReferenceException&) {
    throw;
  } catch (const std::exception& error) {
    throw KrvError(ExpressionEvaluationErrorMessage(text_, ExceptionMessage(error)));
  }
}

namespace {

Variant TreeValue(const TKRVExpr* tree) { return tree ? tree->Evaluate() : Variant::Null(); }

}  // namespace

Variant TKRVExpression::Evaluate() { return OnTree<Variant>(TreeValue); }

Variant TKRVExpression::EvaluateAsParsed() { return OnTree<Variant>(TreeValue, false); }

bool TKRVExpression::EvaluateBoundAsParsed(double& value) const {
  if (!tree_) return false;
  const RealProgramCache* program = tree_->NumberProgram();
  return program && program->EvaluateBound(*tree_, value);
}

Variant TKRVExpression::EvaluateText() {
  return OnTree<Variant>([](const TKRVExpr* tree) { return tree ? tree->EvaluateAsText() : Variant::Null(); });
}

QString TKRVExpression::GetText() {
  return OnTree<QString>([](const TKRVExpr* tree) { return tree ? tree->GetText(false) : Variant::Null().toText(); });
}

Variant TKRVExpression::EvaluateUnformatted() {
  // Puts the option back as it was found, also when the evaluation fails. A holder that
  // substitutes references parses another text for each reading: it leaves no tree, and
  // the trees of both readings are shelved for the next parse. Any other holder parses
  // the same text into the same tree for both, which it keeps.
  class UnformattedOption {
   public:
    explicit UnformattedOption(TKRVExpression& holder)
        : holder_(holder), previous_(holder.Unformatted), shelves_(holder.ExpandReferences && holder.problem_) {
      // With Unformatted off before the call, this puts the formatted tree in slot 0; Parse may
      // then take slot 1, and the destructor returns that tree there before restoring the option.
      // The next Evaluate finds slot 0 again if its substituted text and parser options are
      // unchanged.
      if (shelves_) holder_.ShelveTree();
      holder_.Unformatted = true;
    }
    ~UnformattedOption() {
      if (shelves_) holder_.ShelveTree();
      holder_.Unformatted = previous_;
    }
    UnformattedOption(const UnformattedOption&) = delete;
    UnformattedOption& operator=(const UnformattedOption&) = delete;

   private:
    TKRVExpression& holder_;
    bool previous_;
    bool shelves_;
  };

  const ScopedUnformattedEvaluation unformattedReads;
  const UnformattedOption option(*this);
  return Evaluate();
}

}  // namespace krv
