#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "charts/xy_graph_base.h"
#include "charts/xy_interaction.h"
#include "charts/xy_plots.h"
#include "core/variant.h"
#include "expr/expression.h"
#include "document/unread_objects.h"
#include "graph/xy_graph_link.h"
#include "platform/xml/document.h"

class QMenu;
class QObject;

namespace krv {

class TFrmXYGrapher;
class TKRVDataGraph;
class TKRVXYGraph;
class TKRVXYGraphControl;
class TKRVXYGraphEditObject;
class TQXGraphAxis;
class TQXGraphTickList;

// A custom tick of an axis.
class TKRVXYGraphTick {
 public:
  explicit TKRVXYGraphTick(TKRVXYGraph* graph);

  TKRVXYGraph* Graph;
  TKRVExpression Value = TKRVExpression::CreateDefault(nullptr);
  QString Label;   // empty: the value formatted
  QString Format;  // empty: the axis mask
  int Kind = 0;    // 0 none, 1 minor, 2 major
  int Align = 0;   // 0 left, 1 right, 2 centre
  bool HideGrid = false;
  // Keyword settings this program does not know, written back as they were written.
  KeptKeywords Keywords;

  void WriteXML(xml::Element element) const;
  void ReadXML(const xml::Element& element);
  // ReadXML and WriteXML with what of the element did not read kept in Keywords: it goes
  // with the tick wherever the tick comes to stand.
  void ReadElement(const xml::Element& element);
  void WriteElement(xml::Element element) const;
};

// A variable's value before the first interaction changed it.
struct TKRVXYGraphVarValue {
  QString Name;
  Variant Value;
};

// The settings of one axis as the "xaxis" and "yaxis" elements hold them.
struct TKRVXYAxisSettings {
  TKRVExpression Min = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Max = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression TickSpacing = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression TickSpacingEnlarged = TKRVExpression::CreateDefault(nullptr);
  int LabelSpacing = 2;
  int LabelSpacingEnlarged = 2;
  QString Title;
  QString Format = QStringLiteral("#.--");
  QString FormatEnlarged = QStringLiteral("#.--");
  bool AltTitle = false;  // X: title below; Y: title turned vertical
  int Location = 0;       // 0 zero, 1 minimum, 2 maximum
  int LabelOrigin = 0;
  int LabelOriginEnlarged = 0;
  bool HideTicks = false;
  bool HideTicksEnlarged = false;
  bool EnlargedTicks = false;
};

// The exercise's XY graph ("xygraph"): a coordinate plane whose axis limits, ticks and
// every plotted item are expressions over the exercise's variables. It reads and writes
// its element, keeps the bookkeeping of the exploration windows and is what the drawing
// grapher sees of its graph (XYGraphLink).
class TKRVXYGraph : public TKRVXYGraphBase, public XYGraphLink {
 public:
  TKRVXYGraph();
  ~TKRVXYGraph() override;

  bool ShowGrid = true;
  int CustomWidth = 230;
  int CustomHeight = 230;
  int Style = 0;  // 0 normal, 1 calculator ("ti82")
  TKRVXYAxisSettings XAxis;
  TKRVXYAxisSettings YAxis;
  QString Title;
  bool Anisotropic = false;
  bool SquareGraph = false;
  int ZoomButton = 1;  // 0 none, 1 north-east, 2 north-west, 3 south-east, 4 south-west
  bool TitleAtBottom = true;
  bool Exploring = false;
  QStringList GraphLinks;
  bool XMinArrow = false;
  bool XMaxArrow = true;
  bool YMinArrow = false;
  bool YMaxArrow = true;
  bool HideXAxis = false;
  bool HideYAxis = false;

