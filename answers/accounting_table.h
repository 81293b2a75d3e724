#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "answers/input_object.h"
#include "core/string_utils.h"
#include "platform/xml/kept_keywords.h"
#include "document/object_facts.h"
#include "expr/solution.h"
#include "platform/rtl/color.h"

namespace krv {

class TKRVAccountingTable;
class TKRVAccountingRow;
class TKRVExprObject;

// What the check needs of the grid that shows a table; the accounting grid implements
// it, tests use a fake.
class TKRVAccountingGridAccess {
 public:
  virtual bool ShowsTable(const TKRVAccountingTable& table) const = 0;
  // The in-place editor is open and holds text.
  virtual bool EditorHasText() const = 0;
  // Closes the in-place editor, storing its text into its cell first.
  virtual void CloseEditor() = 0;
  // Makes the cell current and shows the editor there.
  virtual void MoveToCell(int col, int row) = 0;

 protected:
  ~TKRVAccountingGridAccess() = default;
};

enum class TKRVCellKind { Text, Lookup, InputField, InputList };
enum class TKRVCellAlign { Left, Right, Center };

// A cell address: column and row from 0; "B3" is column 1, row 2. Columns past Z take
// two or more letters ("AA" is 26).
struct TKRVCellPos {
  int col = 0;
  int row = 0;
};
QString CellAddress(int col, int row);
// Throws "First character of cell address must be A-Z" or "Invalid cell row number";
// false (nothing decoded) for a text shorter than two characters.
bool DecodeCellAddress(const QString& text, TKRVCellPos& pos);

class TKRVAccountingColumn {
 public:
  explicit TKRVAccountingColumn(TKRVAccountingTable* table) : Table(table) {}
  TKRVAccountingTable* Table;
  double WidthM = 15.0;
  QString Format;
};

class TKRVAccountingCell {
 public:
  explicit TKRVAccountingCell(TKRVAccountingRow* row);
  ~TKRVAccountingCell();
  TKRVAccountingCell(const TKRVAccountingCell&) = delete;
  TKRVAccountingCell& operator=(const TKRVAccountingCell&) = delete;

  TKRVAccountingRow* Row;
  QString Text;
  std::vector<std::unique_ptr<TKRVSolution>> Solutions;
  TKRVCellKind Kind = TKRVCellKind::Text;
  QString ListName;
  int ListItem = -1;
  int ResponseItem = -1;
  int Indent = 0;
  bool Bold = false;
  bool Italic = false;
  int Underline = 0;  // 0 none, 1 single, 2 double
  bool ShowEll = false;
  TKRVCellAlign Align = TKRVCellAlign::Left;
  // Keyword settings this program does not know, written back as they were written.
  KeptKeywords Keywords;
  QString Format;
  bool IsNumber = false;
  bool IgnoreNegative = false;
  QString Response;
  bool Correct = false;
  QString ErrorText;
  QString Group;
  bool ConditionalIndent = false;
  TKRVAccountingCell* LinkMaster = nullptr;
  TKRVAccountingCell* Partner = nullptr;
  TKRVAccountingCell* PartnerOf = nullptr;
  QString LinksText;
  rtl::Color BorderColor = rtl::clBlack;
  rtl::Color Fill = rtl::clNone;
  RectQuad Border;
  int ColSpan = 0;
  QString Tolerance;

  TKRVAccountingTable& Table() const;
  int ColIndex() const;
  int RowIndex() const;
  QString Address() const { return CellAddress(ColIndex(), RowIndex()); }

  bool IsInput() const { return Kind == TKRVCellKind::InputField || Kind == TKRVCellKind::InputList; }
  bool IsNumeric() const { return Kind == TKRVCellKind::InputField || (Kind == TKRVCellKind::Text && IsNumber); }
  bool IgnoresNegative() const { return Kind == TKRVCellKind::InputField && IgnoreNegative; }
  bool HasConditionalIndent() const { return Kind == TKRVCellKind::InputList && ConditionalIndent; }
  bool SolutionEmpty() const;
  bool ResponseEmpty() const;
  bool IsCorrect() const { return Correct || (SolutionEmpty() && ResponseEmpty()); }

  int SolutionCount() const { return static_cast<int>(Solutions.size()); }
  TKRVSolution& GetSolution(int index) const { return *Solutions.at(index); }
  TKRVSolution& AddSolution(const QString& text);
  int LinkCount() const { return static_cast<int>(links_.size()); }
  TKRVAccountingCell* GetLink(int index) const { return links_.at(index); }
  // The cell leaves its former master first.
  void AddLink(TKRVAccountingCell* cell);
  void RemoveLink(TKRVAccountingCell* cell);
  void RemoveLinkAt(int index);
  void ClearLinks();

  QString GetText() const;
  double EvaluateText() const;
  QString GetListItemText() const;
  QString ResponseText() const;
  QString DisplayText() const;
  QString SourceText() const;
  QString GetSolutionText() const;
  QString EffectiveFormat() const;
  // Throws "Invalid number" unless the trimmed response is one plain number.
  double ParseResponse() const;
  // The tolerance expression's value; 0 when empty or on any error.
  double ToleranceValue() const;

