#pragma once

#include <QRect>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/richtext/inline_item.h"
#include "platform/richtext/rich_doc.h"
#include "platform/text/text_measurer.h"

namespace krv::rt {

struct StyleSheet;
struct TableCell;
struct TextStyle;

// The font a text style draws with, and the text it draws for `text` (capitals for an
// all-capitals style; Symbol glyph codes for a Symbol style).
FontSpec fontSpecOf(const TextStyle& style);
bool isSymbolStyle(const TextStyle& style);
QString displayText(const TextStyle& style, QStringView text);

// Widths of words already measured, per text style, kept by a view between layouts.
// It is emptied when the style sheet, the measurer or the resolution changes.
class WordWidthCache {
 public:
  // Beyond this many words, or characters in them, the cache starts over, so a long
  // session stays small; a longer word is not kept.
  static constexpr size_t maxWords = 50000;
  static constexpr size_t maxCharacters = size_t{1} << 20;

  void clear();
  void reset(const void* styles, const TextMeasurer* measurer, int ppi);
  int* find(int styleNo, std::u16string_view word);
  void store(int styleNo, std::u16string_view word, int width);
  size_t characters() const { return characters_; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
  };
  using Map = std::unordered_map<std::u16string, int, Hash, std::equal_to<>>;
  std::vector<Map> perStyle_;
  const void* styles_ = nullptr;
  const TextMeasurer* measurer_ = nullptr;
  int ppi_ = 0;
  size_t words_ = 0;
  size_t characters_ = 0;
};

// What laying out took on the way, for tests and benchmarks that watch its costs.
struct LayoutWork {
  size_t mostPieces = 0;  // the most pieces (words, parts of words, inline items) held at once
  size_t bytesPerPiece = 0;
};

struct LayoutEnv {
  const StyleSheet* styles = nullptr;
  const TextMeasurer* measurer = nullptr;
  int ppi = 96;
  bool printing = false;
  bool wordWrap = true;
  WordWidthCache* cache = nullptr;  // optional
  LayoutWork* work = nullptr;       // optional
};

// Width of `text` in a text style as the layout places it (words and the spaces
// between them), so that carets and selections meet the laid-out characters.
int textAdvance(const LayoutEnv& env, int styleNo, QStringView text);

// What the layout measures an inline item with when its paragraph wraps at `textWidth`
// (which only an item as wide as a part of the text looks at).
MeasureContext measureContextOf(const LayoutEnv& env, int textWidth = 0);

// A piece of a line: a stretch of a text item, or an inline item.
struct LaidRun {
  Item* item = nullptr;
  int from = 0;    // text: first character of the stretch
  int length = 0;  // text: number of characters
  int x = 0;
  int width = 0;
  int baseline = 0;
  int ascent = 0;   // above the baseline (text: its font's, raised)
  int descent = 0;  // below the baseline
  int raise = 0;    // text: pixels the text sits above the baseline

  QRect box() const { return {x, baseline - ascent, width, ascent + descent}; }
  // For an inline item: true when the run was laid out from these metrics.
  bool laidFrom(const ItemMetrics& metrics) const;
};

// Leader characters drawn across the gap a tab leaves.
struct LaidLeader {
  QRect box;  // the gap on its line; the leader sits on the line's baseline
  int baseline = 0;
  int styleNo = 0;
  QString leader;
};

struct LaidLine {
  int top = 0;
  int height = 0;
  int baseline = 0;
  int firstRun = 0;
  int endRun = 0;
};

struct LaidParagraph {
  int paraNo = 0;
  int top = 0;  // including the space before
  int bottom = 0;
  int contentTop = 0;  // lines (or table) only
  int contentBottom = 0;
  int left = 0;  // after the indents
  int right = 0;
  int firstLine = 0;
  int endLine = 0;
  int table = -1;  // index in DocLayout::tables for a table paragraph
  // Items [firstItem, endItem) of the document, and what the layout held before this
  // paragraph (lines before it: firstLine), so that it can be laid out again from here.
  int firstItem = 0;
  int endItem = 0;
  int runsBefore = 0;
  int tablesBefore = 0;
  int leadersBefore = 0;
  int contentWidthBefore = 0;
  int widest = 0;  // right edge of its own widest line or table
};

class DocLayout;

struct LaidCell {
  TableCell* cell = nullptr;
  QRect rect;          // in the coordinates of the document holding the table
  QPoint contentOrigin;
  std::unique_ptr<DocLayout> content;
};

struct LaidTable {
  TableItem* item = nullptr;
  QRect rect;
  std::vector<LaidCell> cells;
};

struct WidthRange {
  int min = 0;  // widest piece that cannot be broken
  int max = 0;  // width without wrapping
};

// The laid-out form of a document at one width and resolution, in integer pixels,
// with the origin at the top left of its content.
class DocLayout {
 public:
  static std::unique_ptr<DocLayout> build(const RichDoc& doc, const LayoutEnv& env, int width);
  static WidthRange preferredWidths(const RichDoc& doc, const LayoutEnv& env);

