#include "platform/text/qt_text_measurer.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace krv {

QFont makeQFont(const FontSpec& font, int ppi) {
  QFont qfont(mapFontFace(font.face));
  qfont.setPixelSize(std::max(1, pixelSizeFor(font.pointSize, ppi)));
  qfont.setBold(font.bold);
  qfont.setItalic(font.italic);
  qfont.setUnderline(font.underline);
  qfont.setStrikeOut(font.strikeOut);
  qfont.setKerning(false);
  qfont.setHintingPreference(QFont::PreferFullHinting);
  qfont.setStyleStrategy(QFont::PreferMatch);
  return qfont;
}

namespace {
struct FontKey {
  QString face;
  int pixelSize;
  int style;  // bold | italic << 1 | underline << 2 | strikeOut << 3
  bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.face, key.pixelSize, key.style);
}

FontKey keyOf(const FontSpec& font, const QString& face, int ppi) {
  const int style = (font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0) |
                    (font.strikeOut ? 8 : 0);
  return FontKey{face, pixelSizeFor(font.pointSize, ppi), style};
}

// Texts measured per font before the width cache starts afresh: enough for every run
// of a long exercise, few enough that a stream of new texts cannot grow it for ever.
constexpr qsizetype kMaxCachedWidths = 4096;

// Long texts are measured and drawn a piece at a time.
constexpr qsizetype kTextPiece = 4096;

// Calls `piece` with each piece of `text` in turn, up to kTextPiece characters and never
// a surrogate pair split, while it returns true.
template <typename Piece>
void forEachPiece(const QString& text, Piece piece) {
  for (qsizetype from = 0; from < text.size();) {
    qsizetype length = std::min(kTextPiece, text.size() - from);
    if (from + length < text.size() && text[from + length - 1].isHighSurrogate()) --length;
    if (!piece(text.mid(from, length))) return;
    from += length;
  }
}

// Qt adds advances in 26.6 fixed point, which wraps round past 2^25 pixels (a word of a few
// million characters): a long text is measured a piece at a time, and its width held where
// sums of widths stay exact.
int longTextWidth(const QFontMetrics& metrics, const QString& text) {
  constexpr qint64 kMaxWidth = qint64(1) << 30;
  if (text.size() <= kTextPiece) return metrics.horizontalAdvance(text);
  qint64 width = 0;
  forEachPiece(text, [&](const QString& piece) {
    width += metrics.horizontalAdvance(piece);
    return width < kMaxWidth;
  });
  return static_cast<int>(std::min(width, kMaxWidth));
}

// The part of the painter's device that a drawing can reach, in the painter's coordinates.
QRectF reachableRect(const QPainter& painter) {
  const QPaintDevice& device = *painter.device();
  QRectF reach = painter.combinedTransform().inverted().mapRect(QRectF(0, 0, device.width(), device.height()));
  if (painter.hasClipping()) reach &= painter.clipBoundingRect();
  return reach;
}

// A text of up to four characters, none of them NUL, as one number: its characters
// 16 bits each, so that no two such texts share a number.
std::optional<quint64> shortKey(const QString& text) {
  if (text.size() > 4) return std::nullopt;
  quint64 key = 0;
  for (const QChar c : text) {
    if (c.isNull()) return std::nullopt;
    key = (key << 16) | c.unicode();
  }
  return key;
}

// Layout asks for the same font many times in a row, mostly through copies of one
// FontSpec: faces that share their text are the same without comparing letters.
bool sameFont(const FontSpec& a, const FontSpec& b) {
  if (a.pointSize != b.pointSize || a.bold != b.bold || a.italic != b.italic || a.underline != b.underline ||
      a.strikeOut != b.strikeOut) {
    return false;
  }
  return (a.face.constData() == b.face.constData() && a.face.size() == b.face.size()) || a.face == b.face;
}

// The characters of a number as text: digits, point, comma, minus and blank. With
// kerning off no font pairs them, and no font joins them into ligatures.
constexpr std::u16string_view kNumberCharacters = u"0123456789.,- ";
// Each character of a number is asked about: one bit per character below "@".
constexpr quint64 kNumberCharacterBits = [] {
  quint64 bits = 0;
  for (const char16_t c : kNumberCharacters) bits |= quint64(1) << c;
  return bits;
}();
bool isNumberCharacter(char16_t c) { return c < 64 && ((kNumberCharacterBits >> c) & 1) != 0; }
// Beyond this a text is measured in pieces (longTextWidth).
constexpr qsizetype kMaxAddedLength = 4096;

