#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace krv::rt {

class Item;
class RichDoc;

// What happens to the widget of a control item while text is edited.
enum class ControlAction {
  MovedToUndo,    // its item was deleted and waits, hidden, in the undo or redo list
  MovedFromUndo,  // undo or redo put the item back; the widget shows again
  Pasted,         // the item came from the clipboard
};

using ControlActionHandler = std::function<void(QWidget*, ControlAction)>;

// The text style of a text or inline item (0 for others).
int itemTextStyle(const Item& item);
// Characters of a text item; any other item counts as one.
int itemLength(const Item& item);

// Calls `visit` for the widget of every control item in `item` (table cells included).
void forEachWidgetIn(const Item& item, const std::function<void(QWidget*)>& visit);

// What the commands work on.
struct EditTarget {
  RichDoc& doc;
  ControlActionHandler controlAction;
};

// One change of the item list, applied and reverted any number of times.
class EditCommand {
 public:
  virtual ~EditCommand() = default;
  virtual void apply(EditTarget& target) = 0;
  virtual void revert(EditTarget& target) = 0;
};

// Inserts an item at an index; the command owns the item while it is not in the document.
std::unique_ptr<EditCommand> insertItemCommand(int index, std::unique_ptr<Item> item);
// Takes the item at an index out; the command owns it until reverted.
std::unique_ptr<EditCommand> takeItemCommand(int index);
std::unique_ptr<EditCommand> changeTextCommand(int index, QString text);
// The text style of a text item, or of an inline item (through setTextStyleNo).
std::unique_ptr<EditCommand> setTextStyleCommand(int index, int styleNo);
// The paragraph fields of an item: whether it starts a paragraph, and the paragraph style.
std::unique_ptr<EditCommand> setParagraphCommand(int index, bool newParagraph, int paraNo);
// Runs a command and records it in the undo step being made.
using RunCommand = std::function<void(std::unique_ptr<EditCommand>)>;

// Runs `command` on another document (a table cell's) than the step's own.
std::unique_ptr<EditCommand> onDocCommand(RichDoc& doc, std::unique_ptr<EditCommand> command);

// The caret and anchor as the editor keeps them, stored with each undo step.
struct EditMarks {
  int caretPara = 0;
  int caretOffset = 0;
  int anchorPara = 0;
  int anchorOffset = 0;
};

// A table cell by its grid place, where the caret returns when a step that changed
// the table's shape is undone or redone (the table item itself stays in place).
struct CellMark {
  const Item* table = nullptr;
  int row = 0;
  int col = 0;
};

// Undo and redo lists of grouped commands. A step is one user action; a run of typing
// stays one step while it goes on at the caret it left.
class UndoStack {
 public:
  struct Step {
    std::vector<std::unique_ptr<EditCommand>> commands;
    EditMarks before;
    EditMarks after;
    bool typing = false;
    // The document was tidy (as its editor leaves it) before the step; it always is after.
    bool tidyBefore = false;
    const RichDoc* doc = nullptr;  // the document whose editor recorded the step
    CellMark cellBefore;           // set only for changes of a table's shape
    CellMark cellAfter;
  };

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  int undoCount() const { return static_cast<int>(undo_.size()); }

  // The document of the step undo or redo would replay next, nullptr when none.
  const RichDoc* nextUndoDoc() const { return undo_.empty() ? nullptr : undo_.back().doc; }
  const RichDoc* nextRedoDoc() const { return redo_.empty() ? nullptr : redo_.back().doc; }

  // The cell the caret returns to after the next undo (its cell before) or redo
  // (its cell after); no table when the step did not change a table.
  CellMark nextUndoCell() const { return undo_.empty() ? CellMark{} : undo_.back().cellBefore; }
  CellMark nextRedoCell() const { return redo_.empty() ? CellMark{} : redo_.back().cellAfter; }
  void markNewestCells(const CellMark& before, const CellMark& after);
  // Makes the newest `count` steps one step of the oldest of them: the commands of the
  // others run on their own documents. Their marks are the oldest step's.
  void joinNewest(int count);

  // The step a typing action at `marks` in `doc` continues, or nullptr.
  Step* typingStepAt(const EditMarks& marks, const RichDoc* doc);
  // Adds a finished step (with at least one command) and empties the redo list.
  void push(Step step);
  // Reverts the newest step; returns its marks before, or nothing when empty. `tidy`
  // tells whether the document is left tidy.
  bool undo(EditTarget& target, EditMarks& marks, bool& tidy);
  bool redo(EditTarget& target, EditMarks& marks, bool& tidy);
  // Deletes every step and with them the items only they hold.
  void clear();

 private:
  std::vector<Step> undo_;
  std::vector<Step> redo_;
};

}  // namespace krv::rt
