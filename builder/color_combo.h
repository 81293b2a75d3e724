#pragma once

#include <QComboBox>
#include <functional>

#include "platform/rtl/color.h"

namespace krv {

// The colour pickers of the graph and chart dialogs: the 16 standard colours by name,
// then "Custom...", which asks for any colour (shown as an extra entry once chosen).
class TColorCombo : public QComboBox {
 public:
  explicit TColorCombo(QWidget* parent = nullptr);

  rtl::Color Color() const;
  // A standard colour selects its entry; any other takes the custom entry.
  void SetColor(rtl::Color color);
  // Runs when the author picks a colour (not when SetColor sets one).
  std::function<void(rtl::Color)> OnColorChanged;

  // The entry of "Custom...".
  int CustomIndex() const { return count() - 1; }

 private:
  void Picked(int index);
  void SetCustomEntry(rtl::Color color);

  int shown_ = 0;
};

}  // namespace krv
