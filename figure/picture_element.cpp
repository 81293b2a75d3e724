/*
 * Keeps a bitmap together with its PNG text, draws it over the unit box and moves it in and out of
 * XML. The text is a cache: SetBitmap drops it, ImageText rebuilds it on demand, and
 * ReadAttributes fills it from the data just read. A picture beyond the budget has no bitmap, only
 * its size and that text, which is all that painting and writing then need.
 */
#include "figure/picture_element.h"

#include <QBuffer>
#include <QImageReader>

#include "document/xml_readers.h"
#include "figure/figure.h"
#include "figure/image_text.h"
#include "figure/viewport.h"
#include "platform/errors.h"

namespace krv::fig {

TPictureElement::TPictureElement() { brush_.reset(); }

// Everything tied to the previous picture goes with it: the cached text, the budget charge and the
// size of an undecoded picture.
void TPictureElement::SetBitmap(const QImage& bitmap) {
  bitmap_ = bitmap.convertToFormat(QImage::Format_ARGB32);
  imageText_.clear();
  charge_ = {};
  undecodedSize_ = QSize();
}

QSize TPictureElement::PictureSize() const { return bitmap_.isNull() ? undecodedSize_ : bitmap_.size(); }

void TPictureElement::SetScale(bool scale) {
  if (!scale) {
    // The fields are written directly because the overridden setters ignore values while `scale_`
    // is false. A 640 by 480 picture gets the scales "640" and "480", also when this is called
    // again after a new bitmap.
    scaleX_.SetText(QString::number(PictureSize().width()));
    scaleY_.SetText(QString::number(PictureSize().height()));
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
  // With neither text nor bitmap the result stays empty; an undecoded picture already has its text
  // and skips the encoding.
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
  if (IsSelectionPainting()) return;
  const QPoint p0 = WindowPoint(viewport, p, 0, 0);
  const QPoint p1 = WindowPoint(viewport, p, 1, 1);
  // QRect counts its second corner as inside, hence the -1: window corners 10 and 30 give right =
  // 29 and a width of 20. The frame below adds the 1 back.
  const QRect rect(QPoint(std::min(p0.x(), p1.x()), std::min(p0.y(), p1.y())),
                   QPoint(std::max(p0.x(), p1.x()) - 1, std::max(p0.y(), p1.y()) - 1));
  if (!bitmap_.isNull()) {
    painter.StretchDrawImage(rect, bitmap_);
  } else if (undecodedSize_.isValid()) {
    painter.SetForeColor(rtl::clGray);
    painter.FrameRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
  }
}

bool TPictureElement::HitTest(const TViewPort&, TMatrix& p, double x, double y) { return HitTestUnitBox(p, x, y); }

void TPictureElement::ReadAttributes(const xml::Element& e) {
  ReadPlacement(e);
  SetScaleX(XmlStrDef(e.attributeNoCase(u"width"), QStringLiteral("10")));
  SetScaleY(XmlStrDef(e.attributeNoCase(u"height"), QStringLiteral("10")));
  const QString text = e.text();
  if (text.trimmed().isEmpty()) throw KrvError(QStringLiteral("The picture has no image data"));
  QByteArray png = BytesFromImageText(text);
  QBuffer buffer(&png);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "PNG");
  TFigureRoot* root = dynamic_cast<TFigureRoot*>(GetRoot());
  rt::BudgetedPicture read = rt::ReadWithinBudget(reader, root ? &root->Figure().Pictures() : nullptr, {"png"});
  if (read.beyondBudget) {
    // The data stays as read and is written back; a frame stands in for the picture.
    bitmap_ = QImage();
    charge_ = {};
    undecodedSize_ = read.size;
    root->Figure().Warn(QStringLiteral("Figure %1: picture \"%2\" is not shown: %3; its data is kept")
                            .arg(root->Figure().Name(), Name(), read.error));
  } else if (read.image.isNull()) {
    throw KrvError(QStringLiteral("The picture's image data is not a PNG image"));
  } else {
    SetBitmap(read.image);
    // The charge is stored after SetBitmap, which would otherwise release it.
    charge_ = std::move(read.charge);
  }
  // This must also follow SetBitmap, which clears the text. For an undecoded picture it is the
  // only copy of the data.
  imageText_ = ImageTextFromBytes(png);  // the PNG as read is written back while the bitmap stays
}

void TPictureElement::WriteAttributes(xml::Element e) {
  WritePlacement(e);
  e.setAttribute(QStringLiteral("width"), ScaleX());
  e.setAttribute(QStringLiteral("height"), ScaleY());
  e.appendTextNode(ImageText());
}

}  // namespace krv::fig
