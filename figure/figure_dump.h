#pragma once

#include <QStringList>

namespace krv::fig {

class TKRVFigure;
class TViewPort;

// The figure's geometry as text for `krvtool render --dump`: per element, back to
// front, "element TAG NAME points=X,Y;X,Y;..." in window pixels: a line's two ends
// after its arrows, an ellipse's polygon or box, otherwise the four unit-box corners.
QStringList DumpFigureElements(TKRVFigure& figure, const TViewPort& viewport);

}  // namespace krv::fig
