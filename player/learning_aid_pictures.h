#pragma once

namespace krv {

class TKRVResources;

// The strips of the popup pictures among the shared resources.
inline constexpr const char* kPopupIconsStrip = "popup icons";
inline constexpr const char* kDetourLinkStrip = "detourlink";
inline constexpr int kPopupIconSize = 25;
inline constexpr int kDetourPictureSize = 18;

// Draws the five popup-step icons (25 by 25: more info, data table, figure,
// graph/chart, reference) and the detour-link picture into their strips.
void DrawLearningAidPictures(TKRVResources& resources);

}  // namespace krv
