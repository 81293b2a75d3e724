#pragma once

#include <QDialog>
#include <QPixmap>

namespace krv {

namespace ui {
class FaceButton;
}

// The congratulation popup: a borderless window on top of all others, shaped to
// one of the congratulation pictures of the resources (drawn at random), closed by
// OK or Enter. Without the pictures it is a plain box around OK.
class TfrmPopupCorrect : public QDialog {
 public:
  // How many of the pictures are drawn from.
  static constexpr int PictureChoices = 5;

  explicit TfrmPopupCorrect(QWidget* parent = nullptr);

  int PictureIndex() const { return pictureIndex_; }
  ui::FaceButton* OkButton() const { return btnOK_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int pictureIndex_;
  QPixmap picture_;
  ui::FaceButton* btnOK_;
};

// Centres the popup over `owner` (when given) and runs it modally through the presenter.
void ShowCorrectPopup(QWidget* owner);

}  // namespace krv