  // --- parts, in document order
  int PlotCount() const { return static_cast<int>(plots_.size()); }
  TKRVXYPlot* GetPlot(int i) const { return plots_.at(static_cast<size_t>(i)).get(); }
  int LabelCount() const { return static_cast<int>(labels_.size()); }
  TKRVXYLabel* GetLabel(int i) const { return labels_.at(static_cast<size_t>(i)).get(); }
  int ShapeCount() const { return static_cast<int>(shapes_.size()); }
  TKRVXYShape* GetShape(int i) const { return shapes_.at(static_cast<size_t>(i)).get(); }
  int RegionCount() const { return static_cast<int>(regions_.size()); }
  TKRVXYRegion* GetRegion(int i) const { return regions_.at(static_cast<size_t>(i)).get(); }
  // The graph takes the part; returns it.
  template <class Plot>
  Plot* AddPlot() {
    return static_cast<Plot*>(AddPlot(std::make_unique<Plot>(this)));
  }
  TKRVXYPlot* AddPlot(std::unique_ptr<TKRVXYPlot> plot);
  TKRVXYLabel* AddLabel();
  TKRVXYShape* AddShape();
  TKRVXYRegion* AddRegion();
  void DeletePlot(int i);
  void DeleteLabel(int i);
  void DeleteShape(int i);
  void DeleteRegion(int i);
  int XTickCount() const { return static_cast<int>(xTicks_.size()); }
  TKRVXYGraphTick* GetXTick(int i) const { return xTicks_.at(static_cast<size_t>(i)).get(); }
  int YTickCount() const { return static_cast<int>(yTicks_.size()); }
  TKRVXYGraphTick* GetYTick(int i) const { return yTicks_.at(static_cast<size_t>(i)).get(); }
  // Appends when the index is negative, else inserts there.
  TKRVXYGraphTick* AddXTick(int index);
  TKRVXYGraphTick* AddYTick(int index);
  // Objects the author drew in advance on the graph, shown on every control.
  bool HasDrawObjects() const { return !drawObjects_.empty(); }
  int DrawObjectCount() const { return static_cast<int>(drawObjects_.size()); }
  TKRVXYGraphEditObject* GetDrawObject(int i) const { return drawObjects_.at(static_cast<size_t>(i)).get(); }

  // The first plot whose label equals the name in any case.
  TKRVXYPlot* FindPlotByLabel(const QString& name) const;
  bool HasInteractions() const;
  // Decodes "[GRAPH:]PLOT[.KIND]"; true when the plot was found.
  bool ParsePlotLink(const QString& text, TKRVPlotLinkInfo& info);
  int GraphLinkCount() const { return static_cast<int>(GraphLinks.size()); }
  // The graph named by link i, or none when the name is not an XY graph.
  TKRVXYGraph* GetLinkedGraph(int i) const;

  // --- interactions
  void BeginInteraction();
  void EndInteraction() { Exploring = false; }
  void SaveVariableValue(const QString& name);
  Variant GetSavedVariableValue(const QString& name) const;
  void RestoreVariableValues();
  void BuildParamChangeTexts();
  void ClearParamChangeTexts();

  // --- the live controls
  // The on-screen control made last, the one made while printing, and the one answer
  // objects draw on (the printing one while printing).
  TKRVXYGraphControl* Control() const { return control_; }
  TKRVXYGraphControl* PrintControl() const { return printControl_; }
  TKRVXYGraphControl* ActiveControl() const override;
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TKRVXYGraphControl* GetControl(int i) const { return controls_.at(static_cast<size_t>(i)); }
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;
  void Reset() override;

