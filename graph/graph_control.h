#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/text_tokenizer.h"
#include "graph/gr_utils.h"
#include "graph/graph_hint_window.h"
#include "graph/graph_types.h"
#include "platform/canvas/bitmap32.h"
#include "platform/canvas/canvas_style.h"
#include "core/segment_intersection.h"
#include "platform/rtl/color.h"
#include "platform/text/font.h"

namespace krv {

class TQXCustomGraph;
class TQXGraphAxis;
class TQXGraphPart;
class TQXGraphBlob;
class TQXGraphLabel;
struct RegionMaskCache;

using TQXFormatNumberEvent = std::function<QString(TQXCustomGraph& sender, double value, const QString& format)>;

// The Qt parent of the parts a graph owns. The widget's own list of children then holds
// its widgets alone, and parts freed together leave this list in linear time (FreeParts).
class TQXGraphParts : public QObject {
  Q_OBJECT

 public:
  explicit TQXGraphParts(TQXCustomGraph& graph);
  TQXCustomGraph& Graph() const { return graph_; }

 private:
  TQXCustomGraph& graph_;
};

// The graph control: three axes, the lists of the parts placed on it, and what the
// axes and parts ask of it while they draw (plot rectangle, tick lengths, the title
// edge and the extent of what was drawn below and left of the plot).
class TQXCustomGraph : public QWidget {
  Q_OBJECT

 public:
  explicit TQXCustomGraph(QWidget* parent = nullptr);
  ~TQXCustomGraph() override;

  TQXGraphAxis& AxisX() const { return *axisX_; }
  TQXGraphAxis& AxisY() const { return *axisY_; }
  // Hidden, at the maximum end of the X axis, without grid; parts with UseAltYAxis map
  // their Y values through it.
  TQXGraphAxis& AltYAxis() const { return *altYAxis_; }

  const PixelRect& PlotRect() const { return plotRect_; }
  void SetPlotRect(const PixelRect& rect) { plotRect_ = rect; }
  // The pixels of the plot rectangle, its right and bottom edges included: where the
  // clipped plots may draw.
  QRect PlotPixels() const {
    return QRect(plotRect_.Left, plotRect_.Top, plotRect_.Width() + 1, plotRect_.Height() + 1);
  }

  int MajorTickLength() const { return majorTickLength_; }
  void SetMajorTickLength(int pixels);
  int MinorTickLength() const { return minorTickLength_; }
  void SetMinorTickLength(int pixels);
  rtl::Color GridColor() const { return gridColor_; }
  void SetGridColor(rtl::Color color);
  TQXGraphTitlePosition TitlePosition() const { return titlePosition_; }
  void SetTitlePosition(TQXGraphTitlePosition position);
  // The control's font; axes take copies of it when they are made.
  const FontSpec& GraphFont() const { return font_; }
  void SetGraphFont(const FontSpec& font) { store(font_, font); }

  // Number display of formula labels.
  TQXEqCurrency CurrencyType() const { return currencyType_; }
  void SetCurrencyType(TQXEqCurrency currency);
  bool SIComma() const { return siComma_; }
  void SetSIComma(bool value);
  QChar SICommaChar() const { return siCommaChar_; }
  void SetSICommaChar(QChar c);
  bool SICommaDecimal() const { return siCommaDecimal_; }
  void SetSICommaDecimal(bool value);

  // Formats every axis label and value label when set.
  TQXFormatNumberEvent OnFormatNumber;

  // Paint state. The title edge follows the outermost thing drawn on the title's side:
  // with tpBottom the largest y reported, with tpTop the smallest.
  int TitleEdge() const { return titleEdge_; }
  void SetTitleEdge(int y) { titleEdge_ = y; }
  void UpdateTitleEdge(int y);
  int LowestDrawnY() const { return lowestDrawnY_; }
  void SetLowestDrawnY(int y) { lowestDrawnY_ = y; }
  void UpdateLowestDrawnY(int y);
  int LeftmostDrawnX() const { return leftmostDrawnX_; }
  void SetLeftmostDrawnX(int x) { leftmostDrawnX_ = x; }
  void UpdateLeftmostDrawnX(int x);

  // x percent of the control's width, y percent of its height counted upwards.
  int PercentToPixelX(double x) const;
  int PercentToPixelY(double y) const;
  double PercentToPixelXF(double x) const;
  double PercentToPixelYF(double y) const;

