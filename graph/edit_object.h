#pragma once

#include <QString>
#include <memory>
#include <span>
#include <vector>

#include "core/variant.h"
#include "graph/edit_object_context.h"
#include "graph/editable_graph_object.h"
#include "platform/rtl/color.h"

namespace krv::xml {
class Element;
}

namespace krv {

class TGraphManager;

// The tolerances of every geometric test, in axis-normalised units (each axis range
// mapped to 0 .. 1) and degrees.
constexpr double kEditPointTolerance = 0.03;
constexpr double kEditAngleTolerance = 4.0;
constexpr double kEditCurvatureThreshold = 0.003;

// A rule property a kind knows, with the fewest arguments it takes (-1: any number).
struct TKRVPropInfo {
  const char* Name;
  int Minimum;
};
using TKRVPropTable = std::span<const TKRVPropInfo>;

// The model behind a sketched, sample, pre-drawn or authored object of a drawing
// grapher (and an XY graph's draw objects): its kind, its defining points as expression
// texts, colour, line style, flags and label placement. It reads and writes itself as an
// "object" element, builds its drawable on a graph editor, and answers the rule
// properties (@name.Property(arguments)) in axis-normalised units.
class TKRVXYGraphEditObject {
 public:
  virtual ~TKRVXYGraphEditObject();
  TKRVXYGraphEditObject(const TKRVXYGraphEditObject&) = delete;
  TKRVXYGraphEditObject& operator=(const TKRVXYGraphEditObject&) = delete;

  static constexpr rtl::Color kDefaultColor = rtl::RGB(60, 112, 224);

  // Set by the grapher's check to the required object's name (not stored).
  QString Name;
  // The kind's type word, the "type" attribute.
  QString TypeName;
  rtl::Color Color = kDefaultColor;
  bool UseExpr = false;
  // 0 solid, 1 dashed.
  int LineStyle = 0;
  QString Label;
  // The stored label placement: the anchor's offset from defining point LabelRefPoint.
  bool LabelPositionSet = false;
  double LabelDX = 0;
  double LabelDY = 0;
  int LabelRefPoint = 0;
  bool ShowPoints = false;
  bool Static = false;
  bool Undeletable = false;

  // Not owned; none for objects outside a grapher (their texts are plain numbers).
  EditObjectContext* Context() const { return context_; }

  // -- the virtual operations, in their fixed order --
  // All points lie on the chord from the first to the last point.
  virtual bool IsStraight();
  virtual bool IsConcave();
  virtual bool IsConvex();
  // The drawable of this kind, owned by the manager's graph; none for kinds without one.
  virtual IEditableGraphObject* CreateGraphObject(TGraphManager& manager);
  // Copies points (with their evaluator), colour, editability, line style and flags.
  virtual void AssignToGraphObject(TGraphManager& manager, IEditableGraphObject& object);
  // Raises the invalid-property or too-few-arguments error.
  virtual void ValidateProperty(const QString& propName, int argCount);
  // Evaluates @Name.propName(args); args is an array from 0 or empty. Leaves result
  // empty when the property yields nothing.
  virtual void GetProperty(const QString& propName, const Variant& args, Variant& result);
  virtual void SaveToXML(xml::Element& element) const;
  virtual void LoadFromXML(const xml::Element& element);
  // The evaluated points that describe the shape (sampled for curves).
  virtual TQXGraphPtArray GetPoints();
  virtual TQXGraphPtArray GetVertices();
  // The points as drawn on the graph.
  virtual TQXGraphPtArray GetDrawnPoints();
  // Kinds 0 IsRightOf, 1 IsLeftOf, 2 IsAbove, 3 IsBelow of the argument.
  virtual void SideTest(int kind, const Variant& arg, Variant& result);
  virtual void PassesThrough(const Variant& x, const Variant& y, Variant& result);
  // Kinds 0 zero, 1 positive, 2 negative, 3 infinite slope, 4 parallel to `slope`.
  virtual void SlopeTest(int kind, Variant& result, double slope);
  virtual void IsEqual(const Variant& args, Variant& result);
  virtual void IsTangentTo(const Variant& args, Variant& result);
  virtual bool HasNoInflections();
  virtual bool SlopeIncreasingDecreasing();
  virtual bool SlopeDecreasingIncreasing();
  // NaN where the object has no such point.
  virtual double XAt(double y);
  virtual double YAt(double x);
  // The middle point as an ordered pair; empty without points.
  virtual void MidPt(Variant& result);
  virtual double XIntercept();
  virtual double YIntercept();

  // The drawable kind code the factory makes for this kind; -1 for none.
  virtual int ObjectCode() const = 0;

  // -- the points --
  // A point "0", "0" that evaluates through the context.
  TQXGraphExprPt& AddPoint();
  int PointCount() const { return static_cast<int>(points_.size()); }
  // Raises the list index error for a bad index.
  TQXGraphExprPt& GetPoint(int index) const;
  TQXGraphPtArray GetPointArray() const;

  // The drawable on the manager's graph with the label, shown points and point values
  // the manager asks for; none when the kind has no drawable.
  IEditableGraphObject* AddToManager(TGraphManager& manager);
  // The points become their current values (4 significant digits), no longer expressions.
  void Freeze();

  // -- measuring --
  EditObjectRanges Ranges() const;
  // Into 0 .. 1 over the axis range; an empty range raises FloatError.
  double NormalizeX(double x) const;
  double NormalizeY(double y) const;
  TQXGraphPt Normalize(TQXGraphPt p) const;
  TQXGraphPtArray Normalized(TQXGraphPtArray points) const;
  // A length over the axis range.
  double ScaleX(double d) const;
  double ScaleY(double d) const;
  // Within the point tolerance of each other.
  bool SamePoint(TQXGraphPt a, TQXGraphPt b) const;

  // A text that starts with "@".
  static bool IsObjectReference(const Variant& value);
  // "@name", "name" or "@grapher:name": the object in this grapher or in the named
  // drawing grapher; none when nothing has that name.
  TKRVXYGraphEditObject* FindObject(const QString& ref) const;
  TKRVXYGraphEditObject* FindObject(const Variant& ref) const;

  [[noreturn]] void RaiseInvalidProperty(const QString& propName) const;
  [[noreturn]] void RaiseTooFewArguments(const QString& propName, int minimum) const;

 protected:
  explicit TKRVXYGraphEditObject(EditObjectContext* context);

  // The property tables searched by ValidateProperty, the kind's own first; the base
  // table is searched after them.
  virtual void CollectPropTables(std::vector<TKRVPropTable>& tables) const;
  // The base's evaluation of the properties every kind answers; result stays empty for
  // names it does not know.
  void GetBaseProperty(const QString& propName, const Variant& args, Variant& result);

 private:
  EditObjectContext* context_;
  std::vector<std::unique_ptr<TQXGraphExprPt>> points_;
};

// The edit object of a type word ("line", "Curve4", ... in any case); none for others.
std::unique_ptr<TKRVXYGraphEditObject> CreateEditObject(const QString& typeWord, EditObjectContext* context);

}  // namespace krv
