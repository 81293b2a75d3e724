#pragma once

#include <functional>

#include "builder/graph_dialog_frame.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;

namespace krv {

class ItemList;
class TColorCombo;
class TKRVNamedObject;
class TKRVProblem;
class TKRVXYGraph;
class TKRVXYGraphControl;
class TKRVXYPlot;
class TKRVXYRegion;
struct TKRVXYAxisSettings;
namespace ui {
class EditGrid;
}

// A seed coordinate picked on the preview, rounded on its axis: to 10^(k-3) with k the
// whole part (toward zero) of log10 |max - min|, halves away from zero.
double RoundSeedValue(double value, double axisMinimum, double axisMaximum);

// "Edit Graph": the XY graph's size, look and title on the "Graph" page, each axis'
// label, range, ticks and location on the "X-Axis" and "Y-Axis" pages, and the
// "Plots" and "Shaded Regions" pages, over a working copy with a live preview.
class TdlgXYGraph : public TGraphDialogFrame {
 public:
  enum { tabGraph = 0, tabXAxis = 1, tabYAxis = 2, tabPlots = 3, tabRegions = 4 };

  // The controls of one axis page (the X page's or the Y page's).
  struct AxisControls {
    QLineEdit* edtTitle;
    QLineEdit* edtMin;
    QLineEdit* edtMax;
    QLineEdit* edtTickSpacing;
    QGroupBox* grpLabelSpacing;
    QButtonGroup* radLabelSpacing;  // 0 "Label Minimum and Maximum", 1 "Label Every"
    QSpinBox* spnLabelSpacing;
    QCheckBox* chbAltTitle;  // X: "Display label below graph"; Y: "Display label vertically"
    QButtonGroup* grpAxisLocation;  // 0 "Zero", 1 "Bottom" or "Left"
    QComboBox* cbxLabelFormat;      // hidden
    QComboBox* cbxLabelOrigin;      // hidden
  };

  // The "Line" group every plot page has.
  struct LineControls {
    TColorCombo* cbxColor;
    QComboBox* cbxStyle;     // "Solid", "Dashed", "Dotted", "Dash-Dot"
    QCheckBox* chbVisible;   // hidden
    QCheckBox* chbNoRegion;  // hidden
  };

  explicit TdlgXYGraph(QWidget* owner = nullptr);
  ~TdlgXYGraph() override;

  void LoadGraph(TKRVXYGraph& graph);
  TKRVXYGraph* Graph() const;
  TKRVXYGraph* WorkGraph() const;
  TKRVXYGraphControl* PreviewGraph() const;

  void FillControls();

  // Graph page.
  QButtonGroup* radGraphSize;
  QGroupBox* grpSizingMode;
  QButtonGroup* radSizingMode;
  QCheckBox* chbTI82;
  QLineEdit* edtGraphTitle;
  QRadioButton* radTitleAbove;
  QRadioButton* radTitleBelow;
  QCheckBox* chbSquare;
  QCheckBox* chbShowGrid;
  QPlainTextEdit* memComments;
  // Axis pages.
  AxisControls X;
  AxisControls Y;

  // Plots page.
  ItemList* lboxFunctions;
  QPushButton* btnPlotAdd;
  QMenu* popAdd;
  QAction* mniAddFunction;
  QAction* mniAddParametric;
  QAction* mniAddPlotLinear;
  QAction* mniAddPlotData;
  QPushButton* btnPlotRemove;
  QStackedWidget* pagePlots;
  QWidget* shtFunction;
  QWidget* shtParam;
  QWidget* shtLinear;
  QWidget* shtPlotData;
  QWidget* shtPlotBlank;
  LineControls FuncLine;
  LineControls ParamLine;
  LineControls LinearLine;
  LineControls DataLine;
  QLineEdit* edtPlotFuncExpr;
  QRadioButton* radPlotFuncGraphLimit;
  QRadioButton* radPlotFuncCustomLimit;
  QLineEdit* edtPlotFuncMin;
  QLineEdit* edtPlotFuncMax;
  QLineEdit* edtPlotParamX;
  QLineEdit* edtPlotParamY;
  QLineEdit* edtPlotParamMin;
  QLineEdit* edtPlotParamMax;
  QLineEdit* edtPlotLinearA;
  QLineEdit* edtPlotLinearB;
  QLineEdit* edtPlotLinearC;
  ui::EditGrid* gridPlotData;
  QCheckBox* chbPlotDataShowLines;
  TColorCombo* cbxPlotDataShiftColor;  // hidden
  TColorCombo* cbxPlotDataSymbolColor;
  QCheckBox* chbPointFilled;
  QSlider* trkPointSize;
  QComboBox* cbxPlotDataSymbols;  // hidden
  QLineEdit* edtPlotDataLabel;    // hidden
  QLineEdit* edtPlotDataTitle;    // hidden

