#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "core/variant.h"
#include "document/named_object.h"
#include "expr/expression.h"

namespace krv {

// An array ("array"): an ordered list of element expressions whose values make one
// list. An element whose value is a list contributes all its items; numbers take the
// array's own format. The values are computed on first use and kept until a reset.
class TKRVArray : public TKRVNamedObject {
 public:
  TKRVArray();

  int ElementCount() const { return static_cast<int>(elements_.size()); }
  TKRVExpression& GetElement(int index) { return *elements_.at(index); }
  // A negative position appends; a position past the end adds nothing. Drops the values.
  TKRVExpression* AddElement(const QString& text, int position = -1);
  void DeleteElement(int index);
  const QString& Format() const { return format_; }
  void SetFormat(const QString& format);

  // Computes the values when they are not computed. An element that fails stores NaN
  // at its position; nothing is raised.
  void Calculate();
  int GetCount();
  // The value at `index`, counted from 0.
  Variant GetItem(int index);

  // TKRVNamedObject
  void SetProblem(TKRVProblem* problem) override;
  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void RefreshControl(rt::RichView& view, QWidget* control, int& verticalOffset) override;
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  void ResetValues() override { values_ = Variant(); }
  void Clear() override;
  // An integer ("2") or "length", in any case.
  bool HasProperty(const QString& property) override;
  // "": the whole list; "length": the count; otherwise an index expression counted
  // from 1 ("~i" is substituted), raising "Array index is not an integer" or
  // "Array index is out of bounds".
  void GetProperty(const QString& property, Variant& value) override;
  // The property's value as text; a list as its items' texts joined by ",".
  QString GetPropertyText(const QString& property) override;
  bool IsOutputObject() override { return true; }

 private:
  // Puts the element's value at `position` and following; returns the next position.
  std::size_t StoreElementValue(std::size_t position, const Variant& value);
  Variant Formatted(const Variant& item) const;
  int IndexOf(const QString& property) const;

  std::vector<std::unique_ptr<TKRVExpression>> elements_;
  Variant values_;  // an array once computed; empty before
  QString format_;
};

}  // namespace krv
