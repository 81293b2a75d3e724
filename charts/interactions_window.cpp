/*
 * Lets the user mark values on a curve and move the variables behind it with sliders, showing the
 * change as a short animation. Setup collects the curves that have an interaction, and
 * BuildParameterControls makes the value lists and sliders for the selected one. Moving a slider
 * changes just its label and the parameter's TargetValue; letting go starts AnimateToValues, which
 * steps the variables from LastValue to TargetValue through ShowFrame. Linked graphs are marked,
 * animated and reset along with the main one. Two flags guard the flow: Building mutes signals
 * while controls are made, and animating_ turns away actions that arrive during an animation.
 */
#include "charts/interactions_window.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QThread>
#include <algorithm>
#include <climits>
#include <cmath>

#include "charts/chart_window_place.h"
#include "charts/xy_data_plots.h"
#include "charts/xy_graph.h"
#include "charts/xy_interaction.h"
#include "core/variant_ops.h"
#include "document/problem.h"
#include "expr/variable.h"
#include "graph/graph_axis.h"
#include "graph/xy_graph_control.h"
#include "platform/exception_message.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/float_format.h"
#include "platform/text/qt_text_measurer.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/presenter.h"

namespace krv {

void TInteractionSlider::mouseReleaseEvent(QMouseEvent* event) {
  // The base class goes first, so that the slider has finished its own handling of the release
  // before OnMouseUp reads values.
  QSlider::mouseReleaseEvent(event);
  Released();
}

// A key that moved the slider (arrows, Page Up/Down, Home, End) is let go as a mouse
// button is: the graph follows the value its label shows. A held key animates once, when
// it is let go.
void TInteractionSlider::keyReleaseEvent(QKeyEvent* event) {
  QSlider::keyReleaseEvent(event);
  if (!event->isAutoRepeat()) Released();
}

void TInteractionSlider::Released() {
  ui::guarded("Graph Interactions", [this] {
    // AddSlider sets OnMouseUp only on a slider whose bounds could be evaluated; on the others a
    // release does nothing.
    if (Active && OnMouseUp) OnMouseUp();
  });
}

namespace {

constexpr int kMargin = 10;
// The animation counts from 0 to kFrames inclusive, so it draws 11 pictures, the first with the
// starting values. At 200 ms or more each, it lasts at least 2.2 seconds.
constexpr int kFrames = 10;
constexpr int kFrameMilliseconds = 200;
constexpr int kTopHeight = 65;
constexpr int kBottomHeight = 40;
const QString kSelectValue = QStringLiteral("Select a value to plot");
const QColor kInteractionsWindowColor(223, 224, 255);
const QColor kSliderBlue(40, 40, 240);
const rtl::Color kGrey = 0x808080;
const rtl::Color kRed = 0x0000FF;

void Colour(QWidget& widget, const QColor& color, QPalette::ColorRole role) {
  QPalette palette = widget.palette();
  palette.setColor(role, color);
  widget.setPalette(palette);
}

QLabel* NewLabel(QWidget* parent, const QString& text, int x, int y, bool blue = true, bool bold = false) {
  auto* label = new QLabel(text, parent);
  if (blue) Colour(*label, kSliderBlue, QPalette::WindowText);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  // The size is fitted after the font is set, because bold text is wider, and before returning,
  // because CentredLabel and AddSlider use the label's width.
  label->adjustSize();
  label->move(x, y);
  // Qt does not show a child by itself when it is added to a parent that is already visible.
  label->show();
  return label;
}

// A label centred on x.
QLabel* CentredLabel(QWidget* parent, const QString& text, int x, int y) {
  QLabel* label = NewLabel(parent, text, x, y);
  label->move(x - label->width() / 2, y);
  return label;
}

// Gives null for a blank name, for a graph without a problem and for a name that belongs to
// something other than a variable. Callers skip the parameter then.
TKRVVariable* FindVariable(TKRVXYGraph& graph, const QString& name) {
  if (name.trimmed().isEmpty() || !graph.Problem()) return nullptr;
  return dynamic_cast<TKRVVariable*>(graph.Problem()->FindObject(name));
}

// Min + (Max - Min) * (position / steps), on variants; the minimum when there are no
// steps (a slider whose maximum equals its minimum).
Variant SliderValue(TKRVXYParam& param, int position, int steps) {
  const Variant min = param.Min.Evaluate();
  // Leaves before the division by steps. Otherwise, with Min 2, Max 10 and 4 steps, position 3
  // gives 2 + 8 * (3 / 4) = 8.
  if (steps == 0) return min;
  const Variant max = param.Max.Evaluate();
  return VarAdd(min, VarMultiply(VarSubtract(max, min), VarDivide(Variant(position), Variant(steps))));
}

// A number of slider steps, rounded, within the slider's range.
int StepCount(double steps) {
  // NaN, infinite, zero and negative counts all give 0, a slider with one position. Halves round
  // to the even number, so 2.5 gives 2 and 3.5 gives 4. The cap comes before the cast because
  // converting a double beyond the int range is undefined.
  if (!std::isfinite(steps) || steps <= 0) return 0;
  return static_cast<int>(std::min(rtl::RoundHalfEven(steps), static_cast<double>(INT_MAX)));
}

const char* BoundName(int bound) {
  switch (bound) {
    case 0: return "min";
    case 1: return "max";
    default: return "increment";
  }
}

}  // namespace

TfrmInteractions::TfrmInteractions(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Graph Interactions"));
  setFont(makeQFont(FontSpec{QStringLiteral("Arial"), 8}, 96));
  setAutoFillBackground(true);
  Colour(*this, kInteractionsWindowColor, QPalette::Window);
  // Milliseconds since the first call. AnimateToValues uses just the difference between two
  // readings, so the starting point does not matter.
  Clock = [] {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return timer.elapsed();
  };
  Sleep = [](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); };

