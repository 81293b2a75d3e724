#pragma once

#include "builder/graph_dialog_frame.h"

class QButtonGroup;
class QGroupBox;
class QPlainTextEdit;
class QSlider;
class QSpinBox;
class QStackedWidget;

namespace krv {

class ItemList;
class TColorCombo;
class TKRVPieChart;
class TKRVPiePiece;
class TKRVProblem;
class TQXPieChart;

// "Edit PieChart": the pie's size, title and outline colour on the "Pie" page, its
// pieces on the "Data" page and its legend on the "Legend" page, over a working copy
// with the chart centred in the preview at its own size.
class TdlgPieChart : public TGraphDialogFrame {
 public:
  enum { pagePie = 0, pageData = 1, pageLegend = 2 };

  explicit TdlgPieChart(QWidget* owner = nullptr);
  ~TdlgPieChart() override;

  void LoadPieChart(TKRVPieChart& chart);
  TKRVPieChart* PieChart() const;
  TKRVPieChart* WorkChart() const;
  TQXPieChart* PreviewChart() const { return preview_; }
  // The selected piece of the working copy, or none.
  TKRVPiePiece* SelectedPiece() const;

  QWidget* pnlPie;
  // Pie page.
  QLineEdit* edtPieTitle;
  QPlainTextEdit* memComments;
  QButtonGroup* radPieSize;
  TColorCombo* cbxOutlineColor;
  // Data page.
  ItemList* lboxPiePieces;
  QPushButton* btnAddPiePiece;
  QPushButton* btnPiePieceRemove;
  QStackedWidget* pgcPieces;
  QWidget* shtPieceEdit;
  QWidget* shtPieceBlank;
  QLineEdit* edtPieceValue;
  QLineEdit* edtPieceLabel;
  TColorCombo* cbxPieceColor;
  // Legend page.
  QCheckBox* chbShowLegend;
  QButtonGroup* radAlignment;
  QButtonGroup* radLabelFormat;
  QSpinBox* spnFormatPrec;
  QCheckBox* chbFormatZeros;
  QCheckBox* chbFormatComma;
  QSlider* trkLabelSPacing;
  QSpinBox* spnLabelSpacing;  // hidden
  QSlider* trkLegendSpacing;
  QSpinBox* spnLegendSpacing;  // hidden

  // Handlers.
  void EditfieldExit();
  void btnAddPiePieceClick();
  void btnPiePieceRemoveClick();
  void PiePieceParamChanged();
  void ValidatePieValueExpression();
  void trkLabelSpacingChange();

 protected:
  void StoreControls() override;
  void SetupPreview() override;
  QString PreviewFaults() const override;
  QString FaultsIn(TKRVNamedObject& object) const override;
  void PlacePreview() override;

 private:
  QWidget* BuildPiePage();
  QWidget* BuildDataPage();
  QWidget* BuildLegendPage();
  QGroupBox* LabelFormatGroup();
  void FillControls();
  void ShowPiece();
  void StorePiece();
  QString PieceLine(int index) const;

  TQXPieChart* preview_;
};

// The creating entry: without a chart a new one ("P" and a number, with its defaults)
// is made and run through the wizard; Cancel removes only a chart made here.
bool EditPieChart(TKRVProblem& problem, TKRVPieChart*& chart, AuthoringSurface* surface);
// The dialog table's entry for pie charts.
bool EditPieChartObject(TKRVProblem& problem, AuthoringSurface* surface, TKRVNamedObject* existingOrNull);

}  // namespace krv
