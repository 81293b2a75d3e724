/*
 * Edits to a document's item list are carried out here as reversible commands and grouped into
 * undo steps. Inserting and taking commands pass ownership of an item back and forth with the
 * document, while text, style and paragraph changes swap a value with the item. Each command
 * remembers an index that fits only the document state it was made for, so a step's commands must
 * be applied in order and reverted in reverse. The undo stack moves whole steps between its two
 * lists and hands back the caret marks stored with them.
 */
#include "platform/richtext/edit_commands.h"

#include <QWidget>

#include "platform/richtext/control_item.h"
#include "platform/richtext/table_item.h"

namespace krv::rt {

int itemTextStyle(const Item& item) {
  if (const TextItem* text = item.asText()) return text->textStyleNo;
  if (const InlineItem* inlineItem = item.asInline()) return inlineItem->textStyleNo();
  return 0;
}

int itemLength(const Item& item) {
  if (const TextItem* text = item.asText()) return static_cast<int>(text->text.size());
  return 1;
}

void forEachWidgetIn(const Item& item, const std::function<void(QWidget*)>& visit) {
  if (const ControlItem* control = item.asControl()) {
    if (QWidget* widget = control->widget()) visit(widget);
  } else if (const TableItem* table = item.asTable()) {
    for (int r = 0; r < table->rowCount(); ++r) {
      for (int c = 0; c < table->cellCount(r); ++c) {
        table->cell(r, c)->doc.forEachControlItem([&](ControlItem& inner) {
          if (QWidget* widget = inner.widget()) visit(widget);
          return true;
        });
      }
    }
  }
}

namespace {

// The two paragraph fields, copied aside so they can be written back after the item list has
// changed around an item.
struct ParaFlags {
  bool newParagraph = true;
  int paraNo = 0;

  static ParaFlags of(const Item& item) { return {item.newParagraph, item.paraNo}; }
  void restore(Item& item) const {
    item.newParagraph = newParagraph;
    item.paraNo = paraNo;
  }
};

// False for an index outside the document: a step recorded before the document was
// replaced from outside does nothing rather than touch items that are not there.
bool fits(const EditTarget& target, int index) { return index >= 0 && index < target.doc.count(); }

// Visibility changes before the handler runs, so the handler sees the widget in its new state. The
// handler is optional; hiding and showing happen without it.
void notify(EditTarget& target, const Item& item, ControlAction action) {
  forEachWidgetIn(item, [&](QWidget* widget) {
    widget->setVisible(action != ControlAction::MovedToUndo);
    if (target.controlAction) target.controlAction(widget, action);
  });
}

// Moves an item between the document and the command, keeping the paragraph fields
// of the item and of its follower exactly as they were on either side.
class MoveItem : public EditCommand {
 public:
  MoveItem(int index, std::unique_ptr<Item> item) : index_(index), held_(std::move(item)) {}

 protected:
  // Does nothing when no item is held. After the insertion the document owns the item and `held_`
  // is null until `takeOut` fills it again.
  void putIn(EditTarget& target, bool fresh) {
    if (!held_) return;
    // Must be read before the insertion, which moves the item out of `held_`.
    const ParaFlags own = ParaFlags::of(*held_);
    // The follower still stands at `index_` here; once the item is in, it stands at `index_ + 1`.
    saveFollower(target, index_);
    Item& item = target.doc.insert(index_, std::move(held_));
    own.restore(item);
    if (!fresh) notify(target, item, ControlAction::MovedFromUndo);
    target.doc.touchItems(index_, index_ + 1);
  }

  // Undoes `putIn`: the command owns the item again. An index outside the document leaves both
  // sides unchanged.
  void takeOut(EditTarget& target) {
    if (!fits(target, index_)) return;
    saveFollower(target, index_ + 1);
    const ParaFlags own = ParaFlags::of(target.doc.item(index_));
    held_ = target.doc.take(index_);
    own.restore(*held_);
    // The follower has slid into the gap: with `index_` 3, its fields were saved from item 4 and
    // are written back to item 3.
    if (hasFollower_) follower_.restore(target.doc.item(index_));
    notify(target, *held_, ControlAction::MovedToUndo);
    target.doc.touchItems(index_, index_ + 1);
  }

