#pragma once

#include "platform/richtext/rich_doc.h"

#include <functional>

class QImage;
class QPainter;
class QRect;
class QWidget;

namespace krv {
class TextMeasurer;
}

namespace krv::rt {

class RvxmlWriter;
struct StyleSheet;

using ControlPictureFn = std::function<QImage(QWidget*)>;

// The resolution of the screen layout; render() lays out at other resolutions.
inline constexpr int screenPpi = 96;

// Size of an inline item on its line, in pixels at the resolution it was measured at.
struct ItemMetrics {
  int width = 0;
  int ascent = 0;   // above the baseline
  int descent = 0;  // below the baseline
};

struct MeasureContext {
  int ppi = 96;
  bool printing = false;  // laid out for render(), not for the screen
  int textWidth = 0;      // width the item's paragraph wraps at
  const StyleSheet* styles = nullptr;
  const TextMeasurer* measurer = nullptr;
};

struct PaintContext {
  int ppi = 96;
  bool printing = false;
  bool hovered = false;   // the mouse rests on the item and it is a jump
  bool selected = false;  // the item lies in an editor's selection
  const StyleSheet* styles = nullptr;
  const TextMeasurer* measurer = nullptr;
  // While printing: the picture the owner of the text gives for a hosted widget
  // (a null image lets the widget be rendered).
  const ControlPictureFn* controlPicture = nullptr;
};

// An item that sits on the text line with its own width, ascent and descent: a
// formula drawn in the text, a hosted control.
class InlineItem : public Item {
 public:
  ItemKind kind() const override { return ItemKind::Inline; }
  InlineItem* asInline() override { return this; }
  void markUsedStyles(std::vector<bool>& text, std::vector<bool>& para) const override;
  void remapStyles(const StyleRemap& remap) override;

  // Measured at every layout, at `context.ppi`.
  virtual ItemMetrics measure(const MeasureContext& context) = 0;
  // Draws the item into `box` (its measured size; the baseline is box.top + ascent).
  virtual void paint(QPainter& painter, const QRect& box, const PaintContext& context) = 0;
  // Writes the item's element as one line of rich-text XML.
  virtual void writeXml(RvxmlWriter& writer) const = 0;
  // The text style whose font the item follows.
  virtual int textStyleNo() const { return 0; }
  // Editors change the style through this; items that follow no style ignore it.
  virtual void setTextStyleNo(int) {}
  // The item as plain text for the clipboard; empty by default.
  virtual QString plainText() const { return {}; }
  // What hovering the item shows (why it shows an error, say); empty shows nothing.
  virtual QString hint() const { return {}; }
  virtual void remapTextStyles(const StyleRemap& remap);
  // Called by a view when the item first appears in it and when its style sheet changes.
  virtual void attached(const StyleSheet& styles);

  // Set by the view that last attached the item, so that it attaches it once.
  std::uint64_t attachStamp = 0;
};

}  // namespace krv::rt