  pnlTop = new QWidget(this);
  lblSelect = new QLabel(QStringLiteral("Select a curve"), pnlTop);
  lblSelect->move(6, 9);
  lbxPlots = new QListWidget(pnlTop);
  lbxPlots->setGeometry(96, 8, 289, 49);
  // itemClicked comes from the mouse, not from setCurrentRow, so Setup can choose a row without
  // building the controls an extra time.
  QObject::connect(lbxPlots, &QListWidget::itemClicked, this, ui::guard("Graph Interactions", [this] {
                     cbxPlotsChange();
                   }));
  pnlMain = new QWidget(this);
  pnlBottom = new QWidget(this);
  btnResetGraph = new QPushButton(QStringLiteral("Reset Graph"), pnlBottom);
  btnClose = new QPushButton(QStringLiteral("Close"), pnlBottom);
  QObject::connect(btnResetGraph, &QPushButton::clicked, this,
                   ui::guard("Graph Interactions", [this] { btnResetGraphClick(); }));
  QObject::connect(btnClose, &QPushButton::clicked, this,
                   ui::guard("Graph Interactions", [this] { btnCloseClick(); }));
  // LayoutPanels reads the height of pnlTop instead of setting it, so the height has to be in
  // place first. Setup changes it later to fit the list.
  pnlTop->resize(397, kTopHeight);
  resize(397, 200);
  LayoutPanels();
}

TfrmInteractions::~TfrmInteractions() = default;

void TfrmInteractions::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ui::guarded("Graph Interactions", [this] { LayoutPanels(); });
}

void TfrmInteractions::LayoutPanels() {
  const int w = width(), h = height();
  pnlTop->setGeometry(0, 0, w, pnlTop->height());
  // The list starts at 96 and stops 12 short of the right edge: a width of 397 gives 289. It never
  // gets narrower than 20.
  lbxPlots->resize(std::max(20, w - 96 - 12), lbxPlots->height());
  pnlBottom->setGeometry(0, h - kBottomHeight, w, kBottomHeight);
  pnlMain->setGeometry(0, pnlTop->height(), w, std::max(0, h - pnlTop->height() - kBottomHeight));
  // Both buttons keep their distance from the right edge.
  btnResetGraph->setGeometry(w - 205, 8, 89, 25);
  btnClose->setGeometry(w - 98, 8, 89, 25);
}

std::vector<TInteractionSlider*> TfrmInteractions::Sliders() const {
  const QList<TInteractionSlider*> sliders =
      pnlMain->findChildren<TInteractionSlider*>(QString(), Qt::FindDirectChildrenOnly);
  return {sliders.begin(), sliders.end()};
}

// ---- set-up

