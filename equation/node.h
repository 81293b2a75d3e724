#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "equation/metrics.h"
#include "equation/node_pool.h"
#include "platform/canvas/canvas_style.h"
#include "platform/text/text_measurer.h"

namespace krv {

class Canvas;
class CanvasStateSaver;
class TQXEqList;
class TQXEqRow;
class TQXEqText;
class TQXEqParen;
class TQXEqComposite;
class TQXEqMarkupArguments;
class TQXEqDocument;
struct TQXEqCaretEvent;
class TQXEqNode;

// Nodes moving between lists: detached nodes owned by whoever holds the array.
using TQXEqNodeList = std::vector<std::unique_ptr<TQXEqNode>>;

// The font of every node without own font and parent, and the first font of every
// document: Times New Roman, 20 points.
const CanvasFont& DefaultFormulaFont();

// How a row places a child against the element before it.
enum class TQXEqScriptKind { None, Superscript, Subscript };

// Base of every node of a formula. A node measures itself on demand and keeps the
// result until it changes; its parent positions it (Left/Top relative to the parent's
// top-left corner). Spacing is measured in percentages of the node's em.
class TQXEqNode {
 public:
  TQXEqNode() = default;
  virtual ~TQXEqNode();
  TQXEqNode(const TQXEqNode&) = delete;
  TQXEqNode& operator=(const TQXEqNode&) = delete;
  // Nodes come and go by the thousand as formulas are read and dropped: their memory
  // is kept for the next nodes (equation/node_pool).
  static void* operator new(std::size_t size) { return AllocateNodeMemory(size); }
  static void operator delete(void* block, std::size_t size) { FreeNodeMemory(block, size); }

  // --- the node protocol --------------------------------------------------------
  virtual TQXEqMetrics CalcMetrics() = 0;
  // Places the children of a list. A leaf has nothing to place: the layout walk of a
  // list marks its leaves laid out without calling it.
  virtual void Layout() = 0;
  // Draws the node's own ink in local coordinates.
  virtual void Paint(Canvas& canvas) = 0;
  virtual void Draw(Canvas& canvas);
  virtual void Invalidate();
  virtual void Changed();
  virtual void EnsureLayout();
  // Rows place every child through the base version: it is answered inline.
  virtual void SetPosition(int x, int y) {
    left_ = x;
    top_ = y;
  }
  virtual bool Contains(int x, int y);
  // (x, y) in the parent's coordinates.
  virtual TQXEqNode* NodeAt(int x, int y);
  // Rectangles and x coordinates of the caret protocol are in document coordinates.
  virtual QRect CaretRect(int index);
  virtual int CaretIndexAtX(int x, int y);
  virtual TQXEqRow* LastCaretRow();
  virtual TQXEqRow* FirstCaretRow();
  // Inserts the nodes into the parent beside this node; returns the first of them.
  virtual TQXEqNode* InsertNodes(TQXEqNodeList nodes, int caretIndex);
  virtual QString Name() const;
  virtual void DeleteRange(TQXEqCaretEvent& event);
  virtual int CaretCount();
  virtual bool IsEmptyAfterDelete() const;
  virtual bool IsNumber() const;
  virtual void CaretHome(TQXEqRow*& row, int& caretIndex);
  virtual QRect SelectionRect(int from, int to);
  virtual void OwnFont();
  virtual void ScriptSize();
  virtual void ChangeSize(int change);
  virtual void SplitAt(int caretIndex);
  virtual std::unique_ptr<TQXEqNode> Clone() const = 0;
  virtual void WriteXML(QStringList& lines, int level) const = 0;
  virtual QString WriteMarkup() const = 0;
  virtual bool AllBracketsMatched() const;
  virtual bool AllBoxesFilled() const;
  virtual bool IsInteger() const;

  // --- what rows need to know of node kinds built on this base ------------------
  // Superscripts and subscripts answer their kind; rows raise or lower them.
  virtual TQXEqScriptKind ScriptKind() const { return TQXEqScriptKind::None; }
  // Fractions (either size) answer true; their rows 0 and 1 are numerator and
  // denominator. Rows write an integer followed by such a fraction as a mixed number.
  virtual bool IsFraction() const { return false; }
  // Input boxes answer true; the document keeps them in its InputBoxes.
  virtual bool IsInputBox() const { return false; }
  // The node as a list, a row or a text run (nullptr when it is none): type tests
  // that layout makes for every node, cheaper than dynamic_cast.
  virtual TQXEqList* AsEqList() { return nullptr; }
  virtual TQXEqRow* AsEqRow() { return nullptr; }
  virtual TQXEqText* AsEqText() { return nullptr; }
  virtual TQXEqParen* AsEqParen() { return nullptr; }
  virtual TQXEqComposite* AsEqComposite() { return nullptr; }
  // Constructs that hand out their own argument rows to the markup reader.
  virtual TQXEqMarkupArguments* AsMarkupArguments() { return nullptr; }

