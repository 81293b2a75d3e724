#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <vector>

class QLabel;

namespace krv {

class TKRVResources;

// One button of the panel's bar: its control name (also its picture strip's name),
// its caption and its width (all are 25 high).
struct TKRVBarButtonInfo {
  const char* name;
  const char* caption;
  int width;
};
// The bar buttons in the order the panel creates them.
const std::vector<TKRVBarButtonInfo>& BarButtonInfos();
constexpr int BarButtonHeight = 25;

// The problem panel's pictures, drawn once at start-up into the resources: one strip
// of four faces (normal, hover, down, disabled) per bar button, named for the button
// ("btnCheckAnswer"), with its caption painted in; the frame pieces "upperborders"
// (10 x 10) and "lowerborders" (10 x 15), "arrow" (12 x 12) and "correctchecks"
// (23 x 23: a tick, then a cross).
void DrawPanelPictures(TKRVResources& resources);

// The five labels that hold the white frame's corner and bottom pieces.
struct FramePieceLabels {
  QLabel* upperLeft;
  QLabel* upperRight;
  QLabel* lowerLeft;
  QLabel* bottom;
  QLabel* lowerRight;
};
// Puts the faces of "upperborders" and "lowerborders" with these indexes into the labels.
void SetFramePieces(const FramePieceLabels& labels, int upperLeft, int upperRight, int lowerLeft, int bottom,
                    int lowerRight);

// Four faces of `faceSize` side by side, each a rounded button with the caption
// centred in it (the font shrinks until the caption fits).
QPixmap CaptionButtonStrip(const QString& caption, QSize faceSize);

// The panel's background colour of each mode, the frame pieces' outer colour.
namespace panel_colors {
inline const QColor Ordinary{154, 176, 218};
inline const QColor Sample{120, 147, 195};
inline const QColor Test{107, 162, 156};
inline const QColor TestTopStrip{70, 143, 129};
}  // namespace panel_colors

}  // namespace krv