  // 0 right, 5 wrong, 6 wrong with the table's check message set; sets Correct.
  int CheckCell();
  int CheckValue(TKRVSolution& solution, double tol);

  void ReadXML(const xml::Element& element);
  void WriteXML(xml::Element element) const;
  // The attributes WriteXML gives the cell, in their order.
  QList<QPair<QString, QString>> XmlAttributes() const;
  // Written as an empty slot: no attributes and no solutions.
  // A cell with links writes them: its addresses need not be found to know it.
  bool WrittenEmpty() const { return links_.empty() && Solutions.empty() && XmlAttributes().isEmpty(); }

 private:
  const QStringList* NamedList() const;
  QString ListText(int item) const;

  std::vector<TKRVAccountingCell*> links_;
};

class TKRVAccountingRow {
 public:
  explicit TKRVAccountingRow(TKRVAccountingTable* table) : Table(table) {}
  TKRVAccountingTable* Table;
  std::vector<std::unique_ptr<TKRVAccountingCell>> Cells;  // one slot per column
};

// The accounting table ("acctable"): a small ledger of columns and rows whose cells are
// fixed texts, computed numbers, typed numbers or choices from named lists.
class TKRVAccountingTable : public TKRVInputObject, public TKRVAccountingTableFacts {
 public:
  struct NamedList {
    QString name;
    QStringList items;
  };

  TKRVAccountingTable();
  ~TKRVAccountingTable() override;

  std::vector<std::unique_ptr<TKRVAccountingColumn>> Columns;
  std::vector<std::unique_ptr<TKRVAccountingRow>> Rows;
  std::vector<NamedList> Lists;
  int DlgW = 0;
  int DlgH = 0;
  QString Format = QStringLiteral("(#,###)");
  QString CheckMessage;
  TKRVAccountingCell* MessageCell = nullptr;
  bool AllowDollar = true;
  bool AllowNegParen = true;
  rtl::Color BackColor = rtl::clWhite;
  int BorderWidth = 0;
  rtl::Color BorderColor = rtl::clWhite;

  int ColCount() const { return static_cast<int>(Columns.size()); }
  int RowCount() const { return static_cast<int>(Rows.size()); }
  int CellCount() const { return ColCount() * RowCount(); }
  TKRVAccountingCell* GetCell(int col, int row) const;
  TKRVAccountingCell* CellByIndex(int index) const;
  TKRVAccountingCell* CellAt(const QString& address) const;
  // A negative index appends.
  TKRVAccountingRow& AddRow(int index = -1);
  TKRVAccountingColumn& AddColumn(int index = -1);
  TKRVAccountingCell& EnsureCell(int col, int row);
  int ListCount() const { return static_cast<int>(Lists.size()); }
  NamedList& GetList(int index) { return Lists.at(index); }
  // First list of that (trimmed) name in any letter case; null when none.
  const QStringList* FindList(const QString& name) const;
  NamedList& NewList();
  bool HasInputCells() const;
  QString ExpandText(const QString& text) const;

  void PairGroupedCells();
  void PairLinkedCells(TKRVAccountingCell& responder);
  // Handlers of the feedback conditions: "@B3", "@B3.iscorrect", "@B3.abs"...
  Variant CellReferenceValue(const QString& reference, const QString& property) const;
  static void CheckCellReference(const QString& reference, const QString& property);
  // A condition with cell references, as the table's messages evaluate it.
  bool ConditionHolds(const QString& condition);

  // TKRVAccountingTableFacts
  QString GetInstructions(const std::vector<TKRVNamedObject*>& tables, bool testMode) override;

  // TKRVNamedObject / TKRVInputObject
  int DefaultPoints() override;
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void Generate() override {}
  void Clear() override;
  bool IsEmpty(TKRVControlInfo& info) override;
  int CheckAnswer(TKRVControlInfo& info) override;
  void StoreResponse(TKRVControlInfo&) override {}
  void ShowCorrectAnswer(TKRVControlInfo& info) override;
  void ClearAnswer(TKRVControlInfo& info) override;
  xml::Element SaveState(xml::Element node) override;
  void LoadState(const xml::Element& data) override;
  void AddFormats(QStringList& formats) override;
  void GetResponse(Variant& value) override;
  void GetOutput(Variant& value) override;
  // A message whose condition reads the cells ("@B3.iscorrect").
  std::unique_ptr<TKRVMessage> CreateMessage() override;

  // The control: an accounting grid (the answer control, or with "output" or
  // "response" a display), a "Cannot be printed" label for any other property.
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;
  // An answer control: a grid that is no display, of a table with input cells, not done.
  bool TakesPart(TKRVControlInfo& info) override;
  void Finish(TKRVControlInfo& info) override;
  QWidget* GetWinControl(TKRVControlInfo& info) override;
  void GetMarkerOffset(QWidget* control, int& offset, bool& found) override;

 private:
  void ReadColumns(const xml::Element& element);
  void ReadRows(const xml::Element& element);
  void ReadLists(const xml::Element& element);
  void ResolveLinks();
  void DropLinksToCellsWrittenEmpty();
  void Log(const QString& line) const;
};

}  // namespace krv
