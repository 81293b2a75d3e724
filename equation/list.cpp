/*
 * Owns the ordered children of a formula node and keeps each child's parent, its document and that
 * document's register of input boxes in step with the list. Adding puts a node into the list
 * first, then sets its parent and document, registers its boxes and marks it changed; the removing
 * methods unregister boxes while the document can still be found. Layout, drawing and hit testing
 * run down from a list to its children, while caret moves that run off either end go up to the
 * parent.
 */
#include "equation/list.h"

#include <algorithm>
#include <optional>

#include "equation/caret_events.h"
#include "equation/formula_document.h"
#include "equation/row.h"
#include "platform/canvas/canvas.h"
#include "platform/errors.h"

namespace krv {

namespace {
constexpr size_t kInitialCapacity = 8;
}  // namespace

void TQXEqList::SetDocumentOf(TQXEqNode& node, TQXEqDocument* document) {
  // A document is its own, and the nodes below it are in it.
  if (node.isDocument_) return;
  // A subtree is in one document: where its top is in this one already, so is the rest.
  if (node.document_ == document) return;
  node.document_ = document;
  if (node.isList_) {
    for (auto& child : static_cast<TQXEqList&>(node).children_) SetDocumentOf(*child, document);
  }
}

TQXEqList::~TQXEqList() { FreeChildren(); }

void TQXEqList::Draw(Canvas& canvas) {
  // Measured first, so that a font the node takes while measuring is the one selected.
  // Each child lays itself out as it is drawn: laying out the whole subtree here again
  // would visit each node once for every list above it.
  TQXEqNode::EnsureLayout();
  {
    std::optional<CanvasStateSaver> saved;
    SelectOwnFont(canvas, saved);
    PaintChildren(canvas);
  }
  PaintInOwnFont(canvas);
}

// The flag is read before the base call, so the choice rests on its value on entry whatever that
// call does to it. Without anything measured below, the walk stops here, which keeps repeated
// invalidation of a large subtree cheap.
void TQXEqList::Invalidate() {
  const bool measuredBelow = measuredBelow_;
  TQXEqNode::Invalidate();
  if (!measuredBelow) return;
  for (auto& child : children_) child->Invalidate();
}

void TQXEqList::EnsureLayout() {
  TQXEqNode::EnsureLayout();
  for (size_t i = 0; i < children_.size(); ++i) {
    TQXEqNode& child = *children_[i];
    if (child.isList_) {
      static_cast<TQXEqList&>(child).EnsureLayout();
    } else {
      child.GetMetrics();
      child.laidOut_ = true;
    }
  }
}

// Takes the point in the parent's coordinates. With this list at Left 10, x = 25 becomes lx = 15;
// a child at Left 12 is tested with 3 but handed 15, because its own NodeAt subtracts its Left
// again. The first child that contains the point wins, the list itself answers for a gap between
// children, and a point outside gives null.
TQXEqNode* TQXEqList::NodeAt(int x, int y) {
  EnsureLayout();
  const int lx = x - Left();
  const int ly = y - Top();
  if (!Contains(lx, ly)) return nullptr;
  for (auto& child : children_) {
    if (child->Contains(lx - child->Left(), ly - child->Top())) return child->NodeAt(lx, ly);
  }
  return this;
}

// True for a list without children, as is AllBoxesFilled.
bool TQXEqList::AllBracketsMatched() const {
  return std::all_of(children_.begin(), children_.end(),
                     [](const auto& child) { return child->AllBracketsMatched(); });
}

bool TQXEqList::AllBoxesFilled() const {
  return std::all_of(children_.begin(), children_.end(),
                     [](const auto& child) { return child->AllBoxesFilled(); });
}

void TQXEqList::PaintChildren(Canvas& canvas) {
  for (size_t i = 0; i < children_.size(); ++i) {
    TQXEqNode* child = children_[i].get();
    CanvasOriginShift shift(canvas, child->Left(), child->Top());
    child->Draw(canvas);
  }
}

void TQXEqList::AdoptNodes(TQXEqNodeList /*nodes*/) {}

void TQXEqList::CaretLeftFromChild(TQXEqNode* child, TQXEqCaretEvent& event) {
  // A null or foreign child counts as standing past the end, so the caret enters at the last
  // child. Of three children, leaving the third (index 2) tries child 1, while null tries child 2.
  // From the first child, or in an empty list, the parent takes over.
  int i = child ? IndexOf(child) : -1;
  if (i < 0) i = Count();
  if (i == 0) {
    if (Parent()) Parent()->CaretLeftFromChild(this, event);
    return;
  }
  // A neighbour without a caret row leaves the event as it was; the search does not go on to the
  // next one.
  if (TQXEqRow* row = Items(i - 1)->LastCaretRow()) {
    event.Row = row;
    event.Position = row->CaretCount();
  }
}

void TQXEqList::CaretRightFromChild(TQXEqNode* child, TQXEqCaretEvent& event) {
  // Here null gives -1, so i + 1 is 0 and the caret enters at the first child, the mirror of the
  // leftward case.
  const int i = child ? IndexOf(child) : -1;
  if (i + 1 < Count()) {
    if (TQXEqRow* row = Items(i + 1)->FirstCaretRow()) {
      event.Row = row;
      event.Position = 0;
    }
  } else if (Parent()) {
    Parent()->CaretRightFromChild(this, event);
  }
}

void TQXEqList::Clear() {
  FreeChildren();
  Changed();
}

TQXEqRow* TQXEqList::RowAbove(int /*childIndex*/) { return nullptr; }

TQXEqRow* TQXEqList::RowBelow(int /*childIndex*/) { return nullptr; }

int TQXEqList::IndexOf(const TQXEqNode* node) const {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == node) return static_cast<int>(i);
  }
  return -1;
}

