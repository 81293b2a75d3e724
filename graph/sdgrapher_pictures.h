#pragma once

#include <QSize>

namespace krv {

class TKRVResources;

// The drawing grapher's pictures, drawn once at start-up into the resources: the two
// "SDGrapher" strips of the shared image list (the button's faces: a small graph, then
// its hover and disabled looks; the finished button's faces: the graph, its hover look,
// the graph with a tick and with a cross) and the Graph Window's OK and Cancel faces
// ("SDGrapherOK", "SDGrapherCancel": normal, hover, down, disabled).
void DrawSDGrapherPictures(TKRVResources& resources);

// Indexes of the two "SDGrapher" strips in the shared image list.
constexpr int SDGrapherFinishedStrip = 6;
constexpr int SDGrapherButtonStrip = 7;
constexpr QSize SDGrapherButtonSize{30, 24};
constexpr QSize SDGrapherOKSize{93, 25};
constexpr QSize SDGrapherCancelSize{92, 25};

}  // namespace krv
