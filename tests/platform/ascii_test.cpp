#include "platform/rtl/ascii.h"

#include <gtest/gtest.h>

#include <QString>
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

}  // namespace
}  // namespace krv::rtl
