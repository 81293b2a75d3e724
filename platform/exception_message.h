#pragma once

#include <QString>
#include <exception>

namespace krv {

// The message shown for a caught exception: a KrvError's own message, "Out of memory" for
// std::bad_alloc, the exception's what() otherwise. Code that catches everything at an
// entry from the event loop, or wraps an error in a message of its own, reads it here.
QString ExceptionMessage(const std::exception& error);

}  // namespace krv
