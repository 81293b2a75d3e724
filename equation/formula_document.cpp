/*
 * Holds a formula's tree together with the settings its rows use, and turns markup and typed
 * characters into nodes. SetMarkup clears the tree and lets the parser fill it again, and a flag
 * records whether the tree still matches the stored text. Measuring lends one prepared tokenizer
 * to the whole walk. Hosted boxes are also listed in a flat registry of plain pointers that owns
 * nothing, so a box has to leave the registry before it is destroyed.
 */
#include "equation/formula_document.h"

#include <QSet>
#include <QWidget>
#include <utility>

#include "equation/caret_events.h"
#include "equation/char_node.h"
#include "equation/input_box.h"
#include "equation/markup_parser.h"
#include "equation/operator_node.h"
#include "equation/text_run.h"
#include "equation/utils.h"
#include "platform/errors.h"
#include "platform/rtl/convert.h"

namespace krv {

// This order is not alphabetical; SortedUniqueNames prepares a sorted copy for the lookup list.
const QStringList& TQXEqDocument::FunctionNames() {
  static const QStringList names = {
      "abs",     "sin",     "cos",     "tan",     "arcsin",   "arccos",   "arctan",  "sinh",
      "cosh",    "tanh",    "arcsinh", "arccosh", "arctanh",  "ln",       "log",     "exp",
      "e",       "i",       "sec",     "csc",     "cot",      "arcsec",   "arccsc",  "arccot",
      "csch",    "sech",    "coth",    "arccoth", "arcsech",  "arccsch",  "sen",     "tg",
      "cosec",   "cotg",    "senh",    "tgh",     "cosech",   "cotgh",    "arcsen",  "arctg",
      "arccosec", "arccotg", "arcsenh", "arctgh", "arccosech", "arccotgh"};
  return names;
}

// Appends to the caller's list without clearing it or checking for repeats.
void TQXEqDocument::FillFunctionNames(QStringList& names) { names += FunctionNames(); }

namespace {

// The names without repeats (the first spelling of a name in any letter case stays),
// sorted without regard to letter case.
QStringList SortedUniqueNames(const QStringList& names) {
  QStringList sorted;
  QSet<QString> seen;
  for (const QString& name : names) {
    // The case-folded form serves only as the key, and the name keeps its spelling: "Tan", "sin",
    // "tan" gives "sin", "Tan".
    const QString folded = name.toCaseFolded();
    if (seen.contains(folded)) continue;
    seen.insert(folded);
    sorted << name;
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return sorted;
}

}  // namespace

TQXEqDocument::TQXEqDocument() {
  BecomeDocument(this);
  // Every formula starts with the built-in names: they are sorted and indexed once for all.
  static const auto builtInNames = std::make_shared<const TQXEqFunctionNames>(SortedUniqueNames(FunctionNames()));
  // The list is const and shared between documents; SetFunctionList swaps this document's pointer
  // and leaves the others' names alone.
  functionNames_ = builtInNames;
  SetFont(DefaultFormulaFont());
}

// Members of this class are destroyed before the base destructor runs, so leaving the children to
// the base would free them after inputBoxes_ is gone.
TQXEqDocument::~TQXEqDocument() {
  // The children go while the box registry still exists.
  FreeChildren();
}

// Besides the tree and font, only the settings assigned here are carried over. Callbacks, number
// formats and colours start at their defaults, and CopySettings brings them across when a copy has
// to replace its source.
std::unique_ptr<TQXEqNode> TQXEqDocument::Clone() const {
  auto copy = std::make_unique<TQXEqDocument>();
  copy->editable_ = editable_;
  copy->emptyBoxPen_ = emptyBoxPen_;
  copy->emptyBoxBrush_ = emptyBoxBrush_;
  copy->functionNames_ = functionNames_;
  copy->italicizeVariables_ = italicizeVariables_;
  copy->SetFont(GetFont());
  copy->CopyChildren(*this);
  return copy;
}

// Writes the fields directly instead of through the setters, so the caches are dropped once at the
// end and not once for each changed setting.
void TQXEqDocument::CopySettings(const TQXEqDocument& other) {
  emptyBoxPen_ = other.emptyBoxPen_;
  emptyBoxBrush_ = other.emptyBoxBrush_;
  italicizeVariables_ = other.italicizeVariables_;
  useSymbolFont_ = other.useSymbolFont_;
  numberColor_ = other.numberColor_;
  varColor_ = other.varColor_;
  unmatchedParenColor_ = other.unmatchedParenColor_;
  allowCommaNumbers_ = other.allowCommaNumbers_;
  allowDollarNumbers_ = other.allowDollarNumbers_;
  allowNegParens_ = other.allowNegParens_;
  interpretFunctions_ = other.interpretFunctions_;
  functionNames_ = other.functionNames_;
  editable_ = other.editable_;
  authoring_ = other.authoring_;
  currencyType_ = other.currencyType_;
  siComma_ = other.siComma_;
  siCommaChar_ = other.siCommaChar_;
  siCommaDecimal_ = other.siCommaDecimal_;
  syntaxColoring_ = other.syntaxColoring_;
  OnGetVarText = other.OnGetVarText;
  OnVarExists = other.OnVarExists;
  OnCreateControl = other.OnCreateControl;
  Invalidate();
}

// After the base has removed the children, any pointers left in the registry are dropped, and the
// mark makes SetMarkup read even an unchanged text again.
void TQXEqDocument::Clear() {
  TQXEqRow::Clear();
  inputBoxes_.clear();
  MarkupEdited();
}

// An unchanged value returns early and keeps the measured caches, so setting the same value
// repeatedly costs no new layout.
void TQXEqDocument::StoreAndInvalidate(bool& setting, bool value) {
  if (value == setting) return;
  setting = value;
  Invalidate();
}

void TQXEqDocument::SetItalicizeVariables(bool value) { StoreAndInvalidate(italicizeVariables_, value); }

void TQXEqDocument::SetUseSymbolFont(bool value) { StoreAndInvalidate(useSymbolFont_, value); }

void TQXEqDocument::SetInterpretFunctions(bool value) { StoreAndInvalidate(interpretFunctions_, value); }

void TQXEqDocument::SetSyntaxColoring(bool value) { StoreAndInvalidate(syntaxColoring_, value); }

// Replaces the whole list, so names missing from `names`, built-in ones included, are no longer in
// it.
void TQXEqDocument::SetFunctionList(const QStringList& names) {
  functionNames_ = std::make_shared<const TQXEqFunctionNames>(SortedUniqueNames(names));
}

void TQXEqDocument::SetMarkup(const QString& text) {
  if (text == markup_ && !markupFailed_) return;
  Clear();
  // Stored before parsing because ParserError quotes markup_ in its message.
  markup_ = text;
  // Raised before the parser runs: ParserError throws, and an exception passing through here skips
  // the line that lowers the flag. A false result from Execute leaves it raised too.
  markupFailed_ = true;
  TQXEqParser parser(*this);
  parser.OnError = [this](const TQXEqParser& p, const TQXEqParserError& error) { ParserError(p, error); };
  if (parser.Execute(text)) markupFailed_ = false;
}

void TQXEqDocument::ParserError(const TQXEqParser& /*parser*/, const TQXEqParserError& error) {
  // The column is reported one lower than the parser gives it: an error at Column 5 reads "near
  // column 4".
  throw KrvError(QStringLiteral("Error in expression: ") + markup_ + QStringLiteral("\r\n") +
                 TQXEqParser::ErrorMessage(error.Code, error.Data) + QStringLiteral(" near column ") +
                 QString::number(error.Column - 1));
}

QChar TQXEqDocument::CommaChar() const {
  return siComma_ && allowCommaNumbers_ ? siCommaChar_ : QChar(u',');
}

// The QPointer turns null when the widget is destroyed, and the cast passes that null on, so
// callers have to allow for no container.
QWidget* TQXEqDocument::Container() const { return qobject_cast<QWidget*>(container_.data()); }

void TQXEqDocument::SetContainer(QWidget* container) { container_ = container; }

QString TQXEqDocument::FormatNumber(const QString& mask, double value) const {
  TNumberMask record = ParseNumberMask(mask);
  // Set after parsing, so that the document's separator settings override what the mask text gave.
  record.SIComma = siComma_;
  record.SICommaChar = siCommaChar_;
  record.SICommaDecimal = siCommaDecimal_;
  return FormatByMaskRecord(record, currencyType_, value);
}

QString TQXEqDocument::SourceNumberText(const QString& shown) const {
  return krv::SourceNumberText(shown, CommaChar(), siCommaDecimal_);
}

QString TQXEqDocument::ShownNumberText(const QString& source) const {
  return krv::ShownNumberText(source, CommaChar(), siCommaDecimal_);
}

std::optional<QString> TQXEqDocument::CNumText(const QString& source) const {
  const std::optional<double> value = rtl::TryStrToFloat(source);
  if (!value) return std::nullopt;
  const qsizetype point = source.indexOf(u'.');
  // One "#" is added for each character after the point: "1234.56" has its point at 4 and size 7,
  // so 7 - 4 - 1 = 2 gives "#,###.##". A text without a point gets no decimal part.
  const QString mask = point < 0 ? QStringLiteral("#,###")
                                 : QStringLiteral("#,###.") + QString(source.size() - point - 1, QChar(u'#'));
  return FormatNumber(mask, *value);
}

void TQXEqDocument::SetUpTokenizer(TQXEqTextParser& tokenizer) const {
  tokenizer.AllowCommaNumbers = allowCommaNumbers_;
  tokenizer.AllowDollarNumbers = allowDollarNumbers_;
  tokenizer.AllowNegParens = allowNegParens_;
  tokenizer.CurrencyType = currencyType_;
  tokenizer.OnVarExists = OnVarExists;
  tokenizer.SIComma = siComma_;
  tokenizer.SICommaChar = siCommaChar_;
  tokenizer.SICommaDecimal = siCommaDecimal_;
  if (interpretFunctions_) {
    tokenizer.SetFunctionNames(functionNames_);
  } else {
    // Clears names left from an earlier use, so a reused tokenizer does not go on recognizing
    // functions after the setting is off.
    tokenizer.ClearFunctionList();
  }
}

TQXEqMetrics TQXEqDocument::CalcMetrics() {
  // Hundreds of rows measure in one walk: setting a tokenizer up for each would cost
  // more than cutting their runs. The settings cannot change while the walk runs.
  TQXEqTextParser tokenizer;
  SetUpTokenizer(tokenizer);
  // Puts the previous pointer back on every way out, exceptions included. It is declared after the
  // tokenizer and therefore destroyed before it, so measuringTokenizer_ never points to a dead
  // object.
  struct Lent {
    TQXEqTextParser*& slot;
    TQXEqTextParser* previous;
    ~Lent() { slot = previous; }
  } lent{measuringTokenizer_, std::exchange(measuringTokenizer_, &tokenizer)};
  return TQXEqRow::CalcMetrics();
}

// The tests run from special to general and the first match decides, so their order matters.
// Operators come first, and what remains of printable ASCII becomes a plain TQXEqChar.
std::unique_ptr<TQXEqNode> TQXEqDocument::NodeForChar(QChar ch) const {
  int code = 0;
  if (CharToOperator(ch, code)) return std::make_unique<TQXEqOp>(code);
  // Has to precede the bracket test, which could otherwise claim the parentheses; as text they can
  // join a run that the tokenizer reads as one number.
  if (allowNegParens_ && (ch == u'(' || ch == u')')) return std::make_unique<TQXEqText>(QString(ch));
  if (IsBracketChar(ch)) return std::make_unique<TQXEqParen>(ch);
  if (ch == u' ') {
    // When the space is the thousands separator it has to stay in the text run, so that "1 234"
    // can be read as one number.
    if (CommaChar() == u' ') return std::make_unique<TQXEqText>(QStringLiteral(" "));
    return std::make_unique<TQXEqChar>(ch);
  }
  if (IsTextRunChar(ch)) return std::make_unique<TQXEqText>(QString(ch));
  if (ch >= u'!' && ch <= u'~') return std::make_unique<TQXEqChar>(ch);
  return nullptr;
}

// Without a callback the result is null even if there is no container; the container is required
// only once a control is really to be made.
QWidget* TQXEqDocument::CreateControl(const QString& boxName) {
  if (!OnCreateControl) return nullptr;
  if (!Container()) throw KrvError("EqDocument needs a container to create a control.");
  return OnCreateControl(*this, boxName);
}

TQXEqObject* TQXEqDocument::Objects(int index) const {
  // The cast is unchecked, so only TQXEqObject nodes may be registered, and `index` has to be from
  // 0 to ObjectCount() - 1.
  return static_cast<TQXEqObject*>(inputBoxes_.at(index));
}

TQXEqObject* TQXEqDocument::ObjectForControl(const QWidget* control) const {
  // Without this test a null argument would match the first box that has no control yet.
  if (!control) return nullptr;
  for (TQXEqNode* node : inputBoxes_) {
    auto* box = static_cast<TQXEqObject*>(node);
    if (box->Control() == control) return box;
  }
  return nullptr;
}

void TQXEqDocument::SetObjectDescent(const QWidget* control, int offset) {
  if (TQXEqObject* box = ObjectForControl(control)) box->SetBaselineOffset(offset);
}

// Does not look for duplicates; RegisterInputBoxes avoids them by unregistering first.
void TQXEqDocument::RegisterObject(TQXEqNode* box) { inputBoxes_.append(box); }

void TQXEqDocument::UnregisterObject(TQXEqNode* box) { inputBoxes_.removeAll(box); }

void TQXEqDocument::RegisterInputBoxes(TQXEqNode* subtree) {
  if (subtree->IsInputBox()) {
    // Removing before appending also moves a known box: with A, B, C registered, entering a
    // subtree that holds A gives B, C, A.
    UnregisterObject(subtree);
    RegisterObject(subtree);
  }
  // Not an alternative to the box test: a node that is both a box and a list is registered and
  // then searched as well.
  if (subtree->IsList()) {
    auto* list = static_cast<TQXEqList*>(subtree);
    for (int i = 0; i < list->Count(); ++i) RegisterInputBoxes(list->Items(i));
  }
}

void TQXEqDocument::UnregisterInputBoxes(TQXEqNode* subtree) {
  // Spares the walk when there is nothing to remove, and is tested again at each level, so the
  // search ends early once the last box is gone.
  if (inputBoxes_.isEmpty()) return;
  if (subtree->IsInputBox()) UnregisterObject(subtree);
  if (subtree->IsList()) {
    auto* list = static_cast<TQXEqList*>(subtree);
    for (int i = 0; i < list->Count(); ++i) UnregisterInputBoxes(list->Items(i));
  }
}

bool TQXEqDocument::FindBoxRow(TQXEqList* list, int& index, int direction) {
  if (!list) return false;
  // The upper limit is Count(), not the last index, so that a backward search from past the end
  // still tries the last child: with 3 children, index 9 becomes 3 and the search tries 2, 1, 0.
  const int start = std::clamp(index, 0, list->Count());
  auto isBox = [list](int i) {
    auto* row = dynamic_cast<TQXEqRow*>(list->Items(i));
    return row && row->HasMargin();
  };
  if (direction == TQXEqCaretEvent::kNextBox) {
    // The start itself is skipped, so a search from 0 begins at child 1; a negative index is
    // clamped to 0 and behaves the same.
    for (int i = start + 1; i < list->Count(); ++i) {
      if (isBox(i)) {
        index = i;
        return true;
      }
    }
  } else if (direction == TQXEqCaretEvent::kPreviousBox) {
    for (int i = start - 1; i >= 0; --i) {
      if (isBox(i)) {
        index = i;
        return true;
      }
    }
  }
  // Reached when no box lies that way or the direction is neither of the two; `index` then keeps
  // the caller's value.
  return false;
}

}  // namespace krv
