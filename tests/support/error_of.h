#pragma once

#include <string>

#include "platform/errors.h"

namespace krv {

// The message of the KrvError that `action` throws, or "" when it throws none.
template <typename Action>
std::string errorOf(Action action) {
  try {
    action();
  } catch (const KrvError& e) {
    return e.message().toStdString();
  }
  return {};
}

}  // namespace krv
