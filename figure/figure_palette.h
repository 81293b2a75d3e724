#pragma once

#include <QPixmap>
#include <QRect>
#include <array>
#include <functional>
#include <optional>

#include "figure/editor_tools.h"
#include "platform/rtl/color.h"
#include "platform/ui/tool_window.h"

class QColorDialog;
class QToolButton;

namespace krv {
class TKRVResources;
}

namespace krv::fig {

class TColorSwatches;

inline constexpr int kPaletteToolCount = 14;
inline constexpr const char* kFigureToolsStrip = "figure tools";
inline constexpr int kFigureToolPictureSize = 20;

// Draws the fourteen 20 x 20 tool pictures of the figure editor's palette into the
// shared resources.
void DrawFigureToolPictures(TKRVResources& resources);
// The tool picture of an image index: the resources' strip, or drawn here when the
// program drew none.
QPixmap FigureToolPicture(int imageIndex);

// The figure editor's floating tool palette: fourteen tool buttons two a row, and the
// foreground and background swatches. It never takes the focus; the editor passes it
// the workspace's letter keys.
class TPaletteForm : public ui::ToolWindow {
 public:
  explicit TPaletteForm(QWidget* owner = nullptr);

  int CurrentTool = toolTranslation;
  rtl::Color ForeColor = rtl::clBlack;
  rtl::Color BackColor = rtl::clWhite;
  static constexpr QRect ForeRect{QPoint(4, 4), QPoint(32, 32)};
  static constexpr QRect BackRect{QPoint(12, 12), QPoint(42, 42)};
  QColorDialog* ColorDlg = nullptr;  // the workspace's; not owned

  std::function<void(int, QToolButton*)> OnToolChange;
  std::function<void()> OnBeforeColor;
  std::function<void(bool, rtl::Color)> OnColorChange;
  std::function<void()> OnSelectTool;
  std::function<void(int, Qt::KeyboardModifiers)> OnKey;

  // The button of a tool index (0..13) and the index of a button by its name.
  QToolButton* Button(int index) const { return buttons_[static_cast<size_t>(index)]; }
  static int ToolIndexOf(const QString& buttonName);
  QToolButton* PressedButton() const { return pressed_; }
  QWidget* Swatches() const;

  // Presses the button, makes its tool current and tells the editor.
  void ChangeTool(QToolButton* button);
  void NextTool();
  void PreviousTool();
  void PickForeColor();
  void PickBackColor();
  void SelectAndNotify();
  // The workspace's palette keys: Enter, Esc and the tool letters.
  void KeyPress(int key, Qt::KeyboardModifiers shift);
  // A left release on the swatches at a point of theirs.
  void SwatchClick(QPoint pos);
  // The swatches as drawn: the background swatch under the foreground one.
  QPixmap SwatchPicture() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::optional<rtl::Color> PickColor(rtl::Color start);

  std::array<QToolButton*, kPaletteToolCount> buttons_{};
  QToolButton* pressed_ = nullptr;
  TColorSwatches* swatches_ = nullptr;
};

}  // namespace krv::fig
