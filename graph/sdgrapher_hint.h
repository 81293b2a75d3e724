#pragma once

#include <QPoint>
#include <QSize>

#include "platform/ui/rounded_hover_window.h"

class QLabel;

namespace krv {

class TKRVXYGraphControl;

// The drawing grapher's review tooltip: the correct graph beside the student's, each
// under its caption, on a rounded light yellow window that takes neither the focus nor
// the mouse. The grapher fills both graphs; Arrange then sizes the window to them.
class TfrmSDGrapherHint : public ui::RoundedHoverWindow {
 public:
  // The first caption says the answer is a sample when it is one.
  explicit TfrmSDGrapherHint(bool sampleAnswer, QWidget* parent = nullptr);

  TKRVXYGraphControl& CorrectGraph() const { return *correct_; }
  TKRVXYGraphControl& StudentGraph() const { return *student_; }
  QLabel* CorrectCaption() const { return lblCorrect_; }
  QLabel* StudentCaption() const { return lblStudent_; }

  // Places the captions and graphs and sizes the window around them.
  void Arrange();

  // Where the tooltip of a button goes, in screen pixels: 5 right of the button's left
  // edge and 5 below its bottom; above the button when it would pass the screen's
  // bottom, and pushed left to end at the screen's right edge when it would pass it.
  static QPoint PlaceBeside(QPoint buttonTopLeft, QSize button, QSize hint, QSize screen);

 private:
  QLabel* lblCorrect_ = nullptr;
  QLabel* lblStudent_ = nullptr;
  TKRVXYGraphControl* correct_ = nullptr;
  TKRVXYGraphControl* student_ = nullptr;
};

}  // namespace krv
