#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

#include "equation/row.h"
#include "core/text_tokenizer.h"

class QObject;
class QWidget;

namespace krv {

class TQXEqDocument;
class TQXEqObject;
class TQXEqParser;
struct TQXEqParserError;

using TQXEqGetVarTextEvent =
    std::function<void(TQXEqDocument& sender, const QString& variableName, QString& varText)>;
using TQXEqCreateControlEvent = std::function<QWidget*(TQXEqDocument& document, const QString& boxName)>;

// One typeset formula: the root row of the node tree, with the settings that decide
// how text runs are tokenized, coloured and written back, the registry of hosted input
// boxes, and the factory of the nodes of typed characters.
class TQXEqDocument : public TQXEqRow {
 public:
  // The built-in function names, in their fixed order.
  static const QStringList& FunctionNames();
  static void FillFunctionNames(QStringList& names);

  TQXEqDocument();
  ~TQXEqDocument() override;

  std::unique_ptr<TQXEqNode> Clone() const override;
  void Clear() override;
  // Measures the whole tree with one tokenizer set up for every row in it.
  TQXEqMetrics CalcMetrics() override;
  // Takes every setting and callback of `other` (not its tree, font or Container): an
  // undo snapshot replacing a document keeps what its owner set up.
  void CopySettings(const TQXEqDocument& other);

  // --- settings -----------------------------------------------------------------
  const CanvasPen& EmptyBoxPen() const { return emptyBoxPen_; }
  void SetEmptyBoxPen(const CanvasPen& pen) { emptyBoxPen_ = pen; }
  const CanvasBrush& EmptyBoxBrush() const { return emptyBoxBrush_; }
  void SetEmptyBoxBrush(const CanvasBrush& brush) { emptyBoxBrush_ = brush; }
  bool ItalicizeVariables() const { return italicizeVariables_; }
  void SetItalicizeVariables(bool value);
  bool UseSymbolFont() const { return useSymbolFont_; }
  void SetUseSymbolFont(bool value);
  // Colours are 0x00BBGGRR.
  quint32 NumberCOlor() const { return numberColor_; }
  void SetNumberCOlor(quint32 color) { numberColor_ = color; }
  quint32 VarCOlor() const { return varColor_; }
  void SetVarCOlor(quint32 color) { varColor_ = color; }
  quint32 UnMatchedParenColor() const { return unmatchedParenColor_; }
  void SetUnMatchedParenColor(quint32 color) { unmatchedParenColor_ = color; }
  bool AllowCommaNumbers() const { return allowCommaNumbers_; }
  void SetAllowCommaNumbers(bool value) { allowCommaNumbers_ = value; }
  bool AllowDollarNumbers() const { return allowDollarNumbers_; }
  void SetAllowDollarNumbers(bool value) { allowDollarNumbers_ = value; }
  bool AllowNegParens() const { return allowNegParens_; }
  void SetAllowNegParens(bool value) { allowNegParens_ = value; }
  bool InterpretFunctions() const { return interpretFunctions_; }
  void SetInterpretFunctions(bool value);
  // Sorted, letter case ignored, without duplicates.
  const QStringList& FunctionList() const { return functionNames_->Names(); }
  void SetFunctionList(const QStringList& names);
  bool Editable() const { return editable_; }
  void SetEditable(bool value) { editable_ = value; }
  bool Authoring() const { return authoring_; }
  void SetAuthoring(bool value) { authoring_ = value; }
  TQXEqCurrency CurrencyType() const { return currencyType_; }
  void SetCurrencyType(TQXEqCurrency currency) { currencyType_ = currency; }
  bool SIComma() const { return siComma_; }
  void SetSIComma(bool value) { siComma_ = value; }
  QChar SICommaChar() const { return siCommaChar_; }
  void SetSICommaChar(QChar c) { siCommaChar_ = c; }
  bool SICommaDecimal() const { return siCommaDecimal_; }
  void SetSICommaDecimal(bool value) { siCommaDecimal_ = value; }
  // The thousands separator: SICommaChar when SIComma and AllowCommaNumbers are set.
  QChar CommaChar() const;
  bool SyntaxColoring() const { return syntaxColoring_; }
  void SetSyntaxColoring(bool value);
  QWidget* Container() const;
  void SetContainer(QWidget* container);

  TQXEqGetVarTextEvent OnGetVarText;
  TQXEqVarExistsEvent OnVarExists;
  TQXEqCreateControlEvent OnCreateControl;