std::vector<TQXEqNode*> TQXEqList::ChildArray() const {
  std::vector<TQXEqNode*> nodes;
  nodes.reserve(children_.size());
  for (const auto& child : children_) nodes.push_back(child.get());
  return nodes;
}

// Takes ownership and returns a plain pointer that stays owned by the list; null in gives null
// out.
TQXEqNode* TQXEqList::Insert(std::unique_ptr<TQXEqNode> node, int index) {
  if (!node) return nullptr;
  TQXEqNode* raw = node.get();
  // Most lists hold a handful of nodes: room for them is made once.
  if (children_.capacity() == 0) children_.reserve(kInitialCapacity);
  if (index < 0 || index >= Count()) {
    children_.push_back(std::move(node));
  } else {
    children_.insert(children_.begin() + index, std::move(node));
  }
  raw->parent_ = this;
  TQXEqDocument* document = Document();
  // Most nodes come in as leaves: nothing below them to tell, and no box to register
  // unless they are one.
  if (raw->isList_) {
    SetDocumentOf(*raw, document);
  } else {
    raw->document_ = document;
  }
  // A node measured before it came here must raise the flag on this list too, or Invalidate would
  // stop above it and leave its old measurements standing.
  if (raw->measuredBelow_) MarkMeasured();
  if (document && (raw->isList_ || raw->IsInputBox())) document->RegisterInputBoxes(raw);
  // Comes last, when parent and document are both set.
  raw->Changed();
  return raw;
}

TQXEqNode* TQXEqList::Insert(TQXEqNode* node, int index) {
  if (!node || !node->parent_) return nullptr;
  // The node leaves its old list before the index is applied, so within one list the index counts
  // the remaining children: moving A in A, B, C to 1 gives B, A, C, and to 2 gives B, C, A.
  return Insert(node->parent_->Remove(node), index);
}

// With three children, index 2 appends and index 3 throws; the node is freed with the parameter
// when it throws.
TQXEqNode* TQXEqList::InsertAfter(std::unique_ptr<TQXEqNode> node, int index) {
  if (index + 1 < Count()) return Insert(std::move(node), index + 1);
  if (index + 1 == Count()) return Add(std::move(node));
  throw KrvError("Could not add child to list at this position.");
}

std::unique_ptr<TQXEqNode> TQXEqList::Remove(TQXEqNode* node) {
  const int index = IndexOf(node);
  if (index < 0) return nullptr;
  // Must precede the detaching below, while the node still belongs to the document.
  if (TQXEqDocument* document = Document()) document->UnregisterInputBoxes(node);
  std::unique_ptr<TQXEqNode> owned = std::move(children_[static_cast<size_t>(index)]);
  children_.erase(children_.begin() + index);
  owned->parent_ = nullptr;
  SetDocumentOf(*owned, nullptr);
  Changed();
  return owned;
}

std::unique_ptr<TQXEqNode> TQXEqList::DeleteAt(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  // A caller that ignores the result thereby frees the node.
  return Remove(Items(index));
}

void TQXEqList::DeleteChildren(int index, int count) {
  // Out-of-range requests are cut to fit: with five children, index 3 and count 10 free the last
  // two.
  index = std::clamp(index, 0, Count());
  count = std::clamp(count, 0, Count() - index);
  if (count == 0) return;
  const auto first = children_.begin() + index;
  const auto last = first + count;
  TQXEqDocument* document = Document();
  // Holds the nodes until the method returns, so their destructors run after the list has closed
  // the gap and Changed has been called.
  Children doomed;
  doomed.reserve(static_cast<size_t>(count));
  for (auto it = first; it != last; ++it) {
    if (document) document->UnregisterInputBoxes(it->get());
    (*it)->parent_ = nullptr;
    SetDocumentOf(**it, nullptr);
    doomed.push_back(std::move(*it));
  }
  children_.erase(first, last);
  Changed();
}

