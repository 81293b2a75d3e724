#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/richtext/edit_commands.h"
#include "platform/richtext/style_conversion.h"

namespace krv::rt {

class Item;
class RichDoc;
class RvxmlHooks;
struct StyleSheet;

// A place between characters: paragraph number and offset in the paragraph, where
// every inline item and table counts as one character.
struct DocPos {
  int para = 0;
  int offset = 0;
  auto operator<=>(const DocPos&) const = default;
};

// A place as the builder sees it: a top-level item and an offset in it (characters
// of a text item; 0 before and 1 after any other item).
struct ItemPos {
  Item* item = nullptr;
  int offset = 0;
};

struct ItemSelection {
  ItemPos start;
  ItemPos end;
};

// The selected characters of one top-level item.
struct ItemSpan {
  int index = 0;
  int from = 0;
  int to = 0;
};

struct FindOptions {
  bool matchCase = false;
  bool wholeWord = false;
  bool upwards = false;
};

// Where `text` first occurs in `in` at or after `from` (as a whole word when asked);
// -1 when nowhere. The direction option is not looked at.
qsizetype findForward(const QString& in, const QString& text, qsizetype from, const FindOptions& options);
// Where the last occurrence of `text` in `in` that ends at or before `before` starts.
qsizetype findBackward(const QString& in, const QString& text, qsizetype before, const FindOptions& options);

// The editing of a document without a widget: caret and selection, typing, deletion,
// paragraphs, inserted items, styles, clipboard text and undo. Every edit is one undo
// step of commands on the item list and leaves the document tidy: at least one item,
// an empty text item only alone in its paragraph, and neighbouring text items of a
// paragraph with equal style and tag joined.
class DocEditor {
 public:
  DocEditor(RichDoc& doc, std::function<StyleSheet&()> styles);
  ~DocEditor();
  DocEditor(const DocEditor&) = delete;
  DocEditor& operator=(const DocEditor&) = delete;

  // Called after every change of the document, of the undo lists and of the selection.
  std::function<void()> onChanged;
  std::function<void()> onUndoChanged;
  std::function<void()> onSelectionChanged;
  ControlActionHandler controlAction;
  // Maps a text style through a conversion (user data); toText is true for text.
  std::function<int(int oldStyle, int userData, bool toText)> styleConversion;
  std::function<int(int oldPara, int userData)> paraConversion;
  // What the default conversions set.
  TextConversionParams conversionParams;
  ParaConversionParams paraParams;

  // Makes the document tidy (after it was loaded or changed from outside), without undo.
  void tidy();
  // tidy() after items were appended at `first` and after: when the document was
  // last at `revisionBefore` right after a tidy here, only the new items and the one
  // before them are looked at; otherwise the whole document is.
  void tidyAppended(int first, std::uint64_t revisionBefore);
  // tidy() unless the document is at the revision the last tidy here left it at: a key
  // that only moves the caret then costs nothing whatever the length of the text.
  void tidyIfChanged();

  // Caret and selection.
  DocPos caret() const { return caret_; }
  DocPos anchor() const { return anchor_; }
  bool hasSelection() const { return caret_ != anchor_; }
  DocPos selectionStart() const { return std::min(caret_, anchor_); }
  DocPos selectionEnd() const { return std::max(caret_, anchor_); }
  // Moves the caret; `extend` keeps the anchor.
  void setCaret(DocPos pos, bool extend = false);
  void select(DocPos anchor, DocPos caret);
  void selectAll();
  ItemSelection selection() const;
  void setSelection(const ItemPos& start, const ItemPos& end);
  void selectItem(const Item* item);
  QString selectedText() const;
  std::vector<Item*> selectedItems() const;
  std::vector<ItemSpan> selectedSpans() const;
  // The item the caret is in, or the item selected alone.
  Item* currentItem() const;
  int currentTextStyle() const;

  // Positions.
  int paraCount() const;
  int paraLength(int para) const;
  // The paragraph's text; every other item stands as U+FFFC.
  QString paraText(int para) const;
  DocPos clamped(DocPos pos) const;
  DocPos toDocPos(const ItemPos& pos) const;
  // `preferLeft` picks the end of the item before a boundary inside a paragraph.
  ItemPos toItemPos(DocPos pos, bool preferLeft = true) const;
  int itemIndexAt(DocPos pos, int* offset = nullptr, bool preferLeft = true) const;
  DocPos nextChar(DocPos pos) const;
  DocPos previousChar(DocPos pos) const;
  DocPos nextWord(DocPos pos) const;
  DocPos previousWord(DocPos pos) const;
  // The word around `pos` (letters and digits), or pos..pos.
  std::pair<DocPos, DocPos> wordAt(DocPos pos) const;
  DocPos docEnd() const;

