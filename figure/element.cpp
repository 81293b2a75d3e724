/*
 * Implements the base of a figure's element tree: owned and ordered children, sibling names,
 * placement, hit tests, painting set-up and XML attributes. Placement is stored as expressions,
 * from which a matrix is made when one is needed; world positions come from multiplying the
 * matrices from the outermost owner down to the element. Painting and the corner methods multiply
 * the element's own matrix into the one they are given, so a caller that visits several children
 * gives each a copy. The owner counts its children's names, and those counts must change together
 * with the child list.
 */
#include "figure/element.h"

#include <algorithm>
#include <cmath>

#include "core/float_checks.h"
#include "document/xml_readers.h"
#include "document/named_object.h"
#include "graph/plane_geometry.h"
#include "graph/point_list.h"
#include "figure/viewport.h"
#include "platform/errors.h"
#include "platform/xml/unread_parts.h"

namespace krv::fig {

namespace {

constexpr double kDegToRad = 0.017453292519943295769;

// Shared by all elements: while set, Paint leaves pen and brush alone so that the selection colour
// stays in force throughout the subtree.
bool selectionPainting = false;

// The unit box's corners in the order they go round it.
constexpr double kUnitBox[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

bool IsSelectionPainting() { return selectionPainting; }

// The check comes before the conversion, so a value it refuses never becomes stored text.
QString CoordText(double value) { return CoordToStr(CheckFloatResult(value, {})); }

// Starts as the identity transform. Rotation 0 goes with cosine 1 and sine 0; the three have to
// agree, because the matrix reads cosine_ and sine_ and not rotation_.
TAbstractElement::TAbstractElement()
    : cosine_(QStringLiteral("1")),
      sine_(QStringLiteral("0")),
      translationX_(QStringLiteral("0")),
      translationY_(QStringLiteral("0")),
      originX_(QStringLiteral("0")),
      originY_(QStringLiteral("0")),
      scaleX_(QStringLiteral("1")),
      scaleY_(QStringLiteral("1")),
      positionX_(QStringLiteral("0")),
      positionY_(QStringLiteral("0")),
      rotation_(QStringLiteral("0")),
      pen_(FigurePen{}),
      brush_(FigureBrush{}) {}

TAbstractElement::~TAbstractElement() { DeleteChildren(); }

// With pivotAsPosition_ set, the pivot expressions fill the position slots as well, and positionX_
// and positionY_ no longer affect the matrix.
TTransformMatrix TAbstractElement::Matrix() const {
  return TTransformMatrix({&translationX_, &translationY_, &originX_, &originY_, &scaleX_, &scaleY_, &cosine_, &sine_,
                           pivotAsPosition_ ? &originX_ : &positionX_, pivotAsPosition_ ? &originY_ : &positionY_,
                           problem_});
}

void TAbstractElement::UsePivotAsPosition() { pivotAsPosition_ = true; }

// --- tree

TAbstractElement* TAbstractElement::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) RaiseRangeError();
  return children_[static_cast<size_t>(index)].get();
}

int TAbstractElement::IndexOfChild(const TAbstractElement* child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

// Takes ownership and returns the plain pointer, which stays valid while the child is in the tree.
// An index out of range, such as -1, appends. Names are not checked here, so siblings may share
// one; that is why names are counted and not just listed.
TAbstractElement* TAbstractElement::AddChild(std::unique_ptr<TAbstractElement> child, int index) {
  child->owner_ = this;
  CountChildName(child->name_, 1);
  if (index < 0 || index > ChildCount()) index = ChildCount();
  auto it = children_.insert(children_.begin() + index, std::move(child));
  return it->get();
}

// Hands ownership back to the caller, or null when the element is not a direct child. The owner
// and the name count are cleared with it, so the child can be added elsewhere.
std::unique_ptr<TAbstractElement> TAbstractElement::TakeChild(TAbstractElement* child) {
  const int index = IndexOfChild(child);
  if (index < 0) return nullptr;
  std::unique_ptr<TAbstractElement> taken = std::move(children_[static_cast<size_t>(index)]);
  children_.erase(children_.begin() + index);
  taken->owner_ = nullptr;
  CountChildName(taken->name_, -1);
  return taken;
}

// Removes the children from last to first. The name tables are emptied directly, as no child is
// left to count.
void TAbstractElement::DeleteChildren() {
  while (!children_.empty()) children_.pop_back();
  childNames_.clear();
  nextNumbers_.clear();
}

// The search begins with the element itself; null means that no element up the chain is a root.
TAbstractElement* TAbstractElement::GetRoot() {
  for (TAbstractElement* e = this; e; e = e->owner_)
    if (e->IsRoot()) return e;
  return nullptr;
}

// --- names and document

void TAbstractElement::CountChildName(const QString& name, int change) {
  if (name.isEmpty()) return;
  const QString key = name.toCaseFolded();
  // Counts are kept under the case-folded name, so Box and box are one entry; an unknown name
  // counts as 0.
  const int count = childNames_.value(key) + change;
  if (count > 0) {
    childNames_.insert(key, count);
  } else {
    childNames_.remove(key);
    // A name has become free and may have a lower number than the stored next ones, so the search
    // for numbers starts again from 1.
    nextNumbers_.clear();
  }
}

bool TAbstractElement::SiblingHasName(const QString& name) const {
  if (!owner_ || name.isEmpty()) return false;
  // The element's own entry must not count as a clash. If it is called Box1 and asks for box1, the
  // count is 1 and own is 1, so the name is free; a sibling with that name raises the count to 2.
  const int own = name_.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
  return owner_->childNames_.value(name.toCaseFolded()) > own;
}

void TAbstractElement::SetName(const QString& name) {
  if (name == name_) return;
  if (!name.isEmpty() && !IsValidObjectName(name))
    throw KrvError(QStringLiteral("''%1'' is not a valid component name").arg(name));
  if (!name.isEmpty() && SiblingHasName(name))
    throw KrvError(QStringLiteral("A component named %1 already exists").arg(name));
  if (owner_) {
    // The new name is counted before the old one is dropped. When only the case changes, the
    // shared count goes from 1 to 2 and back, never reaching 0, so the stored numbers survive.
    owner_->CountChildName(name, 1);
    owner_->CountChildName(name_, -1);
  }
  name_ = name;
}

QString TAbstractElement::FirstFreeNumberedName(const QString& stem) {
  int unowned = 1;  // without an owner there is no sibling to keep track of
  // The owner remembers the next number to try for each stem, which saves testing all used numbers
  // again. A new entry is 0 and is raised to 1 below.
  int& next = owner_ ? owner_->nextNumbers_[stem.toCaseFolded()] : unowned;
  for (int i = std::max(next, 1); i <= 1000; ++i) {
    const QString candidate = stem + QString::number(i);
    if (IsValidObjectName(candidate) && !SiblingHasName(candidate)) {
      next = i + 1;
      return candidate;
    }
  }
  // Marks the stem as used up: the next search skips the loop and returns an empty name at once,
  // until a freed name clears the table.
  next = 1001;
  return {};
}

// Keeps a name that is free, unless it equals the base name, which always gets a number. With a
// base name of Line, a free Door stays Door, a taken Door becomes Line1, and Line becomes Line1
// or, with underscore, Line_1. An empty name is stored as it is.
void TAbstractElement::MakeUniqueName(const QString& name, bool underscore) {
  if (name.isEmpty()) {
    SetName(name);
    return;
  }
  QString stem = name;
  if (name.compare(GetBaseName(), Qt::CaseInsensitive) != 0) {
    if (!SiblingHasName(name)) {
      SetName(name);
      return;
    }
    stem = GetBaseName();
  }
  if (underscore) stem += u'_';
  const QString numbered = FirstFreeNumberedName(stem);
  if (numbered.isEmpty()) throw KrvError("Can not figure out a unique name.");
  SetName(numbered);
}

// Passes the problem to each expression and down the whole subtree, so that all of them evaluate
// against the same one.
void TAbstractElement::SetProblem(TKRVProblem* problem) {
  problem_ = problem;
  for (ElementExpression* e : {&cosine_, &sine_, &translationX_, &translationY_, &originX_, &originY_, &scaleX_,
                            &scaleY_, &positionX_, &positionY_, &rotation_})
    e->SetProblem(problem);
  for (const auto& child : children_) child->SetProblem(problem);
}

// --- transform

void TAbstractElement::SetScaleX(const QString& text) { scaleX_.SetText(text); }

void TAbstractElement::SetScaleY(const QString& text) { scaleY_.SetText(text); }

void TAbstractElement::SetRotation(const QString& text) {
  // The text is stored before it is evaluated, so it survives a failing evaluation; ReadAngle
  // relies on this. Both results are turned into text before either is stored, so cosine and sine
  // change together or not at all.
  rotation_.SetText(text);
  const double radians = rotation_.Evaluate(problem_) * kDegToRad;
  const QString cosine = CoordText(std::cos(radians));
  const QString sine = CoordText(std::sin(radians));
  cosine_.SetText(cosine);
  sine_.SetText(sine);
}

double TAbstractElement::OriginX() { return originX_.Evaluate(problem_); }
double TAbstractElement::OriginY() { return originY_.Evaluate(problem_); }
void TAbstractElement::SetOriginX(double x) { originX_.SetText(CoordText(x)); }
void TAbstractElement::SetOriginY(double y) { originY_.SetText(CoordText(y)); }

// Both texts are made first, so if the second conversion throws, the pivot is not left half
// changed.
void TAbstractElement::StorePivot(double x, double y) {
  const QString tx = CoordText(x);
  const QString ty = CoordText(y);
  originX_.SetText(tx);
  originY_.SetText(ty);
}

double TAbstractElement::PositionX() { return positionX_.Evaluate(problem_); }
double TAbstractElement::PositionY() { return positionY_.Evaluate(problem_); }
void TAbstractElement::SetPositionX(double x) { positionX_.SetText(CoordText(x)); }
void TAbstractElement::SetPositionY(double y) { positionY_.SetText(CoordText(y)); }

void TAbstractElement::GetScale(double& sx, double& sy) {
  sx = scaleX_.Evaluate(problem_);
  sy = scaleY_.Evaluate(problem_);
}

void TAbstractElement::SetScale(double sx, double sy) {
  const QString tx = CoordText(sx);
  const QString ty = CoordText(sy);
  SetScaleX(tx);
  SetScaleY(ty);
}

void TAbstractElement::MultiplyMatrix(TMatrix& p) const { Matrix().MultiplyInto(p); }

// Gives the matrix of the owners without the element's own. They are collected from the nearest
// outwards and applied in reverse, so an element in group B inside group A gets A first, then B.
void TAbstractElement::GetParentMatrix(TMatrix& p) const {
  std::vector<const TAbstractElement*> owners;
  for (const TAbstractElement* e = owner_; e; e = e->owner_) owners.push_back(e);
  IdentityMatrix(p);
  for (auto it = owners.rbegin(); it != owners.rend(); ++it) (*it)->MultiplyMatrix(p);
}

// Maps the pivot through the owners' matrices and the element's own one.
QPointF TAbstractElement::GetInsertionPointWorld() {
  TMatrix p;
  GetParentMatrix(p);
  MultiplyMatrix(p);
  return MapPoint(p, OriginX(), OriginY());
}

// --- painting and geometry

void TAbstractElement::Paint(TShapePainter& painter, const TViewPort&, TMatrix& p) {
  if (!selectionPainting) {
    if (pen_) painter.SetPen(*pen_);
    if (brush_) painter.SetBrush(*brush_);
  }
  MultiplyMatrix(p);
}

void TAbstractElement::PaintInPlace(TShapePainter& painter, const TViewPort& viewport) {
  TMatrix p;
  GetParentMatrix(p);
  Paint(painter, viewport, p);
}

void TAbstractElement::PaintSelected(TShapePainter& painter, const TViewPort& viewport) {
  // The destructor resets the flag even if painting throws; otherwise later normal painting would
  // lose its pens and brushes.
  struct Flag {
    Flag() { selectionPainting = true; }
    ~Flag() { selectionPainting = false; }
  } flag;
  painter.SetForeColor(rtl::RGB(0x44, 0x44, 0x44));
  painter.SetForeAlpha(0x7F);
  PaintInPlace(painter, viewport);
}

// An element is never hit unless its class overrides this; HitTestUnitBox serves those that fill
// the unit box.
bool TAbstractElement::HitTest(const TViewPort&, TMatrix&, double, double) { return false; }

// Tests the mapped corners as a polygon, not as an upright rectangle, so a rotated or skewed box
// is hit only within its real outline. The corners must go round the box in order, or the sides
// would cross.
bool TAbstractElement::HitTestUnitBox(TMatrix& p, double x, double y) {
  MultiplyMatrix(p);
  TDoublePtList box;
  for (const auto& corner : kUnitBox) {
    const QPointF w = MapPoint(p, corner[0], corner[1]);
    box.AddXY(w.x(), w.y());
  }
  return box.PointInPolygon(x, y);
}

void TAbstractElement::AddIfHit(TElementList& list, const TViewPort& viewport, TMatrix& p, double x, double y) {
  if (HitTest(viewport, p, x, y)) list.push_back(this);
}

bool TAbstractElement::CornersInRect(const TViewPort& viewport, TMatrix& p, double x1, double y1, double x2,
                                     double y2) {
  MultiplyMatrix(p);
  if (!children_.empty()) {
    for (const auto& child : children_) {
      // The callee multiplies its own matrix into what it gets, so without a copy the second child
      // would inherit the first one's placement.
      TMatrix copy = p;
      // One child that fits is enough for the parent; the parent's own corners are not tested.
      if (child->CornersInRect(viewport, copy, x1, y1, x2, y2)) return true;
    }
    return false;
  }
  // The rectangle's corners may come in either order. An element without children needs all four
  // of its corners inside, and a corner on the edge counts as inside.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  for (const auto& corner : kUnitBox) {
    const QPointF w = MapPoint(p, corner[0], corner[1]);
    if (w.x() < x1 || w.x() > x2 || w.y() < y1 || w.y() > y2) return false;
  }
  return true;
}

void TAbstractElement::AddIfInsideRect(const TViewPort& viewport, TMatrix& p, TElementList& list, double x1,
                                       double y1, double x2, double y2) {
  if (CornersInRect(viewport, p, x1, y1, x2, y2)) list.push_back(this);
}

// Adds four points, going round the box, and leaves p multiplied for whoever goes on down the
// tree; GetGroupFrames depends on that.
void TAbstractElement::AddCorners(TWorldPoints& points, TMatrix& p) {
  MultiplyMatrix(p);
  for (const auto& corner : {QPointF(0, 0), QPointF(0, 1), QPointF(1, 1), QPointF(1, 0)})
    points.push_back(MapPoint(p, corner.x(), corner.y()));
}

// Lists the subtree with parents before children, one tab for each level.
void TAbstractElement::AddToOutline(std::vector<TOutlineEntry>& lines, int level) {
  lines.push_back({QString(level, u'\t') + DisplayName(), this});
  for (const auto& child : children_) child->AddToOutline(lines, level + 1);
}

void TAbstractElement::GetGroupFrames(TWorldPoints& points) {
  points.clear();
  std::vector<TAbstractElement*> groups;
  TAbstractElement* root = nullptr;
  for (TAbstractElement* e = owner_; e; e = e->owner_) {
    // The root's matrix counts but it gets no frame of its own.
    if (e->IsRoot()) {
      root = e;
      break;
    }
    groups.push_back(e);
  }
  TMatrix p;
  IdentityMatrix(p);
  if (root) root->MultiplyMatrix(p);
  // p builds up from one group to the next, so the order must be outermost first. For an element
  // in B inside A the list holds A's four corners, then B's; directly under the root it stays
  // empty.
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) (*it)->AddCorners(points, p);
}

