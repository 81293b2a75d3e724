#include "platform/text/qt_text_measurer.h"

#include <QFontMetrics>
#include <QHash>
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
    return **entries.insert(key, new Entry{fm, info});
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
