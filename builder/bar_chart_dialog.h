#pragma once

#include "builder/chart_dialog_parts.h"
#include "builder/graph_dialog_frame.h"

class QButtonGroup;
class QPlainTextEdit;
class QSlider;

namespace krv {

class ItemList;
class TColorCombo;
class TKRVBarChart;
class TKRVBarPiece;
class TKRVProblem;
class TQXBarChart;

// "Edit Bar Chart": the chart's title and options on the "Graph" page, its value axis
// on the "Axis" page and its bars with the bar sizing on the "Bars" page, over a
// working copy with the chart centred in the preview at its own size.
class TdlgBarChart : public TGraphDialogFrame {
 public:
  enum { pageGraph = 0, pageAxis = 1, pageBars = 2 };

  explicit TdlgBarChart(QWidget* owner = nullptr);
  ~TdlgBarChart() override;

  void LoadBarChart(TKRVBarChart& chart);
  TKRVBarChart* BarChart() const;
  TKRVBarChart* WorkChart() const;
  TQXBarChart* PreviewChart() const { return preview_; }
  TKRVBarPiece* SelectedBar() const;

  // Graph page.
  QLineEdit* edtGraphTitle;
  QPlainTextEdit* memComments;
  QCheckBox* chbShowGrid;
  QCheckBox* chbShowLegend;
  QCheckBox* chbUseLetters;
  QCheckBox* chbZeroBar;
  QButtonGroup* radOrientation;
  // Axis page.
  QLineEdit* edtXTitle;
  QLineEdit* edtXMin;
  QLineEdit* edtXMax;
  QLineEdit* edtXTickSpacing;
  LabelSpacingControls XLabelSpacing;
  // Bars page.
  ItemList* lboxFunctions;
  QPushButton* btnPlotAdd;
  QPushButton* btnPlotRemove;
  QWidget* pnlBarControls;
  QLineEdit* edtPlotFuncExpr;
  QLineEdit* edtBarLabel;
  TColorCombo* cbxPlotFuncColor;
  TColorCombo* cbxBarOutlineColor;
  QCheckBox* chbPlotFuncVisible;  // hidden
  QCheckBox* chbHideFromLegend;   // hidden
  QSlider* spnBarWidth;
  QSlider* spnBarHeight;
  QSlider* spnBarGap;

  // Handlers.
  void EditfieldExit();
  void btnPlotAddClick();
  void btnPlotRemoveClick();
  void ValidatePlotExpression();
  void PlotParamChanged();

 protected:
  void StoreControls() override;
  void SetupPreview() override;
  QString DrawingFault(TKRVNamedObject& object, const QLineEdit& field) const override;
  QString PreviewFaults() const override;
  QString FaultsIn(TKRVNamedObject& object) const override;
  void PlacePreview() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildGraphPage();
  QWidget* BuildAxisPage();
  QWidget* BuildBarsPage();
  void FillControls();
  void ShowBar();
  void StoreBar();

  TQXBarChart* preview_;
};

// The creating entry: without a chart a new one ("B" and a number, with its defaults)
// is made and run through the wizard; Cancel removes only a chart made here.
bool EditBarChart(TKRVProblem& problem, TKRVBarChart*& chart, AuthoringSurface* surface);
// The dialog table's entry for bar charts.
bool EditBarChartObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull);

}  // namespace krv
