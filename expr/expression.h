#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "expr/expr_node.h"
#include "expr/reference_nodes.h"

namespace krv {

class TKRVExprParser;

// Grows at every change of any holder's text and of any constraint's parts, in every
// exercise: what a generation keeps of constraints between generations holds while this
// counts the same, which spares reading every constraint at every draw to confirm it.
inline std::uint64_t expressionEditCount = 0;
// Grows an owner's count of changes, and expressionEditCount with it.
inline void GrowEditCount(std::uint64_t& count) {
  ++count;
  ++expressionEditCount;
}

class TKRVExpression;

// OnCreateParser: the parser a holder parses with; null is refused.
using TKRVCreateParserEvent = std::function<std::unique_ptr<TKRVExprParser>(TKRVExpression& holder)>;

// Holder of one text of the expression language bound to an exercise document: the one
// object through which every subsystem keeps, parses and evaluates expressions
// (constraints, answers, conditions, plots, transforms...). It substitutes the
// document's "~" references, parses lazily, keeps the tree and evaluates it; its owner
// sees a text in and a value or a text out, and two fixed messages when something fails:
//   "Error in expression: <text>\r\n<message> near column <ErrorColumn - 1>"
//   "Error evaluating expression: <text>\r\n<message>"
// (the source text as the owner set it). Exceptions of OnSymbol, OnNamedObject and the
// parser's own node checks end a parse as they were raised.
class TKRVExpression {
 public:
  // Every option off and an empty text.
  explicit TKRVExpression(TKRVProblem* problem = nullptr);
  TKRVExpression(TKRVProblem* problem, const QString& text);
  // EmptyIsZero and ExpandReferences on: the form most owners use.
  static TKRVExpression CreateDefault(TKRVProblem* problem);
  TKRVExpression(TKRVExpression&&) = default;
  TKRVExpression& operator=(TKRVExpression&&) = default;
  virtual ~TKRVExpression();

  // Takes the document, the text, EmptyIsZero and ExpandReferences of the source and
  // nothing else (no callback, no other option); the cached tree is dropped.
  void Assign(const TKRVExpression& source);

  TKRVProblem* Problem() const { return problem_; }
  // Binds the holder to another document; the tree, which refers to the old one, is
  // dropped.
  void SetProblem(TKRVProblem* problem);
  // The text exactly as the owner set it.
  const QString& Text() const { return text_; }
  // A different text (compared exactly) drops the tree; the same text keeps it.
  void SetText(const QString& text);
  // Grows at every change of the text (another text set, Assign, a holder assigned over
  // this one), so that an owner tells whether the text changed by one comparison.
  std::uint64_t TextChanges() const { return textChanges_.Value(); }
  // Counts the text's changes in `count` from now on, which the owner may share among
  // several holders and grow itself: TextChanges is then that count.
  void ShareTextChanges(std::shared_ptr<std::uint64_t> count) { textChanges_.shared = std::move(count); }
  // Drops the tree and the substituted text.
  void Invalidate();
  // Both drop the tree, which holds the callbacks it was built with.
  void SetOnInputValue(TKRVInputValueEvent handler);
  void SetOnNamedObject(TKRVNamedObjectEvent handler);
  // The text is blank (nothing but blanks and control characters).
  bool IsEmpty() const;

  // Brings the tree up to date: substitutes the references again (when ExpandReferences
  // and a document) and parses when the result differs from the last one parsed, or when
  // there is no tree. A blank text with EmptyIsZero is the integer 0 without parsing.
  void Parse();
  // The tree's value, its value as text, its display text (references shown as values).
  Variant Evaluate();
  // Evaluate on the tree as the last Parse left it, without substituting the references
  // again (parsing first only when there is no tree): for a run of evaluations between
  // which no value the text refers to can change, such as the samples of one drawing.
  Variant EvaluateAsParsed();
  // EvaluateAsParsed's number, when the tree is a program of real arithmetic on
  // constants and bound numbers alone (true): for the samples of a drawing, without the
  // bookkeeping of an evaluation that may read values or lists. False, with nothing
  // evaluated, when the caller evaluates another way (no tree, another tree, or its first
  // evaluation still to come); a failure of the arithmetic raises its own error, not the
  // evaluation's message.
  bool EvaluateBoundAsParsed(double& value) const;
  // The tree as the last Parse left it (null before one), which EvaluateAsParsed
  // evaluates: a caller that runs its program itself keeps it alive while it does.
  std::shared_ptr<const TKRVExpr> ParsedTree() const { return tree_; }
  Variant EvaluateText();
  QString GetText();
  // Evaluate with every variable read through its unformatted value: Unformatted and the
  // process-wide unformatted-read switch are on while it runs and as before afterwards;
  // a holder that substitutes references keeps no tree.
  Variant EvaluateUnformatted();

