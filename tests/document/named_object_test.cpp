#include "document/named_object.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>

#include "document/control_info.h"
#include "document/problem.h"
#include "document/stand_in_object.h"
#include "fake_objects.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/xml/document.h"
#include "support/error_of.h"

namespace krv {
namespace {

// The object's element as the document writes it.
std::string written(TKRVProblem& problem, const char* name) {
  // Goes through the saved bytes, so a comparison covers the whole way out and back. The name must
  // match in letter case, and an object that was not written gives an empty string.
  const xml::Document document = xml::Document::parse(problem.SaveToBytes());
  for (const xml::Element& element : document.documentElement().firstChildElementNoCase(u"objects").childElements()) {
    if (element.attribute(u"name") == QLatin1String(name)) return element.toXml().toStdString();
  }
  return {};
}

// Adds the krv root, so the content is whatever stands directly below it: meta entries as well as
// the objects element.
void loadContent(TKRVProblem& problem, const QString& content) {
  problem.LoadFromBytes(("<krv>" + content + "</krv>").toUtf8());
}

TEST(NamedObject, BaseAttributesAreReadAndWrittenByTheirRules) {
  TKRVProblem problem;
  loadContent(problem,
       "<objects><var name=\"P1\" points=\"-2\"/><var name=\"P2\" points=\"x\"/><var name=\"P3\" points=\"3\"/>"
       "<var name=\"C1\" comments=\"a&#13;&#10;b  \" common=\"on\"/>"
       "<var name=\"C2\" comments=\"  \" instructorcomments=\"&#13;\"/></objects>");
  TKRVObjectManager& manager = problem.ObjectManager();
  // Points returns the number as read, while GetPoints does not pass a negative one on: -2 comes
  // back as 1, but 3 stays 3.
  EXPECT_EQ(manager.FindObject("P1")->Points(), -2);
  EXPECT_EQ(manager.FindObject("P1")->GetPoints(), 1);
  EXPECT_EQ(manager.FindObject("P2")->Points(), 0);
  EXPECT_EQ(manager.FindObject("P3")->GetPoints(), 3);
  // In memory the line break and the trailing blanks stay as they were read; they are tidied only
  // in the written form checked below.
  EXPECT_EQ(manager.FindObject("C1")->Comments(), "a\r\nb  ");
  EXPECT_TRUE(manager.FindObject("C1")->Common());
  EXPECT_EQ(written(problem, "P1"), "<var name=\"P1\" points=\"-2\"/>");
  EXPECT_EQ(written(problem, "P2"), "<var name=\"P2\" points=\"x\"/>");  // as written while it holds 0
  // Writing turns the carriage return and line feed into one line feed and cuts the blanks at the
  // end. A common of "on" is read as true and written as 1.
  EXPECT_EQ(written(problem, "C1"), "<var name=\"C1\" comments=\"a&#10;b\" common=\"1\"/>");
  // Comments with nothing left after the trimming lose their attribute altogether.
  EXPECT_EQ(written(problem, "C2"), "<var name=\"C2\"/>");
}

TEST(NamedObject, InstructorCommentsComeFromCommentsForOlderFilesOrOnRequest) {
  struct Case {
    bool copySwitch;
    bool authoring;
    const char* attype;
    const char* atversion;
    const char* instructorComments;
  };
  const Case cases[] = {
      {false, false, "KRV", "4.0.0.0", ""},       {true, false, "KRV", "4.0.0.0", "note"},
      {false, true, "OXA", "1.3.9.9", "note"},    {false, true, "OXA", "1.4.0.0", ""},
      {false, false, "OXA", "1.3.9.9", ""},
  };
  for (const Case& c : cases) {
    SetCopyComments(c.copySwitch);
    TKRVProblem problem;
    problem.SetAuthoring(c.authoring);
    loadContent(problem, QStringLiteral("<meta name=\"attype\" value=\"%1\"/><meta name=\"atversion\" value=\"%2\"/>"
                                 "<objects><var name=\"V1\" comments=\"note\"/>"
                                 "<var name=\"V2\" comments=\"note\" instructorcomments=\"own\"/></objects>")
                      .arg(c.attype, c.atversion));
    // The switch is global, so it is put back before anything is checked and cannot leak into
    // later cases. V1 keeps its copied note all the same, which shows that the copy is made while
    // reading.
    SetCopyComments(false);
    EXPECT_EQ(problem.ObjectManager().FindObject("V1")->InstructorComments(), c.instructorComments)
        << c.atversion << " " << c.copySwitch;
    // Instructor comments of the object's own win over the copy in every row.
    EXPECT_EQ(problem.ObjectManager().FindObject("V2")->InstructorComments(), "own");
  }
}

TEST(NamedObject, StandInsKeepTheirElementAsRead) {
  TKRVProblem problem;
  loadContent(problem,
       "<objects><FIELD format=\"#\" points=\"x\" name=\"S1\" comments=\"c \" rule=\"anyform\">\n"
       "  <solution><expr>V1*2</expr></solution><!--kept-->\n</FIELD></objects>");
  TKRVNamedObject& field = *problem.ObjectManager().FindObject("S1");
  // The tag is written in lower case, the comments are trimmed, and points that are no number move
  // behind the other attributes. The unknown attributes, the child elements, the blanks between
  // them and the XML comment come back unchanged.
  EXPECT_EQ(written(problem, "S1"),
            "<field format=\"#\" name=\"S1\" comments=\"c\" rule=\"anyform\" points=\"x\">\n"
            "  <solution><expr>V1*2</expr></solution><!--kept-->\n</field>");
  field.SetPoints(4);
  field.SetComments({});
  // Once points holds a number again it is written in its first place, between format and name.
  // Empty comments take their attribute away.
  EXPECT_EQ(written(problem, "S1"),
            "<field format=\"#\" points=\"4\" name=\"S1\" rule=\"anyform\">\n"
            "  <solution><expr>V1*2</expr></solution><!--kept-->\n</field>");
}

TEST(NamedObject, AssignCopiesContentBetweenObjectsOfOneKind) {
  // The load creates the objects, so the factory has to be in place before it; otherwise the casts
  // to FakeVariable below would throw.
  ScopedObjectFactory variables(ObjectKind::Variable, fakeVariables());
  TKRVProblem problem;
  loadContent(problem,
       "<objects><var name=\"V1\" value=\"3\" comments=\"width\"/><var name=\"V2\" value=\"4\"/>"
       "<field name=\"S1\" rule=\"text\"/></objects>");
  TKRVObjectManager& manager = problem.ObjectManager();
  auto& v1 = dynamic_cast<FakeVariable&>(*manager.FindObject("V1"));
  auto& v2 = dynamic_cast<FakeVariable&>(*manager.FindObject("V2"));
  // A source of another kind is ignored without an error, and the value stays 4.
  v2.Assign(*manager.FindObject("S1"));
  EXPECT_EQ(v2.value, "4");
  v2.Assign(v1);
  EXPECT_EQ(v2.value, "3");
  EXPECT_EQ(v2.Comments(), "width");
  // The name is not part of the content, so two objects of one problem never end up sharing it
  // through Assign.
  EXPECT_EQ(v2.Name(), "V2");

  FakeVariable copy;
  copy.Assign(v1);
  // An object outside any problem takes over the problem of its source, but still no name.
  EXPECT_EQ(copy.Problem(), &problem);
  EXPECT_EQ(copy.value, "3");
  EXPECT_EQ(copy.Name(), "");
}

TEST(NamedObject, LoadingTheElementOfAnotherKindFails) {
  FakeVariable variable;
  variable.value = "7";
  QBuffer stream;
  stream.setData("<field/>");
  stream.open(QIODevice::ReadOnly);
  bool raised = false;
  try {
    variable.LoadFromStream(stream);
  } catch (const TKRVParseException& e) {
    raised = true;
    EXPECT_EQ(e.message(), "Root element is not a var");
  }
  EXPECT_TRUE(raised);
  EXPECT_EQ(*variable.ParseLog(), QStringList({"[Error] Root element is not a var"}));
  // The old value 7 is gone although the load failed: a failed load does not restore what the
  // object held before.
  EXPECT_EQ(variable.value, "");

  // QBuffer ignores setData while it is open, so it must be closed first. Opening it again also
  // starts reading at the beginning.
  stream.close();
  stream.setData("<VAR value=\"2\"/>");
  stream.open(QIODevice::ReadOnly);
  // The root is accepted in any letter case, and a load that succeeds leaves no trace of the
  // earlier error in the log.
  variable.LoadFromStream(stream);
  EXPECT_EQ(variable.value, "2");
  EXPECT_TRUE(variable.ParseLog()->isEmpty());
}

TEST(NamedObject, PropertiesOfThePlainObject) {
  TKRVStandInObject object(ObjectKind::Formula, "formula");
  object.SetName("F1");
  // The empty name stands for the default property, which is the object's name behind a tilde. Any
  // other name fails on this plain object, with the message repeating the name as it was asked
  // for.
  EXPECT_TRUE(object.HasProperty(""));
  EXPECT_FALSE(object.HasProperty("value"));
  Variant value;
  object.GetProperty("", value);
  EXPECT_EQ(value.kind(), VarKind::String);
  EXPECT_EQ(value.asString(), "~F1");
  EXPECT_EQ(errorOf([&] { object.GetProperty("zzz", value); }), "zzz is not a property of object F1.");
  EXPECT_EQ(errorOf([&] { object.GetPropertyText("Zzz"); }), "Zzz is not a property of object F1.");
  EXPECT_EQ(object.GetPropertyText(""), "~F1");
}

TEST(NamedObject, TriesFollowTheProblemType) {
  TKRVStandInObject object(ObjectKind::InputField, "field");
  EXPECT_EQ(object.MaxTries(), 3);
  TKRVProblem problem;
  object.SetProblem(&problem);
  // Indexed by the number of the problem type, so the types from ptExercise to ptSocratic must lie
  // between 0 and 3. Without a problem the object allows 3 tries.
  const int expected[] = {3, 2, 3, 2};
  for (int type = ptExercise; type <= ptSocratic; ++type) {
    problem.SetProblemType(type);
    EXPECT_EQ(object.MaxTries(), expected[type]) << type;
  }
}

// A kind with a control: a label, moved down by 7 pixels.
class LabelObject : public TKRVStandInObject {
 public:
  LabelObject() : TKRVStandInObject(ObjectKind::Formula, "formula") {}
  // The label has no parent here; the object that created it has to delete it.
  QWidget* NewControl(rt::RichView&, const QStringList&, const QString&) override { return new QLabel("F"); }
  void RefreshControl(rt::RichView&, QWidget*, int& verticalOffset) override { verticalOffset = 7; }
};

TEST(NamedObject, ControlsBelongToTheirObject) {
  rt::RichView view;
  TKRVStandInObject plain(ObjectKind::Variable, "var");
  EXPECT_NE(errorOf([&] { plain.CreateControl(view, {}, {}); }), "");

  // QPointer turns null when its widget is deleted, so the check after the block shows that the
  // object takes its control with it.
  QPointer<QWidget> control;
  {
    LabelObject object;
    control = object.CreateControl(view, {}, {});
    ASSERT_NE(control, nullptr);
    rt::ControlItem item;
    object.UpdateRVItem(view, item);
    EXPECT_EQ(item.vShift, 7);
    EXPECT_TRUE(item.vShiftAbsolute);
    // The marker offset follows the height of the control: 10 pixels give 5.
    control->resize(40, 10);
    int offset = 0;
    bool found = false;
    object.GetMarkerOffset(control, offset, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(offset, 5);
  }
  EXPECT_EQ(control, nullptr);
}

TEST(NamedObject, PaintsAControlOrARedCrossInItsPlace) {
  TKRVStandInObject object(ObjectKind::Figure, "figure");
  TKRVControlInfo info;
  info.width = 20;
  info.height = 10;
  QImage cross = object.PaintToBitmap(info);
  ASSERT_EQ(cross.size(), QSize(20, 10));
  // The first two pixels lie on the left and right edges, away from the corners, so they belong to
  // a frame. The third lies on a diagonal, as 4 * 10 / 20 = 2, and the last one on the ground
  // between the lines.
  EXPECT_EQ(cross.pixelColor(0, 5), QColor(Qt::red));
  EXPECT_EQ(cross.pixelColor(19, 5), QColor(Qt::red));
  EXPECT_EQ(cross.pixelColor(4, 2), QColor(Qt::red));
  EXPECT_EQ(cross.pixelColor(4, 5), QColor(Qt::white));

  QWidget widget;
  widget.resize(30, 12);
  widget.setAutoFillBackground(true);
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, Qt::blue);
  widget.setPalette(palette);
  info.control = &widget;
  const QImage picture = object.PaintToBitmap(info);
  // With a control the picture takes the size of the widget, and the 20 by 10 still set in the
  // info no longer counts.
  ASSERT_EQ(picture.size(), QSize(30, 12));
  EXPECT_EQ(picture.pixelColor(15, 6), QColor(Qt::blue));
}

}  // namespace
}  // namespace krv
