#pragma once

// A drawing grapher in an exercise, on a fake XY graph: the "xygraph" kind of these
// tests implements the graph link with plots of four kinds and a live graph control.

#include <QString>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "document/borrowed_services.h"
#include "document/control_info.h"
#include "document/message.h"
#include "document/named_object.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "graph/sd_grapher.h"
#include "graph/graph_axis.h"
#include "graph/xy_graph_control.h"
#include "graph/xy_graph_link.h"
#include "platform/xml/node.h"

namespace krv::test {

// A plot with what the fake graph gives for it.
class FakePlot : public XYGraphPlotLink {
 public:
  Kind kind = Kind::Function;
  QString label;
  std::function<bool(double, TQXGraphPt&)> at;  // function and parametric
  double min = 0, max = 0;                      // parametric range; function limits when limited
  bool limited = false;
  TQXGraphPt first, second;                     // linear
  std::vector<TQXGraphPt> points, saved;        // data

  Kind PlotKind() const override { return kind; }
  QString PlotLabel() const override { return label; }
  QString PlotTitle() const override { return {}; }
  void GetLimits(double& lo, int& count, double& hi) override {
    if (kind == Kind::Parametric) count = 200;
    if (kind == Kind::Parametric || limited) {
      lo = min;
      hi = max;
    }
  }
  bool EvaluateAt(double t, TQXGraphPt& pt) override { return at && at(t, pt); }
  bool GetEndPoints(TQXGraphPt& a, TQXGraphPt& b) override {
    a = first;
    b = second;
    return true;
  }
  int PointCount() const override { return static_cast<int>(points.size()); }
  TQXGraphPt GetPoint(int i) const override { return points.at(static_cast<size_t>(i)); }
  int SavedPointCount() const override { return static_cast<int>(saved.size()); }
  TQXGraphPt GetSavedPoint(int i) const override { return saved.at(static_cast<size_t>(i)); }
};

// "<xygraph name=.. xmin=.. xmax=.. ymin=.. ymax=../>": ranges from its attributes (-10 .. 10).
class FakeXYGraph : public TKRVNamedObject, public XYGraphLink {
 public:
  FakeXYGraph() : TKRVNamedObject(ObjectKind::XYGraph, QStringLiteral("xygraph")) {}
  double xmin = -10, xmax = 10, ymin = -10, ymax = 10;
  std::vector<std::unique_ptr<FakePlot>> plots;
  std::unique_ptr<TKRVXYGraphControl> control;
  QStringList graphers;

  FakePlot& addPlot(XYGraphPlotLink::Kind kind, const QString& label) {
    plots.push_back(std::make_unique<FakePlot>());
    plots.back()->kind = kind;
    plots.back()->label = label;
    return *plots.back();
  }
  // The live control, made on first use.
  TKRVXYGraphControl& liveControl() {
    if (!control) {
      control = std::make_unique<TKRVXYGraphControl>();
      control->resize(300, 300);
      control->AxisX().SetMinimum(xmin);
      control->AxisX().SetMaximum(xmax);
      control->AxisY().SetMinimum(ymin);
      control->AxisY().SetMaximum(ymax);
    }
    return *control;
  }

  void ReadXML(const xml::Element& element) override {
    TKRVNamedObject::ReadXML(element);
    xmin = XmlStrToFloat(element.attribute(u"xmin"), -10);
    xmax = XmlStrToFloat(element.attribute(u"xmax"), 10);
    ymin = XmlStrToFloat(element.attribute(u"ymin"), -10);
    ymax = XmlStrToFloat(element.attribute(u"ymax"), 10);
  }
  TKRVNamedObject& GraphObject() override { return *this; }
  bool EvaluateXRange(double& min, double& max) override {
    min = xmin;
    max = xmax;
    return true;
  }
  bool EvaluateYRange(double& min, double& max) override {
    min = ymin;
    max = ymax;
    return true;
  }
  int SizeIndex() const override { return 0; }
  void SetSizeIndex(int) override {}
  int PlotLinkCount() const override { return static_cast<int>(plots.size()); }
  XYGraphPlotLink* GetPlotLink(int i) override { return plots.at(static_cast<size_t>(i)).get(); }
  void SetEnlargeEnabled(bool) override {}
  bool EnlargeEnabled() const override { return true; }
  void SetOnEnlarge(XYGraphEnlargeHandler) override {}
  void ShowEnlarged() override {}
  void AddSDGrapher(TKRVNamedObject* grapher) override { graphers << (grapher ? grapher->Name() : QString()); }
  int SDGrapherCount() const override { return static_cast<int>(graphers.size()); }
  TKRVNamedObject* GetSDGrapher(int i) const override {
    return Problem() ? Problem()->FindObject(graphers.at(i)) : nullptr;
  }
  void DoGraphHelp(QObject*, int) override {}
  TGraphManager* ActiveManager() override { return control ? &control->GraphManager() : nullptr; }
  TKRVXYGraphControl* ActiveControl() const override { return control.get(); }
  void SetupControl(TKRVXYGraphControl&, bool) override {}
  std::vector<TKRVXYGraphControl*> GraphControls() const override {
    return control ? std::vector<TKRVXYGraphControl*>{control.get()} : std::vector<TKRVXYGraphControl*>{};
  }
};

// Registers the fake graph kind and the drawing grapher (once per process).
void RegisterGrapherKinds();

// An exercise whose objects element holds `objects`.
std::unique_ptr<TKRVProblem> LoadGrapherProblem(const QString& objects);

inline TKRVSDGrapher& GrapherNamed(TKRVProblem& problem, const QString& name = QStringLiteral("SDG1")) {
  return dynamic_cast<TKRVSDGrapher&>(*problem.FindObject(name));
}
inline FakeXYGraph& GraphNamed(TKRVProblem& problem, const QString& name = QStringLiteral("G1")) {
  return dynamic_cast<FakeXYGraph&>(*problem.FindObject(name));
}

// The objects element as the document writes it.
QString WrittenObjects(TKRVProblem& problem);

// Checks the grapher with the drawing given in the text form.
inline int CheckDrawing(TKRVSDGrapher& grapher, const QString& drawing) {
  grapher.SetDrawnText(drawing);
  TKRVControlInfo info;
  info.object = &grapher;
  return grapher.CheckAnswer(info);
}

// Records the feedback popups instead of showing them.
class FeedbackRecorder {
 public:
  FeedbackRecorder() : previous_(borrowedServices()) {
    borrowedServices().popups.showFeedback = [this](TKRVMessage& message, bool, bool) {
      shown.push_back(message.GetStepsCommaText());
      return 0;
    };
  }
  ~FeedbackRecorder() { borrowedServices() = previous_; }
  FeedbackRecorder(const FeedbackRecorder&) = delete;
  FeedbackRecorder& operator=(const FeedbackRecorder&) = delete;
  std::vector<QString> shown;

 private:
  BorrowedServices previous_;
};

}  // namespace krv::test
