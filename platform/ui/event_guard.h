#pragma once

#include <concepts>
#include <exception>
#include <utility>

namespace krv::ui {

// Called with the exception caught at an entry from the event loop: logs it with
// the context ("Formula editor: ...") and shows its message through the presenter.
// The same message again while it is still fresh, or any message while a guard's
// box is open, is only logged, so a failing paint does not stack boxes.
void reportEventError(const char* context, std::exception_ptr error) noexcept;

// Every entry from the event loop (slots, timers, paint, mouse and key handlers of
// our widgets) runs its work through this, so no exception reaches the event loop.
template <typename Work>
void guarded(const char* context, Work&& work) noexcept {
  try {
    std::forward<Work>(work)();
  } catch (...) {
    reportEventError(context, std::current_exception());
  }
}

// As guarded, for a handler that answers (an event filter): the fallback when it fails.
template <typename Result, typename Work>
Result guardedOr(const char* context, Result fallback, Work&& work) noexcept {
  try {
    return std::forward<Work>(work)();
  } catch (...) {
    reportEventError(context, std::current_exception());
    return fallback;
  }
}

// A guarded slot for connect() and QTimer: guard("Palette", [this] { ... }).
template <typename Work>
auto guard(const char* context, Work work) {
  // The constraint lets connect() see how many of the signal's arguments the work takes.
  return [context, work = std::move(work)]<typename... Args>(Args&&... args) mutable
    requires std::invocable<Work&, Args...>
  {
    guarded(context, [&] { work(std::forward<Args>(args)...); });
  };
}

}  // namespace krv::ui
