#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "document/frame_panel.h"

namespace krv {

// A frame panel without widgets: its view is `viewHeight` pixels high at any
// width, its client area is its whole bounds, and it counts how often a shown
// scroll bar was hidden. It records the content loaded into it and runs `onLoad`
// (where a test places controls).
class FakeFramePanel : public QObject, public TKRVFramePanel {
 public:
  int viewHeight = 0;
  QRect bounds;
  bool scrollBar = false;
  int scrollBarHides = 0;
  int clears = 0;
  int focuses = 0;

  QObject* PanelObject() override { return this; }
  void SetBounds(const QRect& rect) override { bounds = rect; }
  int ClientHeight() const override { return bounds.height(); }
  int ContentHeight() override { return viewHeight + 4; }
  void SetScrollBarVisible(bool visible, bool) override {
    if (scrollBar && !visible) ++scrollBarHides;
    scrollBar = visible;
  }
  void ClearContent() override { ++clears; }
  void LoadContent(const QString& rvxml, TKRVLineMode mode) override {
    loads.emplace_back(rvxml, mode);
    if (onLoad) onLoad(rvxml);
  }

  void FocusLastContent() override { ++focuses; }

  std::vector<std::pair<QString, TKRVLineMode>> loads;
  std::function<void(const QString& rvxml)> onLoad;
};

// A host panel of a given size that owns the fake panels it makes.
class FakeFrameHost : public TKRVFrameHost {
 public:
  int width = 620;
  int height = 400;
  int clientWidth = 620;
  int clientHeight = 400;
  std::vector<std::unique_ptr<FakeFramePanel>> panels;

  int Width() const override { return width; }
  int Height() const override { return height; }
  int ClientWidth() const override { return clientWidth; }
  int ClientHeight() const override { return clientHeight; }
  TKRVFramePanel* CreateFramePanel(TKRVProblem&) override {
    panels.push_back(std::make_unique<FakeFramePanel>());
    return panels.back().get();
  }
  FakeFramePanel& panel(int index) { return *panels.at(index); }
};

}  // namespace krv
