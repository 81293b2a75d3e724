#pragma once

#include "document/named_object.h"
#include "platform/xml/document.h"

namespace krv {

// Stands in for a kind whose own class is built later: it reads the base
// attributes and keeps the rest of its element (attributes in their order,
// children as they were) to write it back unchanged.
class TKRVStandInObject : public TKRVNamedObject {
 public:
  TKRVStandInObject(ObjectKind kind, const QString& tag);

  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void Clear() override;

 private:
  xml::Document kept_;
};

// Registers a stand-in for every kind. Programs and tests call it at start-up,
// before the subsystems register their own classes over it.
void registerStandInObjects();

}  // namespace krv
