// The player's tests run under the player's own application class.
#include "host/qx_application.h"

QApplication* krvMakeTestApplication(int& argc, char** argv) { return new krv::TQXApplication(argc, argv); }
