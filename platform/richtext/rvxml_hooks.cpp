/*
 * Default behaviour for reading and writing without an owner: control items keep their name and
 * data but get no widget, and the remaining hooks log, add and change nothing.
 */
#include "platform/richtext/rvxml_hooks.h"

#include "platform/richtext/control_item.h"

namespace krv::rt {

RvxmlHooks::~RvxmlHooks() = default;

std::unique_ptr<ControlItem> RvxmlHooks::controlItem(const QString& name, const QString& data) {
  auto item = std::make_unique<ControlItem>();
  item->text = name;
  item->data = data;
  return item;
}

QString RvxmlHooks::controlData(const ControlItem& item) const { return item.data; }

// False makes the reader log the element as unknown.
bool RvxmlHooks::readElement(const xml::Element&, const StyleSheet&, std::unique_ptr<Item>&) {
  return false;
}

void RvxmlHooks::log(const QString&) {}

QString RvxmlHooks::clipHead(const std::vector<const Item*>&) const { return {}; }

void RvxmlHooks::readClipHead(const xml::Element&) {}

void RvxmlHooks::readClipItems(RichDoc&) {}

}  // namespace krv::rt