  // The markup text last given to the document.
  const QString& Markup() const { return markup_; }
  // Reads formula markup into the document, replacing its tree. The text given last
  // is read only once, unless reading it failed (a failed text raises again) or the
  // tree was cleared or edited since.
  void SetMarkup(const QString& text);
  // The tree no longer holds what Markup() says: the next SetMarkup reads its text.
  void MarkupEdited() { markupFailed_ = true; }
  // The markup parser's error handler: raises "Error in expression: ..." with the
  // error's text and column.
  void ParserError(const TQXEqParser& parser, const TQXEqParserError& error);

  // --- typing -------------------------------------------------------------------
  // The leaf for a typed character, or none when the character is refused.
  std::unique_ptr<TQXEqNode> NodeForChar(QChar ch) const;

  // --- input boxes --------------------------------------------------------------
  // The hosted control of a box, made by OnCreateControl (none without it).
  QWidget* CreateControl(const QString& boxName);
  int ObjectCount() const { return static_cast<int>(inputBoxes_.size()); }
  const QList<TQXEqNode*>& InputBoxes() const { return inputBoxes_; }
  TQXEqObject* Objects(int index) const;
  // The box whose control `control` is; none when no box hosts it.
  TQXEqObject* ObjectForControl(const QWidget* control) const;
  // The host tells where a control's baseline lies: `offset` is minus its descent.
  void SetObjectDescent(const QWidget* control, int offset);
  void RegisterObject(TQXEqNode* box);
  void UnregisterObject(TQXEqNode* box);
  // Registers (again, at the end) every input box of a subtree entering the tree.
  void RegisterInputBoxes(TQXEqNode* subtree);
  void UnregisterInputBoxes(TQXEqNode* subtree);
  // Searches the children of `list` after `index` (direction 7) or before it
  // (direction 8, nearest first) for an inserted box; on success `index` is its index.
  static bool FindBoxRow(TQXEqList* list, int& index, int direction);

  // --- numbers ------------------------------------------------------------------
  // The value under a number mask, with the document's SI separator settings in place
  // of the mask's own.
  QString FormatNumber(const QString& mask, double value) const;
  // A shown number's text as markup stores it (group separators removed, a decimal
  // comma as "."), and back: the markup's number forms and the runs that write them
  // go through these two, so that a written number reads back as it was shown.
  QString SourceNumberText(const QString& shown) const;
  QString ShownNumberText(const QString& source) const;
  // What @CNUM shows for the number text `source`: the value grouped, with as many
  // decimals as written; none when the text is no number.
  std::optional<QString> CNumText(const QString& source) const;
  // Sets up a tokenizer with the document's number, currency, function and variable
  // settings, as rows tokenize their text runs.
  void SetUpTokenizer(TQXEqTextParser& tokenizer) const;
  // The tokenizer set up for the measuring under way, which every row of the tree cuts
  // its runs with; none when the document is not measuring (a row then sets up its own).
  TQXEqTextParser* MeasuringTokenizer() const { return measuringTokenizer_; }

 private:
  // Settings that change how every node looks drop the whole tree's caches.
  void StoreAndInvalidate(bool& setting, bool value);

  CanvasPen emptyBoxPen_;
  CanvasBrush emptyBoxBrush_;
  bool italicizeVariables_ = false;
  bool useSymbolFont_ = false;
  quint32 numberColor_ = 0xFF0000;
  quint32 varColor_ = 0xFF00FF;
  quint32 unmatchedParenColor_ = 0xFF;
  bool allowCommaNumbers_ = true;
  bool allowDollarNumbers_ = false;
  bool allowNegParens_ = false;
  bool interpretFunctions_ = false;
  std::shared_ptr<const TQXEqFunctionNames> functionNames_;
  bool editable_ = false;
  bool authoring_ = false;
  TQXEqCurrency currencyType_ = currDollar;
  bool siComma_ = false;
  QChar siCommaChar_ = QChar(u' ');
  bool siCommaDecimal_ = false;
  bool syntaxColoring_ = false;
  QPointer<QObject> container_;
  QString markup_;
  // Reading markup_ failed or is under way, or the tree changed since: the same text is
  // read again.
  bool markupFailed_ = false;
  QList<TQXEqNode*> inputBoxes_;
  TQXEqTextParser* measuringTokenizer_ = nullptr;
};

}  // namespace krv
