#include "document/object_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/variant.h"
#include "document/named_object.h"
#include "document/object_kinds.h"
#include "document/problem.h"
#include "document/stand_in_object.h"
#include "fake_objects.h"
#include "fake_services.h"
#include "platform/xml/document.h"
#include "support/error_of.h"

namespace krv {
namespace {

// Adds the krv root and the objects element, so a case spells out only the objects.
void loadObjects(TKRVProblem& problem, const QString& objects) {
  problem.LoadFromBytes(("<krv><objects>" + objects + "</objects></krv>").toUtf8());
}

// The objects element as the document writes it.
std::string writtenObjects(TKRVProblem& problem) {
  // Saves and parses again, so the text also holds elements the manager kept without making
  // objects of them.
  const xml::Document document = xml::Document::parse(problem.SaveToBytes());
  return document.documentElement().firstChildElementNoCase(u"objects").toXml().toStdString();
}

// One entry for each object in the manager's order, such as "var V1". Removed objects are listed
// too, as they keep their index.
QStringList objectList(const TKRVObjectManager& manager) {
  QStringList list;
  for (int i = 0; i < manager.ObjectCount(); ++i)
    list << manager.Objects(i)->Tag() + " " + manager.Objects(i)->Name();
  return list;
}

// An element of a tag the table does not hold is no object, and is kept where it stood with a warning.
TEST(ObjectManager, ReadsEveryTagOfTheTableAndKeepsOthers) {
  TKRVProblem problem;
  loadObjects(problem, "<var name=\"V1\"/><nonsense/><FIELD name=\"S2\"/><NumberLine name=\"X1\"/>");
  EXPECT_EQ(*problem.ParseLog(), QStringList({"[Warning] Unknown element <nonsense> in objects: it is saved as written"}));
  EXPECT_EQ(objectList(problem.ObjectManager()), QStringList({"var V1", "field S2", "numberline X1"}));
  // Known tags come out in the spelling of their kind, whatever the file used, while the unknown
  // element keeps its place between V1 and S2.
  EXPECT_EQ(writtenObjects(problem),
            "<objects><var name=\"V1\"/><nonsense/><field name=\"S2\"/><numberline name=\"X1\"/></objects>");
}

// An element finds its kind without its name built as text, as the name finds it: in any
// letter case, the first kind in table order, none with a prefix or a near miss; a name
// outside ASCII that folds to a tag (the Kelvin sign folds to "k") finds it too.
TEST(ObjectManager, ElementsFindTheKindTheirNamesFind) {
  const xml::Document document = xml::Document::parse(
      "<r xmlns:x=\"urn:x\"><Formula/><VAR/><multchoice/><FIELD/><x:formula/><formulas/><form/><f\xC3\xB6rmula/>"
      "<detourlin\xE2\x84\xAA/></r>");
  int found = 0;
  for (const xml::Element& child : document.documentElement().childElements()) {
    EXPECT_EQ(KindOfElement(child), KindOfTag(child.name())) << child.name().toStdString();
    found += KindOfElement(child).has_value();
  }
  // Two lookups that both found nothing would agree as well, so the hits are counted: Formula,
  // VAR, multchoice, FIELD and the name ending in the Kelvin sign. The other four children must
  // find no kind.
  EXPECT_EQ(found, 5);
  EXPECT_EQ(KindOfElement(document.documentElement().firstChild()), ObjectKind::Formula);
}

// The kinds read child by child are told apart as the whole table tells them: a figure in
// any letter case, no other kind, no near miss or prefixed name.
TEST(ObjectManager, ElementsReadChildByChildAreTheOnesTheTableFinds) {
  const xml::Document document = xml::Document::parse(
      "<r xmlns:x=\"urn:x\"><FIGURE/><figure/><Formula/><multchoice/><x:figure/><figures/><fig/><var/></r>");
  int found = 0;
  for (const xml::Element& child : document.documentElement().childElements()) {
    const std::optional<ObjectKind> kind = KindOfElement(child);
    // The expectation is built from the full table: the kind it finds, kept only if that kind is
    // read child by child. Formula and multchoice therefore have a kind but are expected to give
    // none here.
    const std::optional<ObjectKind> expected = kind && ReadsChildByChild(*kind) ? kind : std::nullopt;
    EXPECT_EQ(ChildByChildKindOfElement(child), expected) << child.name().toStdString();
    found += ChildByChildKindOfElement(child).has_value();
  }
  // The two are FIGURE and figure. A further kind read child by child would need an element of its
  // own above and a higher count.
  EXPECT_EQ(found, 2);
}

// An object that fails to read is left out of the exercise with a warning, and its element
// is written back as it stood, so that a save loses nothing the file held.
TEST(ObjectManager, ObjectsThatFailToReadAreLeftOutWithAWarningAndWrittenBack) {
  struct Case {
    const char* objects;
    const char* warning;
  };
  const Case cases[] = {
      {"<var name=\"V1\"/><var name=\"v1\"/>", "[Warning] A component named v1 already exists"},
      {"<var name=\"V1\"/><var name=\"1a\"/>", "[Warning] ''1a'' is not a valid component name"},
      {"<var name=\"V1\"/><field name=\"a.b\"/>", "[Warning] ''a.b'' is not a valid component name"},
  };
  for (const Case& c : cases) {
    TKRVProblem problem;
    loadObjects(problem, c.objects);
    EXPECT_EQ(*problem.ParseLog(), QStringList({c.warning})) << c.objects;
    EXPECT_EQ(objectList(problem.ObjectManager()), QStringList({"var V1"})) << c.objects;
    // Each row is compared with its own source text, so it must be spelled the way the writer
    // spells it, with tags in lower case and empty elements closed in themselves.
    EXPECT_EQ(writtenObjects(problem), std::string("<objects>") + c.objects + "</objects>") << c.objects;
  }
}

TEST(ObjectManager, NamesFollowTheComponentRule) {
  TKRVProblem problem;
  TKRVNamedObject* object = problem.ObjectManager().NewVariable("V1");
  // A name starts with a letter or an underscore and goes on with letters, digits and underscores.
  // V1 comes last on purpose, since the next loop expects the object to bear that name.
  for (const char* valid : {"_", "a_1", "Z9", "V1"}) {
    EXPECT_EQ(errorOf([&] { object->SetName(valid); }), "") << valid;
  }
  // Letters outside ASCII are refused as well, and so is a leading blank, which is not trimmed
  // away.
  for (const char* invalid : {"1a", "a b", "a-b", "\xC3\xA9t\xC3\xA9", " a"}) {
    EXPECT_EQ(errorOf([&] { object->SetName(QString::fromUtf8(invalid)); }),
              "''" + std::string(invalid) + "'' is not a valid component name");
    // A refused name leaves the old one in place.
    EXPECT_EQ(object->Name(), "V1");
  }
  // Objects without a name may be many; a case variant of the own name is a rename.
  problem.ObjectManager().NewVariable("V2")->SetName("");
  problem.ObjectManager().NewVariable("V3")->SetName("");
  object->SetName("v1");
  EXPECT_EQ(problem.ObjectManager().FindObject("V1"), object);
  // Two objects have no name by now, yet an empty name finds neither of them.
  EXPECT_EQ(problem.ObjectManager().FindObject(""), nullptr);
}

TEST(ObjectManager, FindsObjectsByNameAndReference) {
  TKRVProblem problem;
  loadObjects(problem, "<field name=\"S1\"/><var name=\"V1\"/>");
  TKRVObjectManager& manager = problem.ObjectManager();
  TKRVNamedObject* s1 = manager.Objects(0);
  // A reference is cut at its first dot and only the part before it is looked up, so "S1.a.b"
  // means S1 and ".x" means an empty name. The name must match in full: "S" does not find S1.
  EXPECT_EQ(manager.FindObject("S1.output"), s1);
  EXPECT_EQ(manager.FindObject("s1"), s1);
  EXPECT_EQ(manager.FindObject("S1.a.b"), s1);
  EXPECT_EQ(manager.FindObject(".x"), nullptr);
  EXPECT_EQ(manager.FindObject("S"), nullptr);
  // Letters outside ASCII never fold onto a name (the Kelvin sign lower-cases to "k").
  manager.NewVariable("k1");
  // The literal is in two pieces because a hex escape takes in every hex digit that follows, and
  // the 1 would become part of it.
  EXPECT_EQ(manager.FindObject(QString::fromUtf8("\xE2\x84\xAA" "1")), nullptr);
  // Names short and long are found in any letter case.
  for (const int length : {63, 64, 65, 200}) {
    const QString name = QStringLiteral("Ab").repeated(length / 2) + QString(length % 2, u'c');
    TKRVNamedObject* object = manager.NewVariable(name);
    ASSERT_EQ(object->Name(), name);
    EXPECT_EQ(manager.FindObject(name.toUpper()), object) << length;
    EXPECT_EQ(manager.FindObject(name.toLower() + QStringLiteral(".output")), object) << length;
    // One letter too many must not match, even where the whole stored name agrees with the
    // beginning.
    EXPECT_EQ(manager.FindObject(name + u'x'), nullptr) << length;
  }
  // A renamed object is found by its new name only, whatever its length and last letter.
  TKRVNamedObject* renamed = manager.NewVariable("r");
  for (const char* name : {"R2", "rename_Me", "Q", "name_of_17_letter", "n_longer_than_17_Z"}) {
    renamed->SetName(name);
    EXPECT_EQ(manager.FindObject(QString::fromLatin1(name).toUpper()), renamed) << name;
  }
  // Both are earlier names of the object that was just renamed, and neither may still lead to it.
  EXPECT_EQ(manager.FindObject("R2"), nullptr);
  EXPECT_EQ(manager.FindObject("r"), nullptr);

  Variant value;
  // The message names the object part only, without the property. A reference that starts with a
  // dot therefore shows an empty name.
  EXPECT_EQ(errorOf([&] { manager.GetValue("Q9.value", false, value); }), "Variable <Q9> does not exist.");
  EXPECT_EQ(errorOf([&] { manager.GetText(".x"); }), "Variable <> does not exist.");
  EXPECT_EQ(errorOf([&] { manager.GetValue("V1.zzz", false, value); }), "zzz is not a property of object V1.");
  // Without a property the default one is read. The result carries the name as the object spells
  // it, V1, and not the v1 that was asked for.
  manager.GetValue("v1", false, value);
  EXPECT_EQ(value.kind(), VarKind::String);
  EXPECT_EQ(value.asString(), "~V1");
  // A dot with nothing after it means the same as no dot.
  EXPECT_EQ(manager.GetText("S1."), "~S1");
  manager.GetPropertyValue("S1", value);
  EXPECT_EQ(value.asString(), "~S1");
}

TEST(ObjectManager, VariablesAreReadUnformattedAndMathResultsAsText) {
  ScopedObjectFactory variables(ObjectKind::Variable, fakeVariables());
  ScopedBorrowedServices services(identityServices());
  TKRVProblem problem;
  loadObjects(problem, "<var name=\"V1\" value=\"2.5\" unf=\"2.50\"/><var name=\"M1\" value=\"4\" math=\"1\"/>");
  TKRVObjectManager& manager = problem.ObjectManager();
  Variant value;
  manager.GetValue("V1.value", false, value);
  EXPECT_EQ(value.asDouble(), 2.5);
  // The setting is global, so it is on for a single read and put back before the result is
  // checked. While it is on, V1 gives its unformatted text "2.50" in place of the number 2.5.
  SetUnformattedEvaluation(true);
  manager.GetValue("V1.value", false, value);
  SetUnformattedEvaluation(false);
  EXPECT_EQ(value.asString(), "2.50");

  // The flag decides how the result of a math variable is handed out: as a number when it is true,
  // as the text "4" when it is false.
  manager.GetValue("M1", true, value);
  EXPECT_EQ(value.kind(), VarKind::Double);
  manager.GetValue("M1", false, value);
  EXPECT_EQ(value.kind(), VarKind::String);
  EXPECT_EQ(value.asString(), "4");
}

TEST(ObjectManager, TypedCreatorsNameAndPlaceNewObjects) {
  TKRVProblem problem;
  loadObjects(problem, "<var name=\"V1\"/><var name=\"V3\"/><xygraph name=\"X1\"/><numberline name=\"X2\"/>");
  TKRVObjectManager& manager = problem.ObjectManager();
  // The lowest free number is taken, so the gap between V1 and V3 is filled first.
  EXPECT_EQ(manager.UniqueName("V"), "V2");
  EXPECT_EQ(manager.UniqueName("S"), "S1");
  // Graphs and number lines share the prefix X, so the number goes on from the names of both
  // kinds.
  EXPECT_EQ(manager.NewNumberLine()->Name(), "X3");
  TKRVNamedObject* trueFalse = manager.NewTrueFalse();
  EXPECT_EQ(trueFalse->Name(), "TF1");
  // A true/false object has its own name prefix but shares its tag with multiple choice, which
  // matters when it is copied or read again.
  EXPECT_EQ(trueFalse->Tag(), "multchoice");
  EXPECT_EQ(trueFalse->Problem(), &problem);
  // An empty name asks for a unique one, here V2, and the second argument is the object the new
  // one is placed in front of.
  manager.NewVariable({}, manager.FindObject("V3"));
  manager.NewMathImage();
  EXPECT_EQ(objectList(manager), QStringList({"var V1", "var V2", "var V3", "xygraph X1", "numberline X2",
                                              "numberline X3", "multchoice TF1", "mathimage M1"}));

  EXPECT_EQ(errorOf([&] { manager.NewInputField("v1"); }), "A component named v1 already exists");
  EXPECT_EQ(errorOf([&] { manager.NewInputField("2"); }), "''2'' is not a valid component name");
  // Names are unique across kinds, so a field cannot be called v1 beside the variable V1. The
  // failed creations leave nothing behind in the list.
  EXPECT_EQ(manager.ObjectCount(), 8);
}

TEST(ObjectManager, CopiesTakeTheFirstMatchingKind) {
  TKRVProblem problem;
  loadObjects(problem,
       "<sdgrapher name=\"SDG1\"/><timeline name=\"T1\"/>"
       "<var name=\"V1\" type=\"int\" comments=\"width\"><constraint/></var>");
  TKRVObjectManager& manager = problem.ObjectManager();
  manager.NewTrueFalse();
  TKRVNamedObject* copy = manager.CopyObject("TF1");
  ASSERT_NE(copy, nullptr);
  // The copy is a MultChoice, the first kind that has the tag of TF1, and so it is named with the
  // prefix M and not TF.
  EXPECT_EQ(copy->Name(), "M1");
  EXPECT_EQ(copy->Kind(), ObjectKind::MultChoice);
  // Null is the answer for kinds that cannot be copied, for an unknown name, and for CopyVariable
  // on an object that is no variable. None of these adds an object.
  EXPECT_EQ(manager.CopyObject("SDG1"), nullptr);
  EXPECT_EQ(manager.CopyObject("T1"), nullptr);
  EXPECT_EQ(manager.CopyObject("nobody"), nullptr);
  EXPECT_EQ(manager.CopyVariable("TF1"), nullptr);
  // This call makes a copy too and uses up the name V2, which is why the next one is V3.
  ASSERT_NE(manager.CopyVariable("V1"), nullptr);
  EXPECT_EQ(manager.CopyObject("V1")->Name(), "V3");
  EXPECT_EQ(writtenObjects(problem),
            "<objects><sdgrapher name=\"SDG1\"/><timeline name=\"T1\"/>"
            "<var name=\"V1\" type=\"int\" comments=\"width\"><constraint/></var>"
            "<multchoice name=\"TF1\"/><multchoice name=\"M1\"/>"
            "<var name=\"V2\" type=\"int\" comments=\"width\"><constraint/></var>"
            "<var name=\"V3\" type=\"int\" comments=\"width\"><constraint/></var></objects>");
}

TEST(ObjectManager, ImportedCommonObjectsAreNamedAfterTheirSource) {
  TKRVProblem other;
  loadObjects(other, "<var name=\"V1\" type=\"int\"/><timeline name=\"T1\"/>");
  TKRVProblem problem;
  TKRVObjectManager& manager = problem.ObjectManager();
  TKRVNamedObject& source = *other.ObjectManager().Objects(0);
  TKRVNamedObject* first = manager.ImportCommonObject(source);
  ASSERT_NE(first, nullptr);
  // The name is the source's name, "_EX_" and the first free number, so importing the same object
  // again gives a 2 at the end.
  EXPECT_EQ(first->Name(), "V1_EX_1");
  // The import marks the new object as common although its source is not.
  EXPECT_TRUE(first->Common());
  EXPECT_EQ(first->SourceName(), "V1");
  EXPECT_EQ(first->Problem(), &problem);
  EXPECT_EQ(manager.ImportCommonObject(source)->Name(), "V1_EX_2");
  EXPECT_EQ(manager.ImportCommonObject(*other.ObjectManager().Objects(1)), nullptr);
  // The source name is held in memory only: the written elements have no attribute for it.
  EXPECT_EQ(writtenObjects(problem),
            "<objects><var name=\"V1_EX_1\" common=\"1\" type=\"int\"/>"
            "<var name=\"V1_EX_2\" common=\"1\" type=\"int\"/></objects>");
}

TEST(ObjectManager, WritesFiguresAsFigureAndSkipsRemovedObjects) {
  // The figure gets a tag the table does not hold, to show that figures are written as "figure"
  // whatever their object says. The number line shows the opposite: its own spelling is what gets
  // written.
  ScopedObjectFactory figures(ObjectKind::Figure,
                              [] { return std::make_unique<TKRVStandInObject>(ObjectKind::Figure, "picture"); });
  ScopedObjectFactory numberLines(ObjectKind::NumberLine, [] {
    return std::make_unique<TKRVStandInObject>(ObjectKind::NumberLine, "NumberLine");
  });
  TKRVProblem problem;
  loadObjects(problem, "<FIGURE name=\"FIG1\"/><numberline name=\"X1\"/><var name=\"V1\"/>");
  TKRVObjectManager& manager = problem.ObjectManager();
  manager.FindObject("V1")->SetRemoved(true);
  // A removed object can still be found and keeps its index; it is only left out of the written
  // document.
  EXPECT_EQ(manager.FindObject("v1"), manager.Objects(2));
  EXPECT_EQ(writtenObjects(problem), "<objects><figure name=\"FIG1\"/><NumberLine name=\"X1\"/></objects>");
  // This list still counts the kind of the removed variable, unlike WrittenObjectKinds below.
  EXPECT_EQ(manager.ObjectKinds(), QStringList({"figure", "NumberLine", "var"}));
}

// Rows: no object removed, one of two of a kind removed, the only one of its kind
// removed. The "objects" meta entry names the kinds that are written, no other.
TEST(ObjectManager, TheObjectsMetaEntryNamesOnlyWrittenKinds) {
  const struct {
    const char* removed;
    const char* kinds;
  } rows[] = {{"", "field,var"}, {"V2", "field,var"}, {"S1", "var"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.removed);
    TKRVProblem problem;
    loadObjects(problem, "<var name=\"V1\"/><var name=\"V2\"/><field name=\"S1\"/>");
    // An empty name marks the row in which nothing is removed.
    if (*row.removed) problem.ObjectManager().FindObject(row.removed)->SetRemoved(true);
    // A kind is named once however many objects it has, and field comes before var although the
    // variables stand first in the document.
    EXPECT_EQ(problem.ObjectManager().WrittenObjectKinds().join(','), row.kinds);
    EXPECT_TRUE(problem.SaveToBytes().contains(QByteArray("<meta name=\"objects\" value=\"") + row.kinds + "\"/>"));
  }
}

TEST(ObjectManager, DeletedObjectsAreGone) {
  TKRVProblem problem;
  loadObjects(problem, "<var name=\"V1\"/><field name=\"S1\"/>");
  TKRVObjectManager& manager = problem.ObjectManager();
  // The argument is a reference, so the letter case and the property part do not matter. A name
  // that is not there is passed over without an error.
  manager.DeleteObject("v1.value");
  manager.DeleteObject("nobody");
  EXPECT_EQ(manager.FindObject("V1"), nullptr);
  EXPECT_EQ(objectList(manager), QStringList({"field S1"}));
  // The name of a deleted object is free again at once.
  EXPECT_EQ(manager.NewVariable()->Name(), "V1");
}

TEST(ObjectManager, RenamesReachTheDocumentOnlyWhenANameChanges) {
  ScopedObjectFactory variables(ObjectKind::Variable, fakeVariables());
  TKRVProblem problem;
  loadObjects(problem, "<var name=\"V1\"/><var/>");
  TKRVObjectManager& manager = problem.ObjectManager();
  auto& v1 = dynamic_cast<FakeVariable&>(*manager.Objects(0));
  auto& unnamed = dynamic_cast<FakeVariable&>(*manager.Objects(1));
  // Giving an unnamed object its first name is no rename, nor is setting the name an object
  // already has, so nothing has been heard yet.
  unnamed.SetName("V3");
  v1.SetName("V1");
  EXPECT_TRUE(v1.heard.isEmpty());
  v1.SetName("V2");
  EXPECT_EQ(v1.heard, QStringList({"rename V1>V2 pair V1>V2"}));
  // The renamed object and the others hear the same message, once each.
  EXPECT_EQ(unnamed.heard, v1.heard);
  // The old name is known only while the rename is being passed on, and is empty again afterwards.
  EXPECT_EQ(manager.RenameOldName(), "");
  EXPECT_EQ(manager.FindObject("V2"), &v1);
  EXPECT_EQ(manager.FindObject("V1"), nullptr);
  EXPECT_EQ(errorOf([&] { unnamed.SetName("v2"); }), "A component named v2 already exists");
}

TEST(ObjectManager, BroadcastsReachEveryObject) {
  ScopedObjectFactory variables(ObjectKind::Variable, fakeVariables());
  TKRVProblem problem;
  loadObjects(problem, "<var name=\"V1\"/><var name=\"V2\"/>");
  // One message enters through the problem and the other through the manager; both variables must
  // hear them in the order they were sent.
  problem.ElementNameChanged("W1", "W2");
  problem.ObjectManager().Reset();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(dynamic_cast<FakeVariable&>(*problem.ObjectManager().Objects(i)).heard,
              QStringList({"element W1>W2", "reset"}));
  }
}

TEST(ObjectManager, ImportingValuesLogsFailuresAndGoesOn) {
  ScopedObjectFactory variables(ObjectKind::Variable, fakeVariables());
  TKRVProblem other;
  TKRVProblem problem;
  loadObjects(problem, "<var name=\"V1\" common=\"1\"/><var name=\"V2\"/><var name=\"V3\" common=\"yes\"/>");
  TKRVObjectManager& manager = problem.ObjectManager();
  // The failure is set on the first object, so the import of V3 shows that the loop went on after
  // it.
  dynamic_cast<FakeVariable&>(*manager.Objects(0)).importError = "No such value";
  problem.ImportFrom(other);
  // V2 is not marked as common and is therefore left out of the import.
  EXPECT_FALSE(dynamic_cast<FakeVariable&>(*manager.Objects(1)).imported);
  EXPECT_TRUE(dynamic_cast<FakeVariable&>(*manager.Objects(2)).imported);
  ASSERT_EQ(problem.ActivityLog().size(), 2);
  // Only the end of each entry is compared, from the tab on. A failure leaves two entries, first
  // the object and then the reason.
  EXPECT_TRUE(problem.ActivityLog()[0].endsWith("\tError loading variable ~V1 from exercise"));
  EXPECT_TRUE(problem.ActivityLog()[1].endsWith("\t No such value"));
}

TEST(ObjectManager, QueriesOverAllObjects) {
  TKRVProblem problem;
  loadObjects(problem, "<essay name=\"ES1\"/><acctable name=\"AT1\"/>");
  TKRVObjectManager& manager = problem.ObjectManager();
  EXPECT_TRUE(manager.HasEssay());
  EXPECT_TRUE(manager.HasAccountingTable());
  // A removed essay no longer counts as one, but its score still goes into the total: 1.5 + 2 =
  // 3.5.
  manager.Objects(0)->SetRemoved(true);
  EXPECT_FALSE(manager.HasEssay());
  manager.Objects(0)->SetScore(1.5);
  manager.Objects(1)->SetScore(2);
  EXPECT_EQ(manager.TotalScore(), 3.5);
  auto group = std::make_unique<TKRVGroupInfo>();
  group->name = "Sizes";
  manager.AddGroup(std::move(group));
  EXPECT_NE(manager.FindGroup("sizes"), nullptr);
  EXPECT_EQ(manager.FindGroup("size"), nullptr);
  auto accented = std::make_unique<TKRVGroupInfo>();
  accented->name = QString::fromUtf8("Größe");
  manager.AddGroup(std::move(accented));
  // Group names ignore letter case outside ASCII too, which object names do not. Two null results
  // would also be equal here, so the next check makes sure that a group was found.
  EXPECT_EQ(manager.FindGroup(QString::fromUtf8("GRÖßE")), manager.FindGroup(QString::fromUtf8("größe")));
  EXPECT_NE(manager.FindGroup(QString::fromUtf8("GRÖßE")), nullptr);
  // Case is folded letter by letter, so the sharp s does not match a double s.
  EXPECT_EQ(manager.FindGroup(QString::fromUtf8("GROSSE")), nullptr);
  manager.Reset();
  EXPECT_EQ(manager.FindGroup("sizes"), nullptr);
}

// Entries emptied by ClearGroups are kept to be filled again: whatever was added before
// a clear is never found after it, and what is added after it is found as added, through
// either way of adding.
TEST(ObjectManager, GroupsEmptiedAreNeverFoundAgain) {
  // Adds through the overload that takes ownership of a finished group, where the other one is
  // given the name and the two numbers.
  const auto handedIn = [](TKRVObjectManager& m, const char* name, int chosen, int count) {
    auto group = std::make_unique<TKRVGroupInfo>();
    group->name = QString::fromLatin1(name);
    group->chosenIndex = chosen;
    group->itemCount = count;
    m.AddGroup(std::move(group));
  };
  struct Case {
    const char* row;
    std::function<void(TKRVObjectManager&)> steps;
    std::vector<std::string> found;  // "name chosen count" of each name looked up
  };
  const Case cases[] = {
      {"one added after a clear in the entry of another",
       [](TKRVObjectManager& m) {
         // B may be put into the entry that A left behind, and must then show neither the name nor
         // the numbers of A.
         m.AddGroup("A", 1, 3);
         m.ClearGroups();
         m.AddGroup("B", 2, 4);
       },
       {"A -", "B 2 4"}},
      {"more added after a clear than before",
       [](TKRVObjectManager& m) {
         m.AddGroup("A", 1, 3);
         m.ClearGroups();
         m.AddGroup("B", 2, 4);
         m.AddGroup("C", 0, 5);
       },
       {"A -", "B 2 4", "C 0 5"}},
      {"fewer added after a clear than before",
       [](TKRVObjectManager& m) {
         // Two entries are emptied and one is filled again, so the other must stay out of every
         // lookup. The group is added as "c" and found as "C".
         m.AddGroup("A", 1, 3);
         m.AddGroup("B", 2, 4);
         m.ClearGroups();
         m.AddGroup("c", 0, 2);
       },
       {"A -", "B -", "C 0 2"}},
      {"one handed in after a clear, then one filled",
       [&](TKRVObjectManager& m) {
         // Both ways of adding are mixed after the clear. A comes back under its old name and must
         // show the new numbers 2 and 6, not 1 and 3.
         m.AddGroup("A", 1, 3);
         m.AddGroup("B", 2, 4);
         m.ClearGroups();
         handedIn(m, "C", 1, 2);
         m.AddGroup("A", 2, 6);
       },
       {"A 2 6", "B -", "C 1 2"}},
      {"cleared twice", [](TKRVObjectManager& m) {
         m.AddGroup("A", 1, 3);
         m.ClearGroups();
         m.ClearGroups();
       },
       {"A -"}},
      {"the document reset", [](TKRVObjectManager& m) {
         m.AddGroup("A", 1, 3);
         m.Reset();
       },
       {"A -"}},
  };
  for (const Case& c : cases) {
    TKRVProblem problem;
    TKRVObjectManager& manager = problem.ObjectManager();
    const std::uint64_t editsBefore = manager.GroupEdits();
    c.steps(manager);
    // Only a change of the counter is asked for, not by how much it grew.
    EXPECT_NE(manager.GroupEdits(), editsBefore) << c.row;
    bool anyFound = false;
    for (const std::string& expected : c.found) {
      // The name is the part before the first space, so the group names in the rows cannot contain
      // one.
      const QString name = QString::fromStdString(expected.substr(0, expected.find(' ')));
      const TKRVGroupInfo* group = manager.FindGroup(name);
      anyFound = anyFound || group;
      const std::string got = name.toStdString() + " " +
                              (group ? std::to_string(group->chosenIndex) + " " + std::to_string(group->itemCount) : "-");
      EXPECT_EQ(got, expected) << c.row;
    }
    // A row has to look up at least one group that is left at its end, if there is any, or this
    // comparison would not hold.
    EXPECT_EQ(manager.HasGroups(), anyFound) << c.row;
  }
}

}  // namespace
}  // namespace krv
