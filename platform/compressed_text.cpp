#include "platform/compressed_text.h"

namespace krv {

namespace {

// Speed over size: the text is deflated while the author waits for it.
constexpr int kCompressionLevel = 1;

class AppendingDevice : public QIODevice {
 public:
  explicit AppendingDevice(CompressedText& text) : text_(text) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    text_.Append(QByteArrayView(data, size));
    return size;
  }

 private:
  CompressedText& text_;
};

}  // namespace

void CompressedText::Append(QByteArrayView block) {
  if (block.isEmpty()) return;
  QByteArray compressed = qCompress(reinterpret_cast<const uchar*>(block.data()), block.size(), kCompressionLevel);
  compressed.squeeze();  // qCompress leaves the room of the whole block behind the few bytes it took
  blocks_.push_back(std::move(compressed));
  size_ += block.size();
}

void CompressedText::Clear() {
  blocks_.clear();
  size_ = 0;
}

QByteArray CompressedText::Whole() const {
  QByteArray text;
  text.reserve(size_);
  for (const QByteArray& block : blocks_) text.append(qUncompress(block));
  return text;
}

std::unique_ptr<QIODevice> CompressedText::OpenForAppend() { return std::make_unique<AppendingDevice>(*this); }

}  // namespace krv
