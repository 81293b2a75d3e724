#include <gtest/gtest.h>

#include "platform/richtext/table_item.h"
#include "richtext_fixtures.h"

namespace krv::rt::test {
namespace {

ControlItem& addControl(RichDoc& doc, const QString& name) {
  auto item = std::make_unique<ControlItem>();
  item->text = name;
  return static_cast<ControlItem&>(doc.append(std::move(item)));
}

// a | table [[b, c], [d with nested [e]]] | f
struct Sample {
  Sample() {
    addControl(doc, "a");
    auto owned = std::make_unique<TableItem>();
    table = owned.get();
    doc.append(std::move(owned));
    addControl(table->appendCell(0).doc, "b");
    addControl(table->appendCell(0).doc, "c");
    TableCell& d = table->appendCell(1);
    addControl(d.doc, "d");
    auto nested = std::make_unique<TableItem>();
    addControl(nested->appendCell(0).doc, "e");
    d.doc.append(std::move(nested));
    addControl(doc, "f");
  }
  RichDoc doc;
  TableItem* table = nullptr;
};

TEST(RichDoc, WalksControlItemsRowsThenColumnsAndStops) {
  Sample sample;
  QString order;
  EXPECT_TRUE(sample.doc.forEachControlItem([&](ControlItem& item) {
    order += item.text;
    return true;
  }));
  EXPECT_EQ(order, "abcdef");

  order.clear();
  EXPECT_FALSE(sample.doc.forEachControlItem([&](ControlItem& item) {
    order += item.text;
    return item.text != "d";
  }));
  EXPECT_EQ(order, "abcd");
  EXPECT_FALSE(sample.doc.hasPercentWidthControls());
}

TEST(RichDoc, ChangesInCellsReachTheTopRevision) {
  Sample sample;
  const auto before = sample.doc.revision();
  sample.table->cell(1, 0)->doc.appendText(QStringLiteral("x"));
  EXPECT_NE(sample.doc.revision(), before);

  const Item* nested = &sample.table->cell(1, 0)->doc.item(0);
  EXPECT_TRUE(sample.doc.remove(nested));
  EXPECT_EQ(sample.table->cell(1, 0)->doc.count(), 2);
}

TEST(RichDoc, KeepsParagraphStartsWhenItemsComeAndGo) {
  RichDoc doc;
  doc.appendText(QStringLiteral("a"), 0, 2, false);
  EXPECT_TRUE(doc.item(0).newParagraph);  // the first item always starts one
  doc.appendText(QStringLiteral("b"), 0, 0, false);
  doc.take(0);
  EXPECT_TRUE(doc.item(0).newParagraph);
  EXPECT_EQ(doc.item(0).paraNo, 2);
  doc.insert(0, std::make_unique<TableItem>());
  EXPECT_TRUE(doc.item(1).newParagraph);  // nothing continues a table's paragraph
}

TEST(TableItem, PlacesCellsAroundSpans) {
  TableItem table;
  table.appendCell(0).rowSpan = 2;
  table.appendCell(0).colSpan = 2;
  table.appendCell(1);
  table.appendCell(1);
  table.appendCell(2).colSpan = 1000000;
  const TableItem::Grid grid = table.grid();
  ASSERT_EQ(grid.cells.size(), 5u);
  EXPECT_EQ(grid.rows, 3);
  EXPECT_EQ(grid.cols, TableItem::maxSpan);
  EXPECT_EQ(grid.cells[2].col, 1);  // row 1 starts right of the cell spanning down
  EXPECT_EQ(grid.cells[3].col, 2);
  EXPECT_EQ(grid.cells[0].rowSpan, 2);
}

}  // namespace
}  // namespace krv::rt::test
