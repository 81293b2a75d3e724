#pragma once

#include <utility>

namespace krv {

// Runs a download consumer's callback; what it raises must not break the download.
template <typename Call>
void callConsumer(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (...) {
  }
}

// Every entry from the event loop into the download code (reply signals, timers)
// runs its work through this, so no exception reaches the event loop.
template <typename Work>
void guardedNetSlot(Work&& work) noexcept {
  try {
    std::forward<Work>(work)();
  } catch (...) {
  }
}

}  // namespace krv
