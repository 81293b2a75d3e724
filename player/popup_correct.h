#pragma once

#include <QDialog>
#include <QPixmap>

namespace krv {

namespace ui {
class FaceButton;
}

// The congratulation popup: a borderless window on top of all others, shaped to
// one of the congratulation pictures (drawn at random), closed by OK or Enter.
class TfrmPopupCorrect : public QDialog {
 public:
  // How many of the pictures are drawn from.
  static constexpr int PictureChoices = 5;

  explicit TfrmPopupCorrect(QWidget* parent = nullptr);

  int PictureIndex() const { return pictureIndex_; }
  ui::FaceButton* OkButton() const { return btnOK_; }

  // The congratulation picture of that index (0 to 6), olive where it is transparent.
  static QPixmap Picture(int index);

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
