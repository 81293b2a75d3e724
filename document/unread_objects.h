#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <vector>

#include "platform/xml/document.h"

namespace krv {

class TKRVNamedObject;

// The object elements of a document that did not read (a value of no known type, a name
// that is taken or no name at all): each is kept as it was written, so that a save gives
// back what the file held instead of dropping the author's object.
class UnreadObjects {
 public:
  // Keeps a copy of `element`, to be written after `after` (first when null).
  void Keep(const xml::Element& element, const TKRVNamedObject* after);
  // Whether a kept element bears the name, in any letter case.
  bool Names(QStringView name) const;
  // The element names of the kept elements, in the order they were read.
  QStringList ElementNames() const;

  // Writes `objects` in order through `writeObject`, each kept element right after the
  // object it followed, and those whose object is gone last.
  void WriteAmong(xml::Element parent, const std::vector<TKRVNamedObject*>& objects,
                  const std::function<void(TKRVNamedObject&)>& writeObject) const;

 private:
  struct Kept {
    xml::Element holder;  // in copies_, holds the copy
    const TKRVNamedObject* after;
  };
  xml::Document copies_;
  std::vector<Kept> kept_;
};

}  // namespace krv
