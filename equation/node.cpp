/*
 * Measures, places and paints a formula node on demand, and gives the caret, deletion and font
 * behaviour that a node kind has unless it overrides it. GetMetrics fills the cached metrics, and
 * EnsureLayout builds on them by placing the children once. Changed drops these results in a node
 * and in its measured ancestors, so the next read computes them again. A child's own font goes
 * with them, because CalcMetrics may choose it afresh.
 */
#include "equation/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "equation/caret_events.h"
#include "equation/formula_document.h"
#include "equation/list.h"
#include "equation/row.h"
#include "platform/canvas/canvas.h"

namespace krv {

const CanvasFont& DefaultFormulaFont() {
  static const CanvasFont font{FontSpec{QStringLiteral("Times New Roman"), 20}, 0, 96};
  return font;
}

TQXEqNode::~TQXEqNode() = default;

void TQXEqNode::SelectOwnFont(Canvas& canvas, std::optional<CanvasStateSaver>& saved) const {
  // Without an own font nothing is saved, and the node paints with whatever font and pen the
  // canvas already holds.
  if (!ownFont_) return;
  saved.emplace(canvas);
  canvas.setFont(*ownFont_);
  CanvasPen pen = canvas.pen();
  pen.color = ownFont_->color;
  canvas.setPen(pen);
}

void TQXEqNode::Draw(Canvas& canvas) {
  EnsureLayout();
  PaintInOwnFont(canvas);
}

void TQXEqNode::PaintInOwnFont(Canvas& canvas) {
  std::optional<CanvasStateSaver> saved;
  SelectOwnFont(canvas, saved);
  Paint(canvas);
}

void TQXEqNode::DropCaches() {
  metrics_.reset();
  laidOut_ = false;
  // A node without a parent keeps its font, having nowhere to take it from again.
  if (parent_) ownFont_.reset();
}

void TQXEqNode::Invalidate() {
  DropCaches();
  sizedFont_.reset();
  // MarkMeasured stops at the first marked node, so the mark must go for the next measuring to
  // climb past here.
  measuredBelow_ = false;
}

void TQXEqNode::MarkMeasured() {
  for (TQXEqNode* node = this; node && !node->measuredBelow_; node = node->parent_) node->measuredBelow_ = true;
}

void TQXEqNode::Changed() {
  DropCaches();
  // A parent without metrics ends the climb. This also holds while the parent is measuring, so a
  // change made inside its CalcMetrics does not travel further up.
  if (parent_ && parent_->metrics_) parent_->Changed();
}

void TQXEqNode::EnsureLayout() {
  // Measuring clears laidOut_, so it has to come first. The mark is then set before Layout runs,
  // so that a nested call does not start the layout again.
  GetMetrics();
  if (!laidOut_) {
    laidOut_ = true;
    Layout();
  }
}

bool TQXEqNode::Contains(int x, int y) { return x >= 0 && x < Width() && y >= 0 && y < Height(); }

TQXEqNode* TQXEqNode::NodeAt(int x, int y) {
  EnsureLayout();
  return Contains(x - left_, y - top_) ? this : nullptr;
}

QRect TQXEqNode::CaretRect(int index) {
  const QPoint origin = AbsoluteOrigin();
  // Index 0 stands one pixel left of the node, higher ones on its last column: origin 50 and width
  // 20 give 49 and 69.
  const int x = index <= 0 ? origin.x() - 1 : origin.x() + Width() - 1;
  return QRect(x, origin.y(), 1, Height());
}

// The middle itself still counts as before the node: with origin 50 and width 20, x = 60 gives 0
// and 61 gives 1.
int TQXEqNode::CaretIndexAtX(int x, int /*y*/) { return AbsolutePos(Width() / 2, 0).x() < x ? 1 : 0; }

TQXEqRow* TQXEqNode::LastCaretRow() { return nullptr; }

TQXEqRow* TQXEqNode::FirstCaretRow() { return nullptr; }

TQXEqNode* TQXEqNode::InsertNodes(TQXEqNodeList nodes, int caretIndex) {
  if (!parent_ || nodes.empty()) return nullptr;
  // Taken before the array is moved from; moving a unique_ptr leaves the node at its address.
  TQXEqNode* first = nodes.front().get();
  if (caretIndex != 0) {
    parent_->InsertNodesAfter(std::move(nodes), this);
  } else {
    parent_->InsertNodesBefore(std::move(nodes), this);
  }
  return first;
}

QString TQXEqNode::Name() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
  // __cxa_demangle allocates with malloc, so the buffer is released with free; a null pointer
  // after a failure is fine here.
  std::free(demangled);
  const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
  return scope >= 0 ? name.mid(scope + 2) : name;
}

