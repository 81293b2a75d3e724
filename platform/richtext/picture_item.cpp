/*
 * Turns Base64 text, images in memory and picture files into pictures, which a document measures,
 * paints and writes back, and draws the line of a break. Encoded data passes through readLimited,
 * which fixes the format, checks the sides and then decodes within the budget. A picture in the
 * text keeps its source text apart from its pixels, so a failed decode changes the drawing but not
 * what is written. Sizes are held in screen pixels and scaled to the device when measuring.
 */
#include "platform/richtext/picture_item.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include "platform/errors.h"
#include "platform/richtext/layout_painter.h"
#include "platform/richtext/rvxml_hooks.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/richtext/style_sheet.h"

namespace krv::rt {

namespace {

constexpr int emptyPictureSide = 16;

// The picture `reader` reads; a null image with the reason when it cannot be shown.
BudgetedPicture readLimited(QImageReader& reader, PictureBudget* budget) {
  // The format is fixed before size() is asked, since that call would otherwise let the reader
  // pick a decoder by itself.
  if (QString error = FixStoredFormat(reader); !error.isEmpty()) {
    BudgetedPicture refused;
    refused.error = std::move(error);
    return refused;
  }
  const QSize size = reader.size();
  // A side of exactly 4096 passes; 4097 x 10 is refused from the header, before decoding.
  if (size.width() > PictureItem::maxSide || size.height() > PictureItem::maxSide) {
    BudgetedPicture tooLarge;
    tooLarge.error = QStringLiteral("it is larger than %1 x %1 pixels").arg(PictureItem::maxSide);
    return tooLarge;
  }
  return ReadWithinBudget(reader, budget);
}

// Divides last and drops the fraction; at twice screenPpi, 16 pixels become 32.
int scaledToPpi(int pixels, int ppi) { return pixels * ppi / screenPpi; }

}  // namespace

std::unique_ptr<PictureItem> PictureItem::fromBase64(const QString& base64, int width, int height, RvxmlHooks* hooks) {
  auto item = std::make_unique<PictureItem>();
  // Stored before decoding, so the item can be written back even when the steps below fail.
  item->base64_ = base64;
  // A negative size becomes 0, which stands for the picture's own; 5000 becomes 4096.
  item->width = std::clamp(width, 0, maxSide);
  item->height = std::clamp(height, 0, maxSide);
  // Strict decoding yields nothing on a foreign character, so outer whitespace is trimmed first.
  const auto decoded = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  QString error = QStringLiteral("the data is not Base64");
  if (decoded) {
    QByteArray bytes = *decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    BudgetedPicture read = readLimited(reader, hooks ? hooks->pictureBudget() : nullptr);
    item->image_ = read.image;
    // The share moves into the item with the image and is given back when the item is destroyed.
    item->charge_ = std::move(read.charge);
    error = read.error;
  }
  if (item->image_.isNull() && hooks) {
    hooks->log(QStringLiteral("[Warning] A picture could not be shown (%1); it is kept as it was.").arg(error));
  }
  return item;
}

std::unique_ptr<PictureItem> PictureItem::fromImage(const QImage& image) {
  auto item = std::make_unique<PictureItem>();
  item->image_ = image;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  item->base64_ = QString::fromLatin1(png.toBase64());
  return item;
}

QSize PictureItem::shownSize() const {
  const QSize own = image_.isNull() ? QSize(emptyPictureSide, emptyPictureSide) : image_.size();
  // Each side falls back alone: a 200 x 50 picture with a stated width of 100 is shown at 100 x
  // 50.
  return {width > 0 ? width : own.width(), height > 0 ? height : own.height()};
}

ItemMetrics PictureItem::measure(const MeasureContext& context) {
  const QSize size = shownSize();
  return {scaledToPpi(size.width(), context.ppi), scaledToPpi(size.height(), context.ppi), 0};
}

void PictureItem::paint(QPainter& painter, const QRect& box, const PaintContext&) {
  if (!image_.isNull()) {
    painter.drawImage(box, image_);
    return;
  }
  painter.setPen(QPen(Qt::gray, 1));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen reaches one pixel beyond the rectangle at the right and bottom, so shrinking
  // it keeps the frame inside the box.
  painter.drawRect(box.adjusted(0, 0, -1, -1));
}

void PictureItem::writeXml(RvxmlWriter& writer) const {
  XmlAttributes attributes;
  writer.addParagraph(attributes, *this);
  if (width > 0) attributes.emplace_back(QStringLiteral("width"), QString::number(width));
  if (height > 0) attributes.emplace_back(QStringLiteral("height"), QString::number(height));
  writer.writeElement(QStringLiteral("picture"), attributes, base64_);
}

ItemMetrics BreakItem::measure(const MeasureContext& context) {
  return {std::max(1, context.textWidth), scaledToPpi(5, context.ppi), 0};
}

void BreakItem::paint(QPainter& painter, const QRect& box, const PaintContext& context) {
  const QColor color = context.styles ? paintColor(context.styles->textStyle(0).color) : QColor();
  const int thickness = std::max(1, scaledToPpi(1, context.ppi));
  // Two pixels down puts the one-pixel line in the middle of the five that measure() asks for.
  painter.fillRect(QRect(box.left(), box.top() + scaledToPpi(2, context.ppi), box.width(), thickness),
                   color.isValid() ? color : QColor(Qt::black));
}

void BreakItem::writeXml(RvxmlWriter& writer) const {
  XmlAttributes attributes;
  writer.addParagraph(attributes, *this);
  writer.writeElement(QStringLiteral("break"), attributes);
}

QImage readPictureFile(const QString& fileName) {
  QImageReader reader(fileName);
  // Without a budget no share is taken, so the image can be returned without its charge.
  const BudgetedPicture read = readLimited(reader, nullptr);
  if (read.image.isNull())
    throw KrvError(QStringLiteral("The picture \"%1\" cannot be read: %2.").arg(fileName, read.error));
  return read.image;
}

}  // namespace krv::rt
