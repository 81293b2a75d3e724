// A number token's value is the same whether the parser reads it or a caller that
// knows the text is a lone token takes it directly (the generation plan's bounds).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "core/variant.h"
#include "expr/expr_parser.h"
#include "expr/expression.h"

namespace krv {
namespace {

TEST(NumberTokenValue, IsWhatTheParserMakesOfTheToken) {
  for (const char* text : {"0", "7", "21", "007", "100", "123456789", "999999999"}) {
    TKRVExpression holder(nullptr, text);
    const Variant parsed = holder.Evaluate();
    const Variant direct = NumberTokenValue(text);
    ASSERT_EQ(parsed.kind(), VarKind::Formatted) << text;
    ASSERT_EQ(direct.kind(), VarKind::Formatted) << text;
    EXPECT_EQ(direct.asFormatted().Formatted, parsed.asFormatted().Formatted) << text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(direct.asFormatted().Number),
              std::bit_cast<std::uint64_t>(parsed.asFormatted().Number))
        << text;
  }
}

}  // namespace
}  // namespace krv
