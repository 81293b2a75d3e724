// Reading and writing the rich text of an exercise step: an author expects a page of
// 200 items (text, 20 control items, 2 tables) to load and save in well under 2 ms.
#include <benchmark/benchmark.h>

#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/richtext/style_sheet.h"

namespace {

std::shared_ptr<krv::rt::StyleSheet> sheet() {
  auto styles = std::make_shared<krv::rt::StyleSheet>();
  for (const char* name : {"Normal", "Monospaced", "Superscript", "Subscript", "Symbol", "HintHeader",
                           "Instructions", "_Hyperlink", "Bold"}) {
    krv::rt::TextStyle style;
    style.name = QString::fromLatin1(name);
    styles->textStyles.push_back(style);
  }
  for (const char* name : {"Normal", "HintHeader", "Center"}) {
    krv::rt::ParaStyle style;
    style.name = QString::fromLatin1(name);
    styles->paraStyles.push_back(style);
  }
  return styles;
}

// 200 items: 168 text items, 20 control items, 2 tables of 3 x 2 cells.
QString content() {
  QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<rvxml>\r\n<document stringtags=\"0\">\r\n");
  int items = 0;
  for (int i = 0; items < 198; ++i) {
    if (i % 10 == 5) {
      text += QStringLiteral("<control name=\"S%1\" br=\"0\" data=\"&#13;&#10;width=120\"/>\r\n").arg(i);
    } else if (i % 4 == 0) {
      text += QStringLiteral("<text parastyle=\"Center\">Find the value of x when y = %1 &amp; z &lt; 4.</text>\r\n").arg(i);
    } else {
      text += QStringLiteral("<text textstyle=\"Bold\" br=\"0\">Round your answer to %1 decimal places.</text>\r\n").arg(i);
    }
    ++items;
  }
  for (int t = 0; t < 2; ++t) {
    text += QStringLiteral("<table rows=\"3\" cols=\"2\" color=\"$00BBFFFF\" cellpadding=\"4\">\r\n");
    for (int r = 0; r < 3; ++r) {
      text += QStringLiteral("<row>\r\n<cell width=\"16\">\r\n<text>A.</text>\r\n</cell>\r\n<cell>\r\n"
                             "<text>Choice %1</text>\r\n</cell>\r\n</row>\r\n").arg(r);
    }
    text += QStringLiteral("</table>\r\n");
  }
  return text + QStringLiteral("</document>\r\n</rvxml>\r\n");
}

void ReadAndWrite200Items(benchmark::State& state) {
  const auto styles = sheet();
  const QString text = content();
  for (auto _ : state) {
    krv::rt::RichDoc doc;
    krv::rt::readRvxml(doc, text, *styles);
    benchmark::DoNotOptimize(krv::rt::writeRvxml(doc, *styles));
  }
}
BENCHMARK(ReadAndWrite200Items)->Unit(benchmark::kMicrosecond);

}  // namespace