void TQXEqNode::DeleteRange(TQXEqCaretEvent& /*event*/) {}

bool TQXEqNode::DeleteLeaf(TQXEqCaretEvent& event) {
  // The smaller end is the start of the range, whichever way it was selected: 1 and 0 delete, 1
  // and 1 do not.
  if (std::min(event.Position, event.Anchor) != 0) return false;
  Changed();
  event.Modified = true;
  return true;
}

int TQXEqNode::CaretCount() { return 1; }

bool TQXEqNode::IsEmptyAfterDelete() const { return false; }

bool TQXEqNode::IsNumber() const { return false; }

void TQXEqNode::CaretHome(TQXEqRow*& row, int& caretIndex) {
  auto* parentRow = dynamic_cast<TQXEqRow*>(parent_);
  // Outside a row both outputs keep the caller's values.
  if (!parentRow) return;
  row = parentRow;
  caretIndex = parentRow->SlotOf(parentRow->IndexOf(this)) + CaretCount();
}

QRect TQXEqNode::SelectionRect(int /*from*/, int /*to*/) {
  return QRect(AbsoluteOrigin(), QSize(Width(), Height()));
}

void TQXEqNode::OwnFont() {
  ownFont_ = parent_ ? parent_->GetFont() : DefaultFormulaFont();
}

namespace {
// Sizes beyond this ask the font engine for glyphs of gigantic images; a formula never
// needs them.
constexpr long long kMaxFontPoints = 1000;

int ChangedPointSize(int size, long long change) {
  // The sum is made in long long, so it cannot overflow before clamping: 20 - 30 gives 1, 900 +
  // 200 gives 1000.
  return static_cast<int>(std::clamp(size + change, 1LL, kMaxFontPoints));
}
}  // namespace

void TQXEqNode::TakeSizedFont(const CanvasFont& font) {
  // A change below measures the nodes above it again, and each sizes itself anew: the
  // measures below it stay while the size is the one they were taken in (else every
  // key would measure the whole formula again once for each level above the caret).
  if (!(sizedFont_ && *sizedFont_ == font)) {
    // Must precede both assignments, as it clears sizedFont_ and, in a child, ownFont_.
    Invalidate();
    sizedFont_ = font;
  }
  // Needed for an unchanged size too: Changed drops a child's own font but leaves sizedFont_.
  ownFont_ = font;
}

void TQXEqNode::ScriptSize() {
  CanvasFont font = parent_ ? parent_->GetFont() : DefaultFormulaFont();
  // Scales the parent's size, so measuring again does not shrink it further. Nested scripts go
  // from 20 to 13, 9 and then 8, the floor.
  font.spec.pointSize = std::max(8, static_cast<int>(std::nearbyint(font.spec.pointSize * 0.66)));
  TakeSizedFont(font);
}

void TQXEqNode::ChangeSize(int change) {
  CanvasFont font = parent_ ? parent_->GetFont() : DefaultFormulaFont();
  font.spec.pointSize = ChangedPointSize(font.spec.pointSize, change);
  TakeSizedFont(font);
}

void TQXEqNode::OwnFontFace(const QString& face, int pointChange) {
  // Starts from a fresh copy of the parent's font, so pointChange does not add up over repeated
  // measuring.
  OwnFont();
  ownFont_->spec.face = face;
  ownFont_->spec.pointSize = ChangedPointSize(ownFont_->spec.pointSize, pointChange);
}

