#include <gtest/gtest.h>

#include "answers/accounting_table.h"
#include "answers_support.h"
#include "document/object_manager.h"
#include "platform/errors.h"
#include "platform/xml/document.h"

namespace krv {
namespace {

using test::LoadObjects;
using test::WrittenObjects;

TKRVAccountingTable& TableNamed(TKRVProblem& problem, const QString& name = QStringLiteral("AT1")) {
  auto* table = dynamic_cast<TKRVAccountingTable*>(problem.FindObject(name));
  if (!table) throw std::runtime_error("no accounting table");
  return *table;
}

// A table of `columns` empty columns holding the rows given.
QString Table(const QString& rows, int columns = 3, const QString& attributes = {}) {
  QString cols;
  for (int i = 0; i < columns; ++i) cols += QStringLiteral("<col/>");
  return QStringLiteral("<acctable name=\"AT1\"%1><columns>%2</columns><rows>%3</rows></acctable>")
      .arg(attributes, cols, rows);
}

TEST(AccountingTableXml, NewTableIsWrittenWithItsDefaults) {
  TKRVProblem problem;
  problem.ObjectManager().NewAccountingTable();
  EXPECT_EQ(WrittenObjects(problem),
            R"x(<acctable name="AT1" dlgw="0" dlgh="0" format="(#,###)" allowdollar="1" allownegparen="1" )x"
            R"(backcolor="clWhite" bordercolor="clWhite" borderwidth="0"><lists/><columns><col widthm="15"/>)"
            R"(</columns><rows><row><cell/></row></rows></acctable>)");
}

TEST(AccountingTableXml, BareElementReadsEmptyFormatAndOptionsOff) {
  auto problem = LoadObjects(R"(<acctable name="AT1"/>)");
  TKRVAccountingTable& table = TableNamed(*problem);
  EXPECT_EQ(table.Format, "");
  EXPECT_FALSE(table.AllowDollar);
  EXPECT_FALSE(table.AllowNegParen);
  EXPECT_EQ(table.ColCount(), 1);
  EXPECT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.EnsureCell(0, 0).EffectiveFormat(), "$(#,###.##)");
}

TEST(AccountingTableXml, ColumnWidths) {
  auto problem = LoadObjects(QStringLiteral(
      R"(<acctable name="AT1"><columns><col width="110"/><col/><col widthm="12.5" format="#.##"/></columns></acctable>)"));
  TKRVAccountingTable& table = TableNamed(*problem);
  ASSERT_EQ(table.ColCount(), 3);
  EXPECT_EQ(table.Columns[0]->WidthM, 10);
  EXPECT_EQ(table.Columns[1]->WidthM, 15);
  EXPECT_EQ(table.Columns[2]->WidthM, 12.5);
  EXPECT_TRUE(WrittenObjects(*problem).contains(
      R"(<columns><col widthm="10"/><col widthm="15"/><col widthm="12.5" format="#.##"/></columns>)"));
}

TEST(AccountingTableXml, CellsAndSolutions) {
  auto problem = LoadObjects(Table(
      R"(<row><cell/><cell text=""/><cell type="inputfield" text="5"/></row>)"
      R"(<row><cell type="InputField" text="7"><solution><expr>9</expr></solution><solution><expr> </expr></solution></cell>)"
      R"(<cell type="inputfield" text="  "/><cell/><cell text="dropped"/></row>)"));
  TKRVAccountingTable& table = TableNamed(*problem);
  EXPECT_EQ(table.GetCell(0, 0), nullptr);
  ASSERT_NE(table.GetCell(1, 0), nullptr);
  EXPECT_EQ(table.GetCell(1, 0)->Kind, TKRVCellKind::Text);
  const TKRVAccountingCell& five = *table.GetCell(2, 0);
  ASSERT_EQ(five.SolutionCount(), 1);
  EXPECT_EQ(five.GetSolution(0).Text(), "5");
  const TKRVAccountingCell& nine = *table.GetCell(0, 1);
  EXPECT_EQ(nine.SolutionCount(), 1);  // the blank solution is dropped
  EXPECT_EQ(nine.Text, "9");
  EXPECT_EQ(table.GetCell(1, 1)->SolutionCount(), 0);
  EXPECT_EQ(table.GetCell(1, 1)->Text, "");
  EXPECT_EQ(table.Rows[1]->Cells.size(), 3u);
}

TEST(AccountingTableXml, EveryCellAttributeRoundTrips) {
  const QString rows = QStringLiteral(
      R"(<row><cell type="inputlist" list="Accounts" listitem="1" group="g" indent="2" conditionalindent="1" )"
      R"(underline="double" bold="1" italic="1" align="Right" showell="1" format="#.##" fill="clYellow" )"
      R"(bordercolor="clRed" colspan="2" border="1,-1,2,0" links="B1,C1"/>)"
      R"(<cell type="inputfield" text="12" tolerance="0.5" isnumber="1" ignorenegative="1">)"
      R"(<solution><expr>12</expr></solution></cell><cell text="~V1" underline="single" align="Center"/></row>)");
  auto problem = LoadObjects(Table(rows));
  const QString written = WrittenObjects(*problem);
  EXPECT_TRUE(written.contains(QStringLiteral("<rows>") + rows + "</rows>")) << written.toStdString();
  TKRVAccountingTable& table = TableNamed(*problem);
  const TKRVAccountingCell& a1 = *table.GetCell(0, 0);
  EXPECT_EQ(a1.Border, (RectQuad{1, -1, 2, 0}));
  ASSERT_EQ(a1.LinkCount(), 2);
  EXPECT_EQ(a1.GetLink(1), table.GetCell(2, 0));
  EXPECT_EQ(table.GetCell(1, 0)->LinkMaster, &a1);
}

TEST(AccountingTableXml, LinksDropWhatTheyCannotFind) {
  auto problem = LoadObjects(Table(
      R"(<row><cell text="a"/><cell text="b"/><cell/></row>)"
      R"(<row><cell text="m" links="B1, C1,3B,b2,A1"/><cell text="x"/><cell text="y"/></row>)"));
  TKRVAccountingTable& table = TableNamed(*problem);
  const TKRVAccountingCell& master = *table.GetCell(0, 1);
  ASSERT_EQ(master.LinkCount(), 3);  // B1, b2 and A1; C1 is an empty slot, 3B no address
  EXPECT_EQ(master.GetLink(1), table.GetCell(1, 1));
  EXPECT_TRUE(WrittenObjects(*problem).contains(R"(links="B1,B2,A1")"));
}

TEST(AccountingTableXml, LinkBeyondColumnZRoundTrips) {
  QString cells;
  for (int i = 0; i < 28; ++i) cells += i == 0 ? QStringLiteral(R"(<cell text="m" links="AB2"/>)") : "<cell/>";
  QString second;
  for (int i = 0; i < 28; ++i) second += i == 27 ? QStringLiteral(R"(<cell text="far"/>)") : "<cell/>";
  auto problem = LoadObjects(Table("<row>" + cells + "</row><row>" + second + "</row>", 28));
  TKRVAccountingTable& table = TableNamed(*problem);
  ASSERT_EQ(table.GetCell(0, 0)->LinkCount(), 1);
  EXPECT_EQ(table.GetCell(0, 0)->GetLink(0), table.GetCell(27, 1));
  EXPECT_TRUE(WrittenObjects(*problem).contains(R"(links="AB2")"));
}

TEST(AccountingTableXml, CellAddresses) {
  EXPECT_EQ(CellAddress(1, 2), "B3");
  EXPECT_EQ(CellAddress(25, 0), "Z1");
  EXPECT_EQ(CellAddress(26, 0), "AA1");
  const struct {
    const char* text;
    int col, row;
    const char* error;
  } cases[] = {
      {"B3", 1, 2, ""}, {"b3", 1, 2, ""}, {"AB2", 27, 1, ""}, {"Z10", 25, 9, ""},
      {"1A", 0, 0, "First character of cell address must be A-Z"}, {"Bx", 0, 0, "Invalid cell row number"},
      {"BB", 0, 0, "Invalid cell row number"},
  };
  for (const auto& c : cases) {
    TKRVCellPos pos;
    try {
      EXPECT_TRUE(DecodeCellAddress(QString::fromUtf8(c.text), pos));
      EXPECT_STREQ(c.error, "") << c.text;
      EXPECT_EQ(pos.col, c.col) << c.text;
      EXPECT_EQ(pos.row, c.row) << c.text;
    } catch (const KrvError& error) {
      EXPECT_EQ(error.message(), QString::fromUtf8(c.error)) << c.text;
    }
  }
  TKRVCellPos pos;
  EXPECT_FALSE(DecodeCellAddress("B", pos));
}

TEST(AccountingTableXml, MalformedBorderWarnsAndTheTableStays) {
  auto problem = LoadObjects(Table(R"(<row><cell text="a" border="1,2"/><cell text="b"/></row>)", 2));
  TKRVAccountingTable& table = TableNamed(*problem);
  EXPECT_EQ(table.GetCell(0, 0)->Border, RectQuad{});
  EXPECT_EQ(table.GetCell(1, 0)->Text, "b");
  EXPECT_TRUE(problem->ParseLog()->join('\n').contains("[Warning] Rectangle string needs four"))
      << problem->ParseLog()->join('\n').toStdString();
}

// Saved once, a table reads back as it was saved: the second save gives the same bytes.
TEST(AccountingTableXml, ASavedTableReadsBackAsSaved) {
  const struct {
    const char* rows;
    const char* warning;  // the parse log's first line, empty for none
  } cases[] = {
      // An unknown type is a text cell, which keeps its solution and the link to it.
      {R"(<row><cell type="inputfield" links="B1"><solution><expr>5</expr></solution></cell>)"
       R"(<cell type="bogus"><solution><expr>7</expr></solution></cell></row>)",
       R"([Warning] Unknown type <bogus>: it reads as "text" and is saved as written)"},
      // A cell written without attributes is an empty slot: a link to it goes at once.
      {R"(<row><cell type="inputfield" links="B1"><solution><expr>5</expr></solution></cell>)"
       R"(<cell text=""/></row>)",
       "[Warning] Cell A1 of AT1 links to B1, which holds nothing: the link is left out"},
      // ... and so does a link to its master, which had nothing else to write.
      {R"(<row><cell type="inputfield" links="B1"><solution><expr>5</expr></solution></cell>)"
       R"(<cell links="C1"/><cell bold="0"/></row>)",
       "[Warning] Cell B1 of AT1 links to C1, which holds nothing: the link is left out"},
  };
  for (const auto& c : cases) {
    auto first = LoadObjects(Table(QString::fromUtf8(c.rows), 3));
    const QString saved = WrittenObjects(*first);
    auto second = LoadObjects(saved);
    EXPECT_EQ(WrittenObjects(*second), saved) << c.rows;
    EXPECT_EQ(first->ParseLog()->value(0), QString::fromUtf8(c.warning)) << c.rows;
    // The type it does not know is saved as written, and said again at the next reading.
    EXPECT_EQ(second->ParseLog()->value(0), &c == cases ? QString::fromUtf8(c.warning) : QString())
        << second->ParseLog()->join('\n').toStdString();
  }
  auto kept = LoadObjects(Table(QString::fromUtf8(cases[0].rows), 2));
  const TKRVAccountingTable& table = TableNamed(*kept);
  ASSERT_NE(table.GetCell(1, 0), nullptr);
  EXPECT_EQ(table.GetCell(1, 0)->Kind, TKRVCellKind::Text);
  EXPECT_EQ(table.GetCell(1, 0)->SolutionCount(), 1);
  EXPECT_EQ(table.GetCell(0, 0)->LinkCount(), 1);
  EXPECT_TRUE(WrittenObjects(*kept).contains(
      R"(<cell type="inputfield" text="5" links="B1"><solution><expr>5</expr></solution></cell>)"
      R"(<cell type="bogus"><solution><expr>7</expr></solution></cell>)"));
}

TEST(AccountingTableXml, RowsBeforeColumnsKeepTheirCells) {
  auto problem = LoadObjects(
      R"(<acctable name="AT1"><rows><row><cell text="a"/><cell text="b"/></row></rows>)"
      R"(<columns><col/><col/></columns></acctable>)");
  TKRVAccountingTable& table = TableNamed(*problem);
  ASSERT_EQ(table.RowCount(), 1);
  ASSERT_NE(table.GetCell(1, 0), nullptr);
  EXPECT_EQ(table.GetCell(1, 0)->Text, "b");
}

TEST(AccountingTableXml, ListsAndNewList) {
  auto problem = LoadObjects(
      R"(<acctable name="AT1"><lists><list name="List1"><item text=" Cash "/><item text="Sales"/></list>)"
      R"(<list name="List3"/></lists></acctable>)");
  TKRVAccountingTable& table = TableNamed(*problem);
  ASSERT_EQ(table.ListCount(), 2);
  EXPECT_EQ(table.GetList(0).items.value(0), " Cash ");
  EXPECT_EQ(table.NewList().name, "List2");
  ASSERT_NE(table.FindList(" list1 "), nullptr);
  EXPECT_TRUE(WrittenObjects(*problem).contains(
      R"(<lists><list name="List1"><item text=" Cash "/><item text="Sales"/></list><list name="List3"/>)"));
}

TEST(AccountingTableXml, StateKeepsTheEntries) {
  auto problem = LoadObjects(Table(
      R"(<row><cell type="inputfield" text="5"/><cell type="inputlist" list="L" listitem="0"/>)"
      R"(<cell type="inputfield" text="6"/></row>)"));
  TKRVAccountingTable& table = TableNamed(*problem);
  table.GetCell(0, 0)->Response = "12";
  xml::Document doc;
  const xml::Element data = table.SaveState(doc.createDocumentElement(QStringLiteral("state")));
  EXPECT_EQ(data.toXml(), R"(<data><cell value="12" row="0" col="0"/><cell value="-1" row="0" col="1"/></data>)");

  xml::Document in = xml::Document::parse(QByteArray(
      R"(<data><cell row="x" col="0" value="1"/><cell row="0" col="9" value="1"/><cell row="0" col="1" value="2"/>)"
      R"(<CELL row="0" col="2" value="7"/></data>)"));
  table.LoadState(in.documentElement());
  EXPECT_EQ(table.GetCell(0, 0)->Response, "12");
  EXPECT_EQ(table.GetCell(1, 0)->ResponseItem, 2);
  EXPECT_EQ(table.GetCell(2, 0)->Response, "7");
}

TEST(AccountingTableXml, FormatsOfTableColumnsAndCells) {
  auto problem = LoadObjects(
      R"(<acctable name="AT1" format="#"><columns><col format="#.#"/><col format=" "/></columns>)"
      R"(<rows><row><cell text="a" format=" #.## "/></row></rows></acctable>)");
  QStringList formats;
  TableNamed(*problem).AddFormats(formats);
  EXPECT_EQ(formats, (QStringList{"#", "#.#", "#.##"}));
}

TEST(AccountingTableXml, KrvtoolLoadsTheSampleAndItsSavedCopyIsStable) {
  const test::SampleSaves saves = test::SaveSampleTwice("accounting_table.krvex");
  ASSERT_EQ(saves.load.exitCode, 0) << saves.load.err.toStdString();
  EXPECT_TRUE(saves.load.out.contains("acctable AT1\n")) << saves.load.out.toStdString();
  EXPECT_FALSE(saves.load.out.contains("[")) << saves.load.out.toStdString();  // nothing logged
  ASSERT_FALSE(saves.first.isEmpty());
  EXPECT_EQ(saves.first, saves.second);
  EXPECT_TRUE(saves.first.contains(R"(links="B3")"));
}

}  // namespace
}  // namespace krv