  // Restores the follower after an insertion reverted by takeOut and vice versa.
  void restoreFollowerAfterInsert(EditTarget& target) {
    // An item inserted at the end has no follower to restore.
    if (!hasFollower_ || index_ + 1 >= target.doc.count()) return;
    follower_.restore(target.doc.item(index_ + 1));
    target.doc.touchItems(index_ + 1, index_ + 2);
  }

 private:
  void saveFollower(EditTarget& target, int index) {
    hasFollower_ = index < target.doc.count();
    if (hasFollower_) follower_ = ParaFlags::of(target.doc.item(index));
  }

  int index_;
  std::unique_ptr<Item> held_;
  ParaFlags follower_;
  bool hasFollower_ = false;
};

// The first `apply` brings in a new item and reports nothing; each later one is a redo and reports
// its widgets as `MovedFromUndo`.
class InsertItem : public MoveItem {
 public:
  using MoveItem::MoveItem;
  void apply(EditTarget& target) override {
    putIn(target, fresh_);
    fresh_ = false;
    restoreFollowerAfterInsert(target);
  }
  void revert(EditTarget& target) override { takeOut(target); }

 private:
  bool fresh_ = true;
};

// Starts out holding nothing; `apply` fills it, and `revert` always reports the widgets as coming
// back from undo.
class TakeItem : public MoveItem {
 public:
  explicit TakeItem(int index) : MoveItem(index, nullptr) {}
  void apply(EditTarget& target) override { takeOut(target); }
  void revert(EditTarget& target) override {
    putIn(target, false);
    restoreFollowerAfterInsert(target);
  }
};

// Swaps one value of the item at an index with the value it holds, so applying and
// reverting are the same step.
template <typename Value, Value (*read)(const Item&), void (*write)(Item&, const Value&)>
class SwapValue : public EditCommand {
 public:
  // `value` is the new value until the first `apply`. Changing "ab" to "abc" leaves "ab" held, and
  // reverting writes "ab" and holds "abc" again, so the two calls must alternate.
  SwapValue(int index, Value value) : index_(index), value_(std::move(value)) {}
  void apply(EditTarget& target) override { swap(target); }
  void revert(EditTarget& target) override { swap(target); }

 private:
  void swap(EditTarget& target) {
    if (!fits(target, index_)) return;
    Item& item = target.doc.item(index_);
    Value old = read(item);
    write(item, value_);
    value_ = std::move(old);
    target.doc.touchItems(index_, index_ + 1);
  }
  int index_;
  Value value_;
};

QString textOf(const Item& item) { return item.text; }
void setText(Item& item, const QString& text) { item.text = text; }

// Items that are neither text nor inline are left alone, matching `itemTextStyle`, which reads 0
// for them.
void setTextStyle(Item& item, const int& styleNo) {
  if (TextItem* text = item.asText()) {
    text->textStyleNo = styleNo;
  } else if (InlineItem* inlineItem = item.asInline()) {
    inlineItem->setTextStyleNo(styleNo);
  }
}

ParaFlags flagsOf(const Item& item) { return ParaFlags::of(item); }
void setFlags(Item& item, const ParaFlags& flags) { flags.restore(item); }

// Replaces the target's document with its own and passes the control handler on. It keeps only a
// reference, so the document must outlive the command.
class OnDoc : public EditCommand {
 public:
  OnDoc(RichDoc& doc, std::unique_ptr<EditCommand> command) : doc_(doc), command_(std::move(command)) {}
  void apply(EditTarget& target) override {
    EditTarget inner{doc_, target.controlAction};
    command_->apply(inner);
  }
  void revert(EditTarget& target) override {
    EditTarget inner{doc_, target.controlAction};
    command_->revert(inner);
  }

