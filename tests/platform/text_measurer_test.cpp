#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <vector>
#include <gtest/gtest.h>

#include "platform/text/fake_text_measurer.h"
#include "platform/text/qt_text_measurer.h"

namespace krv {
namespace {

TEST(FontSpec, PixelSizeRoundsLikeMulDiv) {
  EXPECT_EQ(pixelSizeFor(20, 96), 27);  // 26.67
  EXPECT_EQ(pixelSizeFor(13, 96), 17);  // 17.33
  EXPECT_EQ(pixelSizeFor(9, 96), 12);
  EXPECT_EQ(pixelSizeFor(3, 12), 1);    // 0.5 rounds away from zero
}

TEST(FontSpec, DesignFacesMapToInstalledFaces) {
  EXPECT_EQ(mapFontFace("times new roman"), "Liberation Serif");
  EXPECT_EQ(mapFontFace("Symbol"), "Standard Symbols PS");
  EXPECT_EQ(mapFontFace("Lucida Sans Unicode"), "DejaVu Sans");
  EXPECT_EQ(mapFontFace("Some Face"), "Some Face");
}

// A word of any length measures as its characters add up, also past 2^25 pixels, where
// Qt's own sum wraps round, so that a layout wraps it as it wraps any long word.
TEST(QtTextMeasurer, ALongWordIsAsWideAsItsCharacters) {
  QtTextMeasurer measurer;
  struct Case {
    int points;
    qsizetype length;
  };
  const Case cases[] = {{20, 4096}, {20, 4097}, {20, 100000}, {72, 400000}, {200, 400000}};
  for (const Case& c : cases) {
    const FontSpec font{"Times New Roman", c.points};
    const qint64 one = measurer.textWidth(font, QStringLiteral("W"), 96);
    const qint64 expected = std::min<qint64>(one * c.length, qint64(1) << 30);
    EXPECT_EQ(measurer.textWidth(font, QString(c.length, u'W'), 96), expected) << c.points << " pt x " << c.length;
  }
}

TEST(QtTextMeasurer, LiberationSerifMetricsMatchTheOriginalFaces) {
  const QFont font = makeQFont(FontSpec{"Times New Roman", 20}, 96);
  ASSERT_EQ(QFontInfo(font).family(), "Liberation Serif")
      << "fonts-liberation2 is not installed (scripts/install-deps installs it)";
  QtTextMeasurer measurer;
  const FontMetricsInfo m20 = measurer.metrics(FontSpec{"Times New Roman", 20}, 96);
  EXPECT_EQ(m20.pixelSize, 27);
  EXPECT_EQ(m20.ascent, 24);
  EXPECT_EQ(m20.descent, 6);
  EXPECT_EQ(m20.internalLeading, 3);
  EXPECT_EQ(measurer.textWidth(FontSpec{"Times New Roman", 20}, "x", 96), 14);
  EXPECT_EQ(measurer.textWidth(FontSpec{"Times New Roman", 20}, "12", 96), 28);
  const FontMetricsInfo m13 = measurer.metrics(FontSpec{"Times New Roman", 13}, 96);
  EXPECT_EQ(m13.pixelSize, 17);
  EXPECT_EQ(m13.ascent, 15);
  EXPECT_EQ(m13.descent, 4);
  EXPECT_EQ(measurer.textWidth(FontSpec{"Times New Roman", 13}, "9", 96), 9);
}

// Layout switches fonts all the time; whatever font was asked for before, a text's
// width and metrics are those of the font asked for now.
TEST(QtTextMeasurer, WidthsAndMetricsFollowEveryFontChange) {
  std::vector<FontSpec> fonts;
  for (const int points : {20, 13}) {
    FontSpec font{"Times New Roman", points};
    fonts.push_back(font);
    font.italic = true;
    fonts.push_back(font);
    font.italic = false;
    font.bold = true;
    fonts.push_back(font);
    fonts.push_back(FontSpec{"Symbol", points});
    fonts.push_back(FontSpec{"times new roman", points + 1});
  }
  QtTextMeasurer measurer;
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < fonts.size(); ++i) {
      // Every font twice in a row, then the next; each round in another order.
      const FontSpec& font = fonts[round == 1 ? fonts.size() - 1 - i : (i * 7 + round) % fonts.size()];
      const QFontMetrics expected(makeQFont(font, 96));
      for (const QString& text : {QStringLiteral("m"), QStringLiteral("W"), QStringLiteral("sin"), u"\u00E9"_qs}) {
        for (int twice = 0; twice < 2; ++twice) {
          EXPECT_EQ(measurer.textWidth(font, text, 96), expected.horizontalAdvance(text))
              << font.face.toStdString() << " " << font.pointSize << " " << text.toStdString();
          EXPECT_EQ(measurer.metrics(font, 96).ascent, expected.ascent()) << font.face.toStdString();
        }
      }
      EXPECT_EQ(measurer.metrics(font, 72).pixelSize, font.pointSize) << "another resolution is another font";
    }
  }
}

