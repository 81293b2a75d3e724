#pragma once

namespace krv {

namespace xml {
class Node;
}

// Takes the children of an object's element one at a time, as the text is parsed
// (TKRVNamedObject::OpenXML); the reading ends when the reader goes.
class ChildReader {
 public:
  virtual ~ChildReader() = default;
  virtual void ReadChild(const xml::Node& node) = 0;
};

}  // namespace krv