void TfrmInteractions::Setup(TKRVXYGraph& graph, TKRVXYGraphControl* control) {
  // Clicks that arrive while an animation lets pending events through wait for its end:
  // the slider that started it must not be rebuilt under it.
  if (animating_) return;
  // Ends the connection to the control bound before, whose destruction would otherwise hide the
  // window while it serves another one.
  if (Control) QObject::disconnect(Control, nullptr, this, nullptr);
  Graph = &graph;
  Control = control;
  if (control)
    QObject::connect(control, &QObject::destroyed, this, ui::guard("Graph Interactions", [this] { hide(); }));
  ValueLabels.clear();
  Curves.clear();
  TKRVProblem* problem = graph.Problem();
  for (int i = 0; i < graph.PlotCount(); ++i) {
    TKRVXYPlot* plot = graph.GetPlot(i);
    // Plots with nothing to interact with are left out, so a row in the list is an index into
    // Curves, not a plot number of the graph.
    if (!plot->Interaction() || plot->Interaction()->IsEmpty()) continue;
    Curves.emplace_back(problem ? problem->ExpandText(plot->Title) : plot->Title, plot);
  }

  lbxPlots->clear();
  for (const auto& curve : Curves) lbxPlots->addItem(curve.first);
  if (!Curves.empty()) lbxPlots->setCurrentRow(0);
  const int frame = 2 * lbxPlots->frameWidth();  // its height less its client height
  // Allows 15 pixels per curve, so three curves take 45 plus the frame. The top panel is then
  // sized from the list.
  lbxPlots->resize(lbxPlots->width(), 15 * static_cast<int>(Curves.size()) + frame);
  pnlTop->resize(pnlTop->width(), lbxPlots->y() + lbxPlots->height() + 5);

  if (Curves.size() == 1) {
    // A single curve needs no choice, so its title replaces the prompt. The hidden list keeps row
    // 0 current, which SelectedPlot still depends on.
    lbxPlots->hide();
    lblSelect->setText(Curves.front().first);
  } else {
    if (control && control->HintWindow() && control->HintWindow()->isVisible()) {
      // When a hint is showing, its first line is compared with the curve titles and a match is
      // selected in advance. If several curves share the title, the last one wins. "\r\n" stands
      // first in the pattern so that it counts as one break.
      const QString firstLine = control->HintWindow()->Text().split(QRegularExpression("\r\n|\r|\n")).value(0);
      for (int i = 0; i < lbxPlots->count(); ++i)
        if (lbxPlots->item(i)->text() == firstLine) lbxPlots->setCurrentRow(i);
    }
    lblSelect->setText(QStringLiteral("Select a curve"));
    lbxPlots->show();
  }
  lblSelect->adjustSize();
  BuildParameterControls();
  // Comes after the controls are built, because building them changes the size of the window.
  if (control) PlaceUnderControl(*this, *control);
}

TKRVXYPlot* TfrmInteractions::SelectedPlot() const {
  const int row = lbxPlots->currentRow();
  // The current row is -1 when the list is empty, so callers get null when there is no curve.
  if (row < 0 || row >= static_cast<int>(Curves.size())) return nullptr;
  return Curves[static_cast<size_t>(row)].second;
}

TKRVXYInteraction* TfrmInteractions::SelectedInteraction() const {
  TKRVXYPlot* plot = SelectedPlot();
  return plot ? plot->Interaction() : nullptr;
}

std::vector<TKRVXYGraph*> TfrmInteractions::LinkedGraphs() const {
  std::vector<TKRVXYGraph*> graphs;
  if (!Graph) return graphs;
  for (int i = 0; i < Graph->GraphLinkCount(); ++i) {
    TKRVXYGraph* linked = Graph->GetLinkedGraph(i);
    // Leaves out the main graph and repeated links, so a graph reached through several links is
    // begun, reset and redrawn once per pass. Callers handle the main graph separately.
    if (linked && linked != Graph && std::find(graphs.begin(), graphs.end(), linked) == graphs.end())
      graphs.push_back(linked);
  }
  return graphs;
}

void TfrmInteractions::cbxPlotsChange() {
  if (!animating_) BuildParameterControls();
}

// ---- the controls of the chosen curve

QString TfrmInteractions::FormatParamValue(TKRVXYParam& param, const Variant& value) const {
  TKRVProblem* problem = Graph ? Graph->Problem() : nullptr;
  const QString format = param.Variable ? param.Variable->GetFormat() : QString();
  return problem ? problem->FormatNumber(format, value.toDouble()).trimmed() : value.toText();
}

