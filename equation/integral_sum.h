#pragma once

#include "equation/composite.h"
#include "equation/markup_constructs.h"

namespace krv {

// A large sign built from Symbol-font glyphs with an optional lower and upper limit
// stacked under and over it (rows 0 and 1). Each exists with two limit rows, without
// limits ("@KEYWORD{;}"), and as a bare sign written as an entity. The integrand or
// summand follows in the row around the construct.
//
// The sign's height is that of its glyphs' ink, not of the face's cell: the stand-in
// for the Symbol face has a smaller ascent than these glyphs, whose ink rises above
// their cells. The limits hug the ink, and the two halves of the integral meet.
class TQXEqBigOperator : public TQXEqStack, public TQXEqMarkupArguments {
 public:
  TQXEqMarkupArguments* AsMarkupArguments() override { return this; }
  enum : int { kWithLimits = 0, kWithoutLimits = 1, kSign = 2 };

  void Layout() override;
  QString WriteMarkup() const override;

  // After the markup's "}": two empty limits are dropped.
  TQXEqRow* MarkupRow(int index, bool startsLine) override;
  void MarkupComplete() override { DropEmptyLimits(); }
  // Removes both limit rows when both are empty.
  void DropEmptyLimits();

  bool SignOnly() const { return signOnly_; }

 protected:
  explicit TQXEqBigOperator(int form);

  // The entity of the bare sign.
  virtual QString SignEntity() const = 0;
  // The limits at script size; their heights and widths, 0 without rows.
  struct Limits {
    int lowerHeight = 0;
    int upperHeight = 0;
    int width = 0;
  };
  Limits MeasureLimits();
  // The construct's font with the face "Symbol" at `points`.
  CanvasFont SymbolFont(int points) const;
  // The metrics of a sign of height `signHeight` and width `signWidth` between the
  // limits, centred a quarter of the font ascent above the baseline.
  TQXEqMetrics StackedMetrics(const Limits& limits, int signHeight, int signWidth);
  // The ink of one Symbol-font character, relative to its character cell.
  QRect InkOf(char16_t symbol, const CanvasFont& font) const;
  int UpperHeight() const { return Count() == 2 ? Items(1)->Height() : 0; }
  int LowerHeight() const { return Count() == 2 ? Items(0)->Height() : 0; }
  // The form for a copy: the bare sign, or the rows decide.
  int CopyForm() const { return signOnly_ ? kSign : kWithoutLimits; }

 private:
  bool signOnly_;
};

// The integral sign: the upper and lower halves of the Symbol font's integral (0xF3,
// 0xF5), and for the contour integral a circle on the stroke.
class TQXEqIntegral : public TQXEqBigOperator {
 public:
  explicit TQXEqIntegral(int form = kWithLimits, bool contour = false);

  TQXEqMetrics CalcMetrics() override;
  void Paint(Canvas& canvas) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString Keyword() const override { return QStringLiteral("INTEGRAL"); }

  bool Contour() const { return contour_; }

  // Measured: the ink of the two halves relative to their character cells, the cell
  // width, the width of cell and ink together (the upper hook reaches past the cell)
  // and the Symbol font's internal leading.
  QRect UpperInk;
  QRect LowerInk;
  int GlyphWidth = 0;
  int SignWidth = 0;
  int SymbolLeading = 0;

 protected:
  QString SignEntity() const override;

 private:
  // Where the ink of the two halves starts left of their cell, 0 when it does not.
  int inkLeft() const;
  bool contour_;
};

// The summation sign 0xE5 of the Symbol font at one and a half times the font size.
class TQXEqSum : public TQXEqBigOperator {
 public:
  explicit TQXEqSum(int form = kWithLimits) : TQXEqBigOperator(form) {}

  TQXEqMetrics CalcMetrics() override;
  void Paint(Canvas& canvas) override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  QString Keyword() const override { return QStringLiteral("SUM"); }

  // The font the sign is drawn in.
  CanvasFont SignFont() const;

  // Measured: the sign's ink relative to its character cell, and the cell width.
  QRect SignInk;
  int GlyphWidth = 0;

 protected:
  QString SignEntity() const override { return QStringLiteral("&sum;"); }
};

}  // namespace krv
