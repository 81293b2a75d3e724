#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>

#include "answers/accounting_table.h"
#include "answers_support.h"
#include "core/formatted_number.h"
#include "core/variant.h"
#include "platform/errors.h"

namespace krv {
namespace {

using test::FieldCell;

using test::LoadObjects;

// Stands in for the accounting grid: records where the check sends it.
class FakeGrid : public QWidget, public TKRVAccountingGridAccess {
 public:
  explicit FakeGrid(const TKRVAccountingTable& table) : table_(&table) {}
  bool ShowsTable(const TKRVAccountingTable& table) const override { return &table == table_; }
  bool EditorHasText() const override { return !editorText.isEmpty(); }
  void CloseEditor() override { editorText.clear(); ++closed; }
  void MoveToCell(int col, int row) override { movedTo = CellAddress(col, row); }

  QString editorText;
  int closed = 0;
  QString movedTo;

 private:
  const TKRVAccountingTable* table_;
};

// One exercise with one table, placed in a fake grid.
struct CheckedTable {
  explicit CheckedTable(const QString& element) : CheckedTable(LoadObjects(element)) {}
  explicit CheckedTable(std::unique_ptr<TKRVProblem> loaded) : problem(std::move(loaded)) {
    table = dynamic_cast<TKRVAccountingTable*>(problem->FindObject("AT1"));
    if (!table) throw std::runtime_error("no table");
    grid = std::make_unique<FakeGrid>(*table);
    info.control = grid.get();
    info.object = table;
  }
  TKRVAccountingCell& Cell(const char* address) { return *table->CellAt(QString::fromLatin1(address)); }
  int Check() { return table->CheckAnswer(info); }