  // The control's size in pixels by size and style, each side within 1 .. 4096 (the
  // stored custom size is kept as written).
  QSize GraphSize() const;
  // Configures the control completely from the object; Interactive adds the enlarge
  // button and the double click.
  void SetupControl(TKRVXYGraphControl& control, bool interactive) override;
  std::vector<TKRVXYGraphControl*> GraphControls() const override { return controls_; }
  // One axis setting's value; an ordinary error is logged and gives an unassigned
  // value (read as 0).
  // A setting's value; a failure is logged and gives an unassigned value, and for a
  // setting the graph cannot be drawn without (`needed`) it is a fault of the set-up.
  Variant EvaluateSetting(TKRVExpression& expression, const QString& settingName, bool needed = false);
  // A fault of the set-up for each shown plot that cannot be drawn truly, placed from
  // the fault of index `at` on.
  void AddPlotFaults(TKRVXYGraphControl& control, int at);
  void BuildXTicks(TQXGraphAxis& axis, TQXGraphTickList& ticks, bool& buildDefaults);
  void BuildYTicks(TQXGraphAxis& axis, TQXGraphTickList& ticks, bool& buildDefaults);
  // The author preview's right-click menu ("Save GIF Image...", "Copy to Clipboard"),
  // made on first use; it acts on the control it was last opened on.
  QMenu* PreviewMenu();
  void GraphClick(TKRVXYGraphControl& control, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void AddZoomButton(TKRVXYGraphControl& control);
  // The enlarged window for the control the source belongs to (or OnEnlarge instead).
  void EnlargeGraph(QObject* source);
  void ControlDblClick(TKRVXYGraphControl& control);
  // The data graph, made on the first call.
  TKRVDataGraph& GetDataGraph();
  TKRVDataGraph* DataGraph() const { return dataGraph_.get(); }
  // There is a data graph and it is not empty.
  bool HasDataGraph() const;
  // Places the pre-drawn objects into the graph editor.
  void AddDrawObjectsToManager(TGraphManager& manager);
  // Where the data plots labelled name1 and name2 (the last of each, any case) first
  // cross, segment by segment; NaN when they do not or are not both data plots.
  TQXGraphPt GetPlotIntersection(const QString& name1, const QString& name2) override;

  // Set by an answer object that places a point on the graph: fired when the enlarged
  // window has been built and when it closes with OK.
  std::function<void(TFrmXYGrapher& window)> OnEnlargeCreated;
  std::function<void(TFrmXYGrapher& window)> OnEnlargeOK;

  // --- the named object
  rtl::Color DisplayColor(rtl::Color color) const override { return Style == 1 ? rtl::clBlack : color; }
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void Clear() override;
  void ResetValues() override;
  bool IsOutputObject() override { return true; }
  void SetProblem(TKRVProblem* problem) override;
  void AddFormats(QStringList& formats) override;

  // --- what the drawing grapher asks of the graph
  TKRVNamedObject& GraphObject() override { return *this; }
  bool EvaluateXRange(double& min, double& max) override;
  bool EvaluateYRange(double& min, double& max) override;
  // 0 small, 1 medium, 2 large, 3 extra large, 4 custom
  int SizeIndex() const override { return sizeIndex_; }
  void SetSizeIndex(int index) override { sizeIndex_ = index; }
  int PlotLinkCount() const override { return PlotCount(); }
  XYGraphPlotLink* GetPlotLink(int index) override { return GetPlot(index); }
  void SetEnlargeEnabled(bool enabled) override { enlargeEnabled_ = enabled; }
  bool EnlargeEnabled() const override { return enlargeEnabled_; }
  void SetOnEnlarge(XYGraphEnlargeHandler handler) override { onEnlarge_ = std::move(handler); }
  void ShowEnlarged() override;
  void AddSDGrapher(TKRVNamedObject* grapher) override;
  int SDGrapherCount() const override { return sdGraphers_ ? static_cast<int>(sdGraphers_->size()) : 0; }
  TKRVNamedObject* GetSDGrapher(int index) const override;
  void DoGraphHelp(QObject* sender, int helpCode) override;
  TGraphManager* ActiveManager() override;

 private:
  void ForgetControl(TKRVXYGraphControl* control);
  void ShowPreviewMenu(TKRVXYGraphControl& control, int x, int y);
  void SaveGifImage();
  void CopyToClipboard();
  // The enlarged settings apply to the axis of this control.
  bool EnlargedApplies(const TKRVXYGraphControl& control, const TKRVXYAxisSettings& axis) const;
  void SetUpAxes(TKRVXYGraphControl& control);
  void BuildCustomTicks(std::vector<std::unique_ptr<TKRVXYGraphTick>>& ticks, const TKRVXYAxisSettings& axis,
                        bool hidden, TQXGraphTickList& list, bool& buildDefaults);

  void readAxis(const xml::Element& element, TKRVXYAxisSettings& axis, bool isY);
  void writeAxis(xml::Element element, const TKRVXYAxisSettings& axis, bool isY) const;
  void bindAxis(TKRVXYAxisSettings& axis);
  void readPlot(const xml::Element& element);
  void readDrawObjects(const xml::Element& element);

  std::vector<std::unique_ptr<TKRVXYPlot>> plots_;
  std::vector<std::unique_ptr<TKRVXYLabel>> labels_;
  std::vector<std::unique_ptr<TKRVXYShape>> shapes_;
  std::vector<std::unique_ptr<TKRVXYRegion>> regions_;
  std::vector<std::unique_ptr<TKRVXYGraphTick>> xTicks_;
  std::vector<std::unique_ptr<TKRVXYGraphTick>> yTicks_;
  std::unique_ptr<std::vector<TKRVXYGraphVarValue>> savedValues_;
  // Linked drawing graphers by name (an empty name for an empty entry), resolved when
  // asked for, so that a grapher that goes leaves no dangling entry.
  std::unique_ptr<QStringList> sdGraphers_;
  int sizeIndex_ = 0;
  // Keyword settings this program does not know, written back as they were written.
  KeptKeywords keywords_;
  // Plots and drawn objects of a type this program does not know, written back as they were.
  UnreadObjects unreadPlots_;
  UnreadObjects unreadDrawObjects_;
  bool enlargeEnabled_ = true;
  XYGraphEnlargeHandler onEnlarge_;
  std::unique_ptr<TKRVDataGraph> dataGraph_;
  std::vector<std::unique_ptr<TKRVXYGraphEditObject>> drawObjects_;
  std::vector<TKRVXYGraphControl*> controls_;  // each told to us when it goes
  TKRVXYGraphControl* control_ = nullptr;
  TKRVXYGraphControl* printControl_ = nullptr;
  QObject watcher_;  // context of the connections to controls and buttons
  std::unique_ptr<QMenu> popupMenu_;
  QPointer<TKRVXYGraphControl> popupControl_;
};

}  // namespace krv
