/*
 * Checks the text made from an exception: a KrvError keeps its non-ASCII message, bad_alloc gets
 * fixed wording, runtime_error gives its own.
 */
#include "platform/exception_message.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/errors.h"

namespace krv {
namespace {

TEST(ExceptionMessage, NamesEveryKindOfError) {
  EXPECT_EQ(ExceptionMessage(KrvError(QStringLiteral("Größe"))), QStringLiteral("Größe"));
  EXPECT_EQ(ExceptionMessage(std::bad_alloc()), "Out of memory");
  EXPECT_EQ(ExceptionMessage(std::runtime_error("plain")), "plain");
}

}  // namespace
}  // namespace krv