  std::unique_ptr<TKRVProblem> problem;
  TKRVAccountingTable* table = nullptr;
  std::unique_ptr<FakeGrid> grid;
  TKRVControlInfo info;
};

QString OneRow(const QString& cells, const QString& attributes = {}, int columns = 4) {
  QString cols;
  for (int i = 0; i < columns; ++i) cols += QStringLiteral("<col/>");
  return QStringLiteral(R"(<acctable name="AT1"%1><columns>%2</columns><rows><row>%3</row></rows></acctable>)")
      .arg(attributes, cols, cells);
}

TEST(AccountingTableCheck, UntouchedAndUnexpectedEntries) {
  CheckedTable t(OneRow(FieldCell("1") + FieldCell("2")));
  t.table->SetScore(3);
  EXPECT_EQ(t.Check(), 1);
  EXPECT_EQ(t.table->Score(), 0);  // a Start Over keeps no old points
  EXPECT_EQ(t.grid->closed, 1);

  CheckedTable none(OneRow(FieldCell("") + FieldCell("")));
  EXPECT_EQ(none.Check(), 0);
  EXPECT_TRUE(none.table->Correct());
  none.Cell("B1").Response = "4";
  EXPECT_EQ(none.Check(), 5);
  EXPECT_EQ(none.table->Score(), 0);

  CheckedTable open(OneRow(FieldCell("1")));
  open.grid->editorText = "1";
  EXPECT_FALSE(open.table->IsEmpty(open.info));
}

TEST(AccountingTableCheck, PartialScore) {
  CheckedTable t(OneRow(FieldCell("1") + FieldCell("2") + FieldCell("3") + FieldCell("4") + FieldCell(""), R"( points="10")", 5));
  EXPECT_EQ(t.table->DefaultPoints(), 4);
  t.Cell("A1").Response = "1";
  t.Cell("B1").Response = "2";
  t.Cell("C1").Response = "3";
  t.Cell("D1").Response = "5";
  EXPECT_EQ(t.Check(), 5);
  EXPECT_DOUBLE_EQ(t.table->Score(), 7.5);
  t.Cell("E1").Response = "8";
  EXPECT_EQ(t.Check(), 5);
  EXPECT_DOUBLE_EQ(t.table->Score(), 6);
  EXPECT_EQ(t.grid->movedTo, "");  // no message cell
}

TEST(AccountingTableCheck, TypedValues) {
  const struct {
    const char* attributes;  // of the table
    const char* cell;        // attributes after type and text
    const char* solution;
    const char* typed;
    int code;
  } cases[] = {
      {R"x( format="(#,###)")x", "", "1234.4", "1234", 0},
      {R"( format="#,###.##")", "", "1234.4", "1234", 5},
      {R"( format="#,###.##")", R"( tolerance="0.5")", "1234.4", "1234", 0},
      {R"( format="#,###.##")", R"( tolerance="0.3")", "1234.4", "1234", 5},
      {R"( format="#,###.##")", R"( tolerance="1/")", "1234.4", "1234", 5},
      {"", R"( ignorenegative="1" tolerance="10")", "-500", "-500", 0},
      {"", R"( ignorenegative="1" tolerance="10")", "-500", "-495", 0},
      {"", R"( ignorenegative="1" tolerance="10")", "-500", "500", 0},
      {"", R"( ignorenegative="1" tolerance="10")", "-500", "495", 5},
      {"", "", "5", "   ", 5},
      {R"( allowdollar="1")", "", "1234", "$1,234", 0},
      {"", "", "1234", "$1,234", 6},
      {R"x( allownegparen="1")x", "", "-5", "(5)", 0},
      {"", "", "-5", "(5)", 6},
      {"", "", "1/0*", "5", 5},
  };
  for (const auto& c : cases) {
    CheckedTable t(OneRow(FieldCell(c.solution, QString::fromUtf8(c.cell)), QString::fromUtf8(c.attributes), 1));
    t.Cell("A1").Response = QString::fromUtf8(c.typed);
    EXPECT_EQ(t.Check(), c.code) << c.attributes << c.cell << " " << c.solution << " typed " << c.typed;
  }
}

TEST(AccountingTableCheck, InvalidNumbersLeaveAMessageOnTheirCell) {
  CheckedTable t(OneRow(FieldCell("1") + FieldCell("2")));
  t.Cell("A1").Response = "1";
  t.Cell("B1").Response = "12a";
  EXPECT_EQ(t.Check(), 6);
  EXPECT_EQ(t.info.message, "The value entered is not a valid number.");
  EXPECT_EQ(t.table->MessageCell, &t.Cell("B1"));
  EXPECT_EQ(t.grid->movedTo, "B1");

  CheckedTable bad(OneRow(FieldCell("~nothing+")));
  bad.Cell("A1").Response = "3";
  EXPECT_EQ(bad.Check(), 5);
  EXPECT_EQ(bad.table->MessageCell, &bad.Cell("A1"));
  bad.problem->SetPreviewMode(true);
  EXPECT_EQ(bad.Check(), 6);
  EXPECT_EQ(bad.info.message, "***Defined correct answer is not a valid number");
}

TEST(AccountingTableCheck, DecimalCommaWithBlankGroups) {
  CheckedTable t(OneRow(FieldCell("1234.56"), R"( format="#,###.##")", 1));
  t.problem->SetSICommaFormatting(true);
  t.problem->SetSICommaDecimal(true);
  t.Cell("A1").Response = "1 234,56";
  EXPECT_EQ(t.Check(), 0);
  t.Cell("A1").Response = "-1 234,5";
  EXPECT_DOUBLE_EQ(t.Cell("A1").ParseResponse(), -1234.5);
}

// Two grouped rows: an account chosen from a list and its amount linked to it.
const char* kGrouped =
    R"(<acctable name="AT1"><lists><list name="Accounts"><item text="Cash"/><item text="Sales"/>)"
    R"(<item text="Rent"/></list></lists><columns><col/><col/></columns><rows>)"
    R"(<row><cell type="inputlist" list="Accounts" listitem="0" group="g" links="B1"/>)"
    R"(<cell type="inputfield" text="100"/></row>)"
    R"(<row><cell type="inputlist" list="Accounts" listitem="1" group="G" links="B2"/>)"
    R"(<cell type="inputfield" text="250"/></row></rows></acctable>)";

TEST(AccountingTableCheck, GroupedRowsInAnyOrder) {
  CheckedTable t(QString::fromUtf8(kGrouped));
  t.Cell("A1").ResponseItem = 1;
  t.Cell("B1").Response = "250";
  t.Cell("A2").ResponseItem = 0;
  t.Cell("B2").Response = "100";
  EXPECT_EQ(t.Check(), 0);
  EXPECT_EQ(t.Cell("A1").Partner, &t.Cell("A2"));
  EXPECT_EQ(t.Cell("B1").Partner, &t.Cell("B2"));

  t.Cell("B1").Response = "100";  // the amount of the other row
  EXPECT_EQ(t.Check(), 5);
}

TEST(AccountingTableCheck, SameItemTwiceTakesTheFirstFreeCandidate) {
  CheckedTable t(QString::fromUtf8(kGrouped));
  t.Cell("A1").ResponseItem = 1;
  t.Cell("A2").ResponseItem = 1;
  t.Check();
  EXPECT_EQ(t.Cell("A1").Partner, &t.Cell("A2"));
  EXPECT_EQ(t.Cell("A2").Partner, &t.Cell("A1"));
  EXPECT_TRUE(t.Cell("A1").Correct);
  EXPECT_FALSE(t.Cell("A2").Correct);
}

TEST(AccountingTableCheck, CellReferencesOfConditions) {
  CheckedTable t(QString::fromUtf8(kGrouped));
  t.Cell("A1").ResponseItem = 1;
  t.Cell("B1").Response = "250";
  t.Cell("A2").ResponseItem = 0;
  t.Check();
  // B2's solution was answered in B1.
  EXPECT_TRUE(t.table->CellReferenceValue("@B2", "iscorrect").toBool());
  EXPECT_FALSE(t.table->CellReferenceValue("@B1", "iscorrect").toBool());
  EXPECT_TRUE(t.table->CellReferenceValue("@B1", "iswrong").toBool());
  EXPECT_EQ(t.table->CellReferenceValue("@B2", "").toText(), "250");
  const Variant own = t.table->CellReferenceValue("@B2", "abs");
  EXPECT_EQ(own.toDouble(), 0);
  EXPECT_EQ(own.toText(), "");
  EXPECT_EQ(t.table->CellReferenceValue("@A2", "").toText(), "Sales");
  EXPECT_EQ(t.table->CellReferenceValue("@C9", "").toText(), "");
  EXPECT_EQ(t.table->CellReferenceValue("@B", "").toText(), "");
  EXPECT_THROW(t.table->CellReferenceValue("@1B", ""), KrvError);
  t.Cell("B2").Response = "x";
  EXPECT_THROW(t.table->CellReferenceValue("@B2", "abs"), KrvError);

  TKRVAccountingTable::CheckCellReference("@B3", "IsCorrect");
  try {
    TKRVAccountingTable::CheckCellReference("@B3", "total");
    ADD_FAILURE();
  } catch (const KrvError& error) {
    EXPECT_EQ(error.message(), "Invalid property <total> for <@B3>.");
  }
}

TEST(AccountingTableCheck, MessageConditionsReadTheCells) {
  QString element = QString::fromUtf8(kGrouped);
  element.replace("<lists>",
                  "<msgwrong><expr>@B2.iscorrect</expr></msgwrong><msgwrong><expr>@b1.ABS = 250</expr></msgwrong>"
                  "<msgwrong><expr>@B2.total</expr></msgwrong><lists>");
  CheckedTable t(element);
  ASSERT_EQ(t.table->WrongMessageCount(), 3);
  t.Cell("A1").ResponseItem = 1;
  t.Cell("B1").Response = "250";
  t.Check();
  EXPECT_TRUE(t.table->GetWrongMessage(0).ConditionHolds());
  EXPECT_TRUE(t.table->GetWrongMessage(1).ConditionHolds());
  EXPECT_FALSE(t.table->GetWrongMessage(2).ConditionHolds());
  try {
    t.table->ConditionHolds("@B2.total");
    ADD_FAILURE();
  } catch (const std::exception& error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains("Invalid property <total> for <B2>.")) << error.what();
  }
}

TEST(AccountingTableCheck, TheSampleJournalEntry) {
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/examples/accounting_table.krvex"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  auto problem = std::make_unique<TKRVProblem>();
  problem->LoadFromBytes(file.readAll());
  CheckedTable t(std::move(problem));
  EXPECT_EQ(t.table->DefaultPoints(), 6);
  EXPECT_EQ(t.Check(), 1);
  // Supplies and Cash in swapped rows, with their amounts; the credit within its tolerance.
  t.Cell("A3").ResponseItem = 1;
  t.Cell("B3").Response = "$250";
  t.Cell("A4").ResponseItem = 0;
  t.Cell("B4").Response = "500";
  t.Cell("A5").ResponseItem = 2;
  t.Cell("C5").Response = "750.4";
  EXPECT_EQ(t.Check(), 0);
  EXPECT_DOUBLE_EQ(t.table->Score(), 6);
  EXPECT_EQ(t.Cell("B6").GetSolutionText(), " 750");  // padded to the four places of "#,###"
  t.Cell("B4").Response = "400";
  EXPECT_EQ(t.Check(), 5);
  EXPECT_DOUBLE_EQ(t.table->Score(), 5);
  // The answer matched with B3's solution (Cash, 500) is the one typed in B4.
  EXPECT_FALSE(t.table->GetWrongMessage(0).ConditionHolds());
  EXPECT_TRUE(t.table->ConditionHolds("@B4.iscorrect"));
}

TEST(AccountingTableCheck, ClearAnswerEmptiesTheEntries) {
  CheckedTable t(QString::fromUtf8(kGrouped));
  t.Cell("A1").ResponseItem = 0;
  t.Cell("B1").Response = "100";
  t.Check();
  t.table->ClearAnswer(t.info);
  EXPECT_EQ(t.Cell("A1").ResponseItem, -1);
  EXPECT_EQ(t.Cell("B1").Response, "");
  EXPECT_FALSE(t.Cell("B1").Correct);
}

TEST(AccountingTableCheck, Instructions) {
  const struct {
    const char* cells;
    const char* normal;
    const char* test;
  } cases[] = {
      {R"(<cell type="inputlist"/><cell/>)", "Choose from any drop-down list, then click Check Answer.",
       R"(Choose from any drop-down list, then click "Next Question" or "Previous Question.")"},
      {R"(<cell type="inputfield"/><cell/>)", "Enter any number in the edit fields, then click Check Answer.",
       R"(Enter any number in the edit fields, then click "Next Question" or "Previous Question.")"},
      {R"(<cell type="inputfield"/><cell type="inputlist"/>)",
       "Choose from any list or enter any number in the input fields, then click Check Answer.",
       R"(Choose from any list or enter any number in the input fields, then click "Next Question.")"},
      {R"(<cell text="x"/><cell/>)", "", ""},
  };
  for (const auto& c : cases) {
    CheckedTable t(OneRow(QString::fromUtf8(c.cells), {}, 2));
    EXPECT_EQ(t.table->GetInstructions({}, false), QString::fromUtf8(c.normal));
    EXPECT_EQ(t.table->GetInstructions({}, true), QString::fromUtf8(c.test));
  }
  CheckedTable lists(OneRow(R"(<cell type="inputlist"/>)", {}, 1));
  CheckedTable fields(OneRow(R"(<cell type="inputfield"/>)", {}, 1));
  EXPECT_EQ(lists.table->GetInstructions({lists.table, fields.table}, false),
            "Choose from any list or enter any number in the input fields, then click Check Answer.");
}

}  // namespace
}  // namespace krv
