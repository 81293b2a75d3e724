#include "platform/rtl/ascii.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <random>
#include <vector>

namespace krv::rtl {
namespace {

// SameText answers as Qt's comparison does, also where a character beyond ASCII folds
// onto an ASCII one (Kelvin sign, long s) or a surrogate pair takes part.
TEST(Ascii, SameTextAgreesWithQtComparison) {
  const std::vector<QString> texts = {
      "",      "a",     "A",          "b",         "sin",      "SIN",       "Sin",          "sinh",
      "k",     "K",     u"\u212A"_qs, u"\u017F"_qs, "s",       u"\u017Fin"_qs, u"\u00C9tat"_qs, u"\u00E9TAT"_qs,
      "[",     "{",     "@",          "`",         u"x\U0001D465"_qs, u"X\U0001D465"_qs, "formula", "FORMULA"};
  for (const QString& a : texts) {
    for (const QString& b : texts) {
      for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        EXPECT_EQ(SameText(a, b, sensitivity), QStringView(a).compare(b, sensitivity) == 0)
            << a.toStdString() << " / " << b.toStdString() << " " << sensitivity;
      }
    }
  }
}

// Every pair of single characters up to U+017F, in both letter-case rules.
TEST(Ascii, SameTextAgreesOnEveryPairOfLatinCharacters) {
  for (char16_t x = 1; x < 0x180; ++x) {
    for (char16_t y = 1; y < 0x180; ++y) {
      const QChar a(x);
      const QChar b(y);
      for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        ASSERT_EQ(SameText(QStringView(&a, 1), QStringView(&b, 1), sensitivity),
                  QStringView(&a, 1).compare(QStringView(&b, 1), sensitivity) == 0)
            << int(x) << " " << int(y);
      }
    }
  }
}

// Random texts of up to three pieces: letters whose folding is special (the Kelvin sign
// folds to "k", the long s to "s", a supplementary letter to its small form), their
// ASCII look-alikes, the neighbours of A-Z and a-z, digits and signs.
TEST(Ascii, SameTextIgnoringCaseAgreesOnRandomTexts) {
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
    ASSERT_EQ(SameText(a, b, Qt::CaseInsensitive), a.compare(b, Qt::CaseInsensitive) == 0)
        << a.toStdString() << " / " << b.toStdString();
  }
  EXPECT_TRUE(SameText(u"$ 1.5E3", u"$ 1.5e3", Qt::CaseInsensitive));
  EXPECT_TRUE(SameText(u"k", u"\u212a", Qt::CaseInsensitive));
  EXPECT_FALSE(SameText(u"@", u"`", Qt::CaseInsensitive));
  EXPECT_FALSE(SameText(u"ab", u"abc", Qt::CaseInsensitive));
}

}  // namespace
}  // namespace krv::rtl
