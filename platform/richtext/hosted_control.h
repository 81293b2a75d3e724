#pragma once

#include <QRect>
#include <optional>

class QPainter;

namespace krv::rt {

// Where a self-printing control prints: its box on the target, at that resolution.
struct PrintNotice {
  QRect box;
  int ppi = 96;
};

// What a widget placed in rich text may tell the view beyond its size. A hosted
// widget derives from QWidget and from this interface; every answer is optional.
class HostedControl {
 public:
  virtual ~HostedControl() = default;

  // How far the widget reaches below the text baseline, in pixels; nullopt keeps the
  // view's default (the widget's bottom on the baseline).
  virtual std::optional<int> hostedDescent() const { return std::nullopt; }
  // True when the widget prints itself through printItem() instead of being rendered.
  virtual bool printsItself() const { return false; }
  virtual void printItem(QPainter& painter, const PrintNotice& notice);
  // The width a percent-width item gives the widget; the widget sets its height at once.
  // Returns false to let the view resize the widget to that width itself.
  virtual bool setHostedWidth(int width);
};

}  // namespace krv::rt
