/*
 * Draws a laid-out document with a QPainter. paintLayout() creates a LayoutPainter for one call;
 * its paint() picks the paragraphs near the clip, draws each one's decoration and then its lines
 * or table, and finishes with the tab leaders. Table cells hold layouts of their own, so paint()
 * calls itself for them with a shifted origin, sharing one font cache. Layout coordinates become
 * painter coordinates by adding `origin`; `clip` is in painter coordinates and only decides what
 * to skip, it is not set on the painter.
 */
#include "platform/richtext/layout_painter.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/richtext/doc_layout.h"
#include "platform/richtext/inline_item.h"
#include "platform/richtext/style_sheet.h"
#include "platform/richtext/table_item.h"
#include "platform/text/qt_text_measurer.h"

namespace krv::rt {

// An invalid QColor stands for "no colour of its own". Backgrounds are then not filled, and
// colorOr() puts its fallback in place.
QColor paintColor(rtl::Color color) {
  if (color == rtl::clNone || color == rtl::clDefault) return {};
  return rtl::toQColor(color);
}

namespace {

class LayoutPainter {
 public:
  // `env` is kept by reference and must outlive the object. Cached fonts depend on its styles and
  // resolution, so one object serves one environment.
  LayoutPainter(QPainter& painter, const PaintEnv& env) : painter_(painter), env_(env) {}

  void paint(const DocLayout& layout, QPoint origin, const QRect& clip) {
    const auto [first, end] = paragraphsNear(layout, origin.y(), clip);
    // Counts the candidates, including those the exact test below skips. Cell contents add theirs
    // through the recursion.
    if (env_.work) env_.work->paragraphsLookedAt += end - first;
    for (size_t p = first; p < end; ++p) {
      const LaidParagraph& para = layout.paragraphs[p];
      // Still needed after the narrowing, because paragraphsNear() returns every paragraph when
      // they may overlap.
      if (para.bottom + origin.y() < clip.top() || para.top + origin.y() > clip.bottom()) continue;
      // Comes before the contents, which would otherwise be covered by the background.
      paintDecoration(para, origin);
      if (para.table >= 0) {
        paintTable(layout.tables[static_cast<size_t>(para.table)], origin, clip);
        continue;
      }
      for (int l = para.firstLine; l < para.endLine; ++l) {
        const LaidLine& line = layout.lines[static_cast<size_t>(l)];
        if (line.top + line.height + origin.y() < clip.top() || line.top + origin.y() > clip.bottom()) continue;
        for (int r = line.firstRun; r < line.endRun; ++r) paintRun(layout.runs[static_cast<size_t>(r)], origin);
      }
    }
    // A paragraph's leaders follow those of the paragraphs before it.
    const auto leadersBefore = [&](size_t p) {
      // The index one past the last paragraph maps to the total, which closes the range. With
      // leadersBefore of 0, 2, 2, 5 and seven leaders, the paragraphs [1, 3) own leaders 2 to 4,
      // and [3, 4) own 5 and 6.
      return p < layout.paragraphs.size() ? static_cast<size_t>(layout.paragraphs[p].leadersBefore) : layout.leaders.size();
    };
    for (size_t l = leadersBefore(first); l < leadersBefore(end); ++l) {
      const LaidLeader& leader = layout.leaders[l];
      if (leader.box.translated(origin).intersects(clip)) paintLeader(leader, origin);
    }
  }

