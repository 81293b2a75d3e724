#pragma once

#include <QPointer>
#include <QSlider>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "core/variant.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace krv {

class TKRVXYGraph;
class TKRVXYGraphControl;
class TKRVXYInteraction;
class TKRVXYParam;
class TKRVXYPlot;

// A parameter's slider: its parameter's index, whether its bounds evaluated (a slider
// whose bounds failed moves without effect), its value label, and the release that may
// start the animation (a mouse button or a key let go).
class TInteractionSlider : public QSlider {
 public:
  explicit TInteractionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

  int Tag = 0;
  bool Active = true;
  QLabel* ValueLabel = nullptr;
  std::function<void()> OnMouseUp;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void Released();
};

// "Graph Interactions": the student picks an explorable curve of a graph, marks x or y
// values on it (linked curves follow) or moves sliders for the exercise's variables;
// releasing a slider animates the graph to the new values in 11 frames beside the
// starting curve. "Reset Graph" puts every variable back and clears the marks.
class TfrmInteractions : public QWidget {
 public:
  explicit TfrmInteractions(QWidget* parent = nullptr);
  ~TfrmInteractions() override;

  // Fills the window for the graph and places it under the control.
  void Setup(TKRVXYGraph& graph, TKRVXYGraphControl* control);

  // The animation's millisecond clock and its sleep between frames (tests replace them).
  std::function<qint64()> Clock;
  std::function<void(int milliseconds)> Sleep;

  QWidget* pnlTop = nullptr;
  QLabel* lblSelect = nullptr;
  QListWidget* lbxPlots = nullptr;
  QWidget* pnlMain = nullptr;
  QWidget* pnlBottom = nullptr;
  QPushButton* btnResetGraph = nullptr;
  QPushButton* btnClose = nullptr;

  QPointer<TKRVXYGraphControl> Control;
  TKRVXYGraph* Graph = nullptr;
  // One entry per explorable plot: its expanded title and the plot.
  std::vector<std::pair<QString, TKRVXYPlot*>> Curves;
  std::vector<QLabel*> ValueLabels;  // one per slider
  bool Building = false;

  // The controls built for the chosen curve.
  QComboBox* XValueList() const { return xValues_; }
  QComboBox* YValueList() const { return yValues_; }
  std::vector<TInteractionSlider*> Sliders() const;

  void cbxPlotsChange();
  void btnResetGraphClick();
  void btnCloseClick() { close(); }
  void BuildParameterControls();
  // The x (axis 0) or y (axis 1) values of a data plot, distinct and ascending, after
  // "Select a value to plot".
  void FillValueList(QComboBox& list, TKRVXYPlot& plot, int axis);
  void XValueChange() { ValueChange(0); }
  void YValueChange() { ValueChange(1); }
  void TrackBarChange(TInteractionSlider& slider);
  void TrackBarMouseUp();
  bool ValuesChanged();
  void AnimateToValues();
  // Frame i of 0 .. 10: the variables a tenth further each, the graph and the linked
  // graphs set up and repainted. False when the window has nothing to animate.
  bool ShowFrame(int i);
  void RefreshLinkedGraphs();
  void RecordCurrentValues();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TKRVXYPlot* SelectedPlot() const;
  TKRVXYInteraction* SelectedInteraction() const;
  std::vector<TKRVXYGraph*> LinkedGraphs() const;
  void ValueChange(int kind);
  void AddLinkedMarkers(TKRVXYPlot& plot, int kind, double value);
  QComboBox* AddValueList(const QString& caption, int kind, int w, int& top, int& right);
  void AddSlider(TKRVXYParam& param, int index, int w, int& top, int& right);
  QString FormatParamValue(TKRVXYParam& param, const Variant& value) const;
  void LayoutPanels();

  QComboBox* xValues_ = nullptr;
  QComboBox* yValues_ = nullptr;
  bool animating_ = false;
};

}  // namespace krv
