#pragma once

#include "builder/graph_dialog_frame.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

namespace krv {

class TKRVNamedObject;
class TKRVProblem;
class TKRVXYGraph;
class TKRVXYGraphControl;
struct TKRVXYAxisSettings;

// "Edit Graph": the XY graph's size, look and title on the "Graph" page, each axis'
// label, range, ticks and location on the "X-Axis" and "Y-Axis" pages, and the
// "Plots" and "Shaded Regions" pages, over a working copy with a live preview.
class TdlgXYGraph : public TGraphDialogFrame {
 public:
  enum { pageGraph = 0, pageXAxis = 1, pageYAxis = 2, pagePlots = 3, pageRegions = 4 };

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

  // Handlers.
  void radGraphSizeClick();
  void radSizingModeClick();
  void chbTI82Click();
  void EditfieldExit();

 protected:
  void StoreControls() override;
  void SetupPreview() override;

 private:
  QWidget* BuildGraphPage();
  QWidget* BuildAxisPage(AxisControls& axis, bool isY);
  void LoadAxis(AxisControls& controls, const TKRVXYAxisSettings& axis);
  void StoreAxis(AxisControls& controls, TKRVXYAxisSettings& axis);
  void UpdateSquareEnabling();
  void UpdateTI82Enabling();

  TKRVXYGraphControl* preview_;
};

// The creating entry: without a graph a new one ("X" and a number, Medium, both axis
// formats "#.-") is made and run through the wizard; Cancel removes only a graph made
// here. On OK `graph` holds the graph and the result is true.
bool EditXYGraph(TKRVProblem& problem, TKRVXYGraph*& graph, AuthoringSurface* surface);
// The dialog table's entry for XY graphs.
bool EditXYGraphObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull);

}  // namespace krv
