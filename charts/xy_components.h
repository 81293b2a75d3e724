#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/xml/kept_keywords.h"
#include "core/segment_intersection.h"
#include "expr/expression.h"
#include "platform/rtl/color.h"
#include "platform/xml/node.h"

namespace krv {

class TKRVProblem;
class TKRVXYGraphBase;
class TQXCustomGraph;

// An item drawn on an XY graph besides its axes: a plot, label, shape or region. It is
// owned by its graph object, has a short name ("label") and a title, a one-line
// description for the builder's lists and its own element.
class TKRVXYGraphComponent {
 public:
  explicit TKRVXYGraphComponent(TKRVXYGraphBase* owner) : owner_(owner) {}
  virtual ~TKRVXYGraphComponent() = default;
  TKRVXYGraphComponent(const TKRVXYGraphComponent&) = delete;
  TKRVXYGraphComponent& operator=(const TKRVXYGraphComponent&) = delete;

  bool Visible = true;
  QString Label;
  QString Title;
  // Keyword settings this program does not know, written back as they were written.
  KeptKeywords Keywords;

  virtual QString GetDescription() const = 0;
  // Adds the item's drawing to a live graph control; the base adds nothing.
  virtual void AddToGraph(TQXCustomGraph& control);
  // "hide", "label" and "title", first in every component's element.
  virtual void WriteXML(xml::Element element);
  virtual void ReadXML(const xml::Element& element);
  // ReadXML, keeping in Keywords what of the element it did not take (numbers and flags
  // that do not read, children of tags it does not know); WriteXML, putting that back. The
  // kept parts go with the item, wherever it comes to stand.
  void ReadElement(const xml::Element& element);
  void WriteElement(xml::Element element);
  // Drops values cached from the last evaluation.
  virtual void Refresh() {}
  // Binds the item's expressions to the problem.
  virtual void SetProblem(TKRVProblem* problem) { (void)problem; }

  TKRVXYGraphBase* GraphObject() const { return owner_; }
  TKRVProblem* Problem() const;
  rtl::Color DisplayColor(rtl::Color color) const;
  // The graph object's name, for messages.
  QString GraphName() const;

 protected:
  // Lets the expression use the rule language's object references ("@NAME.PROPERTY"),
  // resolved while a ReferenceScope of this component is alive.
  void BindReferences(TKRVExpression& expression);
  // Logs "<message>" and the error's own message in the problem's log.
  void LogError(const QString& message, const std::exception& error) const;

 private:
  friend class ReferenceScope;
  Variant ResolveReference(const QString& objectName, const Variant& arguments, const QString& member);

  TKRVXYGraphBase* owner_;
  // While a scope is alive: vertex numbers first, then the drawing grapher's names.
  std::function<bool(const QString& objectName, const Variant& arguments, const QString& member, Variant& value)>
      resolver_;
};

// A text or formula at a point, with an optional symbol and guide lines to the axes.
class TKRVXYLabel : public TKRVXYGraphComponent {
 public:
  explicit TKRVXYLabel(TKRVXYGraphBase* owner);

  enum Unit { PlotUnits, GraphUnits, IntersectUnits, XTickUnits, YTickUnits };

  rtl::Color LabelColor = rtl::clBlack;
  QString Text;
  TKRVExpression X = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Y = TKRVExpression::CreateDefault(nullptr);
  int Units = PlotUnits;
  int VAlign = 0;  // Top, Bottom, Middle
  int HAlign = 0;  // Left, Right, Center
  int Symbol = 0;  // None, Circle, Square, Diamond, Cross, Plus, Triangle
  rtl::Color SymbolColor = rtl::clBlack;
  rtl::Color SymbolBackground = rtl::clWhite;
  bool FillSymbol = false;
  int SymbolSize = 2;
  bool Formula = false;
  bool InterpretFunctions = false;
  bool ExtendToXAxis = false;
  bool ExtendToYAxis = false;
  bool LabelXAxis = false;
  bool LabelYAxis = false;
  QString PlotInt1;
  QString PlotInt2;
  QString LabelXText;
  QString LabelYText;