  // Editing; each returns false when read-only or when there was nothing to do.
  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // Typed text: a run of typing at the caret is one undo step.
  bool typeText(const QString& text);
  bool insertText(const QString& text);
  bool insertItem(std::unique_ptr<Item> item);
  // Inserts items as one step: the first joins the caret's paragraph (unless
  // `ownParagraph`: then they stand in paragraphs of their own), the others keep
  // their paragraph fields.
  bool insertItems(std::vector<std::unique_ptr<Item>> items, bool ownParagraph = false);
  bool deleteSelection();
  bool backspace();
  bool deleteForward();
  bool splitParagraph();
  bool applyTextStyle(int styleNo);
  bool applyStyleConversion(int userData);
  bool applyParaStyle(int paraNo);
  bool applyParaConversion(int userData);
  // Changes the text style of an inline item, undoably.
  bool setItemTextStyle(Item* item, int styleNo);

  // Clipboard text of the selection.
  QString copyRvxml(const RvxmlHooks* hooks) const;
  QString copyPlainText() const;
  // Pastes clipboard rich text at the caret; `isPasting()` is true meanwhile.
  // Throws KrvError on text that is not rich text, before anything changes.
  bool pasteRvxml(const QString& text, RvxmlHooks* hooks);
  bool pastePlainText(const QString& text) { return insertText(text); }
  bool isPasting() const { return pasting_; }

  bool find(const QString& text, const FindOptions& options);
  // Replaces every occurrence of `text` with `replacement` as one undo step and
  // returns how many were replaced (the direction option is ignored).
  int replaceAll(const QString& text, const QString& replacement, const FindOptions& options);

  // Runs commands on the document (and on documents inside it) as one undo step;
  // the caret and anchor stay where they are, clamped.
  bool runStep(const std::function<void(const RunCommand&)>& body);

  RichDoc& document() const { return doc_; }
  // Editors of one document and of the documents inside it share one undo list; a
  // step undoes and redoes only through the editor of the document that recorded it.
  void shareUndo(std::shared_ptr<UndoStack> stack) { undo_ = std::move(stack); }
  const std::shared_ptr<UndoStack>& undoStack() const { return undo_; }

  bool canUndo() const { return undo_->canUndo(); }
  bool canRedo() const { return undo_->canRedo(); }
  bool undo();
  bool redo();
  void clearUndo();
  bool isModified() const { return modified_; }
  void setModified(bool modified) { modified_ = modified; }

 private:
  class Edit;
  struct ParaMap;

  StyleSheet& styles() const { return styles_(); }
  const std::vector<int>& paraStarts() const;
  int paraOfItem(int index) const;
  int paraEndIndex(int para) const;
  EditMarks marks() const;
  void restoreMarks(const EditMarks& marks);
  void notifyAll();
  bool replay(bool forward);
  bool addText(const QString& text, bool typing);
  std::vector<const Item*> selectionItems(std::vector<std::unique_ptr<Item>>& parts) const;
  bool convertSelection(const std::function<int(int)>& convert);
  bool convertParagraphs(const std::function<int(int)>& convert);
  // Tidies the items from `index` on, those before it being tidy.
  void tidyFrom(int index);

  RichDoc& doc_;
  std::function<StyleSheet&()> styles_;
  std::shared_ptr<UndoStack> undo_ = std::make_shared<UndoStack>();
  DocPos caret_;
  DocPos anchor_;
  int pendingStyle_ = -1;  // the style of the next typed text, -1 for the caret's
  bool readOnly_ = false;
  bool modified_ = false;
  bool pasting_ = false;
  mutable std::vector<int> paraStarts_;
  mutable int paraItems_ = 0;  // the number of items paraStarts_ was found for
  mutable std::uint64_t paraRevision_ = 0;
  mutable bool paraValid_ = false;
  std::optional<std::uint64_t> tidyRevision_;  // the document's revision when a tidy last ended
};

}  // namespace krv::rt
