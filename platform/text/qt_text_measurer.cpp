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
  QString family;
  int pixelSize;
  int style;  // bold | italic << 1 | underline << 2 | strikeOut << 3
  bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.family, key.pixelSize, key.style);
}

FontKey keyOf(const FontSpec& font, int ppi) {
  const int style = (font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0) |
                    (font.strikeOut ? 8 : 0);
  return FontKey{font.face.toLower(), pixelSizeFor(font.pointSize, ppi), style};
}
}  // namespace

struct QtTextMeasurer::Cache {
  struct Entry {
    QFontMetrics fontMetrics;
    FontMetricsInfo info;
    // The ink boxes of texts asked for so far.
    mutable QHash<QString, QRect> inks;
  };
  QHash<FontKey, Entry*> entries;
  ~Cache() { qDeleteAll(entries); }

  const Entry& get(const FontSpec& font, int ppi) {
    const FontKey key = keyOf(font, ppi);
    auto it = entries.constFind(key);
    if (it != entries.constEnd()) return **it;
    const QFont qfont = makeQFont(font, ppi);
    QFontMetrics fm(qfont);
    FontMetricsInfo info;
    info.pixelSize = qfont.pixelSize();
    info.ascent = fm.ascent();
    info.descent = fm.descent();
    info.internalLeading = info.ascent + info.descent - info.pixelSize;
    info.averageCharWidth = fm.averageCharWidth();
    return **entries.insert(key, new Entry{fm, info, {}});
  }
};

QtTextMeasurer::QtTextMeasurer() : cache_(std::make_unique<Cache>()) {}
QtTextMeasurer::~QtTextMeasurer() = default;

FontMetricsInfo QtTextMeasurer::metrics(const FontSpec& font, int ppi) const {
  return cache_->get(font, ppi).info;
}

int QtTextMeasurer::textWidth(const FontSpec& font, const QString& text, int ppi) const {
  return cache_->get(font, ppi).fontMetrics.horizontalAdvance(text);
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

const TextMeasurer& defaultTextMeasurer() {
  if (installedMeasurer) return *installedMeasurer;
  static const QtTextMeasurer qtMeasurer;
  return qtMeasurer;
}

void setDefaultTextMeasurer(const TextMeasurer* measurer) { installedMeasurer = measurer; }

}  // namespace krv
