/*
 * Checks when SetMarkup reads its text again and what it leaves behind. The document remembers the
 * last text and whether it failed: a good text given again is skipped, a failed one is read again
 * so that the caller gets the same error.
 */
#include "markup_test_support.h"
#include "support/error_of.h"

namespace krv::test {
namespace {

using SetMarkupTest = FakeMetricsTest;

TEST_F(SetMarkupTest, AGoodTextGivenTwiceIsReadOnce) {
  TQXEqDocument document;
  document.SetMarkup("x+1");
  AddText(document, "edited");
  // A second reading would rebuild the tree and lose the added run. Markup() still returns the
  // text that was given, not one written from the edited tree.
  document.SetMarkup("x+1");
  EXPECT_EQ(ChildrenOf(document, " "), "T:x O:2 T:1 T:edited");
  EXPECT_EQ(document.Markup(), "x+1");
  // Another text replaces the tree.
  document.SetMarkup("y");
  EXPECT_EQ(ChildrenOf(document, " "), "T:y");
}

TEST_F(SetMarkupTest, AnEmptyTextClearsOnlyAFilledDocument) {
  TQXEqDocument fresh;
  fresh.SetMarkup("");
  EXPECT_EQ(fresh.Count(), 0);

  TQXEqDocument filled;
  filled.SetMarkup("x^{2}");
  filled.EnsureLayout();
  filled.SetMarkup("");
  EXPECT_EQ(filled.Count(), 0);
  EXPECT_EQ(filled.Markup(), "");
}

TEST_F(SetMarkupTest, ATextThatFailedFailsAgain) {
  TQXEqDocument document;
  const std::string message = "Error in expression: @SUP{1\r\n\"}\" expected near column 7";
  EXPECT_EQ(errorOf([&] { document.SetMarkup("@SUP{1"); }), message);
  EXPECT_EQ(document.Markup(), "@SUP{1");
  EXPECT_EQ(errorOf([&] { document.SetMarkup("@SUP{1"); }), message);
  // The part read before the error stays in the tree. The column in the message, 7, is one past
  // the six characters of the text.
  EXPECT_EQ(ChildrenOf(document, " "), "Sup{[T:1]}");
  // Errors raised outside the parser's handler are remembered too.
  EXPECT_NE(errorOf([&] { document.SetMarkup("@CNUM{x}"); }), "");
  EXPECT_NE(errorOf([&] { document.SetMarkup("@CNUM{x}"); }), "");
  // A good text after a failure reads normally, and once.
  document.SetMarkup("z");
  AddText(document, "!");
  document.SetMarkup("z");
  EXPECT_EQ(ChildrenOf(document, " "), "T:z T:!");
}

TEST_F(SetMarkupTest, DeepNestingIsAnErrorNotACrash) {
  TQXEqDocument document;
  // Reading stops near column 513 of 600, so the depth limit ends the recursion long before the
  // text does.
  const QString markup = QString(600, u'{');
  EXPECT_EQ(errorOf([&] { document.SetMarkup(markup); }),
            ("Error in expression: " + markup + "\r\nFormula nested too deeply near column 513").toStdString());
}

}  // namespace
}  // namespace krv::test
