/*
 * Builds the rich text that lists an exercise's current inputs with their solutions and messages,
 * and a second text with its meta data. CurrentInputsXml walks the object manager's controls and
 * hands each one that takes part to ObjectSection, which picks a section writer by the object's
 * class or kind. The writers share one InspectionText, which escapes the text, wraps it in style
 * tags and counts the lines. The style names written there must match those InspectionStyleSheet
 * defines.
 */
#include "builder/current_inputs.h"

#include <QRegularExpression>
#include <QStringList>

#include "answers/accounting_grid.h"
#include "answers/accounting_table.h"
#include "answers/input_field.h"
#include "answers/input_object.h"
#include "document/control_info.h"
#include "document/message.h"
#include "document/named_object.h"
#include "document/object_facts.h"
#include "document/object_kinds.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "expr/answer_rules.h"
#include "platform/exception_message.h"
#include "platform/richtext/style_sheet.h"
#include "platform/rtl/float_format.h"

namespace krv {

namespace {

// Collects the lines of one page as rich text.
class InspectionText {
 public:
  void Heading(const QString& text) { Line(text, "Heading"); }
  void SubHeading(const QString& text) { Line(text, "SubHeading"); }
  // Escapes the text, so that markup characters in names and solutions stay literal. Each call
  // counts as a line, a blank one too, and Empty relies on that count.
  void Line(const QString& text, const char* style = "Normal") {
    xml_ += QStringLiteral("<text textstyle=\"%1\">%2</text>").arg(QLatin1String(style), text.toHtmlEscaped());
    ++lines_;
  }
  // The pattern tries \r\n before the single characters, so a Windows line end gives one break,
  // not two. Empty text still gives one blank line.
  void Lines(const QString& text) {
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) Line(line);
  }
  void Blank() { Line({}); }
  // A section ends with two blank lines.
  void EndSection() {
    Blank();
    Blank();
  }
  bool Empty() const { return lines_ == 0; }
  QString Xml() const { return xml_; }

