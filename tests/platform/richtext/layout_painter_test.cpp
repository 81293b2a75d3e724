#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/richtext/doc_layout.h"
#include "platform/richtext/layout_painter.h"
#include "platform/richtext/table_item.h"
#include "richtext_fixtures.h"

namespace krv::rt::test {
namespace {

// Painting a long text looks at the paragraphs near the clip only: a clip at the top, in
// the middle or at the end of the text meets the same few paragraphs whether 200 or
// 1,600 stand around it, and draws there what a walk of every paragraph draws; where a
// style spaces a paragraph up into the one before it, every paragraph is looked at.
enum class PaintedText { Lines, CellLines, TabLeaders, SpacedUp };
enum class ClipPlace { Top, Middle, End };
struct PaintClipCase {
  const char* name;
  PaintedText text;
  ClipPlace place;
};
void PrintTo(const PaintClipCase& test, std::ostream* out) { *out << test.name; }

class PaintClipTest : public ::testing::TestWithParam<PaintClipCase> {
 protected:
  struct Painted {
    size_t paragraphsLookedAt = 0;
    QImage clipped;  // the clip's pixels
    QImage whole;    // the same pixels, painted with every paragraph looked at
  };

  Painted paint(int paragraphs) {
    RichDoc doc;
    RichDoc* lines = &doc;
    if (GetParam().text == PaintedText::CellLines) {
      auto table = std::make_unique<TableItem>();
      lines = &table->appendCell(0).doc;
      doc.append(std::move(table));
    }
    for (int i = 0; i < paragraphs; ++i) {
      lines->appendText(GetParam().text == PaintedText::TabLeaders ? QStringLiteral("a\tline") : QStringLiteral("line"));
    }
    StyleSheet& sheet = *styles;
    if (GetParam().text == PaintedText::TabLeaders) sheet.paraStyles[0].tabs.push_back({60, TabAlign::Left, QStringLiteral(".")});
    if (GetParam().text == PaintedText::SpacedUp) sheet.paraStyles[0].spaceBefore = -2;
    LayoutEnv env;
    env.styles = &sheet;
    env.measurer = &measurer;
    const auto layout = DocLayout::build(doc, env, 100);
    const int height = layout->height;
    const int top = GetParam().place == ClipPlace::Top ? 0 : GetParam().place == ClipPlace::Middle ? height / 2 : height - 60;
    const QRect clip(0, top, 100, 60);

    PaintWork work;
    PaintEnv paintEnv;
    paintEnv.styles = &sheet;
    paintEnv.measurer = &measurer;
    const auto draw = [&](const QRect& drawn) {
      QImage image(100, height, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      paintLayout(painter, *layout, paintEnv, QPoint(), drawn);
      painter.end();
      return image.copy(clip);
    };
    Painted painted;
    painted.whole = draw(QRect(0, 0, 100, height));
    paintEnv.work = &work;
    painted.clipped = draw(clip);
    painted.paragraphsLookedAt = work.paragraphsLookedAt;
    return painted;
  }

  ArithmeticMeasurer measurer;
  std::shared_ptr<StyleSheet> styles = testStyleSheet();
};

TEST_P(PaintClipTest, LooksAtTheParagraphsNearTheClipOnly) {
  const Painted shortText = paint(200);
  styles = testStyleSheet();
  const Painted longText = paint(1600);
  EXPECT_EQ(longText.clipped, longText.whole);
  EXPECT_EQ(shortText.clipped, shortText.whole);
  EXPECT_GT(longText.paragraphsLookedAt, 0u);
  if (GetParam().text == PaintedText::SpacedUp) {
    EXPECT_GE(longText.paragraphsLookedAt, 1600u);
  } else {
    EXPECT_EQ(longText.paragraphsLookedAt, shortText.paragraphsLookedAt);
    EXPECT_LT(longText.paragraphsLookedAt, 20u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaintClipTest,
    ::testing::Values(PaintClipCase{"LinesAtTheTop", PaintedText::Lines, ClipPlace::Top},
                      PaintClipCase{"LinesInTheMiddle", PaintedText::Lines, ClipPlace::Middle},
                      PaintClipCase{"LinesAtTheEnd", PaintedText::Lines, ClipPlace::End},
                      PaintClipCase{"CellLinesAtTheTop", PaintedText::CellLines, ClipPlace::Top},
                      PaintClipCase{"CellLinesInTheMiddle", PaintedText::CellLines, ClipPlace::Middle},
                      PaintClipCase{"CellLinesAtTheEnd", PaintedText::CellLines, ClipPlace::End},
                      PaintClipCase{"LeadersAtTheTop", PaintedText::TabLeaders, ClipPlace::Top},
                      PaintClipCase{"LeadersInTheMiddle", PaintedText::TabLeaders, ClipPlace::Middle},
                      PaintClipCase{"LeadersAtTheEnd", PaintedText::TabLeaders, ClipPlace::End},
                      PaintClipCase{"SpacedUpInTheMiddle", PaintedText::SpacedUp, ClipPlace::Middle}),
    [](const ::testing::TestParamInfo<PaintClipCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace krv::rt::test
