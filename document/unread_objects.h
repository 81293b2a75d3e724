#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/xml/document.h"
#include "platform/xml/kept_xml.h"

namespace krv {

// The elements of a document that did not read (an object whose value is of no known
// type, whose name is taken or missing; a figure element of no known kind or with a
// value it cannot take): each is kept as it was written, with the item it followed, so
// that a save gives back what the file held instead of dropping the author's work.
class UnreadObjects {
 public:
  // Keeps a copy of `element`, to be written after the item `after` (first when null).
  void Keep(const xml::Element& element, const void* after);
  void Clear();
  bool IsEmpty() const { return kept_.empty(); }
  int Count() const { return static_cast<int>(kept_.size()); }
  // Whether a kept element bears the name, in any letter case.
  bool Names(QStringView name) const;
  // The element names of the kept elements, in the order they were read.
  QStringList ElementNames() const;

  // Goes through `items` in order, handing each to `writeItem` and each kept element to
  // `writeKept` right after the item it followed; those whose item is gone come last.
  template <typename Item>
  void WriteAmong(const std::vector<Item*>& items, const std::function<void(Item&)>& writeItem,
                  const std::function<void(const xml::Node&)>& writeKept) const {
    const std::vector<const void*> order(items.begin(), items.end());
    WriteInOrder(order, [&](std::size_t index) { writeItem(*items[index]); }, writeKept);
  }
  // The same over the list that owns the items.
  template <typename Item>
  void WriteAmong(const std::vector<std::unique_ptr<Item>>& items,
                  const std::function<void(std::type_identity_t<Item>&)>& writeItem,
                  const std::function<void(const xml::Node&)>& writeKept) const {
    std::vector<const void*> order;
    order.reserve(items.size());
    for (const std::unique_ptr<Item>& item : items) order.push_back(item.get());
    WriteInOrder(order, [&](std::size_t index) { writeItem(*items[index]); }, writeKept);
  }

 private:
  void WriteInOrder(const std::vector<const void*>& order, const std::function<void(std::size_t)>& writeItem,
                    const std::function<void(const xml::Node&)>& writeKept) const;

  struct Kept {
    xml::KeptXml text;
    QString element;  // its element name
    QString name;     // its name attribute
    const void* after;
  };
  std::vector<Kept> kept_;
};

}  // namespace krv