// Short texts are looked up by their characters packed into one number: texts of the
// same characters in another order, of another length, with a NUL among them or with
// characters that differ only in their high byte each keep their own width.
TEST(QtTextMeasurer, ShortTextsKeepTheirOwnWidths) {
  const QString texts[] = {u""_qs,      u"i"_qs,         u"W"_qs,         u"iW"_qs,        u"Wi"_qs,
                           u"WW"_qs,    u"iii"_qs,       u"WWWW"_qs,      u"WWWWW"_qs,     u"iiiii"_qs,
                           QString(QChar(0)) + u"W"_qs,  u"W"_qs + QString(QChar(0)), u"\u0001W"_qs,
                           u"\u0157W"_qs, u"WW\u00E9"_qs, u"-12"_qs,     u"3.14"_qs,      u"sin"_qs};
  const FontSpec fonts[] = {FontSpec{"Times New Roman", 20}, FontSpec{"Times New Roman", 13, false, true}};
  QtTextMeasurer measurer;
  for (int round = 0; round < 2; ++round) {
    for (const FontSpec& font : fonts) {
      const QFontMetrics expected(makeQFont(font, 96));
      for (const QString& text : texts) {
        EXPECT_EQ(measurer.textWidth(font, text, 96), expected.horizontalAdvance(text))
            << font.pointSize << " pt, text of " << text.size() << " characters, round " << round;
        EXPECT_EQ(measurer.measure(font, text, 96).textWidth, text.isEmpty() ? 0 : expected.horizontalAdvance(text));
      }
    }
  }
}

// Numbers are measured by adding up their characters' widths: for every face a formula
// uses, at sizes from scripts to headings, plain and styled, each pair of number
// characters (kerning pairs such as "7." and "1," among them) and longer numbers
// measure what the font engine measures when it shapes the whole text.
TEST(QtTextMeasurer, NumbersMeasureWhatTheFontEngineShapes) {
  QStringList texts = {u"-12,345.678"_qs, u"1 000 000"_qs, u"0.000001"_qs, u"--1"_qs, u"  "_qs,
                       u"11111111111111111111111111111111111111"_qs, u"3.14"_qs + u"1"_qs.repeated(60)};
  const QString characters = u"0123456789.,- "_qs;
  for (const QChar a : characters) {
    for (const QChar b : characters) texts << QString(a) + b;
  }
  const char* faces[] = {"Times New Roman", "Arial", "Courier New", "Symbol", "Lucida Sans Unicode"};
  const int points[] = {8, 9, 11, 12, 13, 15, 20, 27, 36, 72};
  QtTextMeasurer measurer;
  for (const char* face : faces) {
    for (const int size : points) {
      for (const int style : {0, 1, 2, 3}) {
        const FontSpec font{face, size, (style & 1) != 0, (style & 2) != 0};
        const QFontMetrics engine(makeQFont(font, 96));
        for (const QString& text : texts) {
          ASSERT_EQ(measurer.textWidth(font, text, 96), engine.horizontalAdvance(text))
              << face << " " << size << " pt, style " << style << ", \"" << text.toStdString() << "\"";
        }
      }
    }
  }
}

