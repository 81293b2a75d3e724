#pragma once

#include <QStringList>

namespace krv::rt {

// A control placed in the text whose own cells Find searches as it searches the text,
// where the control stands.
class FindableControl {
 public:
  virtual ~FindableControl() = default;
  // The cells' texts as shown, in reading order.
  virtual QStringList FindableTexts() = 0;
  // Shows the match found in the cell at `index` of FindableTexts; -1 when Find has
  // moved on and the control shows none.
  virtual void ShowFound(int index) = 0;
};

}  // namespace krv::rt
