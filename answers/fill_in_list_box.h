#pragma once

#include <QString>
#include <vector>

#include "platform/ui/tool_window.h"

namespace krv {

class TKRVFillInChoice;
class TKRVFillInControl;

// The floating list of a fill-in: a bordered top-level window that stays on top and
// never takes the focus, with entries of their own heights that the control measures
// and draws (formulas typeset). Entry 0 is the blank; the others carry their choice.
class TKRVFillInListBox : public ui::ToolWindow {
 public:
  struct Item {
    QString text;
    TKRVFillInChoice* choice = nullptr;
  };

  explicit TKRVFillInListBox(TKRVFillInControl& control);

  // Replaces the entries; the highlight stays when still in range.
  void SetItems(std::vector<Item> items);
  int ItemCount() const { return static_cast<int>(items_.size()); }
  const Item& ItemAt(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  // The first entry with exactly that text; -1 when none.
  int IndexOfText(const QString& text) const;
  // The highlighted entry; -1 for none.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // Entry heights are measured again on next use (the font or mode changed).
  void InvalidateHeights() { heights_.clear(); }
  int ItemHeight(int index);
  // All entries stacked, plus the frame.
  int ContentHeight();
  QRect ItemRect(int index);
  // The entry under a point of the list; -1 outside every entry.
  int ItemAtPoint(QPoint point);
  // Moves the highlight for Up, Down, Home, End, Page Up and Page Down, or to the
  // next entry starting with a typed letter; false for any other key.
  bool HandleKey(int key, const QString& typed);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void MeasureHeights();

  TKRVFillInControl& control_;
  std::vector<Item> items_;
  std::vector<int> heights_;
  int itemIndex_ = -1;
};

}  // namespace krv