 private:
  QString xml_;
  int lines_ = 0;
};

QString InputErrorText(const std::exception& error) { return ExceptionMessage(error); }

// "Conditional Messages": each conditional wrong message as "condition: steps", then
// "Default: steps" when the default message has steps.
void ConditionalMessages(InspectionText& out, TKRVInputObject* object, TKRVInputField* field) {
  // Callers pass either an object or a field and null for the other. With both null, as when a
  // cast in the caller fails, only the sub-heading is written.
  const int count = object ? object->WrongMessageCount() : field ? field->WrongMessageCount() : 0;
  TKRVMessage* defaultMessage = object ? &object->DefaultWrongMessage() : field ? &field->DefaultWrongMessage() : nullptr;
  out.SubHeading(QStringLiteral("Conditional Messages"));
  for (int i = 0; i < count; ++i) {
    TKRVMessage& message = object ? object->GetWrongMessage(i) : field->GetWrongMessage(i);
    out.Line(message.Condition() + QStringLiteral(": ") + message.GetStepsCommaText());
  }
  if (defaultMessage && defaultMessage->StepCount() > 0)
    out.Line(QStringLiteral("Default: ") + defaultMessage->GetStepsCommaText());
}

void FieldSection(InspectionText& out, TKRVInputField& field) {
  out.Heading(QStringLiteral("Input Field: %1").arg(field.Name()));
  out.Blank();
  out.SubHeading(QStringLiteral("Answer Rule"));
  const QStringList& rules = AnswerRuleDescriptions();
  // A rule index outside the list of descriptions gives a blank line instead of a bad access.
  out.Line(field.Rule() >= 0 && field.Rule() < rules.size() ? rules[field.Rule()] : QString());
  out.SubHeading(QStringLiteral("Solutions"));
  out.Lines(field.GetSolutionsText(true));
  ConditionalMessages(out, nullptr, &field);
}

void CursorSection(InspectionText& out, const QString& heading, TKRVNamedObject& object) {
  out.Heading(heading.arg(object.Name()));
  out.Blank();
  out.SubHeading(QStringLiteral("Solutions"));
  // An object without cursor facts keeps its Solutions heading with nothing under it.
  if (auto* facts = dynamic_cast<TKRVCursorFacts*>(&object)) out.Lines(facts->GetSolutionValues());
  ConditionalMessages(out, dynamic_cast<TKRVInputObject*>(&object), nullptr);
}

void GrapherSection(InspectionText& out, TKRVNamedObject& object) {
  out.Heading(QStringLiteral("SD Grapher: %1").arg(object.Name()));
  out.Blank();
  auto* facts = dynamic_cast<TKRVDrawingGrapherFacts*>(&object);
  out.SubHeading(QStringLiteral("Objects Required to be Drawn"));
  // The null test is part of the loop condition, so without facts both lists stay empty and their
  // headings remain.
  for (int i = 0; facts && i < facts->GetRequiredCount(); ++i) {
    const TKRVRequiredObject required = facts->GetRequired(i);
    QString line = required.Name + QStringLiteral(": ") + required.TypeName;
    if (required.Labelled) line += QStringLiteral(" - labeled ") + required.Label;
    out.Line(line);
  }
  out.Blank();
  out.SubHeading(QStringLiteral("Validation Rules"));
  for (int i = 0; facts && i < facts->GetRuleCount(); ++i) {
    const TKRVGrapherRule rule = facts->GetRule(i);
    out.Line(rule.MessageSteps.isEmpty() ? rule.Text : rule.Text + QStringLiteral(": ") + rule.MessageSteps);
  }
  auto* input = dynamic_cast<TKRVInputObject*>(&object);
  // Here the messages part appears only when there is something to list; the cursor and fill-in
  // sections write its sub-heading regardless.
  if (input && (input->WrongMessageCount() > 0 || input->DefaultWrongMessage().StepCount() > 0)) {
    out.Blank();
    ConditionalMessages(out, input, nullptr);
  }
}

void FillInSection(InspectionText& out, TKRVInputObject& fillIn) {
  out.Heading(QStringLiteral("Fill-in the Blank: %1").arg(fillIn.Name()));
  out.Blank();
  out.SubHeading(QStringLiteral("Solutions"));
  // Getting the output text can throw. Catching it here puts the error in place of the solution
  // and still lets the conditional messages follow.
  try {
    out.Line(fillIn.GetOutputText());
  } catch (const std::exception& error) {
    out.Line(InputErrorText(error));
  }
  ConditionalMessages(out, &fillIn, nullptr);
}

// The correct answer of an input cell as a number, or of a list cell as its item.
QString CellAnswer(const TKRVAccountingCell& cell) {
  if (cell.Kind == TKRVCellKind::InputList) return cell.GetListItemText();
  // A failed evaluation becomes text for this one cell, so the other rows of the table are still
  // listed.
  try {
    return rtl::FormatG(cell.EvaluateText(), 15);
  } catch (const std::exception&) {
    return QStringLiteral("Error converting correct answer to a number.");
  }
}

void TableSection(InspectionText& out, TKRVAccountingTable& table, QWidget* control) {
  out.Heading(QStringLiteral("Accounting Table: %1").arg(table.Name()));
  out.Blank();
  out.SubHeading(QStringLiteral("Solutions"));
  auto* grid = dynamic_cast<TKRVAccountingGrid*>(control);
  for (int col = 0; col < table.ColCount(); ++col) {
    // first holds back the column heading until an input cell turns up, so columns without inputs
    // leave no trace.
    bool first = true;
    for (int row = 0; row < table.RowCount(); ++row) {
      TKRVAccountingCell* cell = table.GetCell(col, row);
      if (!cell || !cell->IsInput()) continue;
      if (first) out.Heading(QStringLiteral("Column %1").arg(col + 1));
      first = false;
      // Indexes count from 0 and are shown from 1: the cell at col 0, row 2 appears under "Column
      // 1" as "Row 3: ...".
      QString line = QStringLiteral("Row %1: %2").arg(row + 1).arg(CellAnswer(*cell));
      // The cell the grid's cursor is on gets the "***" mark; without a grid control no cell is
      // marked.
      if (grid && grid->Col() == col && grid->Row() == row) line.prepend(QStringLiteral("***"));
      if (!cell->Group.isEmpty()) line += QStringLiteral(" (Group: ") + cell->Group + u')';
      if (cell->LinkCount() > 0) {
        QStringList links;
        // Links are named by column, also from 1: links to columns 1 and 3 read " [Linked to:
        // col-2 ,col-4 ]".
        for (int i = 0; i < cell->LinkCount(); ++i)
          links << QStringLiteral("col-%1 ").arg(cell->GetLink(i)->ColIndex() + 1);
        line += QStringLiteral(" [Linked to: ") + links.join(u',') + u']';
      }
      out.Line(line);
    }
  }
}

// Input fields are recognised by their class, the next kinds by ObjectIs, and accounting tables
// again by their class; the first match wins.
void ObjectSection(InspectionText& out, TKRVControlInfo& info) {
  TKRVNamedObject& object = *info.object;
  if (auto* field = dynamic_cast<TKRVInputField*>(&object)) {
    FieldSection(out, *field);
  } else if (ObjectIs(object, ObjectKind::MultChoice)) {
    out.Heading(QStringLiteral("Multiple Choice: %1").arg(object.Name()));
    out.Blank();
    out.SubHeading(QStringLiteral("Correct Choice"));
    out.Line(object.GetPropertyText({}));
  } else if (ObjectIs(object, ObjectKind::XYCursor)) {
    CursorSection(out, QStringLiteral("XY-Cursor: %1"), object);
  } else if (ObjectIs(object, ObjectKind::NumberLineCursor)) {
    CursorSection(out, QStringLiteral("NumberLine Cursor: %1"), object);
  } else if (ObjectIs(object, ObjectKind::SDGrapher)) {
    GrapherSection(out, object);
  } else if (ObjectIs(object, ObjectKind::FillIn)) {
    if (auto* fillIn = dynamic_cast<TKRVInputObject*>(&object)) FillInSection(out, *fillIn);
  } else if (auto* table = dynamic_cast<TKRVAccountingTable*>(&object)) {
    TableSection(out, *table, info.control);
  } else {
    // Other kinds write nothing, not even the closing blank lines, so they do not count as an
    // active input.
    return;
  }
  out.EndSection();
}

void CurrentStepSection(InspectionText& out, TKRVStep& step) {
  out.Heading(QStringLiteral("Current Step: %1").arg(step.Name()));
  if (step.WrongMessageCount() == 0) return;
  out.SubHeading(QStringLiteral("Step Conditional Messages"));
  out.Blank();
  for (int i = 0; i < step.WrongMessageCount(); ++i) {
    TKRVMessage& message = step.GetWrongMessage(i);
    out.Line(message.Condition() + QStringLiteral(": ") + message.GetStepsCommaText());
  }
}

}  // namespace

