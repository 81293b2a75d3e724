/*
 * Holds an accounting table as rows of cell slots, reads and writes it as XML, and keeps the
 * author's solutions apart from the student's responses. Reading goes columns first, then rows and
 * lists, and only then turns link addresses into pointers between cells, since a link may name a
 * cell further down. A slot may be null, which stands for an empty cell, so code that walks the
 * table checks what it gets. Cells find their row and table through the Row pointer and ask the
 * table for formats, named lists and the problem that expands text. Links are raw pointers held at
 * both ends, and the cell methods keep the two ends in step.
 */
#include "answers/accounting_table.h"

#include <algorithm>
#include <cmath>

#include "core/number_mask.h"
#include "core/text_tokenizer.h"
#include "core/variant.h"
#include "document/problem.h"
#include "document/reference_expansion.h"
#include "document/xml_readers.h"
#include "platform/errors.h"
#include "platform/exception_message.h"
#include "platform/rtl/float_format.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/trim.h"
#include "platform/xml/kept_keywords.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

// The last resort of EffectiveFormat, when the cell, its column and the table give no format.
const QString kDefaultNumberFormat = QStringLiteral("$(#,###.##)");

// The position of a word is the numeric value of the cell kind: ReadXML casts the index to the
// enum and XmlAttributes casts it back. Reordering the words without the enum would change the
// meaning of saved tables.
const QStringList& KindWords() {
  static const QStringList words{"text", "lookup", "inputfield", "inputlist"};
  return words;
}
const QStringList& UnderlineWords() {
  static const QStringList words{"none", "single", "double"};
  return words;
}
// Indexed by the alignment enum in the same way as the kind words.
const QStringList& TableAlignWords() {
  static const QStringList words{"Left", "Right", "Center"};
  return words;
}

// Text made of blanks counts as blank too, so a format or solution of spaces is treated as not
// given.
bool IsBlankCell(const QString& text) { return rtl::Trim(text).isEmpty(); }

// Lets ReadRows tell a cell that carries only solutions from an empty slot, as neither has
// attributes.
bool HasSolutionChild(const xml::Element& cell) {
  for (const xml::Element& child : cell.childElements())
    if (SameXmlName(child.name(), "solution")) return true;
  return false;
}

}  // namespace

// ---- Cell addresses ----

QString CellAddress(int col, int row) {
  // Letters run A to Z, then AA, with no zero digit, hence the "- 1" in the step. Column 27 gives
  // B (27 % 26 = 1), then 27 / 26 - 1 = 0 gives A, so column 27 in row 0 is "AB1".
  QString letters;
  for (int c = col; c >= 0; c = c / 26 - 1) letters.prepend(QChar(u'A' + c % 26));
  return letters + QString::number(row + 1);
}

// The reverse of CellAddress, in either letter case. Text shorter than two characters returns
// false and leaves pos alone, while other malformed text throws, so a caller must handle both;
// CellAt turns both into null. The result is not checked against the size of the table.
bool DecodeCellAddress(const QString& text, TKRVCellPos& pos) {
  if (text.size() < 2) return false;
  const QString upper = text.toUpper();
  if (upper[0] < u'A' || upper[0] > u'Z') throw KrvError("First character of cell address must be A-Z");
  int i = 0;
  int col = 0;
  // The limit on col stops a long run of letters from overflowing the int; the letters left over
  // then fail the row number test below.
  while (i < upper.size() && upper[i] >= u'A' && upper[i] <= u'Z' && col < 100000) {
    // A counts as 1 here, not 0: "AA10" gives 1, then 1 * 26 + 1 = 27, and the "- 1" below makes
    // it column 26, row 9.
    col = col * 26 + (upper[i].unicode() - u'A' + 1);
    ++i;
  }
  bool ok = false;
  const int number = upper.mid(i).toInt(&ok);
  // toInt also takes a sign, so the first character after the letters must itself be a digit:
  // "A-3" is refused.
  if (!ok || i == upper.size() || !upper[i].isDigit()) throw KrvError("Invalid cell row number");
  pos.col = col - 1;
  pos.row = number - 1;
  return true;
}

// ---- Cells ----

TKRVAccountingCell::TKRVAccountingCell(TKRVAccountingRow* row) : Row(row) {}

// Unhooks the cell from its master and from the cells it links to. Rows are destroyed one cell
// after another, and without this the cells still alive would be left with pointers to a dead one.
TKRVAccountingCell::~TKRVAccountingCell() {
  if (LinkMaster) LinkMaster->RemoveLink(this);
  ClearLinks();
}

// Needs a Row that belongs to a table; there is no null check, and most of the cell's text and
// format methods come through here.
TKRVAccountingTable& TKRVAccountingCell::Table() const { return *Row->Table; }

