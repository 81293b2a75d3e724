/*
 * A TKRVParseException caught as a KrvError reference must still give its text through both
 * message() and what().
 */
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace krv {
namespace {

TEST(Errors, ParseExceptionIsAKrvErrorWithItsMessage) {
  try {
    throw TKRVParseException(QStringLiteral("Root element is not a var"));
  } catch (const KrvError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Root element is not a var"));
    EXPECT_STREQ(e.what(), "Root element is not a var");
  }
}

}  // namespace
}  // namespace krv