  // The substituted text of the cached tree; empty while there is none.
  const QString& ExpandedText() const { return expandedText_; }
  // Position of the last syntax error as the parser counts it (on the first line the
  // first character is column 2); 0 after a parse without error.
  int ErrorColumn() const { return errorColumn_; }
  int ErrorLine() const { return errorLine_; }
  // The cached tree (borrowed), null until Parse has built one.
  const TKRVExpr* Tree() const { return tree_.get(); }
  // The cached tree gives the same value at every evaluation while the holder keeps it:
  // a number or a text without "~" written out, perhaps with a minus, and no reference
  // substituted into it.
  bool TreeIsFixedValue() const;

  // Options and callbacks; they take effect at the next parse (an owner that changes
  // them once a tree is cached calls Invalidate).
  bool EmptyIsZero = false;
  // Substitute the document's "~" references before parsing and again at every use
  // (known to some callers as SubstituteReferences).
  bool ExpandReferences = false;
  bool ParenthesizeValues = false;  // substituted variable values in parentheses
  bool KeepMathResults = false;     // math-server results substituted unchanged; also for the parser
  bool Unformatted = false;         // variables substituted through their unformatted values
  bool FunctionPowers = false;      // handed to the parser
  TKRVSymbolEvent OnSymbol;
  TKRVSymbolValueEvent OnSymbolValue;
  TKRVCreateParserEvent OnCreateParser;

 private:
  int SubstitutionFlags() const;
  // Drops the tree and its substituted text, keeping the shelved ones.
  void DropTree();
  // Puts the tree aside for its reading of the variables and leaves none.
  void ShelveTree();
  // Takes back the shelved tree of this reading when it was parsed from `source` with
  // the same options.
  bool TakeShelvedTree(const QString& source);
  std::unique_ptr<TKRVExprParser> NewParser();
  // The value of `evaluate` on the tree; a failure becomes the evaluation message.
  template <typename Result, typename Evaluation>
  Result OnTree(Evaluation evaluate, bool substituteAgain = true);

  TKRVProblem* problem_ = nullptr;
  QString text_;
  // Shared so that a tree still being evaluated outlives an Invalidate that a callback
  // or a nested evaluation runs meanwhile.
  std::shared_ptr<const TKRVExpr> tree_;
  QString expandedText_;
  // The trees put aside by EvaluateUnformatted, one for each reading of the variables
  // (index: Unformatted); Parse takes one back while its substituted text and the
  // parser's options are the same. Invalidate drops them with the tree.
  struct ShelvedTree {
    std::shared_ptr<const TKRVExpr> tree;
    QString expandedText;
    bool keepMathResults = false;
    bool functionPowers = false;
  };
  ShelvedTree shelved_[2];
  int errorColumn_ = 0;
  int errorLine_ = 0;
  TKRVInputValueEvent onInputValue_;
  TKRVNamedObjectEvent onNamedObject_;
  // The holder's own count, or the shared one. A holder moved into this one brings
  // another text: the count still grows. A holder moved from keeps sharing its count.
  struct TextChangeCount {
    std::uint64_t own = 0;
    std::shared_ptr<std::uint64_t> shared;
    TextChangeCount() = default;
    TextChangeCount(TextChangeCount&& other) noexcept : own(other.own), shared(other.shared) {}
    TextChangeCount& operator=(TextChangeCount&& other) noexcept {
      own = own > other.own ? own : other.own;
      Grow();
      return *this;
    }
    std::uint64_t Value() const { return shared ? *shared : own; }
    void Grow() { GrowEditCount(shared ? *shared : own); }
  };
  TextChangeCount textChanges_;
};

}  // namespace krv