// Adds one row and moves the layout on: top becomes the start of the next row and right grows to
// the widest extent so far. The selected plot must exist, which BuildParameterControls has
// checked. With w = 120 the list covers x from 144 to 319.
QComboBox* TfrmInteractions::AddValueList(const QString& caption, int kind, int w, int& top, int& right) {
  NewLabel(pnlMain, caption, kMargin, top, false);
  auto* list = new QComboBox(pnlMain);
  list->setEditable(false);
  list->setMaxVisibleItems(15);
  list->setGeometry(2 * kMargin + w + 4, top, 175, list->sizeHint().height());
  FillValueList(*list, *SelectedPlot(), kind);
  list->setCurrentIndex(0);
  // currentIndexChanged also fires when code changes the index, not just the user; the Building
  // test keeps such changes from placing marks.
  QObject::connect(list, &QComboBox::currentIndexChanged, this, ui::guard("Graph Interactions", [this, kind] {
                     if (!Building) ValueChange(kind);
                   }));
  list->show();
  top = list->geometry().bottom() + 1 + kMargin;
  right = std::max(right, list->geometry().right() + 1);
  return list;
}

// Builds the caption, slider, value label and end labels of one parameter, and moves top and right
// on as AddValueList does. The parameter's Variable must already be found and the graph must have
// a problem.
void TfrmInteractions::AddSlider(TKRVXYParam& param, int index, int w, int& top, int& right) {
  TKRVProblem* problem = Graph->Problem();
  TKRVVariable* variable = param.Variable;
  const QString caption = problem->ExpandText(variable->Comments());
  NewLabel(pnlMain, caption, kMargin, top + 2);

  auto* slider = new TInteractionSlider(pnlMain);
  // This is the parameter's index in the interaction, not the slider's place in the panel; the two
  // differ when a parameter without a variable was skipped.
  slider->Tag = index;
  slider->setGeometry(2 * kMargin + w, top, 187, 20);
  slider->setPageStep(1);
  slider->setStyleSheet(QStringLiteral(
      "QSlider { background: transparent; }"
      "QSlider::groove:horizontal { height: 8px; border: none;"
      " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgb(255,248,217), stop:1 white); }"
      "QSlider::handle:horizontal { background: rgb(40,40,240); width: 9px; margin: -5px 0; border-radius: 2px; }"));

  // The bounds; a bound that fails is reported and the slider does nothing.
  Variant bounds[3] = {Variant(0), Variant(1), Variant(1)};
  // The order has to match BoundName, which turns the index into the word for the error message.
  TKRVExpression* expressions[3] = {&param.Min, &param.Max, &param.Inc};
  for (int b = 0; b < 3; ++b) {
    try {
      bounds[b] = expressions[b]->Evaluate();
    } catch (const std::exception& e) {
      ui::presenter().message(ui::MessageKind::Error, QString(),
                              QStringLiteral("Error getting %1 value for variable %2\r\nExpression: %3\r\nError: %4")
                                  .arg(QString::fromLatin1(BoundName(b)), param.VarName, expressions[b]->Text(),
                                       ExceptionMessage(e)),
                              ui::Buttons::Ok);
      bounds[b] = b == 0 ? Variant(0) : Variant(1);
      slider->Active = false;
    }
  }
  const Variant &min = bounds[0], &max = bounds[1], &inc = bounds[2];

  int steps = 0;
  try {
    const Variant span = VarSubtract(max, min);
    if (std::fabs(inc.toDouble()) <= 1e-12) {
      ui::presenter().message(ui::MessageKind::Information, QString(),
                              QStringLiteral("Increment for parameter %1 is set to zero.  This is not correct.  It "
                                             "must be set to a number greater than zero.")
                                  .arg(param.VarName),
                              ui::Buttons::Ok);
      // Without a usable increment the span itself is the step count, as if the increment were 1:
      // a span of 10 gives 10 steps.
      steps = StepCount(span.toDouble());
    } else {
      // The count is rounded and the span is then divided evenly, so the real step can differ from
      // the increment. Min 0, Max 10 and increment 4 give 2.5, rounded to 2 steps, and the slider
      // offers 0, 5 and 10.
      steps = StepCount(VarDivide(span, inc).toDouble());
    }
  } catch (const std::exception&) {
    steps = 0;  // bounds that are no numbers: a slider of one position
  }
  slider->setRange(0, steps);

  // The present value's position; 0 when it cannot be placed (max = min, a text value).
  int position = 0;
  Variant shown = min;
  try {
    const Variant place =
        VarDivide(VarMultiply(Variant(steps), VarSubtract(variable->GetValue(), min)), VarSubtract(max, min));
    // The inner clamp brings the number into int range before the cast, the outer one into the
    // slider's range, so a variable beyond its bounds puts the handle at the nearer end. With Min
    // 2, Max 10 and 4 steps, a value of 6 gives 4 * 4 / 8 = 2.
    position = std::clamp(static_cast<int>(std::clamp(rtl::RoundHalfEven(place.toDouble()), -1.0, INT_MAX * 1.0)),
                          0, steps);
  } catch (const std::exception&) {
    position = 0;
  }
  try {
    if (steps > 0)
      shown = VarAdd(min, VarDivide(VarMultiply(VarSubtract(max, min), Variant(position)), Variant(steps)));
  } catch (const std::exception&) {
    shown = min;
  }
  // Set before valueChanged is connected, so placing the handle does not count as a move by the
  // user.
  slider->setValue(position);

  QString shownText, minText, maxText;
  try {
    shownText = FormatParamValue(param, shown);
    minText = FormatParamValue(param, min);
    maxText = FormatParamValue(param, max);
  } catch (const std::exception&) {
    shownText = minText = shown.toText();
  }
  QLabel* current = NewLabel(pnlMain, QStringLiteral("Current Value:  "), kMargin, top + 22);
  QLabel* value = NewLabel(pnlMain, shownText, current->geometry().right() + 1, top + 22, true, true);
  ValueLabels.push_back(value);
  slider->ValueLabel = value;

  const int below = top + slider->height();
  // The end labels are centred 6 pixels inside the slider's ends. With w = 120 the slider runs
  // from 140 to 327, so the centres are at 146 and 321.
  QLabel* minLabel = CentredLabel(pnlMain, minText, slider->x() + 6, below);
  QLabel* maxLabel = CentredLabel(pnlMain, maxText, slider->geometry().right() + 1 - 6, below);
  right = std::max({right, maxLabel->geometry().right() + 1, slider->geometry().right() + 1});
  top = std::max(minLabel->geometry().bottom(), value->geometry().bottom()) + 1 + 2;

  if (slider->Active) {
    QObject::connect(slider, &QSlider::valueChanged, this,
                     ui::guard("Graph Interactions", [this, slider] { TrackBarChange(*slider); }));
    slider->OnMouseUp = [this] { TrackBarMouseUp(); };
  }
  slider->show();
}

