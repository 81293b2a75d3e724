/*
 * Implements what the kinds of drawing object share: the defining points are kept as coordinate
 * texts, stored as XML with colour, flags and label placement, and copied into the drawable that
 * shows them. Added or loaded points stay texts until a value is asked for, which the context from
 * the constructor, if there is one, then supplies. AddToManager is the path to the graph: it makes
 * the drawable, copies points and looks into it, and then settles the label, which depends on
 * those points. The measuring helpers divide by the context's current axis ranges, so one
 * tolerance fits axes of different lengths.
 */
#include "graph/edit_object.h"

#include <cmath>

#include "core/float_checks.h"
#include "core/ordered_pair.h"
#include "document/xml_readers.h"
#include "platform/xml/unread_parts.h"
#include "graph/graph_control.h"
#include "graph/graph_factory.h"
#include "graph/graph_manager.h"
#include "graph/graph_objects.h"
#include "graph/graph_part.h"
#include "graph/graph_text_objects.h"
#include "platform/rtl/float_format.h"
#include "platform/xml/node.h"

namespace krv {

namespace {

QString BoolText(bool value) { return value ? QStringLiteral("1") : QString(); }

// A false flag writes no attribute at all; LoadFromXML takes a missing flag as false, so both
// directions agree.
void SetObjectFlag(xml::Element& element, const char* name, bool value) {
  if (value) element.setAttribute(QString::fromLatin1(name), BoolText(true));
}

// Gives the drawable's label the placement stored with the object: the label stays
// where it was put, at its reference point plus the offset.
void ApplyStoredLabelPlacement(IEditableGraphObject& drawable, const TKRVXYGraphEditObject& object) {
  // A drawable without a label, or with one that has no point yet, is left alone. The caller has
  // already checked that LabelRefPoint names a point of the drawable.
  auto* label = dynamic_cast<TGraphObjectLabel*>(drawable.GetLabel());
  if (!label || label->GetPointCount() < 1) return;
  label->PositionSet = true;
  label->DX = object.LabelDX;
  label->DY = object.LabelDY;
  label->RefPoint = object.LabelRefPoint;
  const TQXGraphExprPt& ref = drawable.GetPoint(object.LabelRefPoint);
  try {
    label->GetPoint(0).SetXY({ref.GetX() + label->DX, ref.GetY() + label->DY});
  } catch (const std::exception&) {
    // The point does not evaluate yet: the label keeps its place until it is moved.
  }
}

}  // namespace

TKRVXYGraphEditObject::TKRVXYGraphEditObject(EditObjectContext* context) : context_(context) {}

TKRVXYGraphEditObject::~TKRVXYGraphEditObject() = default;

// ---- points

TQXGraphExprPt& TKRVXYGraphEditObject::AddPoint() {
  auto point = std::make_unique<TQXGraphExprPt>();
  // The evaluator captures the context pointer, not this object, so copies of it in a drawable can
  // outlive the edit object but not the context.
  if (EditObjectContext* context = context_)
    point->OnEvaluate = [context](const QString& text) { return context->EvaluateCoordinate(text); };
  // Each point has its own allocation, so a returned reference stays valid when the vector grows.
  points_.push_back(std::move(point));
  return *points_.back();
}

TQXGraphExprPt& TKRVXYGraphEditObject::GetPoint(int index) const {
  if (index < 0 || index >= PointCount())
    throw KrvError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return *points_[static_cast<size_t>(index)];
}

TQXGraphPtArray TKRVXYGraphEditObject::GetPointArray() const {
  TQXGraphPtArray result;
  result.reserve(points_.size());
  for (const auto& point : points_) result.push_back(point->GetXY());
  return result;
}

void TKRVXYGraphEditObject::Freeze() {
  // SetXY overwrites the texts with the values they have now, which drops the expressions. If one
  // point fails to evaluate, the points before it are already frozen and UseExpr is already false.
  UseExpr = false;
  for (const auto& point : points_) point->SetXY(point->GetXY());
}

// ---- XML

void TKRVXYGraphEditObject::SaveToXML(xml::Element& element) const {
  element.setAttribute(QStringLiteral("type"), TypeName);
  SetObjectFlag(element, "useexpr", UseExpr);
  if (!Label.isEmpty()) element.setAttribute(QStringLiteral("label"), Label);
  SetObjectFlag(element, "static", Static);
  SetObjectFlag(element, "undeletable", Undeletable);
  if (LabelPositionSet) {
    element.setAttribute(QStringLiteral("labelpositionset"), QStringLiteral("true"));
    element.setAttribute(QStringLiteral("labeldx"), rtl::FloatToStr(LabelDX));
    element.setAttribute(QStringLiteral("labeldy"), rtl::FloatToStr(LabelDY));
    element.setAttribute(QStringLiteral("labelrefpoint"), QString::number(LabelRefPoint));
  }
  SetObjectFlag(element, "dashed", LineStyle == 1);
  element.setAttribute(QStringLiteral("color"), rtl::ColorToString(Color));
  SetObjectFlag(element, "showpoints", ShowPoints);
  for (const auto& point : points_) {
    xml::Element child = element.appendElement(QStringLiteral("point"));
    child.setAttribute(QStringLiteral("x"), point->XText);
    child.setAttribute(QStringLiteral("y"), point->YText);
  }
}

void TKRVXYGraphEditObject::LoadFromXML(const xml::Element& element) {
  UseExpr = XmlStrToBool(element.attribute(u"useexpr"), false);
  Static = XmlStrToBool(element.attribute(u"static"), false);
  Undeletable = XmlStrToBool(element.attribute(u"undeletable"), false);
  Label = element.attribute(u"label");
  LabelPositionSet = XmlStrToBool(element.attribute(u"labelpositionset"), false);
  if (LabelPositionSet) {
    LabelDX = XmlStrToFloat(element.attribute(u"labeldx"), 0);
    LabelDY = XmlStrToFloat(element.attribute(u"labeldy"), 0);
    LabelRefPoint = XmlStrToInt(element.attribute(u"labelrefpoint"), 0);
  }
  // The current Color is the fallback, so an object stored without a colour keeps the one it
  // started with.
  Color = XmlStrToColor(element.attribute(u"color"), Color);
  // Sets the dashed style but does not reset it, and the points below are appended, so loading
  // expects a freshly created object.
  if (XmlStrToBool(element.attribute(u"dashed"), false)) LineStyle = 1;
  ShowPoints = XmlStrToBool(element.attribute(u"showpoints"), false);
  for (const xml::Element& child : element.childElements()) {
    if (!SameXmlName(child.name(), "point")) {
      UnreadPartsScope::KeepChild(child);
      continue;
    }
    TQXGraphExprPt& point = AddPoint();
    point.XText = child.attribute(u"x");
    point.YText = child.attribute(u"y");
    UnreadPartsScope::KeepChildren(child);
  }
}

// ---- drawables

IEditableGraphObject* TKRVXYGraphEditObject::CreateGraphObject(TGraphManager& manager) {
  const int code = ObjectCode();
  if (code < 0 || !manager.Factory() || !manager.Graph()) return nullptr;
  return manager.Factory()->CreateObject(manager.Graph(), code);
}

void TKRVXYGraphEditObject::AssignToGraphObject(TGraphManager&, IEditableGraphObject& object) {
  // Points are appended to whatever the drawable already has. The evaluator is set explicitly
  // after Assign, so the copy resolves its expressions through the same context.
  for (const auto& point : points_) {
    TQXGraphExprPt& copy = object.AddPoint();
    copy.Assign(*point);
    copy.OnEvaluate = point->OnEvaluate;
  }
  object.SetColor(Color);
  object.SetEditable(!UseExpr);
  object.SetLineStyle(LineStyle);
  object.SetShowPoints(ShowPoints);
  object.SetStatic(Static);
  object.SetUndeletable(Undeletable);
}

IEditableGraphObject* TKRVXYGraphEditObject::AddToManager(TGraphManager& manager) {
  IEditableGraphObject* drawable = CreateGraphObject(manager);
  if (!drawable) return nullptr;
  // The points must be in the drawable before the label is placed, because the placement is
  // checked against its point count and measured from one of its points.
  AssignToGraphObject(manager, *drawable);
  const int kind = drawable->GetObjectType();
  if (kind <= 15 && manager.LabelTypes.count(kind)) {
    drawable->SetLabelText(&manager, Label.trimmed());
    // A damaged file may name a point the object does not have: the label then places
    // itself as a new one would, and the attributes are still written back as read.
    if (LabelPositionSet && LabelRefPoint >= 0 && LabelRefPoint < drawable->GetPointCount())
      ApplyStoredLabelPlacement(*drawable, *this);
  }
  // This runs after the object's own ShowPoints was copied and can only switch the points on.
  if (kind <= 15 && manager.ShowPointsTypes.count(kind)) drawable->SetShowPoints(true);
  if (auto* point = dynamic_cast<TGraphPointObject*>(drawable->GetGraphPart()); point && manager.HidePointValues)
    point->SetDrawValues(false);
  return drawable;
}

// ---- measuring

EditObjectRanges TKRVXYGraphEditObject::Ranges() const { return context_ ? context_->AxisRanges() : EditObjectRanges{}; }

double TKRVXYGraphEditObject::NormalizeX(double x) const {
  const EditObjectRanges r = Ranges();
  // On an axis from 0 to 10, 2.5 becomes 0.25 and 12 becomes 1.2; values outside the range are not
  // clamped.
  return CheckedDivide(x - r.XMin, r.XMax - r.XMin);
}

double TKRVXYGraphEditObject::NormalizeY(double y) const {
  const EditObjectRanges r = Ranges();
  return CheckedDivide(y - r.YMin, r.YMax - r.YMin);
}

TQXGraphPt TKRVXYGraphEditObject::Normalize(TQXGraphPt p) const {
  const EditObjectRanges r = Ranges();
  return {CheckedDivide(p.X - r.XMin, r.XMax - r.XMin), CheckedDivide(p.Y - r.YMin, r.YMax - r.YMin)};
}

TQXGraphPtArray TKRVXYGraphEditObject::Normalized(TQXGraphPtArray points) const {
  // The ranges are fetched once for the whole array, since each Ranges call asks the context anew.
  const EditObjectRanges r = Ranges();
  const double w = r.XMax - r.XMin, h = r.YMax - r.YMin;
  for (TQXGraphPt& p : points) p = {CheckedDivide(p.X - r.XMin, w), CheckedDivide(p.Y - r.YMin, h)};
  return points;
}

double TKRVXYGraphEditObject::ScaleX(double d) const {
  const EditObjectRanges r = Ranges();
  return CheckedDivide(d, r.XMax - r.XMin);
}

double TKRVXYGraphEditObject::ScaleY(double d) const {
  const EditObjectRanges r = Ranges();
  return CheckedDivide(d, r.YMax - r.YMin);
}

bool TKRVXYGraphEditObject::SamePoint(TQXGraphPt a, TQXGraphPt b) const {
  const TQXGraphPt na = Normalize(a), nb = Normalize(b);
  // The distance is taken over both axes together: on axes from 0 to 10, (1,1) and (1.2,1.2) are
  // about 0.028 apart and match, while (1,1) and (1.3,1.3) are about 0.042 apart and do not.
  const double d = std::hypot(na.X - nb.X, na.Y - nb.Y);
  CheckComparable(d, kEditPointTolerance);
  return d <= kEditPointTolerance;
}

// ---- lookup

bool TKRVXYGraphEditObject::IsObjectReference(const Variant& value) {
  return value.isString() && value.asString().startsWith(u'@');
}

TKRVXYGraphEditObject* TKRVXYGraphEditObject::FindObject(const QString& ref) const {
  QString name = ref;
  if (name.size() > 1 && name.startsWith(u'@')) name.remove(0, 1);
  if (!context_) return nullptr;
  // Only the first colon splits: "@g:a" asks grapher g for "a", and "@g:a:b" asks it for "a:b". An
  // unknown grapher gives null rather than a search in this one.
  const qsizetype colon = name.indexOf(u':');
  if (colon >= 0) {
    EditObjectContext* grapher = context_->FindGrapher(name.left(colon));
    return grapher ? grapher->FindObject(name.mid(colon + 1)) : nullptr;
  }
  return context_->FindObject(name);
}

TKRVXYGraphEditObject* TKRVXYGraphEditObject::FindObject(const Variant& ref) const {
  return IsObjectReference(ref) ? FindObject(ref.asString()) : nullptr;
}

// ---- errors

void TKRVXYGraphEditObject::RaiseInvalidProperty(const QString& propName) const {
  throw KrvError(QStringLiteral("@%1.%2 is not a valid property").arg(Name, propName));
}

void TKRVXYGraphEditObject::RaiseTooFewArguments(const QString& propName, int minimum) const {
  throw KrvError(QStringLiteral("@%1.%2 needs at least %3 argument.").arg(Name, propName).arg(minimum));
}

}  // namespace krv