  // --- measuring ----------------------------------------------------------------
  // The cached metrics, measured first when needed; none while the node is measuring.
  // Layout reads them for every child of every row many times over: the cached case
  // is answered inline.
  const TQXEqMetrics* GetMetrics() { return metrics_ ? &*metrics_ : MeasureMetrics(); }
  int Width() { return MetricsOrNone().Width; }
  int Ascent() { return MetricsOrNone().Ascent; }
  int Descent() { return MetricsOrNone().Descent; }
  int Height() { return MetricsOrNone().Height(); }
  int MetricsEm() { return MetricsOrNone().Em; }
  int EmPercent(int p);

  // --- position -----------------------------------------------------------------
  int Left() const { return left_; }
  int Top() const { return top_; }
  bool LaidOut() const { return laidOut_; }
  // Left and Top after running the nearest enclosing layout that has not run yet.
  int GetLeft();
  int GetTop();
  // (x, y) in local coordinates as document coordinates.
  QPoint AbsolutePos(int x, int y);
  QPoint AbsoluteOrigin() { return AbsolutePos(0, 0); }

  // --- tree ---------------------------------------------------------------------
  TQXEqList* Parent() const { return parent_; }
  // A list (a row or a construct): AsEqList without a virtual call.
  bool IsList() const { return isList_; }
  // A row, a bracket: AsEqRow and AsEqParen without a virtual call (a row's tidy passes
  // ask it of every child).
  bool IsRow() const { return isRow_; }
  bool IsParen() const { return isParen_; }
  TQXEqDocument* Document() const { return document_; }
  TQXEqRow* ContainingRow() const;

  // --- fonts and text -----------------------------------------------------------
  const CanvasFont& GetFont() const;
  bool HasOwnFont() const { return ownFont_.has_value(); }
  // Gives the node an own copy of `font`. A node with a parent loses it again at its
  // next Invalidate, so only a document keeps a font given this way.
  void SetFont(const CanvasFont& font);
  FontMetricsInfo GetTextMetrics(const CanvasFont* font = nullptr) const;
  // Width of the text and height (ascent + descent) of the font.
  QSize TextExtent(const QString& text, const CanvasFont* font = nullptr) const;
  int TextWidth(const QString& text, const CanvasFont* font = nullptr) const;
  // The font's metrics, its em (see EmWidth) and the width of `text`, in one look-up of
  // the font: a node measures all three.
  TextMeasurer::Measures MeasureText(const QString& text, const CanvasFont* font = nullptr) const;

 protected:
  // The own font, created by OwnFont when missing.
  CanvasFont& OwnFontRef();
  // A deletion whose range reaches the start of a leaf empties the leaf: true after the
  // node is marked changed and the event modified; the leaf then clears its content.
  bool DeleteLeaf(TQXEqCaretEvent& event);
  // Takes `font`, the parent's font resized, as the own font; what was measured below
  // the node in another font is measured anew.
  void TakeSizedFont(const CanvasFont& font);
  // Takes an own copy of the parent's font with another face, `pointChange` points
  // larger (at least 1 point).
  void OwnFontFace(const QString& face, int pointChange);
  // Drops the cached metrics and the layout mark (and the own font of a child node).
  void DropCaches();
  // Marks the node, and the nodes above it up to one marked already, as holding measures.
  void MarkMeasured();
  // Selects the own font (and its colour as the pen colour) while `saved` lives.
  void SelectOwnFont(Canvas& canvas, std::optional<CanvasStateSaver>& saved) const;
  // Paints the node's own ink in its own font; the node is laid out.
  void PaintInOwnFont(Canvas& canvas);
  // Called by the document node's constructor: a document is its own document, also
  // where it stands in another one's tree.
  void BecomeDocument(TQXEqDocument* self) {
    isDocument_ = true;
    document_ = self;
  }

 private:
  friend class TQXEqList;
  friend class TQXEqRow;
  friend class TQXEqParen;

  // Measures the node (none while it is measuring already).
  const TQXEqMetrics* MeasureMetrics();
  // The metrics, or all zero while the node is measuring.
  const TQXEqMetrics& MetricsOrNone() {
    static const TQXEqMetrics none;
    const TQXEqMetrics* m = GetMetrics();
    return m ? *m : none;
  }

  TQXEqList* parent_ = nullptr;
  bool isDocument_ = false;
  // Set by lists, rows and brackets: the layout walk and a row's tidy passes tell them
  // from other nodes without a virtual call.
  bool isList_ = false;
  bool isRow_ = false;
  bool isParen_ = false;
  // The document the node is in (the node itself for a document), kept by the lists as
  // nodes come and go: measuring and writing ask for it at every node, and a walk up a
  // deep formula each time would cost the depth over again.
  TQXEqDocument* document_ = nullptr;
  std::optional<TQXEqMetrics> metrics_;
  bool measuring_ = false;
  // Set when the node measures itself and on every node above it: a subtree without it
  // holds no measures, and invalidating it has nothing to drop (a fresh tree's scripts
  // would otherwise walk the whole subtree below each of them).
  bool measuredBelow_ = false;
  int left_ = 0;
  int top_ = 0;
  // Held in the node: most text runs take one at every layout.
  std::optional<CanvasFont> ownFont_;
  // The font TakeSizedFont gave the node last, in which its subtree was measured; kept
  // through changes below, dropped when the node is invalidated.
  std::optional<CanvasFont> sizedFont_;
  bool laidOut_ = false;
};

}  // namespace krv
