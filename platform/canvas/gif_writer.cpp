/*
 * Encodes a QImage as a single-frame GIF in memory and saves it on request. The picture is
 * flattened onto white, reduced to palette indexes, and the indexes are compressed as one LZW
 * stream behind the header and colour table. Table size and starting code width are set for 256
 * colours, however few the image uses. An image that cannot be encoded gives an empty result,
 * which saving turns into an error.
 */
#include "platform/canvas/gif_writer.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "platform/errors.h"
#include "platform/whole_file.h"

namespace krv {

namespace {

// The image's colours as palette indexes, with the palette (at most 256 entries).
struct IndexedPicture {
  std::vector<QRgb> palette;
  std::vector<quint8> pixels;
};

int Distance(QRgb a, QRgb b) {
  const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
  return dr * dr + dg * dg + db * db;
}

IndexedPicture Index(const QImage& rgb) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    // The top byte is forced to 0xFF here and in the second pass, so that equal colours share one
    // key.
    for (int x = 0; x < rgb.width(); ++x) ++counts[line[x] | 0xFF000000u];
  }
  std::vector<std::pair<int, QRgb>> byCount;
  byCount.reserve(static_cast<size_t>(counts.size()));
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) byCount.emplace_back(it.value(), it.key());
  // Ties go by colour value: QHash has no fixed order, so the palette could otherwise differ
  // between runs.
  std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  IndexedPicture picture;
  QHash<QRgb, int> indexOf;
  for (size_t i = 0; i < byCount.size() && i < 256; ++i) {
    indexOf.insert(byCount[i].second, static_cast<int>(i));
    picture.palette.push_back(byCount[i].second);
  }
  picture.pixels.reserve(static_cast<size_t>(rgb.width()) * static_cast<size_t>(rgb.height()));
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb colour = line[x] | 0xFF000000u;
      auto found = indexOf.constFind(colour);
      // Reached only when the palette is full at 256 entries. The answer joins the map, so the
      // search runs once per distinct colour; at equal distance the earlier entry wins.
      if (found == indexOf.cend()) {
        int best = 0;
        for (size_t i = 1; i < picture.palette.size(); ++i)
          if (Distance(colour, picture.palette[i]) < Distance(colour, picture.palette[static_cast<size_t>(best)]))
            best = static_cast<int>(i);
        found = indexOf.insert(colour, best);
      }
      picture.pixels.push_back(static_cast<quint8>(found.value()));
    }
  }
  return picture;
}

// Packs variable-length codes, least significant bit first, into sub-blocks of at
// most 255 bytes.
class CodeWriter {
 public:
  explicit CodeWriter(QByteArray& out) : out_(out) {}
  // At most 7 bits wait from the previous call, so a 12-bit code brings the buffer to 19 of its 32
  // bits.
  void Put(int code, int bits) {
    buffer_ |= static_cast<quint32>(code) << count_;
    count_ += bits;
    while (count_ >= 8) {
      Byte(static_cast<char>(buffer_ & 0xFF));
      buffer_ >>= 8;
      count_ -= 8;
    }
  }
  // Must come last: nothing else writes out the leftover bits and the part-filled block.
  void Finish() {
    if (count_ > 0) Byte(static_cast<char>(buffer_ & 0xFF));
    Flush();
    out_.append('\0');  // block terminator
  }

 private:
  void Byte(char b) {
    block_.append(b);
    if (block_.size() == 255) Flush();
  }
  void Flush() {
    // A zero length byte here would read as the block terminator and end the data early.
    if (block_.isEmpty()) return;
    out_.append(static_cast<char>(block_.size()));
    out_.append(block_);
    block_.clear();
  }
  QByteArray& out_;
  QByteArray block_;
  quint32 buffer_ = 0;
  int count_ = 0;
};

// Four pixels of value 7 give the codes 256, 7, 258, 7, 257: the first pair becomes entry 258,
// which then stands for the second and third pixel.
void Lzw(const std::vector<quint8>& pixels, QByteArray& out) {
  constexpr int kMinCodeSize = 8, kClear = 256, kEnd = 257, kMaxCode = 4095;
  out.append(static_cast<char>(kMinCodeSize));
  CodeWriter writer(out);
  QHash<quint32, int> table;  // (prefix code << 8 | byte) -> code
  int next = kEnd + 1, bits = kMinCodeSize + 1;
  writer.Put(kClear, bits);
  int prefix = -1;
  for (quint8 pixel : pixels) {
    if (prefix < 0) {
      prefix = pixel;
      continue;
    }
    const quint32 key = (static_cast<quint32>(prefix) << 8) | pixel;
    const auto found = table.constFind(key);
    if (found != table.cend()) {
      prefix = found.value();
      continue;
    }
    writer.Put(prefix, bits);
    table.insert(key, next++);
    // A decoder adds each entry one code later than this loop, so 9-bit codes last until next is
    // 513, not 512.
    if (next > (1 << bits)) ++bits;
    if (next > kMaxCode) {  // the table is full: start afresh
      writer.Put(kClear, bits);
      table.clear();
      next = kEnd + 1;
      bits = kMinCodeSize + 1;
    }
    prefix = pixel;
  }
  if (prefix >= 0) writer.Put(prefix, bits);
  writer.Put(kEnd, bits);
  writer.Finish();
}

// Low byte first, as GIF stores its numbers: 300 becomes 0x2C, 0x01.
void Word(QByteArray& out, int value) {
  out.append(static_cast<char>(value & 0xFF));
  out.append(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

QByteArray EncodeGif(const QImage& image) {
  // Width and height are stored in 16 bits each, so 65535 is the longest side.
  if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF) return {};
  QImage rgb(image.size(), QImage::Format_RGB32);
  rgb.fill(Qt::white);
  {
    QPainter painter(&rgb);
    painter.drawImage(0, 0, image);
  }
  const IndexedPicture picture = Index(rgb);
  QByteArray out("GIF89a");
  Word(out, rgb.width());
  Word(out, rgb.height());
  out.append(static_cast<char>(0xF7));  // global colour table of 256 entries, 8 bits a colour
  out.append('\0');                     // background colour index
  out.append('\0');                     // no aspect ratio
  for (size_t i = 0; i < 256; ++i) {
    // The table always has 256 entries, so unused ones are filled with black.
    const QRgb colour = i < picture.palette.size() ? picture.palette[i] : 0;
    out.append(static_cast<char>(qRed(colour)));
    out.append(static_cast<char>(qGreen(colour)));
    out.append(static_cast<char>(qBlue(colour)));
  }
  out.append(',');  // image descriptor
  Word(out, 0);
  Word(out, 0);
  Word(out, rgb.width());
  Word(out, rgb.height());
  out.append('\0');  // no local table, not interlaced
  Lzw(picture.pixels, out);
  out.append(';');
  return out;
}

void WriteGifFile(const QImage& image, const QString& fileName) {
  const QByteArray bytes = EncodeGif(image);
  if (bytes.isEmpty()) throw KrvError(QStringLiteral("Cannot write ") + fileName);
  SaveFileWhole(fileName, bytes);
}

}  // namespace krv
