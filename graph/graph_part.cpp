/*
 * Keeps a part registered with the graph its parent chain leads to, and maps between axis values
 * and pixels through that graph's axes. The constructor and TransferTo set the Qt parent first,
 * then Refile compares the graph found by GetGraph with filedWith_ and moves the part between
 * lists. Setters go through Store, which asks for a repaint when the value differs.
 */
#include "graph/graph_part.h"

#include "graph/graph_axis.h"
#include "graph/graph_control.h"

namespace krv {

TQXGraphPart::TQXGraphPart(QObject* owner, TQXGraphPartKind kind)
    : QObject(TQXCustomGraph::OwnerOfParts(owner)), kind_(kind) {
  Refile();
}

TQXGraphPart::~TQXGraphPart() {
  // The parts this one owns are freed after this destructor: take them out first.
  const QObjectList children = this->children();
  // Unfile clears the child's filedWith_, so the second call from the child's own destructor does
  // nothing.
  for (QObject* child : children)
    if (auto* part = dynamic_cast<TQXGraphPart*>(child)) part->Unfile();
  Unfile();
}

void TQXGraphPart::Unfile() {
  // Goes by filedWith_, not GetGraph: in TransferTo the parent has already changed, so the chain
  // no longer leads to the old graph.
  if (filedWith_) filedWith_->UnfilePart(this);
  filedWith_ = nullptr;
}

void TQXGraphPart::Refile() {
  TQXCustomGraph* graph = GetGraph();
  if (graph != filedWith_) {
    Unfile();
    // The kind is passed along because during construction the object is still a plain
    // TQXGraphPart: FilePart cannot cast it to its final class or call its pure virtuals.
    if (graph) graph->FilePart(this, kind_);
    filedWith_ = graph;
  }
  for (QObject* child : children())
    if (auto* part = dynamic_cast<TQXGraphPart*>(child)) part->Refile();
}

void TQXGraphPart::TransferTo(QObject* newOwner) {
  setParent(TQXCustomGraph::OwnerOfParts(newOwner));
  Refile();
}

TQXCustomGraph* TQXGraphPart::GetGraph() const {
  // Asked for every point a part draws: the meta-object's cast is the quick one.
  for (QObject* owner = parent(); owner; owner = owner->parent()) {
    if (auto* parts = qobject_cast<TQXGraphParts*>(owner)) return &parts->Graph();
    // Parts may nest, so the walk passes through them; any other object ends the chain, and the
    // part then has no graph.
    if (!dynamic_cast<TQXGraphPart*>(owner)) return nullptr;
  }
  return nullptr;
}

void TQXGraphPart::Changed() {
  if (TQXCustomGraph* graph = GetGraph()) graph->Changed();
}

void TQXGraphPart::SetTag(int value) { Store(tag_, value); }
void TQXGraphPart::SetVisible(bool value) { Store(visible_, value); }
void TQXGraphPart::SetUseAltYAxis(bool value) { Store(useAltYAxis_, value); }
void TQXGraphPart::SetHint(const QString& value) { Store(hint_, value); }

double TQXGraphPart::HitDistance(int, int) { return -1; }

void TQXGraphPart::CopyPartTo(TQXGraphPart& copy) const {
  copy.tag_ = tag_;
  copy.visible_ = visible_;
  copy.useAltYAxis_ = useAltYAxis_;
  copy.hint_ = hint_;
}

TQXGraphAxis* TQXGraphPart::GetXAxis() const {
  TQXCustomGraph* graph = GetGraph();
  return graph ? &graph->AxisX() : nullptr;
}

TQXGraphAxis* TQXGraphPart::GetYAxis() const {
  TQXCustomGraph* graph = GetGraph();
  if (!graph) return nullptr;
  return useAltYAxis_ ? &graph->AltYAxis() : &graph->AxisY();
}

// Without a graph there is nothing to map through: everything is 0.
int TQXGraphPart::XToPixel(double x) const {
  // The 0 is also a real pixel, so code that draws must check GetGraph first.
  TQXGraphAxis* axis = GetXAxis();
  return axis ? axis->ValueToPixel(x) : 0;
}
Fixed TQXGraphPart::XToFixed(double x) const {
  TQXGraphAxis* axis = GetXAxis();
  return axis ? axis->ValueToFixed(x) : 0;
}
double TQXGraphPart::PixelToX(double p) const {
  TQXGraphAxis* axis = GetXAxis();
  return axis ? axis->PixelToValue(p) : 0;
}
double TQXGraphPart::PixelsToXLength(double n) const {
  TQXGraphAxis* axis = GetXAxis();
  return axis ? axis->PixelsToLength(n) : 0;
}
int TQXGraphPart::YToPixel(double y) const {
  TQXGraphAxis* axis = GetYAxis();
  return axis ? axis->ValueToPixel(y) : 0;
}
Fixed TQXGraphPart::YToFixed(double y) const {
  TQXGraphAxis* axis = GetYAxis();
  return axis ? axis->ValueToFixed(y) : 0;
}
double TQXGraphPart::PixelToY(double p) const {
  TQXGraphAxis* axis = GetYAxis();
  return axis ? axis->PixelToValue(p) : 0;
}
double TQXGraphPart::PixelsToYLength(double n) const {
  TQXGraphAxis* axis = GetYAxis();
  return axis ? axis->PixelsToLength(n) : 0;
}

void TQXGraphCustomPlot::CopyPlotTo(TQXGraphCustomPlot& copy) const {
  CopyPartTo(copy);
  copy.color_ = color_;
  copy.lineStyle_ = lineStyle_;
  copy.noRegion_ = noRegion_;
  copy.noClip_ = noClip_;
}

}  // namespace krv
