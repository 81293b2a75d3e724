#pragma once

#include "builder/chart_dialog_parts.h"
#include "builder/graph_dialog_frame.h"

class QPlainTextEdit;
class QStackedWidget;

namespace krv {

class ItemList;
class TColorCombo;
class TKRVNumberLine;
class TKRVNumberLinePlot;
class TKRVProblem;
class TQXNumberLine;

// "Edit Number Line": the axis on the "Number Line" page and the intervals on the
// "Plots" page, over a working copy whose line spans the whole preview width.
class TdlgNumberLine : public TGraphDialogFrame {
 public:
  enum { tabNumberLine = 0, tabPlots = 1 };

  explicit TdlgNumberLine(QWidget* owner = nullptr);
  ~TdlgNumberLine() override;

  void LoadNumberLine(TKRVNumberLine& line);
  TKRVNumberLine* NumberLine() const;
  TKRVNumberLine* WorkLine() const;
  TQXNumberLine* PreviewLine() const { return preview_; }
  TKRVNumberLinePlot* SelectedPlot() const;

  // Number Line page.
  QPlainTextEdit* memComments;
  QLineEdit* edtXMin;
  QLineEdit* edtXMax;
  QLineEdit* edtXTickSpacing;
  LabelSpacingControls XLabelSpacing;
  // Plots page.
  ItemList* lboxFunctions;
  QPushButton* btnPlotAdd;
  QPushButton* btnPlotRemove;
  QStackedWidget* pagePlots;
  QWidget* shtPlot;
  QWidget* shtPlotBlank;
  TColorCombo* cbxPlotColor;
  QCheckBox* chbPlotVisible;
  QLineEdit* edtPlotMin;
  QCheckBox* chbPlotMinInclude;
  QCheckBox* chbPlotMinShowLabel;
  QLineEdit* edtPlotMax;
  QCheckBox* chbPlotMaxInclude;
  QCheckBox* chbPlotMaxShowLabel;
  QCheckBox* chbUseIntervalNotation;

  // Handlers.
  void EditfieldExit();
  void mniAddPlotClick();
  void btnPlotRemoveClick();
  void ValidatePlotExpression(QLineEdit& field);
  void PlotParamChanged();

 protected:
  void StoreControls() override;
  void SetupPreview() override;
  QString DrawingFault(TKRVNamedObject& object, const QLineEdit& field) const override;
  QString PreviewFaults() const override;
  QString FaultsIn(TKRVNamedObject& object) const override;
  void PlacePreview() override;

 private:
  QWidget* BuildNumberLinePage();
  QWidget* BuildPlotsPage();
  void FillControls();
  void ShowPlot();
  void StorePlot();

  TQXNumberLine* preview_;
};

// The creating entry: without a number line a new one ("X" and a number, with its
// defaults) is made and run through the wizard; Cancel removes only one made here.
bool EditNumberLine(TKRVProblem& problem, TKRVNumberLine*& line, AuthoringSurface* surface);
// The dialog table's entry for number lines.
bool EditNumberLineObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull);

}  // namespace krv
