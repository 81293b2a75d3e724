#include "core/char_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace krv {
namespace {

// The text of a character is one string, made once: asking again shares its characters,
// and a string handed out stays where it is however many other characters are asked
// for after it.
TEST(CharText, IsOneSharedStringPerCharacterThatStaysWhereItIs) {
  const QChar cases[] = {QChar(u'x'), QChar(u'('), QChar(0x00B1), QChar(0x00D7), QChar(0x2212), QChar(0x03B8),
                         QChar(0xF8F1)};
  for (QChar c : cases) {
    SCOPED_TRACE(int(c.unicode()));
    const QString& first = CharText(c);
    const QChar* characters = first.constData();
    for (char16_t other = 0x0100; other < 0x3000; ++other) CharText(QChar(other));
    const QString& again = CharText(c);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.constData(), characters);
    EXPECT_EQ(again, QString(c));
  }
}

}  // namespace
}  // namespace krv
