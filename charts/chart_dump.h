#pragma once

#include <QStringList>

class QWidget;

namespace krv {

// The geometry of a chart control as `krvtool render --dump` prints it, after the
// control's picture is rebuilt; nothing for a control that is no chart.
QStringList DumpChartControl(QWidget& control);

}  // namespace krv
