/*
 * Lets the user assign array series to plot rows and passes the choice to the bound graph's data
 * graph. SetGraph binds a graph, lists its arrays and builds one row of label and combo box per
 * selectable series. Combo picks are kept in ScatterXIndex, ScatterYIndex and Selections, so they
 * survive the panel being rebuilt when the mode changes. Nothing reaches the data graph until Plot
 * or Reset is clicked; both then set the control up again. SetGraph has to run first, since the
 * handlers do nothing useful without a Graph.
 */
#include "charts/data_grapher_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "charts/chart_window_place.h"
#include "charts/data_graph.h"
#include "charts/xy_graph.h"
#include "document/problem.h"
#include "expr/array.h"
#include "graph/xy_graph_control.h"
#include "platform/text/qt_text_measurer.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

constexpr int kPanelHeight = 40;
const QColor kWindowColor(0xDF, 0xE0, 0xFF);  // $FFE0DF in $00BBGGRR form

}  // namespace

TfrmDataGrapher::TfrmDataGrapher(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Data Grapher"));
  setFont(makeQFont(FontSpec{QStringLiteral("Arial"), 8}, 96));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kWindowColor);
  setPalette(palette);

  pnlTop = new QWidget(this);
  radTimeSeries2 = new QRadioButton(QStringLiteral("Time Series (1 or 2 plots)"), pnlTop);
  radTimeSeries2->move(8, 12);
  radTimeSeries = new QRadioButton(QStringLiteral("Multiple Time Series"), pnlTop);
  radTimeSeries->move(176, 12);
  radScatter = new QRadioButton(QStringLiteral("Scatter Diagram"), pnlTop);
  radScatter->move(325, 12);
  radTimeSeries2->setChecked(true);
  for (QRadioButton* button : {radTimeSeries2, radTimeSeries, radScatter}) {
    button->adjustSize();
    QObject::connect(button, &QRadioButton::clicked, this,
                     ui::guard("Data Grapher", [this] { radScatterClick(); }));
  }
  pnlMain = new QWidget(this);
  pnlBottom = new QWidget(this);
  chbPlotLines = new QCheckBox(QStringLiteral("Plot Lines"), pnlBottom);
  chbPlotLines->move(8, 14);
  chbPlotLines->adjustSize();
  chbPlotLines->hide();
  btnReset = new QPushButton(QStringLiteral("Reset"), pnlBottom);
  btnCancel = new QPushButton(QStringLiteral("Close"), pnlBottom);
  btnPlot = new QPushButton(QStringLiteral("Plot"), pnlBottom);
  QObject::connect(btnReset, &QPushButton::clicked, this, ui::guard("Data Grapher", [this] { btnResetClick(); }));
  QObject::connect(btnCancel, &QPushButton::clicked, this, ui::guard("Data Grapher", [this] { btnCancelClick(); }));
  QObject::connect(btnPlot, &QPushButton::clicked, this, ui::guard("Data Grapher", [this] { btnPlotClick(); }));
  // No row exists yet, so there is nothing to plot; UpdatePlotButton decides from here on.
  btnPlot->setEnabled(false);
  resize(446, 256);
  // Qt holds back the resize event of a hidden widget until it is shown. Laying out here gives
  // pnlMain its real width before BuildPanel measures it.
  LayoutPanels();
}

TfrmDataGrapher::~TfrmDataGrapher() = default;

void TfrmDataGrapher::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ui::guarded("Data Grapher", [this] { LayoutPanels(); });
}

void TfrmDataGrapher::LayoutPanels() {
  const int w = width(), h = height();
  pnlTop->setGeometry(0, 0, w, kPanelHeight);
  pnlBottom->setGeometry(0, h - kPanelHeight, w, kPanelHeight);
  // The middle panel takes what the two bars leave: a height of 256 gives 256 - 80 = 176. The
  // lower limit of 0 covers a window shorter than both bars.
  pnlMain->setGeometry(0, kPanelHeight, w, std::max(0, h - 2 * kPanelHeight));
  // The three buttons keep their distances from the right edge.
  btnReset->setGeometry(w - 256, 8, 75, 25);
  btnCancel->setGeometry(w - 173, 8, 75, 25);
  btnPlot->setGeometry(w - 90, 8, 75, 25);
}

