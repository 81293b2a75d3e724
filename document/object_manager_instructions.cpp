// The status-line instruction: what the student is asked to do with the answer
// controls now waiting for input.

#include <QWidget>
#include <vector>

#include "document/control_info.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"

namespace krv {

namespace {

// The participants counted by kind; of the cursors and the grapher the last one
// (with its record) is kept, of the accounting tables every one.
struct ParticipantCount {
  int fields = 0;
  int choices = 0;
  int essays = 0;
  int xyCursors = 0;
  int lineCursors = 0;
  int graphers = 0;
  TKRVControlInfo* xyCursor = nullptr;
  TKRVControlInfo* lineCursor = nullptr;
  TKRVControlInfo* grapher = nullptr;
  std::vector<TKRVNamedObject*> tables;

  int Answers() const {
    return fields + choices + essays + xyCursors + lineCursors + graphers + static_cast<int>(tables.size());
  }

  void Add(TKRVControlInfo& record) {
    const TKRVNamedObject& object = *record.object;
    if (ObjectIs(object, ObjectKind::InputField)) {
      ++fields;
    } else if (ObjectIs(object, ObjectKind::MultChoice)) {
      ++choices;
    } else if (ObjectIs(object, ObjectKind::XYCursor)) {
      ++xyCursors;
      xyCursor = &record;
    } else if (ObjectIs(object, ObjectKind::NumberLineCursor)) {
      ++lineCursors;
      lineCursor = &record;
    } else if (ObjectIs(object, ObjectKind::SDGrapher)) {
      ++graphers;
      grapher = &record;
    } else if (ObjectIs(object, ObjectKind::Essay)) {
      ++essays;
    } else if (ObjectIs(object, ObjectKind::AccountingTable)) {
      tables.push_back(record.object);
    }
  }
};

QString cursorInstruction(TKRVControlInfo& record) {
  auto* cursor = dynamic_cast<TKRVCursorFacts*>(record.object);
  return cursor ? cursor->CursorInstruction(record) : QString();
}

QString grapherInstruction(TKRVControlInfo& record) {
  auto* grapher = dynamic_cast<TKRVDrawingGrapherFacts*>(record.object);
  return grapher ? grapher->DrawingGrapherInstruction(record) : QString();
}

// One table's instruction, or the list's when there are several.
QString tableInstruction(const std::vector<TKRVNamedObject*>& tables, bool testMode) {
  auto* table = dynamic_cast<TKRVAccountingTableFacts*>(tables.front());
  if (!table) return {};
  return table->GetInstructions(tables.size() == 1 ? std::vector<TKRVNamedObject*>{} : tables, testMode);
}

QString testModeInstruction(const ParticipantCount& n) {
  const bool answers = n.fields > 0 || n.choices > 0;
  if ((n.xyCursors > 0 || n.lineCursors > 0) && answers)
    return QStringLiteral("Use the arrow keys to plot your point. Enter your answers, then click Next or Previous Question.");
  if (n.xyCursor) return cursorInstruction(*n.xyCursor);
  if (n.lineCursor) return cursorInstruction(*n.lineCursor);
  if (n.grapher) return grapherInstruction(*n.grapher);
  if (!n.tables.empty()) return tableInstruction(n.tables, true);
  if (n.fields == 1 && n.choices == 0)
    return QStringLiteral("Enter any number or expression in the edit field, then click Next Question or Previous Question.");
  if (n.fields >= 2 && n.choices == 0)
    return QStringLiteral("Enter any number or expression in each of the edit fields, then click Next or Previous Question.");
  if (n.fields == 0 && n.choices > 0)
    return QStringLiteral("Click to select your answer, then click Next Question or Previous Question.");
  if (n.essays == 1) return QStringLiteral("Enter your answer in the form of an essay.");
  return QStringLiteral("Enter your answers, then click Next Question or Previous Question.");
}

QString instruction(const ParticipantCount& n) {
  const bool answers = n.fields > 0 || n.choices > 0;
  if ((n.xyCursors > 0 || n.lineCursors > 0) && answers)
    return QStringLiteral("Use the arrow keys to plot your point. Enter your answers, then click Check Answer.");
  if (n.grapher) return grapherInstruction(*n.grapher);
  if (n.xyCursor) return cursorInstruction(*n.xyCursor);
  if (n.lineCursor) return cursorInstruction(*n.lineCursor);
  if (!n.tables.empty()) return tableInstruction(n.tables, false);
  if (n.fields == 1 && n.choices == 0)
    return QStringLiteral("Enter any number or expression in the blue-outlined box, then click Check Answer.");
  if (n.fields >= 2 && n.choices == 0)
    return QStringLiteral("Enter any number or expression in each of the blue-outlined boxes, then click Check Answer.");
  if (n.fields > 0 || n.choices == 0) return QStringLiteral("Enter your answers, then click Check Answer.");
  return QStringLiteral("Click to select your answer, then click Check Answer.");
}

// The participant whose control holds the keyboard focus, or none.
TKRVControlInfo* focusedParticipant(const std::vector<TKRVControlInfo*>& participants, const QWidget* focus) {
  if (!focus) return nullptr;
  const auto holds = [focus](const QWidget* control) { return control && (control == focus || control->isAncestorOf(focus)); };
  for (TKRVControlInfo* record : participants) {
    if (!record->object) continue;
    if (holds(record->object->GetWinControl(*record))) return record;
    // A drawing grapher is drawn on its graph, placed in the text apart from it.
    auto* grapher = dynamic_cast<TKRVDrawingGrapherFacts*>(record->object);
    if (grapher && holds(grapher->GraphControl())) return record;
  }
  return nullptr;
}

}  // namespace

// The instruction of the control with the focus, when one of several has it: the
// status line speaks of the control the keys go to.
QString TKRVObjectManager::GetInstructionText(const QWidget* focus) {
  const std::vector<TKRVControlInfo*> participants = Participants();
  ParticipantCount count;
  for (TKRVControlInfo* record : participants) count.Add(*record);
  TKRVControlInfo* focused = count.Answers() > 1 ? focusedParticipant(participants, focus) : nullptr;
  if (focused) {
    count = {};
    count.Add(*focused);
  }
  const TKRVProblem* problem = Problem();
  QString text = problem && problem->TestMode() ? testModeInstruction(count) : instruction(count);
  // Tab stays in a formula (it moves between its boxes): say what moves on.
  if (focused && count.fields == 1) text += QStringLiteral(" Enter or Ctrl+Tab moves on to the next answer.");
  return text;
}

}  // namespace krv