void TQXEqNode::SplitAt(int /*caretIndex*/) {}

bool TQXEqNode::AllBracketsMatched() const { return true; }

bool TQXEqNode::AllBoxesFilled() const { return true; }

bool TQXEqNode::IsInteger() const { return false; }

const TQXEqMetrics* TQXEqNode::MeasureMetrics() {
  // A request for the node's own metrics from inside CalcMetrics gets null instead of recursing.
  if (!metrics_ && !measuring_) {
    MarkMeasured();
    measuring_ = true;
    laidOut_ = false;
    // Clears the flag also when CalcMetrics throws; left set, it would keep the node from being
    // measured again.
    struct GuardReset {
      bool& flag;
      ~GuardReset() { flag = false; }
    } reset{measuring_};
    const TQXEqMetrics measured = CalcMetrics();
    metrics_ = measured;
  }
  return metrics_ ? &*metrics_ : nullptr;
}

// During the node's first measuring the em still reads as zero, so CalcMetrics must use the em it
// has just measured, as TQXEqOp does.
int TQXEqNode::EmPercent(int p) { return PercentOf(p, MetricsEm()); }

namespace {
// Runs the nearest enclosing layout that has not run yet, so that a position read
// from outside is current.
void EnsureEnclosingLayout(TQXEqNode* node) {
  TQXEqNode* top = node;
  while (top->Parent() && !top->Parent()->LaidOut()) top = top->Parent();
  // When top is the node itself, its parent is laid out or absent, and the stored position can be
  // read as it is.
  if (top != node) top->EnsureLayout();
}
}  // namespace

int TQXEqNode::GetLeft() {
  EnsureEnclosingLayout(this);
  return left_;
}

int TQXEqNode::GetTop() {
  EnsureEnclosingLayout(this);
  return top_;
}

QPoint TQXEqNode::AbsolutePos(int x, int y) {
  EnsureLayout();
  QPoint point(x, y);
  // The root's own position is added too. For example, x = 3 in a node at 10 within a root at 40
  // gives 53.
  for (TQXEqNode* node = this; node; node = node->parent_) {
    point += QPoint(node->GetLeft(), node->GetTop());
  }
  return point;
}

TQXEqRow* TQXEqNode::ContainingRow() const {
  for (TQXEqList* node = parent_; node; node = node->parent_) {
    if (node->IsRow()) return static_cast<TQXEqRow*>(node);
  }
  return nullptr;
}

// The reference may point into the own font of this node or an ancestor, so do not hold it across
// a call that drops caches.
const CanvasFont& TQXEqNode::GetFont() const {
  if (ownFont_) return *ownFont_;
  if (parent_) return parent_->GetFont();
  return DefaultFormulaFont();
}

CanvasFont& TQXEqNode::OwnFontRef() {
  if (!ownFont_) OwnFont();
  return *ownFont_;
}

void TQXEqNode::SetFont(const CanvasFont& font) {
  ownFont_ = font;
  Invalidate();
}

FontMetricsInfo TQXEqNode::GetTextMetrics(const CanvasFont* font) const {
  const CanvasFont& f = font ? *font : GetFont();
  return defaultTextMeasurer().metrics(f.spec, f.pixelsPerInch);
}

QSize TQXEqNode::TextExtent(const QString& text, const CanvasFont* font) const {
  const CanvasFont& f = font ? *font : GetFont();
  return QSize(TextWidth(text, &f), defaultTextMeasurer().metrics(f.spec, f.pixelsPerInch).height());
}

TextMeasurer::Measures TQXEqNode::MeasureText(const QString& text, const CanvasFont* font) const {
  const CanvasFont& f = font ? *font : GetFont();
  return defaultTextMeasurer().measure(f.spec, text, f.pixelsPerInch);
}

int TQXEqNode::TextWidth(const QString& text, const CanvasFont* font) const {
  const CanvasFont& f = font ? *font : GetFont();
  return defaultTextMeasurer().textWidth(f.spec, text, f.pixelsPerInch);
}

}  // namespace krv
