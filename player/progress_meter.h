#pragma once

#include <QWidget>

namespace krv {

// The panel's progress meter: a white bar with a 1-pixel border RGB(77,77,77),
// filled from the left in RGB(255,187,51) to its position (0 to 100).
class TKRVProgressMeter : public QWidget {
 public:
  explicit TKRVProgressMeter(QWidget* parent = nullptr);

  int Position() const { return position_; }
  // Clamped to 0 .. 100.
  void SetPosition(int position);
  // The filled width inside the border for the position.
  int FilledWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int position_ = 0;
};

}  // namespace krv
