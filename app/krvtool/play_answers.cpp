#include "krvtool/play_answers.h"

#include <cmath>

#include "answers/accounting_grid.h"
#include "answers/accounting_table.h"
#include "answers/fill_in_control.h"
#include "answers/grid/inplace_edit.h"
#include "answers/input_field_controls.h"
#include "answers/mult_choice_control.h"
#include "charts/number_line_cursor.h"
#include "charts/xy_cursor.h"
#include "document/control_info.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/errors.h"
#include "platform/rtl/convert.h"
#include "platform/ui/face_button.h"

namespace krv::tool {

namespace {

// An answer field takes formula markup.
void TypeIntoField(QWidget& control, TKRVNamedObject& object, const QString& part, const QString& text) {
  auto* editor = dynamic_cast<TKRVEqEditorField*>(&control);
  if (!editor || !part.isEmpty()) throw KrvError(QStringLiteral("%1 takes no part \"%2\"").arg(object.Name(), part));
  editor->SetText(text);
}

// A multiple choice takes the display positions of the labels to click, counted from 0
// as the labels are ("2" is the label "C"), or "1,3" when several answers are asked
// for (exactly those labels end up ticked).
void ClickChoices(QWidget& control, TKRVNamedObject& object, const QString& part, const QString& text) {
  auto* choices = dynamic_cast<TKRVMCControl*>(&control);
  if (!choices || !part.isEmpty()) throw KrvError(QStringLiteral("%1 takes no part \"%2\"").arg(object.Name(), part));
  std::vector<bool> wanted(static_cast<std::size_t>(choices->AnswerPanelCount()), false);
  const QStringList items = text.split(u',', Qt::SkipEmptyParts);
  if (items.size() > 1 && !choices->Model().MultiAnswers())
    throw KrvError(QStringLiteral("%1 takes one answer").arg(object.Name()));
  for (const QString& item : items) {
    bool ok = false;
    const int position = item.trimmed().toInt(&ok);
    if (!ok || position < 0 || position >= choices->AnswerPanelCount())
      throw KrvError(QStringLiteral("%1 has no choice \"%2\"").arg(object.Name(), item.trimmed()));
    wanted[static_cast<std::size_t>(position)] = true;
  }
  for (int p = 0; p < choices->AnswerPanelCount(); ++p) {
    ui::FaceButton& label = *choices->GetAnswerPanel(p).LabelButton();
    if (label.isEnabled() && label.isChecked() != wanted[static_cast<std::size_t>(p)]) label.click();
  }
}

// A fill-in commits the list entry whose text is TEXT; an empty TEXT is the blank entry.
void PickInFillIn(QWidget& control, TKRVNamedObject& object, const QString& part, const QString& text) {
  auto* fillIn = dynamic_cast<TKRVFillInControl*>(&control);
  if (!fillIn || !part.isEmpty()) throw KrvError(QStringLiteral("%1 takes no part \"%2\"").arg(object.Name(), part));
  TKRVFillInListBox& list = fillIn->List();
  const int index = list.IndexOfText(text);
  if (index < 0) throw KrvError(QStringLiteral("%1 has no choice \"%2\"").arg(object.Name(), text));
  list.SetItemIndex(index);
  fillIn->CommitSelection();
}

// An accounting table takes one cell, "AT1.B3": an input field the typed text, a
// list cell the text of one of its list's items.
void TypeIntoAccountingCell(QWidget& control, TKRVNamedObject& object, const QString& part, const QString& text) {
  auto* grid = dynamic_cast<TKRVAccountingGrid*>(&control);
  TKRVCellPos pos;
  if (!grid || !grid->Table() || !DecodeCellAddress(part, pos))
    throw KrvError(QStringLiteral("%1 needs a cell, as in %1.B3").arg(object.Name()));
  TKRVAccountingCell* cell = grid->CellAt(pos.col, pos.row);
  if (cell && cell->Kind == TKRVCellKind::InputField) {
    grid->FocusCell(pos.col, pos.row);
    // Typed into the cell's editor, as the student types, so that leaving the cell keeps it.
    if (TQXInplaceEdit* editor = grid->InplaceEditor();
        editor && editor->isVisible() && grid->Col() == pos.col && grid->Row() == pos.row) {
      editor->setText(text);
      emit editor->textEdited(text);
    } else {
      grid->SetEditText(pos.col, pos.row, text);
    }
    return;
  }
  if (cell && cell->Kind == TKRVCellKind::InputList) {
    TKRVAccountingTable& table = *grid->Table();
    const QStringList* items = table.FindList(cell->ListName);
    const qsizetype index = items ? items->indexOf(text) : -1;
    if (index < 0) throw KrvError(QStringLiteral("The list of %1.%2 has no item \"%3\"").arg(object.Name(), part, text));
    grid->FocusCell(pos.col, pos.row);
    cell->ResponseItem = static_cast<int>(index);
    if (table.Problem()) table.Problem()->Changed();
    grid->update();
    return;
  }
  throw KrvError(QStringLiteral("%1.%2 is no answer cell").arg(object.Name(), part));
}

// An XY cursor takes a point "(x,y)": two numbers in US form, parentheses and blanks
// optional.
void PlaceXYPoint(QWidget&, TKRVNamedObject& object, const QString& part, const QString& text) {
  auto* cursor = dynamic_cast<TKRVXYCursor*>(&object);
  QString pair = text.trimmed();
  if (pair.startsWith(u'(') && pair.endsWith(u')')) pair = pair.mid(1, pair.size() - 2);
  const QStringList parts = pair.split(u',');
  const std::optional<double> x = parts.size() == 2 ? rtl::TryStrToFloat(parts[0]) : std::nullopt;
  const std::optional<double> y = parts.size() == 2 ? rtl::TryStrToFloat(parts[1]) : std::nullopt;
  if (!cursor || !part.isEmpty() || !x || !y) throw KrvError(QStringLiteral("%1 takes a point (x,y)").arg(object.Name()));
  MoveAnswerPoint(object, cursor->ActivePointCursor(), *x, *y);
}

// A number-line cursor takes a number in US form, or "INF" / "-INF" in any case: the
// point then stands past that end of the line, where a drag past it leaves it.
void PlaceNumberLinePoint(QWidget&, TKRVNamedObject& object, const QString& part, const QString& text) {
  auto* cursor = dynamic_cast<TKRVNumberLineCursor*>(&object);
  const QString value = text.trimmed();
  const std::optional<double> parsed = rtl::TryStrToFloat(value);
  const bool finite = parsed && std::isfinite(*parsed);
  const bool minusInfinity = value.compare(u"-INF", Qt::CaseInsensitive) == 0;
  const bool plusInfinity = value.compare(u"INF", Qt::CaseInsensitive) == 0;
  if (!cursor || !part.isEmpty() || (!finite && !minusInfinity && !plusInfinity))
    throw KrvError(QStringLiteral("%1 takes a number, INF or -INF").arg(object.Name()));
  if (finite)
    MoveAnswerPoint(object, cursor->ActivePointCursor(), *parsed, 0);
  else
    MoveAnswerPointPastEnd(object, cursor->ActivePointCursor(), plusInfinity);
}

}  // namespace

const std::vector<PlayAnswerKind>& playAnswerKinds() {
  static const std::vector<PlayAnswerKind> kinds{
      {ObjectKind::InputField, TypeIntoField},
      {ObjectKind::MultChoice, ClickChoices},
      {ObjectKind::FillIn, PickInFillIn},
      {ObjectKind::AccountingTable, TypeIntoAccountingCell},
      {ObjectKind::SDGrapher, DrawOnGrapher},
      {ObjectKind::XYCursor, PlaceXYPoint},
      {ObjectKind::NumberLineCursor, PlaceNumberLinePoint},
  };
  return kinds;
}

namespace {

// The record of the control shown for the object NAME (up to its first "."); none.
TKRVControlInfo* ShownRecord(TKRVProblem& problem, const QString& name) {
  const QString objectName = name.left(name.indexOf(u'.'));
  TKRVObjectManager& objects = problem.ObjectManager();
  for (int i = 0; i < objects.ControlCount(); ++i) {
    TKRVControlInfo& record = *objects.Controls(i);
    if (!record.object || !record.control || !record.property.isEmpty()) continue;
    if (record.object->Name().compare(objectName, Qt::CaseInsensitive) == 0) return &record;
  }
  return nullptr;
}

}  // namespace

bool TypeAnswer(TKRVProblem& problem, const QString& name, const QString& text) {
  const qsizetype dot = name.indexOf(u'.');
  const QString objectName = dot < 0 ? name : name.left(dot);
  const QString part = dot < 0 ? QString() : name.mid(dot + 1);
  TKRVControlInfo* record = ShownRecord(problem, name);
  if (!record) throw KrvError(QStringLiteral("No answer control named \"%1\" is shown").arg(objectName));
  for (const PlayAnswerKind& kind : playAnswerKinds()) {
    if (ObjectIs(*record->object, kind.kind)) {
      if (record->object->IsDone()) return false;
      kind.type(*record->control, *record->object, part, text);
      return true;
    }
  }
  throw KrvError(QStringLiteral("krvtool play cannot type into %1 (%2)").arg(objectName, record->object->Tag()));
}

QWidget* ShownAnswerControl(TKRVProblem& problem, const QString& name) {
  TKRVControlInfo* record = ShownRecord(problem, name);
  return record ? record->object->GetWinControl(*record) : nullptr;
}

}  // namespace krv::tool
