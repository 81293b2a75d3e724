#pragma once

#include <QWidget>

#include "document/frame_panel.h"

namespace krv {

class TKRVFramePanelWidget;

// The panel of the player or the builder that shows an exercise's frames: it makes
// the frame panels and has the layout arrange them again when it changes size or
// their content grows.
class TKRVFrameHostWidget : public QWidget, public TKRVFrameHost {
 public:
  explicit TKRVFrameHostWidget(QWidget* parent = nullptr);
  ~TKRVFrameHostWidget() override;


  int Width() const override { return width(); }
  int Height() const override { return height(); }
  int ClientWidth() const override { return contentsRect().width(); }
  int ClientHeight() const override { return contentsRect().height(); }
  TKRVFramePanel* CreateFramePanel(TKRVProblem& problem) override;
  QWidget* HostWidget() override { return this; }
  void RemoveFramePanels() override;

  // The frame panels made so far that still exist, in the order they were made.
  QList<TKRVFramePanelWidget*> Panels() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Rearrange();
};

}  // namespace krv
