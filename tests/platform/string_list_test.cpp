/*
 * Checks the conversion between string lists and comma text, case-insensitive sorting, and a
 * name/value list reached by name or position. Conversion cases run in both directions, so quoting
 * has to be reversible. The list tests build on their own earlier steps: each expected position
 * depends on the inserts and removals before it.
 */
#include "platform/rtl/string_list.h"

#include <gtest/gtest.h>

#include "platform/rtl/name_value_list.h"

namespace krv::rtl {
namespace {

TEST(StringList, CommaTextQuotesWhatWouldSplit) {
  struct Case {
    QStringList items;
    const char* text;
  } cases[] = {
      {{"over", "mnum", "super"}, "over,mnum,super"},
      {{"a b", "c,d", "say \"hi\"", ""}, "\"a b\",\"c,d\",\"say \"\"hi\"\"\","},
      {{""}, "\"\""},
      {{}, ""},
      {{"a", "", "b"}, "a,,b"},
  };
  // Quotes inside an item are doubled. A lone empty item is written as a pair of quotes, because
  // empty text already means an empty list; between other items an empty one needs none.
  for (const Case& c : cases) {
    EXPECT_EQ(CommaText(c.items), c.text);
    EXPECT_EQ(SplitCommaText(c.text), c.items) << c.text;
  }
}

TEST(StringList, SplitCommaTextTreatsBlanksAsSeparators) {
  EXPECT_EQ(SplitCommaText("  SA, MC ,Foo"), QStringList({"SA", "MC", "Foo"}));
  EXPECT_EQ(SplitCommaText("a b"), QStringList({"a", "b"}));
  // A trailing comma yields a last empty item, whereas blanks at the start yield none.
  EXPECT_EQ(SplitCommaText("a,"), QStringList({"a", ""}));
  EXPECT_EQ(SplitCommaText("\"open"), QStringList({"open"}));
  EXPECT_EQ(SplitCommaText(QString("a") + QChar(0) + "b,"), QStringList({"a", "b", ""}));  // NUL separates
}

TEST(StringList, SortIgnoresLetterCase) {
  QStringList items{"var", "Field", "figure", "FIELD", "array"};
  SortCaseInsensitive(items);
  // "Field" and "FIELD" compare equal and are expected in the order they came in.
  EXPECT_EQ(items, QStringList({"array", "Field", "FIELD", "figure", "var"}));
}

TEST(NameValueList, NamesIgnoreCaseAndEmptyValuesDelete) {
  NameValueList list;
  list.setValue("title", "One");
  list.setValue("qtype", "SA");
  list.setValue("TITLE", "Two");  // replaced in place, new spelling
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.at(0).name, "TITLE");
  EXPECT_EQ(list.value("Title"), "Two");
  EXPECT_EQ(list.indexOfName("QTYPE"), 1);
  list.setValue("title", "");
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.value("title"), "");
  // An empty value for an absent name adds no entry.
  list.setValue("missing", "");
  EXPECT_EQ(list.count(), 1);
  list.setValue("a=b", "c");  // names may hold "="
  EXPECT_EQ(list.value("a=b"), "c");
}

// Lookups stay right after entries move: an insert in front or a removal shifts the
// positions of every later name.
TEST(NameValueList, LookupsFollowInsertsAndRemovals) {
  NameValueList list;
  for (const char* name : {"a", "b", "c"}) list.setValue(name, "1");
  list.insert(0, "C", "first");  // inserted names are not checked: the first one wins
  EXPECT_EQ(list.indexOfName("c"), 0);
  EXPECT_EQ(list.value("c"), "first");
  // The list is now C, a, b, c, so "b" has moved from 1 to 2.
  EXPECT_EQ(list.indexOfName("b"), 2);
  list.remove(0);
  // With the front entry gone, the name must lead to the older "c" and its value "1".
  EXPECT_EQ(list.indexOfName("c"), 2);
  EXPECT_EQ(list.value("C"), "1");
  list.setValue("a", "");
  EXPECT_EQ(list.indexOfName("b"), 0);
  list.setValue("d", "4");
  EXPECT_EQ(list.indexOfName("D"), 2);
  list.clear();
  // Clearing must also forget positions; "d" was at 2 and next comes back at 0.
  EXPECT_EQ(list.indexOfName("d"), -1);
  list.setValue("d", "5");
  EXPECT_EQ(list.indexOfName("d"), 0);
}

}  // namespace
}  // namespace krv::rtl
