/*
 * Follows text runs from markup or direct insertion through layout to fonts, spacing, drawing and
 * the markup written back. Reading leaves runs uncut; measuring a row joins neighbouring runs and
 * cuts them into tokens under the document's current settings. The token kind then decides the
 * style and the form in which a number is written. Anything that depends on kinds therefore needs
 * a layout first, and a later change to text or settings needs another.
 */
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
  // Used where the default settings are enough, which already read "1,234" as one number with a
  // grouping comma.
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
    // Called for its side effect: measuring recognises the number. The case that skips it writes
    // "1,234" unchanged, while the measured one drops the comma and becomes @CNUM{1234}. With the
    // two SI settings "1 234,5" loses its space and gets a decimal point. Characters with a
    // meaning in markup are escaped with a backslash.
    if (c.measured) document.Width();
    EXPECT_EQ(document.WriteMarkup(), c.markup) << c.text.toStdString();
  }
}

TEST_F(TextRunTest, KindsDecideStyleColourAndSpacing) {
  TQXEqDocument document;
  document.SetItalicizeVariables(true);
  document.SetSyntaxColoring(true);
  document.SetInterpretFunctions(true);
  // Accepts any name and claims one character of it, so "~ve" becomes the variable "~v" and leaves
  // "e" for a run of its own.
  document.OnVarExists = [](const TQXEqTextParser&, const QString&, int, int& count) {
    count = 1;
    return true;
  };
  AddText(document, "x2sin~ve");
  document.EnsureLayout();
  // The text splits into x, 2, sin, ~v and e. This must hold before the casts below, which index
  // the runs and do not check their type.
  ASSERT_EQ(document.Count(), 5);
  auto run = [&](int i) { return static_cast<TQXEqText*>(document.Items(i)); };
  EXPECT_TRUE(run(0)->GetFont().spec.italic);
  EXPECT_EQ(run(1)->GetFont().color, document.NumberCOlor());
  EXPECT_FALSE(run(1)->GetFont().spec.italic);
  EXPECT_TRUE(run(2)->GetFont().spec.bold);
  EXPECT_EQ(run(2)->SideSpacing, PercentOf(25, 10));
  // A function name gets the side spacing on both sides, on top of 3 characters at 10 pixels.
  EXPECT_EQ(run(2)->Width(), 30 + 2 * PercentOf(25, 10));
  EXPECT_EQ(run(3)->Text, "~v");
  EXPECT_EQ(run(3)->GetFont().color, document.VarCOlor());
  EXPECT_EQ(run(4)->Kind, TQXEqTokenKind::Function);
  EXPECT_TRUE(run(4)->GetFont().spec.italic) << "e is italic, not bold";
  EXPECT_FALSE(run(4)->GetFont().spec.bold);
}

// The children of a measured row: each run as text/kind, any other node as "#".
QString RunsOf(TQXEqDocument& document) {
  // Layout comes first because it is what cuts the runs; before it the row would still show them
  // as they were read.
  document.EnsureLayout();
  QStringList parts;
  for (int i = 0; i < document.Count(); ++i) {
    const TQXEqText* run = document.Items(i)->AsEqText();
    parts << (run ? run->Text + u'/' + TokenKindNames(run->Kind) : QStringLiteral("#"));
  }
  return parts.join(u' ');
}

