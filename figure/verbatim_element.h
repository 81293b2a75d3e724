#pragma once

#include "figure/element.h"
#include "platform/xml/document.h"

namespace krv::fig {

// A figure element of a kind this version does not draw yet (text and picture): it
// keeps its XML as read, writes it back unchanged, draws nothing and is never hit.
class TVerbatimElement : public TAbstractElement {
 public:
  explicit TVerbatimElement(QString tag) : tag_(std::move(tag)) {}

  QString GetBaseName() const override;
  QString ElementTag() const override { return tag_; }
  void ReadAttributes(const xml::Element& element) override;
  void WriteAttributes(xml::Element element) override;
  void Paint(TShapePainter&, const TViewPort&, TMatrix& p) override { MultiplyMatrix(p); }

 private:
  QString tag_;
  xml::Document kept_;
};

}  // namespace krv::fig