void TQXEqList::FreeChildren() {
  if (children_.empty()) return;
  TQXEqDocument* document = Document();
  if (document && document->ObjectCount() > 0) {
    for (auto& child : children_) document->UnregisterInputBoxes(child.get());
  }
  // Detached first, so that the nodes below do not look for the document again. Each
  // child detaches its own children in turn as it goes, so one level is enough here.
  for (auto& child : children_) {
    child->parent_ = nullptr;
    if (!child->isDocument_) child->document_ = nullptr;
  }
  Children doomed;
  // The swap leaves the list empty before the first child is destroyed, so no destructor can meet
  // a half-freed list.
  doomed.swap(children_);
}

void TQXEqList::CopyChildren(const TQXEqList& other) {
  FreeChildren();
  // Each clone goes through Add, which gives it this list as parent and registers its boxes. The
  // source must be another list, since this one's children are already freed.
  for (const auto& child : other.children_) Add(child->Clone());
}

void TQXEqList::InsertNodesAt(TQXEqNodeList nodes, int index) {
  std::erase(nodes, nullptr);
  if (nodes.empty()) return;
  if (index < 0 || index > Count()) index = Count();
  const size_t first = static_cast<size_t>(index);
  const size_t end = first + nodes.size();
  children_.insert(children_.begin() + index, std::make_move_iterator(nodes.begin()),
                   std::make_move_iterator(nodes.end()));
  TQXEqDocument* document = Document();
  // Adoption waits until all the nodes are in place, so each Changed call sees the complete list.
  for (size_t k = first; k < end; ++k) Adopt(*children_[k], document);
}

void TQXEqList::Adopt(TQXEqNode& node, TQXEqDocument* document) {
  node.parent_ = this;
  SetDocumentOf(node, document);
  if (node.measuredBelow_) MarkMeasured();
  if (document) document->RegisterInputBoxes(&node);
  node.Changed();
}

// With children A, B, C and groups x after 0 and y after 1, the first pass moves A then x, the
// second B then y, and the closing loop C: A, x, B, y, C. An index of -1 puts a group before the
// first child, and one past the end is capped at the child count.
void TQXEqList::InsertNodeGroups(std::vector<NodeGroup> groups) {
  size_t added = 0;
  for (NodeGroup& group : groups) {
    std::erase(group.nodes, nullptr);
    added += group.nodes.size();
  }
  if (added == 0) return;
  // Shares the allocator of the current children, because swapping vectors whose allocators differ
  // is not defined unless the allocator type propagates on swap.
  Children merged(children_.get_allocator());
  merged.reserve(children_.size() + added);
  std::vector<TQXEqNode*> adopted;
  adopted.reserve(added);
  size_t next = 0;
  for (NodeGroup& group : groups) {
    const size_t end = std::min(children_.size(), static_cast<size_t>(std::max(group.after + 1, 0)));
    for (; next < end; ++next) merged.push_back(std::move(children_[next]));
    for (auto& node : group.nodes) {
      // The plain pointer is noted before ownership moves on, since the nodes are adopted only
      // after the swap.
      adopted.push_back(node.get());
      merged.push_back(std::move(node));
    }
  }
  for (; next < children_.size(); ++next) merged.push_back(std::move(children_[next]));
  children_.swap(merged);
  TQXEqDocument* document = Document();
  for (TQXEqNode* node : adopted) Adopt(*node, document);
}

TQXEqNodeList TQXEqList::TakeChildren() {
  TQXEqNodeList taken;
  taken.reserve(children_.size());
  TQXEqDocument* document = Document();
  for (auto& child : children_) {
    if (document) document->UnregisterInputBoxes(child.get());
    child->parent_ = nullptr;
    SetDocumentOf(*child, nullptr);
    taken.push_back(std::move(child));
  }
  children_.clear();
  Changed();
  return taken;
}

void TQXEqList::InsertNodesAfter(TQXEqNodeList nodes, TQXEqNode* node) {
  const int i = IndexOf(node);
  // When the given node is not a child here, nothing is inserted and the passed nodes are freed
  // with the parameter.
  if (i >= 0) InsertNodesAt(std::move(nodes), i + 1);
}

void TQXEqList::InsertNodesBefore(TQXEqNodeList nodes, TQXEqNode* node) {
  const int i = IndexOf(node);
  if (i >= 0) InsertNodesAt(std::move(nodes), i);
}

void TQXEqList::AppendNodes(TQXEqNodeList nodes) {
  // Null entries are skipped, as Insert ignores them.
  for (auto& node : nodes) Add(std::move(node));
}

}  // namespace krv
