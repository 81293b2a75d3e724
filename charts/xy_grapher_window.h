#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QWidget;

namespace krv {

class TKRVXYGraphControl;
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
  // Shows or hides the status line and Cancel (the point placing of the answer objects).
  void SetPlacing(bool placing);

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
};

}  // namespace krv
