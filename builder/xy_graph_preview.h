#pragma once

class QWidget;

namespace krv {

class TKRVXYGraph;
class TQXCustomGraph;

// The graph dialog's preview: the XY graph's own control, set up from the working
// copy as the exercise would show it, but not interactive.
TQXCustomGraph* NewXYGraphPreview(QWidget* parent);
void SetupXYGraphPreview(TKRVXYGraph& graph, TQXCustomGraph& preview);

}  // namespace krv