// --- XML

void TAbstractElement::ReadAttributes(const xml::Element& element) { ReadPlacement(element); }

void TAbstractElement::WriteAttributes(xml::Element element) { WritePlacement(element); }

void TAbstractElement::ReadElement(const xml::Element& element) {
  // Whatever ReadAttributes does not read is kept and written back by WriteElement, so unknown
  // content survives loading and saving. Child elements are kept as well when the class does not
  // read them itself.
  Keywords.KeepUnread(UnreadPartsScope::Read(element, [&] {
    ReadAttributes(element);
    if (!ReadsChildElements()) UnreadPartsScope::KeepChildren(element);
  }));
}

void TAbstractElement::WriteElement(xml::Element element) {
  WriteAttributes(element);
  Keywords.WriteUnread(element);
}

// The attribute names do not match the members: originx and originy hold the position, insertx and
// inserty the pivot. WritePlacement uses the same pairs, and both must change together. Missing
// attributes give 0.
void TAbstractElement::ReadPlacement(const xml::Element& e) {
  SetTranslationX(XmlStrDef(e.attributeNoCase(u"shiftx"), QStringLiteral("0")));
  SetTranslationY(XmlStrDef(e.attributeNoCase(u"shifty"), QStringLiteral("0")));
  SetPositionX(XmlStrToFloat(e.attributeNoCase(u"originx"), 0));
  SetPositionY(XmlStrToFloat(e.attributeNoCase(u"originy"), 0));
  SetOriginX(XmlStrToFloat(e.attributeNoCase(u"insertx"), 0));
  SetOriginY(XmlStrToFloat(e.attributeNoCase(u"inserty"), 0));
}