QString CurrentInputsXml(TKRVProblem& problem) {
  InspectionText out;
  TKRVObjectManager& manager = problem.ObjectManager();
  for (int i = 0; i < manager.ControlCount(); ++i) {
    TKRVControlInfo* info = manager.Controls(i);
    if (!info || !info->object) continue;
    // Each control has its own try block: a control that throws gets its error text and a section
    // end after whatever it had already written, and the loop goes on.
    try {
      if (!info->object->TakesPart(*info)) continue;
      ObjectSection(out, *info);
    } catch (const std::exception& error) {
      out.Line(InputErrorText(error));
      out.EndSection();
    }
  }
  if (TKRVStep* step = problem.CurrentStep()) CurrentStepSection(out, *step);
  // A current step always writes its heading, so this line appears only with no step and no
  // section.
  if (out.Empty()) out.Line(QStringLiteral("There are no inputs currently active."));
  return out.Xml();
}

QString MetaDataXml(const TKRVProblem& problem) {
  InspectionText out;
  for (const auto& entry : problem.Meta().entries()) out.Line(entry.name + u'=' + entry.value);
  out.Blank();
  out.Line(QStringLiteral("SourceId=") + problem.SourceID());
  if (!problem.ExerciseID().isEmpty()) out.Line(QStringLiteral("ExerciseId=") + problem.ExerciseID());
  return out.Xml();
}

rt::StyleSheet InspectionStyleSheet() {
  rt::StyleSheet sheet;
  rt::TextStyle normal;
  normal.name = QStringLiteral("Normal");
  rt::TextStyle heading = normal;
  heading.name = QStringLiteral("Heading");
  heading.bold = true;
  rt::TextStyle subHeading = normal;
  subHeading.name = QStringLiteral("SubHeading");
  subHeading.underline = true;
  sheet.textStyles = {normal, heading, subHeading};
  sheet.paraStyles.emplace_back();
  return sheet;
}

}  // namespace krv
