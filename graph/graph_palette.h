#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/canvas/bitmap32.h"

class QLabel;

namespace krv {

class TGraphManager;

namespace ui {
class FaceButton;
}

// The small palette of drawing tools beside or under a graph being drawn on: picks the
// manager's tool, solid or dashed lines, deletes the selection, clears all drawn
// objects after asking, offers help and, laid out horizontally, shows the cursor
// position. Toggles of one group may all be up.
class TfrmGraphPalette : public QWidget {
 public:
  explicit TfrmGraphPalette(QWidget* parent = nullptr);
  // Lets go of the manager's events.
  ~TfrmGraphPalette() override;

  static const QColor& FormColor();  // RGB(154, 174, 210)

  TGraphManager* Manager() const;
  // Hooks the manager's tool and cursor events (unhooking the previous manager's);
  // the manager is not owned.
  void SetManager(TGraphManager* manager);
  bool Vertical() const { return vertical_; }
  void SetVertical(bool value);
  // The keywords of the tools to show ("select" always shows; "style" shows the
  // solid and dashed pair); empty shows all. Compared without regard to case.
  void SetToolNames(const QString& commaText);
  const QStringList& ToolNames() const { return toolNames_; }
  // Pressed and enabled states from the manager's tool, selection and objects.
  void UpdateButtons();
  // Makes the buttons Tab stops (each then draws its dotted frame while it has the focus
  // and takes Space and Enter); TabStops lists those shown, in the order they are made.
  void SetTabStops();
  QList<QWidget*> TabStops() const;

  std::function<void(TfrmGraphPalette& sender)> OnHelp;
  std::function<void(TGraphManager& sender)> OnCursorMoved;

  ui::FaceButton* btnSelect = nullptr;
  ui::FaceButton* btnPoint = nullptr;
  ui::FaceButton* btnLine = nullptr;
  ui::FaceButton* btnParabolaDown = nullptr;
  ui::FaceButton* btnParabolaSide = nullptr;
  ui::FaceButton* btnCircle = nullptr;
  ui::FaceButton* btnFill = nullptr;
  ui::FaceButton* btnSolid = nullptr;
  ui::FaceButton* btnDashed = nullptr;
  QLabel* imgStyle = nullptr;
  ui::FaceButton* btnDelete = nullptr;
  ui::FaceButton* btnClearAll = nullptr;
  ui::FaceButton* btnHelp = nullptr;
  QLabel* lblCursor = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Hook;

  ui::FaceButton* makeButton(const QString& hint, QSize size, bool toggle, int glyph);
  void arrangeButtons();
  void arrangeVertical(const std::vector<QWidget*>& listed);
  void arrangeHorizontal(const std::vector<QWidget*>& listed);
  void buttonClicked(ui::FaceButton* button);
  void toolButtonClicked(ui::FaceButton* button);
  void updateToolButtons();
  void updateCursorLabel();
  void unhookManager();
  const Bitmap32& background();

  std::unique_ptr<Hook> hook_;
  QStringList toolNames_;
  bool vertical_ = false;
  std::unique_ptr<Bitmap32> background_;
};

}  // namespace krv
