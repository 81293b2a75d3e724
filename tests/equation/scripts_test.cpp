#include "equation/scripts.h"
#include "formula_test_support.h"

namespace krv::test {
namespace {

using ScriptsRealFontTest = RealFontTest;

TEST_F(ScriptsRealFontTest, SuperscriptAfterX) {
  TQXEqDocument document;
  AddText(document, "x");
  auto* sup = static_cast<TQXEqSuperScript*>(document.Add(std::make_unique<TQXEqSuperScript>()));
  AddText(*sup->Child(0), "2");
  document.EnsureLayout();
  printf("doc %d %d %d; x %d %d; sup %d %d w %d; row %d %d\n", document.Ascent(), document.Descent(), document.Width(),
         document.Items(0)->Left(), document.Items(0)->Top(), sup->Left(), sup->Top(), sup->Width(), sup->Child(0)->Left(), sup->Child(0)->Top());
}

}  // namespace
}  // namespace krv::test
