#pragma once

#include <QPointer>
#include <QStringList>
#include <functional>

#include "platform/ui/tool_window.h"

class QAbstractButton;

namespace krv {

namespace ui {
class BevelPanel;
class FaceButton;
}  // namespace ui

// The floating palette of further catalogue buttons, over its owner's window. It
// never takes the focus, is dragged by its caption strip and closed with "X"; it
// hides while no formula editor has the focus and shows again when one gets it,
// unless the user closed it.
class TfrmMorePalette : public ui::ToolWindow {
 public:
  static constexpr int kGroupGap = 12;
  static constexpr int kRowStep = 30;

  explicit TfrmMorePalette(QWidget* owner);

  // The whole catalogue, a gap between every two groups.
  void ShowAll();
  // The catalogue buttons named in the comma text, in catalogue order; gaps only
  // before groups 3 to 9.
  void ShowNames(const QString& commaText);
  // Lays out the named buttons; an empty entry starts a new group.
  void ShowButtons(const QStringList& names);
  // The focus moved to `control` (a target editor) or to no target.
  void ActiveControlChanged(QWidget* control);
  // Shows the palette where it is, without activating it.
  void ShowPalette();

  int Columns() const { return columns_; }
  void SetColumns(int columns);
  bool HiddenByFocus() const { return hiddenByFocus_; }
  QWidget* CurrentControl() const { return currentControl_; }
  // The frame around the whole palette (the window's own).
  int PaletteBevelExtent() const;

  // A click on one of its buttons.
  std::function<void(QAbstractButton& button)> OnButtonClick;

  ui::BevelPanel* pnlMain = nullptr;

 private:
  void MakeButton(const QString& name, int x, int y);
  void AddSeparator(int top);

  QPointer<QWidget> currentControl_;
  bool hiddenByFocus_ = false;
  bool showing_ = false;
  int columns_ = 0;
};

}  // namespace krv