// Found by searching the row, so it stays right after columns are inserted, at the cost of a scan
// for each call. Gives -1 when the row does not hold the cell.
int TKRVAccountingCell::ColIndex() const {
  const auto& cells = Row->Cells;
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i].get() == this) return static_cast<int>(i);
  return -1;
}

int TKRVAccountingCell::RowIndex() const {
  const auto& rows = Table().Rows;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].get() == Row) return static_cast<int>(i);
  return -1;
}

// The cell's own Kind picks the test, but the value tested is the partner's when there is one.
// Cells that take no input are not reported as empty.
bool TKRVAccountingCell::SolutionEmpty() const {
  const TKRVAccountingCell& target = Partner ? *Partner : *this;
  if (Kind == TKRVCellKind::InputField) return IsBlankCell(target.GetText());
  if (Kind == TKRVCellKind::InputList) return target.ListItem < 0;
  return false;
}

// Looks at the student's side only, and at this cell alone: unlike SolutionEmpty it does not go to
// the partner.
bool TKRVAccountingCell::ResponseEmpty() const {
  if (Kind == TKRVCellKind::InputField) return IsBlankCell(Response);
  if (Kind == TKRVCellKind::InputList) return ResponseItem < 0;
  return false;
}

// The solution lives on the heap, so the reference stays good when the vector grows, until that
// solution is removed.
TKRVSolution& TKRVAccountingCell::AddSolution(const QString& text) {
  auto solution = std::make_unique<TKRVSolution>(Table().Problem(), text);
  solution->EmptyIsZero = true;
  solution->ExpandReferences = true;
  Solutions.push_back(std::move(solution));
  return *Solutions.back();
}

// A cell has at most one master: linking it here takes it away from the former one. Linking the
// same cell again moves it to the end of the list and makes no duplicate. Null and the cell itself
// are ignored.
void TKRVAccountingCell::AddLink(TKRVAccountingCell* cell) {
  if (!cell || cell == this) return;
  if (cell->LinkMaster) cell->LinkMaster->RemoveLink(cell);
  links_.push_back(cell);
  cell->LinkMaster = this;
}

// Does nothing when the cell is not linked from here, so the LinkMaster of a cell that belongs to
// another master is left alone.
void TKRVAccountingCell::RemoveLink(TKRVAccountingCell* cell) {
  const auto found = std::find(links_.begin(), links_.end(), cell);
  if (found == links_.end()) return;
  links_.erase(found);
  cell->LinkMaster = nullptr;
}

void TKRVAccountingCell::RemoveLinkAt(int index) {
  // The back pointer goes first, while the entry that leads to the cell is still in the list.
  links_.at(index)->LinkMaster = nullptr;
  links_.erase(links_.begin() + index);
}

void TKRVAccountingCell::ClearLinks() {
  for (TKRVAccountingCell* cell : links_) cell->LinkMaster = nullptr;
  links_.clear();
}

// For an input field the first solution takes precedence over Text, which serves only while there
// are no solutions.
QString TKRVAccountingCell::GetText() const {
  if (Kind == TKRVCellKind::InputField && !Solutions.empty()) return Solutions.front()->Text();
  return Text;
}

// Builds a new expression on each call, so the value follows the current state of the problem. An
// exception from the expression passes to the caller.
double TKRVAccountingCell::EvaluateText() const {
  TKRVExpression holder = TKRVExpression::CreateDefault(Table().Problem());
  holder.SetText(GetText());
  return holder.Evaluate().toDouble();
}

const QStringList* TKRVAccountingCell::NamedList() const { return Table().FindList(ListName); }

// An unknown list and an index outside it both give an empty string, so the -1 of "nothing chosen"
// needs no test by the caller.
QString TKRVAccountingCell::ListText(int item) const {
  const QStringList* list = NamedList();
  if (!list || item < 0 || item >= list->size()) return {};
  return Table().ExpandText(list->at(item));
}

QString TKRVAccountingCell::GetListItemText() const { return ListText(ListItem); }

QString TKRVAccountingCell::ResponseText() const {
  if (Kind == TKRVCellKind::InputList) return ListText(ResponseItem);
  if (Kind == TKRVCellKind::InputField) return Response;
  return {};
}

// An input field gives an empty string here, since its content is the student's response and comes
// from ResponseText. For an input list this is the author's item, not the student's.
QString TKRVAccountingCell::DisplayText() const {
  switch (Kind) {
    case TKRVCellKind::Text:
      return Table().ExpandText(GetText());
    case TKRVCellKind::Lookup:
    case TKRVCellKind::InputList:
      return GetListItemText();
    default:
      return {};
  }
}

