#include "platform/text/qt_text_measurer.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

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
}  // namespace

struct QtTextMeasurer::Cache {
  struct Entry {
    QFontMetrics fontMetrics;
    FontMetricsInfo info;
    // The widths and ink boxes of texts asked for so far.
    mutable QHash<QString, int> widths;
    mutable QHash<QString, QRect> inks;
  };
  // One entry per font; face names that differ only in letter case share it.
  QHash<FontKey, Entry*> entries;
  // The entry of each face name as written, so that a name is case-folded only once.
  QHash<FontKey, Entry*> byWrittenFace;
  // Layout measures many texts in a row in one font.
  const Entry* last = nullptr;
  FontSpec lastFont;
  int lastPpi = 0;
  ~Cache() { qDeleteAll(entries); }

  const Entry& get(const FontSpec& font, int ppi) {
    if (last && ppi == lastPpi && font == lastFont) return *last;
    const FontKey written = keyOf(font, font.face, ppi);
    Entry* entry = byWrittenFace.value(written);
    if (!entry) {
      entry = find(font, ppi);
      byWrittenFace.insert(written, entry);
    }
    last = entry;
    lastFont = font;
    lastPpi = ppi;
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
    return *entries.insert(key, new Entry{fm, info, {}, {}});
  }
};

QtTextMeasurer::QtTextMeasurer() : cache_(std::make_unique<Cache>()) {}
QtTextMeasurer::~QtTextMeasurer() = default;

FontMetricsInfo QtTextMeasurer::metrics(const FontSpec& font, int ppi) const {
  return cache_->get(font, ppi).info;
}

int QtTextMeasurer::textWidth(const FontSpec& font, const QString& text, int ppi) const {
  const Cache::Entry& entry = cache_->get(font, ppi);
  const auto known = entry.widths.constFind(text);
  if (known != entry.widths.constEnd()) return *known;
  if (entry.widths.size() >= kMaxCachedWidths) entry.widths.clear();
  const int width = entry.fontMetrics.horizontalAdvance(text);
  entry.widths.insert(text, width);
  return width;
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
    QFont aliased = makeQFont(font, ppi);
    aliased.setStyleStrategy(QFont::StyleStrategy(aliased.styleStrategy() | QFont::NoAntialias));
    painter.setFont(aliased);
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

namespace {
const TextMeasurer* installedMeasurer = nullptr;
}

const QtTextMeasurer& qtTextMeasurer() {
  static const QtTextMeasurer measurer;
  return measurer;
}

const TextMeasurer& defaultTextMeasurer() {
  if (installedMeasurer) return *installedMeasurer;
  return qtTextMeasurer();
}

void setDefaultTextMeasurer(const TextMeasurer* measurer) { installedMeasurer = measurer; }

}  // namespace krv