 private:
  // The paragraphs [first, end) that may meet the rows of `clip`, the layout's origin at
  // `top`. Paragraphs stand one below the other unless a style spaces one up into the
  // one before it; then every paragraph is looked at.
  std::pair<size_t, size_t> paragraphsNear(const DocLayout& layout, int top, const QRect& clip) const {
    const auto& paragraphs = layout.paragraphs;
    // A negative space can pull a paragraph over its neighbour, and then tops and bottoms need not
    // ascend, as the binary searches below require.
    const bool stacked = std::none_of(env_.styles->paraStyles.begin(), env_.styles->paraStyles.end(),
                                      [](const ParaStyle& style) { return style.spaceBefore < 0 || style.spaceAfter < 0; });
    if (!stacked) return {0, paragraphs.size()};
    // With bottoms at 20, 40, 60, tops at 0, 20, 40 and a clip from 45 to 50, `first` is 2 and
    // `end` is 3. The second search starts at `first`, so the range is never reversed.
    const auto first = std::partition_point(paragraphs.begin(), paragraphs.end(),
                                            [&](const LaidParagraph& p) { return p.bottom + top < clip.top(); });
    const auto end = std::partition_point(first, paragraphs.end(),
                                          [&](const LaidParagraph& p) { return p.top + top <= clip.bottom(); });
    return {static_cast<size_t>(first - paragraphs.begin()), static_cast<size_t>(end - paragraphs.begin())};
  }

  static QColor colorOr(rtl::Color color, const QColor& fallback) {
    const QColor qcolor = paintColor(color);
    return qcolor.isValid() ? qcolor : fallback;
  }

  // Builds the font of a style at first use and keeps it under the style's number; numbers outside
  // the sheet fall back to style 0. The reference holds only until the next call, which may resize
  // fonts_ and move its elements.
  const QFont& fontOf(int styleNo) {
    if (styleNo < 0 || styleNo >= static_cast<int>(env_.styles->textStyles.size())) styleNo = 0;
    if (styleNo >= static_cast<int>(fonts_.size())) fonts_.resize(static_cast<size_t>(styleNo) + 1);
    auto& slot = fonts_[static_cast<size_t>(styleNo)];
    if (!slot.second) {
      const TextStyle& style = env_.styles->textStyle(styleNo);
      slot.first = makeQFont(fontSpecOf(style), env_.ppi);
      slot.first.setOverline(style.overline);
      if (style.charSpacing != 0) slot.first.setLetterSpacing(QFont::AbsoluteSpacing, style.charSpacing);
      if (style.charScale != 100 && style.charScale > 0) slot.first.setStretch(style.charScale);
      slot.second = true;
    }
    return slot.first;
  }

  // A frame of `width` pixels drawn inside `rect`.
  void frame(const QRect& rect, int width, const QColor& color) {
    if (width <= 0 || rect.isEmpty()) return;
    // QRect::bottom() and right() name the last pixel inside, hence the + 1: with top 10, height
    // 20 and width 2, the lower bar starts at 28 and covers rows 28 and 29.
    painter_.fillRect(QRect(rect.left(), rect.top(), rect.width(), width), color);
    painter_.fillRect(QRect(rect.left(), rect.bottom() - width + 1, rect.width(), width), color);
    painter_.fillRect(QRect(rect.left(), rect.top(), width, rect.height()), color);
    painter_.fillRect(QRect(rect.right() - width + 1, rect.top(), width, rect.height()), color);
  }

  // The leader characters repeated across a tab's gap, ending at its right edge.
  void paintLeader(const LaidLeader& leader, QPoint origin) {
    const QFont& font = fontOf(leader.styleNo);
    const int width = QFontMetrics(font).horizontalAdvance(leader.leader);
    if (width <= 0) return;
    // Only whole repeats are drawn, and the remainder stays free on the left. In a box from 100 to
    // 150 with a leader 8 wide, 6 repeats take 48 pixels and start at 102. A gap narrower than one
    // repeat stays empty.
    const int count = leader.box.width() / width;
    if (count <= 0) return;
    painter_.setFont(font);
    painter_.setPen(colorOr(env_.styles->textStyle(leader.styleNo).color, Qt::black));
    painter_.drawText(QPoint(leader.box.right() + 1 - count * width, leader.baseline) + origin, leader.leader.repeated(count));
  }

