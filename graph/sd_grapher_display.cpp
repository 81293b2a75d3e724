// The drawing grapher in the exercise text: its button and its "output" and "response"
// views, the wiring of the graph's live control, the Graph Window, the locking after the
// last try and the review tooltip.
#include <QStringList>
#include <algorithm>

#include "document/control_info.h"
#include "document/problem.h"
#include "graph/free_parts.h"
#include "graph/graph_manager.h"
#include "graph/graph_part.h"
#include "graph/sd_grapher.h"
#include "graph/sdgrapher_button.h"
#include "graph/sdgrapher_hint.h"
#include "graph/sdgrapher_window.h"
#include "graph/xy_graph_control.h"
#include "graph/xy_graph_link.h"
#include "platform/richtext/rich_view.h"
#include "platform/xml/document.h"
#include "platform/richtext/style_sheet.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"
#include "equation/rv_items.h"

namespace krv {

namespace {

// Ties the grapher to what the exercise shows. NewControl makes either the button or a view for a
// property; ControlCreated then wires the graph's live control and loads the drawing, or fills the
// view. Drawing happens on the live control or in the modal Graph Window, which starts from drawn_
// and writes back to it when accepted. Graphers on one graph are registered in order, and ShowView
// builds a picture from those up to its own. Finish takes the wiring down and retags the drawing,
// so it becomes background for later graphers.
const rtl::Color kDesignControlColor = rtl::RGB(210, 230, 255);
const QColor kTestPaletteColor(107, 162, 156);

// The control's graph parts whose tag is one of those given.
std::vector<TQXGraphPart*> PartsTagged(TKRVXYGraphControl& control, std::initializer_list<int> tags) {
  // The parts are gathered into a list of their own, so callers can free or retag them without
  // disturbing the walk over the control's indexes.
  std::vector<TQXGraphPart*> parts;
  for (int i = 0; i < control.GetPartCount(); ++i) {
    TQXGraphPart* part = control.GetPart(i);
    if (std::find(tags.begin(), tags.end(), part->Tag()) != tags.end()) parts.push_back(part);
  }
  return parts;
}

}  // namespace

// ---- placing

QWidget* TKRVSDGrapher::NewControl(rt::RichView& view, const QStringList&, const QString& property) {
  TKRVProblem* problem = Problem();
  if (!property.isEmpty()) {
    auto* control = new TKRVXYGraphControl();
    control->ItemProperty = property;
    if (view.styles()) control->SetGraphFont(FirstStyleCanvasFont(view.styles()).spec);
    control->SetColor(problem && problem->EditMode() ? kDesignControlColor : rtl::clWhite);
    return control;
  }
  // The points are added with the button only; the output and response views return before this
  // and add no score.
  if (problem) problem->AddScore(GetPoints());
  auto* button = new TKRVSDGrapherButton(this);
  // The button is the connection's context, so the handler goes away with it.
  QObject::connect(button, &QAbstractButton::clicked, button, [this] { ui::guarded("Graph", [this] { ButtonClick(); }); });
  return button;
}

void TKRVSDGrapher::RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) {
  TKRVInputObject::RefreshControl(view, control, verticalOffset);
  // Runs the same setup again on a refresh, so ControlCreated has to cope with a control it has
  // already seen.
  ControlCreated(control);
}

