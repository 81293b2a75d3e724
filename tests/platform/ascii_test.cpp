#include "platform/rtl/ascii.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <random>

namespace krv::rtl {
namespace {

// Random texts of up to three pieces: letters whose folding is special (the Kelvin sign
// folds to "k", the long s to "s", a supplementary letter to its small form), their
// ASCII look-alikes, the neighbours of A-Z and a-z, digits and signs.
TEST(Ascii, SameIgnoringCaseAgreesWithUnicodeComparison) {
  const QString supplementaryCapital = QString::fromUcs4(U"\U00010400");
  const QString supplementarySmall = QString::fromUcs4(U"\U00010428");
  const QStringList pieces{"a",     "A",     "k",    "K",          "s",    "S",    "@",
                           "[",     "`",     "{",    "z",          "Z",    "0",    ".",
                           "$",     " ",     "\u00e9", "\u00c9",     "\u212a", "\u017f", "\u00df",
                           supplementaryCapital, supplementarySmall};
  std::mt19937 random(5);
  std::uniform_int_distribution<int> piece(0, static_cast<int>(pieces.size()) - 1);
  std::uniform_int_distribution<int> length(0, 3);
  for (int i = 0; i < 200000; ++i) {
    QString a;
    QString b;
    for (int n = length(random); n > 0; --n) a += pieces[piece(random)];
    // Half of the pairs are the same pieces in changed case, so that equal texts occur.
    if (i % 2 == 0) {
      b = a.toUpper();
    } else {
      for (int n = length(random); n > 0; --n) b += pieces[piece(random)];
    }
    ASSERT_EQ(SameIgnoringCase(a, b), a.compare(b, Qt::CaseInsensitive) == 0) << a.toStdString() << " / "
                                                                              << b.toStdString();
  }
  EXPECT_TRUE(SameIgnoringCase(u"$ 1.5E3", u"$ 1.5e3"));
  EXPECT_TRUE(SameIgnoringCase(u"k", u"\u212a"));
  EXPECT_FALSE(SameIgnoringCase(u"@", u"`"));
  EXPECT_FALSE(SameIgnoringCase(u"ab", u"abc"));
}

}  // namespace
}  // namespace krv::rtl
