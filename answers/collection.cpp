/*
 * Chooses one of several named exercise objects from the current values and shows that object's
 * own control inside a panel. UpdateRVItem drives the display: SelectObject picks the object,
 * ShowObject creates or refreshes its control, and ShowError puts an error label in the same place
 * when either step fails. GetProperty goes through the same choice, so a value read from the
 * collection comes from the object that the current values select. The items are held by name and
 * looked up in the exercise at each choice, so they must name objects that exist at that moment.
 */
#include "answers/collection.h"

#include <QScopedValueRollback>

#include "answers/collection_control.h"
#include "core/variant.h"
#include "core/variant_ops.h"
#include "document/problem.h"
#include "document/xml_readers.h"
#include "equation/krv_formula_label.h"
#include "equation/rv_items.h"
#include "platform/exception_message.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/rtl/color.h"
#include "platform/xml/unread_parts.h"

namespace krv {

namespace {

// Puts the collection's control back into the item when the chosen object's own
// refresh is over, also when it raised.
class ItemControlLoan {
 public:
  // setWidget hands back the widget it replaces, which is kept here so that the destructor can
  // return it.
  ItemControlLoan(rt::ControlItem& item, QWidget* stand_in) : item_(item), owner_(item.setWidget(stand_in)) {}
  ~ItemControlLoan() { item_.setWidget(owner_); }
  ItemControlLoan(const ItemControlLoan&) = delete;
  ItemControlLoan& operator=(const ItemControlLoan&) = delete;

