// Formula markup: the input is one formula's markup. It is parsed and laid out with
// the fake text measurer, drawn, and written back as markup and as XML, once with the
// default settings and once as the authoring application reads it (functions,
// italic variables, syntax colours, every number form). Markup the formula writes
// must read without error and write itself unchanged: a formula that is opened and
// saved again says what it said.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "equation/formula_document.h"
#include "fuzz_support.h"
#include "platform/canvas/canvas.h"
#include "platform/text/fake_text_measurer.h"

using namespace krv;

namespace {

void useAuthoringSettings(TQXEqDocument& document) {
  document.SetAuthoring(true);
  document.SetEditable(true);
  document.SetInterpretFunctions(true);
  document.SetItalicizeVariables(true);
  document.SetSyntaxColoring(true);
  document.SetAllowDollarNumbers(true);
  document.SetAllowNegParens(true);
  document.SetSIComma(true);
  document.SetSICommaDecimal(true);
}

// Draws the formula's top left corner; the drawing code runs over every node whatever
// part of it lands on the picture.
void draw(TQXEqDocument& document) {
  QImage image(std::clamp(document.Width(), 1, 256), std::clamp(document.Height(), 1, 128), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  Canvas canvas(painter);
  document.Draw(canvas);
}

// Typesets `markup` and returns the markup the formula writes back.
QString typesetAndWriteBack(const QString& markup, bool authoring) {
  TQXEqDocument document;
  if (authoring) useAuthoringSettings(document);
  document.SetMarkup(markup);
  document.EnsureLayout();
  draw(document);
  QStringList xml;
  document.WriteXML(xml, 0);
  return document.WriteMarkup();
}

[[noreturn]] void fail(const char* what, const QString& markup, const QString& detail) {
  std::fprintf(stderr, "%s\n  written: %s\n  %s\n", what, qPrintable(markup), qPrintable(detail));
  std::abort();
}

void checkWrittenMarkupIsFixed(const QString& written, bool authoring) {
  QString again;
  try {
    again = typesetAndWriteBack(written, authoring);
  } catch (const std::exception& error) {
    fail("written markup does not read back", written, QString::fromUtf8(error.what()));
  }
  if (again != written) fail("written markup changes when read and written again", written, "again:   " + again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FakeTextMeasurer measurer;
  setDefaultTextMeasurer(&measurer);
  const QString markup = fuzz::inputText(data, size);
  for (const bool authoring : {false, true}) {
    // Markup the parser refuses is an answer too; the formula then holds what it could read.
    std::optional<QString> written;
    fuzz::ignoringErrors([&] { written = typesetAndWriteBack(markup, authoring); });
    if (written) checkWrittenMarkupIsFixed(*written, authoring);
  }
  return 0;
}
