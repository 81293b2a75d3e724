#pragma once

namespace krv {

// Registers the classes of the XY graphs and charts over their stand-ins.
void registerChartObjects();

}  // namespace krv
