#include <functional>

#include "formula_test_support.h"

namespace krv::test {
namespace {

using TextRunTest = FakeMetricsTest;

TEST_F(TextRunTest, NumbersAreWrittenBackInTheirMarkupForms) {
  struct Case {
    QString text;
    std::function<void(TQXEqDocument&)> settings;
    bool measured;
    QString markup;
  };
  auto none = [](TQXEqDocument&) {};
  const Case cases[] = {
      {"1,234", none, true, "@CNUM{1234}"},
      {"1 234,5",
       [](TQXEqDocument& d) {
         d.SetSIComma(true);
         d.SetSICommaDecimal(true);
       },
       true, "@CNUM{1234.5}"},
      {"$5", [](TQXEqDocument& d) { d.SetAllowDollarNumbers(true); }, true, "@CURR{5}"},
      {"(12)", [](TQXEqDocument& d) { d.SetAllowNegParens(true); }, true, "@NEGP{12}"},
      {"12.5", none, true, "12.5"},
      {"1,234", none, false, "1,234"},
      {"a{b", none, true, "a\\{b"},
      {"&foo;", none, true, "\\&foo\\;"},
      {"x^2@y\\", none, true, "x\\^2\\@y\\\\"},
  };
  for (const Case& c : cases) {
    TQXEqDocument document;
    c.settings(document);
    AddText(document, c.text);
    if (c.measured) document.Width();
    EXPECT_EQ(document.WriteMarkup(), c.markup) << c.text.toStdString();
  }
}

TEST_F(TextRunTest, KindsDecideStyleColourAndSpacing) {
  TQXEqDocument document;
  document.SetItalicizeVariables(true);
  document.SetSyntaxColoring(true);
  document.SetInterpretFunctions(true);
  document.OnVarExists = [](const TQXEqTextParser&, const QString&, int, int& count) {
    count = 1;
    return true;
  };
  AddText(document, "x2sin~ve");
  document.EnsureLayout();
  ASSERT_EQ(document.Count(), 5);
  auto run = [&](int i) { return static_cast<TQXEqText*>(document.Items(i)); };
  EXPECT_TRUE(run(0)->GetFont().spec.italic);
  EXPECT_EQ(run(1)->GetFont().color, document.NumberCOlor());
  EXPECT_FALSE(run(1)->GetFont().spec.italic);
  EXPECT_TRUE(run(2)->GetFont().spec.bold);
  EXPECT_EQ(run(2)->SideSpacing, PercentOf(25, 10));
  EXPECT_EQ(run(2)->Width(), 30 + 2 * PercentOf(25, 10));
  EXPECT_EQ(run(3)->Text, "~v");
  EXPECT_EQ(run(3)->GetFont().color, document.VarCOlor());
  EXPECT_EQ(run(4)->Kind, TQXEqTokenKind::Function);
  EXPECT_TRUE(run(4)->GetFont().spec.italic) << "e is italic, not bold";
  EXPECT_FALSE(run(4)->GetFont().spec.bold);
}

TEST_F(TextRunTest, InsertingInsideARunSplitsIt) {
  TQXEqDocument document;
  TQXEqText* run = AddText(document, "abcd");
  TQXEqNodeList nodes;
  nodes.push_back(std::make_unique<TQXEqText>("X"));
  run->InsertNodes(std::move(nodes), 1);
  ASSERT_EQ(document.Count(), 3);
  EXPECT_EQ(static_cast<TQXEqText*>(document.Items(0))->Text, "a");
  EXPECT_EQ(static_cast<TQXEqText*>(document.Items(1))->Text, "X");
  EXPECT_EQ(document.Items(2), run);
  EXPECT_EQ(run->Text, "bcd");
}

TEST(TextRunRealFont, DrawsItsTextInItsColour) {
  setDefaultTextMeasurer(nullptr);
  TQXEqDocument document;
  document.SetSyntaxColoring(true);
  AddText(document, "88");
  const QImage image = Render(document, 2);
  int blue = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.blue() > 200 && c.red() < 100 && c.green() < 100) ++blue;
    }
  }
  EXPECT_GT(blue, 20) << "numbers are blue while syntax colouring is on";
}

}  // namespace
}  // namespace krv::test
