#pragma once

#include <QString>

#include "charts/setup_faults.h"
#include "core/segment_intersection.h"
#include "document/named_object.h"
#include "platform/rtl/color.h"

namespace krv {

// What the XY graph and the number line share: the colour every part of the graph is
// drawn in passes through DisplayColor.
class TKRVXYGraphBase : public TKRVNamedObject {
 public:
  using TKRVNamedObject::TKRVNamedObject;

  virtual rtl::Color DisplayColor(rtl::Color color) const { return color; }
  // Where the data plots with these labels cross; (NaN, NaN) when they do not (a number
  // line has no data plots).
  virtual TQXGraphPt GetPlotIntersection(const QString& name1, const QString& name2);

  // What the last set-up met that it could not draw truly.
  SetupFaults Faults;
  // Where the exercise shows the graph, what it could not draw truly leaves it out:
  // the control gives way to "!ERROR" with the reasons as its hint.
  void UpdateRVItem(rt::RichView& view, rt::ControlItem& item) override {
    TKRVNamedObject::UpdateRVItem(view, item);
    Faults.Raise();
  }
};

}  // namespace krv
