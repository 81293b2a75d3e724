/*
 * Raises an error for sizes above the limit; exactly 10,000,000 passes.
 */
#include "expr/array_size.h"

#include "platform/errors.h"

namespace krv {

void CheckArraySize(std::size_t count) {
  if (count > kMaxArrayElements) throw KrvError("Out of memory");
}

}  // namespace krv
