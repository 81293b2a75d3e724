/*
 * Finds answer objects that appear in a step's text while the graph they are answered on appears
 * in none. The graph's name comes from the object's written XML, and placement is tested against
 * the text of each step in each window. The result is one readable line per such object.
 */
#include "document/answer_graphs.h"

#include <exception>

#include "document/named_object.h"
#include "document/object_kinds.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/reference_rename.h"
#include "document/step.h"
#include "document/window.h"
#include "document/window_manager.h"
#include "platform/xml/document.h"

namespace krv {

QString AnswerGraphOf(TKRVNamedObject& object) {
  if (!ObjectIs(object, ObjectKind::XYCursor) && !ObjectIs(object, ObjectKind::NumberLineCursor) &&
      !ObjectIs(object, ObjectKind::SDGrapher))
    return {};
  try {
    // Writing the object out and reading the attribute back serves the three kinds alike, without
    // a cast to any of their classes.
    return xml::Document::parse(WrittenElement(object).toUtf8()).documentElement().attribute(u"graph");
  } catch (const std::exception&) {
    return {};  // an object that cannot be written names no graph here
  }
}

bool PlacedInText(TKRVProblem& problem, const QString& name) {
  // A name no object bears: whether renaming to it changes a text tells whether the text places the object.
  const QString probe = QStringLiteral("#");
  TKRVWindowManager& windows = problem.WindowManager();
  for (int w = 0; w < windows.WindowCount(); ++w) {
    TKRVWindow& window = windows.Windows(w);
    for (int s = 0; s < window.StepCount(); ++s) {
      TKRVStep& step = window.GetStep(s);
      // A removed step shows nothing, so a graph placed only there counts as unshown.
      if (step.Removed()) continue;
      // A step with a view is read from what the view holds now, otherwise from its stored
      // content.
      const QString text = step.View() ? problem.SaveContentXML(*step.View()) : step.Content();
      if (RenameControlReferences(text, name, probe) != text) return true;
    }
  }
  return false;
}

QStringList AnswersOnUnshownGraphs(TKRVProblem& problem) {
  QStringList lines;
  TKRVObjectManager& objects = problem.ObjectManager();
  for (int i = 0; i < objects.ObjectCount(); ++i) {
    TKRVNamedObject& object = *objects.Objects(i);
    if (object.Removed()) continue;
    const QString graph = AnswerGraphOf(object);
    // The cheap test comes first, since each placement test may scan the whole exercise. Cursor C1
    // on graph G1 is reported only if some text places C1 and none places G1.
    if (graph.isEmpty() || !PlacedInText(problem, object.Name()) || PlacedInText(problem, graph)) continue;
    lines << QStringLiteral("%1 cannot be answered: its graph %2 is shown in no text").arg(object.Name(), graph);
  }
  return lines;
}

}  // namespace krv
