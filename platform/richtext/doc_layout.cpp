#include "platform/richtext/doc_layout.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "platform/richtext/control_item.h"
#include "platform/richtext/style_sheet.h"
#include "platform/richtext/table_item.h"
#include "platform/text/symbol_glyphs.h"

namespace krv::rt {

FontSpec fontSpecOf(const TextStyle& style) {
  FontSpec spec;
  spec.face = style.fontName;
  spec.pointSize = style.size;
  spec.bold = style.bold;
  spec.italic = style.italic;
  spec.underline = style.underline;
  spec.strikeOut = style.strikeOut;
  return spec;
}

bool isSymbolStyle(const TextStyle& style) {
  return style.charset == SYMBOL_CHARSET || isSymbolFace(style.fontName);
}

namespace {

// displayText into `shown`, whose room is used again when it is not shared.
void showText(const TextStyle& style, QStringView text, QString& shown) {
  shown.resize(text.size());
  std::copy(text.begin(), text.end(), shown.begin());
  shown.replace(u'\t', u' ');
  if (style.allCaps) shown = shown.toUpper();
  if (isSymbolStyle(style)) shown = symbolGlyphText(shown);
}

}  // namespace

QString displayText(const TextStyle& style, QStringView text) {
  QString shown;
  showText(style, text, shown);
  return shown;
}

void WordWidthCache::clear() {
  perStyle_.clear();
  words_ = 0;
  characters_ = 0;
}

void WordWidthCache::reset(const void* styles, const TextMeasurer* measurer, int ppi) {
  if (styles == styles_ && measurer == measurer_ && ppi == ppi_) return;
  clear();
  styles_ = styles;
  measurer_ = measurer;
  ppi_ = ppi;
}

int* WordWidthCache::find(int styleNo, std::u16string_view word) {
  if (styleNo >= static_cast<int>(perStyle_.size())) return nullptr;
  Map& map = perStyle_[static_cast<size_t>(styleNo)];
  auto it = map.find(word);
  return it == map.end() ? nullptr : &it->second;
}

void WordWidthCache::store(int styleNo, std::u16string_view word, int width) {
  if (word.size() > maxCharacters) return;
  if (words_ >= maxWords || characters_ + word.size() > maxCharacters) clear();
  ++words_;
  characters_ += word.size();
  if (styleNo >= static_cast<int>(perStyle_.size())) perStyle_.resize(static_cast<size_t>(styleNo) + 1);
  perStyle_[static_cast<size_t>(styleNo)].emplace(std::u16string(word), width);
}

MeasureContext measureContextOf(const LayoutEnv& env, int textWidth) {
  MeasureContext context;
  context.ppi = env.ppi;
  context.printing = env.printing;
  context.textWidth = textWidth;
  context.styles = env.styles;
  context.measurer = env.measurer;
  return context;
}

bool LaidRun::laidFrom(const ItemMetrics& metrics) const {
  return width == std::max(0, metrics.width) && ascent == metrics.ascent && descent == metrics.descent;
}

namespace {

constexpr int unlimitedWidth = 1 << 29;

bool isBreakSpace(QChar c) { return c == u' ' || c == u'\t'; }

std::u16string_view viewOf(QStringView text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

// Fonts, metrics and word widths of the text styles, measured once per layout.
class Measuring {
 public:
  struct Font {
    bool ready = false;
    const TextStyle* style = nullptr;
    FontSpec spec;
    FontMetricsInfo metrics;
    int raise = 0;
    int spaceWidth = 0;
  };

  explicit Measuring(const LayoutEnv& env)
      : env_(env), fonts_(std::max<size_t>(1, env.styles->textStyles.size())) {
    if (env_.cache) env_.cache->reset(env_.styles, env_.measurer, env_.ppi);
  }

  int normalized(int styleNo) const {
    return styleNo >= 0 && styleNo < static_cast<int>(env_.styles->textStyles.size()) ? styleNo : 0;
  }

  const Font& font(int styleNo) {
    styleNo = normalized(styleNo);
    Font& font = fonts_[static_cast<size_t>(styleNo)];
    if (!font.ready) {
      font.ready = true;
      font.style = &env_.styles->textStyle(styleNo);
      font.spec = fontSpecOf(*font.style);
      font.metrics = env_.measurer->metrics(font.spec, env_.ppi);
      font.raise = font.metrics.height() * font.style->vShift / 100;
      font.spaceWidth = measure(font, QStringLiteral(" "));
    }
    return font;
  }

  // Width of a word (or any stretch without line breaks), from the cache when it has it.
  int width(int styleNo, QStringView text) {
    if (text.isEmpty()) return 0;
    styleNo = normalized(styleNo);
    const std::u16string_view key = viewOf(text);
    if (env_.cache) {
      if (const int* known = env_.cache->find(styleNo, key)) return *known;
    }
    const int measured = measure(font(styleNo), text);
    if (env_.cache) env_.cache->store(styleNo, key, measured);
    return measured;
  }

  // Width of a part of a word, measured anew but for a part of one or two characters,
  // measured once per layout: a long word in a narrow column breaks into many of them.
  int uncachedWidth(int styleNo, QStringView text) {
    styleNo = normalized(styleNo);
    if (text.size() > 2) return measure(font(styleNo), text);
    std::uint64_t key = (std::uint64_t(styleNo) << 34) | (std::uint64_t(text.size()) << 32);
    for (qsizetype i = 0; i < text.size(); ++i) key |= std::uint64_t(text[i].unicode()) << (16 * (1 - i));
    if (shortWidths_.size() >= maxShortWidths) shortWidths_.clear();
    const auto [known, added] = shortWidths_.try_emplace(key, 0);
    if (added) known->second = measure(font(styleNo), text);
    return known->second;
  }

 private:
  int measure(const Font& font, QStringView text) const {
    const TextStyle& style = *font.style;
    showText(style, text, shown_);
    int w = env_.measurer->textWidth(font.spec, shown_, env_.ppi);
    if (style.charScale != 100 && style.charScale > 0) w = w * style.charScale / 100;
    return w + style.charSpacing * static_cast<int>(text.size());
  }

  const LayoutEnv& env_;
  std::vector<Font> fonts_;  // one per text style, never resized (references stay valid)
  // The text last measured as shown; a long word is measured in many pieces, each
  // copied here without taking new room.
  mutable QString shown_;
  static constexpr size_t maxShortWidths = 4096;
  std::unordered_map<std::uint64_t, int> shortWidths_;
};

// A piece of a paragraph that is placed whole: a word with its trailing spaces, or
// an inline item.
struct Atom {
  Item* item = nullptr;
  bool isText = false;
  int styleNo = 0;
  int from = 0;
  int wordLength = 0;
  int spaceLength = 0;
  int width = 0;  // without the trailing spaces
  int spaceWidth = 0;
  int ascent = 0;
  int descent = 0;
  int raise = 0;
  bool breakAfter = false;
  bool hasTab = false;  // its trailing spaces hold a tab
};

// The width of an atom's trailing spaces starting at `x`: a tab goes to the next stop
// after it (a right stop ends `following` pixels of text there, a centre stop centres
// them on it); past the last stop, or without stops, a tab is one space wide.
int spacesWidth(const Atom& atom, int spaceWidth, int x, const ParaStyle& para, int following,
                std::vector<LaidLeader>* leaders = nullptr) {
  if (!atom.hasTab || para.tabs.empty()) return atom.spaceWidth;
  const QStringView spaces = QStringView(atom.item->text).mid(atom.from + atom.wordLength, atom.spaceLength);
  int pos = x + atom.width;
  for (QChar c : spaces) {
    const TabStop* stop = nullptr;
    if (c == u'\t') {
      for (const TabStop& tab : para.tabs) {
        if (tab.position > pos) {
          stop = &tab;
          break;
        }
      }
    }
    if (!stop) {
      pos += spaceWidth;
      continue;
    }
    const int from = pos;
    switch (stop->align) {
      case TabAlign::Left: pos = stop->position; break;
      case TabAlign::Right: pos = std::max(pos, stop->position - following); break;
      case TabAlign::Center: pos = std::max(pos, stop->position - following / 2); break;
    }
    if (leaders && !stop->leader.isEmpty() && pos > from) {
      LaidLeader leader;
      leader.box = QRect(from, 0, pos - from, 0);
      leader.styleNo = atom.styleNo;
      leader.leader = stop->leader;
      leaders->push_back(leader);
    }
  }
  return pos - x - atom.width;
}

// The atoms of a paragraph's items in order, made one at a time as its lines are
// broken, so that a long paragraph holds about a line's worth of them at once.
class AtomSource {
 public:
  AtomSource(Measuring& measuring, const RichDoc& doc, int begin, int end, const MeasureContext& context,
             bool forPreferred)
      : measuring_(measuring), doc_(doc), item_(begin), end_(end), context_(context), forPreferred_(forPreferred) {}

  // The next atom; false after the last.
  bool next(Atom& atom) {
    for (; item_ < end_; ++item_, pos_ = 0) {
      Item& item = doc_.item(item_);
      if (TextItem* text = item.asText()) {
        // An empty text gives one empty atom.
        if (pos_ >= std::max<qsizetype>(1, text->text.size())) continue;
        atom = textAtom(*text);
        // The text before an inline item may break there.
        if (pos_ >= text->text.size() && item_ + 1 < end_ && doc_.item(item_ + 1).asInline()) atom.breakAfter = true;
        return true;
      }
      if (InlineItem* inlineItem = item.asInline(); inlineItem && pos_ == 0) {
        atom = inlineAtom(*inlineItem);
        pos_ = 1;
        return true;
      }
    }
    return false;
  }

 private:
  // A word with the spaces after it, from pos_ on; pos_ moves past them.
  Atom textAtom(TextItem& item) {
    const Measuring::Font& font = measuring_.font(item.textStyleNo);
    Atom atom;
    atom.item = &item;
    atom.isText = true;
    atom.styleNo = item.textStyleNo;
    atom.ascent = font.metrics.ascent + font.raise;
    atom.descent = font.metrics.descent - font.raise;
    atom.raise = font.raise;
    const QString& text = item.text;
    const int n = static_cast<int>(text.size());
    const int i = static_cast<int>(pos_);
    pos_ = std::max(1, n);
    if (n == 0) return atom;
    int j = i;
    while (j < n && !isBreakSpace(text[j])) ++j;
    int k = j;
    while (k < n && isBreakSpace(text[k])) ++k;
    atom.from = i;
    atom.wordLength = j - i;
    atom.spaceLength = k - j;
    atom.width = measuring_.width(item.textStyleNo, QStringView(text).mid(i, j - i));
    atom.spaceWidth = atom.spaceLength * font.spaceWidth;
    atom.breakAfter = k > j;
    atom.hasTab = QStringView(text).mid(j, k - j).contains(u'\t');
    pos_ = k;
    return atom;
  }

  Atom inlineAtom(InlineItem& item) {
    const ControlItem* control = item.asControl();
    ItemMetrics metrics;
    if (!(forPreferred_ && control && control->widthPercent > 0)) metrics = item.measure(context_);
    Atom atom;
    atom.item = &item;
    atom.width = std::max(0, metrics.width);
    atom.ascent = metrics.ascent;
    atom.descent = metrics.descent;
    atom.breakAfter = true;
    return atom;
  }

  Measuring& measuring_;
  const RichDoc& doc_;
  int item_;
  const int end_;
  qsizetype pos_ = 0;  // in item_: the next character of a text, 1 past an inline item
  const MeasureContext context_;
  const bool forPreferred_;
};

// The atoms of the line being broken and of what follows it as far as they were made;
// the line's first atom is the first. They stand at the end of a vector whose front is
// reused: a placed line is dropped and a split atom's head put before its tail without
// moving or allocating, line after line.
class LineAtoms {
 public:
  size_t size() const { return atoms_.size() - first_; }
  Atom& operator[](size_t i) { return atoms_[first_ + i]; }
  Atom& front() { return atoms_[first_]; }
  void push_back(const Atom& atom) { atoms_.push_back(atom); }
  void push_front(const Atom& atom) {
    if (first_ == 0) {
      atoms_.insert(atoms_.begin(), atom);
    } else {
      atoms_[--first_] = atom;
    }
  }
  void dropFront(size_t count) {
    first_ += count;
    if (first_ == atoms_.size()) {
      atoms_.clear();
      first_ = 0;
    } else if (first_ > 64 && first_ > atoms_.size() / 2) {
      atoms_.erase(atoms_.begin(), atoms_.begin() + static_cast<std::ptrdiff_t>(first_));
      first_ = 0;
    }
  }

 private:
  std::vector<Atom> atoms_;
  size_t first_ = 0;
};

class Layouter {
 public:
  Layouter(const LayoutEnv& env, Measuring& measuring) : env_(env), measuring_(measuring) {}

  // Lays out the paragraphs of items [firstItem, endItem) (the first starts one, the one
  // at endItem too), the first at `y`, after what `out` already holds.
  void layout(const RichDoc& doc, int firstItem, int endItem, int y, DocLayout& out);
  WidthRange preferred(const RichDoc& doc);

 private:
  // Items [begin, end) of each paragraph of items [first, last).
  static std::vector<std::pair<int, int>> paragraphsOf(const RichDoc& doc, int first, int last);
  void layoutLines(AtomSource& source, const ParaStyle& para, bool wrap, LaidParagraph& laid, int& y,
                   DocLayout& out);
  size_t breakLine(AtomSource& source, LineAtoms& atoms, int limit, bool wrap, const ParaStyle& para, int lineLeft);
  void splitFirst(LineAtoms& atoms, int limit);
  void setTabWidths(LineAtoms& atoms, size_t end, const ParaStyle& para, int lineLeft,
                    std::vector<LaidLeader>& leaders);
  void placeLine(LineAtoms& atoms, size_t end, bool firstLine, bool lastLine, const ParaStyle& para,
                 const LaidParagraph& laid, int& y, DocLayout& out);
  void placeUnwrapped(AtomSource& source, const ParaStyle& para, LaidParagraph& laid, int& y, DocLayout& out);
  void noteHeld(size_t atoms) const {
    if (!env_.work) return;
    env_.work->mostPieces = std::max(env_.work->mostPieces, atoms);
    env_.work->bytesPerPiece = sizeof(Atom);
  }

  WidthRange tableWidths(const TableItem& table);
  void layoutTable(TableItem& table, int available, const ParaStyle& para, LaidParagraph& laid,
                   int& y, DocLayout& out);

  const LayoutEnv& env_;
  Measuring& measuring_;
};

std::vector<std::pair<int, int>> Layouter::paragraphsOf(const RichDoc& doc, int first, int last) {
  std::vector<std::pair<int, int>> result;
  for (int i = first; i < std::min(last, doc.count()); ++i) {
    if (i == first || doc.startsParagraph(i)) {
      result.emplace_back(i, i + 1);
    } else {
      result.back().second = i + 1;
    }
  }
  return result;
}

// Splits the line's first atom, a word too wide for it, into the longest head that fits
// and the rest, which follows it. A word whose first character does not fit stays whole:
// a line per character would overflow as much and cost a line for every character.
void Layouter::splitFirst(LineAtoms& atoms, int limit) {
  const Atom whole = atoms.front();
  const QStringView word = QStringView(whole.item->text).mid(whole.from, whole.wordLength);
  const auto widthOf = [&](QStringView part) { return measuring_.uncachedWidth(whole.styleNo, part); };
  if (widthOf(word.left(1)) > limit) return;
  // The longest prefix that fits (the first character does). Doubling the prefix first
  // keeps every measured piece within about a line, so that a word thousands of
  // characters long breaks into lines in linear time.
  int low = 1;
  int high = whole.wordLength - 1;
  for (int probe = 2; probe <= high; probe = probe > high / 2 ? high + 1 : 2 * probe) {
    if (widthOf(word.left(probe)) > limit) {
      high = probe - 1;
      break;
    }
    low = probe;
  }
  while (low < high) {
    const int mid = (low + high + 1) / 2;
    if (widthOf(word.left(mid)) <= limit) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  Atom head = whole;
  head.wordLength = low;
  head.spaceLength = 0;
  head.spaceWidth = 0;
  head.width = widthOf(word.left(low));
  head.breakAfter = true;
  Atom& tail = atoms.front();
  tail.from = whole.from + low;
  tail.wordLength = whole.wordLength - low;
  // A tail that may fit on a line is measured; a longer one is split again, and for
  // that the difference of the widths is enough.
  const int rest = whole.width - head.width;
  tail.width = rest <= 2LL * limit ? widthOf(word.mid(low)) : rest;
  atoms.push_front(head);
}

// Makes atoms for the line until they overflow `limit` and returns how many of them the
// line takes: up to its last break opportunity, or up to where it overflowed when it
// has none; 0 when no atom is left.
size_t Layouter::breakLine(AtomSource& source, LineAtoms& atoms, int limit, bool wrap, const ParaStyle& para,
                           int lineLeft) {
  constexpr size_t none = SIZE_MAX;
  size_t lastBreak = none;
  int x = 0;
  for (size_t i = 0;; ++i) {
    if (i == atoms.size()) {
      Atom made;
      if (!source.next(made)) return i;
      atoms.push_back(made);
    }
    if (wrap && x + atoms[i].width > limit) {
      // Break at the last opportunity on the line; a line without one breaks where
      // it overflowed.
      if (i != 0) return lastBreak != none ? lastBreak + 1 : i;
      if (atoms[0].isText && atoms[0].wordLength > 1) splitFirst(atoms, limit);
    }
    const Atom& atom = atoms[i];
    x += atom.width + (atom.hasTab ? spacesWidth(atom, measuring_.font(atom.styleNo).spaceWidth, lineLeft + x, para, 0)
                                   : atom.spaceWidth);
    if (atom.breakAfter) lastBreak = i;
  }
}

void Layouter::layoutLines(AtomSource& source, const ParaStyle& para, bool wrap, LaidParagraph& laid, int& y,
                           DocLayout& out) {
  const int textWidth = laid.right - laid.left;
  LineAtoms atoms;
  laid.firstLine = static_cast<int>(out.lines.size());
  for (bool firstLine = true;; firstLine = false) {
    const int indent = firstLine ? para.firstIndent : 0;
    const size_t end = breakLine(source, atoms, textWidth - indent, wrap, para, laid.left + indent);
    if (end == 0) break;
    noteHeld(atoms.size());
    placeLine(atoms, end, firstLine, end == atoms.size(), para, laid, y, out);
    atoms.dropFront(end);
  }
  laid.endLine = static_cast<int>(out.lines.size());
}

// Gives the tab atoms of the line's first `end` atoms their widths at their places, and
// records leaders (positions from the line's left, before alignment).
void Layouter::setTabWidths(LineAtoms& atoms, size_t end, const ParaStyle& para, int lineLeft,
                            std::vector<LaidLeader>& leaders) {
  int x = lineLeft;
  for (size_t i = 0; i < end; ++i) {
    Atom& atom = atoms[i];
    if (atom.hasTab && i + 1 < end) {
      // The text up to the next tab or the line's end, for right and centre stops.
      int following = 0;
      for (size_t k = i + 1; k < end; ++k) {
        following += atoms[k].width;
        if (atoms[k].hasTab || k + 1 == end) break;
        following += atoms[k].spaceWidth;
      }
      atom.spaceWidth = spacesWidth(atom, measuring_.font(atom.styleNo).spaceWidth, x, para, following, &leaders);
    }
    x += atom.width + atom.spaceWidth;
  }
}

// The room a line of `width` pixels leaves on the left when it has `room` to spare.
int alignmentOffset(Alignment alignment, int room) {
  if (alignment == Alignment::Right) return room;
  if (alignment == Alignment::Center) return room / 2;
  return 0;
}

// Adds `atom`'s run of `width` pixels at `x` to the line whose runs begin at `firstRun`;
// when `mayJoin`, text that continues the run before it joins that run.
void appendRun(DocLayout& out, int firstRun, const Atom& atom, int x, int length, int width, bool mayJoin,
               int baseline) {
  LaidRun* previous = out.runs.size() > static_cast<size_t>(firstRun) ? &out.runs.back() : nullptr;
  if (mayJoin && atom.isText && previous && previous->item == atom.item &&
      previous->from + previous->length == atom.from && previous->x + previous->width == x) {
    previous->length += length;
    previous->width += width;
    return;
  }
  LaidRun run;
  run.item = atom.item;
  run.from = atom.from;
  run.length = atom.isText ? length : 0;
  run.x = x;
  run.width = width;
  run.baseline = baseline;
  run.ascent = atom.ascent;
  run.descent = atom.descent;
  run.raise = atom.raise;
  out.runs.push_back(run);
}

// Adds the line, ending its runs, and moves `y` below it.
void addLine(LaidLine line, const ParaStyle& para, bool lastLine, int& y, DocLayout& out) {
  line.endRun = static_cast<int>(out.runs.size());
  out.lines.push_back(line);
  y += line.height;
  if (!lastLine) {
    y += para.lineSpacingType == LineSpacingType::Percent
             ? line.height * (para.lineSpacing - 100) / 100
             : para.lineSpacing;
  }
}

// Places the line of the first `end` atoms at `y` and moves `y` below it.
void Layouter::placeLine(LineAtoms& atoms, size_t end, bool firstLine, bool lastLine, const ParaStyle& para,
                         const LaidParagraph& laid, int& y, DocLayout& out) {
  const int lineLeft = laid.left + (firstLine ? para.firstIndent : 0);
  const int limit = laid.right - lineLeft;
  const size_t firstLeader = out.leaders.size();
  if (!para.tabs.empty()) setTabWidths(atoms, end, para, lineLeft, out.leaders);

  int lineWidth = 0;
  int ascent = 0;
  int descent = 0;
  int gaps = 0;
  for (size_t i = 0; i < end; ++i) {
    const Atom& atom = atoms[i];
    const bool last = i + 1 == end;
    lineWidth += atom.width + (last ? 0 : atom.spaceWidth);
    if (!last && atom.spaceWidth > 0) ++gaps;
    ascent = std::max(ascent, atom.ascent);
    descent = std::max(descent, atom.descent);
  }

  const int room = std::max(0, limit - lineWidth);
  const int offset = alignmentOffset(para.alignment, room);
  const int extra = para.alignment == Alignment::Justify && !lastLine && gaps > 0 ? room : 0;

  LaidLine line;
  line.top = y;
  line.height = ascent + descent;
  line.baseline = y + ascent;
  line.firstRun = static_cast<int>(out.runs.size());
  int x = lineLeft + offset;
  int gapIndex = 0;
  for (size_t i = 0; i < end; ++i) {
    const Atom& atom = atoms[i];
    const bool last = i + 1 == end;
    const int spaces = last ? 0 : atom.spaceWidth;
    int stretch = 0;
    if (extra > 0 && !last && atom.spaceWidth > 0) {
      stretch = extra / gaps + (gapIndex < extra % gaps ? 1 : 0);
      ++gapIndex;
    }
    const int length = atom.wordLength + (last ? 0 : atom.spaceLength);
    const bool afterTab = i > 0 && atoms[i - 1].hasTab && !para.tabs.empty();
    appendRun(out, line.firstRun, atom, x, length, atom.width + spaces + stretch, extra == 0 && !afterTab,
              line.baseline);
    x += atom.width + spaces + stretch;
  }
  for (size_t k = firstLeader; k < out.leaders.size(); ++k) {
    LaidLeader& leader = out.leaders[k];
    leader.box = QRect(leader.box.left() + offset, line.top, leader.box.width(), line.height);
    leader.baseline = line.baseline;
  }
  out.contentWidth = std::max(out.contentWidth, lineLeft + offset + lineWidth + extra);
  addLine(line, para, lastLine, y, out);
}

// A paragraph that does not wrap is one line. Without tab stops, which look ahead along
// the line, its runs are placed from the line's left as its atoms are made and moved
// into place at its end, so that a long one holds two atoms at a time.
void Layouter::placeUnwrapped(AtomSource& source, const ParaStyle& para, LaidParagraph& laid, int& y,
                              DocLayout& out) {
  LaidLine line;
  line.top = y;
  line.firstRun = static_cast<int>(out.runs.size());
  int x = 0;
  int ascent = 0;
  int descent = 0;
  Atom atom;
  bool more = source.next(atom);
  if (!more) return;
  while (more) {
    Atom following;
    more = source.next(following);
    noteHeld(2);
    const int spaces = more ? atom.spaceWidth : 0;
    appendRun(out, line.firstRun, atom, x, atom.wordLength + (more ? atom.spaceLength : 0), atom.width + spaces,
              true, 0);
    x += atom.width + spaces;
    ascent = std::max(ascent, atom.ascent);
    descent = std::max(descent, atom.descent);
    atom = following;
  }
  const int lineLeft = laid.left + para.firstIndent;
  const int left = lineLeft + alignmentOffset(para.alignment, std::max(0, laid.right - lineLeft - x));
  line.height = ascent + descent;
  line.baseline = y + ascent;
  for (auto run = out.runs.begin() + line.firstRun; run != out.runs.end(); ++run) {
    run->x += left;
    run->baseline = line.baseline;
  }
  out.contentWidth = std::max(out.contentWidth, left + x);
  laid.firstLine = static_cast<int>(out.lines.size());
  addLine(line, para, true, y, out);
  laid.endLine = static_cast<int>(out.lines.size());
}

void Layouter::layout(const RichDoc& doc, int firstItem, int endItem, int y, DocLayout& out) {
  const int width = out.width;
  for (const auto& [begin, end] : paragraphsOf(doc, firstItem, endItem)) {
    Item& first = doc.item(begin);
    const ParaStyle& para = env_.styles->paraStyle(first.paraNo);
    LaidParagraph laid;
    laid.paraNo = first.paraNo;
    laid.firstItem = begin;
    laid.endItem = end;
    laid.firstLine = laid.endLine = static_cast<int>(out.lines.size());
    laid.runsBefore = static_cast<int>(out.runs.size());
    laid.tablesBefore = static_cast<int>(out.tables.size());
    laid.leadersBefore = static_cast<int>(out.leaders.size());
    laid.contentWidthBefore = out.contentWidth;
    // The paragraph's own widest line or table first, then the whole layout's.
    out.contentWidth = 0;
    laid.top = y;
    laid.left = para.leftIndent;
    laid.right = std::max(laid.left, width - para.rightIndent);
    y += para.spaceBefore;
    laid.contentTop = y;
    if (TableItem* table = first.asTable()) {
      layoutTable(*table, laid.right - laid.left, para, laid, y, out);
    } else {
      AtomSource source(measuring_, doc, begin, end, measureContextOf(env_, laid.right - laid.left), false);
      const bool wrap = env_.wordWrap && !para.noWrap;
      if (!wrap && para.tabs.empty()) {
        placeUnwrapped(source, para, laid, y, out);
      } else {
        layoutLines(source, para, wrap, laid, y, out);
      }
    }
    laid.contentBottom = y;
    y += para.spaceAfter;
    laid.bottom = y;
    laid.widest = out.contentWidth;
    out.contentWidth = std::max(laid.contentWidthBefore, laid.widest);
    out.paragraphs.push_back(laid);
  }
  out.height = y;
}

WidthRange Layouter::preferred(const RichDoc& doc) {
  WidthRange range;
  for (const auto& [begin, end] : paragraphsOf(doc, 0, doc.count())) {
    const Item& first = doc.item(begin);
    const ParaStyle& para = env_.styles->paraStyle(first.paraNo);
    const int indents = para.leftIndent + para.rightIndent;
    if (const TableItem* table = first.asTable()) {
      const WidthRange widths = tableWidths(*table);
      range.min = std::max(range.min, widths.min + indents);
      range.max = std::max(range.max, widths.max + indents);
      continue;
    }
    AtomSource source(measuring_, doc, begin, end, measureContextOf(env_, 0), true);
    const bool wrap = env_.wordWrap && !para.noWrap;
    int total = std::max(0, para.firstIndent);
    int group = 0;
    int widest = 0;
    Atom atom;
    for (bool more = source.next(atom); more;) {
      Atom following;
      more = source.next(following);
      noteHeld(2);
      total += atom.width + (more ? atom.spaceWidth : 0);
      group += atom.width;
      widest = std::max(widest, group);
      group = atom.breakAfter ? 0 : group + atom.spaceWidth;
      atom = following;
    }
    range.max = std::max(range.max, total + indents);
    range.min = std::max(range.min, (wrap ? widest : total) + indents);
  }
  return range;
}

// Column widths of a table before it is fitted to the available width.
struct ColumnWidths {
  std::vector<int> min;
  std::vector<int> max;
  std::vector<bool> fixed;
  int frame = 0;  // borders and spacings around and between the columns
};

int cellOverhead(const TableItem& table) { return 2 * (table.cellPadding + table.cellBorderWidth); }

// Preferred widths of every column; a cell spanning columns widens the last of
// them when the columns alone are too narrow for it.
template <typename Measure>
ColumnWidths columnWidths(const TableItem& table, const TableItem::Grid& grid, Measure&& preferredOf) {
  const size_t cols = static_cast<size_t>(grid.cols);
  ColumnWidths widths;
  widths.min.assign(cols, 0);
  widths.max.assign(cols, 0);
  widths.fixed.assign(cols, false);
  widths.frame = 2 * (table.borderWidth + table.borderHSpacing) +
                 std::max(0, grid.cols - 1) * table.cellHSpacing;
  const int overhead = cellOverhead(table);
  struct Spanning {
    const TableItem::Placement* placement;
    int min;
    int max;
  };
  std::vector<Spanning> spanning;
  for (const TableItem::Placement& placement : grid.cells) {
    const TableCell& cell = *placement.cell;
    const WidthRange content = preferredOf(cell.doc);
    int min = content.min + overhead;
    int max = content.max + overhead;
    if (cell.width > 0) min = max = std::max(cell.width, content.min) + overhead;
    if (placement.colSpan > 1) {
      spanning.push_back({&placement, min, max});
      continue;
    }
    const size_t col = static_cast<size_t>(placement.col);
    widths.min[col] = std::max(widths.min[col], min);
    widths.max[col] = std::max(widths.max[col], max);
    if (cell.width > 0) widths.fixed[col] = true;
  }
  for (const Spanning& span : spanning) {
    const size_t first = static_cast<size_t>(span.placement->col);
    const size_t end = first + static_cast<size_t>(span.placement->colSpan);
    int min = (span.placement->colSpan - 1) * table.cellHSpacing;
    int max = min;
    for (size_t c = first; c < end; ++c) {
      min += widths.min[c];
      max += widths.max[c];
    }
    const size_t last = end - 1;
    if (span.min > min) widths.min[last] += span.min - min;
    if (span.max > max) widths.max[last] += span.max - max;
    widths.max[last] = std::max(widths.max[last], widths.min[last]);
  }
  return widths;
}

int sum(const std::vector<int>& values) {
  int total = 0;
  for (int v : values) total += v;
  return total;
}

// Fits the columns into `inner` pixels: the unwrapped widths when they fit, else
// each column shrinks toward its narrowest in proportion to what it can give.
std::vector<int> fitColumns(const ColumnWidths& widths, int inner, bool stretch) {
  const int sumMin = sum(widths.min);
  const int sumMax = sum(widths.max);
  std::vector<int> result = widths.max;
  const size_t cols = result.size();
  if (inner >= sumMax) {
    int extra = stretch ? inner - sumMax : 0;
    int flexible = 0;
    for (size_t c = 0; c < cols; ++c) flexible += widths.fixed[c] ? 0 : 1;
    const bool all = flexible == 0;
    if (all) flexible = static_cast<int>(cols);
    for (size_t c = 0; c < cols && extra > 0 && flexible > 0; ++c) {
      if (!all && widths.fixed[c]) continue;
      const int add = extra / flexible;
      result[c] += add;
      extra -= add;
      --flexible;
    }
    return result;
  }
  if (inner <= sumMin) return widths.min;
  const int give = sumMax - sumMin;
  int share = inner - sumMin;
  int remaining = give;
  for (size_t c = 0; c < cols; ++c) {
    const int slack = widths.max[c] - widths.min[c];
    const int add = remaining > 0 ? static_cast<int>(static_cast<long long>(share) * slack / remaining) : 0;
    result[c] = widths.min[c] + add;
    share -= add;
    remaining -= slack;
  }
  return result;
}

WidthRange Layouter::tableWidths(const TableItem& table) {
  const ColumnWidths widths =
      columnWidths(table, table.grid(), [this](const RichDoc& doc) { return preferred(doc); });
  return {sum(widths.min) + widths.frame, sum(widths.max) + widths.frame};
}

void Layouter::layoutTable(TableItem& table, int available, const ParaStyle& para,
                           LaidParagraph& laid, int& y, DocLayout& out) {
  const TableItem::Grid grid = table.grid();
  const ColumnWidths widths =
      columnWidths(table, grid, [this](const RichDoc& doc) { return preferred(doc); });
  int target = sum(widths.max) + widths.frame;
  if (table.width > 0) target = table.width;
  if (table.width < 0) target = available * std::min(-table.width, 100) / 100;
  if (table.width == 0) target = std::min(target, available);
  const std::vector<int> colWidth =
      fitColumns(widths, std::max(0, target - widths.frame), table.width != 0);

  const int tableWidth = sum(colWidth) + widths.frame;
  int left = laid.left;
  const int room = std::max(0, available - tableWidth);
  if (para.alignment == Alignment::Right) left += room;
  if (para.alignment == Alignment::Center) left += room / 2;

  // Column and row edges: colX[c] is the left of column c, colX[cols] one spacing
  // past the last column; rowY likewise.
  std::vector<int> colX(static_cast<size_t>(grid.cols) + 1, 0);
  colX[0] = left + table.borderWidth + table.borderHSpacing;
  for (size_t c = 0; c < colWidth.size(); ++c) colX[c + 1] = colX[c] + colWidth[c] + table.cellHSpacing;

  const int overhead = cellOverhead(table);
  const int inset = table.cellPadding + table.cellBorderWidth;
  LaidTable laidTable;
  laidTable.item = &table;
  std::vector<int> rowHeight(static_cast<size_t>(grid.rows), overhead);
  for (const TableItem::Placement& placement : grid.cells) {
    const size_t c = static_cast<size_t>(placement.col);
    const int cellWidth = colX[c + static_cast<size_t>(placement.colSpan)] - table.cellHSpacing - colX[c];
    LaidCell laidCell;
    laidCell.cell = placement.cell;
    laidCell.content = DocLayout::build(placement.cell->doc, env_, std::max(0, cellWidth - overhead));
    laidCell.rect = QRect(colX[c], 0, cellWidth, 0);
    if (placement.rowSpan == 1) {
      int& height = rowHeight[static_cast<size_t>(placement.row)];
      height = std::max(height, laidCell.content->height + overhead);
    }
    laidTable.cells.push_back(std::move(laidCell));
  }
  // A cell spanning rows that needs more height gives it to the last of its rows.
  for (size_t i = 0; i < grid.cells.size(); ++i) {
    const TableItem::Placement& placement = grid.cells[i];
    if (placement.rowSpan == 1) continue;
    int height = (placement.rowSpan - 1) * table.cellVSpacing;
    for (int r = placement.row; r < placement.row + placement.rowSpan; ++r) height += rowHeight[static_cast<size_t>(r)];
    const int need = laidTable.cells[i].content->height + overhead;
    if (need > height) rowHeight[static_cast<size_t>(placement.row + placement.rowSpan - 1)] += need - height;
  }

  const int top = y;
  std::vector<int> rowY(static_cast<size_t>(grid.rows) + 1, 0);
  rowY[0] = top + table.borderWidth + table.borderVSpacing;
  for (size_t r = 0; r < rowHeight.size(); ++r) rowY[r + 1] = rowY[r] + rowHeight[r] + table.cellVSpacing;
  const int tableHeight = 2 * (table.borderWidth + table.borderVSpacing) + sum(rowHeight) +
                          std::max(0, grid.rows - 1) * table.cellVSpacing;
  for (size_t i = 0; i < grid.cells.size(); ++i) {
    const TableItem::Placement& placement = grid.cells[i];
    LaidCell& laidCell = laidTable.cells[i];
    const int cellTop = rowY[static_cast<size_t>(placement.row)];
    const int cellHeight = rowY[static_cast<size_t>(placement.row + placement.rowSpan)] - table.cellVSpacing - cellTop;
    laidCell.rect.setTop(cellTop);
    laidCell.rect.setHeight(cellHeight);
    const int spare = std::max(0, cellHeight - overhead - laidCell.content->height);
    int shift = 0;
    if (laidCell.cell->valign == CellVAlign::Middle) shift = spare / 2;
    if (laidCell.cell->valign == CellVAlign::Bottom) shift = spare;
    laidCell.contentOrigin = QPoint(laidCell.rect.left() + inset, cellTop + inset + shift);
  }
  laidTable.rect = QRect(left, top, tableWidth, tableHeight);
  laid.table = static_cast<int>(out.tables.size());
  out.tables.push_back(std::move(laidTable));
  out.contentWidth = std::max(out.contentWidth, left + tableWidth);
  y += tableHeight;
}

}  // namespace

std::unique_ptr<DocLayout> DocLayout::build(const RichDoc& doc, const LayoutEnv& env, int width) {
  auto layout = std::make_unique<DocLayout>();
  layout->width = width;
  Measuring measuring(env);
  Layouter(env, measuring).layout(doc, 0, doc.count(), 0, *layout);
  return layout;
}

int DocLayout::standingParagraphs(const RichDoc& doc, int changedFrom) const {
  // The paragraphs wholly before the change, less the last when the item after it
  // now continues it.
  int count = static_cast<int>(
      std::upper_bound(paragraphs.begin(), paragraphs.end(), changedFrom,
                       [](int item, const LaidParagraph& paragraph) { return item < paragraph.endItem; }) -
      paragraphs.begin());
  while (count > 0) {
    const int next = paragraphs[static_cast<size_t>(count) - 1].endItem;
    if (next >= doc.count() || doc.startsParagraph(next)) break;
    --count;
  }
  return count;
}

int DocLayout::paragraphOf(const LaidRun* run) const {
  const std::less<const LaidRun*> before;
  if (runs.empty() || before(run, runs.data()) || !before(run, runs.data() + runs.size())) return -1;
  const int index = static_cast<int>(run - runs.data());
  const int line = static_cast<int>(
      std::upper_bound(lines.begin(), lines.end(), index,
                       [](int r, const LaidLine& laid) { return r < laid.endRun; }) -
      lines.begin());
  const auto paragraph = std::upper_bound(paragraphs.begin(), paragraphs.end(), line,
                                          [](int l, const LaidParagraph& laid) { return l < laid.endLine; });
  return paragraph == paragraphs.end() ? -1 : static_cast<int>(paragraph - paragraphs.begin());
}

int DocLayout::firstItemOf(int paragraph) const {
  if (paragraph >= 0 && paragraph < static_cast<int>(paragraphs.size()))
    return paragraphs[static_cast<size_t>(paragraph)].firstItem;
  return paragraphs.empty() ? 0 : paragraphs.back().endItem;
}

void DocLayout::relayFrom(const RichDoc& doc, const LayoutEnv& env, int first) {
  first = std::clamp(first, 0, static_cast<int>(paragraphs.size()));
  const int firstItem = firstItemOf(first);
  int y = height;
  if (first < static_cast<int>(paragraphs.size())) {
    const LaidParagraph cut = paragraphs[static_cast<size_t>(first)];
    y = cut.top;
    runs.erase(runs.begin() + cut.runsBefore, runs.end());
    lines.erase(lines.begin() + cut.firstLine, lines.end());
    tables.erase(tables.begin() + cut.tablesBefore, tables.end());
    leaders.erase(leaders.begin() + cut.leadersBefore, leaders.end());
    paragraphs.erase(paragraphs.begin() + first, paragraphs.end());
    contentWidth = cut.contentWidthBefore;
  }
  Measuring measuring(env);
  Layouter(env, measuring).layout(doc, firstItem, doc.count(), y, *this);
}

int DocLayout::standingAfter(const RichDoc& doc, int kept) const {
  const int laidItems = firstItemOf(static_cast<int>(paragraphs.size()));
  const int shift = doc.count() - laidItems;
  // The first paragraph wholly among the kept items that still starts one (the item
  // before it may have become or stopped being a table).
  auto paragraph = std::lower_bound(paragraphs.begin(), paragraphs.end(), laidItems - kept,
                                    [](const LaidParagraph& laid, int item) { return laid.firstItem < item; });
  while (paragraph != paragraphs.end() && !doc.startsParagraph(paragraph->firstItem + shift)) ++paragraph;
  return static_cast<int>(paragraph - paragraphs.begin());
}

namespace {

// Puts `with` in the place of elements [from, to) of `into`.
template <typename T>
void replaceRange(std::vector<T>& into, size_t from, size_t to, std::vector<T>& with) {
  const size_t common = std::min(to - from, with.size());
  std::move(with.begin(), with.begin() + static_cast<std::ptrdiff_t>(common),
            into.begin() + static_cast<std::ptrdiff_t>(from));
  const auto at = into.begin() + static_cast<std::ptrdiff_t>(from + common);
  if (with.size() > common) {
    into.insert(at, std::make_move_iterator(with.begin() + static_cast<std::ptrdiff_t>(common)),
                std::make_move_iterator(with.end()));
  } else {
    into.erase(at, into.begin() + static_cast<std::ptrdiff_t>(to));
  }
}

}  // namespace

DocLayout::Shift DocLayout::relayBetween(const RichDoc& doc, const LayoutEnv& env, int first, int end) {
  const int count = static_cast<int>(paragraphs.size());
  first = std::clamp(first, 0, count);
  if (end >= count || end < first) {
    relayFrom(doc, env, first);
    return {true};
  }
  const LaidParagraph cut = paragraphs[static_cast<size_t>(first)];
  const LaidParagraph standing = paragraphs[static_cast<size_t>(end)];
  Shift shift;
  shift.items = doc.count() - paragraphs.back().endItem;

  DocLayout middle;
  middle.width = width;
  Measuring measuring(env);
  Layouter(env, measuring).layout(doc, cut.firstItem, standing.firstItem + shift.items, cut.top, middle);
  // The new paragraphs come after what stands before them.
  for (LaidLine& line : middle.lines) {
    line.firstRun += cut.runsBefore;
    line.endRun += cut.runsBefore;
  }
  int widest = cut.contentWidthBefore;
  for (LaidParagraph& laid : middle.paragraphs) {
    laid.firstLine += cut.firstLine;
    laid.endLine += cut.firstLine;
    laid.runsBefore += cut.runsBefore;
    laid.tablesBefore += cut.tablesBefore;
    laid.leadersBefore += cut.leadersBefore;
    if (laid.table >= 0) laid.table += cut.tablesBefore;
    laid.contentWidthBefore = widest;
    widest = std::max(widest, laid.widest);
  }
  shift.runs = static_cast<int>(middle.runs.size()) - (standing.runsBefore - cut.runsBefore);
  shift.lines = static_cast<int>(middle.lines.size()) - (standing.firstLine - cut.firstLine);
  shift.tables = static_cast<int>(middle.tables.size()) - (standing.tablesBefore - cut.tablesBefore);
  shift.leaders = static_cast<int>(middle.leaders.size()) - (standing.leadersBefore - cut.leadersBefore);
  shift.y = middle.height - standing.top;
  replaceRange(runs, static_cast<size_t>(cut.runsBefore), static_cast<size_t>(standing.runsBefore), middle.runs);
  replaceRange(lines, static_cast<size_t>(cut.firstLine), static_cast<size_t>(standing.firstLine), middle.lines);
  replaceRange(tables, static_cast<size_t>(cut.tablesBefore), static_cast<size_t>(standing.tablesBefore),
               middle.tables);
  replaceRange(leaders, static_cast<size_t>(cut.leadersBefore), static_cast<size_t>(standing.leadersBefore),
               middle.leaders);
  replaceRange(paragraphs, static_cast<size_t>(first), static_cast<size_t>(end), middle.paragraphs);
  moveStanding(first + static_cast<int>(middle.paragraphs.size()), shift, widest != standing.contentWidthBefore);
  return shift;
}

void DocLayout::moveStanding(int first, const Shift& shift, bool widthChanged) {
  if (first >= static_cast<int>(paragraphs.size())) return;
  const LaidParagraph& from = paragraphs[static_cast<size_t>(first)];
  const int dy = shift.y;
  if (dy != 0) {
    for (auto run = runs.begin() + from.runsBefore + shift.runs; run != runs.end(); ++run) run->baseline += dy;
    for (auto table = tables.begin() + from.tablesBefore + shift.tables; table != tables.end(); ++table) {
      table->rect.translate(0, dy);
      for (LaidCell& cell : table->cells) {
        cell.rect.translate(0, dy);
        cell.contentOrigin.ry() += dy;
      }
    }
    for (auto leader = leaders.begin() + from.leadersBefore + shift.leaders; leader != leaders.end(); ++leader) {
      leader->box.translate(0, dy);
      leader->baseline += dy;
    }
    height += dy;
  }
  if (dy != 0 || shift.runs != 0) {
    for (auto line = lines.begin() + from.firstLine + shift.lines; line != lines.end(); ++line) {
      line->firstRun += shift.runs;
      line->endRun += shift.runs;
      line->top += dy;
      line->baseline += dy;
    }
  }
  int widest = paragraphs[static_cast<size_t>(first) - (first > 0 ? 1 : 0)].contentWidthBefore;
  if (first > 0) widest = std::max(widest, paragraphs[static_cast<size_t>(first) - 1].widest);
  if (dy != 0 || shift.items != 0 || shift.runs != 0 || shift.lines != 0 || shift.tables != 0 ||
      shift.leaders != 0 || widthChanged) {
    for (auto laid = paragraphs.begin() + first; laid != paragraphs.end(); ++laid) {
      laid->firstItem += shift.items;
      laid->endItem += shift.items;
      laid->runsBefore += shift.runs;
      laid->firstLine += shift.lines;
      laid->endLine += shift.lines;
      laid->tablesBefore += shift.tables;
      laid->leadersBefore += shift.leaders;
      if (laid->table >= 0) laid->table += shift.tables;
      laid->top += dy;
      laid->contentTop += dy;
      laid->contentBottom += dy;
      laid->bottom += dy;
      laid->contentWidthBefore = widest;
      widest = std::max(widest, laid->widest);
    }
    contentWidth = widest;
  }
}

int textAdvance(const LayoutEnv& env, int styleNo, QStringView text) {
  Measuring measuring(env);
  const int spaceWidth = measuring.font(styleNo).spaceWidth;
  const qsizetype n = text.size();
  int x = 0;
  qsizetype i = 0;
  while (i < n) {
    qsizetype j = i;
    while (j < n && !isBreakSpace(text[j])) ++j;
    x += measuring.width(styleNo, text.mid(i, j - i));
    qsizetype k = j;
    while (k < n && isBreakSpace(text[k])) ++k;
    x += static_cast<int>(k - j) * spaceWidth;
    i = k;
  }
  return x;
}

WidthRange DocLayout::preferredWidths(const RichDoc& doc, const LayoutEnv& env) {
  Measuring measuring(env);
  return Layouter(env, measuring).preferred(doc);
}

size_t DocLayout::bytes() const {
  size_t total = sizeof(DocLayout) + runs.capacity() * sizeof(LaidRun) + lines.capacity() * sizeof(LaidLine) +
                 paragraphs.capacity() * sizeof(LaidParagraph) + tables.capacity() * sizeof(LaidTable) +
                 leaders.capacity() * sizeof(LaidLeader);
  for (const LaidTable& table : tables) {
    total += table.cells.capacity() * sizeof(LaidCell);
    for (const LaidCell& cell : table.cells) total += cell.content->bytes();
  }
  return total;
}

QRect DocLayout::itemRect(const Item* item, QPoint origin) const {
  QRect rect;
  for (const LaidRun& run : runs) {
    if (run.item == item) rect = rect.united(run.box());
  }
  if (!rect.isNull()) return rect.translated(origin);
  for (const LaidTable& table : tables) {
    if (table.item == item) return table.rect.translated(origin);
    for (const LaidCell& cell : table.cells) {
      const QRect inner = cell.content->itemRect(item, origin + cell.contentOrigin);
      if (!inner.isNull()) return inner;
    }
  }
  return {};
}

Item* DocLayout::itemAt(QPoint point) const {
  for (const LaidTable& table : tables) {
    if (!table.rect.contains(point)) continue;
    for (const LaidCell& cell : table.cells) {
      if (cell.rect.contains(point)) return cell.content->itemAt(point - cell.contentOrigin);
    }
    return nullptr;
  }
  auto line = std::upper_bound(lines.begin(), lines.end(), point.y(),
                               [](int y, const LaidLine& l) { return y < l.top + l.height; });
  if (line == lines.end() || point.y() < line->top) return nullptr;
  for (int r = line->firstRun; r < line->endRun; ++r) {
    const LaidRun& run = runs[static_cast<size_t>(r)];
    if (point.x() >= run.x && point.x() < run.x + run.width) return run.item;
  }
  return nullptr;
}

}  // namespace krv::rt
