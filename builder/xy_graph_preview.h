#pragma once

class QWidget;

namespace krv {

class TKRVXYGraph;
class TKRVXYGraphControl;

// The graph dialog's preview: the XY graph's own control, set up from the working
// copy as the exercise would show it, but not interactive.
TKRVXYGraphControl* NewXYGraphPreview(QWidget* parent);
void SetupXYGraphPreview(TKRVXYGraph& graph, TKRVXYGraphControl& preview);

}  // namespace krv
