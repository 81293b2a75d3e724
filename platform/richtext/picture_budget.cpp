/*
 * Decodes stored bitmaps while counting their bytes against one total per document.
 * ReadWithinBudget first pins the reader to the format its leading bytes show, then asks for the
 * size, takes that share and decodes last, so a picture whose header announces too many pixels
 * costs no decoding. The bytes left live in a counter that the budget and its charges share, which
 * lets a charge outlive the budget and still give back.
 */
#include "platform/richtext/picture_budget.h"

#include <QIODevice>
#include <QImageReader>
#include <QStringList>

namespace krv::rt {

namespace {

QString BeyondBudget(QSize size, const PictureBudget& budget) {
  return QStringLiteral("its %1 x %2 pixels would take the document's pictures beyond %3 MB")
      .arg(size.width())
      .arg(size.height())
      .arg(budget.Total() / (1024 * 1024));
}

// The stored format the first bytes of `device` show; empty for any other.
QByteArray StoredFormatOf(QIODevice* device) {
  // A closed device is opened here and stays open; peek leaves the bytes in place for the decoder.
  if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly))) return {};
  const QByteArray head = device->peek(8);
  if (head.startsWith("\x89PNG\r\n\x1a\n")) return "png";
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return "gif";
  if (head.startsWith("\xff\xd8\xff")) return "jpeg";
  if (head.startsWith("BM")) return "bmp";
  return {};
}

// The four default formats give "PNG, GIF, JPEG, or BMP"; two would give "PNG or GIF".
QString NotStoredFormat(const QList<QByteArray>& formats) {
  QStringList names;
  for (const QByteArray& format : formats) names << QString::fromLatin1(format).toUpper();
  if (names.size() > 1) names.last() = QStringLiteral("or ") + names.last();
  return QStringLiteral("it is no %1 picture").arg(names.join(names.size() > 2 ? QStringLiteral(", ") : QStringLiteral(" ")));
}

}  // namespace

const QList<QByteArray>& StoredPictureFormats() {
  static const QList<QByteArray> formats = {"png", "gif", "jpeg", "bmp"};
  return formats;
}

// The source loses both its counter and its bytes, so its destructor gives nothing back.
PictureBudget::Charge::Charge(Charge&& other) noexcept : left_(std::move(other.left_)), bytes_(other.bytes_) {
  other.bytes_ = 0;
}

PictureBudget::Charge& PictureBudget::Charge::operator=(Charge&& other) noexcept {
  if (this != &other) {
    giveBack();
    left_ = std::move(other.left_);
    bytes_ = other.bytes_;
    other.bytes_ = 0;
  }
  return *this;
}

PictureBudget::Charge::~Charge() { giveBack(); }

void PictureBudget::Charge::giveBack() {
  if (left_) *left_ += bytes_;
  left_.reset();
  bytes_ = 0;
}

PictureBudget::PictureBudget(qint64 bytes) : left_(std::make_shared<qint64>(bytes)), total_(bytes) {}

qint64 PictureBudget::BytesOf(QSize size) {
  // Sides are widened before multiplying, and an invalid size (-1 x -1) counts as 0. 4096 x 4096
  // gives 67108864 bytes, a quarter of the default total.
  return qint64(std::max(size.width(), 0)) * qint64(std::max(size.height(), 0)) * 4;
}

bool PictureBudget::Take(QSize size, Charge& charge) {
  const qint64 bytes = BytesOf(size);
  // Tested before the old share in `charge` is returned, so a refusal leaves `charge` as it was.
  if (bytes > *left_) return false;
  charge = Charge();
  *left_ -= bytes;
  charge.left_ = left_;
  charge.bytes_ = bytes;
  return true;
}

QString FixStoredFormat(QImageReader& reader, const QList<QByteArray>& formats) {
  // A second call must not look at the bytes again, as asking for the size may have moved the
  // device past them.
  if (!reader.autoDetectImageFormat() && formats.contains(reader.format())) return {};  // fixed already
  const QByteArray format = StoredFormatOf(reader.device());
  if (!formats.contains(format)) return NotStoredFormat(formats);
  reader.setFormat(format);
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  return {};
}

BudgetedPicture ReadWithinBudget(QImageReader& reader, PictureBudget* budget, const QList<QByteArray>& formats) {
  // Qt's own limit for one picture, raised to what a whole document may hold.
  QImageReader::setAllocationLimit(static_cast<int>(PictureBudget::kDocumentBytes / (1024 * 1024)));
  BudgetedPicture read;
  read.error = FixStoredFormat(reader, formats);
  if (!read.error.isEmpty()) return read;
  read.size = reader.size();
  const auto fits = [&] {
    if (!budget || budget->Take(read.size, read.charge)) return true;
    read.beyondBudget = true;
    read.error = BeyondBudget(read.size, *budget);
    return false;
  };
  if (read.size.isValid() && !fits()) return read;
  read.image = reader.read();
  if (read.image.isNull()) {
    read.error = reader.errorString();
    read.charge = PictureBudget::Charge();
  } else if (!read.size.isValid()) {  // a header that did not tell: the share is taken once it is known
    read.size = read.image.size();
    // The pixels are decoded already in this case, so a refusal drops them.
    if (!fits()) read.image = QImage();
  }
  return read;
}

}  // namespace krv::rt
