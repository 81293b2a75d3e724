// The widget application of a benchmark program.
#pragma once

#include <QApplication>

#include "platform/vector_state.h"

namespace krv::bench {

// Made on first use and never destroyed: a static application would be torn down after
// Qt's own globals and crash the program at exit. `name` is the program's name.
inline QApplication& benchApplication(const char* name) {
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(name), nullptr};
  static QApplication* app = [] {
    auto* made = new QApplication(argc, argv);
    ClearUpperVectorState();  // as the programs do: Qt's start-up leaves them in use
    return made;
  }();
  return *app;
}

}  // namespace krv::bench
