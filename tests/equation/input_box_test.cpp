/*
 * Checks how input boxes in a formula get real widgets from the host, and what is drawn when they
 * get none. Measuring the document asks OnCreateControl for a widget by the box's name; layout
 * then moves that widget onto the box, inside the container. A refusal leaves the name in an empty
 * box. The last test stands apart and checks that one document's settings and callbacks carry over
 * to another.
 */
#include <QWidget>

#include "equation/input_box.h"
#include "support/error_of.h"
#include "formula_test_support.h"

namespace krv::test {
namespace {

class InputBoxTest : public FakeMetricsTest {
 protected:
  // A document that hosts `size` widgets for every box, counting the requests.
  void HostControls(TQXEqDocument& document, QSize size) {
    document.SetContainer(&container_);
    // The callback runs later, when the document measures, so size is captured by value.
    document.OnCreateControl = [this, size](TQXEqDocument&, const QString& name) -> QWidget* {
      // The name is noted before the size is looked at, so refused requests count too.
      requests_ << name;
      // An empty size, such as QSize(), makes the host refuse every box.
      if (size.isEmpty()) return nullptr;
      // Created without a parent: the document places it in the container and frees it if it still
      // hosts it at the end.
      auto* control = new QWidget;
      control->resize(size);
      return control;
    };
  }

  // As a fixture member it outlives the documents, which are local to the test bodies.
  QWidget container_;
  QStringList requests_;
};

TEST_F(InputBoxTest, WithoutControlTheNameStandsInAnEmptyBox) {
  TQXEqDocument document;
  document.SetMarkup("@INPUT{ans1}");
  // Colours keep red in the low byte: 0x0000FF is red, and 0xFFFF00 is blue plus green, the cyan
  // expected below.
  document.SetEmptyBoxPen(CanvasPen{0x0000FF});
  document.SetEmptyBoxBrush(CanvasBrush{0xFFFF00});
  auto* box = dynamic_cast<TQXEqObject*>(document.Items(0));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(document.ObjectCount(), 1);
  EXPECT_EQ(document.Objects(0), box);
  // "ans1" is 40 pixels; 25% of a 10-pixel em is 2 (banker's rounding of 2.5) on each side.
  EXPECT_EQ(box->Width(), 44);
  EXPECT_EQ(box->Ascent(), 16);
  EXPECT_EQ(box->Descent(), 4);
  EXPECT_EQ(document.WriteMarkup(), "@INPUT{ans1}");
  QStringList xml;
  box->WriteXML(xml, 0);
  EXPECT_EQ(xml, QStringList{"<input>ans1</input>"});

  // Drawing uses real glyphs, so the fake measurer is dropped, and Invalidate() discards the sizes
  // it gave.
  setDefaultTextMeasurer(nullptr);
  document.Invalidate();
  const QImage image = Render(document, 0);
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red)) << "the frame in the empty-box pen";
  EXPECT_EQ(image.pixelColor(1, 1), QColor(0, 255, 255)) << "filled with the empty-box brush";
}

TEST_F(InputBoxTest, ControlsAreAskedOncePerNameAndNeedAContainer) {
  TQXEqDocument document;
  document.OnCreateControl = [](TQXEqDocument&, const QString&) -> QWidget* { return nullptr; };
  document.SetMarkup("@INPUT{a}");
  // Measuring is what asks for the control. The container is required even though this callback
  // would only return null.
  EXPECT_EQ(errorOf([&] { document.Width(); }), "EqDocument needs a container to create a control.");

  TQXEqDocument refusing;
  HostControls(refusing, QSize());
  refusing.SetMarkup("x+@INPUT{a}");
  auto* box = refusing.Objects(0);
  refusing.Width();
  // Invalidating both the box and the document forces a new measuring, which would ask again if
  // the refusal were not remembered.
  box->Invalidate();
  refusing.Invalidate();
  refusing.Width();
  EXPECT_EQ(requests_, QStringList{"a"}) << "a refusal is not asked again";
  // A new name is a new question: the refusal of "a" does not hold for "b".
  box->SetName("b");
  refusing.Width();
  EXPECT_EQ(requests_, (QStringList{"a", "b"}));
}

TEST_F(InputBoxTest, ControlIsPlacedOnTheBaselineTheHostReports) {
  TQXEqDocument document;
  HostControls(document, QSize(30, 24));
  document.SetMarkup("x@INPUT{a}");
  document.SetPosition(3, 5);
  TQXEqObject* box = document.Objects(0);
  document.EnsureLayout();
  QWidget* control = box->Control();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(document.ObjectForControl(control), box);
  EXPECT_EQ(control->parentWidget(), &container_);
  EXPECT_EQ(box->Ascent(), 24);
  EXPECT_EQ(box->Descent(), 0);

  // The host reports the descent as a negative number. Of the 24 pixels, 6 now hang below the
  // baseline and 18 stay above; before this call the whole control stood on it.
  document.SetObjectDescent(control, -6);
  EXPECT_EQ(box->Ascent(), 18);
  EXPECT_EQ(box->Descent(), 6);
  document.EnsureLayout();
  const QPoint at = box->AbsoluteOrigin();
  EXPECT_EQ(control->geometry(), QRect(at, QSize(30, 24)));
  // QRect::bottom() is the last row inside the rectangle, hence the + 1 to get the lower edge; 6
  // pixels above that is the baseline.
  EXPECT_EQ(control->geometry().bottom() + 1 - 6, document.Top() + document.Ascent())
      << "the control's own baseline on the formula's";
}

