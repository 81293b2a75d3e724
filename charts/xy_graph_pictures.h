#pragma once

#include <QColor>
#include <QSize>

namespace krv {

class TKRVResources;

// The face size of the enlarged window's OK and Cancel buttons, and its frame colour.
inline constexpr QSize EnlargedButtonSize{75, 25};
inline const QColor EnlargedFrameColor{120, 147, 195};

// The XY graph's pictures, drawn once at start-up into the resources: the enlarge
// button's faces (normal, hover, down) in "New Zoom Button", and four faces (normal,
// hover, down, disabled) of the enlarged window's buttons in "EnlargedOK" and
// "EnlargedCancel".
void DrawXYGraphPictures(TKRVResources& resources);

}  // namespace krv
