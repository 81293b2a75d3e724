#pragma once

#include "equation/composite.h"

namespace krv {

// A row drawn with a font style added: 0 bold, 1 italic, 2 underline, 3 strikeout.
// Only bold and italic are made by markup ("@B", "@I") and the editor.
class TQXEqItalic : public TQXEqStack {
 public:
  enum : int { kBold = 0, kItalic = 1, kUnderline = 2, kStrikeOut = 3 };

  explicit TQXEqItalic(int style = kItalic);

  TQXEqMetrics CalcMetrics() override;
  void Layout() override;
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  // "b", "i", "u" or "so"; also the XML element name.
  QString Keyword() const override;

  int Style() const { return style_; }

 private:
  int style_;
};

// A row drawn a number of points larger (or smaller) than the font around it.
class TQXEqBigger : public TQXEqComposite {
 public:
  explicit TQXEqBigger(int points = 1) : TQXEqComposite(1), points_(points) {}

  TQXEqMetrics CalcMetrics() override;
  void Layout() override {}
  std::unique_ptr<TQXEqNode> Clone() const override;
  void WriteXML(QStringList& lines, int level) const override;
  // "@SIZE{row;n}": the size change is always written.
  QString WriteMarkup() const override;
  QString Keyword() const override { return QStringLiteral("SIZE"); }

  int Points() const { return points_; }
  void SetPoints(int points);
  // The size change from markup text; raises when the text is not an integer.
  void SetPointsText(const QString& text);

 private:
  int points_;
};

}  // namespace krv
