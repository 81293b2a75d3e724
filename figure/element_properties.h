#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "figure/element.h"

namespace krv::fig {

// One property of a figure element as the Object Info window lists it: read and
// written as text. Sub-properties carry their parent's name before a dot ("Font.Name").
struct ElementProperty {
  enum Kind { Text, Integer, Choice, Color };
  QString Name;
  Kind Type = Text;
  QStringList Choices;  // the keywords of a Choice
  std::function<QString(TAbstractElement&)> Get;
  // Raises KrvError for a value the property does not take.
  std::function<void(TAbstractElement&, const QString&)> Set;
};

// Every property an element kind publishes, in display order.
std::vector<ElementProperty> PublishedProperties(const TAbstractElement& element);

// Whether Object Info shows the property when `first` is the first element inspected:
// sizes, styles, length, thickness and the font's name and size for every kind; the
// fill for ellipses, rectangles and polygons; the colour for texts.
bool ShowsProperty(const TAbstractElement& first, const QString& name);

// The shown properties that every element of the list publishes, in the first
// element's order.
std::vector<ElementProperty> InspectedProperties(const TElementList& elements);

// The elements below the figure's root, depth first, as the Object Info combo lists them.
void ListFigureElements(TAbstractElement& root, TElementList& list);

}  // namespace krv::fig
