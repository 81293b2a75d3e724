#pragma once

#include <QImage>
#include <QString>

#include "platform/richtext/inline_item.h"
#include "platform/richtext/picture_budget.h"

namespace krv::rt {

class RvxmlHooks;

// A picture in the text, standing on the baseline. It keeps the Base64 text it was
// read from and writes it back as it was; a picture that does not decode (or is too
// large) draws as a framed empty box of its stated size.
class PictureItem : public InlineItem {
 public:
  // Pictures wider or higher than this are not decoded.
  static constexpr int maxSide = 4096;

  // From the Base64 text of an image file, decoded within the hooks' picture budget; an
  // error (when the text is not a picture this program reads, or does not fit in the
  // budget) is logged through `hooks`.
  static std::unique_ptr<PictureItem> fromBase64(const QString& base64, int width, int height, RvxmlHooks* hooks);
  // From a picture in memory, stored as PNG.
  static std::unique_ptr<PictureItem> fromImage(const QImage& image);

  ItemMetrics measure(const MeasureContext& context) override;
  void paint(QPainter& painter, const QRect& box, const PaintContext& context) override;
  void writeXml(RvxmlWriter& writer) const override;

  const QImage& image() const { return image_; }
  // The size it is drawn at, in screen pixels: the stated size, else the picture's own.
  QSize shownSize() const;

  int width = 0;  // stated size; 0 = the picture's own
  int height = 0;

 private:
  QImage image_;  // null when the data does not decode
  PictureBudget::Charge charge_;  // the share of the document's budget that image_ holds
  QString base64_;
};

// A horizontal line across the text, alone in its paragraph.
class BreakItem : public InlineItem {
 public:
  ItemMetrics measure(const MeasureContext& context) override;
  void paint(QPainter& painter, const QRect& box, const PaintContext& context) override;
  void writeXml(RvxmlWriter& writer) const override;
  QString plainText() const override { return QStringLiteral("\n"); }
};

// Reads a picture file (PNG, GIF, JPEG or BMP) within the picture limits; throws
// KrvError with the reason when it cannot.
QImage readPictureFile(const QString& fileName);

}  // namespace krv::rt
