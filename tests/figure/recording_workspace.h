/*
 * Gives the figure tools a workspace whose effects a test can inspect. A tool calls it through
 * TToolWorkspace, and the work is passed on to the manager, grid and painter, while the public
 * members let the test read the resulting figure, selection and call log. The Create methods share
 * one path: the manager builds the element, then Made selects it alone and logs its name. The
 * plain accessors, the selection queries and UpdateDisplay leave no entry in the log.
 */
#pragma once

#include <QStringList>
#include <algorithm>

#include "figure/figure.h"
#include "figure/figure_manager.h"
#include "figure/gr32_shape_painter.h"
#include "figure/image32.h"
#include "figure/line_element.h"
#include "figure/snap_grid.h"
#include "figure/text_element.h"
#include "figure/tool_workspace.h"

namespace krv::fig::testing {

// The tools' workspace over a real figure, manager, grid and painter: it keeps a plain
// selection, makes elements through the manager and records every call by name.
class RecordingWorkspace : public TToolWorkspace {
 public:
  explicit RecordingWorkspace(int width = 300, int height = 200) : manager(figure), grid(manager, painter) {
    figure.Width = width;
    figure.Height = height;
    // The manager was constructed before the body gave the figure its size, so the viewport is
    // updated here, once Width and Height are set.
    manager.UpdateViewPort();
    image.SetBitmapSize(width, height);
    painter.SetImage32(&image);
  }

  // Members are constructed in this order: the manager takes the figure, and the grid takes the
  // manager and the painter, so grid must stay below all of them.
  TKRVFigure figure;
  TFigureManager manager;
  TImage32 image;
  TGR32ShapePainter painter;
  TSnapGrid grid;
  // Plain pointers to elements made elsewhere: an element that is deleted must be dropped from
  // here first. The order counts, since SelectInRect passes the front element to FindElements.
  TElementList selection;
  QStringList calls;
  FontSpec textFont{QStringLiteral("Times New Roman"), 10};

  TFigureManager& Manager() override { return manager; }
  TSnapGrid& Grid() override { return grid; }
  TGR32ShapePainter& Painter() override { return painter; }
  TImage32& Image() override { return image; }
  FontSpec TextFont() const override { return textFont; }

  // The caller's x and y are changed: first moved to the whole pixel they fall on, then snapped to
  // the grid, and the hit is tested at that final point. They stay moved even when nothing is hit.
  TAbstractElement* HitSelected(double& x, double& y) override {
    calls << "HitSelected";
    const QPoint pixel = grid.WorldToPixel(x, y);
    const QPointF whole = grid.PixelToWorld(pixel.x(), pixel.y());
    x = whole.x();
    y = whole.y();
    grid.SnapPoint(x, y, false);
    return manager.HitTestList(selection, x, y);
  }
  void SelectInRect(bool shift, double x1, double y1, double x2, double y2) override {
    calls << QStringLiteral("SelectInRect %1 %2,%3 %4,%5").arg(shift).arg(x1).arg(y1).arg(x2).arg(y2);
    TElementList found;
    // The search needs the front of the old selection, so it runs before the clear. With shift
    // each find is toggled: a selection of A, B and finds B, C leaves A, C; without shift it
    // becomes B, C.
    manager.FindElements(selection.empty() ? nullptr : selection.front(), found, false, x1, y1, x2, y2);
    if (!shift) selection.clear();
    for (TAbstractElement* e : found) {
      auto it = std::find(selection.begin(), selection.end(), e);
      if (it == selection.end()) {
        selection.push_back(e);
      } else {
        selection.erase(it);
      }
    }
  }
  void SelectInGroup(double, double) override { calls << "SelectInGroup"; }
  void ClearSelection(bool) override {
    calls << "ClearSelection";
    selection.clear();
  }
  // Duplicates are not filtered: adding an element twice gives a SelectionCount of 2.
  void AddToSelection(TAbstractElement* element) override {
    calls << "AddToSelection";
    selection.push_back(element);
  }
  int SelectionCount() const override { return static_cast<int>(selection.size()); }
  TAbstractElement* SelectedElement(int index) const override { return selection.at(static_cast<size_t>(index)); }
  bool IsSinglePolySelected() const override {
    return selection.size() == 1 && TFigureManager::IsPolyElement(selection.front());
  }

  void Redraw() override {
    calls << "Redraw";
    painter.Clear();
    manager.Paint(painter);
  }
  void RedrawHighlighted() override { calls << "RedrawHighlighted"; }
  // Deliberately absent from the log, so expected call lists need no entry for it.
  void UpdateDisplay() override {}
  void SetFramesVisible(bool visible) override { calls << QStringLiteral("SetFramesVisible %1").arg(visible); }
  void SetInsertionPointsVisible(bool visible) override {
    calls << QStringLiteral("SetInsertionPointsVisible %1").arg(visible);
  }
  void RefreshAfterEdit() override { calls << "RefreshAfterEdit"; }
  void ShowVertexHandles() override { calls << "ShowVertexHandles"; }

  // The element must not be null, as its name is read. The old selection is replaced without a
  // "ClearSelection" entry, so a creation logs just "Created " and the name.
  void Made(TAbstractElement* element) {
    selection.assign(1, element);
    calls << "Created " + element->Name();
  }
  void CreateLine(QPointF p1, QPointF p2) override { Made(manager.CreateLine(nullptr, p1, 0, 0, 1, p2)); }
  void CreateRectangle(QPointF p1, QPointF p2, bool filled) override {
    Made(manager.CreateRectangle(nullptr, p1, filled ? fSolid : fUnfilled, p2));
  }
  void CreateEllipse(QPointF p1, QPointF p2, bool filled) override {
    Made(manager.CreateEllipse(nullptr, p1, filled ? fSolid : fUnfilled, p2));
  }
  void CreateArc(QPointF p1, QPointF p2, int quadrant) override { Made(manager.CreateArc(nullptr, p1, quadrant, p2)); }
  void CreatePolygon(const TDoublePtList& points, bool filled) override {
    Made(manager.CreatePolygon(nullptr, points, filled ? fSolid : fUnfilled));
  }
  void CreatePolyline(const TDoublePtList& points) override { Made(manager.CreatePolyline(nullptr, points)); }
  void CreateText(QPointF p, const QString& text, const FontSpec& font) override {
    Made(manager.CreateText(nullptr, p, font, text));
  }

  // The calls since the last look, then forgotten.
  QStringList TakeCalls() {
    QStringList taken = calls;
    calls.clear();
    return taken;
  }
};

}  // namespace krv::fig::testing
