// Rich text: the input is an "rvxml" text. It is read into a rich-text document, laid
// out at two widths with the fake text measurer, written back, and what was written
// read again.
#include <memory>

#include "fuzz_support.h"
#include "platform/richtext/doc_layout.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rvxml_reader.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/richtext/style_sheet.h"
#include "platform/text/fake_text_measurer.h"

using namespace krv;

namespace {

// A few text and paragraph styles for the names that the input may use.
const rt::StyleSheet& styles() {
  static const rt::StyleSheet sheet = [] {
    rt::StyleSheet made;
    for (const char* name : {"Normal", "Superscript", "Subscript", "Symbol", "_Hyperlink", "Bold"}) {
      rt::TextStyle style;
      style.name = QString::fromLatin1(name);
      style.fontName = QStringLiteral("Times New Roman");
      style.size = 11;
      made.textStyles.push_back(style);
    }
    made.textStyles[4].jump = true;
    made.textStyles[5].bold = true;
    for (const char* name : {"Normal", "Center"}) {
      rt::ParaStyle style;
      style.name = QString::fromLatin1(name);
      made.paraStyles.push_back(style);
    }
    made.paraStyles[1].alignment = rt::Alignment::Center;
    return made;
  }();
  return sheet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rt::RichDoc doc;
  bool read = false;
  fuzz::ignoringErrors([&] {
    rt::readRvxml(doc, fuzz::inputText(data, size), styles());
    read = true;
  });
  if (!read) return 0;
  FakeTextMeasurer measurer;
  rt::LayoutEnv env;
  env.styles = &styles();
  env.measurer = &measurer;
  for (const int width : {0, 300}) rt::DocLayout::build(doc, env, width);
  rt::DocLayout::preferredWidths(doc, env);
  const QString written = rt::writeRvxml(doc, styles());
  rt::RichDoc again;
  rt::readRvxml(again, written, styles());
  return 0;
}