  // A dotted 1-pixel frame inside `rect`: every other pixel grey.
  void gridLine(const QRect& rect) {
    const QColor color(128, 128, 128);
    for (int x = rect.left(); x <= rect.right(); x += 2) {
      painter_.fillRect(x, rect.top(), 1, 1, color);
      painter_.fillRect(x, rect.bottom(), 1, 1, color);
    }
    for (int y = rect.top(); y <= rect.bottom(); y += 2) {
      painter_.fillRect(rect.left(), y, 1, 1, color);
      painter_.fillRect(rect.right(), y, 1, 1, color);
    }
  }

  void paintDecoration(const LaidParagraph& para, QPoint origin) {
    const ParaStyle& style = env_.styles->paraStyle(para.paraNo);
    const QRect area(para.left + origin.x(), para.contentTop + origin.y(), para.right - para.left,
                     para.contentBottom - para.contentTop);
    const QColor back = paintColor(style.background.color);
    if (back.isValid()) {
      const Offsets& o = style.background.offsets;
      painter_.fillRect(area.adjusted(-o.left, -o.top, o.right, o.bottom), back);
    }
    const ParaBorder& border = style.border;
    // Returning only here lets a paragraph without a border keep its background.
    if (border.style == BorderStyle::None || border.width <= 0) return;
    const Offsets& o = border.offsets;
    const QRect outer = area.adjusted(-o.left, -o.top, o.right, o.bottom);
    const QColor color = colorOr(border.color, Qt::black);
    const int w = border.style == BorderStyle::ThickInside || border.style == BorderStyle::ThickOutside
                      ? 2 * border.width
                      : border.width;
    const int lines = border.style == BorderStyle::Double ? 2 : border.style == BorderStyle::Triple ? 3 : 1;
    for (int i = 0; i < lines; ++i) {
      // Further lines step inwards from the outer edge: a Triple border of width 1 with
      // internalWidth 2 has insets of 0, 3 and 6.
      const int inset = i * (w + border.internalWidth);
      const QRect r = outer.adjusted(inset, inset, -inset, -inset);
      if (border.leftVisible) painter_.fillRect(QRect(r.left(), r.top(), w, r.height()), color);
      if (border.rightVisible) painter_.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), color);
      if (border.topVisible) painter_.fillRect(QRect(r.left(), r.top(), r.width(), w), color);
      if (border.bottomVisible) painter_.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), color);
    }
  }

  void paintRun(const LaidRun& run, QPoint origin) {
    const QRect box = run.box().translated(origin);
    const std::pair<int, int>* selected = selectionOf(run.item);
    if (InlineItem* item = run.item->asInline()) {
      PaintContext context;
      context.ppi = env_.ppi;
      context.printing = env_.printing;
      context.hovered = run.item == env_.hovered;
      context.selected = selected != nullptr;
      // Painted behind the item, which also learns of the selection through the context and can
      // draw itself accordingly.
      if (selected) painter_.fillRect(box, env_.selColor);
      context.styles = env_.styles;
      context.measurer = env_.measurer;
      context.controlPicture = env_.controlPicture;
      // An item may change pen, font or clip; saving the state keeps that from reaching the runs
      // after it.
      painter_.save();
      item->paint(painter_, box, context);
      painter_.restore();
      return;
    }
    const TextItem* text = run.item->asText();
    if (!text || run.length <= 0) return;
    const TextStyle& style = env_.styles->textStyle(text->textStyleNo);
    const QColor back = paintColor(style.backColor);
    if (back.isValid()) painter_.fillRect(box, back);
    QColor color = colorOr(style.color, Qt::black);
    // The hover colour applies only to jump styles, and falls back to the normal colour when none
    // is set.
    if (run.item == env_.hovered && style.jump) color = colorOr(style.hoverColor, color);
    painter_.setFont(fontOf(text->textStyleNo));
    painter_.setPen(color);
    // `box` is already translated but the baseline is not, so origin.y() is added here. y grows
    // downwards, so a positive raise lifts the text.
    const QPoint textOrigin(box.left(), run.baseline - run.raise + origin.y());
    const QString shown = displayText(style, QStringView(text->text).mid(run.from, run.length));
    painter_.drawText(textOrigin, shown);
    if (selected) paintSelectedText(*text, run, box, *selected, textOrigin, shown);
  }

  const std::pair<int, int>* selectionOf(const Item* item) const {
    // Without a valid selection colour nothing counts as selected. The pointer returned leads into
    // the environment's map.
    if (!env_.selection || !env_.selColor.isValid()) return nullptr;
    const auto it = env_.selection->find(item);
    return it == env_.selection->end() ? nullptr : &it->second;
  }

  // Paints the selected characters of a run over the run as drawn.
  void paintSelectedText(const TextItem& text, const LaidRun& run, const QRect& box,
                         std::pair<int, int> selected, QPoint textOrigin, const QString& shown) {
    // Cuts the item's selection down to this run: a run of 5 characters from 10 with 12 to 20
    // selected gives 12 to 15. An item may span several runs, and those the selection misses
    // return below.
    const int from = std::max(selected.first, run.from);
    const int to = std::min(selected.second, run.from + run.length);
    if (from >= to) return;
    LayoutEnv env;
    env.styles = env_.styles;
    env.measurer = env_.measurer;
    env.ppi = env_.ppi;
    const QStringView all(text.text);
    const int left = box.left() + textAdvance(env, text.textStyleNo, all.mid(run.from, from - run.from));
    const int right = box.left() + textAdvance(env, text.textStyleNo, all.mid(run.from, to - run.from));
    const QRect area(left, box.top(), right - left, box.height());
    painter_.save();
    // The whole run is drawn again at the same origin, clipped to the selected columns, so its
    // characters fall exactly on those already drawn. Drawing just the selected part could shift
    // them through kerning. restore() brings back the former clip.
    painter_.setClipRect(area);
    painter_.fillRect(area, env_.selColor);
    painter_.setPen(env_.selTextColor.isValid() ? env_.selTextColor : painter_.pen().color());
    painter_.drawText(textOrigin, shown);
    painter_.restore();
  }

  void paintTable(const LaidTable& table, QPoint origin, const QRect& clip) {
    const TableItem& item = *table.item;
    const QRect rect = table.rect.translated(origin);
    const QColor back = paintColor(item.color);
    if (back.isValid()) painter_.fillRect(rect, back);
    for (const LaidCell& cell : table.cells) {
      const QRect cellRect = cell.rect.translated(origin);
      if (!cellRect.intersects(clip)) continue;
      const QColor cellBack = paintColor(cell.cell->color);
      if (cellBack.isValid()) painter_.fillRect(cellRect, cellBack);
      // The content has coordinates of its own, starting at contentOrigin within this layout.
      // Nested tables come through the same call.
      paint(*cell.content, origin + cell.contentOrigin, clip);
      // Follows the content, so the cell's frame stays visible over whatever reaches its edge. The
      // table's own frame comes last for the same reason.
      frame(cellRect, item.cellBorderWidth, colorOr(item.cellBorderColor, Qt::black));
      // The dotted lines stand in for borders, so they appear only where both the table and its
      // cells have none.
      if (env_.gridLines && item.borderWidth == 0 && item.cellBorderWidth == 0) gridLine(cellRect);
    }
    frame(rect, item.borderWidth, colorOr(item.borderColor, Qt::black));
  }

  QPainter& painter_;
  const PaintEnv& env_;
  // Indexed by style number; the flag tells a font that has been built from a slot that resizing
  // merely created.
  std::vector<std::pair<QFont, bool>> fonts_;
};

}  // namespace

// The font cache lives for this one call, so a style changed between two calls cannot leave an
// outdated font behind.
void paintLayout(QPainter& painter, const DocLayout& layout, const PaintEnv& env, QPoint origin,
                 const QRect& clip) {
  LayoutPainter(painter, env).paint(layout, origin, clip);
}

}  // namespace krv::rt
