#include "document/element.h"

#include <gtest/gtest.h>

#include "document/problem.h"
#include "platform/errors.h"

namespace krv {
namespace {

// A named part such as a window or a step.
class TestPart : public TKRVElement {
 public:
  using TKRVElement::TKRVElement;
  void ReadXML(const xml::Element&) override {}
  void WriteXML(xml::Element) override {}
};

// A document that records the renames it broadcasts.
class RecordingProblem : public TKRVProblem {
 public:
  void ElementNameChanged(const QString& oldName, const QString& newName) override {
    renames << oldName + "->" + newName;
    TKRVProblem::ElementNameChanged(oldName, newName);
  }
  QStringList renames;
};

TEST(Element, FindsItsDocumentThroughTheOwnerChain) {
  TKRVProblem problem;
  TestPart window(&problem);
  TestPart step(&window);
  EXPECT_EQ(step.Problem(), &problem);
  EXPECT_EQ(problem.Problem(), &problem);
  TestPart loose(nullptr);
  EXPECT_EQ(loose.Problem(), nullptr);
  loose.SetName("Free");  // no document: the name is simply stored
  EXPECT_EQ(loose.Name(), "Free");
}

TEST(Element, NamesAreUniqueAndChangeOnlyThroughTheDocument) {
  RecordingProblem problem;
  TestPart w1(&problem);
  TestPart w2(&problem);
  w1.SetName("W1");
  w2.SetName("W2");
  EXPECT_EQ(problem.FindElement("w1"), &w1);

  try {
    w1.SetName("W2");
    ADD_FAILURE() << "no exception";
  } catch (const KrvError& e) {
    EXPECT_EQ(e.message(), "Element with name W2 already exists.");
  }
  EXPECT_EQ(w1.Name(), "W1");
  EXPECT_EQ(problem.FindElement("W1"), &w1);
  EXPECT_EQ(problem.FindElement("W2"), &w2);

  w1.SetName("w1");  // differs only in letter case: ignored
  EXPECT_EQ(w1.Name(), "W1");

  w1.SetName("");
  EXPECT_EQ(w1.Name(), "");
  EXPECT_EQ(problem.FindElement("W1"), nullptr);

  w1.SetName("W3");
  EXPECT_EQ(problem.FindElement("W3"), &w1);
  w1.SetName("W4");
  EXPECT_EQ(problem.FindElement("W3"), nullptr);
  // Only a rename from one name to another is broadcast.
  EXPECT_EQ(problem.renames, QStringList({"W3->W4"}));
}

TEST(Element, ADestroyedPartLeavesTheDictionary) {
  TKRVProblem problem;
  {
    TestPart step(&problem);
    step.SetName("S1");
    EXPECT_EQ(problem.FindElement("S1"), &step);
  }
  EXPECT_EQ(problem.FindElement("S1"), nullptr);
  TestPart again(&problem);
  again.SetName("S1");
  EXPECT_EQ(problem.FindElement("S1"), &again);
}

TEST(Element, ValidationErrorsAddTwoLinesToTheDocumentLog) {
  TKRVProblem problem;
  TestPart step(&problem);
  step.ValidationError("attribute missing", "Line 3, column 4");
  ASSERT_NE(problem.ParseLog(), nullptr);
  EXPECT_EQ(*problem.ParseLog(), QStringList({"[Validate Error] attribute missing", "Line 3, column 4"}));
}

}  // namespace
}  // namespace krv