 private:
  rt::ControlItem& item_;
  QWidget* owner_;
};

}  // namespace

TKRVCollectionItem::TKRVCollectionItem(TKRVProblem* problem) : Cond(problem) { Cond.ExpandReferences = true; }

TKRVCollection::TKRVCollection() : TKRVNamedObject(ObjectKind::Collection, QStringLiteral("collection")) {}

TKRVCollection::~TKRVCollection() = default;

// The items are held through pointers, so the returned reference stays valid while the list grows,
// until Clear drops the items.
TKRVCollectionItem& TKRVCollection::AddItem(const QString& name, const QString& condition) {
  auto item = std::make_unique<TKRVCollectionItem>(Problem());
  item->Name = name;
  item->Cond.SetText(condition);
  items_.push_back(std::move(item));
  return *items_.back();
}

void TKRVCollection::SetProblem(TKRVProblem* problem) {
  TKRVNamedObject::SetProblem(problem);
  // Conditions were bound to the exercise known when their item was added, so a change of exercise
  // has to reach each of them.
  for (const auto& item : items_) item->Cond.SetProblem(problem);
}

void TKRVCollection::Clear() {
  TKRVNamedObject::Clear();
  items_.clear();
}

void TKRVCollection::ReadXML(const xml::Element& element) {
  TKRVNamedObject::ReadXML(element);
  defObj_ = element.attribute(u"defobj");
  enumVar_ = element.attribute(u"enumvar");
  conditional_ = XmlStrToBool(element.attribute(u"conditional"), false);
  for (const xml::Element& child : element.childElements()) {
    if (SameXmlName(child.name(), "object")) AddItem(child.attribute(u"name"), child.attribute(u"cond"));
    else UnreadPartsScope::KeepChild(child);
  }
}

void TKRVCollection::WriteXML(xml::Element element) {
  TKRVNamedObject::WriteXML(element);
  element.setAttribute(QStringLiteral("defobj"), defObj_);
  element.setAttribute(QStringLiteral("enumvar"), enumVar_);
  // Written only when set, because ReadXML takes a missing attribute as false.
  if (conditional_) element.setAttribute(QStringLiteral("conditional"), QStringLiteral("yes"));
  for (const auto& item : items_) {
    xml::Element child = element.appendElement(QStringLiteral("object"));
    child.setAttribute(QStringLiteral("name"), item->Name);
    child.setAttribute(QStringLiteral("cond"), item->Cond.Text());
  }
}

TKRVNamedObject* TKRVCollection::Found(const QString& name, const QString& missing, QString& error) {
  TKRVNamedObject* object = Problem() ? Problem()->FindObject(name) : nullptr;
  if (!object) error = missing + name + u'.';
  return object;
}

TKRVNamedObject* TKRVCollection::SelectObject(QString& error) {
  // A condition or enumeration value that asks for the collection's own value would
  // otherwise choose without end.
  if (selecting_) throw KrvError(QStringLiteral("Circular reference in collection %1").arg(Name()));
  // The flag goes back on each way out, also when a condition raises; otherwise one failed choice
  // would make the next one look circular.
  const QScopedValueRollback<bool> selecting(selecting_, true);
  error.clear();
  TKRVNamedObject* chosen = nullptr;
  const QString noObject = QStringLiteral("No object named ");
  const QString noDefault = QStringLiteral("No default object named ");
  if (!conditional_) {
    int n = 0;
    // A missing exercise, an unknown reference and a value that is no integer all end in the same
    // message and a null result. The conditional branch has no such catch, so its evaluation
    // errors reach the caller.
    try {
      if (!Problem()) throw KrvError(QStringLiteral("No exercise"));
      Variant value;
      Problem()->EvaluateReference(enumVar_, false, value);
      n = value.toInt32();
    } catch (...) {
      error = QStringLiteral("Error obtaining integer value of enumeration variable.");
      return nullptr;
    }
    // The value counts from 1: with three items, 1 takes items_[0] and 3 takes items_[2], while 0
    // or 4 falls to the default object.
    if (n >= 1 && n <= static_cast<int>(items_.size())) {
      chosen = Found(items_[n - 1]->Name, noObject, error);
    } else {
      chosen = Found(defObj_, noDefault, error);
    }
  } else {
    for (const auto& item : items_) {
      if (VarEquals(item->Cond.Evaluate(), Variant(true))) {
        // An earlier item may have left the error of a failed default lookup; it no longer matters
        // once a condition holds. If the name of this item is unknown, the choice fails and does
        // not fall back to the default.
        error.clear();
        chosen = Found(item->Name, noObject, error);
        break;
      }
      // The default is looked up after the first condition that does not hold, and just once,
      // since afterwards either chosen or error is set. It is provisional: with conditions false,
      // true, the default is chosen first and then replaced by the second item. A list without
      // items never gets here, so its default is not used.
      if (!chosen && error.isEmpty()) chosen = Found(defObj_, noDefault, error);
    }
  }
  if (!chosen) return nullptr;
  if (ObjectIs(*chosen, ObjectKind::Collection)) {
    error = QStringLiteral("Reference can not be another collection.");
    return nullptr;
  }
  if (!chosen->IsOutputObject()) {
    error = QStringLiteral("Reference can only be an output object.");
    return nullptr;
  }
  return chosen;
}

// The new panel is still empty; UpdateRVItem gives it its inner control.
QWidget* TKRVCollection::NewControl(rt::RichView&, const QStringList&, const QString& property) {
  return new TKRVCollectionControl(*this, property);
}

void TKRVCollection::UpdateRVItem(rt::RichView& view, rt::ControlItem& item) {
  auto* control = dynamic_cast<TKRVCollectionControl*>(item.widget());
  if (!control) return;
  QString error;
  TKRVNamedObject* object = nullptr;
  try {
    // Errors from the choice and from showing the object both end here. Clearing object in the
    // handlers matters when ShowObject raises halfway: the code below then replaces the partly
    // refreshed control with the error label.
    object = SelectObject(error);
    if (object) ShowObject(view, item, *control, *object);
  } catch (const std::exception& e) {
    object = nullptr;
    error = ExceptionMessage(e);
  } catch (...) {
    object = nullptr;
    error = QStringLiteral("Unknown error");
  }
  if (!object) {
    ShowError(view, *control, error);
    item.vShift = 0;  // an object shown before may have moved the item
  }
  // A graph is the one output object the student works with; in the builder nothing
  // inside the collection takes input.
  const bool designMode = Problem() && Problem()->BuilderOwned();
  control->setEnabled(object && ObjectIs(*object, ObjectKind::XYGraph) && !designMode);
  control->AdjustToInner();
  // Qt makes a widget invisible when its parent changes, as SetInner does, so a new inner control
  // needs an explicit show.
  if (QWidget* inner = control->Inner()) inner->show();
}

void TKRVCollection::ShowObject(rt::RichView& view, rt::ControlItem& item, TKRVCollectionControl& control,
                                TKRVNamedObject& object) {
  // The control is rebuilt only when another object is chosen or the old control is gone.
  // Otherwise the same widget is refreshed, which keeps the state it holds.
  if (control.Shown() != &object || !control.Inner()) {
    QWidget* inner = object.CreateControl(view, {}, control.Property());
    if (!inner) throw KrvError(QStringLiteral("Object %1 has no control").arg(object.Name()));
    control.SetInner(inner, &object);
  }
  {
    // An object's refresh looks for its own control in item.widget(), where the collection's panel
    // normally sits, so the item holds the inner control for the length of this block.
    const ItemControlLoan loan(item, control.Inner());
    object.UpdateRVItem(view, item);
  }
  // Read after the refresh, because the object may have just set widthPercent on the item.
  control.SetFullWidth(item.widthPercent > 0);
}

void TKRVCollection::ShowError(rt::RichView& view, TKRVCollectionControl& control, const QString& error) {
  // Shown() equal to the collection itself marks an error label. It is then reused, and a repeated
  // error changes no more than the hint and the size.
  auto* label = control.Shown() == this ? dynamic_cast<TKRVEqLabel*>(control.Inner()) : nullptr;
  if (!label) {
    label = new TKRVEqLabel;
    TQXEqDocument& document = label->EqDocument();
    document.SetInterpretFunctions(false);
    if (view.styles()) label->SetFormulaFont(FirstStyleCanvasFont(view.styles()));
    if (TKRVProblem* problem = Problem()) {
      document.SetSIComma(problem->SICommaFormatting());
      document.SetSICommaChar(problem->SICommaChar());
      document.SetSICommaDecimal(problem->SICommaDecimal());
      label->SetTransparent(!problem->BuilderOwned());
      if (problem->BuilderOwned()) label->SetColor(rtl::toQColor(problem->ObjectColor()));
    } else {
      label->SetTransparent(true);
    }
    label->SetText(QStringLiteral("!ERROR"));
    control.SetInner(label, this);
  }
  // Set for a reused label too, since the reason can differ from one refresh to the next.
  label->setToolTip(error);
  label->SizeToContent();
  control.SetFullWidth(false);
}

void TKRVCollection::GetProperty(const QString& property, Variant& value) {
  QString error;
  TKRVNamedObject* object = nullptr;
  try {
    object = SelectObject(error);
  } catch (...) {
    return;
  }
  if (object) object->GetProperty(property, value);
}

}  // namespace krv
