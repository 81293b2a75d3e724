#pragma once

#include <QEvent>
#include <QScrollArea>
#include <array>
#include <memory>
#include <vector>

#include "figure/figure_manager.h"
#include "figure/gr32_shape_painter.h"
#include "figure/handles.h"
#include "figure/snap_grid.h"
#include "figure/tool_workspace.h"

class QAction;
class QColorDialog;

namespace krv::ui {
class BevelPanel;
}

namespace krv::fig {

class TFigureImage;
class TSizerPanel;

// What the figure workspace asks of the editor window around it: the current tool's
// mouse road, the status line, the style menus, the palette and the Object Info window.
class TFigureEditorLink {
 public:
  virtual ~TFigureEditorLink() = default;
  // World points; the editor hands them to the current tool.
  virtual void MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, double, double) {}
  virtual void MouseMove(Qt::KeyboardModifiers, double, double) {}
  virtual void MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, double, double) {}
  virtual void ClearStatusText() {}
  virtual void UpdateStyleMenus() {}
  // Enter, Esc and the palette's letters.
  virtual void PaletteKey(int, Qt::KeyboardModifiers) {}
  // The palette's colours for a new element.
  virtual void TakePaletteColors(rtl::Color&, rtl::Color&) {}
  // Object Info: the selection, and a refresh after an edit.
  virtual void ShowSelection(const TElementList&) {}
  virtual void RefreshValues() {}
  // The grid size dialog: false when cancelled.
  virtual bool AskGridSize(int&, int&) { return false; }
};

// The drawing surface of the figure editor: the figure at one pixel a unit inside a
// bevelled frame whose edges resize it, the selection with its frames and handles,
// vertex handles of one polygon or polyline, keys, the clipboard and pictures from
// image files. The tools act on it through TToolWorkspace.
class TFigureWorkSpace : public QScrollArea, public TToolWorkspace {
 public:
  TFigureWorkSpace(TKRVFigure& figure, TFigureEditorLink* link = nullptr, QWidget* parent = nullptr);
  ~TFigureWorkSpace() override;

  TKRVFigure& Figure() const { return figure_; }
  TImage32& FImage();
  ui::BevelPanel& Sizer();

  FontSpec Font{QStringLiteral("Times New Roman"), 10};
  int LineArrows = 0;
  int LineStyle = 0;
  int LineThickness = 1;
  bool NotifyInspector = true;

  void SetFigureSize(int width, int height, bool setClientSize);
  void SetAntialias(bool shapes, bool text);
  void CentrePanel();

  // --- TToolWorkspace
  TFigureManager& Manager() override { return *manager_; }
  TSnapGrid& Grid() override { return *grid_; }
  TGR32ShapePainter& Painter() override { return painter_; }
  TImage32& Image() override { return FImage(); }
  FontSpec TextFont() const override { return Font; }
  TAbstractElement* HitSelected(double& x, double& y) override;
  void SelectInRect(bool shift, double x1, double y1, double x2, double y2) override;
  void SelectInGroup(double x, double y) override;
  void ClearSelection(bool freeElements) override;
  void AddToSelection(TAbstractElement* element) override;
  int SelectionCount() const override { return static_cast<int>(selection_.size()); }
  TAbstractElement* SelectedElement(int index) const override;
  bool IsSinglePolySelected() const override;
  void Redraw() override;
  void RedrawHighlighted() override;
  void UpdateDisplay() override;
  void SetFramesVisible(bool visible) override;
  void SetInsertionPointsVisible(bool visible) override;
  void RefreshAfterEdit() override;
  void ShowVertexHandles() override;
  void CreateLine(QPointF p1, QPointF p2) override;
  void CreateRectangle(QPointF p1, QPointF p2, bool filled) override;
  void CreateEllipse(QPointF p1, QPointF p2, bool filled) override;
  void CreateArc(QPointF p1, QPointF p2, int quadrant) override;
  void CreatePolygon(const TDoublePtList& points, bool filled) override;
  void CreatePolyline(const TDoublePtList& points) override;
  void CreateText(QPointF p, const QString& text, const FontSpec& font) override;

