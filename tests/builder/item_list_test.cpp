#include "builder/item_list.h"

#include <QTest>
#include <gtest/gtest.h>

namespace krv {
namespace {

// A list over a plain vector of names, counting what the list asked the dialog to do.
struct ListFixture {
  ListFixture() {
    list.Count = [this] { return static_cast<int>(items.size()); };
    list.LineText = [this](int i) { return items.at(static_cast<size_t>(i)); };
    list.OnShow = [this] { shown << list.Selected(); };
    list.OnRebuild = [this] { ++rebuilds; };
  }
  QStringList Lines() const {
    QStringList lines;
    for (int row = 0; row < list.LineCount(); ++row) lines << list.Line(row);
    return lines;
  }

  std::vector<QString> items;
  ItemList list;
  QList<int> shown;
  int rebuilds = 0;
};

TEST(ItemList, LinesFollowTheItemsAndReadQuestionMarksPastThem) {
  ListFixture f;
  f.items = {"a", "b", "c"};
  f.list.Reload();
  EXPECT_EQ(f.Lines(), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(f.list.Selected(), 0);
  EXPECT_EQ(f.shown, QList<int>{0});
  EXPECT_EQ(f.rebuilds, 0);

  // The copy lost an item but the list was not refreshed: the last line is a stray.
  f.items.pop_back();
  EXPECT_EQ(f.Lines(), (QStringList{"a", "b", "????"}));
  EXPECT_EQ(f.list.model()->data(f.list.model()->index(2, 0)).toString(), "????");
  f.list.Refresh();
  EXPECT_EQ(f.Lines(), (QStringList{"a", "b"}));

  // An edit keeps the count: the line is drawn anew, the selection stays.
  f.list.Select(1);
  f.items[1] = "B";
  f.list.Refresh();
  EXPECT_EQ(f.list.Selected(), 1);
  EXPECT_EQ(f.list.model()->data(f.list.model()->index(1, 0)).toString(), "B");
}

TEST(ItemList, AddSelectsAndShowsTheNewLastItemAndRemoveFreesOnlyTheSelectedOne) {
  ListFixture f;
  f.list.Reload();
  EXPECT_EQ(f.list.Selected(), -1);
  EXPECT_EQ(f.shown, QList<int>{-1});

  // Remove with nothing selected does nothing at all.
  int removed = 0;
  f.list.Remove([&](int) { ++removed; });
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(f.rebuilds, 0);

  for (const char* name : {"a", "b", "c"}) f.list.Add([&] { f.items.emplace_back(QString::fromLatin1(name)); });
  EXPECT_EQ(f.Lines(), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(f.list.Selected(), 2);
  EXPECT_EQ(f.shown.mid(1), (QList<int>{0, 1, 2}));
  EXPECT_EQ(f.rebuilds, 3);

  const auto eraseAt = [&](int i) { f.items.erase(f.items.begin() + i); };
  // The middle one goes: the same line, now the next item, stays selected.
  f.list.Select(1);
  f.list.Remove(eraseAt);
  EXPECT_EQ(f.Lines(), (QStringList{"a", "c"}));
  EXPECT_EQ(f.list.Selected(), 1);
  EXPECT_EQ(f.shown.last(), 1);
  // The last one goes: its line is gone, so the first is selected.
  f.list.Remove(eraseAt);
  EXPECT_EQ(f.Lines(), QStringList{"a"});
  EXPECT_EQ(f.list.Selected(), 0);
  f.list.Remove(eraseAt);
  EXPECT_TRUE(f.Lines().isEmpty());
  EXPECT_EQ(f.list.Selected(), -1);
  EXPECT_EQ(f.shown.last(), -1);
  EXPECT_EQ(f.rebuilds, 6);
}

TEST(ItemList, AClickShowsTheItemAndSelectingFromCodeDoesNot) {
  ListFixture f;
  f.items = {"a", "b", "c"};
  f.list.resize(200, 200);
  f.list.show();
  f.list.Reload();
  f.shown.clear();
  f.list.Select(2);
  EXPECT_TRUE(f.shown.isEmpty());
  QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, f.list.visualRect(f.list.model()->index(1, 0)).center());
  EXPECT_EQ(f.list.Selected(), 1);
  EXPECT_EQ(f.shown, QList<int>{1});
  EXPECT_EQ(f.rebuilds, 0);
}

}  // namespace
}  // namespace krv
