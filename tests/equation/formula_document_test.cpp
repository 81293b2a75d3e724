/*
 * Checks the formula document without an editor: its defaults, number separators, the node chosen
 * for a typed character, cloning, the registry of input boxes, the creation of controls and the
 * search for boxes. Each test builds documents of its own, so settings do not carry over. Nodes
 * belong to the tree they are added to; the raw pointers a test keeps serve for comparing, moving
 * and removing them.
 */
#include <QWidget>

#include "equation/char_node.h"
#include "equation/operator_node.h"
#include "formula_test_support.h"
#include "platform/errors.h"

namespace krv::test {
namespace {

using FormulaDocumentTest = FakeMetricsTest;

TEST_F(FormulaDocumentTest, Defaults) {
  TQXEqDocument document;
  EXPECT_TRUE(document.AllowCommaNumbers());
  EXPECT_FALSE(document.AllowDollarNumbers());
  EXPECT_FALSE(document.AllowNegParens());
  EXPECT_FALSE(document.InterpretFunctions());
  EXPECT_FALSE(document.Editable());
  EXPECT_FALSE(document.Authoring());
  EXPECT_EQ(document.NumberCOlor(), 0xFF0000u);
  EXPECT_EQ(document.VarCOlor(), 0xFF00FFu);
  EXPECT_EQ(document.UnMatchedParenColor(), 0xFFu);
  EXPECT_EQ(document.SICommaChar(), u' ');
  EXPECT_EQ(document.CurrencyType(), currDollar);
  EXPECT_EQ(document.MarginPercent, 0);
  EXPECT_EQ(document.GetFont(), DefaultFormulaFont());
  EXPECT_EQ(DefaultFormulaFont().spec.face, "Times New Roman");
  EXPECT_EQ(DefaultFormulaFont().spec.pointSize, 20);

  const QStringList& names = TQXEqDocument::FunctionNames();
  ASSERT_EQ(names.size(), 46);
  EXPECT_EQ(names.first(), "abs");
  EXPECT_EQ(names[16], "e");
  EXPECT_EQ(names.last(), "arccotgh");
  // The static table has an order of its own, with "e" at 16; FunctionList() gives the same names
  // sorted without regard to case, so a copy is sorted for the comparison.
  QStringList sorted = names;
  sorted.sort(Qt::CaseInsensitive);
  EXPECT_EQ(document.FunctionList(), sorted);
}

TEST_F(FormulaDocumentTest, NumbersAreFormattedWithTheDocumentsSeparators) {
  TQXEqDocument document;
  // The comma and the point in the pattern are placeholders: with the SI settings on, 1234.5 comes
  // out with a blank between the thousands and a comma before the decimals.
  EXPECT_EQ(document.FormatNumber("#,###.#", 1234.5), "1,234.5");
  document.SetSIComma(true);
  document.SetSICommaDecimal(true);
  EXPECT_EQ(document.FormatNumber("#,###.#", 1234.5), "1 234,5");
}

TEST_F(FormulaDocumentTest, CommaCharNeedsBothSIAndCommaNumbers) {
  TQXEqDocument document;
  // The SI character counts while comma numbers are allowed, which is the default; without them
  // CommaChar() falls back to the plain comma, although the apostrophe was set.
  document.SetSIComma(true);
  document.SetSICommaChar(u'\'');
  EXPECT_EQ(document.CommaChar(), u'\'');
  document.SetAllowCommaNumbers(false);
  EXPECT_EQ(document.CommaChar(), u',');
}

TEST_F(FormulaDocumentTest, NodeForTypedCharacters) {
  enum Expect { kOp, kParen, kChar, kText, kRefused };
  struct Case {
    QChar ch;
    bool negParens;
    bool blankComma;
    Expect expect;
    int code;
  };
  // Settings change the class of a character: a blank is text once it is the thousands separator,
  // and "(" is text when negative numbers may stand in brackets, while "]" stays a bracket.
  const Case cases[] = {
      {u'+', false, false, kOp, 2},       {u'<', false, false, kOp, 8},    {u'^', false, false, kOp, 7},
      {u' ', false, false, kChar, 0},     {u' ', false, true, kText, 0},   {u'(', false, false, kParen, 0},
      {u'(', true, false, kText, 0},      {u']', true, false, kParen, 0},  {u'7', false, false, kText, 0},
      {QChar(0x20AC), false, false, kText, 0}, {u'|', false, false, kChar, 0}, {u'\t', false, false, kRefused, 0},
      {QChar(0xE9), false, false, kRefused, 0}, {QChar(0x3B1), false, false, kRefused, 0},
  };
  for (const Case& c : cases) {
    TQXEqDocument document;
    document.SetAllowNegParens(c.negParens);
    document.SetSIComma(c.blankComma);
    std::unique_ptr<TQXEqNode> node = document.NodeForChar(c.ch);
    const std::string label = QString(c.ch).toStdString();
    switch (c.expect) {
      case kOp:
        // ASSERT and not EXPECT, because the next line dereferences the result of the cast.
        ASSERT_TRUE(dynamic_cast<TQXEqOp*>(node.get())) << label;
        EXPECT_EQ(static_cast<TQXEqOp*>(node.get())->Operator, c.code) << label;
        break;
      case kParen: EXPECT_TRUE(dynamic_cast<TQXEqParen*>(node.get())) << label; break;
      case kChar:
        EXPECT_TRUE(dynamic_cast<TQXEqChar*>(node.get()) && !dynamic_cast<TQXEqParen*>(node.get())) << label;
        break;
      case kText:
        ASSERT_TRUE(dynamic_cast<TQXEqText*>(node.get())) << label;
        EXPECT_EQ(static_cast<TQXEqText*>(node.get())->Text, QString(c.ch));
        break;
      case kRefused: EXPECT_EQ(node, nullptr) << label; break;
    }
  }
}

TEST_F(FormulaDocumentTest, CloneCopiesOnlyTheLookAndTheChildren) {
  TQXEqDocument document;
  document.SetEditable(true);
  document.SetAuthoring(true);
  document.SetItalicizeVariables(true);
  document.SetAllowNegParens(true);
  document.SetFunctionList({"foo"});
  CanvasPen pen;
  pen.color = 0x123456;
  document.SetEmptyBoxPen(pen);
  CanvasFont font = DefaultFormulaFont();
  font.spec.pointSize = 14;
  document.SetFont(font);
  AddText(document, "ab");
  document.Add(std::make_unique<TQXEqOp>(2));

  std::unique_ptr<TQXEqNode> node = document.Clone();
  auto* copy = dynamic_cast<TQXEqDocument*>(node.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->Editable());
  EXPECT_TRUE(copy->ItalicizeVariables());
  EXPECT_EQ(copy->FunctionList(), QStringList{"foo"});
  EXPECT_EQ(copy->EmptyBoxPen(), pen);
  EXPECT_EQ(copy->GetFont().spec.pointSize, 14);
  // Both were switched on in the original, so false here means that Clone() left them at their
  // defaults.
  EXPECT_FALSE(copy->Authoring());
  EXPECT_FALSE(copy->AllowNegParens());
  EXPECT_EQ(copy->WriteMarkup(), "ab+");
}

// An input box stand-in: the registry only needs to recognise it.
class FakeBox : public TQXEqChar {
 public:
  FakeBox() : TQXEqChar(u'B') {}
  bool IsInputBox() const override { return true; }
};

TEST_F(FormulaDocumentTest, InputBoxesAreRegisteredWhereverTheyEnterTheTree) {
  auto document = std::make_unique<TQXEqDocument>();
  TQXEqNode* first = document->Add(std::make_unique<FakeBox>());
  auto construct = std::make_unique<TestConstruct>();
  // The box goes into the construct before the construct joins the document, so Add() has to
  // register what lies inside a subtree too.
  TQXEqNode* nested = construct->Row(0)->Add(std::make_unique<FakeBox>());
  document->Add(std::move(construct));
  EXPECT_EQ(document->InputBoxes(), (QList<TQXEqNode*>{first, nested}));

  document->Insert(first, -1);  // moved to the end: registered again at the end
  EXPECT_EQ(document->InputBoxes(), (QList<TQXEqNode*>{nested, first}));

  // Remove() hands the node over to the caller, and the registry has to drop it: of the two boxes
  // the nested one is left.
  std::unique_ptr<TQXEqNode> taken = document->Remove(first);
  EXPECT_EQ(document->ObjectCount(), 1);
  taken.reset();

  TQXEqCaretEvent event(TQXEqCaretEvent::kDelete, document.get(), 0, 1);
  document->DeleteRange(event);  // deletes the construct and the box inside it
  EXPECT_EQ(document->ObjectCount(), 0);

  document->Add(std::make_unique<FakeBox>());
  document->Clear();
  EXPECT_EQ(document->ObjectCount(), 0);
  document->Add(std::make_unique<FakeBox>());
  document.reset();  // frees a registered box with the document
}

// With no creator the result is null and a container is not needed. With a creator, a missing
// container is an error; with both, the creator gets the name and its widget is returned.
TEST_F(FormulaDocumentTest, ControlsNeedAContainerOnceACreatorIsSet) {
  TQXEqDocument document;
  EXPECT_EQ(document.CreateControl("ans1"), nullptr);
  QString asked;
  QWidget control;
  document.OnCreateControl = [&](TQXEqDocument&, const QString& name) {
    asked = name;
    return &control;
  };
  try {
    // FAIL() leaves the test at once, so the lines below the catch are reached only through the
    // exception.
    document.CreateControl("ans1");
    FAIL() << "no exception";
  } catch (const KrvError& e) {
    EXPECT_EQ(e.message(), "EqDocument needs a container to create a control.");
  }
  QWidget container;
  document.SetContainer(&container);
  EXPECT_EQ(document.CreateControl("ans1"), &control);
  EXPECT_EQ(asked, "ans1");
}

// The row holds a box at 0, text at 1, an argument row at 2 and a box at 3. The search starts
// beside the given index and writes its find back: 0 leads to 3 forwards, 3 leads to 0 backwards,
// and nothing lies before 0.
TEST_F(FormulaDocumentTest, FindBoxRowSearchesEitherWay) {
  TQXEqDocument document;
  AddBox(document);
  AddText(document, "x");
  AddRow(document);
  AddBox(document);
  int index = 0;
  EXPECT_TRUE(TQXEqDocument::FindBoxRow(&document, index, TQXEqCaretEvent::kNextBox));
  EXPECT_EQ(index, 3) << "argument rows (no margin) are not inserted boxes";
  index = 3;
  EXPECT_TRUE(TQXEqDocument::FindBoxRow(&document, index, TQXEqCaretEvent::kPreviousBox));
  EXPECT_EQ(index, 0);
  index = 0;
  EXPECT_FALSE(TQXEqDocument::FindBoxRow(&document, index, TQXEqCaretEvent::kPreviousBox));
}

}  // namespace
}  // namespace krv::test
