#pragma once

#include <QHash>
#include <QPointF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/xml/kept_keywords.h"
#include "figure/element_expression.h"
#include "figure/shape_painter.h"
#include "figure/transform_matrix.h"
#include "platform/xml/node.h"

namespace krv {
class TKRVProblem;
}

namespace krv::fig {

class TViewPort;
class TAbstractElement;

enum TElementFillStyle { fUnfilled, fSolid };

// Z-order moves of ChangeChildOrder.
enum TZOrderChange { zoFront = 0, zoForward = 1, zoBack = 2, zoBackward = 3 };

// One line of a figure's outline: tabs for the depth, then the element's name.
struct TOutlineEntry {
  QString Text;
  TAbstractElement* Element = nullptr;
};

using TElementList = std::vector<TAbstractElement*>;
using TWorldPoints = std::vector<QPointF>;

// True while PaintSelected runs: elements then apply neither pen nor brush.
bool IsSelectionPainting();

// Base of every figure element. An element draws a unit primitive through an affine
// transform made of expression texts (translation, rotation, two scales, a pivot and
// a position), so its size and angle may follow the exercise's variables. Elements
// form a tree: an element owns its children, kept in z-order (first is backmost), and
// its name is unique among its owner's children. Numeric setters store their number
// as text (four decimals, see CoordToStr); numeric getters evaluate the text.
//
//   x' = (x - ox)*sx*cos - (y - oy)*sy*sin + tx + px
//   y' = (x - ox)*sx*sin + (y - oy)*sy*cos + ty + py
//
// The rotation is evaluated when it is set and kept as a cosine and a sine rounded to
// four decimals; the other expressions are evaluated at every use.
class TAbstractElement {
 public:
  TAbstractElement();
  virtual ~TAbstractElement();
  TAbstractElement(const TAbstractElement&) = delete;
  TAbstractElement& operator=(const TAbstractElement&) = delete;

