#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace krv::xml {
class Element;
}

namespace krv::rt {

class ControlItem;
class Item;
class PictureBudget;
class RichDoc;
struct StyleSheet;

// What the owner of rich text adds to reading and writing "rvxml": live controls for
// control items, their data when written, the elements of its own item kinds, and
// the log of what was skipped. The defaults keep control items without a widget,
// so that a document read and written without an owner keeps every control item.
class RvxmlHooks {
 public:
  virtual ~RvxmlHooks();

  // The item for a <control> element: `name` is its "name" attribute (else the
  // element's text), `data` its raw "data" attribute. Returning nullptr drops it.
  virtual std::unique_ptr<ControlItem> controlItem(const QString& name, const QString& data);
  // The "data" written for a control item; by default the data it was read with.
  virtual QString controlData(const ControlItem& item) const;
  // An element that is none of text, control and table ("krvsym", "symbol", ...).
  // Returns true when the hook knows the element; `item` stays empty to drop it.
  // The reader sets the new item's paragraph attributes itself.
  virtual bool readElement(const xml::Element& element, const StyleSheet& styles,
                           std::unique_ptr<Item>& item);
  virtual void log(const QString& line);
  // The budget the pictures of the document being read are decoded within; none by
  // default.
  virtual PictureBudget* pictureBudget() { return nullptr; }
  // Elements the clipboard text of `items` carries besides the styles: what the
  // owner of the text they are pasted into needs for their control items. None by
  // default.
  virtual QString clipHead(const std::vector<const Item*>& items) const;
  // The root of clipboard text about to be pasted, before its items are read.
  virtual void readClipHead(const xml::Element& rvxml);
  // The items of clipboard text just read, before they are pasted: the owner may
  // rewrite what their text says of its control items.
  virtual void readClipItems(RichDoc& read);
};

}  // namespace krv::rt