  // Part lists, in the order the parts were filed.
  int GetPlotCount() const { return count(TQXGraphPartKind::Plot); }
  TQXGraphPart* GetPlot(int i) const { return at(TQXGraphPartKind::Plot, i); }
  int GetRegionCount() const { return count(TQXGraphPartKind::Region); }
  TQXGraphPart* GetRegion(int i) const { return at(TQXGraphPartKind::Region, i); }
  int GetLabelCount() const { return count(TQXGraphPartKind::Label); }
  TQXGraphPart* GetLabel(int i) const { return at(TQXGraphPartKind::Label, i); }
  int GetShapeCount() const { return count(TQXGraphPartKind::Shape); }
  TQXGraphPart* GetShape(int i) const { return at(TQXGraphPartKind::Shape, i); }
  int GetBlobCount() const { return count(TQXGraphPartKind::Blob); }
  TQXGraphPart* GetBlob(int i) const { return at(TQXGraphPartKind::Blob, i); }
  // Regions, shapes, plots, labels and blobs, in that order; none beyond the end.
  int GetPartCount() const;
  TQXGraphPart* GetPart(int i) const;

  // A part joins or leaves the list of its kind (parts do this themselves when made,
  // moved or freed); either repaints.
  void FilePart(TQXGraphPart* part, TQXGraphPartKind kind);
  void UnfilePart(TQXGraphPart* part);

  // The picture must be rebuilt: sets NeedsRepaint and schedules a paint.
  virtual void Changed();
  bool NeedsRepaint = true;

  // --- properties of the published graph (setters store a different value, then repaint)
  int MarginLeft() const { return marginLeft_; }
  int MarginTop() const { return marginTop_; }
  int MarginRight() const { return marginRight_; }
  int MarginBottom() const { return marginBottom_; }
  void SetMarginLeft(int value) { store(marginLeft_, value); }
  void SetMarginTop(int value) { store(marginTop_, value); }
  void SetMarginRight(int value) { store(marginRight_, value); }
  void SetMarginBottom(int value) { store(marginBottom_, value); }
  void SetMargins(int left, int top, int right, int bottom);
  int ExtraMarginLeft() const { return extraMarginLeft_; }
  int ExtraMarginTop() const { return extraMarginTop_; }
  int ExtraMarginRight() const { return extraMarginRight_; }
  int ExtraMarginBottom() const { return extraMarginBottom_; }
  void SetExtraMarginLeft(int value) { store(extraMarginLeft_, value); }
  void SetExtraMarginTop(int value) { store(extraMarginTop_, value); }
  void SetExtraMarginRight(int value) { store(extraMarginRight_, value); }
  void SetExtraMarginBottom(int value) { store(extraMarginBottom_, value); }
  rtl::Color PlotColor() const { return plotColor_; }
  void SetPlotColor(rtl::Color value) { store(plotColor_, value); }
  bool ShowGrid() const { return showGrid_; }
  void SetShowGrid(bool value) { store(showGrid_, value); }
  bool Isotropic() const { return isotropic_; }
  void SetIsotropic(bool value) { store(isotropic_, value); }
  bool SquareGraph() const { return squareGraph_; }
  void SetSquareGraph(bool value) { store(squareGraph_, value); }
  bool AutoAdjustMargins() const { return autoAdjustMargins_; }
  void SetAutoAdjustMargins(bool value) { store(autoAdjustMargins_, value); }
  const QString& Title() const { return title_; }
  void SetTitle(const QString& value) { store(title_, value); }
  // Face, size and style of the title; its colour is the title's colour.
  const CanvasFont& TitleFont() const { return titleFont_; }
  void SetTitleFont(const CanvasFont& value) { store(titleFont_, value); }
  rtl::Color Color() const { return color_; }
  void SetColor(rtl::Color value) { store(color_, value); }
  bool ShowOutline() const { return showOutline_; }
  void SetShowOutline(bool value) { store(showOutline_, value); }
  rtl::Color OutlineColor() const { return outlineColor_; }
  void SetOutlineColor(rtl::Color value) { store(outlineColor_, value); }
  bool ClipFunctions() const { return clipFunctions_; }
  void SetClipFunctions(bool value) { store(clipFunctions_, value); }
  // The title is centred and wrapped between these insets from the control's sides.
  int TitleInsetLeft = 0;
  int TitleInsetRight = 0;
  // When isotropy shortens the plot vertically its top stays in place.
  bool IsotropicTopAlign = false;