  // --- tree
  TAbstractElement* Owner() const { return owner_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  TAbstractElement* GetChild(int index) const;
  int IndexOfChild(const TAbstractElement* child) const;
  // Appends (or inserts at `index`) a child; the element becomes its owner.
  TAbstractElement* AddChild(std::unique_ptr<TAbstractElement> child, int index = -1);
  template <typename T>
  T* Add(std::unique_ptr<T> child) {
    return static_cast<T*>(AddChild(std::move(child)));
  }
  // Takes a child out of the tree and hands it to the caller (null when not a child).
  std::unique_ptr<TAbstractElement> TakeChild(TAbstractElement* child);
  // Destroys every child, last first.
  void DeleteChildren();
  // Climbs owners until the root (the figure); null when the tree has none.
  TAbstractElement* GetRoot();

  // --- name, document, look
  const QString& Name() const { return name_; }
  // An invalid identifier raises "''%s'' is not a valid component name", a name a
  // sibling bears (in any case) "A component named %s already exists". Empty is allowed.
  void SetName(const QString& name);
  // Takes `name` when it is free and not the base name; otherwise the base name (or
  // `name` when free but equal to it) followed by ["_"] 1, 2, 3...; after 1000 tries
  // "Can not figure out a unique name.". An empty name is taken as it is.
  void MakeUniqueName(const QString& name, bool underscore);
  void AssignDefaultName() { MakeUniqueName(GetBaseName(), false); }

  TKRVProblem* Problem() const { return problem_; }
  // Binds the element's expressions, and its children's, to the document.
  virtual void SetProblem(TKRVProblem* problem);

  int Tag = 0;
  bool Visible = true;
  rtl::Color ForeColor = rtl::clBlack;
  rtl::Color BackColor = rtl::clWhite;
  TElementFillStyle FillStyle = fUnfilled;
  // Keyword settings this program does not know, written back as they were written.
  KeptKeywords Keywords;

  const std::optional<FigurePen>& Pen() const { return pen_; }
  const std::optional<FigureBrush>& Brush() const { return brush_; }
  void SetPen(std::optional<FigurePen> pen) { pen_ = pen; }
  void SetBrush(std::optional<FigureBrush> brush) { brush_ = brush; }

  // --- transform
  QString TranslationX() const { return translationX_.Text(); }
  QString TranslationY() const { return translationY_.Text(); }
  void SetTranslationX(const QString& text) { translationX_.SetText(text); }
  void SetTranslationY(const QString& text) { translationY_.SetText(text); }
  QString ScaleX() const { return scaleX_.Text(); }
  QString ScaleY() const { return scaleY_.Text(); }
  virtual void SetScaleX(const QString& text);
  virtual void SetScaleY(const QString& text);
  QString Rotation() const { return rotation_.Text(); }
  // Stores the text, evaluates it and stores the rounded cosine and sine. When it
  // cannot be evaluated the text stays stored, cosine and sine stay, and it raises.
  virtual void SetRotation(const QString& text);
  QString CosineText() const { return cosine_.Text(); }
  QString SineText() const { return sine_.Text(); }
  // The pivot (insertion point) in the element's unit coordinates.
  virtual double OriginX();
  virtual double OriginY();
  virtual void SetOriginX(double x);
  virtual void SetOriginY(double y);
  QString OriginXText() const { return originX_.Text(); }
  QString OriginYText() const { return originY_.Text(); }
  // Where the pivot lands in the owner's coordinates.
  double PositionX();
  double PositionY();
  void SetPositionX(double x);
  void SetPositionY(double y);
  void GetScale(double& sx, double& sy);
  void SetScale(double sx, double sy);

  // The element's own matrix; evaluated at every read.
  TTransformMatrix Matrix() const;
  // P := M * P.
  virtual void MultiplyMatrix(TMatrix& p) const;
  // Product of the owners' matrices, from the element's owner out to the root.
  void GetParentMatrix(TMatrix& p) const;
  // The pivot in world coordinates.
  QPointF GetInsertionPointWorld();

  // --- the element's kind
  virtual QString GetBaseName() const = 0;
  virtual bool IsRoot() const { return false; }
  // The tag of the element in figure XML ("line", "rectangle"...); empty for groups.
  virtual QString ElementTag() const { return {}; }

  // --- XML: every attribute is written on every save
  // Reads the element's attributes (the name is the figure's business).
  virtual void ReadAttributes(const xml::Element& element);
  // Whether ReadAttributes reads child elements; those of a kind that reads none are kept as written.
  virtual bool ReadsChildElements() const { return false; }
  // Writes "name" and every attribute in the kind's order, then any children.
  virtual void WriteAttributes(xml::Element element);
  // ReadAttributes, keeping in Keywords the numbers and flags whose text did not read;
  // WriteAttributes, with those texts put back.
  void ReadElement(const xml::Element& element);
  void WriteElement(xml::Element element);
  // Sets the rotation again from its text, so that one over a variable follows the
  // variable's current value.
  virtual void ReapplyRotation() { SetRotation(Rotation()); }

  // --- painting and geometry (all take the accumulated matrix of the owners)
  // The base applies pen and brush (not while selection painting) and multiplies P by
  // the element's own matrix; leaves call it first and then draw.
  virtual void Paint(TShapePainter& painter, const TViewPort& viewport, TMatrix& p);
  void PaintInPlace(TShapePainter& painter, const TViewPort& viewport);
  // Paints in the selection colour ($7F444444 on the fore colour).
  void PaintSelected(TShapePainter& painter, const TViewPort& viewport);
  // (x, y) is a world point.
  virtual bool HitTest(const TViewPort& viewport, TMatrix& p, double x, double y);
  void AddIfHit(TElementList& list, const TViewPort& viewport, TMatrix& p, double x, double y);
  // True when the element's unit-box corners all lie in the rectangle (bounds count);
  // an element with children when any child's do.
  virtual bool CornersInRect(const TViewPort& viewport, TMatrix& p, double x1, double y1, double x2, double y2);
  void AddIfInsideRect(const TViewPort& viewport, TMatrix& p, TElementList& list, double x1, double y1, double x2,
                       double y2);
  // Appends the unit-box corners (0,0), (0,1), (1,1), (1,0) mapped through M * P.
  virtual void AddCorners(TWorldPoints& points, TMatrix& p);
  void AddToOutline(std::vector<TOutlineEntry>& lines, int level);
  // Four bounding-box corners per enclosing group below the root, outermost first.
  void GetGroupFrames(TWorldPoints& points);

  // --- edits
  virtual void MoveBy(double dx, double dy);
  // Moves the pivot to the world point; the shape stays where it is.
  virtual void MoveInsertionPoint(double x, double y);
  // Re-expresses a placement given in world values (position, rotation, scales) in
  // the owner's coordinates.
  void Normalise();
  // 0 front, 1 forward, 2 back, 3 backward; other values and strangers do nothing.
  void ChangeChildOrder(TAbstractElement* child, int how);
  void ChangeZOrder(int how);

 protected:
  // The name an outline shows ("Model" when empty).
  virtual QString DisplayName() const { return name_.isEmpty() ? QStringLiteral("Model") : name_; }
  // "name", "shiftx", "shifty", "originx", "originy", "insertx", "inserty".
  void ReadPlacement(const xml::Element& element);
  void WritePlacement(xml::Element& element);
  // The "angle" attribute through the rotation setter; a rotation that cannot be
  // evaluated yet (a variable without a value) keeps its text.
  void ReadAngle(const xml::Element& element);
  // The window pixel of the unit point (u, v) under the accumulated matrix.
  static QPoint WindowPoint(const TViewPort& viewport, const TMatrix& p, double u, double v);

  // The unit-box quadrilateral test of boxes (rectangles, ellipses, arcs...).
  bool HitTestUnitBox(TMatrix& p, double x, double y);
  // Groups place themselves with their pivot in place of a position.
  void UsePivotAsPosition();
  // Set the pivot without the virtual setters' side effects.
  void StorePivot(double x, double y);

  ElementExpression cosine_;
  ElementExpression sine_;
  ElementExpression translationX_;
  ElementExpression translationY_;
  ElementExpression originX_;
  ElementExpression originY_;
  ElementExpression scaleX_;
  ElementExpression scaleY_;
  ElementExpression positionX_;
  ElementExpression positionY_;
  ElementExpression rotation_;
  std::optional<FigurePen> pen_;
  std::optional<FigureBrush> brush_;

 private:
  // Whether another child of the owner bears the name (any case).
  bool SiblingHasName(const QString& name) const;
  // The first free name of `stem` followed by 1, 2, 3... up to 1000; empty when none is.
  QString FirstFreeNumberedName(const QString& stem);
  // The children's names, kept so that finding whether one is taken does not walk them.
  void CountChildName(const QString& name, int change);

  TAbstractElement* owner_ = nullptr;
  QString name_;
  TKRVProblem* problem_ = nullptr;
  // Groups place themselves with their pivot in place of a position.
  bool pivotAsPosition_ = false;
  std::vector<std::unique_ptr<TAbstractElement>> children_;
  // How many children bear each name (case-folded).
  QHash<QString, int> childNames_;
  // Per numbering stem (case-folded), the lowest number that may still be free: every
  // lower one was taken or invalid when it was tried. Names only added keep it true;
  // a name that goes forgets them all.
  QHash<QString, int> nextNumbers_;
};

// Text of a computed coordinate: four decimals at most, no trailing zeros; a value
// that is not a finite number raises instead of being stored.
QString CoordText(double value);

}  // namespace krv::fig
