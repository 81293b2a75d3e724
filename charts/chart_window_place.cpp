/*
 * Places a window just below a control and shifts it to stay on the screen, whose usable area
 * comes from a replaceable function or from Qt.
 */
#include "charts/chart_window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace krv {

namespace {
ChartWorkAreaFunction& workAreaFunction() {
  static ChartWorkAreaFunction function;
  return function;
}
}  // namespace

void SetChartWorkArea(ChartWorkAreaFunction workArea) { workAreaFunction() = std::move(workArea); }

QRect ChartWorkAreaAt(const QPoint& point) {
  // An empty function means the real screens are asked: the one at the point, else the primary
  // one.
  if (workAreaFunction()) return workAreaFunction()(point);
  QScreen* screen = QGuiApplication::screenAt(point);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void PlaceUnderControl(QWidget& window, const QWidget& control) {
  const QPoint corner = control.mapToGlobal(QPoint(0, control.height()));
  QPoint at(corner.x(), corner.y() + 20);
  const QRect area = ChartWorkAreaAt(at);
  // The frame may add to the client size once the window is shown.
  const QSize frame = window.frameGeometry().size().expandedTo(window.size());
  // The left limit is applied last, so a window wider than the area keeps its left edge visible.
  // With an area from 0 to 1024 and a 300 pixel frame, 900 becomes 724.
  at.setX(std::max(area.left(), std::min(at.x(), area.left() + area.width() - frame.width())));
  at.setY(std::max(area.top(), std::min(at.y(), area.top() + area.height() - frame.height())));
  window.move(at);
}

}  // namespace krv