// What the markup reader leaves apart, the row joins and cuts into tokens when it
// measures, under the document's settings; a run edited later is cut again.
TEST_F(TextRunTest, RowsCutTheirRunsIntoTokensUnderTheDocumentsSettings) {
  // With comma numbers on, "1,234" is one integer, but "12,34" is not grouped in threes and splits
  // at the comma. Braces vanish, so a, b and c join into one run. Blanks stay inside text runs. A
  // known entity such as &lt; becomes another node, while the unknown &foo; remains text.
  const struct {
    const char* markup;
    bool functions;
    bool commaNumbers;
    const char* runs;
  } cases[] = {
      {"7x^{2}-3x+5", true, false, "7/integer x/text # # 3/integer x/text # 5/integer"},
      {"sinx+cos2", true, false, "sin/function x/text # cos/function 2/integer"},
      {"sinx+cos2", false, false, "sinx/text # cos/text 2/integer"},
      {"Sinhx E e", true, false, "Sinh/function x E /text e/function"},
      {"2.5e", true, false, "2.5/float e/function"},
      {"{a{b}}c", true, false, "abc/text"},
      {"a b 12 c", false, false, "a b /text 12/integer  c/text"},
      {"1,234x", false, true, "1,234/integer x/text"},
      {"1,234x", false, false, "1/integer ,/comma 234/integer x/text"},
      {"12,34", false, true, "12/integer ,/comma 34/integer"},
      {"x&lt;y=&foo;", true, false, "x/text # y/text # &foo;/text"},
      // Stretches of plain text end where a number, a separator, an entity or a name
      // may start.
      {"xyzsinw", true, false, "xyz/text sin/function w/text"},
      {"xyzsinw", false, false, "xyzsinw/text"},
      {"bdx2y", true, false, "bdx/text 2/integer y/text"},
      {"xy&foo;z", true, false, "xy&foo;z/text"},
      {"x\u00e9ycos", true, false, "x\u00e9y/text cos/function"},
      {"xy,1,234z", false, true, "xy/text ,/comma 1,234/integer z/text"},
  };
  for (const auto& c : cases) {
    TQXEqDocument document;
    document.SetInterpretFunctions(c.functions);
    document.SetAllowCommaNumbers(c.commaNumbers);
    document.SetMarkup(QString::fromUtf8(c.markup));
    EXPECT_EQ(RunsOf(document), QString::fromUtf8(c.runs)) << c.markup;
  }

  TQXEqDocument edited;
  edited.SetInterpretFunctions(true);
  edited.SetMarkup("ab+12");
  EXPECT_EQ(RunsOf(edited), "ab/text # 12/integer");
  // The edited run was already cut once. SetText must make the next layout cut it again, here from
  // one run into three, without disturbing the nodes after it.
  edited.Items(0)->AsEqText()->SetText("a1cos");
  EXPECT_EQ(RunsOf(edited), "a/text 1/integer cos/function # 12/integer");
}

