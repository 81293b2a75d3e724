#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace krv::rt {

class Item;
class RichDoc;
class RvxmlHooks;
struct StyleSheet;

// Clipboard format of rich text: "rvxml" with style names whose <styles> element
// carries the formats of the styles the items use, so that another sheet can take them.
inline constexpr char rvxmlMimeType[] = "application/x-krv-rvxml";

// Writes `items` (top-level items of a document that uses `sheet`) as clipboard rich text.
QString writeClipRvxml(const std::vector<const Item*>& items, const StyleSheet& sheet,
                       const RvxmlHooks* hooks);

// Reads clipboard rich text into items. A style becomes the style of `target` with its
// name when the formats are equal, else the first style of `target` with its format,
// which is added when `target` has none. Throws KrvError on text that is not rich text.
std::vector<std::unique_ptr<Item>> readClipRvxml(const QString& text, StyleSheet& target, RvxmlHooks* hooks);

// The plain text of items: text, the plain text of inline items, a table's cells
// separated by tabs and its rows by line feeds; paragraphs joined by line feeds.
QString plainTextOf(const std::vector<const Item*>& items);

}  // namespace krv::rt
