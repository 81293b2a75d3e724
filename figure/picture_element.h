#pragma once

#include <QImage>

#include "figure/element.h"
#include "platform/richtext/picture_budget.h"

namespace krv::fig {

// A bitmap stretched over the element's unit box. In figure XML it travels as PNG
// data in Base64 lines, the text content of its "picture" element, so a figure stays
// one XML document. Only the box's two corners count: a turned picture is drawn
// axis-aligned over the box they span, a mirrored one is not flipped.
class TPictureElement : public TAbstractElement {
 public:
  TPictureElement();

  // Null while the picture is not decoded (beyond the document's picture budget).
  const QImage& Bitmap() const { return bitmap_; }
  void SetBitmap(const QImage& bitmap);
  // The picture's own size in pixels, decoded or not.
  QSize PictureSize() const;

  // False keeps the bitmap's pixel size: the scales become its width and height and
  // the scale setters ignore new values while it stays false.
  bool Scale() const { return scale_; }
  void SetScale(bool scale);
  using TAbstractElement::SetScale;
  void SetScaleX(const QString& text) override;
  void SetScaleY(const QString& text) override;

  QString GetBaseName() const override { return QStringLiteral("Picture"); }
  QString ElementTag() const override { return QStringLiteral("picture"); }
  // A picture without content, or whose content is no PNG, raises. One whose pixels do
  // not fit in the figure's picture budget is not decoded: its data is kept and written
  // back, a grey frame is drawn in its place and the figure logs a warning.
  void ReadAttributes(const xml::Element& element) override;
  void WriteAttributes(xml::Element element) override;
  void Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) override;
  bool HitTest(const TViewPort& viewport, TMatrix& p, double x, double y) override;

  // The bitmap as the Base64 lines of a PNG; encoded once per bitmap.
  const QString& ImageText();

 private:
  QImage bitmap_;
  rt::PictureBudget::Charge charge_;  // the budget's share that a bitmap read from a file holds
  QSize undecodedSize_;               // the size of a picture read but not decoded
  bool scale_ = true;
  QString imageText_;  // empty until asked for after a change of the bitmap
};

}  // namespace krv::fig