void TfrmInteractions::BuildParameterControls() {
  Building = true;
  // Clears Building on every way out, including the early return below and an exception. If it
  // stayed set, sliders and lists would stop responding.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{Building};

  for (QObject* child : pnlMain->children())
    if (child->isWidgetType()) delete child;
  // A curve without axis markers makes no lists, and ValueChange takes null to mean there is none.
  xValues_ = yValues_ = nullptr;
  ValueLabels.clear();
  TKRVXYPlot* plot = SelectedPlot();
  TKRVXYInteraction* interaction = plot ? plot->Interaction() : nullptr;
  if (!interaction || !Graph || !Graph->Problem()) return;
  TKRVProblem* problem = Graph->Problem();

  // The caption column fits the longest caption.
  const QFontMetrics metrics(font());
  int w = 120;
  const QString xTitle = problem->ExpandText(Graph->XAxis.Title);
  const QString yTitle = problem->ExpandText(Graph->YAxis.Title);
  if (interaction->XAxisMarker) w = std::max(w, metrics.horizontalAdvance(xTitle));
  if (interaction->YAxisMarker) w = std::max(w, metrics.horizontalAdvance(yTitle));
  for (int i = 0; i < interaction->ParamCount(); ++i) {
    TKRVXYParam& param = interaction->GetParam(i);
    // Variables are looked up by name each time the controls are built; a parameter whose name
    // finds none gets neither column width nor slider.
    param.Variable = FindVariable(*Graph, param.VarName);
    if (!param.Variable) continue;
    // The slider starts from the value the variable has now.
    param.LastValue = param.Variable->GetValue();
    // With target and last value equal, ValuesChanged finds no difference until a slider is moved.
    param.TargetValue = param.LastValue;
    w = std::max(w, metrics.horizontalAdvance(problem->ExpandText(param.Variable->Comments())));
  }

  int top = kMargin, right = 0;
  if (interaction->XAxisMarker) xValues_ = AddValueList(xTitle, 0, w, top, right);
  if (interaction->YAxisMarker) yValues_ = AddValueList(yTitle, 1, w, top, right);
  for (int i = 0; i < interaction->ParamCount(); ++i) {
    TKRVXYParam& param = interaction->GetParam(i);
    if (param.Variable) AddSlider(param, i, w, top, right);
  }
  // Fits the window to the widest row and the last bottom edge. The resize event that follows lets
  // LayoutPanels spread the panels.
  resize(right + kMargin, pnlTop->height() + top + kBottomHeight);
}