void TKRVSDGrapher::ControlCreated(QWidget* control) {
  TKRVProblem* problem = Problem();
  const bool printing = problem && problem->Printing();
  if (auto* button = dynamic_cast<TKRVSDGrapherButton*>(control)) {
    if (problem && problem->EditMode()) {
      button->setEnabled(false);
      return;
    }
    TKRVXYGraphControl* graphControl = GetGraphControl();
    // A finished exercise is printed with the student's drawing if it was correct, otherwise with
    // the author's answer.
    if (printing && IsDone() && graphControl) {
      if (IsCorrect()) ShowResponse(*graphControl);
      else ShowAnswer(*graphControl);
    }
    XYGraphLink* graph = GetGraph();
    // Once the grapher is done the live control must not be wired again, or Finish's locking would
    // be undone.
    if (!graph || IsDone()) return;
    if (graphControl) {
      graphControl->setEnabled(true);
      if (ClearGraph) {
        FreeParts(PartsTagged(*graphControl, {-1, 1}));
        // The null entry marks a clean start: ShowView drops what came before it. It must be added
        // before WireGraphControl registers this grapher, so that the grapher's own objects follow
        // the mark.
        graph->AddSDGrapher(nullptr);
      }
      if (!printing) {
        graph->SetEnlargeEnabled(true);
        graph->SetOnEnlarge([this](XYGraphLink&) { OpenGraphWindow(); });
      }
      WireGraphControl(*graphControl, *graph);
    }
    // Follows the wiring on purpose: loading a non-empty drawing selects tool 1, which replaces
    // the default tool set there.
    if (!drawn_.empty()) {
      if (!printing || !graphControl) ShowOnAllControls(Refs(drawn_));
      else LoadIntoManager(graphControl->GraphManager(), drawn_, -1);
    }
    if (!printing) SetEmpty(drawn_.empty());
    return;
  }
  if (auto* view = dynamic_cast<TKRVXYGraphControl*>(control)) {
    // Set before the view is filled, so labels are already expanded when they are first shown.
    view->GraphManager().OnLabelText = [this](const QString& raw, QString& display) { ExpandLabelText(raw, display); };
    // A refresh brings the same control again, and listing it twice would redraw it twice.
    if (std::find(views_.begin(), views_.end(), view) == views_.end()) views_.emplace_back(view);
    ShowPropertyView(*view);
  }
}

void TKRVSDGrapher::LogMissingGraph(const XYGraphLink* graph) {
  TKRVProblem* problem = Problem();
  if (!problem || missingGraphLogged_) return;
  // Set on the first report, so repeated clicks on the button do not fill the log.
  missingGraphLogged_ = true;
  const QString name = GraphName.trimmed();
  QString why;
  if (name.isEmpty())
    why = QStringLiteral("it names no XY graph");
  else if (!graph)
    why = QStringLiteral("the exercise has no XY graph named %1").arg(name);
  else
    why = QStringLiteral("its graph %1 is not placed in the text").arg(name);
  problem->Log(QStringLiteral("[Warning] The drawing grapher %1 has nothing to draw on: %2").arg(Name(), why));
}

void TKRVSDGrapher::ShowPropertyView(TKRVXYGraphControl& view) {
  XYGraphLink* graph = GetGraph();
  const bool enlargeSize = graph && !(Problem() && Problem()->Printing());
  const int size = graph ? graph->SizeIndex() : 0;
  // The view is filled at size index 2, except when printing, and the graph's own index is put
  // back on both ways out. The graph is shared, so a changed index would affect its other
  // controls.
  if (enlargeSize) graph->SetSizeIndex(2);
  try {
    if (view.ItemProperty.compare(QStringLiteral("output"), Qt::CaseInsensitive) == 0) {
      ShowAnswer(view);
      // Comes after ShowAnswer because loading a non-empty list selects tool 1.
      view.GraphManager().SetTool(0);
    } else if (view.ItemProperty.compare(QStringLiteral("response"), Qt::CaseInsensitive) == 0) {
      ShowResponse(view);
      view.GraphManager().SetTool(0);
    }
  } catch (...) {
    if (enlargeSize) graph->SetSizeIndex(size);
    throw;
  }
  if (enlargeSize) graph->SetSizeIndex(size);
}

void TKRVSDGrapher::RefreshOwnViews() {
  std::erase_if(views_, [](const QPointer<TKRVXYGraphControl>& view) { return view.isNull(); });
  // The loop walks a copy so that it stays valid if views_ changes during a redraw; the null test
  // skips a control that has been deleted meanwhile.
  const std::vector<QPointer<TKRVXYGraphControl>> views = views_;
  for (const QPointer<TKRVXYGraphControl>& view : views)
    if (view) ShowPropertyView(*view);
}

void TKRVSDGrapher::RefreshViews() {
  XYGraphLink* graph = GetGraph();
  if (!graph) return;
  // A grapher's result shows in the views of the graphers after it on the same graph.
  std::vector<TKRVSDGrapher*> graphers;
  for (int i = 0; i < graph->SDGrapherCount(); ++i)
    if (auto* grapher = dynamic_cast<TKRVSDGrapher*>(graph->GetSDGrapher(i)))
      if (std::find(graphers.begin(), graphers.end(), grapher) == graphers.end()) graphers.push_back(grapher);
  // This grapher's views are refreshed even if it has not been registered with the graph.
  if (std::find(graphers.begin(), graphers.end(), this) == graphers.end()) graphers.push_back(this);
  for (TKRVSDGrapher* grapher : graphers) grapher->RefreshOwnViews();
}

