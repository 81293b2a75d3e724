#pragma once

#include <QColor>
#include <QMetaObject>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace krv {

namespace ui {
class BevelPanel;
class FaceButton;
}  // namespace ui

class TQXEqEditor;
class TfrmMorePalette;
struct TPaletteButtonRec;

// A catalogue button: 27 x 27, no caption drawn, its text the catalogue name. A tool
// button shows faces A, B, C, D when normal, hovered, pressed and disabled; a toggle
// button (checkable) shows A released, B down, C while pressed and D disabled.
ui::FaceButton* MakePaletteButton(QWidget* parent, const TPaletteButtonRec& button, QPoint at, bool toggle = false);
// The button among `buttons` whose text is `name` (letter case ignored); none when absent.
ui::FaceButton* FindPaletteButton(const QList<ui::FaceButton*>& buttons, const QString& name);
// The line between two rows of a button area: 1 pixel high at `top`, from the panel's
// bevel on the left to its bevel on the right (`panelWidth` wide), in the bevel's shadow.
void AddSeparatorLine(ui::BevelPanel& panel, int top, int panelWidth);

// The formula tool palette: a strip with Undo on top, two columns of catalogue
// buttons and a strip with More and Help below. Its host places it (a child widget)
// and points it at the focused formula editor; a click runs the button's command on
// that editor while it has the focus. The buttons never take the focus.
class TfrmToolPalette : public QWidget {
 public:
  // Asked for a target when a button is pressed without one (the editor or none).
  using TargetRequestEvent = std::function<void(TfrmToolPalette& sender, TQXEqEditor*& target)>;

  static constexpr int kWidth = 63;
  static constexpr int kStripHeight = 27;
  static inline const QColor kColor{179, 196, 227};
  static inline const QColor kAlternateColor{165, 195, 189};

  explicit TfrmToolPalette(QWidget* parent = nullptr);
  ~TfrmToolPalette() override;

  // The eight default buttons.
  void ShowDefaultButtons();
  // Buttons for the catalogue names among `names` (letter case ignored, each once),
  // two a row in catalogue order.
  void BuildButtons(const QStringList& names);

  TQXEqEditor* Target() const { return target_; }
  // Listens to the editor's undo changes (other listeners keep theirs) and forgets the
  // editor when it is destroyed.
  void SetTarget(TQXEqEditor* editor);
  void UpdateButtons();
  void UndoChanged(TQXEqEditor& editor);
  // The names the More palette shows (an empty entry starts a new group); empty: all.
  void SetButtonNames(const QStringList& names);
  bool ForceEnabled() const { return forceEnabled_; }
  void SetForceEnabled(bool value);
  void SetTargetRequest(TargetRequestEvent event) { targetRequest_ = std::move(event); }
  void SetPanelEnabled(bool value);
  bool AlternateLook() const { return alternateLook_; }
  void SetAlternateLook(bool value);
  // Fired by Help.
  std::function<void()> OnHelp;

  // A catalogue button's click, from this palette or the More palette.
  void ButtonClick(QAbstractButton& button);
  // The More palette, created on first use, shown without taking the focus.
  void ShowMore();
  TfrmMorePalette* MorePalette() const { return morePalette_; }

  // The catalogue button named `name` in the button area; none when absent.
  ui::FaceButton* Button(const QString& name) const;
  QList<ui::FaceButton*> Buttons() const;

  QWidget* pnlUndo = nullptr;
  QLabel* imgTop = nullptr;
  ui::FaceButton* btnUndo = nullptr;
  QWidget* pnlMain = nullptr;
  QWidget* pnlMore = nullptr;
  QLabel* imgBottom = nullptr;
  ui::FaceButton* btnMore = nullptr;
  ui::FaceButton* btnHelp = nullptr;

 private:
  void StripButtonClick(QAbstractButton& button);
  void ShowBorders();
  void DropTargetConnections();

  TQXEqEditor* target_ = nullptr;
  QMetaObject::Connection undoConnection_;
  QMetaObject::Connection destroyedConnection_;
  TfrmMorePalette* morePalette_ = nullptr;
  bool alternateLook_ = false;
  std::optional<QStringList> moreNames_;
  bool forceEnabled_ = false;
  TargetRequestEvent targetRequest_;
};

}  // namespace krv
