#pragma once

#include <QPoint>
#include <QString>

#include "platform/ui/hover_hint.h"

class QLabel;

namespace krv {

// The hover hint of a graph: a word-wrapped text on light yellow (255, 255, 200), at
// most as wide as its widest line + 5, centred over the pointer with its bottom 5
// pixels above it. It never takes the focus.
class TQXGraphHintWindow : public ui::HoverHint {
 public:
  explicit TQXGraphHintWindow(QWidget* parent = nullptr);

  // Shows `text` for the pointer at `screenPoint` (moves the hint when it shows).
  void ShowHint(const QString& text, QPoint screenPoint);
  const QString& Text() const { return text_; }
  // Width of the widest line (lines end at CR, LF or CR LF) in the hint's font.
  int LineWidth(const QString& text) const;

 private:
  QLabel* label_;
  QString text_;
};

}  // namespace krv