  // --- layout and paint
  // The plot rectangle for a client rectangle (layout steps: room for labels, arrows
  // and titles, AdjustPlotRect, margins, extra margins, a collapsed side as one pixel
  // in the middle); stores it and gives the axes their pixel ranges.
  PixelRect LayoutPlotRect(Bitmap32& bitmap, const PixelRect& client);
  // Shortens the plot so one unit is as long on both axes (Isotropic) or makes it
  // square (SquareGraph); stores the result and the axes' pixel ranges.
  void ApplyIsotropy();
  // Width and height of the title wrapped to the title band (0 x 0 without a title).
  QSize GetTitleExtent(Bitmap32& bitmap);
  // The picture of the graph without its blobs; rebuilt by the next paint after Changed.
  const Bitmap32& Picture() const { return picture_; }
  // Rebuilds the picture now when it needs it (what a paint does first).
  void RebuildPicture();
  // Lays the plot out as the next picture will be and runs `work` as a pass of that
  // picture's paint, so what parts keep for one paint (a function's traced path) serves
  // it: a set-up that judges what its plots draw has them sampled once, for both.
  void AheadOfNextPicture(const std::function<void()>& work);
  // The whole picture, blobs included, as the window shows it.
  QImage Render();
  // The mask of the region pass (nothing without a visible region): the regions'
  // colours over the plot, non-premultiplied.
  std::unique_ptr<Bitmap32> BuildRegionMask();
  // How often the picture was rebuilt (for tests and benchmarks).
  int PictureBuilds() const { return pictureBuilds_; }
  // The number of the picture being built while Paint runs from RebuildPicture, else 0:
  // parts may keep what they computed for one pass of that paint for the next.
  int PaintInProgress() const { return paintInProgress_; }

  TQXGraphPt PixelToValue(int x, int y) const;
  // A styled line across the whole Y range at value x, and across the X range at y.
  void DrawVertGuide(Bitmap32& bitmap, TQXGRLineStyle style, Color32 color, double x);
  void DrawHorzGuide(Bitmap32& bitmap, TQXGRLineStyle style, Color32 color, double y);

  // --- parts
  void ClearRegions(int keepTag);
  void ClearPlots(int keepTag);
  void ClearLabels(int keepTag);
  void ClearShapes(int keepTag);
  // Child widgets other than the hint; a widget's tag is its "Tag" property.
  void ClearControls(int keepTag);
  // Regions, plots, labels, controls and shapes except those tagged keepTag (0: all);
  // blobs stay.
  void ClearParts(int keepTag);
  virtual void ClearAll();
  // Gives this graph copies of the parts `source` owns whose tag is listed; a part that
  // cannot be copied is skipped.
  void CopyParts(QObject* source, const std::vector<int>& tags);
  // The Qt parent of the parts the graph owns.
  TQXGraphParts& PartsOwner() const { return *partsOwner_; }
  // The Qt parent a part given `owner` takes: a graph's parts' owner, else `owner`.
  static QObject* OwnerOfParts(QObject* owner);
  // Exchanges the X and Y axes (the new X axis horizontal, the new Y axis vertical).
  void SwapAxes();

  // --- blobs and interaction
  TQXGraphBlob* DragBlob() const { return dragBlob_; }
  TQXGraphBlob* FocusedBlob() const { return focusedBlob_; }
  TQXGraphBlob* FollowBlob() const { return followBlob_; }
  TQXGraphLabel* HoverLabel() const { return hoverLabel_; }
  TQXGraphPart* ClickedPlot() const { return clickedPlot_; }
  void SetFocusedBlob(TQXGraphBlob* blob);
  // The visible, movable tab-stop blob after (`next`) or before `from` in the graph's
  // order; from none (or a blob that is no tab stop) the first or the last. None past
  // either end.
  TQXGraphBlob* TabStopBlob(const TQXGraphBlob* from, bool next) const;
  void SetFollowBlob(TQXGraphBlob* blob);
  // The blob under a pixel: the first visible blob hit (the followed one last).
  TQXGraphBlob* BlobAt(int x, int y);
  // A part that goes is no longer dragged, focused, followed, hovered or clicked.
  void ForgetPart(TQXGraphPart* part);
  // Draws a blob into a layer; a blob that fails is logged and left out.
  void DrawBlobSafely(TQXGraphBlob& blob, Bitmap32& layer);
  TQXGraphHintWindow* HintWindow() const { return hintWindow_; }
  // Shows the hint of the part nearest the pixel, or hides it.
  void UpdateHint(QPoint pixel);

 Q_SIGNALS:
  void PlotMouseDown(double x, double y);
  void PlotRightMouseDown(int pixelX, int pixelY, double x, double y);
  void PlotMouseMove(Qt::KeyboardModifiers shift, double x, double y);
  void LabelEnter(TQXGraphLabel* label, bool& updatGraph);
  void LabelLeave(TQXGraphLabel* label, bool& updatGraph);
  void ImageMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void ImageMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void ImageMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void DblClick();
  // A key pressed on the graph, before the focused blob's arrow keys; a handler that
  // sets `key` to 0 keeps it from the graph.
  void KeyDown(int& key, Qt::KeyboardModifiers shift);