// The exercise graph's live control becomes the grapher's drawing surface.
void TKRVSDGrapher::WireGraphControl(TKRVXYGraphControl& control, XYGraphLink& graph) {
  TKRVProblem* problem = Problem();
  control.OnGraphClick = [this](TKRVXYGraphControl&, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    GraphClicked();
  };
  TGraphManager& manager = control.GraphManager();
  // LoadIntoManager applies the same settings, but it does not run for an empty drawing, so they
  // are needed here too.
  manager.SnapMode = SnapMode;
  manager.SnapX = SnapX;
  manager.SnapY = SnapY;
  manager.HidePointValues = HidePointValues;
  control.SetShowPalette(true);
  if (problem && problem->TestMode()) control.SetPaletteColor(kTestPaletteColor);
  control.OnManagerChange = [this](TGraphManager&) {
    GraphChanged();
    ManagerChanged();
  };
  manager.KeepSelection = true;
  manager.OnClearAll = [this](TGraphManager& sender) { ManagerReset(sender); };
  manager.OnLabelText = [this](const QString& raw, QString& display) { ExpandLabelText(raw, display); };
  ApplyLabelSettings(manager);
  ApplyShowPoints(manager);
  // The order of registration decides which drawings a view shows, see ShowView.
  graph.AddSDGrapher(this);
  control.SetPaletteTools(ToolButtons.join(u','));
  // Zero means that no starting tool was chosen, and the manager's current one stays.
  if (DefaultTool != 0) manager.SetTool(DefaultTool);
}

// ---- views

void TKRVSDGrapher::ShowOnAllControls(const TKRVEditObjectRefs& list) {
  XYGraphLink* graph = GetGraph();
  if (!graph) return;
  // The tag -1 makes the loaded objects a current drawing that CollectDrawnObjects will read back.
  for (TKRVXYGraphControl* control : graph->GraphControls()) LoadIntoManager(control->GraphManager(), list, -1);
}

void TKRVSDGrapher::ShowView(TKRVXYGraphControl& control, bool response) {
  XYGraphLink* graph = GetGraph();
  if (!graph) return;
  graph->SetupControl(control, false);
  TKRVEditObjectRefs shown;
  for (int i = 0; i < graph->SDGrapherCount(); ++i) {
    auto* grapher = dynamic_cast<TKRVSDGrapher*>(graph->GetSDGrapher(i));
    if (!grapher) {
      shown.clear();  // a grapher that starts from a clean graph
      continue;
    }
    // In a response view this grapher shows what was drawn, right or wrong; another one shows its
    // drawing only if correct and otherwise its answer. A later step thus builds on a correct
    // picture.
    const bool ownDrawing = response && (grapher == this || grapher->IsCorrect());
    for (const auto& object : ownDrawing ? grapher->drawn_ : grapher->answer_) shown.push_back(object.get());
    // Graphers after this one belong to later steps. With A, a null entry, B and C registered, the
    // view of B shows just B's objects.
    if (grapher == this) break;
  }
  LoadIntoManager(control.GraphManager(), shown, -1);
}

void TKRVSDGrapher::ShowResponse(TKRVXYGraphControl& control) { ShowView(control, true); }
void TKRVSDGrapher::ShowAnswer(TKRVXYGraphControl& control) { ShowView(control, false); }

void TKRVSDGrapher::ReloadPrepopulated(TGraphManager& manager, TKRVEditObjectList& list, bool clear) {
  // Returns before the list is cleared, so without objects drawn in advance the caller's list is
  // unchanged; ClearAnswer empties it itself for that reason.
  if (prepopulated_.empty()) return;
  if (clear) list.clear();
  // The objects are copied by writing them to XML and reading them back, so changes to the drawing
  // do not reach the originals in prepopulated_.
  xml::Document document;
  xml::Element objects = document.createDocumentElement(QStringLiteral("objects"));
  for (const auto& object : prepopulated_) {
    xml::Element element = objects.appendElement(QStringLiteral("object"));
    object->SaveToXML(element);
  }
  ReadObjects(objects, list);
  const bool authoring = Problem() && Problem()->Authoring();
  // Outside authoring, the objects drawn in advance cannot be deleted by the student.
  if (!authoring)
    for (const auto& object : list) object->Undeletable = true;
  LoadIntoManager(manager, list, -1);
}