// Unlike DisplayText, leaves the references in a cell's own text unexpanded and gives an input
// field's solution text. List items still come back expanded.
QString TKRVAccountingCell::SourceText() const {
  if (Kind == TKRVCellKind::Lookup || Kind == TKRVCellKind::InputList) return GetListItemText();
  return GetText();
}

// The nearest format that is not blank wins: cell, column, table, default. A cell without one in a
// column set to "#.#" gets "#.#", whatever the table says. The column index is checked first
// because ColIndex may return -1.
QString TKRVAccountingCell::EffectiveFormat() const {
  if (!IsBlankCell(Format)) return Format;
  const int col = ColIndex();
  if (col >= 0 && col < Table().ColCount() && !IsBlankCell(Table().Columns[col]->Format)) return Table().Columns[col]->Format;
  if (!IsBlankCell(Table().Format)) return Table().Format;
  return kDefaultNumberFormat;
}

// An input field gives its solutions formatted one by one and joined with semicolons, so 5 and 7
// without a problem come out as "5;7". Other kinds format the value of their text.
QString TKRVAccountingCell::GetSolutionText() const {
  TKRVProblem* problem = Table().Problem();
  auto format = [&](double value) {
    return problem ? problem->FormatNumber(EffectiveFormat(), value) : rtl::FloatToStr(value);
  };
  if (Kind != TKRVCellKind::InputField) return format(EvaluateText());
  if (SolutionEmpty()) return {};
  QStringList pieces;
  for (const auto& solution : Solutions) pieces << format(solution->Evaluate().toDouble());
  return pieces.join(u';');
}

// Turns the typed response into a number, with the table's options and the problem's settings
// deciding which notations are accepted. Throws when the text is not a plain number under those
// flags, so callers must be ready for an exception.
double TKRVAccountingCell::ParseResponse() const {
  const TKRVProblem* problem = Table().Problem();
  int flags = TQXEqTextParser::kCommaNumbers | TQXEqTextParser::kMinus;
  if (Table().AllowDollar) flags |= TQXEqTextParser::kDollarNumbers;
  if (Table().AllowNegParen) flags |= TQXEqTextParser::kNegParens;
  if (problem && problem->SICommaFormatting()) flags |= TQXEqTextParser::kSIComma;
  if (problem && problem->SICommaDecimal()) flags |= TQXEqTextParser::kSICommaDecimal;
  const QString format = EffectiveFormat();
  const qsizetype point = format.indexOf(u'.');
  // Only the part of the format before the point is searched, or the whole format when it has no
  // point. "$(#,###.##)" has a "#" there and leaves the flag off; ".##" has nothing before the
  // point and turns it on.
  if (!format.left(point < 0 ? format.size() : point).contains(u'#')) flags |= TQXEqTextParser::kLeadingPoint;
  const auto currency = static_cast<TQXEqCurrency>(problem ? problem->Currency() : 0);
  const QString text = rtl::Trim(Response);
  double value = 0;
  if (!TQXEqTextParser::IsPlainNumber(text, currency, flags, value)) throw KrvError("Invalid number");
  return value;
}

// Falls back to 0 both when no tolerance is given and when its expression fails, so a bad
// tolerance does not raise out of this method.
double TKRVAccountingCell::ToleranceValue() const {
  if (Tolerance.isEmpty()) return 0;
  try {
    TKRVExpression holder = TKRVExpression::CreateDefault(Table().Problem());
    holder.SetText(Tolerance);
    return holder.Evaluate().toDouble();
  } catch (const std::exception&) {
    return 0;
  }
}

// ---- Cell XML ----

