#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace krv {

class TKRVArray;
class TKRVXYGraph;
class TKRVXYGraphControl;

// "Data Grapher": the student picks which array series of a graph's data graph to plot
// (several time series on one Y axis, one or two each on its own Y axis, or one against
// another as a scatter diagram); Plot and Reset set the data graph's run-time mode and
// selection and set the graph's control up again.
class TfrmDataGrapher : public QWidget {
 public:
  explicit TfrmDataGrapher(QWidget* parent = nullptr);
  ~TfrmDataGrapher() override;

  // Binds the window to the graph and its control, builds the rows and places it.
  void SetGraph(TKRVXYGraph& graph, TKRVXYGraphControl* control);

  QWidget* pnlTop = nullptr;
  QRadioButton* radTimeSeries2 = nullptr;
  QRadioButton* radTimeSeries = nullptr;
  QRadioButton* radScatter = nullptr;
  QWidget* pnlMain = nullptr;
  QWidget* pnlBottom = nullptr;
  QCheckBox* chbPlotLines = nullptr;
  QPushButton* btnReset = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnPlot = nullptr;

  // The choices of every combo box: an array's comments and the Y series it was listed
  // from.
  struct Choice {
    QString Text;
    TKRVArray* Array = nullptr;
    int Series = 0;
  };
  std::vector<Choice> Arrays;
  QPointer<TKRVXYGraphControl> Control;
  TKRVXYGraph* Graph = nullptr;
  int ScatterXIndex = 0;
  int ScatterYIndex = 0;
  std::vector<int> Selections;

  // The combo boxes of the present mode, in row order.
  std::vector<QComboBox*> Combos() const;

  void radScatterClick();
  void btnCancelClick() { hide(); }
  void btnPlotClick();
  void btnResetClick();
  void UpdatePlotButton();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildPanel();
  QComboBox* AddCombo(int tag, int x, int y, int width, int selected);
  void ComboClick(QComboBox& combo);
  int SeriesOf(int entry) const;
  void LayoutPanels();
  void SetClientHeight(int lastBottom);
};

}  // namespace krv
