#pragma once

namespace krv {

// Where a text sits against its anchor or box: formula labels, graph labels and chart
// captions share it.
enum TQXVAlignment { taTop, taBottom, taMiddle };

}  // namespace krv