void TAbstractElement::WritePlacement(xml::Element& e) {
  e.setAttribute(QStringLiteral("name"), name_);
  e.setAttribute(QStringLiteral("shiftx"), TranslationX());
  e.setAttribute(QStringLiteral("shifty"), TranslationY());
  e.setAttribute(QStringLiteral("originx"), CoordText(PositionX()));
  e.setAttribute(QStringLiteral("originy"), CoordText(PositionY()));
  e.setAttribute(QStringLiteral("insertx"), CoordText(OriginX()));
  e.setAttribute(QStringLiteral("inserty"), CoordText(OriginY()));
}

void TAbstractElement::ReadAngle(const xml::Element& e) {
  try {
    SetRotation(XmlStrDef(e.attributeNoCase(u"angle"), QStringLiteral("0.0")));
  } catch (const KrvError&) {
    // the text is kept; the figure applies it again when it is shown
  }
}

QPoint TAbstractElement::WindowPoint(const TViewPort& viewport, const TMatrix& p, double u, double v) {
  const QPointF w = MapPoint(p, u, v);
  return viewport.WorldToWindow(w.x(), w.y());
}

// --- edits

void TAbstractElement::MoveBy(double dx, double dy) {
  const double x = PositionX() + dx;
  const double y = PositionY() + dy;
  SetPositionX(x);
  SetPositionY(y);
}