  // --- selection
  void RemoveFromSelection(TAbstractElement* element);
  void SelectOnly(TAbstractElement* element);
  void SelectAll();
  void SelectNext();
  void SelectPrevious();
  bool HasSelection() const { return !selection_.empty(); }
  bool SelectionHasLine() const;
  bool SelectionHasText() const;
  TAbstractElement* TargetOwner();
  const std::vector<std::unique_ptr<TFrame>>& Selection() const { return selection_; }
  const std::vector<TInsertionPt*>& InsertionPoints() const { return insertionPoints_; }
  const std::vector<TGrabber*>& VertexHandles() const { return vertexHandles_; }

  // --- edits
  // "Error: Unable to load image" when the file gives no picture.
  void InsertPicture(QPointF p, const QString& fileName);
  void MoveSelection(double dx, double dy);
  void Nudge(int key, Qt::KeyboardModifiers shift);
  void DeleteSelection();
  void CopySelection(bool cut);
  void PasteFromClipboard();
  void ChangeZOrder(int how);
  void SetSelectionColor(bool background, rtl::Color color, bool redraw);
  void SetSelectionLineAttributes(int thickness, int style, int arrows);
  void SetSelectionFont(const FontSpec& font);
  void InsertVertex(bool atEnd);
  void DeleteVertex();
  int CurrentVertex() const;

  // --- keys (presses from the image, releases from the editor window)
  void KeyDown(int key, Qt::KeyboardModifiers shift);
  void KeyUp(int key, Qt::KeyboardModifiers shift);

  // --- the Arrange and Grid commands the editor window puts in its menu bar
  QAction* ArrangeAction(int how) const { return arrange_[static_cast<size_t>(how)]; }
  QAction* GridDotsAction() const { return gridDots_; }
  QAction* GridLinesAction() const { return gridLines_; }
  QAction* GridVisibleAction() const { return gridVisible_; }
  QAction* GridSnapAction() const { return gridSnap_; }
  QAction* GridSetSizeAction() const { return gridSetSize_; }
  // The colour dialog whose custom colours persist in the builder's settings.
  QColorDialog& ColorDialog();
  void SaveCustomColors();

  // World point of a pixel of the image.
  QPointF WorldOf(QPoint pixel) const;

  // Mouse entries of the image and the frame (guarded).
  void ImageMouse(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel);
  void SizerMouse(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildActions();
  void RebuildInsertionPoints();
  void RebuildVertexHandles();
  void FreeHandles(std::vector<TInsertionPt*>& handles);
  void FreeVertexHandles();
  void SelectionChanged();
  // The top-level element after (before) the first selected one, wrapping around.
  void SelectStep(bool forward);
  void NotifyEdited();
  void AfterCreate(TAbstractElement* element);
  void DrawGroupOutlines();
  void ImageResized();
  int SizerZone(QPoint pos) const;
  // Applies a new panel geometry from a frame drag, within 1..3000 figure units.
  void ResizeFromSizer(QPoint pos);

  TKRVFigure& figure_;
  TFigureEditorLink defaultLink_;
  TFigureEditorLink* link_;
  std::unique_ptr<TFigureManager> manager_;
  TGR32ShapePainter painter_;
  std::unique_ptr<TSnapGrid> grid_;
  QWidget* surface_ = nullptr;
  TSizerPanel* sizer_ = nullptr;
  TFigureImage* image_ = nullptr;
  bool insertionPointsVisible_ = false;
  std::vector<std::unique_ptr<TFrame>> selection_;
  std::vector<TInsertionPt*> insertionPoints_;
  std::vector<TGrabber*> vertexHandles_;
  int sizerZone_ = 0;
  int sizerGrabX_ = 0;
  int sizerGrabY_ = 0;
  std::array<QAction*, 4> arrange_{};
  QAction* gridDots_ = nullptr;
  QAction* gridLines_ = nullptr;
  QAction* gridVisible_ = nullptr;
  QAction* gridSnap_ = nullptr;
  QAction* gridSetSize_ = nullptr;
  QColorDialog* colorDialog_ = nullptr;
};

}  // namespace krv::fig