// A run is cut under the settings the document has when it measures, not those it was
// read with, and after what was done to it since: edited, or joined with its neighbour.
TEST_F(TextRunTest, RunsAreCutUnderTheSettingsAtLayoutNotAtReading) {
  // The start position counts from 1, so start - 1 is the index into the string. The name exists
  // only if the two characters there are "ab", which leaves the c of "~abc" as plain text.
  const auto variableAb = [](const TQXEqTextParser&, const QString& text, int start, int& count) {
    count = 2;
    return text.mid(start - 1, 2) == u"ab";
  };
  const struct {
    const char* name;
    const char* markup;
    // read runs before SetMarkup and between runs after it, so a setting that differs between the
    // two shows which moment counts.
    std::function<void(TQXEqDocument&)> read;
    std::function<void(TQXEqDocument&)> between;
    const char* runs;
  } cases[] = {
      {"functions turned on", "sinx+2", [](TQXEqDocument&) {},
       [](TQXEqDocument& d) { d.SetInterpretFunctions(true); }, "sin/function x/text # 2/integer"},
      {"functions turned off", "sinx+2", [](TQXEqDocument& d) { d.SetInterpretFunctions(true); },
       [](TQXEqDocument& d) { d.SetInterpretFunctions(false); }, "sinx/text # 2/integer"},
      {"comma numbers turned on", "x1,234", [](TQXEqDocument&) {},
       [](TQXEqDocument& d) { d.SetAllowCommaNumbers(true); }, "x/text 1,234/integer"},
      {"comma numbers turned off", "x1,234", [](TQXEqDocument& d) { d.SetAllowCommaNumbers(true); },
       [](TQXEqDocument& d) { d.SetAllowCommaNumbers(false); }, "x/text 1/integer ,/comma 234/integer"},
      {"a variable named", "2~abc", [](TQXEqDocument&) {},
       [&](TQXEqDocument& d) { d.OnVarExists = variableAb; }, "2/integer ~ab/variable c/text"},
      {"the variable gone", "2~abc", [&](TQXEqDocument& d) { d.OnVarExists = variableAb; },
       [](TQXEqDocument& d) { d.OnVarExists = nullptr; }, "2/integer ~abc/text"},
      {"functions turned on after a first layout", "sinx+2", [](TQXEqDocument&) {},
       [](TQXEqDocument& d) {
         d.EnsureLayout();
         // The first layout has already fixed "sinx" as one text run. The setter has to undo that
         // by itself, since this case makes no call to Invalidate.
         d.SetInterpretFunctions(true);
       },
       "sin/function x/text # 2/integer"},
      {"a variable named after a first layout", "2~abc", [](TQXEqDocument&) {},
       [&](TQXEqDocument& d) {
         d.EnsureLayout();
         d.OnVarExists = variableAb;
         // Assigning the callback after a layout is followed by an explicit Invalidate, unlike the
         // setting above, so that the row is measured and cut again.
         d.Invalidate();
       },
       "2/integer ~ab/variable c/text"},
      {"a run edited", "ab+12", [](TQXEqDocument& d) { d.SetInterpretFunctions(true); },
       [](TQXEqDocument& d) { d.Items(0)->AsEqText()->SetText("x1cos"); },
       "x/text 1/integer cos/function # 12/integer"},
      {"runs joined into a name", "{si}{n}x", [](TQXEqDocument& d) { d.SetInterpretFunctions(true); },
       [](TQXEqDocument&) {}, "sin/function x/text"},
      {"runs joined into a number", "x{1,}{234}", [](TQXEqDocument& d) { d.SetAllowCommaNumbers(true); },
       [](TQXEqDocument&) {}, "x/text 1,234/integer"},
  };
  for (const auto& c : cases) {
    TQXEqDocument document;
    c.read(document);
    document.SetMarkup(QString::fromUtf8(c.markup));
    c.between(document);
    EXPECT_EQ(RunsOf(document), QString::fromUtf8(c.runs)) << c.name;
  }
}

TEST_F(TextRunTest, InsertingInsideARunSplitsIt) {
  TQXEqDocument document;
  TQXEqText* run = AddText(document, "abcd");
  TQXEqNodeList nodes;
  nodes.push_back(std::make_unique<TQXEqText>("X"));
  // Splits "abcd" after one character. The part in front moves into a new run, and the original
  // object keeps the rest, so a pointer to it stays valid but now refers to the third item.
  run->InsertNodes(std::move(nodes), 1);
  ASSERT_EQ(document.Count(), 3);
  EXPECT_EQ(static_cast<TQXEqText*>(document.Items(0))->Text, "a");
  EXPECT_EQ(static_cast<TQXEqText*>(document.Items(1))->Text, "X");
  EXPECT_EQ(document.Items(2), run);
  EXPECT_EQ(run->Text, "bcd");
}

TEST(TextRunRealFont, DrawsItsTextInItsColour) {
  // Removes any measurer left in place for fake metrics, so that real glyph sizes are used.
  setDefaultTextMeasurer(nullptr);
  TQXEqDocument document;
  document.SetSyntaxColoring(true);
  AddText(document, "88");
  const QImage image = Render(document, 2);
  int blue = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // The limits are loose because smoothed glyph edges mix the colour with the background.
      // Counting clearly blue pixels is enough to tell coloured text from black.
      if (c.blue() > 200 && c.red() < 100 && c.green() < 100) ++blue;
    }
  }
  EXPECT_GT(blue, 20) << "numbers are blue while syntax colouring is on";
}

}  // namespace
}  // namespace krv::test
