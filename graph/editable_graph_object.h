#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "core/segment_intersection.h"
#include "platform/canvas/bitmap32.h"
#include "platform/rtl/color.h"

namespace krv {

class TGraphManager;
class TQXGraphPart;

using TQXGraphPtArray = std::vector<TQXGraphPt>;
using TQXGraphEvaluateEvent = std::function<double(const QString& text)>;

// One defining point of a drawn object, kept as two expression texts. Every use reads
// the texts anew, so a point written in variables follows them.
class TQXGraphExprPt {
 public:
  QString XText = QStringLiteral("0");
  QString YText = QStringLiteral("0");
  // Turns a text into a value; without it the text must be a plain number.
  TQXGraphEvaluateEvent OnEvaluate;

  double Evaluate(const QString& text) const;
  double GetX() const { return Evaluate(XText); }
  double GetY() const { return Evaluate(YText); }
  TQXGraphPt GetXY() const { return {GetX(), GetY()}; }
  // Stored with 4 significant digits, trailing zeros removed.
  void SetX(double x);
  void SetY(double y);
  void SetXY(TQXGraphPt pt);
  // Copies the texts, not the evaluator.
  void Assign(const TQXGraphExprPt& source);
};

// What the graph editor, the drawing grapher and the XY graph ask of every drawn object.
// Holding the interface does not own the object: its owner (normally the graph) frees it.
class IEditableGraphObject {
 public:
  // Pixels from the point (axis values) to the object; -1 when it is not hit.
  virtual int PickDistance(double x, double y) = 0;
  virtual int GetPointCount() const = 0;
  // Raises the list's index error for a bad index.
  virtual TQXGraphExprPt& GetPoint(int index) = 0;
  // Ignored for a bad index.
  virtual void SetPoint(int index, double x, double y) = 0;
  // Draws the object as if its points were `points`.
  virtual void DrawPoints(Bitmap32& bitmap, const TQXGraphPtArray& points, Color32 color) = 0;
  virtual TQXGraphPart* GetGraphPart() = 0;
  virtual void SetColor(rtl::Color color) = 0;
  virtual rtl::Color GetColor() const = 0;
  // A new point "0", "0" without evaluator.
  virtual TQXGraphExprPt& AddPoint() = 0;
  virtual bool GetEditable() const = 0;
  virtual void SetEditable(bool value) = 0;
  virtual bool GetStatic() const = 0;
  virtual void SetStatic(bool value) = 0;
  virtual bool GetUndeletable() const = 0;
  virtual void SetUndeletable(bool value) = 0;
  // 2 without a line style, 1 dashed (any style but solid), 0 solid.
  virtual int GetLineStyle() const = 0;
  // With a line style: 1 dashed, anything else solid.
  virtual void SetLineStyle(int style) = 0;
  virtual bool BeginEdit(TGraphManager* manager) = 0;
  virtual bool EndEdit() = 0;
  virtual int GetObjectType() const = 0;
  virtual void CreateLabel(TGraphManager* manager) = 0;
  virtual void PointMoving(int index, double& x, double& y) = 0;
  // The object's label part, or none.
  virtual TQXGraphPart* GetLabel() const = 0;
  virtual QString GetLabelText() const = 0;
  virtual void SetLabelText(TGraphManager* manager, const QString& text) = 0;
  virtual bool CanSelect(TGraphManager* manager) = 0;
  virtual void Click(TGraphManager* manager, double x, double y) = 0;
  // The point whose handle moves the whole object (the circle's centre), or -1.
  virtual int GetDragPointIndex() const = 0;
  virtual void SetShowPoints(bool value) = 0;
  virtual bool GetShowPoints() const = 0;

 protected:
  ~IEditableGraphObject() = default;
};

// The drawn object a graph part is, or none.
IEditableGraphObject* AsEditableObject(TQXGraphPart* part);

}  // namespace krv
