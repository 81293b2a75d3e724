#pragma once

#include "equation/node.h"
#include "equation/node_pool.h"

namespace krv {

// A node with an ordered list of owned children: the base of rows and constructs.
class TQXEqList : public TQXEqNode {
 public:
  TQXEqList() { isList_ = true; }
  ~TQXEqList() override;
  TQXEqList* AsEqList() override { return this; }

  void Draw(Canvas& canvas) override;
  void Invalidate() override;
  // Lays out the list and every node below it, in one walk that calls no virtual
  // method of a node whose layout is done.
  void EnsureLayout() final;
  TQXEqNode* NodeAt(int x, int y) override;
  bool AllBracketsMatched() const override;
  bool AllBoxesFilled() const override;

  // Draws each child with the origin moved to the child's corner.
  virtual void PaintChildren(Canvas& canvas);
  // Constructs take a wrapped selection into their first box; a plain list frees it.
  virtual void AdoptNodes(TQXEqNodeList nodes);
  virtual void CaretLeftFromChild(TQXEqNode* child, TQXEqCaretEvent& event);
  virtual void CaretRightFromChild(TQXEqNode* child, TQXEqCaretEvent& event);
  virtual void Clear();
  // Stacked constructs answer the row above or below their child at `childIndex`.
  virtual TQXEqRow* RowAbove(int childIndex);
  virtual TQXEqRow* RowBelow(int childIndex);

  int Count() const { return static_cast<int>(children_.size()); }
  TQXEqNode* Items(int index) const { return children_.at(static_cast<size_t>(index)).get(); }
  int IndexOf(const TQXEqNode* node) const;
  TQXEqNode* LastChild() const { return children_.empty() ? nullptr : children_.back().get(); }
  std::vector<TQXEqNode*> ChildArray() const;

  // Takes the node at `index` (appended when the index is outside the list).
  TQXEqNode* Insert(std::unique_ptr<TQXEqNode> node, int index);
  // Moves a node that belongs to another list (or to this one) to `index` here.
  TQXEqNode* Insert(TQXEqNode* node, int index);
  TQXEqNode* Add(std::unique_ptr<TQXEqNode> node) { return Insert(std::move(node), -1); }
  // Inserts right after child `index`; raises when `index` + 1 lies beyond the end.
  TQXEqNode* InsertAfter(std::unique_ptr<TQXEqNode> node, int index);
  // Detaches a child; the caller owns it (none when it is not a child).
  std::unique_ptr<TQXEqNode> Remove(TQXEqNode* node);
  std::unique_ptr<TQXEqNode> DeleteAt(int index);
  // Frees `count` children from `index` on in one step, so that tidying a long row
  // stays linear.
  void DeleteChildren(int index, int count);
  // Frees every child without marking the list changed.
  void FreeChildren();
  void CopyChildren(const TQXEqList& other);
  // Inserts the nodes in order at `index` (appended when the index is outside the
  // list), moving the children after them once.
  void InsertNodesAt(TQXEqNodeList nodes, int index);
  void InsertNodesAfter(TQXEqNodeList nodes, TQXEqNode* node);
  void InsertNodesBefore(TQXEqNodeList nodes, TQXEqNode* node);
  void AppendNodes(TQXEqNodeList nodes);
  // Inserts each group's nodes right after the child at the group's index (indices
  // ascending), moving every child once: many groups cost what one does.
  struct NodeGroup {
    int after;
    TQXEqNodeList nodes;
  };
  void InsertNodeGroups(std::vector<NodeGroup> groups);
  // Detaches every child in one step; the caller owns them, in order.
  TQXEqNodeList TakeChildren();

 private:
  // Tells `node` and the nodes below it which document they are in now.
  static void SetDocumentOf(TQXEqNode& node, TQXEqDocument* document);
  // Makes a node just placed among the children one of them.
  void Adopt(TQXEqNode& node, TQXEqDocument* document);

  using Children = std::vector<std::unique_ptr<TQXEqNode>, NodePoolAllocator<std::unique_ptr<TQXEqNode>>>;
  Children children_;
};

}  // namespace krv
