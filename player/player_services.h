#pragma once

namespace krv {

// Fills the document's popup services with the player's popups: the message popup
// for fixed texts and for feedback messages, and the correct-answer popup.
void registerPlayerServices();

}  // namespace krv