// Whether every number character advances a whole number of pixels in `font`: then
// the engine's sum of a number's advances, rounded once, is the sum of the characters'
// rounded widths.
bool numbersAddUp(const QFont& font) {
  const QFontMetricsF metrics(font);
  for (const char16_t c : kNumberCharacters) {
    const qreal advance = metrics.horizontalAdvance(QChar(c));
    if (advance != std::round(advance)) return false;
  }
  return true;
}

QFont withoutAntialiasing(QFont font) {
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
  return font;
}

// The glyphs that QPainter::drawText shapes for `text` (left to right, one line), placed
// with the left end of the baseline at (0, 0).
QList<QGlyphRun> shapedGlyphs(const QFont& font, const QString& text) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return {};
  QList<QGlyphRun> runs = line.glyphRuns();
  const QPointF baseline(0, line.y() + line.ascent());
  for (QGlyphRun& run : runs) {
    QList<QPointF> positions = run.positions();
    for (QPointF& position : positions) position -= baseline;
    run.setPositions(positions);
  }
  return runs;
}

// The glyphs of the texts drawn in one font. Every repaint draws the same texts again,
// mostly single characters and the strings that formula nodes keep: the texts drawn
// last are found in a small table by their character or by where their string is
// stored, before the texts are hashed.
class ShapedTexts {
 public:
  // `font` is the font of the entry; glyphs without antialiasing come from its twin
  // without antialiasing.
  const QList<QGlyphRun>& find(const QFont& font, bool antialiased, const QString& text) {
    Recent& recent = recent_[slotOf(text)];
    if (recent.text != text) {
      recent.text = text;
      recent.runs = shaped(antialiased ? font : withoutAntialiasing(font), text);
    }
    return recent.runs;
  }

 private:
  struct Recent {
    QString text;
    QList<QGlyphRun> runs;
  };
  static constexpr std::size_t kSlots = 128;

  static std::size_t slotOf(const QString& text) {
    if (text.size() == 1) return text.front().unicode() % kSlots;
    return (reinterpret_cast<quintptr>(text.constData()) / sizeof(void*)) % kSlots;
  }

  const QList<QGlyphRun>& shaped(const QFont& font, const QString& text) {
    auto known = byText_.constFind(text);
    if (known == byText_.constEnd()) {
      if (byText_.size() >= kMaxCachedWidths) byText_.clear();
      known = byText_.insert(text, shapedGlyphs(font, text));
    }
    return *known;
  }

  QHash<QString, QList<QGlyphRun>> byText_;
  std::array<Recent, kSlots> recent_;
};
}  // namespace

struct QtTextMeasurer::Cache {
  struct Entry {
    QFont font;
    QFontMetrics fontMetrics;
    FontMetricsInfo info;
    // The advance of "m", the em that formula spacing is measured in: asked with every
    // measure.
    int emWidth;
    // The widths of single ASCII characters (-1 until asked for): layout measures them
    // most, and looks them up here without hashing.
    mutable std::array<int, 128> asciiWidths;
    // Whether a number's width is the sum of its characters' widths in this font (see
    // numberWidth).
    bool numbersAdd;
    // The widths of texts of two to four characters (numbers, names, operators), keyed
    // by their characters packed into one number: layout asks for them most after single
    // characters, and hashing and comparing the text itself costs more than measuring.
    mutable QHash<quint64, int> shortWidths;
    // The widths and ink boxes of texts asked for so far.
    mutable QHash<QString, int> widths;
    mutable QHash<QString, QRect> inks;
    // The widths of the last long texts measured, found by where their characters are
    // stored: held here, a text's characters are neither freed nor changed in place.
    struct LongWidth {
      QString text;
      int width = 0;
    };
    mutable std::array<LongWidth, 8> longWidths;
    mutable std::size_t nextLongWidth = 0;
    // The glyphs of texts drawn so far, without [0] and with [1] antialiasing.
    mutable ShapedTexts glyphs[2];