void TKRVAccountingCell::ReadXML(const xml::Element& element) {
  // The defaults given here must agree with the values XmlAttributes leaves out, or a cell would
  // change when saved and read again.
  Text = element.attribute(u"text");
  Kind = static_cast<TKRVCellKind>(Keywords.Read(u"type", element.attribute(u"type"), KindWords(), 0));
  ListName = element.attribute(u"list");
  // -1 means no item chosen; 0 is already the first item of the list.
  ListItem = XmlStrToInt(element.attribute(u"listitem"), -1);
  Indent = XmlStrToInt(element.attribute(u"indent"), 0);
  ConditionalIndent = XmlStrToBool(element.attribute(u"conditionalindent"), false);
  Underline = Keywords.Read(u"underline", element.attribute(u"underline"), UnderlineWords(), 0);
  Bold = XmlStrToBool(element.attribute(u"bold"), false);
  Italic = XmlStrToBool(element.attribute(u"italic"), false);
  Align = static_cast<TKRVCellAlign>(Keywords.Read(u"align", element.attribute(u"align"), TableAlignWords(), 0));
  ShowEll = XmlStrToBool(element.attribute(u"showell"), false);
  Format = element.attribute(u"format");
  IsNumber = XmlStrToBool(element.attribute(u"isnumber"), false);
  IgnoreNegative = XmlStrToBool(element.attribute(u"ignorenegative"), false);
  Group = element.attribute(u"group");
  // Only the text is kept at this point. The cells it names may not have been read yet, so
  // ResolveLinks makes the links once the table is complete.
  LinksText = element.attribute(u"links");
  Fill = XmlStrToColor(element.attribute(u"fill"), rtl::clNone);
  BorderColor = XmlStrToColor(element.attribute(u"bordercolor"), rtl::clBlack);
  ColSpan = XmlStrToInt(element.attribute(u"colspan"), 0);
  Tolerance = element.attribute(u"tolerance");
  const QString border = element.attribute(u"border");
  // Reset before parsing, so a border that fails to parse leaves none rather than the previous
  // one.
  Border = {};
  if (!border.isEmpty()) {
    // A bad border must not cost the author the whole table.
    try {
      Border = StrToRect(border);
    } catch (const std::exception& error) {
      if (TKRVProblem* problem = Table().Problem()) problem->AddWarning(ExceptionMessage(error));
    }
  }
  Solutions.clear();
  for (const xml::Element& child : element.childElements()) {
    if (!SameXmlName(child.name(), "solution")) {
      UnreadPartsScope::KeepChild(child);
      continue;
    }
    // The solution is added first because it is loaded in place, and taken out again if it proves
    // blank. The reference is dead after pop_back and must not be used past that line.
    TKRVSolution& solution = AddSolution({});
    solution.LoadFromXML(child);
    if (IsBlankCell(solution.Text())) Solutions.pop_back();
  }
  // Brings Text and the solutions of an input field into line. With solutions, Text becomes the
  // first one; with only a text of "100", a single solution "100" is made from it; a text of
  // spaces is cleared so that it is not written back.
  if (Kind != TKRVCellKind::InputField) return;
  if (!Solutions.empty()) {
    Text = Solutions.front()->Text();
  } else if (!IsBlankCell(Text)) {
    AddSolution(Text);
  } else {
    Text.clear();
  }
}

// Solutions are written whatever the kind of the cell, so a cell without attributes may still have
// children; ReadRows allows for that.
void TKRVAccountingCell::WriteXML(xml::Element element) const {
  for (const auto& [name, value] : XmlAttributes()) element.setAttribute(name, value);
  for (const auto& solution : Solutions) solution->SaveToXML(element.appendElement(QStringLiteral("solution")));
}

// Lists only what differs from the defaults of ReadXML, so a plain cell yields an empty list.
QList<QPair<QString, QString>> TKRVAccountingCell::XmlAttributes() const {
  QList<QPair<QString, QString>> attributes;
  auto set = [&attributes](const char* name, const QString& value) { attributes.append({QLatin1String(name), value}); };
  auto setFlag = [&set](const char* name, bool on) {
    if (on) set(name, QStringLiteral("1"));
  };
  auto setWord = [&](const char* name, const QStringList& words, int value, int leftOut) {
    // An empty result from Written leaves the attribute out.
    if (const auto text = Keywords.Written(QString::fromLatin1(name), words, value, leftOut)) set(name, *text);
  };
  setWord("type", KindWords(), static_cast<int>(Kind), static_cast<int>(TKRVCellKind::Text));
  // Text and tolerance go out for text cells and input fields, list, item and group for the two
  // list kinds. What a cell holds for the other group of kinds is not saved.
  if (Kind == TKRVCellKind::Text || Kind == TKRVCellKind::InputField) {
    if (!Text.isEmpty()) set("text", Text);
    if (!Tolerance.isEmpty()) set("tolerance", Tolerance);
  } else {
    if (!ListName.isEmpty()) set("list", ListName);
    if (ListItem >= 0) set("listitem", QString::number(ListItem));
    if (!IsBlankCell(Group)) set("group", rtl::Trim(Group));
  }
  if (Indent > 0) set("indent", QString::number(Indent));
  setFlag("conditionalindent", ConditionalIndent);
  setWord("underline", UnderlineWords(), Underline, 0);
  setFlag("bold", Bold);
  setFlag("italic", Italic);
  setWord("align", TableAlignWords(), static_cast<int>(Align), static_cast<int>(TKRVCellAlign::Left));
  setFlag("showell", ShowEll);
  if (!Format.isEmpty()) set("format", Format);
  setFlag("isnumber", IsNumber);
  setFlag("ignorenegative", IgnoreNegative);
  if (Fill != rtl::clNone) set("fill", rtl::ColorToString(Fill));
  if (BorderColor != rtl::clBlack) set("bordercolor", rtl::ColorToString(BorderColor));
  if (ColSpan != 0) set("colspan", QString::number(ColSpan));
  if (Border != RectQuad{}) set("border", RectToStr(Border));
  // Built from the live links, not from LinksText, so an address that matched no cell when the
  // table was read is not written again.
  if (!links_.empty()) {
    QStringList addresses;
    for (const TKRVAccountingCell* cell : links_) addresses << cell->Address();
    set("links", addresses.join(u','));
  }
  return attributes;
}

