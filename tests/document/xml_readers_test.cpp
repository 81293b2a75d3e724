/*
 * Checks the readers that turn XML text into booleans, integers, percentages, floats, list
 * indexes, strings and colours. Every reader takes a default next to the text, and the tables pin
 * down which texts fall back to it and which blanks are tolerated.
 */
#include "document/xml_readers.h"

#include <gtest/gtest.h>

namespace krv {
namespace {

TEST(XmlReaders, BooleansNeedOneOfFourWords) {
  // Empty text gives the default, but an unknown word reads false even where the default is true,
  // as "2" and "10" show. A leading \x01 is trimmed like a blank; a UTF-8 no-break space is not.
  struct Case {
    const char* text;
    bool defaultValue;
    bool expected;
  } cases[] = {
      {" Yes ", false, true}, {"no", true, false}, {"2", true, false}, {"", true, true},
      {"TRUE", false, true},  {"on", false, true}, {"1", false, true}, {" \t", false, false},
      {"\x01oN\n", false, true}, {"\tOff ", true, false}, {"o n", true, false}, {"\xC2\xA0yes", false, false},
      {"0", true, false},     {" 1", false, true}, {"10", true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(XmlStrToBool(c.text, c.defaultValue), c.expected) << c.text;
}

TEST(XmlReaders, NumbersFallBackToTheDefault) {
  // A leading blank is accepted, a trailing one spoils the number: " -3" gives -3, "12 " the
  // default 7.
  struct IntCase {
    const char* text;
    int defaultValue;
    int expected;
  } ints[] = {{"12", 0, 12}, {"12 ", 7, 7}, {"   ", 7, 7}, {"ab", 7, 7}, {" -3", 0, -3}, {"$1F", 0, 31}};
  for (const IntCase& c : ints) EXPECT_EQ(XmlStrToInt(c.text, c.defaultValue), c.expected) << c.text;

  // One percent sign at the very end is optional; a blank before it gives the default.
  IntCase percents[] = {{"50%", 0, 50}, {"50", 0, 50}, {"%50", 9, 9}, {"5%0%", 9, 9}, {"", 4, 4}, {"50 %", 9, 9}};
  for (const IntCase& c : percents) EXPECT_EQ(XmlStrToPercent(c.text, c.defaultValue), c.expected) << c.text;

  EXPECT_EQ(XmlStrToFloat("2.5", 0), 2.5);
  EXPECT_EQ(XmlStrToFloat("2,5", 1), 1);
  EXPECT_EQ(XmlStrToFloat(" ", 1), 1);
}

TEST(XmlReaders, KeywordsTextsAndColours) {
  const QStringList currencies{"dollar", "pound", "euro", "yen"};
  EXPECT_EQ(XmlStrToIndex("Euro", currencies, 0), 2);
  EXPECT_EQ(XmlStrToIndex("", currencies, 1), 1);
  EXPECT_EQ(XmlStrToIndex(" euro", currencies, 1), 1);  // not trimmed

  EXPECT_EQ(XmlStrDef("", "dflt"), "dflt");
  EXPECT_EQ(XmlStrDef(" ", "dflt"), " ");

  // Red sits in the lowest byte.
  EXPECT_EQ(XmlStrToColor("clRed", 0), 0x000000FF);
  EXPECT_EQ(XmlStrToColor("$00FF0000", 0), 0x00FF0000);
  EXPECT_EQ(XmlStrToColor("zz", 5), 5);
  EXPECT_EQ(XmlStrToColor("", 5), 5);
}

}  // namespace
}  // namespace krv