    int asciiWidth(char16_t c) const {
      int& known = asciiWidths[c];
      if (known < 0) known = fontMetrics.horizontalAdvance(QString(QChar(c)));
      return known;
    }

    // The width of a text of digits and number signs, added up from the characters'
    // widths: each new value a formula shows is such a text, and shaping it costs a
    // hundred times more. None for any other text, or where the sum would not be what
    // the font engine answers (advances that are not whole pixels).
    std::optional<int> numberWidth(const QString& text) const {
      if (!numbersAdd || text.size() > kMaxAddedLength) return std::nullopt;
      int sum = 0;
      for (const QChar c : text) {
        if (!isNumberCharacter(c.unicode())) return std::nullopt;
        sum += asciiWidth(c.unicode());
      }
      return sum;
    }

    // A long text is measured again unless it is one of the last few measured: the
    // table of texts would hold the whole of every long text measured.
    int longWidth(const QString& text) const {
      for (const LongWidth& known : longWidths)
        if (known.text.constData() == text.constData() && known.text.size() == text.size()) return known.width;
      LongWidth& made = longWidths[nextLongWidth++ % longWidths.size()];
      made = {text, longTextWidth(fontMetrics, text)};
      return made.width;
    }

    int width(const QString& text) const {
      if (text.size() == 1 && text.front().unicode() < asciiWidths.size()) return asciiWidth(text.front().unicode());
      if (const std::optional<int> sum = numberWidth(text)) return *sum;
      if (const std::optional<quint64> key = shortKey(text)) {
        const auto known = shortWidths.constFind(*key);
        if (known != shortWidths.constEnd()) return *known;
        if (shortWidths.size() >= kMaxCachedWidths) shortWidths.clear();
        const int measured = fontMetrics.horizontalAdvance(text);
        shortWidths.insert(*key, measured);
        return measured;
      }
      if (text.size() > kTextPiece) return longWidth(text);
      const auto known = widths.constFind(text);
      if (known != widths.constEnd()) return *known;
      if (widths.size() >= kMaxCachedWidths) widths.clear();
      const int measured = longTextWidth(fontMetrics, text);
      widths.insert(text, measured);
      return measured;
    }
  };
  // One entry per font; face names that differ only in letter case share it.
  QHash<FontKey, Entry*> entries;
  // The entry of each face name as written, so that a name is case-folded only once.
  QHash<FontKey, Entry*> byWrittenFace;
  // The fonts asked for last: layout switches between a few fonts (the text's, italic
  // variables, bold function names, smaller scripts, the Symbol face) all the time. A
  // font asked for anew takes the place of the one that came in longest ago.
  struct Recent {
    FontSpec font;
    int ppi = 0;
    const Entry* entry = nullptr;
  };
  std::array<Recent, 8> recent;
  std::size_t nextRecent = 0;
  // The one found last: a node measures its text, its em and its width in one font.
  std::size_t lastFound = 0;
  ~Cache() { qDeleteAll(entries); }

  bool holds(const Recent& known, const FontSpec& font, int ppi) const {
    return known.entry && known.ppi == ppi && sameFont(font, known.font);
  }

  const Entry& get(const FontSpec& font, int ppi) {
    if (holds(recent[lastFound], font, ppi)) return *recent[lastFound].entry;
    for (std::size_t k = 0; k < recent.size(); ++k) {
      if (holds(recent[k], font, ppi)) {
        lastFound = k;
        return *recent[k].entry;
      }
    }
    const FontKey written = keyOf(font, font.face, ppi);
    Entry* entry = byWrittenFace.value(written);
    if (!entry) {
      entry = find(font, ppi);
      byWrittenFace.insert(written, entry);
    }
    recent[nextRecent] = Recent{font, ppi, entry};
    lastFound = nextRecent;
    nextRecent = (nextRecent + 1) % recent.size();
    return *entry;
  }

  Entry* find(const FontSpec& font, int ppi) {
    const FontKey key = keyOf(font, font.face.toLower(), ppi);
    if (Entry* known = entries.value(key)) return known;
    const QFont qfont = makeQFont(font, ppi);
    QFontMetrics fm(qfont);
    FontMetricsInfo info;
    info.pixelSize = qfont.pixelSize();
    info.ascent = fm.ascent();
    info.descent = fm.descent();
    info.internalLeading = info.ascent + info.descent - info.pixelSize;
    info.averageCharWidth = fm.averageCharWidth();
    Entry* entry = *entries.insert(key, new Entry{qfont, fm, info, fm.horizontalAdvance(QStringLiteral("m")), {},
                                                  numbersAddUp(qfont), {}, {}, {}, {}});
    entry->asciiWidths.fill(-1);
    return entry;
  }
};

