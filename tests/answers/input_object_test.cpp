#include <gtest/gtest.h>

#include "answers/input_object.h"
#include "answers_support.h"
#include "core/variant.h"
#include "support/error_of.h"

namespace krv {
namespace {

using test::LoadObjects;

// An answer object of the shared form, as the fill-in will be: a fixed response
// and output.
class TestInputObject : public TKRVInputObject {
 public:
  TestInputObject() : TKRVInputObject(ObjectKind::FillIn, QStringLiteral("fillin")) {}
  void GetResponse(Variant& value) override { value = Variant(QStringLiteral("the response")); }
  void GetOutput(Variant& value) override { value = Variant(QStringLiteral("the output")); }
};

// Reads "fillin" elements as test objects while it lives.
class InputObjectTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = ObjectFactoryOf(ObjectKind::FillIn);
    RegisterObjectFactory(ObjectKind::FillIn, [] { return std::make_unique<TestInputObject>(); });
  }
  void TearDown() override { RegisterObjectFactory(ObjectKind::FillIn, previous_); }

  static TestInputObject& ObjectNamed(TKRVProblem& problem, const QString& name) {
    return dynamic_cast<TestInputObject&>(*problem.FindObject(name));
  }

 private:
  ObjectFactory previous_;
};

TEST_F(InputObjectTest, MaxTriesFallsBackToTheProblemTypesDefault) {
  const char* settings[] = {"", R"(maxtries="0")", R"(maxtries="-2")", R"(maxtries="x")"};
  const int defaults[] = {3, 2, 3, 2};  // exercise, guided, sample, socratic
  for (const char* setting : settings) {
    auto problem = LoadObjects(QStringLiteral(R"(<fillin name="FL1" %1/><field name="S1" %1/>)").arg(setting));
    for (int type = ptExercise; type <= ptSocratic; ++type) {
      problem->SetProblemType(type);
      EXPECT_EQ(ObjectNamed(*problem, "FL1").MaxTries(), defaults[type]) << setting << " " << type;
      EXPECT_EQ(problem->FindObject("S1")->MaxTries(), defaults[type]) << setting << " " << type;
    }
  }
  auto problem = LoadObjects(R"(<fillin name="FL1" maxtries="5"/><field name="S1" maxtries="4"/>)");
  EXPECT_EQ(ObjectNamed(*problem, "FL1").MaxTries(), 5);
  EXPECT_EQ(problem->FindObject("S1")->MaxTries(), 4);
}

TEST_F(InputObjectTest, EmptyWrongMessagesAreDroppedOnReading) {
  auto problem = LoadObjects(
      R"(<fillin name="FL1" maxtries="2"><msgwrong/><msgwrong><expr>1=1</expr></msgwrong>)"
      R"(<solution><expr>5</expr></solution><msgright><expr>1=1</expr></msgright>)"
      R"(<defmsgwrong><display step="D"/></defmsgwrong><msgwrong><display step="A"/></msgwrong></fillin>)");
  TestInputObject& object = ObjectNamed(*problem, "FL1");
  EXPECT_EQ(object.WrongMessageCount(), 2);
  EXPECT_EQ(test::WrittenObjects(*problem),
            R"(<fillin name="FL1" maxtries="2"><solution><expr>5</expr></solution>)"
            R"(<defmsgwrong cw="70" ch="0"><display step="D"/></defmsgwrong>)"
            R"(<msgwrong cw="70" ch="0"><expr>1=1</expr></msgwrong>)"
            R"(<msgwrong cw="70" ch="0"><display step="A"/></msgwrong></fillin>)");

  // The holding message without steps is chosen over the default one.
  test::PopupRecorder popups;
  TKRVControlInfo info;
  int result = -1;
  EXPECT_TRUE(object.ShowWrongMessage(info, true, result));
  ASSERT_EQ(popups.shown.size(), 1u);
  EXPECT_EQ(popups.shown[0].text, "");
  EXPECT_TRUE(object.ShowDefaultWrongMessage(info, false, result));
  EXPECT_EQ(popups.shown[1].text, "D");
  EXPECT_FALSE(object.ShowRightMessage(info));
}

TEST_F(InputObjectTest, AFailingConditionDoesNotHold) {
  auto problem = LoadObjects(
      R"(<fillin name="FL1"><msgwrong><expr>~nothere &gt; 1</expr><display step="A"/></msgwrong>)"
      R"(<msgwrong><expr>2 &gt; 1</expr><display step="B"/></msgwrong></fillin>)");
  test::PopupRecorder popups;
  TKRVControlInfo info;
  int result = -1;
  EXPECT_TRUE(ObjectNamed(*problem, "FL1").ShowWrongMessage(info, false, result));
  ASSERT_EQ(popups.shown.size(), 1u);
  EXPECT_EQ(popups.shown[0].text, "B");
}

TEST_F(InputObjectTest, PropertiesAndFeedbackItems) {
  auto problem = LoadObjects(R"(<fillin name="FL1"><solution><expr>2+3</expr></solution>)"
                             R"(<solution><expr>'a'</expr></solution></fillin>)");
  TestInputObject& object = ObjectNamed(*problem, "FL1");
  Variant value;
  object.GetProperty("", value);
  EXPECT_EQ(value.toText(), "the response");
  EXPECT_EQ(object.GetPropertyText(""), "the output");
  EXPECT_EQ(object.GetPropertyText("RESPONSE"), "the response");
  EXPECT_EQ(object.GetPropertyText("incorrect"), "True");
  EXPECT_FALSE(object.HasProperty("input"));
  EXPECT_EQ(errorOf([&] { object.GetProperty("foo", value); }), "foo is not a property of object FL1.");
  EXPECT_EQ(object.GetOutputText(), R"(<control br="0" data="name='FL1.output'"/>)");
  EXPECT_EQ(object.GetResponseText(), R"(<control br="0" data="name='FL1.response'"/>)");
  EXPECT_EQ(object.GetSolutionTexts(), "2+3\r\n'a'");
  EXPECT_EQ(object.GetSolutionValues(), "5\r\na");
}

TEST_F(InputObjectTest, FlagsFollowTheCheckContract) {
  auto problem = LoadObjects(R"(<fillin name="FL1"/>)");
  TestInputObject& object = ObjectNamed(*problem, "FL1");
  TKRVControlInfo info;
  auto flags = [&object] {
    return QStringLiteral("%1%2%3%4").arg(object.Empty()).arg(object.Done()).arg(object.Correct()).arg(object.Responded());
  };
  EXPECT_EQ(flags(), "1000");  // empty, done, correct, responded
  object.SetEmpty(false);
  EXPECT_EQ(object.CheckAnswer(info), 0);
  EXPECT_EQ(flags(), "0001");
  EXPECT_TRUE(object.TakesPart(info));
  object.ShowCorrectAnswer(info);
  EXPECT_EQ(flags(), "0101");
  EXPECT_FALSE(object.TakesPart(info));  // a done object takes no further part
  object.ResetAnswerState();
  EXPECT_EQ(flags(), "0000");
  object.Finish(info);
  EXPECT_EQ(flags(), "0100");
  object.RestoreAnswer(info);
  EXPECT_EQ(flags(), "0000");
  object.Finish(info);
  object.Reset();
  EXPECT_EQ(flags(), "1000");
  info.property = "output";
  EXPECT_FALSE(object.TakesPart(info));
}

}  // namespace
}  // namespace krv
