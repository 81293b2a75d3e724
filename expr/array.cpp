/*
 * Keeps a list of expressions and, on first use, evaluates them into one flat list of values that
 * the index, count and text readers share. Each change to the elements, the format or the problem
 * drops that list, and the next reader computes it again through Calculate. Evaluating an element
 * or an index expression can itself read or reset this array, so the code tests the stored list
 * again after such an evaluation.
 */
#include "expr/array.h"

#include <limits>

#include "core/formatted_number.h"
#include "expr/variable.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "expr/array_size.h"
#include "platform/errors.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/trim.h"
#include "platform/xml/unread_parts.h"

namespace krv {

TKRVArray::TKRVArray() : TKRVNamedObject(ObjectKind::Array, QStringLiteral("array")) {}

TKRVExpression* TKRVArray::AddElement(const QString& text, int position) {
  if (position > ElementCount()) return nullptr;
  // The array owns the expression. The returned pointer survives later insertions, since the
  // vector moves only the unique_ptr holders, and ends when the element is deleted or the array is
  // cleared.
  auto holder = std::make_unique<TKRVExpression>(Problem(), text);
  TKRVExpression* added = holder.get();
  elements_.insert(position < 0 ? elements_.end() : elements_.begin() + position, std::move(holder));
  ResetValues();
  return added;
}

// The index counts from 0 and must be below ElementCount(); it is not checked here.
void TKRVArray::DeleteElement(int index) {
  elements_.erase(elements_.begin() + index);
  ResetValues();
}

void TKRVArray::SetFormat(const QString& format) {
  format_ = format;
  ResetValues();
}

void TKRVArray::SetProblem(TKRVProblem* problem) {
  TKRVNamedObject::SetProblem(problem);
  // Each element evaluates against its own problem pointer, so the change has to reach them all
  // before the values are dropped.
  for (const auto& holder : elements_) holder->SetProblem(problem);
  ResetValues();
}

void TKRVArray::Clear() {
  TKRVNamedObject::Clear();
  elements_.clear();
  ResetValues();
}

Variant TKRVArray::Formatted(const Variant& item) const {
  const VarKind kind = item.kind();
  const bool number = kind == VarKind::Double || kind == VarKind::Int64 || kind == VarKind::Formatted;
  const QString format = rtl::Trim(format_);
  // Text and other kinds pass through unchanged, as do numbers when the format is blank or no
  // problem is there to format them.
  if (!number || format.isEmpty() || !Problem()) return item;
  const double x = item.toDouble();
  // The result carries both the formatted text and the number. An item that was already formatted
  // takes the array's format in place of its own.
  return VarFormattedCreate(Problem()->FormatNumber(format, x), x);
}

// Calculate starts with one slot per element, and a list value widens its slot in place. With
// elements 1, (5, 6) and 9 there are three slots; the list at position 1 inserts one more, fills
// positions 1 and 2 and returns 3, where 9 then goes.
std::size_t TKRVArray::StoreElementValue(std::size_t position, const Variant& value) {
  if (!value.isArray()) {
    values_.mutableArray().at(position) = Formatted(value);
    return position + 1;
  }
  const VariantArray& items = value.asArray();
  const std::size_t size = values_.asArray().size();
  // The list takes over the element's own slot, so the total grows by one less than its item
  // count.
  CheckArraySize(size + items.size() - 1);
  // Formatted before the stored list grows, so that a failure leaves it as it was.
  VariantArray formatted;
  formatted.reserve(items.size());
  for (const Variant& item : items) formatted.push_back(Formatted(item));
  VariantArray& stored = values_.mutableArray();
  // An element with an empty list contributes nothing: its slot is removed and the next element
  // takes the same position.
  if (formatted.empty()) {
    stored.erase(stored.begin() + static_cast<std::ptrdiff_t>(position));
    return position;
  }
  stored.insert(stored.begin() + static_cast<std::ptrdiff_t>(position) + 1, formatted.size() - 1, Variant());
  std::move(formatted.begin(), formatted.end(), stored.begin() + static_cast<std::ptrdiff_t>(position));
  return position + items.size();
}

void TKRVArray::Calculate() {
  if (!values_.isEmpty()) return;
  // Stored before the elements are evaluated: an element that reads this array finds
  // the positions not yet filled instead of computing it again.
  values_ = Variant(VariantArray(elements_.size()));
  std::size_t position = 0;
  for (const auto& element : elements_) {
    if (!values_.isArray()) return;  // reset by what an element read
    try {
      position = StoreElementValue(position, element->Evaluate());
    } catch (const std::exception&) {
      // The evaluation may have reset the list or left a shorter one, so the slot is checked
      // before NaN is written to it.
      if (!values_.isArray() || position >= values_.asArray().size()) return;
      values_.mutableArray()[position] = Variant(std::numeric_limits<double>::quiet_NaN());
      ++position;
    }
  }
}

int TKRVArray::GetCount() {
  Calculate();
  return static_cast<int>(values_.asArray().size());
}

Variant TKRVArray::GetItem(int index) {
  Calculate();
  return values_.asArray().at(static_cast<std::size_t>(index));
}

bool TKRVArray::HasProperty(const QString& property) {
  return rtl::TryStrToInt(property).has_value() || property.compare(QLatin1String("length"), Qt::CaseInsensitive) == 0;
}

// The property is evaluated as an expression and its text must then read as an integer. A failed
// evaluation and a result that is no integer end in the same error.
int TKRVArray::IndexOf(const QString& property) const {
  std::optional<int> index;
  try {
    TKRVExpression holder = TKRVExpression::CreateDefault(Problem());
    holder.SetText(property);
    index = rtl::TryStrToInt(holder.Evaluate().toText());
  } catch (const std::exception&) {
  }
  if (!index) throw KrvError("Array index is not an integer");
  return *index;
}

void TKRVArray::GetProperty(const QString& property, Variant& value) {
  Calculate();
  if (property.isEmpty()) {
    value = values_;
  } else if (property.compare(QLatin1String("length"), Qt::CaseInsensitive) == 0) {
    value = Variant(static_cast<int>(values_.asArray().size()));
  } else {
    const int index = IndexOf(property);
    Calculate();  // the index may have read something that reset the values
    const VariantArray& items = values_.asArray();
    if (index < 1 || index > static_cast<int>(items.size())) throw KrvError("Array index is out of bounds");
    // Properties count from 1 while the stored list and GetItem count from 0, so index 1 reads
    // items[0].
    value = items[static_cast<std::size_t>(index - 1)];
  }
}

QString TKRVArray::GetPropertyText(const QString& property) {
  Variant value;
  GetProperty(property, value);
  if (!value.isArray()) return value.toText();
  QStringList texts;
  // Each item is converted on its own, so one that fails shows as !!ERROR and the rest keep their
  // places.
  for (const Variant& item : value.asArray()) {
    try {
      texts << item.toText();
    } catch (const std::exception&) {
      texts << QStringLiteral("!!ERROR");
    }
  }
  return texts.join(u',');
}

// Blank elements at the end are dropped after reading, while blank ones before a filled element
// stay because they hold a position: "1", "", "3", "" leaves three elements.
void TKRVArray::ReadXML(const xml::Element& element) {
  TKRVNamedObject::ReadXML(element);
  ResetValues();
  format_ = element.attribute(u"format");
  for (const xml::Node& node : element.children()) {
    if (!node.isElement()) continue;
    const xml::Element child = node.toElement();
    if (SameXmlName(child.name(), "data")) {
      AddElement(child.attribute(u"expr"));
      UnreadPartsScope::KeepChildren(child);
    } else {
      UnreadPartsScope::KeepChild(child);
    }
  }
  while (!elements_.empty() && rtl::Trim(elements_.back()->Text()).isEmpty()) elements_.pop_back();
}

void TKRVArray::WriteXML(xml::Element element) {
  TKRVNamedObject::WriteXML(element);
  if (!format_.isEmpty()) element.setAttribute(QStringLiteral("format"), format_);
  for (const auto& holder : elements_)
    element.appendElement(QStringLiteral("data")).setAttribute(QStringLiteral("expr"), holder->Text());
}

QWidget* TKRVArray::NewControl(rt::RichView& view, const QStringList&, const QString& property) {
  return NewValueControl(*this, view, property);
}

void TKRVArray::RefreshControl(rt::RichView& view, QWidget* control, int&) { RefreshValueControl(*this, view, control); }

}  // namespace krv
