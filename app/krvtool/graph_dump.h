#pragma once

#include <iosfwd>

namespace krv {
class TQXCustomGraph;
namespace tool {

// `krvtool render --dump` of a graph: "plot L T R B" (right and bottom exclusive), one
// "axis x|y|y2 ..." line per axis with its "tick" lines, and one "part KIND tag=N
// visible=0|1 ..." line per part with its place (a function's samples, with one
// "stroke X,Y ..." line per stroke drawn when `strokes`; a label's at=, units=, text=,
// symbol= and size=; a shape's points=; a region's seed= and color=; a blob's at=,
// size= and focused=).
void DumpGraphGeometry(std::ostream& out, TQXCustomGraph& graph, bool strokes);
// Its two halves: the "plot" line (the picture laid out first), then axes and parts.
void DumpPlotRect(std::ostream& out, TQXCustomGraph& graph);
void DumpAxesAndParts(std::ostream& out, TQXCustomGraph& graph, bool strokes);

}  // namespace tool
}  // namespace krv