  // Shaded Regions page.
  ItemList* lboxRegions;
  QPushButton* btnAddRegion;
  QPushButton* btnRemoveRegion;
  QWidget* pnlRegionControls;
  TColorCombo* cbxRegionColor;
  QLineEdit* edtRegionX;
  QLineEdit* edtRegionY;
  QCheckBox* chbAutoRegion;
  QSpinBox* spnRegXOff;         // hidden
  QSpinBox* spnRegYOff;         // hidden
  QCheckBox* chbRegionVisible;  // hidden

  // The selected plot and region, or none.
  TKRVXYPlot* SelectedPlot() const;
  TKRVXYRegion* SelectedRegion() const;
  // The plot list's line for plot `index`.
  QString PlotLine(int index) const;

  // Handlers.
  void mniAddPlotClick(QAction* item);
  void btnPlotRemoveClick();
  void ShowPlot();
  void StorePlot();
  void PlotParamChanged();
  void PlotFuncLimitClicked();
  void trkPointSizeChange();
  void ValidatePlotExpression(QLineEdit& field);
  bool gridPlotDataEndCellEdit(int row, int column, const QString& text);
  void gridPlotDataInsertRow(int row);
  void gridPlotDataDeleteRow(int row);
  void gridPlotDataKeyUp(int key);
  void gridPlotDataRowMoved(int from, int to);
  void gridPlotDataButtonClick(int row, int column);
  void btnAddRegionClick();
  void btnRemoveRegionClick();
  void ShowRegion();
  void StoreRegion();
  void RegionParamChanged();
  void ValidateRegionExpression(QLineEdit& field);
  void PreviewMouseDown(Qt::MouseButton button, int x, int y);

  void radGraphSizeClick();
  void radSizingModeClick();
  void chbTI82Click();
  void EditfieldExit();

 protected:
  void StoreControls() override;
  void SetupPreview() override;
  QString DrawingFault(TKRVNamedObject& object, const QLineEdit& field) const override;
  QString PreviewFaults() const override;
  QString FaultsIn(TKRVNamedObject& object) const override;
  // No points row holds one coordinate without the other.
  bool ReadyToStore() override;

 private:
  QWidget* BuildGraphPage();
  QWidget* BuildAxisPage(AxisControls& axis, bool isY);
  QWidget* BuildPlotsPage();
  QWidget* BuildFunctionPage();
  QWidget* BuildParamPage();
  QWidget* BuildLinearPage();
  QWidget* BuildDataPage();
  QWidget* BuildRegionsPage();
  QWidget* BuildLineGroup(LineControls& line, const QString& title);
  void ShowLine(LineControls& line, const TKRVXYPlot& plot);
  void StoreLine(LineControls& line, TKRVXYPlot& plot);
  void FillPointsGrid();
  void PlotsChanged();
  void RegionsChanged();
  // The page's expression fields checked, then stored into the selected plot or region.
  void AddPlotField(QLineEdit& field);
  void LoadAxis(AxisControls& controls, const TKRVXYAxisSettings& axis);
  void StoreAxis(AxisControls& controls, TKRVXYAxisSettings& axis);
  void UpdateSquareEnabling();
  void UpdateTI82Enabling();
  // Why the value `find` picks in a graph (a point's coordinate, a region's seed) gives
  // no number to draw at, in this draw or in any of the judged draws; empty when it
  // always gives one. A blank value is a gap by intent.
  QString NumberFault(const std::function<TKRVExpression*(TKRVXYGraph&)>& find);
  // What plot `index` cannot draw, in this draw or in another; empty when it draws.
  QString PlotFault(int index);
  // Marks the points grid's cells of rows `from` to `to` whose value gives no number,
  // and says the first under the preview.
  void JudgePointCells(int from, int to);
  // The points grid's first marked cell, said in a box with the focus on it; false when
  // none is marked.
  bool SayMarkedPointCell();

  TKRVXYGraphControl* preview_;
};

// The creating entry: without a graph a new one ("X" and a number, Medium, both axis
// formats "#.-") is made and run through the wizard; Cancel removes only a graph made
// here. On OK `graph` holds the graph and the result is true.
bool EditXYGraph(TKRVProblem& problem, TKRVXYGraph*& graph, AuthoringSurface* surface);
// The dialog table's entry for XY graphs.
bool EditXYGraphObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull);

}  // namespace krv
