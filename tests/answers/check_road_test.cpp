#include <gtest/gtest.h>

#include "answers_support.h"
#include "expr/answer_evaluator.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"

namespace krv {
namespace {

// An answer field placed as a bare formula editor; its own controls come later.
class EditorField : public TKRVInputField {
 public:
  QWidget* NewControl(rt::RichView&, const QStringList&, const QString&) override {
    auto* editor = new TQXEqEditor;
    editor->EqDocument().SetInterpretFunctions(true);
    return editor;
  }
};

const QString kIncomplete =
    "<text>Your expression is not complete.  Make sure that all blue boxes are filled in.</text>";
const QString kTryAgain = "<text textstyle=\"Bold\" parastyle=\"Center\">Please try again.</text>";

// Answer fields on the document's Check Answer road, with recorded popups.
class CheckRoad : public testing::Test {
 protected:
  CheckRoad() : previous_(ObjectFactoryOf(ObjectKind::InputField)) {
    RegisterObjectFactory(ObjectKind::InputField, [] { return std::make_unique<EditorField>(); });
  }
  ~CheckRoad() override { RegisterObjectFactory(ObjectKind::InputField, previous_); }

  // A new exercise; the controls of the last one leave the text first.
  void load(const QString& objects) {
    view.clear();
    problem = test::LoadObjects(objects);
    view.setStyles(problem->SharedStyleSheet());
  }
  // Places the field in the text and types the markup into its editor.
  void place(const QString& name, const QString& markup) {
    QString stored = name;
    QWidget* control = problem->ObjectManager().CreateObjectControl(view, stored, {});
    auto item = std::make_unique<rt::ControlItem>(control);
    item->text = stored;
    view.document().append(std::move(item));
    if (!markup.isEmpty()) qobject_cast<TQXEqEditor*>(control)->SetText(markup);
  }
  bool check() {
    problem->SetTries(problem->Tries() + 1);
    return problem->ObjectManager().CheckAnswers();
  }

  ObjectFactory previous_;
  std::unique_ptr<TKRVProblem> problem;
  rt::RichView view;
  test::PopupRecorder popups;
};

TEST_F(CheckRoad, TheStepAllowsTheMostTriesOfItsFields) {
  load(R"(<field name="S1" maxtries="2"><solution><expr>1</expr></solution></field>)"
       R"(<field name="S2" maxtries="4"><solution><expr>2</expr></solution></field>)");
  place("S1", "5");
  place("S2", "5");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(check()) << i;
  EXPECT_TRUE(check());
  ASSERT_EQ(popups.shown.size(), 4u);
  EXPECT_EQ(popups.shown[2].text, kTryAgain);
  EXPECT_TRUE(popups.shown[3].text.startsWith("<text>Sorry, your answer is not correct.</text>"));
}

TEST_F(CheckRoad, AnEmptyOrUnfilledFieldIsIncomplete) {
  for (const char* markup : {"", "@DIV{1;}"}) {
    load(R"(<field name="S1" maxtries="1"><solution><expr>1</expr></solution></field>)");
    popups.shown.clear();
    place("S1", markup);
    EXPECT_TRUE(check());
    ASSERT_FALSE(popups.shown.empty()) << markup;
    EXPECT_EQ(popups.shown[0].text, kIncomplete) << markup;
    EXPECT_TRUE(popups.shown[0].modal);
  }
}

TEST_F(CheckRoad, RightValueInTheWrongFormAndTheFieldsOwnMessage) {
  load(R"(<field name="S1" maxtries="1"><solution><expr>1/2</expr></solution></field>)");
  place("S1", "2/4");
  test::FieldNamed(*problem, "S1")->OnRunEvaluator = [](TKRVEvaluator&) { return kCheckBadForm; };
  EXPECT_TRUE(check());
  ASSERT_FALSE(popups.shown.empty());
  EXPECT_EQ(popups.shown[0].text,
            "<text>Although your answer is equal to the correct answer, it is not in the correct form. Be sure to read "
            "any instructions given in the problem.  If there are no special instructions, make sure your answer is "
            "fully simplified.</text>");

  load(R"(<field name="S1"><solution><expr>1/2</expr></solution>)"
       R"(<msgwrong><expr>1 = 1</expr><display step="Simplify"/></msgwrong></field>)");
  popups.shown.clear();
  place("S1", "2/4");
  test::FieldNamed(*problem, "S1")->OnRunEvaluator = [](TKRVEvaluator&) { return kCheckBadForm; };
  EXPECT_FALSE(check());
  ASSERT_EQ(popups.shown.size(), 1u);
  EXPECT_EQ(popups.shown[0].text, "Simplify");
}

}  // namespace
}  // namespace krv
