#pragma once

#include <QPoint>
#include <QRect>
#include <functional>

class QWidget;

namespace krv {

// The available area of the screen at a point; tests replace it.
using ChartWorkAreaFunction = std::function<QRect(const QPoint& point)>;
void SetChartWorkArea(ChartWorkAreaFunction workArea);
QRect ChartWorkAreaAt(const QPoint& point);

// Puts the exploration window with its left at the control's bottom-left corner (in
// screen pixels) and its top 20 pixels below it, then moves it as needed to lie fully
// inside the work area there.
void PlaceUnderControl(QWidget& window, const QWidget& control);

}  // namespace krv