// Reads the combo boxes back from the widget tree instead of keeping a second list, and sorts by
// the Tag that AddCombo stored, so the order is that of the rows.
std::vector<QComboBox*> TfrmDataGrapher::Combos() const {
  const QList<QComboBox*> combos = pnlMain->findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
  std::vector<QComboBox*> ordered(combos.begin(), combos.end());
  std::sort(ordered.begin(), ordered.end(),
            [](QComboBox* a, QComboBox* b) { return a->property("Tag").toInt() < b->property("Tag").toInt(); });
  return ordered;
}

// ---- binding

void TfrmDataGrapher::SetGraph(TKRVXYGraph& graph, TKRVXYGraphControl* control) {
  ScatterXIndex = 0;
  ScatterYIndex = 0;
  // Without this, the destruction of a control bound earlier would still hide the window after it
  // has moved on to another one.
  if (Control) QObject::disconnect(Control, nullptr, this, nullptr);
  Graph = &graph;
  Control = control;
  if (control)
    QObject::connect(control, &QObject::destroyed, this, ui::guard("Data Grapher", [this] { hide(); }));
  TKRVDataGraph& data = graph.GetDataGraph();
  // One remembered entry per possible row. Resizing keeps the entries already there and gives new
  // rows 0, which is "None".
  Selections.resize(static_cast<size_t>(std::max(0, std::min(data.NumberSets, data.YSeriesCount()))), 0);

  Arrays.clear();
  TKRVProblem* problem = graph.Problem();
  for (int i = 0; i < data.YSeriesCount() && problem; ++i) {
    auto* array = dynamic_cast<TKRVArray*>(problem->FindObject(data.GetYSeries(i).ArrayName));
    // A series whose name finds no array gets no choice, so list positions and series numbers can
    // differ. With series 0, 1 and 2 and no array for 1, the choices hold series 0 and 2; that is
    // why the number is stored with each choice.
    if (array) Arrays.push_back({array->Comments(), array, i});
  }
  BuildPanel();
  if (control) PlaceUnderControl(*this, *control);
}

// ---- the panel of the checked mode

QComboBox* TfrmDataGrapher::AddCombo(int tag, int x, int y, int width, int selected) {
  auto* combo = new QComboBox(pnlMain);
  // The Tag is the row number; ComboClick uses it to find which remembered pick to change.
  combo->setProperty("Tag", tag);
  combo->setMaxVisibleItems(15);
  // "None" takes entry 0, so entry n stands for Arrays[n - 1]. SeriesOf undoes this shift.
  combo->addItem(QStringLiteral("None"));
  for (const Choice& choice : Arrays) combo->addItem(choice.Text);
  combo->setCurrentIndex(std::clamp(selected, 0, combo->count() - 1));
  combo->setGeometry(x, y, width, combo->sizeHint().height());
  QObject::connect(combo, &QComboBox::activated, this,
                   ui::guard("Data Grapher", [this, combo] { ComboClick(*combo); }));
  combo->show();
  return combo;
}

void TfrmDataGrapher::SetClientHeight(int lastBottom) {
  // Adds both bars and a 10 pixel gap to the bottom of the last row: a row ending at 60 gives 80 +
  // 60 + 10 = 150.
  resize(width(), 2 * kPanelHeight + lastBottom + 10);
}

void TfrmDataGrapher::BuildPanel() {
  for (QObject* child : pnlMain->children())
    if (child->isWidgetType()) delete child;
  if (!Graph) return;
  // Leaves 60 pixels on the left for the labels and 10 on the right.
  const int comboWidth = pnlMain->width() - 10 - 60;
  if (radScatter->isChecked()) {
    chbPlotLines->show();
    auto* xLabel = new QLabel(QStringLiteral("X Axis"), pnlMain);
    xLabel->move(10, 10);
    xLabel->show();
    QComboBox* first = AddCombo(0, 60, 6, comboWidth, ScatterXIndex);
    auto* yLabel = new QLabel(QStringLiteral("Y Axis"), pnlMain);
    // QRect::bottom() is one less than y + height, hence the + 1. A first combo box 22 high at y 6
    // ends at 28, so this label goes to 38 and its combo box to 34.
    yLabel->move(10, first->geometry().bottom() + 1 + 10);
    yLabel->show();
    QComboBox* second = AddCombo(1, 60, yLabel->y() - 4, comboWidth, ScatterYIndex);
    SetClientHeight(second->geometry().bottom() + 1);
  } else {
    chbPlotLines->hide();
    const bool multiple = radTimeSeries->isChecked();
    const int series = Graph->GetDataGraph().YSeriesCount();
    int rows = multiple ? std::min(Graph->GetDataGraph().NumberSets, series) : std::min(2, series);
    // Each row reads Selections[i] below, so the row count may not exceed its size.
    rows = std::clamp(rows, 0, static_cast<int>(Selections.size()));
    int top = 10;
    QComboBox* last = nullptr;
    for (int i = 0; i < rows; ++i) {
      const QString caption = multiple ? QStringLiteral("Y%1").arg(i + 1) : QStringLiteral("Y Axis%1").arg(i + 1);
      auto* label = new QLabel(caption, pnlMain);
      label->move(10, top);
      label->show();
      last = AddCombo(i, 60, top - 4, comboWidth, Selections[static_cast<size_t>(i)]);
      top = last->geometry().bottom() + 1 + 10;
    }
    // With no rows the window keeps its present height.
    if (last) SetClientHeight(last->geometry().bottom() + 1);
  }
  UpdatePlotButton();
}