 protected:
  virtual void PlaceAxes();
  virtual void DrawTitle(Bitmap32& bitmap);
  virtual void DrawPlots(Bitmap32& bitmap);
  virtual void DrawExtras(Bitmap32& bitmap);
  virtual void Paint(Bitmap32& bitmap);
  virtual void DrawPlotBackground(Bitmap32& bitmap);
  virtual void AdjustPlotRect(Bitmap32& bitmap, PixelRect& rect);
  virtual void DoPlotMouseDown(double x, double y);
  virtual void DoPlotRightMouseDown(int pixelX, int pixelY, double x, double y);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Tab and Shift+Tab walk the tab-stop blobs before they leave the graph, and a graph
  // reached by Tab (Shift+Tab) starts at its first (last) tab-stop blob.
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // A dotted frame round the plot while the graph has the keys and no point of it shows
  // them with its own ring (a graph only shown, a drawing surface): every stop is seen.
  void paintFocusFrame(QPainter& painter) const;
  template <class T>
  void store(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void setPlotRectAndRanges(const PixelRect& rect);
  // The layout Paint starts with: the plot rectangle, isotropy and the axes' lines; false
  // when nothing of the plot is left to draw.
  bool layOut(Bitmap32& bitmap);
  void drawPartSafely(TQXGraphPart& part, Bitmap32& bitmap, bool asMask, Color32 maskColor);
  void drawRegions(Bitmap32& bitmap);
  bool anyRegionVisible() const;
  void drawRegionBoundaries(Bitmap32& mask);
  void buildRegionMaskInto(Bitmap32& mask);
  bool regionMaskIsCurrent(RegionMaskCache& cache);
  // The mask of the region pass (premultiplied), kept between paints and rebuilt when
  // its inputs change.
  const QImage* currentRegionMask();
  void drawBlobLayers();
  bool hoverLabels(int x, int y);
  void updateCursor(QPoint pos);
  void clearList(TQXGraphPartKind kind, int keepTag);

  int marginLeft_ = 20;
  int marginTop_ = 20;
  int marginRight_ = 20;
  int marginBottom_ = 20;
  int extraMarginLeft_ = 0;
  int extraMarginTop_ = 0;
  int extraMarginRight_ = 0;
  int extraMarginBottom_ = 0;
  rtl::Color plotColor_ = rtl::clWindow;
  bool showGrid_ = false;
  bool isotropic_ = true;
  bool squareGraph_ = false;
  bool autoAdjustMargins_ = true;
  QString title_;
  CanvasFont titleFont_{FontSpec{QStringLiteral("Arial"), 8}, 0, 96};
  rtl::Color color_ = rtl::clBtnFace;
  bool showOutline_ = false;
  rtl::Color outlineColor_ = rtl::clBlack;
  bool clipFunctions_ = true;
  Bitmap32 picture_;
  std::unique_ptr<RegionMaskCache> regionMask_;
  int pictureBuilds_ = 0;
  int paintInProgress_ = 0;
  TQXGraphBlob* dragBlob_ = nullptr;
  TQXGraphBlob* focusedBlob_ = nullptr;
  TQXGraphBlob* followBlob_ = nullptr;
  TQXGraphLabel* hoverLabel_ = nullptr;
  TQXGraphPart* clickedPlot_ = nullptr;
  QPoint grabOffset_;
  QPointer<TQXGraphHintWindow> hintWindow_;
  int count(TQXGraphPartKind kind) const;
  TQXGraphPart* at(TQXGraphPartKind kind, int i) const;
  std::deque<TQXGraphPart*>& list(TQXGraphPartKind kind);

  FontSpec font_{QStringLiteral("Arial"), 8};
  std::unique_ptr<TQXGraphAxis> axisX_;
  std::unique_ptr<TQXGraphAxis> axisY_;
  std::unique_ptr<TQXGraphAxis> altYAxis_;
  PixelRect plotRect_;
  int majorTickLength_ = 5;
  int minorTickLength_ = 3;
  rtl::Color gridColor_ = rtl::clGrayText;
  TQXGraphTitlePosition titlePosition_ = tpTop;
  TQXEqCurrency currencyType_ = currDollar;
  bool siComma_ = false;
  QChar siCommaChar_ = QChar(u' ');
  bool siCommaDecimal_ = false;
  int titleEdge_ = 0;
  int lowestDrawnY_ = 0;
  int leftmostDrawnX_ = 0;
  bool destroying_ = false;
  TQXGraphParts* partsOwner_ = new TQXGraphParts(*this);
  // Indexed by TQXGraphPartKind (None has no list). Deques: parts freed in the order
  // they were filed each leave the front of their list at once.
  std::deque<TQXGraphPart*> lists_[5];
};

// The graph with its properties published (the charts derive from either).
class TQXXYGraph : public TQXCustomGraph {
 public:
  // No side of a chart grows beyond this, whatever its content asks for: a stored size
  // or a long legend would otherwise ask for a picture of gigabytes.
  static constexpr int kMaxSide = 4096;

  using TQXCustomGraph::TQXCustomGraph;
};

}  // namespace krv
