/*
 * Checks the leaves of the formula tree, which are characters, brackets, operators and symbols,
 * from table lookup to drawn pixels. The lookup and write-back tests need no fonts and work on
 * leaves built directly. The metrics tests add leaves to a document and lay it out with fake
 * fonts, so that sizes can be worked out by hand. The tests with installed fonts then check which
 * face, size and glyph each leaf ends up with, and compare a drawn leaf with the same glyph
 * painted straight on a canvas. The expected indices and codes are positions in the symbol and
 * operator tables, so reordering a table breaks them.
 */
#include "equation/char_node.h"
#include "equation/operator_node.h"
#include "equation/symbol_node.h"
#include "equation/symbol_table.h"
#include "equation/utils.h"
#include "formula_test_support.h"

namespace krv::test {
namespace {

// Expected indices pin the table order: inserting an entry ahead of one of these shifts its number
// and, with it, what a stored index means.
TEST(LeafLookups, FirstMatchInTableOrderIgnoringCase) {
  int index = -1;
  EXPECT_TRUE(SymbolFromEntity(u"ALPHA", index));
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(SymbolFromEntity(u"le", index));
  EXPECT_EQ(index, 25);
  EXPECT_TRUE(SymbolFromEntity(u"inf", index)) << "a duplicate glyph keeps its own entry";
  EXPECT_EQ(index, 39);
  // Reset to -1 so that the next check can show that a failed entity lookup leaves the caller's
  // index alone.
  index = -1;
  EXPECT_FALSE(SymbolFromEntity(u"bogus", index));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(SymbolFromLongName("infinity", index));
  EXPECT_EQ(index, 28);
  EXPECT_TRUE(SymbolFromSymbolChar(0xCD, index));
  EXPECT_EQ(index, 35);
  EXPECT_FALSE(SymbolFromSymbolChar(0xFF, index));

  int code = -1;
  EXPECT_TRUE(OperatorFromMarkup(u"&LE;", code));
  EXPECT_EQ(code, 10);
  EXPECT_TRUE(OperatorFromMarkup(u"+", code));
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(OperatorFromMarkup(u",", code));
  EXPECT_TRUE(CharToOperator(u'^', code));
  EXPECT_EQ(code, 7);
  EXPECT_FALSE(CharToOperator(u'a', code));
  // Unlike the entity lookup above, a failed character lookup does write its output: the 7 left by
  // the caret is replaced by 0.
  EXPECT_EQ(code, 0);

  QChar bracket;
  EXPECT_TRUE(ParenFromEntity(u"&RBrace;", bracket));
  EXPECT_EQ(bracket, u'}');
  // The name must be complete: without the closing semicolon there is no match.
  EXPECT_FALSE(ParenFromEntity(u"&rbrace", bracket));
}

// The indexed lookup answers as a walk through the table with QString::compare would,
// also for letters outside ASCII that fold onto ASCII ones (the Kelvin sign onto "k"),
// and for names of one character, among them such a letter or not.
TEST(LeafLookups, CaselessNamesAgreeWithComparingEveryName) {
  // Each table sets a trap: an empty name, names that differ only in case, a micro sign, and
  // one-character names with and without a Kelvin sign. For the probe "b" the second table must
  // answer 2, the place of "B", because the first match wins.
  const QStringList tables[] = {{"kappa", "Kappa", "", "beta", "\u00B5m", "b", "&LE;"},
                                {"+", "=", "B", "b", "-"},
                                {"+", "\u212A", "B", "b", "k"}};
  // The probes include near misses such as a trailing space and a cut-off "kapp", a Greek capital
  // mu that folds to the same letter as the micro sign, and a character outside the 16-bit range,
  // which QString holds as two units.
  const QStringList probes = {"KAPPA", "\u212Aappa", "", "Beta", "beta ", "\u039Cm", "\u00B5M", "B", "b", "&le;",
                              "c", "kapp", "\U0001F600", "+", "-", "k", "K", "\u212A"};
  for (const QStringList& names : tables) {
    const CaselessNames index(names);
    for (const QString& probe : probes) {
      // The reference answer is a plain walk; the loop condition ends it at the first match, so
      // duplicates resolve to the lowest index.
      int expected = -1;
      for (int i = 0; i < names.size() && expected < 0; ++i) {
        if (names[i].compare(probe, Qt::CaseInsensitive) == 0) expected = i;
      }
      EXPECT_EQ(index.IndexOf(probe), expected) << names.join(' ').toStdString() << " / " << probe.toStdString();
    }
  }
}

TEST(LeafWriteBack, MarkupAndXml) {
  // These characters have a meaning in markup, so a leaf holding one must write a backslash before
  // it or the text would read back as something else.
  for (QChar c : QStringView(u"\"&';@\\^_{}")) {
    EXPECT_EQ(TQXEqChar(c).WriteMarkup(), QString(u'\\') + c) << QString(c).toStdString();
  }
  EXPECT_EQ(TQXEqChar(u'|').WriteMarkup(), "|");
  EXPECT_EQ(TQXEqChar(u'!').WriteMarkup(), "!");
  // Square brackets and braces are written as entities, round ones as themselves.
  EXPECT_EQ(TQXEqParen(u'[').WriteMarkup(), "&lbracket;");
  EXPECT_EQ(TQXEqParen(u'}').WriteMarkup(), "&rbrace;");
  EXPECT_EQ(TQXEqParen(u'(').WriteMarkup(), "(");
  EXPECT_EQ(TQXEqOp(14).WriteMarkup(), "&times;");
  EXPECT_EQ(TQXEqSymbolW(70).WriteMarkup(), "&prime2;");
  EXPECT_EQ(TQXEqSymbolW(28).WriteMarkup(), "&infin;");

  auto xml = [](const TQXEqNode& node) {
    QStringList lines;
    // The indent of 3 leaves no trace in the expected strings: leaves write their element without
    // leading spaces.
    node.WriteXML(lines, 3);
    return lines.join('\n');
  };
  EXPECT_EQ(xml(TQXEqChar(u' ')), "<mi>&emsp;</mi>");
  EXPECT_EQ(xml(TQXEqChar(u'x')), "<mo>x</mo>");
  EXPECT_EQ(xml(TQXEqOp(14)), "<mo>&times;</mo>");
  EXPECT_EQ(xml(TQXEqSymbolW(1)), "<mo>&alpha;</mo>");
}

TEST(LeafWriteBack, ClonesKeepTheirContent) {
  EXPECT_EQ(TQXEqSymbolW(12).Clone()->WriteMarkup(), "&mu;");
  auto symbol = TQXEqSymbol(u'a').Clone();
  // ASSERT ends the test here if the clone has another type, which keeps the static_cast below
  // valid.
  ASSERT_TRUE(dynamic_cast<TQXEqSymbol*>(symbol.get()));
  EXPECT_EQ(static_cast<TQXEqSymbol*>(symbol.get())->Char, u'a');
}

using LeafMetricsTest = FakeMetricsTest;

// Fake metrics: ascent 16, descent 4, internal leading 2, 10 pixels a character (em 10).
TEST_F(LeafMetricsTest, OperatorsBracketsAndBars) {
  TQXEqDocument document;
  // The plus goes into a construct's row and not into the document's, because the row's descent is
  // checked for the case where an operator is all it holds.
  TestConstruct* holder = static_cast<TestConstruct*>(document.Add(std::make_unique<TestConstruct>()));
  TQXEqNode* plus = holder->Row(0)->Add(std::make_unique<TQXEqOp>(2));
  TQXEqNode* bar = document.Add(std::make_unique<TQXEqChar>(u'|'));
  TQXEqNode* x = document.Add(std::make_unique<TQXEqChar>(u'x'));
  TQXEqNode* alpha = document.Add(std::make_unique<TQXEqSymbolW>(1));
  TQXEqNode* paren = document.Add(std::make_unique<TQXEqParen>(u'('));  // nothing after it: not stretched
  document.EnsureLayout();

  // An operator has a quarter of the em on both sides of its 10-pixel character; the bracket below
  // has a tenth.
  EXPECT_EQ(plus->Width(), 10 + 2 * PercentOf(25, 10));
  // The cell's ascent of 16 less the internal leading of 2. The bar is the exception and keeps all
  // 16.
  EXPECT_EQ(plus->Ascent(), 14);
  EXPECT_EQ(plus->Descent(), 0);
  EXPECT_EQ(holder->Row(0)->Descent(), 0) << "an argument row holding only an operator";
  EXPECT_EQ(paren->Width(), 10 + 2 * PercentOf(10, 10));
  EXPECT_EQ(QSize(paren->Ascent(), paren->Descent()), QSize(14, 4));
  EXPECT_EQ(bar->Ascent(), 16) << "the bar keeps its full cell";
  EXPECT_EQ(x->Ascent(), 14);
  // The height 18 is the trimmed ascent 14 plus the full descent 4.
  EXPECT_EQ(QSize(alpha->Width(), alpha->Height()), QSize(10, 18));
}

TEST_F(LeafMetricsTest, DeletingFromALeafsStartRemovesIt) {
  TQXEqDocument document;
  AddText(document, "a");
  document.Add(std::make_unique<TQXEqSymbolW>(1));
  document.Add(std::make_unique<TQXEqOp>(2));
  // Position 1 lies after the "a" and before the alpha, so the alpha goes and the plus stays.
  TQXEqCaretEvent event(TQXEqCaretEvent::kDelete, &document, 1, 1);
  document.DeleteRange(event);
  EXPECT_TRUE(event.Modified);
  EXPECT_EQ(document.WriteMarkup(), "a+");
  TQXEqSymbolW symbol(1);
  // Here the position counts inside a lone leaf, where 1 is already past its start, so nothing may
  // change.
  TQXEqCaretEvent inside(TQXEqCaretEvent::kDelete, nullptr, 1, 1);
  symbol.DeleteRange(inside);
  EXPECT_EQ(symbol.Symbol, 1) << "a range after the leaf's start leaves it";
}

// Fonts and glyphs with the installed fonts.
class LeafFontTest : public RealFontTest {
 protected:
  void SetUp() override {
    RealFontTest::SetUp();
    const QString symbolFamily = QFontInfo(makeQFont(FontSpec{"Symbol", 20}, 96)).family();
    ASSERT_TRUE(symbolFamily.startsWith("Standard Symbols PS"))  // the family may name its foundry
        << "fonts-urw-base35 is not installed: " << symbolFamily.toStdString();
  }

