/*
 * Ties a named link object to the button that stands for it in a rich text view. A click goes from
 * the control to its record, from there to the step, and ends as a call on the problem with that
 * step's name.
 */
#include "player/detour_link.h"

#include "document/control_info.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/step.h"
#include "platform/richtext/control_item.h"
#include "platform/xml/unread_parts.h"
#include "player/detour_link_control.h"

namespace krv {

void TKRVDetourLink::ReadXML(const xml::Element& element) {
  TKRVNamedObject::ReadXML(element);
  // No child element is read here, so each is kept for the next save.
  UnreadPartsScope::KeepChildren(element);
}

TKRVDetourLink::TKRVDetourLink() : TKRVNamedObject(ObjectKind::DetourLink, QStringLiteral("detourlink")) {}

void TKRVDetourLink::Clicked(QWidget* control) {
  TKRVObjectManager* manager = ObjectManager();
  const TKRVControlInfo* record = manager ? manager->FindControlInfo(control) : nullptr;
  // A control without a record or step, or an object without a problem, makes the click do
  // nothing.
  if (!record || !record->step || !Problem()) return;
  Problem()->DetourLinkClicked(record->step->Name());
}

QWidget* TKRVDetourLink::NewControl(rt::RichView&, const QStringList&, const QString&) {
  return new TKRVDetourLinkControl(*this);
}

void TKRVDetourLink::RefreshControl(rt::RichView&, QWidget* control, int&) {
  auto* button = dynamic_cast<TKRVDetourLinkControl*>(control);
  if (!button) return;
  const TKRVProblem* problem = Problem();
  // Enabled when there is no problem; disabled while one is being authored.
  button->setEnabled(!problem || !problem->Authoring());
  if (problem && problem->Printing()) button->Vanish();
}

void TKRVDetourLink::UpdateRVItem(rt::RichView& view, rt::ControlItem& item) {
  // RefreshControl requires an offset but leaves it alone, so this one is dropped.
  int offset = 0;
  RefreshControl(view, item.widget(), offset);
  item.vAlign = rt::ControlVAlign::Middle;
  item.vShift = 4;
  item.vShiftAbsolute = true;
}

void TKRVDetourLink::Finish(TKRVControlInfo& info) {
  if (auto* button = dynamic_cast<TKRVDetourLinkControl*>(info.control.data())) button->Vanish();
}

}  // namespace krv