// A row places its children as it measures them, before the nodes around it are placed:
// a box in a construct still moves its control where the box ends up in the formula.
TEST_F(InputBoxTest, ControlOfABoxInAConstructSitsOnItsBox) {
  const char* cases[] = {"x+@DIV{@INPUT{a};2}", "x@SUP{@INPUT{a}}", "@RT{1+@DIV{3;@INPUT{a}}}",
                         "(@DIV{1;y@INPUT{a}})"};
  for (const char* markup : cases) {
    TQXEqDocument document;
    HostControls(document, QSize(30, 24));
    document.SetMarkup(markup);
    document.SetPosition(3, 5);
    document.EnsureLayout();
    TQXEqObject* box = document.Objects(0);
    ASSERT_NE(box->Control(), nullptr) << markup;
    EXPECT_EQ(box->Control()->geometry(), QRect(box->AbsoluteOrigin(), QSize(30, 24))) << markup;
    // Left() and Top() count from the surrounding row. Had they equalled the absolute origin, a
    // control placed by them would pass unnoticed.
    EXPECT_NE(box->Control()->geometry().topLeft(), QPoint(box->Left(), box->Top())) << markup;
  }
}

TEST_F(InputBoxTest, ControlDestroyedElsewhereIsForgottenAndClonesAskAgain) {
  auto document = std::make_unique<TQXEqDocument>();
  HostControls(*document, QSize(30, 24));
  document->SetMarkup("@INPUT{a}+@INPUT{b}");
  document->EnsureLayout();
  TQXEqObject* a = document->Objects(0);
  // A QPointer turns null when its widget is destroyed, which lets the last check look at it after
  // the document is gone.
  QPointer<QWidget> second = document->Objects(1)->Control();
  delete a->Control();
  EXPECT_EQ(a->Control(), nullptr);
  EXPECT_EQ(document->ObjectForControl(second), document->Objects(1));

  std::unique_ptr<TQXEqNode> copy = document->Clone();
  auto& clone = static_cast<TQXEqDocument&>(*copy);
  ASSERT_EQ(clone.ObjectCount(), 2);
  EXPECT_EQ(clone.Objects(0)->Control(), nullptr);
  // The clone starts without widgets and gets its own hosting. The request list is shared, so it
  // is cleared to count only the clone's requests.
  HostControls(clone, QSize(30, 24));
  requests_.clear();
  clone.EnsureLayout();
  EXPECT_EQ(requests_, (QStringList{"a", "b"}));

  // The container is still alive at this point, so only the document can have deleted the widget.
  document.reset();
  EXPECT_TRUE(second.isNull()) << "the document frees the controls it still hosts";
}

TEST(DocumentSettings, CopySettingsTakesEverySettingAndCallback) {
  TQXEqDocument source;
  source.SetAuthoring(true);
  source.SetInterpretFunctions(true);
  source.SetUseSymbolFont(true);
  source.SetCurrencyType(currEuro);
  source.SetAllowDollarNumbers(true);
  source.SetAllowNegParens(true);
  source.SetAllowCommaNumbers(false);
  source.SetSIComma(true);
  source.SetSICommaChar(u'.');
  source.SetSICommaDecimal(true);
  source.SetNumberCOlor(1);
  source.SetVarCOlor(2);
  source.SetUnMatchedParenColor(3);
  int asked = 0;
  source.OnVarExists = [&](const TQXEqTextParser&, const QString&, int, int&) {
    ++asked;
    return true;
  };
  source.OnGetVarText = [&](TQXEqDocument&, const QString&, QString&) { ++asked; };
  TQXEqDocument target;
  target.CopySettings(source);
  EXPECT_TRUE(target.Authoring());
  EXPECT_TRUE(target.InterpretFunctions());
  EXPECT_TRUE(target.UseSymbolFont());
  EXPECT_EQ(target.CurrencyType(), currEuro);
  EXPECT_TRUE(target.AllowDollarNumbers());
  EXPECT_TRUE(target.AllowNegParens());
  EXPECT_FALSE(target.AllowCommaNumbers());
  EXPECT_TRUE(target.SIComma());
  EXPECT_EQ(target.SICommaChar(), u'.');
  EXPECT_TRUE(target.SICommaDecimal());
  EXPECT_EQ(target.NumberCOlor(), 1u);
  EXPECT_EQ(target.VarCOlor(), 2u);
  EXPECT_EQ(target.UnMatchedParenColor(), 3u);
  QString text;
  int count = 0;
  target.OnVarExists(TQXEqTextParser(), "x", 1, count);
  target.OnGetVarText(target, "x", text);
  // Both lambdas capture the same counter by reference, so one call of each through the target
  // brings it to 2.
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace krv::test
