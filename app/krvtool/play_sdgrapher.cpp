// `krvtool play --answer SDG1=...`: a drawing on a drawing grapher, through its Graph Window.
#include <QDialog>
#include <memory>

#include "graph/drawn_objects_text.h"
#include "graph/editable_graph_object.h"
#include "graph/graph_control.h"
#include "graph/graph_manager.h"
#include "graph/graph_part.h"
#include "graph/sd_grapher.h"
#include "graph/sdgrapher_button.h"
#include "graph/sdgrapher_window.h"
#include "krvtool/play_answers.h"
#include "platform/errors.h"
#include "platform/ui/presenter.h"
#include "platform/ui/scripted_presenter.h"

namespace krv::tool {

namespace {

// The Graph Window's drawing becomes the objects given; pre-drawn objects that cannot be
// deleted stay.
void ReplaceDrawing(TGraphManager& manager, const TKRVEditObjectList& drawing) {
  manager.SetTool(0);
  std::vector<QPointer<TQXGraphPart>> deletable;
  for (IEditableGraphObject* object : manager.DrawnObjects())
    if (!object->GetUndeletable()) deletable.emplace_back(object->GetGraphPart());
  // A freed object takes its label with it.
  for (auto part = deletable.rbegin(); part != deletable.rend(); ++part) delete part->data();
  for (const auto& object : drawing)
    if (IEditableGraphObject* drawable = object->AddToManager(manager); drawable && drawable->GetGraphPart())
      drawable->GetGraphPart()->SetTag(-1);
}

// A drawing grapher takes a drawing in the text form of drawn objects ("line (0,1)
// (2,5); point (1,3)"): the student's road, through the Graph Window, whose drawing it
// replaces (pre-drawn objects that cannot be deleted stay) before pressing OK.
}  // namespace

void DrawOnGrapher(QWidget& control, TKRVNamedObject& object, const QString& part, const QString& text) {
  auto* grapher = dynamic_cast<TKRVSDGrapher*>(&object);
  auto* button = dynamic_cast<TKRVSDGrapherButton*>(&control);
  if (!grapher || !button || !part.isEmpty())
    throw KrvError(QStringLiteral("%1 takes no part \"%2\"").arg(object.Name(), part));
  if (!grapher->GetGraphControl()) throw KrvError(QStringLiteral("%1 has no graph to draw on").arg(object.Name()));
  auto* scripted = dynamic_cast<ui::ScriptedPresenter*>(&ui::presenter());
  if (!scripted) throw KrvError(QStringLiteral("%1 cannot be drawn on here").arg(object.Name()));
  // Read first, so that a drawing that does not read fails the command.
  auto drawing = std::make_shared<TKRVEditObjectList>(ReadDrawnObjectsText(text, grapher));
  scripted->answerDialog([drawing](QDialog& dialog) {
    auto* window = dynamic_cast<TfrmSDGrapher*>(&dialog);
    if (!window) return static_cast<int>(QDialog::Rejected);
    ReplaceDrawing(window->Manager(), *drawing);
    return static_cast<int>(QDialog::Accepted);
  });
  button->click();
}


}  // namespace krv::tool