  // The paragraphs at the start of this layout that still stand after `doc` changed
  // from item `changedFrom` on (RichDoc::changedFrom).
  int standingParagraphs(const RichDoc& doc, int changedFrom) const;
  // The paragraph holding `run`, or -1 when the run is not one of this layout's own
  // (a run in a table cell).
  int paragraphOf(const LaidRun* run) const;
  // The first item of paragraph `paragraph`; for the paragraph after the last, the
  // item after the last laid out.
  int firstItemOf(int paragraph) const;
  // Lays `doc` out again at the same width from paragraph `first` on; the paragraphs
  // before it stand as they are.
  void relayFrom(const RichDoc& doc, const LayoutEnv& env, int first);
  // The first paragraph that still stands, moved, after `doc` changed all but its last
  // `kept` items since it was laid out (RichDoc::changesSince); the number of paragraphs
  // when none does.
  int standingAfter(const RichDoc& doc, int kept) const;
  // What laying out paragraphs again added to the layout (less what it took away), and
  // so moved the paragraphs after them by.
  struct Shift {
    bool toTheEnd = false;  // nothing stood after them
    int items = 0;
    int runs = 0;
    int lines = 0;
    int tables = 0;
    int leaders = 0;
    int y = 0;
    bool movesNothing() const { return !toTheEnd && runs == 0 && tables == 0 && y == 0; }
  };
  // Lays out again paragraphs [first, end) from the items that now stand in their place;
  // the paragraphs from `end` on stand and move by what the new ones take more or less.
  // An edit costs the paragraphs it touched and a move of those after it.
  Shift relayBetween(const RichDoc& doc, const LayoutEnv& env, int first, int end);

  std::vector<LaidRun> runs;
  std::vector<LaidLine> lines;
  std::vector<LaidParagraph> paragraphs;
  std::vector<LaidTable> tables;
  std::vector<LaidLeader> leaders;
  int width = 0;         // the width it was laid out for
  int height = 0;        // of all paragraphs
  int contentWidth = 0;  // right edge of the widest line or table

  // Bytes that the laid-out form holds, in table cells too.
  size_t bytes() const;

  // Box of `item` in this layout or a nested one, offset by `origin`; empty when the
  // item is not laid out here.
  QRect itemRect(const Item* item, QPoint origin = {}) const;
  // The item under `point` (same coordinates as the runs), or nullptr.
  Item* itemAt(QPoint point) const;
  // Calls `visit(layout, run, origin)` for every inline run here and in table cells,
  // with the layout holding the run and the offset of its document.
  template <typename Visit>
  void forEachInlineRun(Visit&& visit, QPoint origin = {}) const;

 private:
  // Moves paragraphs `first` on, which stood, by `shift`, and gives them the widths of
  // what stands before them anew when `widthChanged`.
  void moveStanding(int first, const Shift& shift, bool widthChanged);
};

template <typename Visit>
void DocLayout::forEachInlineRun(Visit&& visit, QPoint origin) const {
  for (const LaidRun& run : runs) {
    if (run.item->kind() == ItemKind::Inline) visit(*this, run, origin);
  }
  for (const LaidTable& table : tables) {
    for (const LaidCell& cell : table.cells) {
      cell.content->forEachInlineRun(visit, origin + cell.contentOrigin);
    }
  }
}

}  // namespace krv::rt