// ---- the check's neighbours

void TKRVSDGrapher::ShowCorrectAnswer(TKRVControlInfo& info) {
  TKRVInputObject::ShowCorrectAnswer(info);
  // Done before loading, so the controls receive the frozen objects.
  for (const auto& object : answer_) object->Freeze();
  ShowOnAllControls(Refs(answer_));
  RefreshViews();
}

void TKRVSDGrapher::ClearAnswer(TKRVControlInfo& info) {
  TKRVInputObject::ClearAnswer(info);
  if (TKRVXYGraphControl* control = GetGraphControl()) {
    control->GraphManager().ClearObjects();
    // The drawing starts again from what the author drew in advance, or from nothing,
    // with the tool the grapher starts with.
    if (prepopulated_.empty()) drawn_.clear();
    ReloadPrepopulated(control->GraphManager(), drawn_, true);
    // Needed only for an empty drawing; a non-empty one has just been loaded with tool 1.
    if (DefaultTool != 0 && drawn_.empty()) control->GraphManager().SetTool(DefaultTool);
    if (!(Problem() && Problem()->Printing())) SetEmpty(drawn_.empty());
  }
  RefreshViews();
}

void TKRVSDGrapher::Finish(TKRVControlInfo& info) {
  TKRVInputObject::Finish(info);
  XYGraphLink* graph = GetGraph();
  TKRVXYGraphControl* control = graph ? graph->ActiveControl() : nullptr;
  if (graph) {
    graph->SetEnlargeEnabled(false);
    graph->SetOnEnlarge(nullptr);
  }
  if (control) {
    control->OnGraphClick = nullptr;
    control->SetShowPalette(false);
    // Emptiness is still tracked, but the problem is no longer told of changes as it was through
    // ManagerChanged.
    control->OnManagerChange = [this](TGraphManager&) { GraphChanged(); };
    TGraphManager& manager = control->GraphManager();
    manager.SetTool(0);
    manager.KeepSelection = false;
  }
  if (auto* button = dynamic_cast<TKRVSDGrapherButton*>(info.control.data())) {
    // Removes the click handler from NewControl, so the finished button no longer opens the graph.
    button->disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    button->ShowFinishedFaces(IsCorrect());
    button->show();
    ControlResized(button);
  }
  if (control)
    for (TQXGraphPart* part : PartsTagged(*control, {-1})) part->SetTag(1);
  RefreshViews();
}

// ---- events

void TKRVSDGrapher::GraphClicked() {
  TKRVProblem* problem = Problem();
  // Clicks during a running check are ignored, so the drawing is not opened for editing halfway
  // through it.
  if (problem && problem->Checking()) return;
  if (problem && problem->AllAnswered()) {
    problem->DoObjectClick(GetGraphControl());
    return;
  }
  OpenGraphWindow();
}

void TKRVSDGrapher::GraphChanged() {
  TKRVXYGraphControl* control = GetGraphControl();
  if (control && !(Problem() && Problem()->Printing())) SetEmpty(control->GraphManager().ObjectCount() == 0);
}

void TKRVSDGrapher::ManagerChanged() {
  if (Problem()) Problem()->Changed();
}

void TKRVSDGrapher::ManagerReset(TGraphManager& manager) {
  // While authoring, clearing really clears, so that the author can remove the objects drawn in
  // advance. The student gets them back.
  if (Problem() && Problem()->Authoring()) return;
  ReloadPrepopulated(manager, drawn_, true);
}

void TKRVSDGrapher::ExpandLabelText(const QString& raw, QString& display) {
  display = Problem() ? Problem()->ExpandText(raw) : raw;
}

void TKRVSDGrapher::ButtonClick() {
  // Without its graph in the text the Graph Window is the one place to draw.
  if (!GetGraphControl()) {
    OpenGraphWindow();
    return;
  }
  if (XYGraphLink* graph = GetGraph()) graph->ShowEnlarged();
}

// ---- the Graph Window

