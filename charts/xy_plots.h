#pragma once

#include <QPointer>
#include <QString>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "charts/xy_components.h"
#include "graph/xy_graph_link.h"
#include "platform/xml/node.h"

namespace krv {

class TKRVXYInteraction;
class TKRVXYPlot;
class TQXGraphFunction;
struct TQXGraphSampleFormula;
struct TKRVPlotLinkInfo;

// A computed point set shown on a plot: the points where the line x = Value (Kind 0)
// or y = Value (Kind 1) meets it, or, with OtherPlot, meets that plot and is carried
// over by LinkKind.
struct TKRVPlotMarker {
  double Value = 0;
  int Kind = 0;
  rtl::Color Color = rtl::clBlack;
  TKRVXYPlot* OtherPlot = nullptr;
  int LinkKind = 0;
};

// The base of every plot kind: line colour and style, the colour of moved data, the
// region and arrow switches, the interaction and the markers.
class TKRVXYPlot : public TKRVXYGraphComponent, public XYGraphPlotLink {
 public:
  explicit TKRVXYPlot(TKRVXYGraphBase* owner);
  ~TKRVXYPlot() override;

  rtl::Color LineColor = rtl::clBlack;
  int LineStyle = 0;  // TQXGRLineStyle: Solid, Dashed, Dotted, Dashdot
  bool NoRegion = false;
  rtl::Color ShiftColor = rtl::clBlack;
  bool ArrowBegin = false;
  bool ArrowEnd = false;

  TKRVXYInteraction* Interaction() const { return interaction_.get(); }
  TKRVXYInteraction& EnsureInteraction();
  void FreeInteraction();

  int MarkerCount() const { return static_cast<int>(markers_ ? markers_->size() : 0); }
  TKRVPlotMarker& GetMarker(int index) { return *markers_->at(static_cast<size_t>(index)); }
  // The marker with these fields (values equal within 1e-12 of the smaller magnitude),
  // made when there is none.
  TKRVPlotMarker& FindOrAddMarker(int kind, TKRVXYPlot* otherPlot, int linkKind, double value);
  void ClearMarkers() { markers_.reset(); }
  // The first of this plot's links that names `plot`.
  bool GetLinkInfo(TKRVXYPlot* plot, TKRVPlotLinkInfo& link) const;

  // Only data plots give these content.
  virtual void SavePoints() {}
  virtual std::vector<TQXGraphPt> FindPointsAtX(bool saved, double x) {
    (void)saved;
    (void)x;
    return {};
  }
  virtual std::vector<TQXGraphPt> FindPointsAtY(bool saved, double y) {
    (void)saved;
    (void)y;
    return {};
  }

  void WriteXML(xml::Element element) override;
  void ReadXML(const xml::Element& element) override;
  // Whether ReadXML reads children of the tag (the interaction): a kind's reader leaves them be.
  static bool ReadsChild(const QString& tag);
  // Keeps the children ReadXML does not read, for the kinds that read none of their own.
  static void KeepUnknownChildren(const xml::Element& element);
  // Why the plot cannot be drawn truly on axes running from `xMin` to `xMax` and from
  // `yMin` to `yMax`: a curve with not one point to draw (its expression does not read,
  // names what fails, or fails at every sample), a histogram bar beyond the y axis.
  // Empty when it can; the other kinds draw what they can.
  virtual QString DrawingFault(double xMin, double xMax, double yMin, double yMax) {
    (void)xMin;
    (void)xMax;
    (void)yMin;
    (void)yMax;
    return {};
  }

  QString PlotLabel() const override { return Label; }
  QString PlotTitle() const override { return Title; }

 protected:
  // A function part on the control with the plot's colour, style, region switch,
  // visibility and hint: the plot's drawn curve, which its DrawingFault judges.
  TQXGraphFunction& AddFunctionPart(TQXCustomGraph& control);
  // Why the drawn curve cannot be drawn truly, judged by the samples its drawing takes
  // (traced once for the check and the picture that follows it): no sample gives a point
  // of finite numbers ("no point to draw" and why the first did not), or, when
  // `judgeBeyond`, every point lies above or below the y axis. Empty without a curve.
  QString DrawnCurveFault(double xMin, double xMax, double yMin, double yMax, bool judgeBeyond);
  // A sample that gave no point: the first reason since the curve's check began is kept.
  void NoteSampleFailure(const std::exception& error);
  void NoteSampleFailure(const char* reason);
  // A sample's coordinate that is no finite number is noted as a failure.
  void NoteSampleValue(double value) {
    if (!std::isfinite(value)) NoteSampleFailure("the value is not a finite number");
  }
  // A sample of `part` through `sample(asParsed)`, which is true when it is defined. The
  // values the plot's texts refer to stand while one paint of the graph lasts: once a
  // sample of the paint has read them (a defined one, which read every text), the others
  // of that paint evaluate the trees that reading left.
  // The formula `part` may run straight for the rest of its trace: `expression`'s parsed
  // tree with its variable bound to `sample`, once a sample of this paint has read the
  // values the texts refer to (none before).
  TQXGraphSampleFormula FormulaInPaint(const TQXGraphFunction& part, const TKRVExpression& expression,
                                                 double* sample) const;
  template <typename Sample>
  bool SampleInPaint(const TQXGraphFunction& part, Sample&& sample) {
    const bool asParsed = ReadInThisPaint(part);
    const bool defined = sample(asParsed);
    if (defined && !asParsed) NoteReadInThisPaint(part);
    return defined;
  }

