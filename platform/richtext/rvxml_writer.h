#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace krv::rt {

class ControlItem;
class Item;
class RichDoc;
class RvxmlHooks;
class TableItem;
class TextItem;
struct TableCell;
struct StyleSheet;

using XmlAttributes = std::vector<std::pair<QString, QString>>;

// Writes rich text as "rvxml": one line per item and per table, row and cell tag,
// each ended by CR LF, styles by name, attributes only when they differ from their
// defaults. Items of other kinds write their own line through the helpers below.
class RvxmlWriter {
 public:
  RvxmlWriter(const StyleSheet& styles, const RvxmlHooks* hooks);

  // The whole text: XML declaration, <rvxml>, <document stringtags="0">, the items.
  QString write(const RichDoc& doc);
  // Only `items` (top-level items of one document, in order), with `head` written
  // between <rvxml> and <document>.
  QString write(const std::vector<const Item*>& items, const QString& head);

  // "textstyle" = the style's name, unless it is style 0 or unknown.
  void addTextStyle(XmlAttributes& attributes, int textStyleNo) const;
  // "parastyle" (a paragraph's first item with a style other than 0) and "br" = "0"
  // (an item that continues its paragraph), in that order.
  void addParagraph(XmlAttributes& attributes, const Item& item) const;
  // One element on its own line: <tag a="v">text</tag>, or <tag a="v"/> without text.
  void writeElement(const QString& tag, const XmlAttributes& attributes, const QString& text = {});
  void writeControl(const ControlItem& item);

 private:
  void writeDoc(const RichDoc& doc);
  void writeItem(const Item& item);
  void begin(const QString& head);
  QString end();
  void writeText(const TextItem& item);
  void writeTable(const TableItem& table);
  void writeCell(const TableCell& cell);
  void openTag(const QString& tag, const XmlAttributes& attributes, bool empty);
  void line(const QString& text);

  const StyleSheet& styles_;
  const RvxmlHooks* hooks_;
  QString out_;
};

QString writeRvxml(const RichDoc& doc, const StyleSheet& styles, const RvxmlHooks* hooks = nullptr);

// Escapes for rich-text XML: text escapes & < >; attributes escape & < " and write
// CR, LF and TAB as character references. Characters XML cannot hold are left out.
QString escapeRvxmlText(const QString& text);
QString escapeRvxmlAttribute(const QString& value);

}  // namespace krv::rt
