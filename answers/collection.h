#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "document/named_object.h"
#include "expr/expression.h"

namespace krv {

class TKRVCollectionControl;

// One choice of a collection: the name of an exercise object and the condition that
// picks it in a conditional collection.
struct TKRVCollectionItem {
  explicit TKRVCollectionItem(TKRVProblem* problem);

  QString Name;
  // Bound to the exercise, with its "~" references expanded before parsing.
  TKRVExpression Cond;
};

// The "collection" object: a display object that stands in the text for one of
// several output objects (formulas, variables, math images, graphs, time lines...)
// and shows the one the current values select, either by the integer value of an
// enumeration variable or by the first of its items' conditions that holds. It has
// no answer and takes no part in checking.
class TKRVCollection : public TKRVNamedObject {
 public:
  TKRVCollection();
  ~TKRVCollection() override;

  const std::vector<std::unique_ptr<TKRVCollectionItem>>& Items() const { return items_; }
  TKRVCollectionItem& AddItem(const QString& name, const QString& condition);
  const QString& DefObj() const { return defObj_; }
  void SetDefObj(const QString& name) { defObj_ = name; }
  // A name or "name.property" reference whose value picks an item (1-based).
  const QString& EnumVar() const { return enumVar_; }
  void SetEnumVar(const QString& reference) { enumVar_ = reference; }
  // False: picked by EnumVar; true: by the items' conditions.
  bool Conditional() const { return conditional_; }
  void SetConditional(bool on) { conditional_ = on; }

  // The object the current values select, or null with the reason in `error` (empty
  // when a conditional collection without items chooses nothing). A condition that
  // fails to evaluate raises.
  TKRVNamedObject* SelectObject(QString& error);

  void ReadXML(const xml::Element& element) override;
  void WriteXML(xml::Element element) override;
  void SetProblem(TKRVProblem* problem) override;
  // Shows the chosen object's control inside the collection's control, or "!ERROR"
  // with the reason as its hint; never raises.
  void UpdateRVItem(rt::RichView& view, rt::ControlItem& item) override;
  void Clear() override;
  QWidget* NewControl(rt::RichView& view, const QStringList& dataLines, const QString& property) override;
  // The chosen object's property; without a chosen object the value stays as given.
  void GetProperty(const QString& property, Variant& value) override;

 private:
  // The object named `name` as the collection may show it; null with the reason.
  TKRVNamedObject* Found(const QString& name, const QString& missing, QString& error);
  void ShowObject(rt::RichView& view, rt::ControlItem& item, TKRVCollectionControl& control,
                  TKRVNamedObject& object);
  void ShowError(rt::RichView& view, TKRVCollectionControl& control, const QString& error);

  std::vector<std::unique_ptr<TKRVCollectionItem>> items_;
  QString defObj_;
  QString enumVar_;
  bool conditional_ = false;
  bool selecting_ = false;
};

}  // namespace krv
