#include "document/object_name_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/named_object.h"

namespace krv {
namespace {

// Names filed, renamed and taken out in every order keep each other findable: a name
// taken out of the middle of a run of colliding slots leaves the rest of the run found.
TEST(ObjectNameIndex, FindsEveryNameFiledAndNoNameTakenOut) {
  constexpr int kCount = 300;
  std::vector<std::unique_ptr<TKRVNamedObject>> owned;
  std::vector<TKRVNamedObject*> objects;
  ObjectNameIndex index;
  for (int i = 0; i < kCount; ++i) {
    owned.push_back(std::make_unique<TKRVNamedObject>(ObjectKind::Variable, QStringLiteral("var")));
    objects.push_back(owned.back().get());
    index.Insert(QStringLiteral("Name%1").arg(i), objects.back());
  }
  // Every third name goes, in an order unrelated to the table's.
  for (int i = kCount - 1; i >= 0; i -= 3) index.Erase(QStringLiteral("name%1").arg(i), objects[i]);
  // Taking out a name filed for another object leaves it.
  index.Erase(u"NAME0", objects[1]);
  for (int i = 0; i < kCount; ++i) {
    const bool kept = (kCount - 1 - i) % 3 != 0;
    EXPECT_EQ(index.Find(QStringLiteral("NAME%1").arg(i)), kept ? objects[i] : nullptr) << i;
  }
  // A name filed again is the new object's; a name is found inside a longer text.
  index.Insert(QStringLiteral("name1"), objects[2]);
  EXPECT_EQ(index.Find(u"Name1"), objects[2]);
  const QString text = QStringLiteral("~name10+1");
  EXPECT_EQ(index.Find(QStringView(text).mid(1, 6)), objects[10]);
  EXPECT_EQ(index.Find(QStringView(text).mid(1, 5)), objects[2]);
  // Only ASCII letters fold: the Kelvin sign is no "k".
  index.Insert(QStringLiteral("k1"), objects[0]);
  EXPECT_EQ(index.Find(u"K1"), objects[0]);
  EXPECT_EQ(index.Find(u"\u212A1"), nullptr);
  EXPECT_EQ(ObjectNameIndex().Find(u"x"), nullptr);
}

// A name filed only when it is new: a name taken in any letter case keeps its object, and
// the index answers as before.
TEST(ObjectNameIndex, FilesANewNameOnlyWhenNoObjectHoldsIt) {
  TKRVNamedObject first(ObjectKind::Variable, QStringLiteral("var"));
  TKRVNamedObject second(ObjectKind::Variable, QStringLiteral("var"));
  ObjectNameIndex index;
  EXPECT_TRUE(index.InsertNew(QStringLiteral("V1"), &first));
  EXPECT_FALSE(index.InsertNew(QStringLiteral("v1"), &second));
  EXPECT_EQ(index.Find(u"V1"), &first);
  EXPECT_TRUE(index.InsertNew(QStringLiteral("V2"), &second));
  EXPECT_EQ(index.Find(u"v2"), &second);
  index.Erase(u"V1", &first);
  EXPECT_TRUE(index.InsertNew(QStringLiteral("v1"), &second));
  EXPECT_EQ(index.Find(u"V1"), &second);
}

}  // namespace
}  // namespace krv
