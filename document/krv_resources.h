#pragma once

#include <QPixmap>
#include <QString>
#include <vector>

namespace krv {

// One named strip of equally sized pictures (button faces, icons).
struct TKRVImageStrip {
  QString Name;
  QPixmap Strip;  // empty until a picture is drawn for it
};

// The shared pictures and the popup-step category names, one module per process,
// made at start-up. Answer panels, graph controls and popup steps take their faces
// from here.
class TKRVResources {
 public:
  TKRVResources();
  ~TKRVResources();
  TKRVResources(const TKRVResources&) = delete;
  TKRVResources& operator=(const TKRVResources&) = delete;

  // The module made at start-up; none before it or after it is gone.
  static TKRVResources* Instance();

  // "CheckAnswerSize", "ContinueSize", "BackToExSize", "multchoicebuttonsMAD2.bmp",
  // "GraphButtons", "New Zoom Button", "SDGrapher", "SDGrapher", "Create or Edit Graph".
  std::vector<TKRVImageStrip>& KRVImages() { return images_; }
  // "popup icons", "detourlink".
  std::vector<TKRVImageStrip>& KRVPopupImages() { return popupImages_; }

  int PopupCategoryCount() const;
  // The category name, empty outside 0 .. PopupCategoryCount() - 1.
  QString PopupCategory(int index) const;

 private:
  std::vector<TKRVImageStrip> images_;
  std::vector<TKRVImageStrip> popupImages_;
};

}  // namespace krv
