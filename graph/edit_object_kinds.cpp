// The kinds of edit object: their type words, defaults, drawables and kind attributes.
#include "graph/edit_object_kinds.h"

#include "document/xml_readers.h"
#include "graph/graph_text_objects.h"
#include "platform/xml/node.h"

namespace krv {

TKRVXYGraphEditLine::TKRVXYGraphEditLine(EditObjectContext* context) : TKRVXYGraphEditObject(context) {
  TypeName = QStringLiteral("line");
}

TKRVXYGraphEditArrow1::TKRVXYGraphEditArrow1(EditObjectContext* context) : TKRVXYGraphEditLine(context) {
  TypeName = QStringLiteral("arrow1");
  // The line constructor has already run and left Infinite true; clearing it here bounds the arrow
  // to its two points, which SideTest relies on when it asks for unbounded objects.
  Infinite = false;
}

TKRVXYGraphEditArrow2::TKRVXYGraphEditArrow2(EditObjectContext* context) : TKRVXYGraphEditLine(context) {
  TypeName = QStringLiteral("arrow2");
  Infinite = false;
}

TKRVXYGraphEditPolyline::TKRVXYGraphEditPolyline(EditObjectContext* context) : TKRVXYGraphEditObject(context) {
  TypeName = QStringLiteral("polyline");
}

TKRVXYGraphEditCircle::TKRVXYGraphEditCircle(EditObjectContext* context) : TKRVXYGraphEditObject(context) {
  TypeName = QStringLiteral("circle");
}

TKRVXYGraphEditParabola::TKRVXYGraphEditParabola(EditObjectContext* context) : TKRVXYGraphEditObject(context) {
  TypeName = QStringLiteral("parabola");
}

// The base call writes the attributes shared by the kinds, and the orientation is added to the
// same element.
void TKRVXYGraphEditParabola::SaveToXML(xml::Element& element) const {
  TKRVXYGraphEditObject::SaveToXML(element);
  element.setAttribute(QStringLiteral("parabolatype"),
                       Orientation == ptLeftRight ? QStringLiteral("leftright") : QStringLiteral("updown"));
}

void TKRVXYGraphEditParabola::LoadFromXML(const xml::Element& element) {
  TKRVXYGraphEditObject::LoadFromXML(element);
  const QString type = element.attribute(u"parabolatype");
  // A value other than "leftright", in any letter case, means up-down, so an unknown word still
  // yields a usable orientation.
  Orientation = type.compare(u"leftright", Qt::CaseInsensitive) == 0 ? ptLeftRight : ptUpDown;
}

TKRVXYGraphEditPoint::TKRVXYGraphEditPoint(EditObjectContext* context) : TKRVXYGraphEditObject(context) {
  TypeName = QStringLiteral("point");
}

TKRVXYGraphEditRegion::TKRVXYGraphEditRegion(EditObjectContext* context) : TKRVXYGraphEditPoint(context) {
  TypeName = QStringLiteral("region");
}

void TKRVXYGraphEditRegion::LoadFromXML(const xml::Element& element) {
  TKRVXYGraphEditPoint::LoadFromXML(element);
  // Must follow the base load: it replaces whatever colour that left, so a colour stored in the
  // file has no effect on a region.
  Color = kRegionColor;
}

TKRVXYGraphEditText::TKRVXYGraphEditText(EditObjectContext* context) : TKRVXYGraphEditObject(context) {
  TypeName = QStringLiteral("text");
}

// The base builds the drawable and the text is added afterwards if it is a text object. A null
// drawable fails the cast and is handed back unchanged.
IEditableGraphObject* TKRVXYGraphEditText::CreateGraphObject(TGraphManager& manager) {
  IEditableGraphObject* drawable = TKRVXYGraphEditObject::CreateGraphObject(manager);
  if (auto* text = dynamic_cast<TGraphTextObject*>(drawable)) text->SetText(Text);
  return drawable;
}

void TKRVXYGraphEditText::SaveToXML(xml::Element& element) const {
  TKRVXYGraphEditObject::SaveToXML(element);
  element.setAttribute(QStringLiteral("text"), Text);
}

// The counterpart of SaveToXML: both must use the same attribute name, or the text is lost between
// saving and loading.
void TKRVXYGraphEditText::LoadFromXML(const xml::Element& element) {
  TKRVXYGraphEditObject::LoadFromXML(element);
  Text = element.attribute(u"text");
}

TKRVXYGraphEditTriangle::TKRVXYGraphEditTriangle(EditObjectContext* context) : TKRVXYGraphEditObject(context) {
  TypeName = QStringLiteral("triangle");
}

TKRVXYGraphEditPolygon::TKRVXYGraphEditPolygon(EditObjectContext* context) : TKRVXYGraphEditObject(context) {
  TypeName = QStringLiteral("polygon");
}

TKRVXYGraphEditRectangle::TKRVXYGraphEditRectangle(EditObjectContext* context) : TKRVXYGraphEditObject(context) {
  TypeName = QStringLiteral("rectangle");
}

void TKRVXYGraphEditRectangle::LoadFromXML(const xml::Element& element) {
  TKRVXYGraphEditObject::LoadFromXML(element);
  // Runs after the base load because it has to see the colour that was read. Other colours are
  // kept, but a rectangle stored in the default colour comes back in the rectangle colour.
  if (Color == kDefaultColor) Color = kRectangleColor;
}

TKRVXYGraphEditCurve3::TKRVXYGraphEditCurve3(EditObjectContext* context) : TKRVXYGraphEditObject(context) {
  TypeName = QStringLiteral("curve3");
}

TKRVXYGraphEditCurve4::TKRVXYGraphEditCurve4(EditObjectContext* context) : TKRVXYGraphEditObject(context) {
  // The capital letter differs from the word in CreateEditObject's table; the lookup there ignores
  // case, so both spellings find this kind.
  TypeName = QStringLiteral("Curve4");
}

namespace {
template <class Kind>
std::unique_ptr<TKRVXYGraphEditObject> Make(EditObjectContext* context) {
  // Gives each kind a plain function of the same signature, which the table below needs because
  // the address of a constructor cannot be taken.
  return std::make_unique<Kind>(context);
}
}  // namespace

// Looks the word up without regard to case and builds the matching kind. The object's TypeName
// comes from its constructor, not from the spelling passed in. An unknown word gives a null
// pointer, which the caller has to check. A new kind needs its own row in this table to be created
// by word.
std::unique_ptr<TKRVXYGraphEditObject> CreateEditObject(const QString& typeWord, EditObjectContext* context) {
  static const struct {
    const char* word;
    std::unique_ptr<TKRVXYGraphEditObject> (*make)(EditObjectContext*);
  } kinds[] = {
      {"line", Make<TKRVXYGraphEditLine>},         {"arrow1", Make<TKRVXYGraphEditArrow1>},
      {"arrow2", Make<TKRVXYGraphEditArrow2>},     {"circle", Make<TKRVXYGraphEditCircle>},
      {"parabola", Make<TKRVXYGraphEditParabola>}, {"point", Make<TKRVXYGraphEditPoint>},
      {"region", Make<TKRVXYGraphEditRegion>},     {"triangle", Make<TKRVXYGraphEditTriangle>},
      {"rectangle", Make<TKRVXYGraphEditRectangle>}, {"curve3", Make<TKRVXYGraphEditCurve3>},
      {"curve4", Make<TKRVXYGraphEditCurve4>},     {"text", Make<TKRVXYGraphEditText>},
      {"polygon", Make<TKRVXYGraphEditPolygon>},   {"polyline", Make<TKRVXYGraphEditPolyline>},
  };
  for (const auto& kind : kinds)
    if (typeWord.compare(QLatin1String(kind.word), Qt::CaseInsensitive) == 0) return kind.make(context);
  return nullptr;
}

}  // namespace krv