// Moves the pivot to a world point while keeping the element in place. The point is mapped back
// through the inverse matrix to local coordinates and stored as the new pivot. A rotated or scaled
// element would shift, so the old pivot is then mapped with the new matrix and the position is
// corrected by how far it strayed.
void TAbstractElement::MoveInsertionPoint(double x, double y) {
  TMatrix q;
  GetParentMatrix(q);
  TMatrix inverse = q;
  MultiplyMatrix(inverse);
  InvertMatrix(inverse);
  const QPointF local = MapPoint(inverse, x, y);
  // Read before StorePivot overwrites the pivot; the correction below needs the old values.
  const double oldX = OriginX();
  const double oldY = OriginY();
  const double px = PositionX();
  const double py = PositionY();
  StorePivot(local.x(), local.y());
  TMatrix moved = q;
  MultiplyMatrix(moved);
  const QPointF w = MapPoint(moved, oldX, oldY);
  // Takes the displacement off the position: with px at 10 and the old pivot now at 7, the new
  // position is 10 - (7 - 10) = 13.
  SetPositionX(px - (w.x() - px));
  SetPositionY(py - (w.y() - py));
}

// Rewrites the element's placement in its owner's coordinates, using the inverse of the owners'
// matrix, and splits the result into angle and scales. The position is mapped first, because p is
// overwritten by the product.
void TAbstractElement::Normalise() {
  TMatrix p;
  GetParentMatrix(p);
  InvertMatrix(p);
  const QPointF q = MapPoint(p, PositionX(), PositionY());
  TMatrix own;
  Matrix().GetValues(own);
  MultiplyMatrices(own, p, p);
  double angle = 0;
  double sx = 0;
  double sy = 0;
  DecomposeMatrix(p, angle, sx, sy);
  SetScale(sx, sy);
  SetRotation(CoordText(angle));
  SetPositionX(q.x());
  SetPositionY(q.y());
}

void TAbstractElement::ChangeChildOrder(TAbstractElement* child, int how) {
  const int index = IndexOfChild(child);
  if (index < 0) return;
  const int last = ChildCount() - 1;
  int target = index;
  switch (how) {
    case zoFront: target = last; break;
    case zoForward: target = std::min(index + 1, last); break;
    case zoBack: target = 0; break;
    case zoBackward: target = std::max(index - 1, 0); break;
    default: return;
  }
  if (target == index) return;
  std::unique_ptr<TAbstractElement> moving = std::move(children_[static_cast<size_t>(index)]);
  children_.erase(children_.begin() + index);
  // target is the index after the removal, so no correction is needed. Moving B forward in A, B,
  // C, D gives target 2: without B the list is A, C, D, and inserting at 2 makes A, C, B, D.
  children_.insert(children_.begin() + target, std::move(moving));
}

void TAbstractElement::ChangeZOrder(int how) {
  // The order belongs to the owner's child list, so an element without an owner has nothing to
  // change.
  if (owner_) owner_->ChangeChildOrder(this, how);
}

}  // namespace krv::fig
