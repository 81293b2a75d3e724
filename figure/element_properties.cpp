/*
 * Describes an element's editable settings as name, kind, choices and a pair of functions that
 * read and write them as text. PublishedProperties builds that list from the element's runtime
 * type, and InspectedProperties narrows it to what a whole selection can share, using
 * ShowsProperty as its filter. The functions keep no element: they receive one at each call, so a
 * description built from the first selected element also works on the others. Setters check or
 * trim most texts before touching the element and report a bad one by raising. ListFigureElements
 * stands apart and flattens the tree into a list.
 */
#include "figure/element_properties.h"

#include <algorithm>

#include "figure/box_elements.h"
#include "figure/line_element.h"
#include "figure/picture_element.h"
#include "figure/poly_element.h"
#include "figure/text_element.h"
#include "platform/errors.h"
#include "platform/rtl/color.h"
#include "platform/rtl/convert.h"

namespace krv::fig {

namespace {

// The position of a word is the number cast to and from the enum, so the words must stay in the
// enumerators' order. In the fill list, fSolid at index 1 matches the enum value 1.
const QStringList kLineStyles = {QStringLiteral("lnSolid"), QStringLiteral("lnDashed"), QStringLiteral("lnDotted")};
const QStringList kArrowStyles = {QStringLiteral("arNone"), QStringLiteral("arTail"), QStringLiteral("arHead"),
                                  QStringLiteral("arBoth")};
const QStringList kFillStyles = {QStringLiteral("fUnfilled"), QStringLiteral("fSolid")};

// The keyword's index (in any case) or a number within the list.
int ChoiceIndex(const QStringList& choices, const QString& text) {
  const QString value = text.trimmed();
  for (int i = 0; i < choices.size(); ++i)
    if (choices[i].compare(value, Qt::CaseInsensitive) == 0) return i;
  // Reached when no keyword matched. With the two fill styles "1" selects fSolid, while "2" and
  // "-1" fall outside the list and raise, so the later cast to the enum never gets an index
  // without a word.
  if (const std::optional<int> number = rtl::TryStrToInt(value); number && *number >= 0 && *number < choices.size())
    return *number;
  throw KrvError(QStringLiteral("Invalid property value"));
}

// Two different errors: "abc" is reported as not being an integer, while "0" parses and is refused
// for being below 1.
int PositiveInteger(const QString& text) {
  const std::optional<int> number = rtl::TryStrToInt(text.trimmed());
  if (!number) throw KrvError(QStringLiteral("'%1' is not a valid integer value").arg(text.trimmed()));
  if (*number < 1) throw KrvError(QStringLiteral("Invalid property value"));
  return *number;
}

// Expressions may name the exercise's variables; an empty one is no size.
QString ExpressionText(const QString& text) {
  // Checks for blank text only and does not evaluate the expression; an error in the expression
  // itself is left to the setter or to a later evaluation.
  const QString value = text.trimmed();
  if (value.isEmpty()) throw KrvError(QStringLiteral("Invalid property value"));
  return value;
}

// The cast is to a reference, so an element of another kind raises std::bad_cast instead of giving
// null. A property must therefore be applied only to elements that publish it.
template <typename T>
T& As(TAbstractElement& element) {
  return dynamic_cast<T&>(element);
}

ElementProperty ChoiceProperty(const QString& name, const QStringList& choices,
                               std::function<int(TAbstractElement&)> get,
                               std::function<void(TAbstractElement&, int)> set) {
  // The lambdas capture the choices and accessors by value, because the property outlives this
  // call. Reading an index outside the list gives an empty string; writing raises in ChoiceIndex
  // before the element is changed.
  return {name, ElementProperty::Choice, choices,
          [choices, get](TAbstractElement& e) { return choices.value(get(e)); },
          [choices, set](TAbstractElement& e, const QString& text) { set(e, ChoiceIndex(choices, text)); }};
}

ElementProperty StyleProperty() {
  // The kind is looked up at each call rather than when the property is built, so one Style
  // property can serve a selection that mixes lines, rectangles and poly elements. Anything else
  // ends in As and raises.
  return ChoiceProperty(
      QStringLiteral("Style"), kLineStyles,
      [](TAbstractElement& e) {
        if (auto* line = dynamic_cast<TLineElement*>(&e)) return static_cast<int>(line->Style);
        if (auto* rect = dynamic_cast<TRectangleElement*>(&e)) return static_cast<int>(rect->Style);
        return static_cast<int>(As<TPolyElement>(e).Style);
      },
      [](TAbstractElement& e, int index) {
        const auto style = static_cast<TLineStyle>(index);
        if (auto* line = dynamic_cast<TLineElement*>(&e)) {
          line->Style = style;
        } else if (auto* rect = dynamic_cast<TRectangleElement*>(&e)) {
          rect->Style = style;
        } else {
          As<TPolyElement>(e).Style = style;
        }
      });
}

// Width and height are the element's scales.
void AddSize(std::vector<ElementProperty>& list) {
  list.push_back({QStringLiteral("Width"), ElementProperty::Text, {},
                  [](TAbstractElement& e) { return e.ScaleX(); },
                  [](TAbstractElement& e, const QString& text) { e.SetScaleX(ExpressionText(text)); }});
  list.push_back({QStringLiteral("Height"), ElementProperty::Text, {},
                  [](TAbstractElement& e) { return e.ScaleY(); },
                  [](TAbstractElement& e, const QString& text) { e.SetScaleY(ExpressionText(text)); }});
}

}  // namespace

std::vector<ElementProperty> PublishedProperties(const TAbstractElement& element) {
  std::vector<ElementProperty> list;
  // The text is trimmed first, so blank input becomes the empty name, which SetName allows;
  // invalid or already used names raise there.
  list.push_back({QStringLiteral("Name"), ElementProperty::Text, {},
                  [](TAbstractElement& e) { return e.Name(); },
                  [](TAbstractElement& e, const QString& text) { e.SetName(text.trimmed()); }});
  list.push_back({QStringLiteral("Rotation"), ElementProperty::Text, {},
                  [](TAbstractElement& e) { return e.Rotation(); },
                  [](TAbstractElement& e, const QString& text) { e.SetRotation(ExpressionText(text)); }});
  list.push_back({QStringLiteral("ForeColor"), ElementProperty::Color, {},
                  [](TAbstractElement& e) { return rtl::ColorToString(e.ForeColor); },
                  [](TAbstractElement& e, const QString& text) { e.ForeColor = rtl::StringToColor(text.trimmed()); }});
  list.push_back({QStringLiteral("BackColor"), ElementProperty::Color, {},
                  [](TAbstractElement& e) { return rtl::ColorToString(e.BackColor); },
                  [](TAbstractElement& e, const QString& text) { e.BackColor = rtl::StringToColor(text.trimmed()); }});
  list.push_back(ChoiceProperty(
      QStringLiteral("FillStyle"), kFillStyles, [](TAbstractElement& e) { return static_cast<int>(e.FillStyle); },
      [](TAbstractElement& e, int index) { e.FillStyle = static_cast<TElementFillStyle>(index); }));

  // The kind decides which properties follow the common ones. An element matching none of the
  // branches, such as a plain group, keeps just the common ones.
  if (dynamic_cast<const TLineElement*>(&element)) {
    list.push_back({QStringLiteral("Length"), ElementProperty::Text, {},
                    [](TAbstractElement& e) { return As<TLineElement>(e).Length(); },
                    [](TAbstractElement& e, const QString& text) { As<TLineElement>(e).SetLength(ExpressionText(text)); }});
    list.push_back(StyleProperty());
    list.push_back(ChoiceProperty(
        QStringLiteral("ArrowStyle"), kArrowStyles,
        [](TAbstractElement& e) { return static_cast<int>(As<TLineElement>(e).ArrowStyle); },
        [](TAbstractElement& e, int index) { As<TLineElement>(e).ArrowStyle = static_cast<TLineArrowStyle>(index); }));
    list.push_back({QStringLiteral("Thickness"), ElementProperty::Integer, {},
                    [](TAbstractElement& e) { return QString::number(As<TLineElement>(e).Thickness); },
                    [](TAbstractElement& e, const QString& text) { As<TLineElement>(e).Thickness = PositiveInteger(text); }});
  } else if (dynamic_cast<const TBoxElement*>(&element) || dynamic_cast<const TPictureElement*>(&element)) {
    AddSize(list);
    if (dynamic_cast<const TRectangleElement*>(&element)) list.push_back(StyleProperty());
  } else if (dynamic_cast<const TPolyElement*>(&element)) {
    list.push_back(StyleProperty());
  } else if (dynamic_cast<const TTextElement*>(&element)) {
    // Stored exactly as typed: unlike the other texts it is neither trimmed nor refused when
    // empty, since blanks may belong to the content.
    list.push_back({QStringLiteral("Text"), ElementProperty::Text, {},
                    [](TAbstractElement& e) { return As<TTextElement>(e).Text; },
                    [](TAbstractElement& e, const QString& text) { As<TTextElement>(e).Text = text; }});
    list.push_back({QStringLiteral("Font.Name"), ElementProperty::Text, {},
                    [](TAbstractElement& e) { return As<TTextElement>(e).FontName(); },
                    [](TAbstractElement& e, const QString& text) {
                      As<TTextElement>(e).SetFontName(ExpressionText(text));
                    }});
    list.push_back({QStringLiteral("Font.Size"), ElementProperty::Integer, {},
                    [](TAbstractElement& e) { return QString::number(As<TTextElement>(e).FontSize()); },
                    [](TAbstractElement& e, const QString& text) {
                      As<TTextElement>(e).SetFontSize(PositiveInteger(text));
                    }});
  }
  return list;
}

bool ShowsProperty(const TAbstractElement& first, const QString& name) {
  static const QStringList always = {QStringLiteral("Height"),    QStringLiteral("Width"),
                                     QStringLiteral("Style"),     QStringLiteral("ArrowStyle"),
                                     QStringLiteral("Length"),    QStringLiteral("LineStyle"),
                                     QStringLiteral("Thickness"), QStringLiteral("Font")};
  // For "Font.Size" this is "Font" and the remainder is "Size"; a name without a point is its own
  // top part.
  const QString top = name.section(u'.', 0, 0);
  if (name.contains(u'.')) {
    // Of the font only its name and size.
    const QString sub = name.section(u'.', 1);
    return top.compare(QStringLiteral("Font"), Qt::CaseInsensitive) == 0 &&
           (sub.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0 ||
            sub.compare(QStringLiteral("Size"), Qt::CaseInsensitive) == 0);
  }
  // A match here does not mean the element has the property: "Height" passes for a line too. The
  // caller asks only about names the element publishes.
  if (always.contains(top, Qt::CaseInsensitive)) return true;
  if (top.compare(QStringLiteral("FillStyle"), Qt::CaseInsensitive) == 0)
    return dynamic_cast<const TEllipseElement*>(&first) || dynamic_cast<const TRectangleElement*>(&first) ||
           dynamic_cast<const TPolygonElement*>(&first);
  if (top.compare(QStringLiteral("ForeColor"), Qt::CaseInsensitive) == 0)
    return dynamic_cast<const TTextElement*>(&first) != nullptr;
  // Name, Rotation and BackColor end here, so they are published but not shown.
  return false;
}

std::vector<ElementProperty> InspectedProperties(const TElementList& elements) {
  std::vector<ElementProperty> shown;
  // Needed before front() and begin() + 1 below, which are undefined on an empty list.
  if (elements.empty()) return shown;
  const TAbstractElement& first = *elements.front();
  for (ElementProperty& property : PublishedProperties(first)) {
    if (!ShowsProperty(first, property.Name)) continue;
    // The others need only publish the name; the display filter is applied to the first element
    // alone, so selection order matters. A line followed by a rectangle leaves Style, while the
    // rectangle first leaves FillStyle and Style. With a single element the range is empty and the
    // test holds.
    const bool everyOne = std::all_of(elements.begin() + 1, elements.end(), [&](const TAbstractElement* other) {
      const std::vector<ElementProperty> theirs = PublishedProperties(*other);
      return std::any_of(theirs.begin(), theirs.end(), [&](const ElementProperty& p) { return p.Name == property.Name; });
    });
    // Moved only after the test, which still reads the property's name.
    if (everyOne) shown.push_back(std::move(property));
  }
  return shown;
}

// Appends depth first without clearing the list, each parent before its children and siblings from
// backmost to front; the root itself is left out. A root holding G (with A and B inside) and then
// C gives G, A, B, C. The pointers do not own the elements.
void ListFigureElements(TAbstractElement& root, TElementList& list) {
  for (int i = 0; i < root.ChildCount(); ++i) {
    TAbstractElement* child = root.GetChild(i);
    list.push_back(child);
    ListFigureElements(*child, list);
  }
}

}  // namespace krv::fig
