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
  blocks_.push_back(qCompress(reinterpret_cast<const uchar*>(block.data()), block.size(), kCompressionLevel));
}

void CompressedText::Clear() { blocks_.clear(); }

QByteArray CompressedText::Whole() const {
  QByteArray text;
  for (const QByteArray& block : blocks_) text.append(qUncompress(block));
  return text;
}

std::unique_ptr<QIODevice> CompressedText::OpenForAppend() { return std::make_unique<AppendingDevice>(*this); }

}  // namespace krv
