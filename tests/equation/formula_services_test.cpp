/*
 * Table tests for two text helpers, one turning HoldForm[...] wrappers into parentheses and one
 * mapping long names to entities, each printing the failing input. The last test calls both
 * through the hooks that registerFormulaServices() installs in the shared services table.
 */
#include "equation/formula_services.h"

#include <gtest/gtest.h>

#include "document/borrowed_services.h"

namespace krv {
namespace {

// A wrapper ends at its matching bracket, not the first one: in HoldForm[f[x]] the first ] closes
// f[.
TEST(FormulaServices, HoldFormToPlain) {
  struct Case {
    const char* text;
    const char* plain;
  } cases[] = {
      {"HoldForm[x^2+1]", "(x^2+1)"},
      {"a*HoldForm[x]", "a*(x)"},
      {"HoldForm[f[x]]", "(f[x])"},
      {"x+1", "x+1"},
      {"HoldForm[HoldForm[a]+b]*HoldForm[c]", "((a)+b)*(c)"},
      {"]HoldForm[a]]", "](a)]"},
      // Without its closing bracket the wrapper and all after it stay as they are.
      {"a+HoldForm[x", "a+HoldForm[x"},
      {"HoldForm[a]+HoldForm[b+HoldForm[c]", "(a)+HoldForm[b+HoldForm[c]"},
      {"holdform[x]", "holdform[x]"},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldFormToPlain(c.text), c.plain) << c.text;
}

TEST(FormulaServices, LongNameEntity) {
  struct Case {
    const char* longName;
    const char* entity;
  } cases[] = {
      {"Pi", "pi"}, {"alpha", "alpha"}, {"Times", "times"}, {"LE", "le"}, {"LessEqual", "le"}, {"NoSuchName", ""}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LongNameEntity(c.longName), c.entity) << c.longName;
}

TEST(FormulaServices, RegistrationFillsTheDocumentServices) {
  BorrowedServices::Markup& markup = borrowedServices().markup;
  // Other code shares this table, so its hooks are kept and put back; emptying it proves that the
  // registration sets them.
  const BorrowedServices::Markup saved = markup;
  markup = {};
  registerFormulaServices();
  ASSERT_TRUE(markup.holdFormToPlain && markup.longNameEntity);
  EXPECT_EQ(markup.holdFormToPlain("HoldForm[x]"), "(x)");
  EXPECT_EQ(markup.longNameEntity("Pi"), "pi");
  markup = saved;
}

}  // namespace
}  // namespace krv