  // What a leaf's font and drawn text are once the document measured it.
  struct Look {
    // Held by value, since the leaf is gone with its document when LookOf returns.
    QString face;
    int points;
    QString glyph;
  };
  template <typename Leaf>
  static Look LookOf(bool useSymbolFont, int value) {
    TQXEqDocument document;
    document.SetUseSymbolFont(useSymbolFont);
    auto* leaf = static_cast<Leaf*>(document.Add(std::make_unique<Leaf>(value)));
    // Must come before the reads below: the face, size and glyph are those the leaf has after
    // measuring.
    document.EnsureLayout();
    return {leaf->GetFont().spec.face, leaf->GetFont().spec.pointSize, leaf->GlyphText()};
  }
};

// The base font is 20 points. Leaves shown in the Symbol face come out at 21 and those in Lucida
// Sans Unicode at 19, so the size shows which branch was taken as much as the face does.
TEST_F(LeafFontTest, SymbolFontRules) {
  struct Case {
    bool symbol;  // the setting
    bool isOperator;
    int value;
    const char* face;
    int points;
    QString glyph;
  };
  // The same code 0xA2 stands for two glyphs: in the Symbol face it is the prime, drawn twice for
  // symbol 70, while in Times New Roman it is the cent sign of symbol 37. Face and glyph must
  // therefore be checked together.
  const Case cases[] = {
      {false, false, 1, "Times New Roman", 20, QString(QChar(0x3B1))},
      {true, false, 1, "Symbol", 21, "a"},
      {true, false, 70, "Symbol", 21, QString(2, QChar(0xA2))},
      {false, false, 29, "Symbol", 21, QString(QChar(0xC7))},   // cap: always the Symbol font
      {true, false, 37, "Times New Roman", 20, QString(QChar(0xA2))},  // cent: never
      {true, false, 79, "Times New Roman", 20, QString(QChar(0x25E6))},
      {false, true, 17, "Symbol", 21, "@"},  // &cong;
      {false, true, 10, "Times New Roman", 20, QString(QChar(0x2264))},
      {true, true, 10, "Symbol", 21, QString(QChar(0xA3))},
      {true, true, 19, "Times New Roman", 20, QString(QChar(0x25E6))},
      {true, true, 20, "Lucida Sans Unicode", 19, QString(QChar(0x227A))},
      {false, true, 21, "Lucida Sans Unicode", 19, QString(QChar(0x227B))},
  };
  for (const Case& c : cases) {
    const Look look = c.isOperator ? LookOf<TQXEqOp>(c.symbol, c.value) : LookOf<TQXEqSymbolW>(c.symbol, c.value);
    const std::string label = (c.isOperator ? "operator " : "symbol ") + std::to_string(c.value) +
                              (c.symbol ? " with" : " without") + " the Symbol font";
    EXPECT_EQ(look.face, c.face) << label;
    EXPECT_EQ(look.points, c.points) << label;
    EXPECT_EQ(look.glyph, c.glyph) << label;
  }
}

TEST_F(LeafFontTest, SymbolCharactersAreTheGlyphsAtTheirByteOneSizeUp) {
  TQXEqDocument document;
  auto* a = static_cast<TQXEqSymbol*>(document.Add(std::make_unique<TQXEqSymbol>(u'a')));
  // The euro sign is byte 0x80 in Windows-1252, which makes it a character whose byte differs from
  // its Unicode value.
  auto* euroByte = static_cast<TQXEqSymbol*>(document.Add(std::make_unique<TQXEqSymbol>(QChar(0x20AC))));
  document.EnsureLayout();
  EXPECT_EQ(a->GetFont().spec.face, "Symbol");
  EXPECT_EQ(a->GetFont().spec.pointSize, 21);
  EXPECT_EQ(a->GlyphText(), "a");
  EXPECT_EQ(euroByte->GlyphText(), QString(QChar(0x80))) << "the glyph at the character's byte 0x80";
  EXPECT_GT(a->Width(), 0);
}

// The document drawn, against the expected glyph drawn straight on a canvas in the
// expected font at the leaf's place.
TEST_F(LeafFontTest, AlphaIsDrawnFromTheChosenFont) {
  for (bool useSymbolFont : {false, true}) {
    TQXEqDocument document;
    document.SetUseSymbolFont(useSymbolFont);
    auto* alpha = static_cast<TQXEqSymbolW*>(document.Add(std::make_unique<TQXEqSymbolW>(1)));
    const QImage drawn = Render(document);

    QImage expected(drawn.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
      QPainter painter(&expected);
      Canvas canvas(painter);
      const QPoint at = alpha->AbsoluteOrigin();
      // The 4 is the margin that Render leaves around the document; the images would be shifted
      // against each other if the two differed.
      canvas.moveOrigin(4 + at.x(), 4 + at.y());
      canvas.setFont(CanvasFont{FontSpec{useSymbolFont ? "Symbol" : "Times New Roman", useSymbolFont ? 21 : 20}, 0, 96});
      // Text is placed by the top of its cell, but the leaf's box starts below the internal
      // leading, so the text moves up by that amount.
      canvas.textOut(0, -alpha->InternalLeading, useSymbolFont ? QString("a") : QString(QChar(0x3B1)));
    }
    int ink = 0;
    for (int y = 0; y < expected.height(); ++y) {
      for (int x = 0; x < expected.width(); ++x) ink += IsInk(expected, x, y) ? 1 : 0;
    }
    // Two blank images would be equal too; the count proves that the expected glyph was really
    // painted.
    EXPECT_GT(ink, 10);
    EXPECT_EQ(drawn, expected) << "Symbol font " << useSymbolFont;
  }
}

}  // namespace
}  // namespace krv::test
