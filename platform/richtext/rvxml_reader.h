#pragma once

#include <QString>

namespace krv::xml {
class Element;
}

namespace krv::rt {

class RichDoc;
class RvxmlHooks;
struct StyleSheet;

// Tables nested deeper than this are skipped with a log line.
inline constexpr int maxTableDepth = 32;
// Border widths, padding and spacings of a table are read within 0..maxTableSpacing
// pixels, table and cell widths within maxTableWidth pixels, so that laying out a
// table of any size cannot overflow.
inline constexpr int maxTableSpacing = 1000;
inline constexpr int maxTableWidth = 100000;

// Appends "rvxml" rich text to `doc` and returns the index of the first new item.
// Styles are looked up by name in `styles` (an unknown name gives style 0); control
// items and elements of other kinds come from `hooks` (the defaults keep control
// items without a widget). The first new item always starts a paragraph.
// Throws KrvError when the text is not well-formed XML or its root is not "rvxml".
int readRvxml(RichDoc& doc, const QString& text, const StyleSheet& styles, RvxmlHooks* hooks = nullptr);
// The same from an "rvxml" element of a larger document.
int readRvxml(RichDoc& doc, const xml::Element& rvxml, const StyleSheet& styles,
              RvxmlHooks* hooks = nullptr);

}  // namespace krv::rt
