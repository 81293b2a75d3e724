#pragma once

#include <QPointer>

#include "platform/richtext/inline_item.h"

class QWidget;

namespace krv::rt {

enum class ControlVAlign { Baseline, Middle };

// A live widget in the text flow. The item owns its widget (deleted with the item
// unless it was taken back) and keeps only a weak link, so a widget deleted elsewhere
// leaves an empty item.
class ControlItem : public InlineItem {
 public:
  explicit ControlItem(QWidget* widget = nullptr);
  ~ControlItem() override;

  ControlItem* asControl() override { return this; }

  QWidget* widget() const;
  // Puts `widget` in the item and returns the previous one, which the caller now owns.
  QWidget* setWidget(QWidget* widget);
  // Hands the widget over to the caller; the item is left without one.
  QWidget* releaseWidget();

  int textStyleNo() const override { return textStyleNo_; }
  void setTextStyleNo(int no) override { textStyleNo_ = no; }
  void remapTextStyles(const StyleRemap& remap) override;

  ItemMetrics measure(const MeasureContext& context) override;
  void paint(QPainter& painter, const QRect& box, const PaintContext& context) override;
  void writeXml(RvxmlWriter& writer) const override;

  // Spacing around the widget for that resolution (the box is widget + 2 x spacing).
  int spacingAt(int ppi) const;

  ControlVAlign vAlign = ControlVAlign::Baseline;
  int vShift = 0;               // moves the box up
  bool vShiftAbsolute = false;  // vShift in pixels; else in percent of the box height
  int spacing = 1;
  int widthPercent = 0;  // > 0: the box takes this percent of the text width
  QString data;          // the item's stored data, written back when no hook supplies it

 private:
  QPointer<QWidget> widget_;
  int textStyleNo_ = 0;
};

}  // namespace krv::rt