void TfrmInteractions::FillValueList(QComboBox& list, TKRVXYPlot& plot, int axis) {
  list.clear();
  QStringList texts;
  auto* data = dynamic_cast<TKRVXYPlotData*>(&plot);
  // Control is needed because its axes format the values. Without it, or for a plot of another
  // kind, the list holds just the prompt.
  if (data && Control) {
    data->Evaluate();
    const std::vector<TQXGraphPt>& points = data->SavedPoints.empty() ? data->Points : data->SavedPoints;
    const TQXGraphAxis& along = axis == 0 ? Control->AxisX() : Control->AxisY();
    for (const TQXGraphPt& p : points) {
      const double v = axis == 0 ? p.X : p.Y;
      if (!std::isfinite(v)) continue;  // a gap between pieces
      const QString text = along.FormatValue(v);
      // Duplicates are judged by the formatted text, so two values that look the same on the axis
      // give one entry. ValueChange reads this text back, so a mark stands at the formatted value.
      if (!text.isEmpty() && !texts.contains(text)) texts << text;
    }
    // Texts that are no number first, then the numbers ascending.
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
      const std::optional<double> x = rtl::TryStrToFloat(a.trimmed()), y = rtl::TryStrToFloat(b.trimmed());
      // A text that is no number sorts before a number, and two such texts count as equal, which
      // keeps the ordering consistent for the sort and leaves them in curve order. "10", "n/a",
      // "2" becomes "n/a", "2", "10".
      if (!x || !y) return !x && y.has_value();
      return *x < *y;
    });
  }
  // The prompt takes index 0, which ValueChange ignores.
  list.addItem(kSelectValue);
  list.addItems(texts);
}

// ---- marks

void TfrmInteractions::ValueChange(int kind) {
  QComboBox* list = kind == 0 ? xValues_ : yValues_;
  TKRVXYPlot* plot = SelectedPlot();
  if (!plot || !list || list->currentIndex() <= 0 || !Graph) return;
  const std::optional<double> value = rtl::TryStrToFloat(list->currentText().trimmed());
  if (!value) return;
  // Earlier marks turn grey, here and on the graphs that follow this one.
  std::vector<TKRVXYGraph*> graphs = LinkedGraphs();
  // LinkedGraphs leaves out the main graph, so it is added here to have its marks greyed too.
  graphs.insert(graphs.begin(), Graph);
  for (TKRVXYGraph* graph : graphs)
    for (int i = 0; i < graph->PlotCount(); ++i)
      for (int m = 0; m < graph->GetPlot(i)->MarkerCount(); ++m) graph->GetPlot(i)->GetMarker(m).Color = kGrey;
  // Must follow the greying loop, or the new mark would turn grey with the others. Choosing an
  // earlier value again makes its mark red once more.
  plot->FindOrAddMarker(kind, nullptr, 0, *value).Color = kRed;
  AddLinkedMarkers(*plot, kind, *value);
  if (Control) Graph->SetupControl(*Control, true);
  RefreshLinkedGraphs();
}

void TfrmInteractions::AddLinkedMarkers(TKRVXYPlot& plot, int kind, double value) {
  TKRVXYInteraction* interaction = plot.Interaction();
  if (!interaction) return;
  for (int i = 0; i < interaction->PlotLinkCount(); ++i) {
    TKRVPlotLinkInfo link;
    if (!interaction->GetPlotLink(i, link) || !link.Plot) continue;
    // A plot linked to itself gets its mark with the same arguments as in ValueChange. Another
    // plot also receives the source plot and the kind stored in the link.
    if (link.Plot == &plot) plot.FindOrAddMarker(kind, nullptr, 0, value).Color = kRed;
    else link.Plot->FindOrAddMarker(kind, &plot, link.Kind, value).Color = kRed;
  }
}

