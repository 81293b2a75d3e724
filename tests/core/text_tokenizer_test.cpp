/*
 * Checks how TQXEqTextParser cuts a text into numbers, commas, function names, variables and plain
 * text under its various settings. Most tests set the options and the function list, then let
 * Tokens feed in a text and collect what NextToken returns until HasMore is false. SkipToken,
 * which advances without making a token's text, is checked through the Position it leaves and is
 * also run side by side with NextToken. IsPlainNumber is tested on its own, as it needs no
 * tokenizer object.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/text_tokenizer.h"

namespace krv {
namespace {

// One expected or collected token. The value stays 0 for tokens that are not numbers, so the
// defaulted comparison can cover all three fields.
struct Token {
  TQXEqTokenKind kind;
  QString text;
  double value = 0;
  bool operator==(const Token&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print tokens when a comparison
// fails; without it the output would show raw bytes.
void PrintTo(const Token& t, std::ostream* os) {
  *os << TokenKindNames(t.kind).toStdString() << " '" << t.text.toStdString() << "' " << t.value;
}

// Tokens as a row keeps them: consecutive text tokens joined into one.
std::vector<Token> Tokens(TQXEqTextParser& tokenizer, const QString& text) {
  std::vector<Token> tokens;
  // Setting a text starts over, so one tokenizer can serve several texts with the same options.
  tokenizer.SetText(text);
  while (tokenizer.HasMore()) {
    const TQXEqTokenKind kind = tokenizer.NextToken();
    const bool number = kind == TQXEqTokenKind::Integer || kind == TQXEqTokenKind::Float;
    // The tokenizer may hand out a run of text in pieces; joining them keeps the expected lists
    // independent of where it cuts. Tokens of other kinds are never joined, so two numbers in a
    // row stay apart.
    if (kind == TQXEqTokenKind::Text && !tokens.empty() && tokens.back().kind == kind) {
      tokens.back().text += tokenizer.TokenText;
    } else {
      tokens.push_back({kind, tokenizer.TokenText, number ? tokenizer.Value : 0});
    }
  }
  return tokens;
}

constexpr auto kText = TQXEqTokenKind::Text;
constexpr auto kInteger = TQXEqTokenKind::Integer;
constexpr auto kFloat = TQXEqTokenKind::Float;
constexpr auto kComma = TQXEqTokenKind::Comma;
constexpr auto kFunction = TQXEqTokenKind::Function;
constexpr auto kVariable = TQXEqTokenKind::Variable;

TEST(TextTokenizer, ThousandsGroupsNeedThreeDigitsAfterAtMostThreeBefore) {
  TQXEqTextParser tokenizer;
  tokenizer.AllowCommaNumbers = true;
  EXPECT_EQ(Tokens(tokenizer, "12,345.5"), (std::vector<Token>{{kFloat, "12,345.5", 12345.5}}));
  // Four digits stand before the comma, so it can't be a thousands separator and becomes a token
  // of its own.
  EXPECT_EQ(Tokens(tokenizer, "1234,567"),
            (std::vector<Token>{{kInteger, "1234", 1234}, {kComma, ","}, {kInteger, "567", 567}}));
  // A group takes exactly three digits: the number ends after "1,234" and the 5 starts another.
  EXPECT_EQ(Tokens(tokenizer, "1,2345"), (std::vector<Token>{{kInteger, "1,234", 1234}, {kInteger, "5", 5}}));
  EXPECT_EQ(Tokens(tokenizer, "12,34"),
            (std::vector<Token>{{kInteger, "12", 12}, {kComma, ","}, {kInteger, "34", 34}}));
  EXPECT_EQ(Tokens(tokenizer, "1,234,567x"),
            (std::vector<Token>{{kInteger, "1,234,567", 1234567}, {kText, "x"}}));
}

TEST(TextTokenizer, SIGroupsAndDecimalComma) {
  TQXEqTextParser tokenizer;
  tokenizer.AllowCommaNumbers = true;
  tokenizer.SIComma = true;
  tokenizer.SICommaDecimal = true;
  // With these settings the blank groups thousands and the comma is the decimal sign.
  EXPECT_EQ(Tokens(tokenizer, "1 234,5"), (std::vector<Token>{{kFloat, "1 234,5", 1234.5}}));
  // Outside a number the blank takes the comma's role as separator, hence the kComma token with a
  // blank as its text.
  EXPECT_EQ(Tokens(tokenizer, "a b"), (std::vector<Token>{{kText, "a"}, {kComma, " "}, {kText, "b"}}));
}

TEST(TextTokenizer, AccountingParenthesesAndCurrency) {
  TQXEqTextParser tokenizer;
  tokenizer.AllowNegParens = true;
  EXPECT_EQ(Tokens(tokenizer, "(12)"), (std::vector<Token>{{kInteger, "(12)", -12}}));
  // An opening parenthesis without a number after it still comes back as an Integer token, with
  // value 0.
  EXPECT_EQ(Tokens(tokenizer, "(x"), (std::vector<Token>{{kInteger, "(", 0}, {kText, "x"}}));

  TQXEqTextParser pounds;
  pounds.AllowDollarNumbers = true;
  pounds.CurrencyType = currPound;
  EXPECT_EQ(Tokens(pounds, u"\u00A35"_qs), (std::vector<Token>{{kInteger, u"\u00A35"_qs, 5}}));
  // Only the sign of the chosen currency belongs to a number; with pounds chosen, "$" is plain
  // text.
  EXPECT_EQ(Tokens(pounds, "$5"), (std::vector<Token>{{kText, "$"}, {kInteger, "5", 5}}));
}

TEST(TextTokenizer, FunctionNamesTakeTheLongestMatch) {
  TQXEqTextParser tokenizer;
  tokenizer.SetFunctionList({"sin", "sinh", "e", "arcsin", "arccos"});
  EXPECT_EQ(Tokens(tokenizer, "sinhx"), (std::vector<Token>{{kFunction, "sinh"}, {kText, "x"}}));
  EXPECT_EQ(Tokens(tokenizer, "Sin"), (std::vector<Token>{{kFunction, "Sin"}}));
  // Letter case is ignored for "Sin", but a name of a single letter must match exactly, so "E" is
  // not the function "e".
  EXPECT_EQ(Tokens(tokenizer, "E"), (std::vector<Token>{{kText, "E"}}));
  EXPECT_EQ(Tokens(tokenizer, "e"), (std::vector<Token>{{kFunction, "e"}}));
  EXPECT_EQ(Tokens(tokenizer, "arcsin2"), (std::vector<Token>{{kFunction, "arcsin"}, {kInteger, "2", 2}}));
}

// Names sharing first letters and prefixes: the longest that matches wins, whatever
// the list order, in either letter-case mode.
TEST(TextTokenizer, TheLongestMatchingNameWinsAmongNamesSharingAFirstLetter) {
  const QStringList names = {"s", "sin", "sinh", "sec", "exp", "e", "E1", "log", "ln", "l"};
  const struct {
    const char* text;
    bool caseSensitive;
    // Length of the name that must win, or 0 when no name matches.
    qsizetype longest;
  } cases[] = {
      {"sinhx", false, 4}, {"sinx", false, 3}, {"sigma", false, 1}, {"SECx", false, 3}, {"Exp", false, 3},
      {"E", false, 0},     {"e1", false, 2},   {"ex", false, 1},    {"lnx", false, 2},  {"lo", false, 1},
      {"", false, 0},      {"SIN", true, 0},   {"E1", true, 2},     {"e1", true, 1},    {"sin", true, 3},
      // The second letter in the other case, and a text no longer than its first letter.
      {"sEcx", false, 3},  {"sEcx", true, 1},  {"lN", false, 2},    {"lN", true, 1},    {"s", false, 1},
  };
  for (const bool reversed : {false, true}) {
    QStringList list = names;
    if (reversed) std::reverse(list.begin(), list.end());
    for (const auto& c : cases) {
      TQXEqTextParser tokenizer;
      tokenizer.CaseSensitive = c.caseSensitive;
      tokenizer.SetFunctionList(list);
      tokenizer.SetText(c.text);
      // SkipToken makes no text, so the length of the match is read from how far Position moved.
      const TQXEqTokenKind kind = tokenizer.SkipToken();
      // Without a match a single character is consumed as text; an empty text gives None and
      // consumes nothing.
      const qsizetype length = c.longest > 0 ? c.longest : (QByteArray(c.text).isEmpty() ? 0 : 1);
      EXPECT_EQ(kind, c.longest > 0 ? kFunction : (length > 0 ? kText : TQXEqTokenKind::None)) << c.text;
      // Position is 1-based, so one less is the number of characters consumed.
      EXPECT_EQ(tokenizer.Position - 1, length) << c.text << (c.caseSensitive ? " (case sensitive)" : "");
    }
  }
}

// An entity the formula markup keeps as it was written is text as a whole: its
// letters are not functions (&middot; showed as "&m", an italic i and "ddot;").
TEST(TextTokenizer, AnEntityWrittenOutIsTextWhole) {
  TQXEqTextParser tokenizer;
  tokenizer.SetFunctionList({"sin", "e", "i", "ln"});
  // An entity here runs from "&" through letters, digits or underscores to ";". A blank before the
  // semicolon or a missing semicolon breaks it, and then the "&" is text by itself and the letters
  // after it are matched as functions again.
  const struct {
    const char* text;
    std::vector<Token> tokens;
  } cases[] = {
      {"&middot;", {{kText, "&middot;"}}},
      {"4&middot;3", {{kInteger, "4", 4}, {kText, "&middot;"}, {kInteger, "3", 3}}},
      {"x&line_1;sin", {{kText, "x&line_1;"}, {kFunction, "sin"}}},
      {"&e", {{kText, "&"}, {kFunction, "e"}}},
      {"&i x;", {{kText, "&"}, {kFunction, "i"}, {kText, " x;"}}},
      {"&;e", {{kText, "&;"}, {kFunction, "e"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(tokenizer, c.text), c.tokens) << c.text;
}

TEST(TextTokenizer, NamesBeyondAsciiAndTextBeyondAsciiStillMatch) {
  TQXEqTextParser tokenizer;
  // The third name starts with a character outside the 16-bit range, which a QString stores as two
  // units, so matching by first letter must cope with half a character.
  tokenizer.SetFunctionList({u"\u00C9tat"_qs, "sen", u"\U0001D465f"_qs, "psi"});
  EXPECT_EQ(Tokens(tokenizer, u"\u00E9tatx"_qs), (std::vector<Token>{{kFunction, u"\u00E9tat"_qs}, {kText, "x"}}));
  EXPECT_EQ(Tokens(tokenizer, "SEN"), (std::vector<Token>{{kFunction, "SEN"}}));
  // A long s folds to "s": the name matches as Qt's comparison finds it.
  EXPECT_EQ(Tokens(tokenizer, u"\u017Fen"_qs), (std::vector<Token>{{kFunction, u"\u017Fen"_qs}}));
  EXPECT_EQ(Tokens(tokenizer, u"p\u017Fix"_qs), (std::vector<Token>{{kFunction, u"p\u017Fi"_qs}, {kText, "x"}}));
  EXPECT_EQ(Tokens(tokenizer, u"\U0001D465f1"_qs),
            (std::vector<Token>{{kFunction, u"\U0001D465f"_qs}, {kInteger, "1", 1}}));
}

// Layout steps over tokens without making their texts: it must end every token where
// NextToken ends it, with the same kind, whatever the settings.
TEST(TextTokenizer, SkipTokenEndsEveryTokenWhereNextTokenDoes) {
  const QStringList texts = {"12,345.5x",  "1234,567",  "1 234,5 a b", "(12)-(x)",  u"\u00A35$5\u20AC7"_qs,
                             "sinhx+Sin2", "E+e^arcsin", "~a1+~b",      ".5-.5,5",   "3,14159.2.5",
                             "log2(x)",    "1,2345",     "",            "$(1,234.50)"};
  // Each of the six bits switches one option, except the highest, which switches AllowMinus and
  // AllowLeadingPoint together; 64 rounds cover every combination of the bits.
  for (int settings = 0; settings < 64; ++settings) {
    TQXEqTextParser skipping;
    skipping.AllowCommaNumbers = settings & 1;
    skipping.AllowDollarNumbers = settings & 2;
    skipping.AllowNegParens = settings & 4;
    skipping.SIComma = settings & 8;
    skipping.SICommaDecimal = settings & 16;
    skipping.AllowMinus = settings & 32;
    skipping.AllowLeadingPoint = settings & 32;
    skipping.SetFunctionList({"sin", "sinh", "e", "arcsin", "log"});
    skipping.OnVarExists = [](const TQXEqTextParser&, const QString& text, int start, int& count) {
      // The start is 1-based and may lie past the end when "~" closes the text, so the size is
      // tested before indexing. In "~a1+~b" the first name is accepted with 2 characters and the
      // second refused with 0.
      count = start <= text.size() && text[start - 1] == u'a' ? 2 : 0;
      return count > 0;
    };
    // Copied after all options, names and the callback are set, so both tokenizers run under the
    // same rules.
    TQXEqTextParser reading = skipping;
    for (const QString& text : texts) {
      skipping.SetText(text);
      reading.SetText(text);
      while (reading.HasMore()) {
        const int start = reading.Position;
        const TQXEqTokenKind kind = reading.NextToken();
        // An assertion that stops the test: once the two disagree, every later comparison would be
        // noise.
        ASSERT_EQ(skipping.SkipToken(), kind) << text.toStdString() << " settings " << settings;
        ASSERT_EQ(skipping.Position, reading.Position) << text.toStdString() << " settings " << settings;
        // A token's text is the exact slice of the source it covers, with signs, separators and
        // parentheses kept.
        EXPECT_EQ(reading.TokenText, text.mid(start - 1, reading.Position - start)) << text.toStdString();
      }
      EXPECT_FALSE(skipping.HasMore());
    }
  }
}

TEST(TextTokenizer, VariablesAreWhatTheCallbackAccepts) {
  TQXEqTextParser tokenizer;
  // Without a callback no variable is recognized and "~a" is ordinary text.
  EXPECT_EQ(Tokens(tokenizer, "~a1+2"),
            (std::vector<Token>{{kText, "~a"}, {kInteger, "1", 1}, {kText, "+"}, {kInteger, "2", 2}}));
  int askedAt = 0;
  tokenizer.OnVarExists = [&askedAt](const TQXEqTextParser&, const QString&, int start, int& count) {
    askedAt = start;
    count = 2;
    return true;
  };
  // The count covers the characters after the "~", so 2 yields the three-character token "~a1".
  EXPECT_EQ(Tokens(tokenizer, "~a1+2"),
            (std::vector<Token>{{kVariable, "~a1"}, {kText, "+"}, {kInteger, "2", 2}}));
  EXPECT_EQ(askedAt, 2) << "the 1-based index after the ~";
}

TEST(TextTokenizer, PlainNumbers) {
  // The whole text must be one number, so "12.5x" is refused, and each extra notation needs its
  // flag: "-3" is plain with kMinus and not without it.
  struct Case {
    const char* text;
    int flags;
    bool plain;
    double value;
  };
  const Case cases[] = {
      {"12.5", 0, true, 12.5},
      {"12.5x", 0, false, 0},
      {"-3", 0, false, 0},
      {"-3", TQXEqTextParser::kMinus, true, -3},
      {"1,234", TQXEqTextParser::kCommaNumbers, true, 1234},
      {"(5)", TQXEqTextParser::kNegParens, true, -5},
      {".5", TQXEqTextParser::kLeadingPoint, true, 0.5},
      {".5", 0, false, 0},
      {"", 0, false, 0},
  };
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(TQXEqTextParser::IsPlainNumber(c.text, currDollar, c.flags, value), c.plain) << c.text;
    // After a refusal the content of value is left open, so it is compared only for plain numbers.
    if (c.plain) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace krv
