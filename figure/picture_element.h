#pragma once

#include <QImage>

#include "figure/element.h"

namespace krv::fig {

// A bitmap stretched over the element's unit box. In figure XML it travels as PNG
// data in Base64 lines, the text content of its "picture" element, so a figure stays
// one XML document. Only the box's two corners count: a turned picture is drawn
// axis-aligned over the box they span, a mirrored one is not flipped.
class TPictureElement : public TAbstractElement {
 public:
  TPictureElement();

  const QImage& Bitmap() const { return bitmap_; }
  void SetBitmap(const QImage& bitmap);

  // False keeps the bitmap's pixel size: the scales become its width and height and
  // the scale setters ignore new values while it stays false.
  bool Scale() const { return scale_; }
  void SetScale(bool scale);
  using TAbstractElement::SetScale;
  void SetScaleX(const QString& text) override;
  void SetScaleY(const QString& text) override;

  QString GetBaseName() const override { return QStringLiteral("Picture"); }
  QString ElementTag() const override { return QStringLiteral("picture"); }
  // A picture without content, or whose content is no PNG, raises.
  void ReadAttributes(const xml::Element& element) override;
  void WriteAttributes(xml::Element element) override;
  void Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) override;
  bool HitTest(const TViewPort& viewport, TMatrix& p, double x, double y) override;

  // The bitmap as the Base64 lines of a PNG; encoded once per bitmap.
  const QString& ImageText();

 private:
  QImage bitmap_;
  bool scale_ = true;
  QString imageText_;  // empty until asked for after a change of the bitmap
};

}  // namespace krv::fig