void TfrmInteractions::RefreshLinkedGraphs() {
  for (TKRVXYGraph* graph : LinkedGraphs()) {
    for (int c = 0; c < graph->ControlCount(); ++c) {
      TKRVXYGraphControl* control = graph->GetControl(c);
      graph->SetupControl(*control, true);
      control->Changed();
      // repaint() draws at once, whereas update() would wait for the event loop, which does not
      // run between the frames of an animation.
      control->repaint();
    }
  }
}

// ---- sliders

void TfrmInteractions::TrackBarChange(TInteractionSlider& slider) {
  if (Building || !Graph) return;
  TKRVXYInteraction* interaction = SelectedInteraction();
  if (!interaction || slider.Tag >= interaction->ParamCount()) return;
  TKRVXYParam& param = interaction->GetParam(slider.Tag);
  param.Variable = FindVariable(*Graph, param.VarName);
  if (!param.Variable) return;
  try {
    const Variant value = SliderValue(param, slider.value(), slider.maximum());
    // Stores the target and leaves the variable alone; the graph follows when the slider is
    // released. The target is set before the text is formatted, so it holds even if formatting
    // fails.
    param.TargetValue = value;
    if (slider.ValueLabel) {
      slider.ValueLabel->setText(FormatParamValue(param, value));
      slider.ValueLabel->adjustSize();
    }
  } catch (const std::exception&) {
    // The label keeps its last text.
  }
}

void TfrmInteractions::TrackBarMouseUp() {
  // AnimateToValues processes pending events, so a release can arrive while an animation runs; it
  // must not start a second one inside the first.
  if (animating_) return;
  if (ValuesChanged()) AnimateToValues();
}

// Tells whether any parameter has a target that differs from its last value, so a click that moves
// nothing starts no animation.
bool TfrmInteractions::ValuesChanged() {
  TKRVXYInteraction* interaction = SelectedInteraction();
  if (!interaction) return false;
  for (int i = 0; i < interaction->ParamCount(); ++i) {
    TKRVXYParam& param = interaction->GetParam(i);
    if (!param.Variable) continue;
    try {
      if (!SameParamValue(param.TargetValue.toDouble(), param.LastValue.toDouble())) return true;
    } catch (const std::exception&) {
      // A value that is no number (a text variable) has nothing to animate.
    }
  }
  return false;
}

void TfrmInteractions::AnimateToValues() {
  TKRVXYInteraction* interaction = SelectedInteraction();
  if (!interaction || !Graph || !Control || !Graph->Problem()) return;
  animating_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor and the flag on every way out, including the early returns and exceptions.
  // A flag left set would block Setup, Reset and later animations.
  struct Restore {
    bool& busy;
    ~Restore() {
      QApplication::restoreOverrideCursor();
      busy = false;
    }
  } restore{animating_};
  QCoreApplication::processEvents();
  // The events just processed can have changed the binding, so Control is tested again before it
  // is used.
  if (!Control) return;

  const std::vector<TKRVXYGraph*> linked = LinkedGraphs();
  // A graph that is already exploring is not begun again, so a second slider move continues the
  // same interaction until Reset ends it.
  if (!Graph->Exploring) {
    Graph->BeginInteraction();
    Graph->SetupControl(*Control, true);
  }
  for (TKRVXYGraph* graph : linked) {
    if (graph->Exploring) continue;
    graph->BeginInteraction();
    for (int c = 0; c < graph->ControlCount(); ++c) graph->SetupControl(*graph->GetControl(c), true);
  }

  for (TInteractionSlider* slider : Sliders()) {
    if (!slider->Active || slider->Tag >= interaction->ParamCount()) continue;
    TKRVXYParam& param = interaction->GetParam(slider->Tag);
    param.Variable = FindVariable(*Graph, param.VarName);
    if (param.Variable) {
      // Has to come before ShowFrame changes the variable, so that Reset can bring back the value
      // from before the animation.
      Graph->SaveVariableValue(param.VarName);
      param.LastValue = param.Variable->GetValue();
    }
    // Targets are read from all active sliders, not just the one released, so the variables move
    // together to what the sliders show.
    param.TargetValue = SliderValue(param, slider->value(), slider->maximum());
  }

  for (int i = 0; i <= kFrames; ++i) {
    const qint64 start = Clock();
    // A frame that cannot be shown ends the animation without moving LastValue on to the target.
    if (!ShowFrame(i)) return;
    const qint64 elapsed = Clock() - start;
    // Sleeps for the rest of the frame's time: 60 ms of drawing leaves 140 ms, and a frame that
    // took 200 ms or more is followed by no pause.
    if (elapsed < kFrameMilliseconds) Sleep(static_cast<int>(kFrameMilliseconds - elapsed));
  }
  for (int p = 0; p < interaction->ParamCount(); ++p) {
    TKRVXYParam& param = interaction->GetParam(p);
    // The targets reached become the starting point, so releasing a slider again without moving it
    // does nothing.
    param.LastValue = param.TargetValue;
  }
}

