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

}  // namespace krv
