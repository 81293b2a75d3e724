/*
 * Makes the frame panels as child widgets and keeps them arranged. A new panel gets its document
 * and colours before it is shown; later a resize of the host, or a panel reporting loaded content,
 * leads to Rearrange, which asks a document's layout to place the panels. No list of panels is
 * stored: each use reads them from the child widgets.
 */
#include "document/frame_host_widget.h"

#include <QLabel>
#include <optional>

#include "document/frame_panel_widget.h"
#include "document/layout_manager.h"
#include "document/object_manager.h"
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
  // A child added to a host already on screen stays hidden until shown.
  panel->show();
  return panel;
}

void TKRVFrameHostWidget::RemoveFramePanels() {
  const QList<TKRVFramePanelWidget*> panels = Panels();
  // The controls of the frames' text end together.
  TKRVProblem* problem = panels.isEmpty() ? nullptr : panels.front()->Problem();
  // Lives to the end of the function, so it spans the deletion of the panels; without a document
  // it stays empty.
  std::optional<TKRVObjectManager::ControlRemovals> removals;
  if (problem) removals.emplace(problem->ObjectManager());
  qDeleteAll(panels);
  qDeleteAll(findChildren<QLabel*>(QStringLiteral("notTestItemNotice"), Qt::FindDirectChildrenOnly));
}

QList<TKRVFramePanelWidget*> TKRVFrameHostWidget::Panels() const {
  // The panel class has no meta-object of its own, so findChildren would take any widget.
  QList<TKRVFramePanelWidget*> panels;
  for (QObject* child : children())
    if (auto* panel = dynamic_cast<TKRVFramePanelWidget*>(child)) panels.append(panel);
  return panels;
}

void TKRVFrameHostWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ui::guarded("Exercise panel", [this] { Rearrange(); });
}

// The document of the newest panel that still has one.
void TKRVFrameHostWidget::Rearrange() {
  const QList<TKRVFramePanelWidget*> panels = Panels();
  // When the newer of two panels has forgotten its document, the older one's document does the
  // arranging; with none left, nothing moves.
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
    if (TKRVProblem* problem = (*it)->Problem()) {
      problem->LayoutManager().Arrange(*this);
      return;
    }
  }
}

}  // namespace krv