bool TfrmInteractions::ShowFrame(int i) {
  TKRVXYInteraction* interaction = SelectedInteraction();
  if (!interaction || !Graph || !Graph->Problem() || !Control) return false;
  const std::vector<TKRVXYGraph*> linked = LinkedGraphs();
  // The calculated values of the problem and of the graphs are reset before the variables change
  // and the controls are set up for this frame.
  Graph->Problem()->ResetArrayValues();
  Graph->ResetValues();
  for (TKRVXYGraph* graph : linked) graph->ResetValues();
  for (int p = 0; p < interaction->ParamCount(); ++p) {
    TKRVXYParam& param = interaction->GetParam(p);
    if (!param.Variable) continue;
    // LastValue + (i * (TargetValue - LastValue)) / N: the last frame lands on the target.
    const Variant step =
        VarDivide(VarMultiply(Variant(i), VarSubtract(param.TargetValue, param.LastValue)), Variant(kFrames));
    // Each frame is worked out from LastValue, not from the frame before, so rounding does not
    // build up. From 2 to 8, frame 5 gives 2 + 5 * 6 / 10 = 5 and frame 10 gives 8.
    param.Variable->SetValue(VarAdd(param.LastValue, step));
  }
  // The texts describing the change are built once, when the variables have reached their targets,
  // and before the controls are set up with them.
  if (i == kFrames) {
    Graph->BuildParamChangeTexts();
    for (TKRVXYGraph* graph : linked) graph->BuildParamChangeTexts();
  }
  Graph->SetupControl(*Control, true);
  Control->Changed();
  Control->repaint();
  RefreshLinkedGraphs();
  return true;
}

void TfrmInteractions::btnResetGraphClick() {
  // A reset during an animation would have its restored values overwritten by the next frame.
  if (!Graph || animating_) return;
  const std::vector<TKRVXYGraph*> linked = LinkedGraphs();
  Graph->EndInteraction();
  Graph->ClearParamChangeTexts();
  for (TKRVXYGraph* graph : linked) graph->EndInteraction();
  for (int i = 0; i < Graph->PlotCount(); ++i) Graph->GetPlot(i)->ClearMarkers();
  for (TKRVXYGraph* graph : linked)
    for (int i = 0; i < graph->PlotCount(); ++i) graph->GetPlot(i)->ClearMarkers();
  // Runs before the controls are set up below, so that they are drawn from the restored values.
  Graph->RestoreVariableValues();
  for (TKRVXYGraph* graph : linked) {
    graph->RestoreVariableValues();
  }
  if (Control) Graph->SetupControl(*Control, true);
  for (TKRVXYGraph* graph : linked)
    for (int c = 0; c < graph->ControlCount(); ++c) graph->SetupControl(*graph->GetControl(c), true);
  // New sliders take their positions from the variables, so this has to follow the restore.
  BuildParameterControls();
  RecordCurrentValues();
}

// Takes the variables' present values as the new starting points. It leaves TargetValue alone,
// which BuildParameterControls has just set to the same value, so no animation is due after a
// reset.
void TfrmInteractions::RecordCurrentValues() {
  TKRVXYInteraction* interaction = SelectedInteraction();
  if (!interaction) return;
  for (int i = 0; i < interaction->ParamCount(); ++i) {
    TKRVXYParam& param = interaction->GetParam(i);
    if (param.Variable) param.LastValue = param.Variable->GetValue();
  }
}

}  // namespace krv