 private:
  RichDoc& doc_;
  std::unique_ptr<EditCommand> command_;
};

bool sameMarks(const EditMarks& a, const EditMarks& b) {
  return a.caretPara == b.caretPara && a.caretOffset == b.caretOffset && a.anchorPara == b.anchorPara &&
         a.anchorOffset == b.anchorOffset;
}

}  // namespace

std::unique_ptr<EditCommand> insertItemCommand(int index, std::unique_ptr<Item> item) {
  return std::make_unique<InsertItem>(index, std::move(item));
}
std::unique_ptr<EditCommand> takeItemCommand(int index) { return std::make_unique<TakeItem>(index); }
std::unique_ptr<EditCommand> changeTextCommand(int index, QString text) {
  return std::make_unique<SwapValue<QString, textOf, setText>>(index, std::move(text));
}
std::unique_ptr<EditCommand> setTextStyleCommand(int index, int styleNo) {
  return std::make_unique<SwapValue<int, itemTextStyle, setTextStyle>>(index, styleNo);
}
std::unique_ptr<EditCommand> setParagraphCommand(int index, bool newParagraph, int paraNo) {
  return std::make_unique<SwapValue<ParaFlags, flagsOf, setFlags>>(index, ParaFlags{newParagraph, paraNo});
}

std::unique_ptr<EditCommand> onDocCommand(RichDoc& doc, std::unique_ptr<EditCommand> command) {
  return std::make_unique<OnDoc>(doc, std::move(command));
}

// Continuing a step bypasses `push`, which is what empties the redo list, so no step is offered
// while something can be redone. The pointer leads into `undo_` and holds only until that list
// changes.
UndoStack::Step* UndoStack::typingStepAt(const EditMarks& marks, const RichDoc* doc) {
  if (undo_.empty() || !redo_.empty()) return nullptr;
  Step& top = undo_.back();
  return top.typing && top.doc == doc && sameMarks(top.after, marks) ? &top : nullptr;
}

void UndoStack::push(Step step) {
  // An empty step also leaves the redo list as it was.
  if (step.commands.empty()) return;
  undo_.push_back(std::move(step));
  redo_.clear();
}

// Marks whichever step is on top, so it has to be called after that step was pushed.
void UndoStack::markNewestCells(const CellMark& before, const CellMark& after) {
  if (undo_.empty()) return;
  undo_.back().cellBefore = before;
  undo_.back().cellAfter = after;
}

// With 5 steps and a `count` of 3, the commands of the fourth and fifth are appended to the third
// and 3 steps remain. Appending oldest first keeps the order that undo and redo replay. A `count`
// below 2 or above the number of steps changes nothing.
void UndoStack::joinNewest(int count) {
  if (count < 2 || count > undoCount()) return;
  const auto first = undo_.end() - count;
  Step& joined = *first;
  for (auto step = first + 1; step != undo_.end(); ++step) {
    for (auto& command : step->commands) {
      // A step without a document, or with the joined step's own, needs no wrapper.
      joined.commands.push_back(!step->doc || step->doc == joined.doc ? std::move(command)
                                                         : onDocCommand(const_cast<RichDoc&>(*step->doc), std::move(command)));
    }
  }
  // Later typing must not be added to a joined step.
  joined.typing = false;
  undo_.erase(first + 1, undo_.end());
}

// The step's own `doc` is not consulted, so the caller must pass the matching target, which
// `nextUndoDoc` tells. On an empty list `marks` and `tidy` stay untouched.
bool UndoStack::undo(EditTarget& target, EditMarks& marks, bool& tidy) {
  if (undo_.empty()) return false;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  // Newest first, because a later command's index counts the items as the earlier ones left them.
  for (auto it = step.commands.rbegin(); it != step.commands.rend(); ++it) (*it)->revert(target);
  marks = step.before;
  tidy = step.tidyBefore;
  // Once undone, a step stays closed to further typing even after it is redone.
  step.typing = false;
  redo_.push_back(std::move(step));
  return true;
}

bool UndoStack::redo(EditTarget& target, EditMarks& marks, bool& tidy) {
  if (redo_.empty()) return false;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  for (auto& command : step.commands) command->apply(target);
  marks = step.after;
  tidy = true;
  // Added directly, since `push` would drop the steps still waiting to be redone.
  undo_.push_back(std::move(step));
  return true;
}

void UndoStack::clear() {
  // Steps are destroyed before the lists forget them, so a widget deleted with its
  // item never sees half-cleared lists.
  std::vector<Step> oldUndo;
  std::vector<Step> oldRedo;
  oldUndo.swap(undo_);
  oldRedo.swap(redo_);
  oldRedo.clear();
  oldUndo.clear();
}

}  // namespace krv::rt
