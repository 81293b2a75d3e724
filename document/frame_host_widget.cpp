#include "document/frame_host_widget.h"

#include "document/frame_panel_widget.h"
#include "document/layout_manager.h"
#include "document/problem.h"
#include "platform/ui/event_guard.h"

namespace krv {

TKRVFrameHostWidget::TKRVFrameHostWidget(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

TKRVFrameHostWidget::~TKRVFrameHostWidget() = default;

TKRVFramePanel* TKRVFrameHostWidget::CreateFramePanel(TKRVProblem& problem) {
  auto* panel = new TKRVFramePanelWidget(this, problem.EditingDisplay());
  panel->SetProblem(problem);
  panel->setBackground(palette().color(QPalette::Window));
  panel->SetBorderColor(problem.NormalFrameColor());
  panel->OnResize = [this] { Rearrange(); };
  panel->show();
  return panel;
}

QList<TKRVFramePanelWidget*> TKRVFrameHostWidget::Panels() const {
  return findChildren<TKRVFramePanelWidget*>(Qt::FindDirectChildrenOnly);
}

void TKRVFrameHostWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ui::guarded("Exercise panel", [this] { Rearrange(); });
}

// The document of the newest panel that still has one.
void TKRVFrameHostWidget::Rearrange() {
  const QList<TKRVFramePanelWidget*> panels = Panels();
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
    if (TKRVProblem* problem = (*it)->Problem()) {
      problem->LayoutManager().Arrange(*this);
      return;
    }
  }
}

}  // namespace krv
