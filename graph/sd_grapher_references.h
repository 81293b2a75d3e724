#pragma once

namespace krv {

// Lets an XY graph's labels and shapes name the graph's labelled plots in "@" references.
void registerGraphPlotReferences();

}  // namespace krv