void TfrmDataGrapher::radScatterClick() { BuildPanel(); }

// Remembers the pick for the present mode. Both time series modes share Selections, so a pick made
// in one shows up in the other; the scatter picks are separate.
void TfrmDataGrapher::ComboClick(QComboBox& combo) {
  const int tag = combo.property("Tag").toInt();
  const int entry = combo.currentIndex();
  if (radScatter->isChecked()) {
    (tag == 0 ? ScatterXIndex : ScatterYIndex) = entry;
  } else if (tag >= 0 && tag < static_cast<int>(Selections.size())) {
    Selections[static_cast<size_t>(tag)] = entry;
  }
  UpdatePlotButton();
}

// A scatter diagram needs both axes chosen, while a time series plot needs at least one row. Entry
// 0 is "None" and does not count.
void TfrmDataGrapher::UpdatePlotButton() {
  int chosen = 0;
  for (QComboBox* combo : Combos())
    if (combo->currentIndex() > 0) ++chosen;
  btnPlot->setEnabled(radScatter->isChecked() ? chosen == 2 : chosen >= 1);
}

// ---- plotting

int TfrmDataGrapher::SeriesOf(int entry) const {
  // Returns -1 for "None" and for entries past the list, which btnPlotClick takes as no series.
  if (entry < 1 || entry > static_cast<int>(Arrays.size())) return -1;
  return Arrays[static_cast<size_t>(entry - 1)].Series;
}

void TfrmDataGrapher::btnPlotClick() {
  if (!Graph) return;
  TKRVDataGraph& data = Graph->GetDataGraph();
  data.ClearSelection();
  if (radScatter->isChecked()) {
    const int x = SeriesOf(ScatterXIndex), y = SeriesOf(ScatterYIndex);
    if (x < 0 || y < 0) return;
    data.PlotLines = chbPlotLines->isChecked();
    data.ScatterX = x;
    data.ScatterY = y;
    data.Mode = TKRVDataGraph::ModeScatter;
  } else {
    const bool multiple = radTimeSeries->isChecked();
    const size_t rows = multiple ? Selections.size() : std::min<size_t>(2, Selections.size());
    for (size_t i = 0; i < rows; ++i) {
      const int series = SeriesOf(Selections[i]);
      // With one or two plots the row number is passed on, so a series chosen only in the second
      // row still gets 1. With multiple series each one gets 0.
      if (series >= 0) data.SelectYSeries(series, multiple ? 0 : static_cast<int>(i));
    }
    data.Mode = multiple ? TKRVDataGraph::ModeMultipleTimeSeries : TKRVDataGraph::ModeTimeSeries;
  }
  // Comes last, so that the control is set up from the finished mode and selection.
  if (Control) Graph->SetupControl(*Control, true);
}

// Clears the data graph's state but not the picks of this window, so the combo boxes stay as they
// are and Plot can draw the same choice again.
void TfrmDataGrapher::btnResetClick() {
  if (!Graph) return;
  TKRVDataGraph& data = Graph->GetDataGraph();
  data.ClearSelection();
  data.ScatterX = 0;
  data.ScatterY = 0;
  data.Mode = TKRVDataGraph::ModeNone;
  if (Control) Graph->SetupControl(*Control, true);
}

}  // namespace krv