QtTextMeasurer::QtTextMeasurer() : cache_(std::make_unique<Cache>()) {}
QtTextMeasurer::~QtTextMeasurer() = default;

FontMetricsInfo QtTextMeasurer::metrics(const FontSpec& font, int ppi) const {
  return cache_->get(font, ppi).info;
}

int QtTextMeasurer::textWidth(const FontSpec& font, const QString& text, int ppi) const {
  return cache_->get(font, ppi).width(text);
}

TextMeasurer::Measures QtTextMeasurer::measure(const FontSpec& font, const QString& text, int ppi) const {
  const Cache::Entry& entry = cache_->get(font, ppi);
  return {entry.info, entry.emWidth, text.isEmpty() ? 0 : entry.width(text)};
}

QRect QtTextMeasurer::inkBounds(const FontSpec& font, const QString& text, int ppi) const {
  const Cache::Entry& entry = cache_->get(font, ppi);
  const auto known = entry.inks.constFind(text);
  if (known != entry.inks.constEnd()) return *known;
  // The font engine's tight box counts pixels that an outline only touches; drawing
  // the text without antialiasing finds the pixels it really sets. Glyphs can reach
  // beyond their cell, so the text is drawn with a margin of a pixel size around it.
  const int margin = std::max(1, entry.info.pixelSize);
  const int width = entry.fontMetrics.horizontalAdvance(text) + 2 * margin;
  const int height = entry.info.ascent + entry.info.descent + 2 * margin;
  QImage image(width, height, QImage::Format_Grayscale8);
  image.fill(0xFF);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(withoutAntialiasing(entry.font));
    painter.setPen(Qt::black);
    painter.drawText(QPoint(margin, margin + entry.info.ascent), text);
  }
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] < 128) ink |= QRect(x, y, 1, 1);
    }
  }
  ink.translate(-margin, -margin);
  entry.inks.insert(text, ink);
  return ink;
}

void QtTextMeasurer::drawText(QPainter& painter, const FontSpec& font, int ppi, QPoint baseline,
                              const QString& text) const {
  const Cache::Entry& entry = cache_->get(font, ppi);
  const bool antialiased = painter.testRenderHint(QPainter::TextAntialiasing);
  // Lines under or through the text span its whole advance, trailing blanks included,
  // as only the painter's own text drawing knows it.
  if (font.underline || font.strikeOut) {
    painter.setFont(antialiased ? entry.font : withoutAntialiasing(entry.font));
    painter.drawText(baseline, text);
    return;
  }
  ShapedTexts& shaped = entry.glyphs[antialiased ? 1 : 0];
  if (text.size() <= kTextPiece) {
    for (const QGlyphRun& run : shaped.find(entry.font, antialiased, text)) painter.drawGlyphRun(baseline, run);
    return;
  }
  // Shaping a text of millions of characters to draw the few hundred that show takes
  // seconds: a long text is drawn a piece at a time, only the pieces the painter reaches.
  const QRectF reach = reachableRect(painter);
  qreal x = baseline.x();
  forEachPiece(text, [&](const QString& piece) {
    const int width = entry.fontMetrics.horizontalAdvance(piece);
    if (x + width >= reach.left()) {
      for (const QGlyphRun& run : shaped.find(entry.font, antialiased, piece))
        painter.drawGlyphRun(QPointF(x, baseline.y()), run);
    }
    x += width;
    return x <= reach.right();
  });
}

const QtTextMeasurer& qtTextMeasurer() {
  static const QtTextMeasurer measurer;
  return measurer;
}

namespace detail {
const TextMeasurer* currentTextMeasurer = nullptr;

const TextMeasurer& useQtTextMeasurer() {
  currentTextMeasurer = &qtTextMeasurer();
  return *currentTextMeasurer;
}
}  // namespace detail

void setDefaultTextMeasurer(const TextMeasurer* measurer) { detail::currentTextMeasurer = measurer; }

}  // namespace krv