void TKRVSDGrapher::OpenGraphWindow() {
  TKRVProblem* problem = Problem();
  XYGraphLink* graph = GetGraph();
  TKRVXYGraphControl* inlineControl = GetGraphControl();
  if (!inlineControl) LogMissingGraph(graph);
  // Only a missing graph ends the call. A graph that is not placed in the text is logged, but its
  // window still opens.
  if (!graph) return;
  TfrmSDGrapher window(problem ? problem->HostPanel() : nullptr);
  if (inlineControl) {
    inlineControl->GraphManager().SetTool(0);
    // Brings drawn_ up to date with the live control, since the window is loaded from drawn_ and
    // not from the control.
    CollectDrawnObjects(inlineControl->GraphManager(), drawn_);
  }
  TKRVXYGraphControl& drawing = window.GraphControl();
  graph->SetupControl(drawing, false);
  window.OnHelp = [graph](TfrmSDGrapher& sender) { graph->DoGraphHelp(&sender, 0); };
  if (inlineControl) {
    drawing.CopyParts(inlineControl, {1});
    window.move(PlaceGraphWindow(*inlineControl, window));
  }
  TGraphManager& manager = window.Manager();
  manager.OnClearAll = [this](TGraphManager& sender) { ManagerReset(sender); };
  LoadIntoManager(manager, drawn_, -1);
  window.ShowButtons();
  // An empty drawing skips this, and the window keeps the tool it has.
  if (!drawn_.empty()) manager.SetTool(1);

  // Whatever happens in the window, the flags come down and the panel hears of it.
  struct OpenScope {
    TKRVSDGrapher& grapher;
    TKRVProblem* problem;
    OpenScope(TKRVSDGrapher& g, TKRVProblem* p) : grapher(g), problem(p) {
      grapher.GraphWindowOpen = true;
      if (problem) {
        problem->SetGraphWindowShown(true);
        problem->DoChange();
      }
    }
    ~OpenScope() {
      grapher.GraphWindowOpen = false;
      if (problem) {
        problem->SetGraphWindowShown(false);
        // Guarded because an exception leaving a destructor would end the program.
        ui::guarded("Graph Window", [this] { problem->DoChange(); });
      }
    }
  };
  {
    OpenScope scope(*this, problem);
    window.SetPaletteTools(ToolButtons.join(u','));
    // A window closed any other way skips these steps, so nothing is read from it and the inline
    // graph is not reloaded.
    if (ui::presenter().exec(window) == QDialog::Accepted) {
      CollectGraphPlots();
      CollectDrawnObjects(manager, drawn_);
      ShowOnAllControls(Refs(drawn_));
      SetEmpty(drawn_.empty());
    }
  }
  // The control is looked up again, because the one found at the start may have been replaced
  // while the window was open. Tool 1 is chosen if there is something drawn, otherwise tool 0.
  if (TKRVXYGraphControl* control = GetGraphControl()) control->GraphManager().SetTool(drawn_.empty() ? 0 : 1);
}

// The window's top-left at the screen position of the inline graph's parent, moved in
// so that it ends within the work area.
QPoint TKRVSDGrapher::PlaceGraphWindow(TKRVXYGraphControl& inlineControl, QWidget& window) {
  QWidget* parent = inlineControl.parentWidget() ? inlineControl.parentWidget() : &inlineControl;
  QPoint at = parent->mapToGlobal(QPoint(0, 0));
  const QRect area = TfrmSDGrapher::WorkArea();
  const QSize size = window.frameGeometry().size();
  // QRect::right() is the last pixel inside, so the edge is one further. In an area 1920 wide
  // starting at 0, a window 800 wide at x 1500 would end at 2300 and is moved to 1120.
  if (at.x() + size.width() > area.right() + 1) at.setX(area.right() + 1 - size.width());
  if (at.y() + size.height() > area.bottom() + 1) at.setY(area.bottom() + 1 - size.height());
  return at;
}

// ---- the review tooltip

std::unique_ptr<TfrmSDGrapherHint> TKRVSDGrapher::NewReviewHint() {
  auto hint = std::make_unique<TfrmSDGrapherHint>(SampleAnswer);
  for (TKRVXYGraphControl* control : {&hint->CorrectGraph(), &hint->StudentGraph()})
    control->GraphManager().OnEvaluate = [this](const QString& text) { return EvaluateCoordinate(text); };
  ShowResponse(hint->StudentGraph());
  ShowAnswer(hint->CorrectGraph());
  // Comes last, when both graphs have their content.
  hint->Arrange();
  return hint;
}

}  // namespace krv
