// A formula that is read and written back says what it said: written markup, read
// again, writes itself unchanged, with the same numbers in the same forms.
#include <QDir>
#include <QFile>

#include "markup_test_support.h"

namespace krv::test {
namespace {

using MarkupRoundTripTest = FakeMetricsTest;

// The settings under which the authoring application reads a formula with every number
// form: currency amounts, accounting parentheses, blank digit groups and a decimal comma.
void UseEveryNumberForm(TQXEqDocument& document) {
  document.SetAuthoring(true);
  document.SetAllowDollarNumbers(true);
  document.SetAllowNegParens(true);
  document.SetSIComma(true);
  document.SetSICommaDecimal(true);
}

QString WrittenUnder(bool everyNumberForm, const QString& markup) {
  TQXEqDocument document;
  if (everyNumberForm) UseEveryNumberForm(document);
  return Written(document, markup);
}

QString TreeUnder(bool everyNumberForm, const QString& markup) {
  TQXEqDocument document;
  if (everyNumberForm) UseEveryNumberForm(document);
  document.SetMarkup(markup);
  document.EnsureLayout();
  return ChildrenOf(document, " ");
}

TEST_F(MarkupRoundTripTest, NumbersKeepTheirValueAndForm) {
  struct Case {
    QString markup;
    bool everyNumberForm;
    QString written;  // the first writing, which writes itself again
    QString tree;     // the tree that both readings give
  };
  const Case cases[] = {
      // The decimal comma is stored as a point and shown as a comma again.
      {"$3,5", true, "@CURR{3.5}", "T:$3,5"},
      {"@CURR{3.5}", true, "@CURR{3.5}", "T:$3,5"},
      {"@NEGP{2.5}", true, "(2,5)", "P:( T:2,5 P:)"},
      {"1 234,5", true, "@CNUM{1234.5}", "T:1 234,5"},
      // Comma numbers that @CNUM would show otherwise stay as written.
      {"0,000", false, "0,000", "T:0,000"},
      {"05,000", false, "05,000", "T:05,000"},
      {"1,234.", false, "1,234.", "T:1,234."},
      {"0 000", true, "0 000", "T:0 000"},
      {"1,234", false, "@CNUM{1234}", "T:1,234"},
      {"@CNUM{12345678901234}", false, "@CNUM{12345678901234}", "T:12,345,678,901,234"},
      {"@CNUM{1234.50}", false, "@CNUM{1234.50}", "T:1,234.50"},
      // An escaped character stays apart from the number beside it.
      {"1,23\\4", false, "1,23\\4", "T:1 T:, T:23 C:4"},
      {"1\\.5", false, "1\\.5", "T:1 C:. T:5"},
      {"1\\ 234", true, "1\\ 234", "T:1 C:  T:234"},
      {"x\\ y", false, "x y", "T:x C:  T:y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup.toStdString());
    const QString written = WrittenUnder(c.everyNumberForm, c.markup);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(WrittenUnder(c.everyNumberForm, written), written);
    EXPECT_EQ(TreeUnder(c.everyNumberForm, c.markup), c.tree);
  }
}

QStringList LinesOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Every example formula and every markup the fuzzer was seeded with, under both
// settings: one writing and reading later, the writing does not change any more.
TEST_F(MarkupRoundTripTest, ExampleFormulasAndFuzzSeedsAreFixedAfterOneWriting) {
  QStringList inputs = LinesOf(KRV_SOURCE_DIR "/examples/formulas.txt");
  ASSERT_GE(inputs.size(), 40);
  const QDir seeds(KRV_SOURCE_DIR "/tests/fuzz/corpus/markup");
  const QStringList seedNames = seeds.entryList(QDir::Files, QDir::Name);
  ASSERT_GE(seedNames.size(), 20);
  for (const QString& name : seedNames) {
    QFile file(seeds.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    inputs << QString::fromUtf8(file.readAll());
  }
  for (const QString& input : inputs) {
    for (const bool everyNumberForm : {false, true}) {
      QString written;
      try {
        written = WrittenUnder(everyNumberForm, input);
      } catch (const std::exception&) {
        continue;  // seeds of malformed markup
      }
      EXPECT_EQ(WrittenUnder(everyNumberForm, written), written) << input.left(200).toStdString();
    }
  }
}

}  // namespace
}  // namespace krv::test
