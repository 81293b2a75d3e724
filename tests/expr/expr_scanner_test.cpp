/*
 * Checks how expression text is cut into tokens, and which line and column each token gets. A
 * helper runs a scanner up to its end token and lists kind and text, so a whole scan compares as
 * one string. The kind numbers in the expected strings are the values of the token constants, so
 * renumbering the constants changes the tables.
 */
#include "expr/expr_scanner.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace krv {
namespace {

// "kind:text" of every token up to the end, e.g. "1:12 26:+ 5:x".
std::string Tokens(const QString& text, bool split) {
  std::unique_ptr<TKRVExprParserScanner> scanner;
  if (split) {
    scanner = std::make_unique<TKRVExprParserScannerX>(text, tkSymbolic);
  } else {
    scanner = std::make_unique<TKRVExprParserScanner>(text);
  }
  QStringList parts;
  for (TKRVExprToken token = scanner->Get(); token.Kind != tkEOF; token = scanner->Get()) {
    parts.append(QString::number(token.Kind) + u':' + scanner->TokenText(token));
  }
  return parts.join(u' ').toStdString();
}

// A dot joins the number before it in "5." but not in "1..2", which reads as 1, a lone dot and .2.
// The character 0x1A ends the scan, so the 2 after it is not seen; its literal is split because
// the hex escape would otherwise swallow the 2.
TEST(ExprScanner, TokenClasses) {
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"2.5 .5 5. 12", "2:2.5 2:.5 2:5. 1:12"},
      {"1,234", "1:1 22:, 1:234"},
      {"1.2.3", "2:1.2 2:.3"},
      {"1..2", "1:1 2:. 2:.2"},
      {"~A1.VALUE ~A1.~VALUE ~[A1] ~[A1.VALUE]", "4:~A1.VALUE 4:~A1.~VALUE 4:~[A1] 4:~[A1.VALUE]"},
      {"~A1.B.C", "4:~A1.B 2:. 5:C"},
      {"~ ~A.", "136:~ 136:~A."},
      {"@FIELD1 @FIELD1.VALUE @G:FIELD.X @@X", "7:@FIELD1 7:@FIELD1.VALUE 7:@G:FIELD.X 7:@@X"},
      {"@SUP x", "7:@SUP 5:x"},
      {"@SUP{ @sup{ @Rt{ @SUB @sub{", "34:@SUP{ 34:@sup{ 36:@Rt{ 82:@SUB 82:@sub 83:{"},
      {"@A.B:C", "7:@A.B 136:: 5:C"},
      {"$PV $5 \u20AC", "8:$PV 3:$ 1:5 3:\u20AC"},
      {"'it''s' \"a\"\"b\" 'open", "9:'it''s' 9:\"a\"\"b\" 136:'open"},
      {"&alpha; &TIMES; &pi; &Div; &x", "6:&alpha; 30:&TIMES; 48:&pi; 31:&Div; 136:&x"},
      {"<= <> >= < > = ^ !", "16:<= 18:<> 17:>= 14:< 15:> 13:= 32:^ 33:!"},
      {"MIN MIN_ FRAC2MNUM PIX", "53:MIN 116:MIN_ 57:FRAC2MNUM 46:PI 5:X"},
      {"sin x", "60:sin 5:x"},
      {"Sin X", "60:Sin 5:X"},
      {"E e X", "47:E 47:e 5:X"},
      {"1\x1A" "2", "1:1"},
      {"#", "136:#"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tokens(QString::fromUtf8(c.text), false), c.tokens) << c.text;
  }
}

// In the base scanner COSE is one piece of kind 136, because having read on past COS it does not
// return to it. The X scanner gives such a piece as single letters, while SIN, a complete match,
// stays whole in both.
TEST(ExprScanner, LetterRunsNeverBackOffAndSplitInTheXScanner) {
  struct Case {
    const char* text;
    const char* base;
    const char* split;
  } cases[] = {
      {"AX", "5:A 5:X", "5:A 5:X"},
      {"AB", "136:AB", "5:A 5:B"},
      {"ANX", "136:AN 5:X", "5:A 5:N 5:X"},
      {"EX", "136:EX", "5:E 5:X"},
      {"SINX", "60:SIN 5:X", "60:SIN 5:X"},
      {"COSEX", "136:COSE 5:X", "5:C 5:O 5:S 5:E 5:X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tokens(c.text, false), c.base) << c.text;
    EXPECT_EQ(Tokens(c.text, true), c.split) << c.text;
  }
}

TEST(ExprScanner, LinesAndColumns) {
  // Column 2 for the first character of the first line, 1 after a line break; a split
  // letter has its own column.
  struct Case {
    const char* text;
    std::vector<std::pair<int, int>> positions;  // line, column of each token
  } cases[] = {
      {"a<b", {{1, 2}, {1, 3}, {1, 4}}},
      {"  COSEX+", {{1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}}},
      {"1\n+\r2", {{1, 2}, {2, 1}, {3, 1}}},
      {"'a\nb' x", {{1, 2}, {2, 4}}},
  };
  for (const Case& c : cases) {
    TKRVExprParserScannerX scanner(c.text, tkSymbolic);
    std::vector<std::pair<int, int>> positions;
    for (TKRVExprToken token = scanner.Get(); token.Kind != tkEOF; token = scanner.Get()) {
      positions.emplace_back(token.Line, token.Col);
    }
    EXPECT_EQ(positions, c.positions) << c.text;
  }
}

TEST(ExprScanner, ErrorNamesOfTokens) {
  EXPECT_EQ(TokenName(tkInteger), "integer_");
  EXPECT_EQ(TokenName(tkOr), "OR");
  EXPECT_EQ(TokenName(tkRParen), ")");
  // MIN has kind 53, and 53 + 63 = 116 is the kind the first table expects for MIN_.
  EXPECT_EQ(TokenName(tkMin + 63), "MIN_");
  EXPECT_EQ(TokenName(tkFalse), "FALSE");
}

}  // namespace
}  // namespace krv