// ---- Table ----

TKRVAccountingTable::TKRVAccountingTable()
    : TKRVInputObject(ObjectKind::AccountingTable, QStringLiteral("acctable")) {
  // A new table is one column by one row, and its single slot is null until EnsureCell fills it.
  AddColumn();
  AddRow();
}

TKRVAccountingTable::~TKRVAccountingTable() = default;

// Null means either an index outside the table or an empty slot; callers can't tell the two apart.
TKRVAccountingCell* TKRVAccountingTable::GetCell(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount()) return nullptr;
  return Rows[row]->Cells[col].get();
}

// Counts along the rows: with 3 columns, index 7 is column 1 of row 2. The check for no columns
// prevents a division by zero.
TKRVAccountingCell* TKRVAccountingTable::CellByIndex(int index) const {
  if (ColCount() == 0) return nullptr;
  return GetCell(index % ColCount(), index / ColCount());
}

TKRVAccountingCell* TKRVAccountingTable::CellAt(const QString& address) const {
  TKRVCellPos pos;
  try {
    if (!DecodeCellAddress(address, pos)) return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
  return GetCell(pos.col, pos.row);
}

// Gives the row as many null slots as there are columns, a match GetCell relies on when it checks
// the column against ColCount alone. An index out of range appends.
TKRVAccountingRow& TKRVAccountingTable::AddRow(int index) {
  auto row = std::make_unique<TKRVAccountingRow>(this);
  row->Cells.resize(Columns.size());
  if (index < 0 || index > RowCount()) index = RowCount();
  return **Rows.insert(Rows.begin() + index, std::move(row));
}

TKRVAccountingColumn& TKRVAccountingTable::AddColumn(int index) {
  if (index < 0 || index > ColCount()) index = ColCount();
  // Existing rows get a null slot at the same index, so the cells to the right move along with
  // their columns.
  for (auto& row : Rows) row->Cells.insert(row->Cells.begin() + index, nullptr);
  return **Columns.insert(Columns.begin() + index, std::make_unique<TKRVAccountingColumn>(this));
}

// Fills a null slot on first use and returns the same cell afterwards. The position must already
// exist: the table is not enlarged.
TKRVAccountingCell& TKRVAccountingTable::EnsureCell(int col, int row) {
  auto& slot = Rows.at(row)->Cells.at(col);
  if (!slot) slot = std::make_unique<TKRVAccountingCell>(Rows[row].get());
  return *slot;
}

// Ignores letter case and the blanks around the name asked for; the first of several lists with
// one name wins. The pointer leads into Lists, so don't keep it across a change to the lists.
const QStringList* TKRVAccountingTable::FindList(const QString& name) const {
  const QString trimmed = rtl::Trim(name);
  if (trimmed.isEmpty()) return nullptr;
  for (const NamedList& list : Lists)
    if (list.name.compare(trimmed, Qt::CaseInsensitive) == 0) return &list.items;
  return nullptr;
}

// Takes the lowest free number: with List1 and List3 present the new one is List2. Use the
// reference before adding another list, which may move the entries.
TKRVAccountingTable::NamedList& TKRVAccountingTable::NewList() {
  for (int n = 1;; ++n) {
    const QString name = QStringLiteral("List%1").arg(n);
    const bool taken = std::any_of(Lists.begin(), Lists.end(),
                                   [&](const NamedList& list) { return list.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (!taken) {
      Lists.push_back({name, {}});
      return Lists.back();
    }
  }
}

bool TKRVAccountingTable::HasInputCells() const {
  for (int i = 0; i < CellCount(); ++i)
    if (const TKRVAccountingCell* cell = CellByIndex(i); cell && cell->IsInput()) return true;
  return false;
}

// Without a problem there is nothing to resolve references against, and the text comes back as it
// is.
QString TKRVAccountingTable::ExpandText(const QString& text) const {
  return Problem() ? Problem()->ExpandTextEx(text, 8) : text;
}

void TKRVAccountingTable::Log(const QString& line) const {
  if (Problem()) Problem()->Log(line);
}

// One point for each input cell that has a solution: four input cells, one of them with a blank
// solution, give 3.
int TKRVAccountingTable::DefaultPoints() {
  int points = 0;
  for (int i = 0; i < CellCount(); ++i)
    if (const TKRVAccountingCell* cell = CellByIndex(i); cell && cell->IsInput() && !cell->SolutionEmpty()) ++points;
  return points;
}

// Collects the formats set on the table, its columns and its cells, trimmed. Duplicates stay in
// the list, and the built-in default is not added.
void TKRVAccountingTable::AddFormats(QStringList& formats) {
  auto add = [&formats](const QString& format) {
    if (!IsBlankCell(format)) formats << rtl::Trim(format);
  };
  add(Format);
  for (const auto& column : Columns) add(column->Format);
  for (int i = 0; i < CellCount(); ++i)
    if (const TKRVAccountingCell* cell = CellByIndex(i)) add(cell->Format);
}

// Both give an empty value: the responses are held cell by cell and travel through SaveState and
// LoadState.
void TKRVAccountingTable::GetResponse(Variant& value) { value = Variant(); }
void TKRVAccountingTable::GetOutput(Variant& value) { value = Variant(); }

// Leaves no rows or columns at all, unlike the constructor, so add them before asking for a cell.
void TKRVAccountingTable::Clear() {
  TKRVInputObject::Clear();
  Rows.clear();
  Columns.clear();
  Lists.clear();
  MessageCell = nullptr;
}

// ---- Table XML ----

void TKRVAccountingTable::ReadXML(const xml::Element& element) {
  // Reset together with the rows, since it would otherwise point to a cell that the next line
  // destroys.
  MessageCell = nullptr;
  Rows.clear();
  Columns.clear();
  DlgW = XmlStrToInt(element.attribute(u"dlgw"), 0);
  DlgH = XmlStrToInt(element.attribute(u"dlgh"), 0);
  Format = element.attribute(u"format");
  AllowDollar = XmlStrToBool(element.attribute(u"allowdollar"), false);
  AllowNegParen = XmlStrToBool(element.attribute(u"allownegparen"), false);
  BackColor = XmlStrToColor(element.attribute(u"backcolor"), rtl::clWhite);
  BorderColor = XmlStrToColor(element.attribute(u"bordercolor"), rtl::clWhite);
  BorderWidth = XmlStrToInt(element.attribute(u"borderwidth"), 0);
  TKRVInputObject::ReadXML(element);
  const std::vector<xml::Element> children = element.childElements();
  // The rows need the column count, whatever order the file gives them in.
  for (const xml::Element& child : children)
    if (SameXmlName(child.name(), "columns")) ReadColumns(child);
  // Children that neither this method nor the answer parts read are kept rather than dropped.
  for (const xml::Element& child : children) {
    if (SameXmlName(child.name(), "rows")) ReadRows(child);
    else if (SameXmlName(child.name(), "lists")) ReadLists(child);
    else if (!SameXmlName(child.name(), "columns") && !TKRVAnswerParts::ReadsChild(child.name()))
      UnreadPartsScope::KeepChild(child);
  }
  // Guarantees at least one column and one row. If the file had rows but no columns, AddColumn
  // gives those rows their first slot here.
  if (Columns.empty()) AddColumn();
  if (Rows.empty()) AddRow();
  // The order matters: links need the finished grid, and the clean-up needs the links.
  ResolveLinks();
  DropLinksToCellsWrittenEmpty();
}

void TKRVAccountingTable::ReadColumns(const xml::Element& element) {
  for (const xml::Element& child : element.childElements()) {
    if (!SameXmlName(child.name(), "col")) {
      UnreadPartsScope::KeepChild(child);
      continue;
    }
    TKRVAccountingColumn& column = AddColumn();
    const int width = XmlStrToInt(child.attribute(u"width"), 0);
    // A positive "width" wins over "widthm" and is converted at 11 units to one "m": 165 becomes
    // 15, which is also the default. WriteXML writes only "widthm".
    column.WidthM = width > 0 ? width / 11.0 : XmlStrToFloat(child.attribute(u"widthm"), 15);
    column.Format = child.attribute(u"format");
    UnreadPartsScope::KeepChildren(child);
  }
}

void TKRVAccountingTable::ReadRows(const xml::Element& element) {
  for (const xml::Element& child : element.childElements()) {
    if (!SameXmlName(child.name(), "row")) {
      UnreadPartsScope::KeepChild(child);
      continue;
    }
    TKRVAccountingRow& row = AddRow();
    // Counts cell elements only, so foreign elements between them don't shift the columns. A row
    // with fewer cells than columns keeps null in the remaining slots.
    size_t slot = 0;
    for (const xml::Element& cellElement : child.childElements()) {
      if (!SameXmlName(cellElement.name(), "cell")) {
        UnreadPartsScope::KeepChild(cellElement);
        continue;
      }
      if (slot >= row.Cells.size()) {
        KeywordWarningScope::Say(QStringLiteral("A cell past the %1 columns of %2: it is saved as written")
                                     .arg(row.Cells.size())
                                     .arg(Name()));
        // The warning has just been given above, hence AlreadyLogged.
        UnreadPartsScope::KeepChild(cellElement, KeptChildLine::AlreadyLogged);
        continue;
      }
      // What the writer gives a cell that has solutions and nothing else is a cell too.
      if (cellElement.attributeCount() > 0 || HasSolutionChild(cellElement)) {
        row.Cells[slot] = std::make_unique<TKRVAccountingCell>(&row);
        // Read once the cell has its row, because reading asks the table for its problem.
        row.Cells[slot]->ReadXML(cellElement);
      } else {
        // Written back as an empty slot, which takes what it held.
        for (const xml::Element& unread : cellElement.childElements()) UnreadPartsScope::KeepChild(unread);
      }
      // An empty cell uses up its slot as well: if the first of three is empty, the second still
      // lands in column 1.
      ++slot;
    }
  }
}

// Item order matters, because ListItem and ResponseItem are zero-based positions in the list.
void TKRVAccountingTable::ReadLists(const xml::Element& element) {
  Lists.clear();
  for (const xml::Element& child : element.childElements()) {
    if (!SameXmlName(child.name(), "list")) {
      UnreadPartsScope::KeepChild(child);
      continue;
    }
    NamedList& list = NewList();
    // Replaces the generated name with the one from the file. A list left with a blank name can't
    // be reached through FindList.
    list.name = child.attribute(u"name");
    for (const xml::Element& item : child.childElements()) {
      if (SameXmlName(item.name(), "item")) {
        list.items << item.attribute(u"text");
        UnreadPartsScope::KeepChildren(item);
      } else {
        UnreadPartsScope::KeepChild(item);
      }
    }
  }
}

void TKRVAccountingTable::ResolveLinks() {
  // Old links go first in a separate pass, as clearing inside the loop below could undo links just
  // made.
  for (int i = 0; i < CellCount(); ++i)
    if (TKRVAccountingCell* cell = CellByIndex(i)) cell->ClearLinks();
  for (int i = 0; i < CellCount(); ++i) {
    TKRVAccountingCell* cell = CellByIndex(i);
    if (!cell || cell->LinksText.isEmpty()) continue;
    // Addresses that match no cell are skipped. If two cells name the same target, the later one
    // by rows gets it, since AddLink moves the target to its new master.
    for (const QString& piece : rtl::SplitCommaText(cell->LinksText))
      if (TKRVAccountingCell* linked = CellAt(piece)) cell->AddLink(linked);
  }
}

// A cell that holds nothing but defaults is written as an empty slot, and reads back
// as one: a link to it is dropped at once (which may leave its master with nothing to
// write in turn, and its link dropped after it), so that a saved table reads back as it
// was saved. Each cell is looked at once, and again only when it lost a link.
void TKRVAccountingTable::DropLinksToCellsWrittenEmpty() {
  std::vector<TKRVAccountingCell*> lostLinks;
  const auto dropEmptyLinks = [&](TKRVAccountingCell& master) {
    bool dropped = false;
    // Goes backwards because RemoveLinkAt shifts the entries after k.
    for (int k = master.LinkCount() - 1; k >= 0; --k) {
      TKRVAccountingCell* linked = master.GetLink(k);
      if (!linked->WrittenEmpty()) continue;
      if (Problem())
        Problem()->AddWarning(QStringLiteral("Cell %1 of %2 links to %3, which holds nothing: the link is left out")
                                  .arg(master.Address(), Name(), linked->Address()));
      master.RemoveLinkAt(k);
      dropped = true;
    }
    if (dropped) lostLinks.push_back(&master);
  };
  for (int i = 0; i < CellCount(); ++i)
    if (TKRVAccountingCell* master = CellByIndex(i)) dropEmptyLinks(*master);
  // Follows chains upwards. Say A1 links to B1, which holds only a link to C1, and C1 is empty: B1
  // loses its link and is queued, is then found empty itself, and A1 drops its link to B1. The
  // loop ends because a cell is queued only after losing a link, and no links are added here.
  while (!lostLinks.empty()) {
    TKRVAccountingCell* cell = lostLinks.back();
    lostLinks.pop_back();
    if (cell->LinkMaster && cell->WrittenEmpty()) dropEmptyLinks(*cell->LinkMaster);
  }
}

void TKRVAccountingTable::WriteXML(xml::Element element) {
  TKRVInputObject::WriteXML(element);
  auto set = [&element](const char* name, const QString& value) { element.setAttribute(QLatin1String(name), value); };
  set("dlgw", QString::number(DlgW));
  set("dlgh", QString::number(DlgH));
  if (!Format.isEmpty()) set("format", Format);
  if (AllowDollar) set("allowdollar", QStringLiteral("1"));
  if (AllowNegParen) set("allownegparen", QStringLiteral("1"));
  set("backcolor", rtl::ColorToString(BackColor));
  set("bordercolor", rtl::ColorToString(BorderColor));
  set("borderwidth", QString::number(BorderWidth));
  xml::Element lists = element.appendElement(QStringLiteral("lists"));
  for (const NamedList& list : Lists) {
    xml::Element listElement = lists.appendElement(QStringLiteral("list"));
    listElement.setAttribute(QStringLiteral("name"), list.name);
    for (const QString& item : list.items)
      listElement.appendElement(QStringLiteral("item")).setAttribute(QStringLiteral("text"), item);
  }
  xml::Element columns = element.appendElement(QStringLiteral("columns"));
  for (const auto& column : Columns) {
    xml::Element col = columns.appendElement(QStringLiteral("col"));
    col.setAttribute(QStringLiteral("widthm"), rtl::FloatToStr(column->WidthM));
    if (!column->Format.isEmpty()) col.setAttribute(QStringLiteral("format"), column->Format);
  }
  xml::Element rows = element.appendElement(QStringLiteral("rows"));
  for (const auto& row : Rows) {
    xml::Element rowElement = rows.appendElement(QStringLiteral("row"));
    for (const auto& cell : row->Cells) {
      // A null slot still gets its element, or the cells after it would be read back one column
      // too far left.
      xml::Element cellElement = rowElement.appendElement(QStringLiteral("cell"));
      if (cell) cell->WriteXML(cellElement);
    }
  }
}

// ---- Student state ----

xml::Element TKRVAccountingTable::SaveState(xml::Element node) {
  xml::Element data = node.appendElement(QStringLiteral("data"));
  for (int r = 0; r < RowCount(); ++r) {
    for (int c = 0; c < ColCount(); ++c) {
      const TKRVAccountingCell* cell = GetCell(c, r);
      if (!cell || !cell->IsInput()) continue;
      const QString value =
          cell->Kind == TKRVCellKind::InputList ? QString::number(cell->ResponseItem) : cell->Response;
      if (value.isEmpty()) continue;
      xml::Element cellElement = data.appendElement(QStringLiteral("cell"));
      cellElement.setAttribute(QStringLiteral("value"), value);
      cellElement.setAttribute(QStringLiteral("row"), QString::number(r));
      cellElement.setAttribute(QStringLiteral("col"), QString::number(c));
    }
  }
  return data;
}

// Changes only the cells named in the data; the others keep the response they have. A position
// outside the table or on an empty slot is skipped, and the cell's present kind decides how the
// value is read.
void TKRVAccountingTable::LoadState(const xml::Element& data) {
  for (const xml::Element& child : data.childElements()) {
    if (!SameXmlName(child.name(), "cell")) continue;
    TKRVAccountingCell* cell =
        GetCell(XmlStrToInt(child.attribute(u"col"), -1), XmlStrToInt(child.attribute(u"row"), -1));
    if (!cell) continue;
    if (cell->Kind == TKRVCellKind::InputField) cell->Response = child.attribute(u"value");
    if (cell->Kind == TKRVCellKind::InputList) cell->ResponseItem = XmlStrToInt(child.attribute(u"value"), -1);
  }
}

// ---- Status-line instructions ----

QString TKRVAccountingTable::GetInstructions(const std::vector<TKRVNamedObject*>& tables, bool testMode) {
  bool lists = false;
  bool fields = false;
  auto collect = [&](const TKRVAccountingTable& table) {
    for (int i = 0; i < table.CellCount(); ++i) {
      const TKRVAccountingCell* cell = table.CellByIndex(i);
      if (!cell) continue;
      lists = lists || cell->Kind == TKRVCellKind::InputList;
      fields = fields || cell->Kind == TKRVCellKind::InputField;
    }
  };
  if (tables.empty()) collect(*this);
  for (TKRVNamedObject* object : tables)
    if (const auto* table = dynamic_cast<const TKRVAccountingTable*>(object)) collect(*table);
  if (lists && fields)
    return testMode ? QStringLiteral("Choose from any list or enter any number in the input fields, then click "
                                     "\"Next Question.\"")
                    : QStringLiteral("Choose from any list or enter any number in the input fields, then click Check "
                                     "Answer.");
  if (lists)
    return testMode ? QStringLiteral("Choose from any drop-down list, then click \"Next Question\" or \"Previous "
                                     "Question.\"")
                    : QStringLiteral("Choose from any drop-down list, then click Check Answer.");
  if (fields)
    return testMode ? QStringLiteral("Enter any number in the edit fields, then click \"Next Question\" or "
                                     "\"Previous Question.\"")
                    : QStringLiteral("Enter any number in the edit fields, then click Check Answer.");
  return {};
}

}  // namespace krv
