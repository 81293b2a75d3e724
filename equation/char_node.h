#pragma once

#include "core/char_text.h"
#include "equation/node.h"

namespace krv {

// One character drawn in the node's font.
class TQXEqChar : public TQXEqNode {
 public:
  explicit TQXEqChar(QChar ch) : Char(ch) {}

  TQXEqMetrics CalcMetrics() override;
  void Layout() override {}
  void Paint(Canvas& canvas) override;
  void DeleteRange(TQXEqCaretEvent& event) override;
  bool IsEmptyAfterDelete() const override { return Char.isNull(); }
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString WriteMarkup() const override;

  // The text drawn for the character.
  virtual QString GlyphText() const { return CharText(Char); }

  QChar Char;
  // Vertical drawing offset: the font's internal leading (0 for "|").
  int InternalLeading = 0;

 private:
  // A digit, a point or the document's blank group separator.
  bool JoinsNumbers() const;
};

// A character drawn from the Symbol font, one point larger than the font around it:
// the glyph at the character's code page 1252 byte.
class TQXEqSymbol : public TQXEqChar {
 public:
  explicit TQXEqSymbol(QChar symbolChar) : TQXEqChar(symbolChar) {}

  TQXEqMetrics CalcMetrics() override;
  void Paint(Canvas& canvas) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  QString GlyphText() const override;
};

// A bracket ( ) [ ] { } that the row pairs with its partner and stretches to the
// height of what the pair encloses. Stretched well beyond its glyph it is drawn with
// lines and arcs; unmatched it shows in the document's colour for unmatched brackets
// while functions are interpreted and syntax colouring is on.
class TQXEqParen : public TQXEqChar {
 public:
  explicit TQXEqParen(QChar ch) : TQXEqChar(ch) { isParen_ = true; }
  ~TQXEqParen() override;
  TQXEqParen* AsEqParen() override { return this; }

  TQXEqMetrics CalcMetrics() override;
  void Paint(Canvas& canvas) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  QString WriteMarkup() const override;
  bool AllBracketsMatched() const override;

  void SetStretchAscent(int value);
  void SetStretchDescent(int value);
  int StretchAscent() const { return stretchAscent_; }
  int StretchDescent() const { return stretchDescent_; }
  // Links two brackets both ways (none unlinks this one and its old partner).
  void SetPartner(TQXEqParen* partner);
  TQXEqParen* Partner() const { return partner_; }
  bool IsOpening() const;
  bool IsClosing() const;
  static bool BracketsMatch(const TQXEqParen& opener, const TQXEqParen& closer);

  int NaturalWidth = 0;
  int NaturalHeight = 0;

 private:
  int SideSpacing() { return EmPercent(10); }
  bool ShownUnmatched() const;
  bool DrawnStretched() const;
  void PaintStretched(Canvas& canvas);

  int stretchAscent_ = 0;
  int stretchDescent_ = 0;
  TQXEqParen* partner_ = nullptr;
};

// A round bracket drawn with lines and arcs in a box of height `h`: two elliptic arcs
// of glyph width `w` joined by a straight stroke, `p` pixels from the left edge; with
// `thick` a second, shifted stroke.
void PaintRoundBracket(Canvas& canvas, bool opening, int p, int w, int h, bool thick);

}  // namespace krv
