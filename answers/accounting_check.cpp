// The accounting table's check: grouped rows matched in any order, cell by cell
// grading, the partial score and the cell references of feedback conditions.
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "answers/accounting_table.h"
#include "core/formatted_number.h"
#include "core/number_mask.h"
#include "core/numeric_routines.h"
#include "core/variant.h"
#include "document/control_info.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "expr/reference_nodes.h"
#include "platform/errors.h"
#include "platform/richtext/rvxml_writer.h"
#include "platform/rtl/trim.h"

namespace krv {

namespace {

// Null when the control is absent, is of another kind or shows a different table, so callers test
// the result before touching the grid.
TKRVAccountingGridAccess* GridAccessOf(const TKRVControlInfo& info, const TKRVAccountingTable& table) {
  auto* grid = dynamic_cast<TKRVAccountingGridAccess*>(info.control.data());
  return grid && grid->ShowsTable(table) ? grid : nullptr;
}

bool IsBlankEntry(const QString& text) { return rtl::Trim(text).isEmpty(); }

// Both directions are set together: grading follows Partner from the responding cell to the cell
// whose solution applies, and feedback conditions follow PartnerOf back.
void Pair(TKRVAccountingCell& responder, TKRVAccountingCell& candidate) {
  responder.Partner = &candidate;
  candidate.PartnerOf = &responder;
}

}  // namespace

// ---- Cells ----

int TKRVAccountingCell::CheckCell() {
  // 0 means right, 5 wrong and 6 an entry or solution that is not a number. Cells that take no
  // input keep 0 and so count as correct.
  int code = 0;
  const TKRVAccountingCell& target = Partner ? *Partner : *this;
  if (Kind == TKRVCellKind::InputField) {
    if (!IsBlankEntry(target.GetText())) {
      const double tol = ToleranceValue();
      // Set before the loop so that a cell without solutions grades as wrong. The first solution
      // that matches ends the search; with no match, the code of the last one tried stands.
      code = 5;
      for (const auto& solution : target.Solutions) {
        code = CheckValue(*solution, tol);
        if (code == 0) break;
      }
    } else {
      code = IsBlankEntry(Response) ? 0 : 5;
    }
  } else if (Kind == TKRVCellKind::InputList) {
    // Both sides are positions in the list, -1 standing for no choice, so leaving the cell open is
    // right when no item is expected.
    code = ResponseItem == target.ListItem ? 0 : 5;
  }
  Correct = code == 0;
  return code;
}

// Grades the response against one solution. A blank solution accepts only a blank response;
// otherwise both sides are read as numbers, and failures are told apart by whose number could not
// be read.
int TKRVAccountingCell::CheckValue(TKRVSolution& solution, double tol) {
  const bool responseBlank = IsBlankEntry(Response);
  if (IsBlankEntry(solution.Text())) return responseBlank ? 0 : 5;
  TKRVAccountingTable& table = Table();
  double r = 0;
  try {
    r = ParseResponse();
  } catch (const std::exception&) {
    if (responseBlank) return 5;
    table.CheckMessage = QStringLiteral("The value entered is not a valid number.");
    table.MessageCell = this;
    return 6;
  }
  double s = 0;
  try {
    s = solution.Evaluate().toDouble();
    if (std::isnan(s)) throw KrvError("Invalid number");  // no value to compare with
  } catch (const std::exception&) {
    // The cell is noted in either mode, so CheckAnswer moves to it when the check fails; the text
    // about the solution is written in preview only.
    table.MessageCell = this;
    TKRVProblem* problem = table.Problem();
    if (problem && problem->PreviewMode()) {
      table.CheckMessage = QStringLiteral("***Defined correct answer is not a valid number");
      return 6;
    }
    return 5;
  }
  // Rounded as the format shows it. The separators stay off: the reading back drops
  // every "," and blank, which would turn a decimal comma into a group separator.
  const TKRVProblem* problem = table.Problem();
  const auto currency = static_cast<TCurrencyType>(problem ? problem->Currency() : 0);
  try {
    // With a format of two decimals a solution of 3.14159 is compared as 3.14, so a response of
    // 3.14 matches without help from the tolerance.
    s = ParseFormattedNumber(FormatByMaskRecord(ParseNumberMask(EffectiveFormat()), currency, s), currency);
  } catch (const std::exception&) {
    // Left unrounded.
  }
  if (FloatsEqual(s, r, tol)) return 0;
  // The sizes are compared with a tolerance of 0: the cell's own tolerance applies only to the
  // comparison with signs.
  if (IgnoresNegative() && FloatsEqual(std::fabs(s), std::fabs(r), 0)) return 0;
  return 5;
}

// ---- Table ----

bool TKRVAccountingTable::IsEmpty(TKRVControlInfo& info) {
  // Empty means that nothing was entered although some input cell expects an answer. If every
  // solution is empty the result is false, and the blank table goes on to be graded, since leaving
  // it blank is then right.
  TKRVAccountingGridAccess* grid = GridAccessOf(info, *this);
  if (!grid) return false;
  if (grid->EditorHasText()) return false;
  bool allSolutionsEmpty = true;
  for (int i = 0; i < CellCount(); ++i) {
    const TKRVAccountingCell* cell = CellByIndex(i);
    if (!cell || !cell->IsInput()) continue;
    if (cell->Kind == TKRVCellKind::InputField && !cell->Response.isEmpty()) return false;
    if (cell->Kind == TKRVCellKind::InputList && cell->ResponseItem >= 0) return false;
    allSolutionsEmpty = allSolutionsEmpty && cell->SolutionEmpty();
  }
  return !allSolutionsEmpty;
}

int TKRVAccountingTable::CheckAnswer(TKRVControlInfo& info) {
  TKRVInputObject::CheckAnswer(info);
  TKRVAccountingGridAccess* grid = GridAccessOf(info, *this);
  // The editor is closed before the emptiness test and the pairing, which read the responses
  // stored in the cells.
  if (grid) grid->CloseEditor();
  CheckMessage.clear();
  MessageCell = nullptr;
  int counted = 0;
  int right = 0;
  int code = 1;
  if (!IsEmpty(info)) {
    code = 0;
    // Must come before the loop, because CheckCell grades against Partner.
    PairGroupedCells();
    for (int i = 0; i < CellCount(); ++i) {
      TKRVAccountingCell* cell = CellByIndex(i);
      if (!cell) continue;
      const int cellCode = cell->CheckCell();
      if (code == 0 && cellCode != 0) code = cellCode;
      if (!cell->IsInput()) continue;
      // A cell that should stay blank counts only when something was entered. With 10 points, four
      // expected answers, three of them right and one stray entry, the score is 10 * 3 / 5 = 6
      // instead of 7.5.
      if (cell->SolutionEmpty()) {
        if (cellCode != 0) ++counted;
        continue;
      }
      ++counted;
      if (cellCode == 0) ++right;
    }
  }
  info.message = rt::escapeRvxmlText(CheckMessage);
  SetCorrect(code == 0);
  // An untouched table scores 0 too, so that a Start Over keeps no old points.
  SetScore(counted < 1 ? 0 : static_cast<double>(GetPoints()) * right / counted);
  if (code != 0 && grid && MessageCell) {
    try {
      grid->MoveToCell(MessageCell->ColIndex(), MessageCell->RowIndex());
    } catch (const std::exception&) {
      // Only a convenience: the check stands.
    }
  }
  return code;
}

void TKRVAccountingTable::PairGroupedCells() {
  for (int i = 0; i < CellCount(); ++i) {
    // Pairs from an earlier check are dropped first, since the search below takes a null Partner
    // to mean a cell not yet handled.
    if (TKRVAccountingCell* cell = CellByIndex(i)) cell->Partner = cell->PartnerOf = nullptr;
  }
  // Each pass settles one group. Responders and candidates are the same cells, so there is a
  // candidate for each responder, all of them leave with a Partner, and the loop ends.
  for (;;) {
    std::vector<TKRVAccountingCell*> group;
    QString name;
    for (int i = 0; i < CellCount(); ++i) {
      TKRVAccountingCell* cell = CellByIndex(i);
      if (!cell || cell->Kind != TKRVCellKind::InputList || cell->Partner || cell->Group.isEmpty()) continue;
      if (group.empty()) name = cell->Group;
      else if (cell->Group.compare(name, Qt::CaseInsensitive) != 0) continue;
      group.push_back(cell);
    }
    if (group.empty()) return;
    std::vector<TKRVAccountingCell*> free = group;
    auto take = [&](TKRVAccountingCell& responder, std::vector<TKRVAccountingCell*>::iterator candidate) {
      Pair(responder, **candidate);
      PairLinkedCells(responder);
      free.erase(candidate);
    };
    // Exact matches go first. With solutions 2, 5, 7 and responses 5, 9, 2, the first row takes
    // the second solution and the third row the first.
    for (TKRVAccountingCell* responder : group) {
      const auto match = std::find_if(free.begin(), free.end(), [&](const TKRVAccountingCell* candidate) {
        return candidate->ListItem == responder->ResponseItem;
      });
      if (match != free.end()) take(*responder, match);
    }
    // Responders without a match take what is left, in order: the 9 above gets solution 7 and is
    // graded wrong.
    for (TKRVAccountingCell* responder : group) {
      if (free.empty()) break;
      if (!responder->Partner) take(*responder, free.begin());
    }
  }
}

// The cells linked to a list cell follow it to the matched row, so an amount is graded against the
// row its list choice belongs to. Links pair by position, up to the shorter of the two.
void TKRVAccountingTable::PairLinkedCells(TKRVAccountingCell& responder) {
  const TKRVAccountingCell* partner = responder.Partner;
  if (!partner) return;
  for (int i = 0; i < responder.LinkCount() && i < partner->LinkCount(); ++i)
    Pair(*responder.GetLink(i), *partner->GetLink(i));
}

// ---- Cell references in feedback conditions ----

Variant TKRVAccountingTable::CellReferenceValue(const QString& reference, const QString& property) const {
  const QString address = reference.startsWith(u'@') ? reference.mid(1) : reference;
  TKRVCellPos pos;
  if (!DecodeCellAddress(address, pos)) return Variant(QString());
  const TKRVAccountingCell* cell = GetCell(pos.col, pos.row);
  if (!cell) return Variant(QString());
  const bool abs = property.compare(u"abs", Qt::CaseInsensitive) == 0;
  // After pairing, an address means the expected row, and the subject is the cell that answered
  // it, wherever it stands. The abs property keeps to the cell at the address itself.
  const TKRVAccountingCell& subject = cell->PartnerOf && !abs ? *cell->PartnerOf : *cell;
  if (property.compare(u"iscorrect", Qt::CaseInsensitive) == 0) return Variant(subject.IsCorrect());
  if (property.compare(u"iswrong", Qt::CaseInsensitive) == 0) return Variant(!subject.IsCorrect());
  switch (cell->Kind) {
    case TKRVCellKind::InputField:
      if (subject.ResponseEmpty()) return VarFormattedFromInt(0, QString());
      return VarFormattedCreate(subject.Response, subject.ParseResponse());
    case TKRVCellKind::InputList:
      return Variant(subject.ResponseText());
    default:
      return Variant(subject.DisplayText());
  }
}

void TKRVAccountingTable::CheckCellReference(const QString& reference, const QString& property) {
  if (property.isEmpty()) return;
  for (const char* known : {"abs", "iswrong", "iscorrect"})
    if (property.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) return;
  throw KrvError(QStringLiteral("Invalid property <%1> for <%2>.").arg(property, reference));
}

bool TKRVAccountingTable::ConditionHolds(const QString& condition) {
  // The two handlers share the work: one checks the property name of a reference, the other
  // supplies its value.
  TKRVExpression expression = TKRVExpression::CreateDefault(Problem());
  expression.SetOnInputValue([this](const TKRVExprObject&, const QString& name, const Variant&, const QString& member) {
    return CellReferenceValue(name, member);
  });
  expression.SetOnNamedObject([](const TKRVExprObject&, const QString& name, int, const QString& member) {
    CheckCellReference(name, member);
  });
  expression.SetText(condition);
  return expression.Evaluate().toBool();
}

std::unique_ptr<TKRVMessage> TKRVAccountingTable::CreateMessage() {
  std::unique_ptr<TKRVMessage> message = TKRVInputObject::CreateMessage();
  // The function holds this table's pointer, so the table must outlive the message.
  message->EvaluateCondition = [this](TKRVProblem&, const QString& condition) { return ConditionHolds(condition); };
  return message;
}

// ---- Answers shown and cleared ----

void TKRVAccountingTable::ShowCorrectAnswer(TKRVControlInfo& info) {
  TKRVInputObject::ShowCorrectAnswer(info);
  if (Problem()) Problem()->SetAnswersRevealed(true);
}

void TKRVAccountingTable::ClearAnswer(TKRVControlInfo& info) {
  TKRVInputObject::ClearAnswer(info);
  // Closed before the loop, so that anything the closing stores is cleared as well.
  if (TKRVAccountingGridAccess* grid = GridAccessOf(info, *this)) grid->CloseEditor();
  for (int i = 0; i < CellCount(); ++i) {
    if (TKRVAccountingCell* cell = CellByIndex(i)) {
      cell->Correct = false;
      cell->Response.clear();
      // Not 0, which is the first item of the list.
      cell->ResponseItem = -1;
    }
  }
  if (info.control) info.control->update();
}

}  // namespace krv