  QString GetDescription() const override;
  void AddToGraph(TQXCustomGraph& control) override;
  void WriteXML(xml::Element element) override;
  void ReadXML(const xml::Element& element) override;
  void SetProblem(TKRVProblem* problem) override;

 private:
  void PlaceOn(TQXCustomGraph& control);
};

// A vertex, data point or histogram class whose two values are expressions, bound to
// the problem of the component that owns it.
class TKRVXYPlotDataPoint {
 public:
  explicit TKRVXYPlotDataPoint(TKRVXYGraphComponent* owner);
  virtual ~TKRVXYPlotDataPoint() = default;
  TKRVXYPlotDataPoint(const TKRVXYPlotDataPoint&) = delete;
  TKRVXYPlotDataPoint& operator=(const TKRVXYPlotDataPoint&) = delete;

  TKRVXYGraphComponent* Owner;
  TKRVExpression X = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Y = TKRVExpression::CreateDefault(nullptr);

  // Both texts blank.
  bool IsEmpty() const { return X.Text().trimmed().isEmpty() && Y.Text().trimmed().isEmpty(); }
  void SetProblem(TKRVProblem* problem);
  // A "pt" element: "x" and "y".
  virtual void WriteXML(xml::Element element) const;
  virtual void ReadXML(const xml::Element& element);
};

// A polygon through expression-valued vertices, whose colours switch to a second pair
// while a condition holds.
class TKRVXYShape : public TKRVXYGraphComponent {
 public:
  explicit TKRVXYShape(TKRVXYGraphBase* owner);

  rtl::Color FillColor = rtl::clBlack;
  rtl::Color LineColor = rtl::clBlack;
  TKRVExpression Condition = TKRVExpression::CreateDefault(nullptr);
  rtl::Color CondFillColor = rtl::clBlack;
  rtl::Color CondLineColor = rtl::clBlack;

  int VertexCount() const { return static_cast<int>(vertices_.size()); }
  TKRVXYPlotDataPoint& GetVertex(int index) { return *vertices_.at(static_cast<size_t>(index)); }
  // Appends when the index is negative, else inserts there.
  TKRVXYPlotDataPoint& AddVertex(int index);

  // The evaluated vertices (an array vertex gives several points; a failing one NaN),
  // evaluated when the cache is empty.
  int PointCount();
  TQXGraphPt GetPointValue(int index);
  // Vertex `index` (from 1) for a numbered reference: "x", "y" or "" (the pair); false
  // outside 1 .. PointCount or for another property.
  bool GetVertexValue(int index, const QString& property, Variant& value);

  QString GetDescription() const override;
  void AddToGraph(TQXCustomGraph& control) override;
  void WriteXML(xml::Element element) override;
  void ReadXML(const xml::Element& element) override;
  void Refresh() override { points_.clear(); }
  void SetProblem(TKRVProblem* problem) override;

 private:
  void EvaluateVertices();
  // The condition's value; false when blank or failing.
  bool ConditionHolds();

  std::vector<std::unique_ptr<TKRVXYPlotDataPoint>> vertices_;
  std::vector<TQXGraphPt> points_;  // evaluated vertices, until Refresh
};

// A shaded area bounded by the plots, given by a seed point inside it.
class TKRVXYRegion : public TKRVXYGraphComponent {
 public:
  explicit TKRVXYRegion(TKRVXYGraphBase* owner);

  rtl::Color Color = rtl::clRed;
  TKRVExpression X = TKRVExpression::CreateDefault(nullptr);
  TKRVExpression Y = TKRVExpression::CreateDefault(nullptr);
  int XOffset = 0;
  int YOffset = 0;

  QString GetDescription() const override;
  void AddToGraph(TQXCustomGraph& control) override;
  void WriteXML(xml::Element element) override;
  void ReadXML(const xml::Element& element) override;
  void SetProblem(TKRVProblem* problem) override;
};

}  // namespace krv