TEST(QtTextMeasurer, InkBoundsAreThePixelsDrawn) {
  QtTextMeasurer measurer;
  const FontSpec symbol{"Symbol", 20};
  // The upper half of the integral rises above the face's ascent (20 of 27 pixels).
  const QRect top = measurer.inkBounds(symbol, QString(QChar(0xF3)), 96);
  EXPECT_LT(top.top(), 0);
  EXPECT_GT(top.height(), measurer.metrics(symbol, 96).ascent);
  EXPECT_EQ(measurer.inkBounds(symbol, QString(QChar(0xF3)), 96), top) << "remembered";
  // "x" sits on the baseline, inside its cell.
  const FontSpec serif{"Times New Roman", 20};
  const QRect x = measurer.inkBounds(serif, "x", 96);
  EXPECT_EQ(x.bottom(), measurer.metrics(serif, 96).ascent - 1);
  EXPECT_GT(x.top(), 0);
  EXPECT_TRUE(measurer.inkBounds(serif, " ", 96).isEmpty());

  FakeTextMeasurer fake;
  EXPECT_EQ(fake.inkBounds(serif, "ab", 96), QRect(0, 0, 28, 27)) << "the whole cell";
}

// Drawing from the kept glyphs sets the pixels the painter's own text drawing sets: plain
// and Symbol faces, styles, blanks, characters from fallback faces, with and without
// antialiasing, at a fractional-free and at an odd position.
TEST(QtTextMeasurer, DrawsThePixelsOfThePaintersTextDrawing) {
  struct Case {
    FontSpec font;
    QString text;
  };
  const Case cases[] = {
      {FontSpec{"Times New Roman", 12}, "2x+3=y"},
      {FontSpec{"Times New Roman", 12, false, true}, " sin x  "},
      {FontSpec{"Times New Roman", 20, true}, "(a+b)"},
      {FontSpec{"Arial", 9}, "$1,234.50"},
      {FontSpec{"Symbol", 12}, QString(QChar(0xF3)) + QChar(0xE5) + QChar(0x61)},
      {FontSpec{"Times New Roman", 12}, QString::fromUtf8("\u03b1\u2211\u221a\u221e \u2264 \u05d0 \u4e2d")},
      {FontSpec{"Lucida Sans Unicode", 11}, QString::fromUtf8("\u2192\u2248")},
  };
  QtTextMeasurer measurer;
  for (const bool antialiased : {true, false}) {
    for (const Case& c : cases) {
      auto draw = [&](bool kept) {
        QImage image(240, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, antialiased);
        painter.setPen(QColor(20, 40, 160));
        for (const QPoint at : {QPoint(3, 30), QPoint(120, 47)}) {
          if (kept) {
            measurer.drawText(painter, c.font, 96, at, c.text);
            measurer.drawText(painter, c.font, 96, at + QPoint(0, 0), c.text);  // the second time from the kept glyphs
          } else {
            QFont font = makeQFont(c.font, 96);
            if (!antialiased) font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
            painter.setFont(font);
            painter.drawText(at, c.text);
            painter.drawText(at, c.text);
          }
        }
        return image;
      };
      EXPECT_TRUE(draw(true) == draw(false)) << c.font.face.toStdString() << " " << c.text.toStdString()
                                             << (antialiased ? " antialiased" : "");
    }
  }
}

// Texts drawn one after another keep their own glyphs, also where they take each other's
// place among the texts drawn last (single characters whose codes differ by a multiple
// of 128; strings of several characters).
TEST(QtTextMeasurer, DrawsEachTextWithItsOwnGlyphsWhateverWasDrawnBefore) {
  const FontSpec serif{"Times New Roman", 12};
  QtTextMeasurer measurer;
  auto draw = [&](const QString& text, bool kept) {
    QImage image(80, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    if (kept) {
      measurer.drawText(painter, serif, 96, QPoint(4, 20), text);
    } else {
      painter.setFont(makeQFont(serif, 96));
      painter.drawText(QPoint(4, 20), text);
    }
    return image;
  };
  const QStringList texts = {"a", QString(QChar(u'a' + 128)), "a", QString(QChar(u'a' + 256)), "+",
                             QString(QChar(u'+' + 128)), "ab", "ba", QString("b") + "a", "a"};
  for (const QString& text : texts) EXPECT_TRUE(draw(text, true) == draw(text, false)) << text.toStdString();
}

TEST(FakeTextMeasurer, ArithmeticAndFixedMetrics) {
  FakeTextMeasurer fake;
  EXPECT_EQ(fake.textWidth(FontSpec{"Arial", 10}, "abc", 72), 15);
  fake.fixedAscent = 8;
  fake.fixedDescent = 2;
  EXPECT_EQ(fake.metrics(FontSpec{"Arial", 30}, 72).height(), 10);
}

}  // namespace
}  // namespace krv
