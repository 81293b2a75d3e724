#pragma once

#include <QImage>
#include <memory>
#include <optional>

#include "figure/element.h"
#include "platform/text/font.h"

namespace krv {
class TQXEqDocument;
}  // namespace krv

namespace krv::fig {

// What a math-server label asks the server for.
struct TMathImageOptions {
  bool Evaluate = false;
  bool IsPlot = false;
  int PlotWidth = 0;
  int PlotHeight = 0;
  bool operator==(const TMathImageOptions&) const = default;
};

// A label: plain text, a typeset formula or a picture the math server renders, after
// the exercise's "~" references are replaced by their current values. It is drawn at
// its natural size and upright: every paint measures it and stores the measured size
// as its scales, and its matrix takes out the rotation and scaling around it (until
// its rotation is set to "0": from then on it turns with its surroundings).
class TTextElement : public TAbstractElement {
 public:
  TTextElement();
  ~TTextElement() override;

  QString Text;
  FontSpec Font{QStringLiteral("Times New Roman"), 10};
  bool InterpretFunctions = false;
  TMathImageOptions MathImageOptions;

  bool Formula() const { return formula_; }
  bool MathImage() const { return mathImage_; }
  // Formula and MathImage exclude each other: setting one on clears the other.
  void SetFormula(bool on);
  void SetMathImage(bool on);

  QString FontName() const { return Font.face; }
  void SetFontName(const QString& name) { Font.face = name; }
  int FontSize() const { return Font.pointSize; }
  void SetFontSize(int size) { Font.pointSize = size; }

  // The rotation "0" makes the label follow the rotation around it from then on.
  void SetRotation(const QString& text) override;
  bool FollowsRotation() const { return followRotation_; }
  // Applying the stored rotation again is no new setting: the flag stays as it is.
  void ReapplyRotation() override { TAbstractElement::SetRotation(Rotation()); }
  // The angle the upright correction took out at the last matrix product.
  double UprightAngle() const { return uprightAngle_; }
  // The size of the drawn label in world units, as the last paint measured it.
  double WorldWidth() const { return worldWidth_; }
  double WorldHeight() const { return worldHeight_; }

  // The label's own matrix, then the upright correction around its pivot.
  void MultiplyMatrix(TMatrix& p) const override;

  QString GetBaseName() const override { return QStringLiteral("Text"); }
  QString ElementTag() const override { return QStringLiteral("text"); }
  void ReadAttributes(const xml::Element& element) override;
  void WriteAttributes(xml::Element element) override;
  void Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) override;
  bool HitTest(const TViewPort& viewport, TMatrix& p, double x, double y) override;

 private:
  // The text to show: references expanded as the label's kind wants them.
  QString ShownText();
  // The typeset formula of the text, kept while text, font and settings stay; none
  // when the markup does not read.
  TQXEqDocument* FormulaFor(const QString& text);
  // The server's picture of the text, kept while text, options and server stay;
  // none when the server gave none.
  const QImage* MathImageFor(const QString& text);

  bool formula_ = false;
  bool mathImage_ = false;
  bool followRotation_ = false;
  double worldWidth_ = 1;
  double worldHeight_ = 1;
  mutable double uprightAngle_ = 0;

  // The last formula and picture with what they were made from: a paint that asks for
  // the same again draws them without typesetting or asking the server.
  std::unique_ptr<TQXEqDocument> formulaDoc_;
  QString formulaKey_;
  bool formulaFailed_ = false;
  std::optional<QImage> mathPicture_;
  QString mathKey_;
};

}  // namespace krv::fig
