#include "player/player_objects.h"

#include "document/object_kinds.h"
#include "player/detour_link.h"
#include "player/popup_step.h"

namespace krv {

void registerPlayerObjects() {
  RegisterObjectFactory(ObjectKind::PopupStep, [] { return std::make_unique<TKRVPopupStep>(); });
  RegisterObjectFactory(ObjectKind::DetourLink, [] { return std::make_unique<TKRVDetourLink>(); });
}

}  // namespace krv
