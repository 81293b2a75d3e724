#include "figure/picture_element.h"

#include <QBuffer>

#include "document/xml_readers.h"
#include "figure/image_text.h"
#include "figure/viewport.h"
#include "platform/errors.h"

namespace krv::fig {

TPictureElement::TPictureElement() { brush_.reset(); }

void TPictureElement::SetBitmap(const QImage& bitmap) {
  bitmap_ = bitmap.convertToFormat(QImage::Format_ARGB32);
  imageText_.clear();
}

void TPictureElement::SetScale(bool scale) {
  if (!scale) {
    scaleX_.SetText(QString::number(bitmap_.width()));
    scaleY_.SetText(QString::number(bitmap_.height()));
  }
  scale_ = scale;
}

void TPictureElement::SetScaleX(const QString& text) {
  if (scale_) TAbstractElement::SetScaleX(text);
}

void TPictureElement::SetScaleY(const QString& text) {
  if (scale_) TAbstractElement::SetScaleY(text);
}

const QString& TPictureElement::ImageText() {
  if (imageText_.isEmpty() && !bitmap_.isNull()) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!bitmap_.save(&buffer, "PNG")) throw KrvError(QStringLiteral("The picture %1 cannot be written as PNG").arg(Name()));
    imageText_ = ImageTextFromBytes(png);
  }
  return imageText_;
}

void TPictureElement::Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p) {
  if (!Visible) return;
  TAbstractElement::Paint(painter, viewport, p);
  if (IsSelectionPainting() || bitmap_.isNull()) return;
  const QPoint p0 = WindowPoint(viewport, p, 0, 0);
  const QPoint p1 = WindowPoint(viewport, p, 1, 1);
  const QRect rect(QPoint(std::min(p0.x(), p1.x()), std::min(p0.y(), p1.y())),
                   QPoint(std::max(p0.x(), p1.x()) - 1, std::max(p0.y(), p1.y()) - 1));
  painter.StretchDrawImage(rect, bitmap_);
}

bool TPictureElement::HitTest(const TViewPort&, TMatrix& p, double x, double y) { return HitTestUnitBox(p, x, y); }

void TPictureElement::ReadAttributes(const xml::Element& e) {
  ReadPlacement(e);
  SetScaleX(XmlStrDef(e.attributeNoCase(u"width"), QStringLiteral("10")));
  SetScaleY(XmlStrDef(e.attributeNoCase(u"height"), QStringLiteral("10")));
  const QString text = e.text();
  if (text.trimmed().isEmpty()) throw KrvError(QStringLiteral("The picture has no image data"));
  const QByteArray png = BytesFromImageText(text);
  QImage image;
  if (!image.loadFromData(png, "PNG")) throw KrvError(QStringLiteral("The picture's image data is not a PNG image"));
  SetBitmap(image);
  imageText_ = ImageTextFromBytes(png);  // the PNG as read is written back while the bitmap stays
}

void TPictureElement::WriteAttributes(xml::Element e) {
  WritePlacement(e);
  e.setAttribute(QStringLiteral("width"), ScaleX());
  e.setAttribute(QStringLiteral("height"), ScaleY());
  e.appendTextNode(ImageText());
}

}  // namespace krv::fig
