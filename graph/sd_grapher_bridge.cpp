// The drawing grapher and the graph: the author's plots as polylines, and the moves of
// drawings between edit objects and a graph editor.
#include <algorithm>
#include <cmath>
#include <limits>

#include "graph/edit_object_kinds.h"
#include "graph/graph_control.h"
#include "graph/graph_manager.h"
#include "graph/graph_objects.h"
#include "graph/graph_part.h"
#include "graph/graph_text_objects.h"
#include "graph/sd_grapher.h"
#include "graph/xy_graph_link.h"

namespace krv {

namespace {

// Carries drawings between the graph's plots, the edit objects a check works on and the drawables
// a graph manager shows. CollectGraphPlots turns plots into named polylines in graphPlots_,
// sampling the parametric and function plots. CollectDrawnObjects reads a manager's drawables into
// edit objects, and LoadIntoManager goes the other way, emptying the manager and applying the
// grapher's settings before it adds objects. The part's tag ties the two directions together: a
// drawable with a negative tag is collected again, one tagged zero or more is left alone.
constexpr int kPlotSamples = 200;

std::unique_ptr<TKRVXYGraphEditObject> PlotPolyline(EditObjectContext* context, const QString& name,
                                                    const TQXGraphPtArray& points) {
  auto polyline = std::make_unique<TKRVXYGraphEditPolyline>(context);
  polyline->Name = name;
  for (TQXGraphPt point : points) polyline->AddPoint().SetXY(point);
  return polyline;
}

// Samples at min + i (max - min) / 199 where the plot is defined.
TQXGraphPtArray SamplePlot(XYGraphPlotLink& plot, double min, double max) {
  TQXGraphPtArray points;
  // 200 samples have 199 gaps between them, so dividing by 199 puts the last one on max: for 0 to
  // 10 the step is about 0.0503 and sample 199 lands on 10.
  const double step = (max - min) / (kPlotSamples - 1);
  for (int i = 0; i < kPlotSamples; ++i) {
    TQXGraphPt point;
    // An undefined sample is dropped without a marker, so the result can hold fewer than 200
    // points or none, and a polyline built from it joins the defined neighbours on either side.
    if (plot.EvaluateAt(min + i * step, point)) points.push_back(point);
  }
  return points;
}

// The edit object of a drawn object's class; none for classes the grapher does not take.
std::unique_ptr<TKRVXYGraphEditObject> EditObjectFor(IEditableGraphObject& drawable, EditObjectContext* context) {
  TQXGraphPart* part = drawable.GetGraphPart();
  // dynamic_cast also matches derived classes, so the first test that succeeds wins. Where one
  // part class derives from another, the derived one has to be tested first.
  if (dynamic_cast<TGraphArrowLineObject*>(part)) return std::make_unique<TKRVXYGraphEditArrow1>(context);
  if (dynamic_cast<TGraphDblArrowLineObject*>(part)) return std::make_unique<TKRVXYGraphEditArrow2>(context);
  if (dynamic_cast<TGraphLineObject*>(part)) return std::make_unique<TKRVXYGraphEditLine>(context);
  if (dynamic_cast<TGraphCircleObject*>(part)) return std::make_unique<TKRVXYGraphEditCircle>(context);
  if (auto* parabola = dynamic_cast<TGraphParabolaObject*>(part)) {
    auto object = std::make_unique<TKRVXYGraphEditParabola>(context);
    object->Orientation = parabola->ParabolaType();
    return object;
  }
  if (dynamic_cast<TGraphTriangleObject*>(part)) return std::make_unique<TKRVXYGraphEditTriangle>(context);
  if (dynamic_cast<TGraphRectangleObject*>(part)) return std::make_unique<TKRVXYGraphEditRectangle>(context);
  if (dynamic_cast<TGraphCurve3Object*>(part)) return std::make_unique<TKRVXYGraphEditCurve3>(context);
  if (dynamic_cast<TGraphCurveXObject*>(part)) return std::make_unique<TKRVXYGraphEditCurve4>(context);
  // A part that is an object's label is not taken as a text of its own; CollectDrawnObjects stores
  // the label with the object it belongs to.
  if (auto* text = dynamic_cast<TGraphTextObject*>(part); text && !dynamic_cast<TGraphObjectLabel*>(part)) {
    auto object = std::make_unique<TKRVXYGraphEditText>(context);
    object->Text = text->Text();
    return object;
  }
  if (dynamic_cast<TGraphPointObject*>(part)) return std::make_unique<TKRVXYGraphEditPoint>(context);
  if (dynamic_cast<TGraphRegionObject*>(part)) return std::make_unique<TKRVXYGraphEditRegion>(context);
  if (dynamic_cast<TGraphPolygonObject*>(part)) return std::make_unique<TKRVXYGraphEditPolygon>(context);
  if (dynamic_cast<TGraphPolylineObject*>(part)) return std::make_unique<TKRVXYGraphEditPolyline>(context);
  return nullptr;
}

std::set<int> KindCodes(int mask) {
  std::set<int> codes;
  // Turns bits 0 to 15 into their positions: mask 10 (binary 1010) gives {1, 3}. Higher bits are
  // ignored.
  for (int code = 0; code < 16; ++code)
    if (mask & (1 << code)) codes.insert(code);
  return codes;
}

}  // namespace

void TKRVSDGrapher::CollectGraphPlots() {
  // Cleared before the graph is looked up, so a grapher without a graph ends with no plots instead
  // of those of an earlier call.
  graphPlots_.clear();
  XYGraphLink* graph = GetGraph();
  if (!graph) return;
  for (int i = 0; i < graph->PlotLinkCount(); ++i) {
    XYGraphPlotLink* plot = graph->GetPlotLink(i);
    if (!plot) continue;
    const QString label = plot->PlotLabel();
    // The label becomes the polyline's name, so a plot without one could not be referred to and is
    // skipped.
    if (label.isEmpty()) continue;
    switch (plot->PlotKind()) {
      case XYGraphPlotLink::Kind::Data: {
        TQXGraphPtArray points, saved;
        for (int p = 0; p < plot->PointCount(); ++p) points.push_back(plot->GetPoint(p));
        for (int p = 0; p < plot->SavedPointCount(); ++p) saved.push_back(plot->GetSavedPoint(p));
        graphPlots_.push_back(PlotPolyline(this, label, points));
        // Saved points become a second polyline whose name has a leading $, so a plot labelled D
        // gives D and $D. Without saved points there is no second one.
        if (!saved.empty()) graphPlots_.push_back(PlotPolyline(this, u'$' + label, saved));
        break;
      }
      case XYGraphPlotLink::Kind::Parametric: {
        double min = 0, max = 0;
        int count = kPlotSamples;
        plot->GetLimits(min, count, max);
        graphPlots_.push_back(PlotPolyline(this, label, SamplePlot(*plot, min, max)));
        break;
      }
      case XYGraphPlotLink::Kind::Function: {
        // The infinite defaults stand for a side without a limit. They must be clipped to the axis
        // range before sampling, because an infinite bound would make the step infinite.
        double min = -std::numeric_limits<double>::infinity(), max = std::numeric_limits<double>::infinity();
        int count = kPlotSamples;
        plot->GetLimits(min, count, max);
        double xmin = 0, xmax = 10;
        graph->EvaluateXRange(xmin, xmax);
        // Samples the overlap of the plot's limits and the x range: a lower limit of 2 with no
        // upper limit on an axis from 0 to 10 is sampled from 2 to 10.
        graphPlots_.push_back(PlotPolyline(this, label, SamplePlot(*plot, std::max(min, xmin), std::min(max, xmax))));
        break;
      }
      case XYGraphPlotLink::Kind::Linear: {
        TQXGraphPt first, second;
        // Two points describe a straight line fully, so nothing is sampled; if there are no end
        // points the plot is left out.
        if (plot->GetEndPoints(first, second)) graphPlots_.push_back(PlotPolyline(this, label, {first, second}));
        break;
      }
      default:
        break;
    }
  }
}

void TKRVSDGrapher::CollectDrawnObjects(TGraphManager& manager, TKRVEditObjectList& list) {
  list.clear();
  for (IEditableGraphObject* drawable : manager.DrawnObjects()) {
    // LoadIntoManager tags a current drawing -1 and Finish changes that to 1, so the drawings of
    // finished graphers on the same graph are not collected here.
    if (drawable->GetGraphPart()->Tag() >= 0) continue;
    std::unique_ptr<TKRVXYGraphEditObject> object = EditObjectFor(*drawable, this);
    if (!object) continue;
    for (int p = 0; p < drawable->GetPointCount(); ++p) object->AddPoint().Assign(drawable->GetPoint(p));
    object->Color = drawable->GetColor();
    // Style 1 is kept and other styles become 0, since the check distinguishes just dashed (1)
    // from not dashed.
    object->LineStyle = drawable->GetLineStyle() == 1 ? 1 : 0;
    object->UseExpr = !drawable->GetEditable();
    object->ShowPoints = drawable->GetShowPoints();
    object->Static = drawable->GetStatic();
    object->Undeletable = drawable->GetUndeletable();
    object->Label = drawable->GetLabelText();
    // The label's text is copied in any case, but its placement exists only on this label class;
    // otherwise the object keeps its defaults.
    if (auto* label = dynamic_cast<TGraphObjectLabel*>(drawable->GetLabel())) {
      object->LabelPositionSet = label->PositionSet;
      object->LabelDX = label->DX;
      object->LabelDY = label->DY;
      object->LabelRefPoint = label->RefPoint;
    }
    list.push_back(std::move(object));
  }
}

void TKRVSDGrapher::LoadIntoManager(TGraphManager& manager, const TKRVEditObjectRefs& list, int tag) {
  manager.ClearObjects();
  manager.SnapMode = SnapMode;
  manager.SnapX = SnapX;
  manager.SnapY = SnapY;
  // Called after the three snap settings are stored, so that it sees the new values.
  manager.UpdateSnap();
  manager.HidePointValues = HidePointValues;
  ApplyLabelSettings(manager);
  ApplyShowPoints(manager);
  for (TKRVXYGraphEditObject* object : list) {
    IEditableGraphObject* drawable = object->AddToManager(manager);
    // AddToManager may return null, and such an object simply gets no tag.
    if (drawable && drawable->GetGraphPart()) drawable->GetGraphPart()->SetTag(tag);
  }
  // An empty list skips this call, which leaves room for the caller to choose a starting tool.
  if (!list.empty()) manager.SetTool(1);
}

void TKRVSDGrapher::LoadIntoManager(TGraphManager& manager, const TKRVEditObjectList& list, int tag) {
  // Refs passes plain pointers; the list stays the owner and has to live through the call.
  LoadIntoManager(manager, Refs(list), tag);
}

void TKRVSDGrapher::ApplyLabelSettings(TGraphManager& manager) {
  QStringList choices = Labels;
  int mask = 0;
  for (TKRVSDObject* object : RequiredView()) {
    // Trimming serves just this test. The label is offered as written, and an object that needs no
    // label adds neither a choice nor its kind to the mask.
    if (!object->RequireLabel || object->Label.trimmed().isEmpty()) continue;
    choices.append(object->Label);
    mask |= SDKindMask(object->Kind);
  }
  // A label that is both listed and required is one choice.
  choices.removeDuplicates();
  // Duplicates are removed case-sensitively but sorting ignores case, so "d" and "D" both stay and
  // end up next to each other.
  choices.sort(Qt::CaseInsensitive);
  manager.SetLabelChoices(choices);
  manager.LabelTypes = KindCodes(mask);
  manager.FormulaLabels = FormulaLabels;
}

void TKRVSDGrapher::ApplyShowPoints(TGraphManager& manager) {
  int mask = 0;
  for (TKRVSDObject* object : RequiredView())
    if (object->ShowPoints) mask |= SDKindMask(object->Kind);
  manager.ShowPointsTypes = KindCodes(mask);
}

}  // namespace krv
