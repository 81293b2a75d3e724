// The rule language's references to an XY graph's own plots ("@P.y(2)") in the
// expressions of its labels and shapes: a drawing grapher of no exercise turns the
// graph's labelled plots into polylines and answers for them.
#include "graph/sd_grapher_references.h"

#include "graph/sd_grapher.h"
#include "graph/xy_graph_link.h"
#include "document/named_object.h"
#include "platform/errors.h"

namespace krv {

namespace {

class GraphPlotReferences : public XYGraphReferences {
 public:
  explicit GraphPlotReferences(XYGraphLink& graph) {
    grapher_.SetProblem(graph.GraphObject().Problem());
    grapher_.SetGraph(&graph);
    grapher_.CollectGraphPlots();
  }

  bool Resolve(const QString& objectName, const Variant& arguments, const QString& member, Variant& value) override {
    TKRVXYGraphEditObject* plot = grapher_.FindGraphPlot(objectName);
    if (!plot) return false;
    if (member.isEmpty()) {
      value = Variant(u'@' + objectName);
      return true;
    }
    plot->GetProperty(member, arguments, value);
    if (value.isEmpty())
      throw KrvError(QStringLiteral("Error get result of <%1.%2>.  Property does not exist").arg(objectName, member));
    return true;
  }

 private:
  TKRVSDGrapher grapher_;
};

}  // namespace

void registerGraphPlotReferences() {
  SetXYGraphReferencesMaker([](XYGraphLink& graph) { return std::make_unique<GraphPlotReferences>(graph); });
}

}  // namespace krv
