#pragma once

#include <QPixmap>
#include <QString>
#include <vector>

namespace krv {

// One named strip of equally sized pictures (button faces, icons).
struct TKRVImageStrip {
  QString Name;
  QPixmap Strip;      // empty until a picture is drawn for it
  int FaceWidth = 0;  // width of one picture; 0 when the strip is one picture

  int FaceCount() const;
  // The index-th picture; null outside the strip or before it is drawn.
  QPixmap Face(int index) const;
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

  // The player's further pictures (popup banners and buttons, panel frame pieces...),
  // added by the subsystem that draws them at start-up.
  std::vector<TKRVImageStrip>& PlayerImages() { return playerImages_; }

  // The first strip of that name in any list; null when there is none.
  TKRVImageStrip* FindStrip(const QString& name);
  // Gives the named strip its picture; a name no list has joins PlayerImages.
  void SetStrip(const QString& name, const QPixmap& strip, int faceWidth = 0);
  // A picture of the running module's strip; null without module, strip or picture.
  static QPixmap Face(const QString& name, int index = 0);

  int PopupCategoryCount() const;
  // The category name, empty outside 0 .. PopupCategoryCount() - 1.
  QString PopupCategory(int index) const;

 private:
  std::vector<TKRVImageStrip> images_;
  std::vector<TKRVImageStrip> popupImages_;
  std::vector<TKRVImageStrip> playerImages_;
};

}  // namespace krv
