// A text kept deflated a block at a time reads back as it was written, whatever its blocks
// and however they came (appended, or written to its device).
#include <gtest/gtest.h>

#include <QByteArray>
#include <vector>

#include "platform/compressed_text.h"

namespace krv {
namespace {

TEST(CompressedText, ReadsBackWhatWasWritten) {
  const QByteArray line = "<line originx=\"12.5\" originy=\"-3\" length=\"10\" angle=\"0\"/>\r\n";
  QByteArray everyByte(256 * 3, '\0');
  for (int i = 0; i < everyByte.size(); ++i) everyByte[i] = static_cast<char>(i * 7);
  const struct {
    const char* name;
    std::vector<QByteArray> blocks;
  } cases[] = {
      {"nothing", {}},
      {"an empty block", {QByteArray()}},
      {"one short block", {"<krv/>"}},
      {"blocks of a writer", {line.repeated(1200), line.repeated(1200), "</figure>"}},
      {"bytes of every value", {everyByte}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray written;
    CompressedText appended;
    CompressedText throughItsDevice;
    const std::unique_ptr<QIODevice> device = throughItsDevice.OpenForAppend();
    for (const QByteArray& block : c.blocks) {
      written += block;
      appended.Append(block);
      EXPECT_EQ(device->write(block), block.size());
    }
    EXPECT_EQ(appended.Whole(), written);
    EXPECT_EQ(throughItsDevice.Whole(), written);
    EXPECT_EQ(appended.IsEmpty(), written.isEmpty());
    appended.Clear();
    EXPECT_TRUE(appended.IsEmpty());
    EXPECT_EQ(appended.Whole(), QByteArray());
  }
}

}  // namespace
}  // namespace krv
