#pragma once

#include "builder/problem_edit_base.h"

class QLabel;
class QPushButton;

namespace krv {

// The editing surface the main window shows: the formula tool palette and its
// "Customize" button in a strip at the left, the exercise's frames on a white sheet
// with rounded corners, all on the builder's blue.
class TfrmProblemEdit : public TFormProblemEditBase {
 public:
  static constexpr int kWidth = 632;
  static constexpr int kMinHeight = 344;
  static constexpr int kMaxHeight = 359;

  explicit TfrmProblemEdit(QWidget* owner = nullptr);

  QWidget* pnlLeft = nullptr;
  QWidget* pnlTop = nullptr;
  QWidget* Panel1 = nullptr;
  QWidget* pnlMainFrame = nullptr;
  QWidget* pnlTopWhite = nullptr;
  QWidget* pnlBottomWhite = nullptr;
  TKRVFrameHostWidget* pnlMain = nullptr;
  QPushButton* btnEditPalette = nullptr;
  QLabel* imgUpperLeft = nullptr;
  QLabel* imgUpperRight = nullptr;
  QLabel* imgLowerLeft = nullptr;
  QLabel* imgBottom = nullptr;
  QLabel* imgLowerRight = nullptr;

 protected:
  void AfterLayout() override;
  TfrmToolPalette* CreateToolPalette() override;
  void UpdateToolPalette() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut();
  void SetFramePictures(int upperLeft, int upperRight, int lowerLeft, int bottom, int lowerRight);
};

}  // namespace krv
