#pragma once

#include <QString>
#include <functional>

#include "graph/editable_graph_object.h"
#include "graph/gr_utils.h"

namespace krv {

class TGraphManager;
class TQXCustomGraph;

// What a click on the graph means while the tool is picked. Drawing tools collect the
// points of one object; the selection tool selects, moves and deletes drawn objects.
class TAbstractGraphTool {
 public:
  virtual ~TAbstractGraphTool() = default;

  TGraphManager* Manager() const { return manager_; }
  virtual void SetManager(TGraphManager* manager) { manager_ = manager; }
  // A click at a value position; `done` tells the manager the object is complete.
  virtual void ClickAt(bool& /*done*/, double /*x*/, double /*y*/) {}
  // The rubber band for the cursor at (x, y), into the cursor's overlay.
  virtual void DrawPreview(Bitmap32& /*bitmap*/, double /*x*/, double /*y*/) {}
  // The finished object, owned by the graph; none before enough clicks.
  virtual IEditableGraphObject* CreateObject() { return nullptr; }
  virtual void SelectObject(IEditableGraphObject* /*object*/) {}
  virtual QString GetInstruction() { return {}; }
  virtual void DragBy(double /*dx*/, double /*dy*/) {}
  virtual void EndDrag() {}
  virtual IEditableGraphObject* GetSelected() { return nullptr; }
  virtual void DeleteSelected() {}
  // A key of the graph (Qt key code); the tool may set it to 0 when it used it.
  virtual void KeyDown(int& /*key*/) {}
  // Escape finishes the object now (polygon and polyline with enough clicks).
  virtual bool FinishesOnEscape() const { return false; }
  // Escape takes the clicks back: a figure begun starts over. Polygon and polyline keep
  // theirs (Escape finishes them once they have enough).
  virtual bool CancelsOnEscape() const { return ClickCount() > 0; }
  void ClearClicks() { clicks_.clear(); }

  void AddClickPoint(TQXGraphPt point) { clicks_.push_back(point); }
  int ClickCount() const { return static_cast<int>(clicks_.size()); }
  TQXGraphPt GetClickPoint(int index) const { return clicks_.at(static_cast<size_t>(index)); }

 protected:
  TQXCustomGraph* Graph() const;
  // The instruction of factory text `id`.
  QString Text(int id) const;
  // A new object of the kind with the clicks as its points (each with the manager's
  // evaluator); none when the factory makes none.
  IEditableGraphObject* MakeObject(int kind) const;
  // Draws through `draw` onto a cleared copy of the overlay's size and lays the plot
  // rectangle of it over the overlay (cleared first when `clearPlot`), then the click markers.
  void DrawClipped(Bitmap32& overlay, const std::function<void(Bitmap32&)>& draw, bool clearPlot = false) const;
  // The manager's preview colour and style.
  Color32 PreviewColor() const;
  TQXGRLineStyle PreviewStyle() const;
  // The clicks followed by the cursor.
  TQXGraphPtArray ClicksAnd(TQXGraphPt cursor) const;

 private:
  TGraphManager* manager_ = nullptr;
  TQXGraphPtArray clicks_;
};

// A tool that takes a fixed number of clicks for one object kind.
class TClickGraphTool : public TAbstractGraphTool {
 public:
  void ClickAt(bool& done, double x, double y) override;
  IEditableGraphObject* CreateObject() override;
  QString GetInstruction() override;

 protected:
  // `instructions` holds the instruction id before each click.
  TClickGraphTool(int kind, std::vector<int> instructions) : kind_(kind), instructions_(std::move(instructions)) {}
  int NeededClicks() const { return static_cast<int>(instructions_.size()); }
  int kind_;

 private:
  std::vector<int> instructions_;
};

class TLineGraphTool : public TClickGraphTool {
 public:
  TLineGraphTool() : TClickGraphTool(0, {101, 102}) {}
  bool ExtendLine = false;
  bool StartArrow = false;
  bool EndArrow = false;
  IEditableGraphObject* CreateObject() override;
  void DrawPreview(Bitmap32& bitmap, double x, double y) override;
};

class TArrowLineGraphTool : public TLineGraphTool {
 public:
  TArrowLineGraphTool() { EndArrow = true; }
};

class TDblArrowLineGraphTool : public TLineGraphTool {
 public:
  TDblArrowLineGraphTool() {
    StartArrow = true;
    EndArrow = true;
  }
};

class TCircleGraphTool : public TClickGraphTool {
 public:
  TCircleGraphTool() : TClickGraphTool(1, {105, 106}) {}
  void DrawPreview(Bitmap32& bitmap, double x, double y) override;
};

class TParabolaGraphTool : public TClickGraphTool {
 public:
  explicit TParabolaGraphTool(bool horizontal) : TClickGraphTool(horizontal ? 3 : 2, {103, 104}), Horizontal(horizontal) {}
  const bool Horizontal;
  void DrawPreview(Bitmap32& bitmap, double x, double y) override;
};

class TPointGraphTool : public TClickGraphTool {
 public:
  TPointGraphTool() : TClickGraphTool(4, {107}) {}
};

// Makes a free text object (empty, shown as "???").
class TTextGraphTool : public TClickGraphTool {
 public:
  TTextGraphTool() : TClickGraphTool(11, {121}) {}
};

class TRegionGraphTool : public TClickGraphTool {
 public:
  TRegionGraphTool() : TClickGraphTool(12, {122}) {}
  void DrawPreview(Bitmap32& bitmap, double x, double y) override;
};

class TTriangleGraphTool : public TClickGraphTool {
 public:
  TTriangleGraphTool() : TClickGraphTool(5, {109, 110, 111}) {}
  void DrawPreview(Bitmap32& bitmap, double x, double y) override;
};

class TRectangleGraphTool : public TClickGraphTool {
 public:
  TRectangleGraphTool() : TClickGraphTool(6, {112, 113}) {}
  void DrawPreview(Bitmap32& bitmap, double x, double y) override;
};

class TCurve3GraphTool : public TClickGraphTool {
 public:
  TCurve3GraphTool() : TClickGraphTool(7, {114, 115, 116}) {}
  void DrawPreview(Bitmap32& bitmap, double x, double y) override;
};

class TCurve4GraphTool : public TClickGraphTool {
 public:
  TCurve4GraphTool() : TClickGraphTool(8, {117, 118, 119, 120}) {}
  void DrawPreview(Bitmap32& bitmap, double x, double y) override;
};

// Clicks until the first point is clicked again (within 8 pixels) or Escape.
class TPolygonGraphTool : public TAbstractGraphTool {
 public:
  void ClickAt(bool& done, double x, double y) override;
  IEditableGraphObject* CreateObject() override;
  QString GetInstruction() override;
  void DrawPreview(Bitmap32& bitmap, double x, double y) override;
  bool FinishesOnEscape() const override { return ClickCount() > 2; }
  bool CancelsOnEscape() const override { return false; }
};

// Clicks until Escape.
class TPolylineGraphTool : public TAbstractGraphTool {
 public:
  void ClickAt(bool& done, double x, double y) override;
  IEditableGraphObject* CreateObject() override;
  QString GetInstruction() override;
  void DrawPreview(Bitmap32& bitmap, double x, double y) override;
  bool FinishesOnEscape() const override { return ClickCount() > 1; }
  bool CancelsOnEscape() const override { return false; }
};

}  // namespace krv
