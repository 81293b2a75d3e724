/*
 * Checks the geometry, colour and error reporting of the response hint by setting a response and
 * comparing its label, formula and outer shape with each other, so the numbers don't depend on the
 * font.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>

#include "answers/response_hint.h"
#include "equation/krv_formula_label.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

TEST(ResponseHint, LabelAndFormulaShareABaselineOnTheShape) {
  TfrmResponseHint hint;
  hint.SetResponse("2*x+1");
  const QLabel& label = *hint.Label();
  const TKRVEqLabel& formula = *hint.Formula();
  EXPECT_EQ(label.text(), "You answered  ");
  EXPECT_EQ(label.x(), 6);
  // The two widgets may start at different heights; what must agree is top plus ascent.
  EXPECT_EQ(label.y() + QFontMetrics(label.font()).ascent(), formula.y() + formula.Ascent());
  EXPECT_EQ(formula.pos(), QPoint(label.x() + label.width() + 1, 6));
  // The extra 10 pixels of height leave 5 above and 5 below the formula, which starts at y = 6 in
  // a shape starting at 1.
  EXPECT_EQ(hint.Shape(), QRect(1, 1, label.width() + formula.width() + 10, formula.height() + 10));
  EXPECT_EQ(hint.size(), hint.Shape().size() + QSize(2, 2));
  EXPECT_EQ(hint.RegionCorner(), std::min(hint.width(), hint.height()) / 4);
  EXPECT_TRUE(hint.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(hint.testAttribute(Qt::WA_TransparentForMouseEvents));

  // This row lies below the formula and inside the shape, so it shows bare background.
  const QImage picture = hint.grab().toImage();
  EXPECT_EQ(QColor(picture.pixel(hint.width() / 2, hint.height() - 4)), QColor(255, 255, 187));
}

TEST(ResponseHint, BadMarkupShowsOneBoxAndError) {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  TfrmResponseHint hint;
  hint.SetResponse("@DIV{1");
  // Repeating the same bad markup must not raise a second message.
  hint.SetResponse("@DIV{1");
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_TRUE(presenter.messages()[0].text.startsWith("Error parsing expression:@DIV{1\r\n"));
  EXPECT_TRUE(hint.Formula()->EqError());
  EXPECT_EQ(hint.Formula()->DisplayText(), "!ERROR");
}

}  // namespace
}  // namespace krv
