#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QWidget;

namespace krv {

class TKRVXYGraphControl;
class TKRVXYPointCursor;
class TQXEqLabel;

namespace ui {
class FaceButton;
}

// The enlarged graph window: one large graph control in a framed window with OK (and,
// while a point is placed, Cancel and a status line with a prompt and the point's
// coordinates). It lives for one modal showing, through the Presenter.
class TFrmXYGrapher : public QDialog {
 public:
  explicit TFrmXYGrapher(QWidget* parent = nullptr);
  ~TFrmXYGrapher() override;

  TKRVXYGraphControl& Control() const { return *control_; }
  QWidget* GraphPanel() const { return pnlGraph_; }
  QWidget* StatusPanel() const { return pnlStatus_; }
  QLabel* PromptLabel() const { return lblPrompt_; }
  TQXEqLabel* PositionLabel() const { return lblPos_; }
  ui::FaceButton* OKButton() const { return btnOK_; }
  ui::FaceButton* CancelButton() const { return btnCancel_; }

  // Number mask of the point's coordinates; empty means "##0.##".
  QString CoordinateFormat;
  void SetShowPosition(bool show);
  // A point to place (the answer objects' point): made on, freed off. While it is
  // there the status line and Cancel show, its moves write its coordinates, a click on
  // the graph moves it there, and Enter sets it down, then closes the window with OK.
  void SetPointCursor(bool on);
  bool HasPointCursor() const { return pointCursor_ != nullptr; }
  TKRVXYPointCursor* PointCursor() const { return pointCursor_; }
  // The prompt for the point's mode and focus.
  void UpdatePrompt();
  // The coordinates label shows "(x,y) " when it is shown.
  void PointMoved(double x, double y);
  // A press on the graph sets a point that is being placed down.
  void BlobMouseDown();
  // Enter and Delete on the graph; true when the key was used (both always are).
  bool ControlKeyDown(int key);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceButtons();

  QWidget* pnlGraph_ = nullptr;
  QWidget* pnlStatus_ = nullptr;
  QLabel* lblPrompt_ = nullptr;
  TQXEqLabel* lblPos_ = nullptr;
  QWidget* pnlButtons_ = nullptr;
  ui::FaceButton* btnOK_ = nullptr;
  ui::FaceButton* btnCancel_ = nullptr;
  TKRVXYGraphControl* control_ = nullptr;
  TKRVXYPointCursor* pointCursor_ = nullptr;  // a part of control_
};

}  // namespace krv