 private:
  bool ReadInThisPaint(const TQXGraphFunction& part) const;
  void NoteReadInThisPaint(const TQXGraphFunction& part);

  std::unique_ptr<TKRVXYInteraction> interaction_;
  QPointer<TQXGraphFunction> drawnCurve_;
  QString firstSampleFailure_;
  // The paint of the graph in which a sample last read the references, since the parts
  // were added (0: none).
  const TQXCustomGraph* readGraph_ = nullptr;
  int readPaint_ = 0;
  std::unique_ptr<std::vector<std::unique_ptr<TKRVPlotMarker>>> markers_;
};

// y = f(x).
class TKRVXYPlotFunc : public TKRVXYPlot {
 public:
  explicit TKRVXYPlotFunc(TKRVXYGraphBase* owner);

  TKRVExpression Fx = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Min = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Max = TKRVExpression::CreateDefault(nullptr);
  bool CustomLimits = false;

  Kind PlotKind() const override { return Kind::Function; }
  QString GetDescription() const override { return QStringLiteral("f(x)=") + Fx.Text(); }
  void AddToGraph(TQXCustomGraph& control) override;
  void WriteXML(xml::Element element) override;
  void ReadXML(const xml::Element& element) override;
  void SetProblem(TKRVProblem* problem) override;
  bool EvaluateAt(double x, TQXGraphPt& pt) override;
  void GetLimits(double& min, int& count, double& max) override;
  QString DrawingFault(double xMin, double xMax, double yMin, double yMax) override;

 private:
  // EvaluateAt; `asParsed`: with the references as the last evaluation substituted them.
  bool Sample(double x, TQXGraphPt& pt, bool asParsed);
  double x_ = 0;
};

// x(t), y(t).
class TKRVXYPlotParam : public TKRVXYPlot {
 public:
  explicit TKRVXYPlotParam(TKRVXYGraphBase* owner);

  TKRVExpression Xt = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Yt = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Min = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Max = TKRVExpression::CreateDefault(nullptr);

  Kind PlotKind() const override { return Kind::Parametric; }
  QString GetDescription() const override;
  void AddToGraph(TQXCustomGraph& control) override;
  void WriteXML(xml::Element element) override;
  void ReadXML(const xml::Element& element) override;
  void SetProblem(TKRVProblem* problem) override;
  bool EvaluateAt(double t, TQXGraphPt& pt) override;
  void GetLimits(double& min, int& count, double& max) override;
  QString DrawingFault(double xMin, double xMax, double yMin, double yMax) override;

 private:
  bool Sample(double t, TQXGraphPt& pt, bool asParsed);
  double t_ = 0;
};

// A x + B y = C.
class TKRVXYPlotLinear : public TKRVXYPlot {
 public:
  explicit TKRVXYPlotLinear(TKRVXYGraphBase* owner);

  TKRVExpression A = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression B = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression C = TKRVExpression::CreateDefault(nullptr);

  Kind PlotKind() const override { return Kind::Linear; }
  QString GetDescription() const override;
  void AddToGraph(TQXCustomGraph& control) override;
  void WriteXML(xml::Element element) override;
  void ReadXML(const xml::Element& element) override;
  void SetProblem(TKRVProblem* problem) override;
  // True when the line is sampled along y (it is at least as steep as the diagonal,
  // or the slope test fails).
  bool SampledAlongY();
  // The point at s along the sampled axis; false on a zero divisor, a non-finite value
  // or an error.
  bool EvaluateLinear(bool alongY, double s, TQXGraphPt& pt);
  bool GetEndPoints(TQXGraphPt& first, TQXGraphPt& second) override;
  QString DrawingFault(double xMin, double xMax, double yMin, double yMax) override;
};

}  // namespace krv
