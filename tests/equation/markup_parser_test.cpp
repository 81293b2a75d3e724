/*
 * Feeds markup strings to the formula parser and checks the three things that can come out: an
 * error message with a column, a tree of nodes, or markup written back. Trees are compared through
 * a short text form, where T is text, O an operator, S a symbol, P a bracket, C an escaped
 * character and square brackets a row. The keyword table and the scanner's longest match are
 * tested on their own. Constructs come from a registry of factories shared by all documents; tests
 * that replace entries keep the previous ones and put them back.
 */
#include <QFile>

#include "equation/markup_constructs.h"
#include "equation/markup_parser.h"
#include "markup_test_support.h"
#include "support/error_of.h"

namespace krv::test {
namespace {

using MarkupParserTest = FakeMetricsTest;

// A fresh document for each call, so nodes left by one failed parse cannot reach the next. The
// result is empty when nothing was thrown.
std::string ParseError(const QString& markup) {
  TQXEqDocument document;
  return errorOf([&] { document.SetMarkup(markup); });
}

// Messages are compared whole, including the carriage return and line feed after the quoted
// markup.
TEST_F(MarkupParserTest, ErrorsNameTheTokenAndItsColumn) {
  // Two similar mistakes fail in different places. In "@SUPX{1}" no keyword goes on with X, so
  // @SUP is accepted and the brace is missed at column 5. In "x@SUPS{1}" the S could still lead to
  // @SUPSUB, so the scanner takes it, ends on no keyword and rejects the whole token where it
  // starts, at column 2. A missing argument is reported at the closing brace: "@SIZE{x;}" gives
  // column 9.
  const std::pair<QString, std::string> cases[] = {
      {"@SUP{1", "Error in expression: @SUP{1\r\n\"}\" expected near column 7"},
      {"@SUPX{1}", "Error in expression: @SUPX{1}\r\n\"{\" expected near column 5"},
      {"a;b", "Error in expression: a;b\r\nText after end of valid expression near column 2"},
      {"@OVERUNDER{a;b}", "Error in expression: @OVERUNDER{a;b}\r\n\";\" expected near column 15"},
      {"\\(", "Error in expression: \\(\r\nText after end of valid expression near column 1"},
      {"& x", "Error in expression: & x\r\nText after end of valid expression near column 1"},
      // Keywords need no separator: what follows is read after them.
      {"@Ix{y}", "Error in expression: @Ix{y}\r\n\"{\" expected near column 3"},
      {"}", "Error in expression: }\r\nText after end of valid expression near column 1"},
      // A keyword that breaks off, an entity without ";", a control character inside
      // an entity: invalid tokens.
      {"x@SUPS{1}", "Error in expression: x@SUPS{1}\r\nText after end of valid expression near column 2"},
      {"&alpha", "Error in expression: &alpha\r\nText after end of valid expression near column 1"},
      {"&al\tpha;", "Error in expression: &al\tpha;\r\nText after end of valid expression near column 1"},
      {"@SUP{\\(}", "Error in expression: @SUP{\\(}\r\n\"}\" expected near column 6"},
      {"@NEGP{}", "Error in expression: @NEGP{}\r\ntext_ expected near column 7"},
      {"NUM('1'", "Error in expression: NUM('1'\r\nrparen_ expected near column 8"},
      {"@CNUM{}", "Error in expression: @CNUM{}\r\ninvalid EqNum2 near column 7"},
      {"@CURR{-}", "Error in expression: @CURR{-}\r\ninvalid EqNum3 near column 8"},
      {"@SIZE{x;}", "Error in expression: @SIZE{x;}\r\ntext_ expected near column 9"},
      // Columns count from the last line break; a line feed after a carriage return
      // is part of the same break.
      {"a\r\n;", "Error in expression: a\r\n;\r\nText after end of valid expression near column 1"},
      {"a\nb\n;", "Error in expression: a\nb\n;\r\nText after end of valid expression near column 0"},
      // Exceptions raised directly.
      {"@CNUM{12a}", "Argument of CNUM must be a number"},
      {"@CNUM{1,234}", "Argument of CNUM must be a number"},
      {"@SIZE{x;a}", "Invalid parameter for number of points in @SIZE."},
      {"@SIZE{x;*2}", "Invalid parameter for number of points in @SIZE."},
  };
  for (const auto& [markup, message] : cases) EXPECT_EQ(ParseError(markup), message) << markup.toStdString();
}

TEST_F(MarkupParserTest, ConstructsWithoutAFactoryAreReportedByName) {
  const char* const names[] = {"RT", "MAT", "&sum;", "DIV"};
  std::vector<TQXEqConstructFactory> previous;
  // Setting a factory returns the one it replaces, and null stands for none, so the loop both
  // collects the old entries and disables them.
  for (const char* name : names) previous.push_back(SetMarkupConstructFactory(name, nullptr));
  EXPECT_EQ(ParseError("x+@RT{2}"), "Error in expression: x+@RT{2}\r\nFormula construct @RT is not supported near column 3");
  // The message names the construct in its table spelling, not as typed: @mat is reported as @MAT,
  // and likewise &SUM; as &sum;.
  EXPECT_EQ(ParseError("@mat{{1}}"), "Error in expression: @mat{{1}}\r\nFormula construct @MAT is not supported near column 1");
  EXPECT_EQ(ParseError("&SUM;"), "Error in expression: &SUM;\r\nFormula construct &sum; is not supported near column 1");
  // Outside authoring a mixed number needs a fraction.
  EXPECT_EQ(ParseError("@MIX{1;2;3}"), "Error in expression: @MIX{1;2;3}\r\nFormula construct @MIX is not supported near column 1");
  // The registry outlives this test, so the factories must go back. The checks above are EXPECTs,
  // which do not return on failure, so this loop is still reached.
  for (size_t i = 0; i < std::size(names); ++i) SetMarkupConstructFactory(names[i], previous[i]);
}

TEST_F(MarkupParserTest, ErrorMessageTexts) {
  // Codes without a text, negative ones among them, fall back to the bare number.
  const std::pair<int, QString> cases[] = {
      {0, "EOF expected"},          {8, "rparen_ expected"},        {10, "\"{\" expected"},
      {14, "\";\" expected"},       {12, "\"@INPUT\" expected"},    {75, "\"@RT\" expected"},
      {76, "\"NUM(\" expected"},    {82, "\"^\" expected"},         {84, "\"_\" expected"},
      {107, "\"@MIX\" expected"},   {108, "not expected"},          {109, "invalid EqOverUnder"},
      {118, "invalid EqNode"},      {200, "Text after end of valid expression"},
      {150, "Error: 150"},          {-1, "Error: -1"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(TQXEqParser::ErrorMessage(code), text) << code;
  // The second argument is added in brackets to the fallback text.
  EXPECT_EQ(TQXEqParser::ErrorMessage(150, "x"), "Error: 150 (x)");

  // Every keyword has its own code, and the keyword codes fill the gaps between the
  // fixed terminals.
  int keywords = 0;
  for (int code = 12; code <= 107; ++code) {
    // The codes 14, 76, 82 and 84 belong to the semicolon, "NUM(", the caret and the underscore,
    // which are not keywords.
    const bool fixed = code == 14 || code == 76 || code == 82 || code == 84;
    const TQXEqMarkupKeyword* keyword = MarkupKeywordByCode(code);
    EXPECT_EQ(keyword != nullptr, !fixed) << code;
    if (keyword) {
      ++keywords;
      // Compares pointers, not names: the search must lead back to the very same entry, which
      // fails if two codes share a name.
      EXPECT_EQ(FindMarkupKeyword(keyword->name), keyword);
    }
  }
  // The codes 12 to 107 are 96 values, less the four fixed terminals.
  EXPECT_EQ(keywords, 92);

  // The scanner's longest match takes letters while some keyword goes on with them.
  const auto match = [](const char* letters) {
    // Extend accepts a letter while at least one keyword starts with what has been taken so far;
    // Exact then tells whether those letters are a complete keyword. The letter that was refused
    // is not counted.
    TQXEqKeywordMatch m;
    int taken = 0;
    while (letters[taken] && m.Extend(QChar(letters[taken]))) ++taken;
    return std::pair{taken, m.Exact()};
  };
  for (int code = 12; code <= 107; ++code) {
    if (const TQXEqMarkupKeyword* keyword = MarkupKeywordByCode(code)) {
      EXPECT_EQ(match(keyword->name), std::pair(static_cast<int>(qstrlen(keyword->name)), keyword)) << keyword->name;
    }
  }
  // "DIVS" is the start of a longer keyword but none itself, so four letters are taken and no
  // keyword results. "DIVX" stops after three, and those are DIV.
  EXPECT_EQ(match("DIVSX"), std::pair(4, static_cast<const TQXEqMarkupKeyword*>(nullptr)));
  EXPECT_EQ(match("DIVX"), std::pair(3, FindMarkupKeyword("DIV")));
  // The longest keyword wins: PRIME2 and not PRIME, with the 3 left over.
  EXPECT_EQ(match("PRIME23"), std::pair(6, FindMarkupKeyword("PRIME2")));
  EXPECT_EQ(match("Q"), std::pair(0, static_cast<const TQXEqMarkupKeyword*>(nullptr)));
}

// Shows how tokens group into nodes: neighbouring letters and digits join into one text node,
// while operators, brackets and escaped characters split it. Plain braces only group and leave no
// node, so "{a{b}}c" gives three texts side by side.
TEST_F(MarkupParserTest, TreesOfTokensAndNumberForms) {
  // @CNUM takes a number apart and formats it: in "@CNUM{-$(1234)}" the minus, the dollar sign and
  // the brackets become nodes of their own, and 1234 gets its thousands separator. @NEGP does not
  // simply add brackets: 5 is put in brackets, but for -5 the minus is dropped and a bare 5
  // remains.
  const std::pair<QString, QString> cases[] = {
      {"x^{2}", "T:x Sup{[T:2]}"},
      {"x@sup{2}", "T:x Sup{[T:2]}"},
      {"a_{i}", "T:a Sub{[T:i]}"},
      {"&alpha;", "S:1"},
      {"&LE;", "O:10"},
      {"&compfn;", "O:19"},
      {"&lbrace;&RBRACKET;", "P:{ P:]"},
      {"\\{\\;\\a", "C:{ C:; C:a"},
      {"&foo;", "T:&foo;"},
      {"a+b-c*d/e=f,g", "T:a O:2 T:b O:3 T:c O:4 T:d O:5 T:e O:6 T:f T:, T:g"},
      {"&lt;<&gt;>", "O:8 T:< O:9 T:>"},
      {"$5\u20AC", "T:$ T:5 T:\u20AC"},
      {"[x)(", "P:[ T:x P:) P:("},
      {"{a{b}}c", "T:a T:b T:c"},
      {"a \tb\r\n c", "T:a  T:b T: c"},
      {"\u03B1\u4E2D\\\u03B2", "T:\u03B1\u4E2D C:\u03B2"},
      {"a\x1A" "b", "T:a"},
      // "NUM(" only starts a token.
      {"NUMBER", "T:NUMBER"},
      {"xNUM(1)", "T:xNUM P:( T:1 P:)"},
      {"@NUM{a+b}c", "T:a O:2 T:b T:c"},
      {"NUM('-12')", "T:-12"},
      {"num( 'it''s' )", "T:it's"},
      {"NUM(12)", "T:"},
      {"NUM('3-4-5)", "T:3-4-"},
      {"@CNUM{1234.5}", "T:1,234.5"},
      // The mask pads the whole part to four places.
      {"@CNUM{12.50}", "T:  12.50"},
      {"@CNUM{-$(1234)}", "O:3 T:$ P:( T:1,234 P:)"},
      {"@CNUM{1e4}", "T:10,000"},
      {"@CURR{}", "T:$ T:"},
      {"@CURR{-(5)}", "O:3 T:$ P:( T:5 P:)"},
      {"@CURR{ 12 }", "T:$ T:12"},
      {"@NEGP{5}", "P:( T:5 P:)"},
      {"@NEGP{-5}", "T:5"},
      {"@NEGP{1,000}", "P:( T:1,000 P:)"},
      {"@SUPSUB{x;2;i}", "SupSub{[T:x];[T:2];[T:i]}"},
      {"@OVERUNDR{a;b;c}@OVER{a;b}@UNDER{a;b}", "OVERUNDER{[T:a];[T:b];[T:c]} OVER{[T:a];[T:b]} UNDER{[T:a];[T:b]}"},
      {"@PRIME{f}@PRIME3{g}", "PRIME{[T:f]} PRIME3{[T:g]}"},
      {"@B{x}@i{}", "b{[T:x]} i{[]}"},
      {"@SIZE{x;-4}", "SIZE{[T:x]}"},
  };
  for (const auto& [markup, tree] : cases) EXPECT_EQ(TreeOfMarkup(markup), tree) << markup.toStdString();
  // With the flag set a mixed number stays a single MNUM node with three rows, and its arguments
  // may be empty.
  EXPECT_EQ(TreeOfMarkup("@MNUM{1;2;3}", true), "MNUM{[T:1];[T:2];[T:3]}");
  EXPECT_EQ(TreeOfMarkup("@mix{;x;}", true), "MNUM{[];[T:x];[]}");
}

TEST_F(MarkupParserTest, NumberFormsFollowTheDocumentsSettings) {
  TQXEqDocument document;
  document.SetCurrencyType(currEuro);
  document.SetSIComma(true);
  document.SetSICommaDecimal(true);
  document.SetMarkup("@CURR{5}@CNUM{1234.5}");
  // The currency sign comes from the setting; the thousands separator turns into a space and the
  // decimal point into a comma.
  EXPECT_EQ(ChildrenOf(document, " "), "T:\u20AC T:5 T:1 234,5");
}

// The written form is a normal form, not the input: the caret becomes @Sup, names get their fixed
// spelling, line breaks and tabs vanish, and @SIZE without a number gets 1. An unknown entity such
// as &foo; was read as text, so its ampersand and semicolon come back escaped.
TEST_F(MarkupParserTest, WritingBackAfterMeasuring) {
  // In the long number 103 groups of three zeros follow the 1. That is 10 to the power of 309,
  // while the largest double is about 1.8 times 10 to the power of 308.
  const std::pair<QString, QString> cases[] = {
      {"x^{2}", "x@Sup{2}"},
      {"x@SUP{2}", "x@Sup{2}"},
      {"&LE;", "&le;"},
      {"&alpha;", "&alpha;"},
      {"&foo;", "\\&foo\\;"},
      {"\\&foo\\;", "\\&foo\\;"},
      {"\\{", "\\{"},
      {"&lbrace;", "&lbrace;"},
      {"@NUM{a+b}", "a+b"},
      {"@SIZE{x}", "@SIZE{x;1}"},
      {"@SIZE{x;+2}", "@SIZE{x;2}"},
      {"@SIZE{x;-4}", "@SIZE{x;-4}"},
      {"@B{x}", "@b{x}"},
      {"@I{x}", "@i{x}"},
      {"@OVERUNDR{a;b;c}", "@OVERUNDER{a;b;c}"},
      {"@SUPSUB{x;2;i}", "@SupSub{x;2;i}"},
      {"@PRIME2{f}", "@PRIME2{f}"},
      {"x\r\n+\ty", "x+y"},
      {"a  b {c}", "a  b c"},
      {"@CNUM{1234.5}", "@CNUM{1234.5}"},
      {"1,234", "@CNUM{1234}"},
      // Beyond the range of a double @CNUM would not read back: the number stays text.
      {"1" + QString(",000").repeated(103), "1" + QString(",000").repeated(103)},
      {"NUM('-12')", "-12"},
      {"NUMBER", "NUMBER"},
  };
  for (const auto& [markup, written] : cases) EXPECT_EQ(Written(markup), written) << markup.toStdString();

  TQXEqDocument functions;
  functions.SetInterpretFunctions(true);
  EXPECT_EQ(Written(functions, "logx"), "log x");
  // Only the log is set apart from its argument; with the same setting "lnx" stays as it was.
  EXPECT_EQ(Written(functions, "lnx"), "lnx");
}

// Typed letters "num" followed by a bracket would read back as the token "NUM(". The writer puts
// an empty group between them, which adds no node when read.
TEST_F(MarkupParserTest, TypedNumBeforeABracketReadsBackAsTyped) {
  // The same must hold at the start of the formula and directly after a construct or a formatted
  // number.
  for (const QString& before : {QString(), QString("@DIV{1;2}"), QString("@CNUM{1000}")}) {
    TQXEqDocument typed;
    typed.SetMarkup(before);
    AddText(typed, "num");
    typed.Add(std::make_unique<TQXEqParen>(u'('));
    AddText(typed, "x");
    typed.Add(std::make_unique<TQXEqParen>(u')'));
    typed.EnsureLayout();
    const QString written = typed.WriteMarkup();
    EXPECT_EQ(written, before + "num{}(x)");
    // Reading the written markup must give the nodes that were typed, not merely a valid formula.
    EXPECT_EQ(TreeOfMarkup(written), ChildrenOf(typed, " ")) << written.toStdString();
  }
}

TEST_F(MarkupParserTest, AFailedParseKeepsTheNodesBuiltBeforeTheError) {
  TQXEqDocument document;
  // @SUP takes one argument, so the semicolon is the error, found after "a" and the superscript
  // with its "b" are already in the document.
  EXPECT_NE(errorOf([&] { document.SetMarkup("a@SUP{b;c}"); }), "");
  EXPECT_EQ(ChildrenOf(document, " "), "T:a Sup{[T:b]}");
}

TEST_F(MarkupParserTest, NestingIsLimitedTo512Levels) {
  // Plain groups leave no nodes, so the tree is a lone x even at the deepest nesting allowed.
  const QString deepest = QString(512, u'{') + "x" + QString(512, u'}');
  EXPECT_EQ(TreeOfMarkup(deepest), "T:x");
  const QString tooDeep = QString(513, u'{') + "x" + QString(513, u'}');
  // The column is that of the 513th brace, the first one beyond the limit.
  EXPECT_EQ(ParseError(tooDeep),
            ("Error in expression: " + tooDeep + "\r\nFormula nested too deeply near column 513").toStdString());
  // Construct arguments count as levels too.
  QString scripts;
  for (int i = 0; i < 600; ++i) scripts += "x^{";
  // Each "x^{" has three characters, so the 513th brace stands at 3 times 513, which is 1539.
  EXPECT_EQ(ParseError(scripts),
            ("Error in expression: " + scripts + "\r\nFormula nested too deeply near column 1539").toStdString());
  // Nesting measures only and does not stop at the limit: it reports all 600 levels, also for
  // markup whose braces are never closed.
  EXPECT_EQ(TQXEqParser::Nesting(deepest), 512);
  EXPECT_EQ(TQXEqParser::Nesting(scripts), 600);
  // The deepest place is a matrix row: the brace of @DIV, that of @MAT and that of the row make 3.
  // The superscript reaches only 2.
  EXPECT_EQ(TQXEqParser::Nesting("@DIV{x^{2};@MAT{{1;2};{3;4}}}+{}"), 3);
}

// A construct standing in for those the markup can name but that are not built yet:
// it hands out rows on demand and records what the reader asked of it.
class RecordingConstruct : public TestConstruct, public TQXEqMarkupArguments {
 public:
  // Starts without rows, so that each row present was asked for by the reader.
  RecordingConstruct() : TestConstruct(0) {}
  TQXEqMarkupArguments* AsMarkupArguments() override { return this; }
  // The entry is logged before the row is added and shows the index, a star if the row starts a
  // line, and the rows as they stand. So "1*:[T:h]" means that row 1 was requested as the start of
  // a line when row 0 already held h.
  TQXEqRow* MarkupRow(int index, bool startsLine) override {
    log << QString("%1%2:%3").arg(index).arg(startsLine ? "*" : "").arg(ChildrenOf(*this, ","));
    while (Count() <= index) Add(std::make_unique<TQXEqRow>());
    return Row(index);
  }
  void MarkupComplete() override { log << "complete"; }
  bool IsFraction() const override { return true; }

  // Static, because the reader creates the constructs through a plain function and the test has no
  // instance to ask. Both values survive from one test to the next and must be reset or
  // overwritten.
  static inline QStringList log;
  static inline QString name;
};

std::unique_ptr<TQXEqNode> MakeRecording(const QString& name) {
  RecordingConstruct::name = name;
  return std::make_unique<RecordingConstruct>();
}

// Swaps the factories of the listed constructs for the recording one during each test and restores
// them afterwards.
class StandInConstructTest : public MarkupParserTest {
 protected:
  void SetUp() override {
    MarkupParserTest::SetUp();
    RecordingConstruct::log.clear();
    for (const char* name : kNames) previous_.push_back(SetMarkupConstructFactory(name, &MakeRecording));
  }
  void TearDown() override {
    // Goes by index, so previous_ must be filled in the order of kNames.
    for (size_t i = 0; i < std::size(kNames); ++i) SetMarkupConstructFactory(kNames[i], previous_[i]);
    MarkupParserTest::TearDown();
  }

  // SUM with limits and the bare &sum; sign are separate entries and both need replacing.
  static constexpr const char* kNames[] = {"MAT", "CHECK", "RT", "SUM", "INPUT", "DIV", "&sum;"};
  std::vector<TQXEqConstructFactory> previous_;
};

// Checks the resulting rows together with the log, because the order of the requests is part of
// what a construct may rely on: a row is filled before the next one is asked for, except with
// limits.
TEST_F(StandInConstructTest, EveryArgumentShapeIsRead) {
  struct Case {
    QString markup;
    QString tree;
    QStringList log;
  };
  // In the matrix case row 2 carries a star because {c} opens a second line. For @SUM the request
  // for row 1 already finds an empty row 0. @INPUT and the bare sign have no rows to fill, so
  // neither a request nor a completion is logged.
  const Case cases[] = {
      {"@MAT{{a;b};{c}}", "R{[T:a];[T:b];[T:c]}", {"0*:", "1:[T:a]", "2*:[T:a],[T:b]", "complete"}},
      // The first row of each list is marked.
      {"@CHECK{h;{a;b};{c}}", "R{[T:h];[T:a];[T:b];[T:c]}",
       {"0:", "1*:[T:h]", "2:[T:h],[T:a]", "3*:[T:h],[T:a],[T:b]", "complete"}},
      {"@RT{x}", "R{[T:x]}", {"0:", "complete"}},
      {"@RT{x;3}", "R{[T:x];[T:3]}", {"0:", "1:[T:x]", "complete"}},
      // Both limits exist before either is filled.
      {"@SUM{i=1;n}", "R{[T:i O:6 T:1];[T:n]}", {"0:", "1:[]", "complete"}},
      {"@INPUT{box1}", "R{}", {}},
      {"&sum;", "R{}", {}},
  };
  for (const Case& c : cases) {
    // The log is shared by all cases and has to be emptied before each one.
    RecordingConstruct::log.clear();
    TQXEqDocument document;
    document.SetMarkup(c.markup);
    ASSERT_EQ(document.Count(), 1) << c.markup.toStdString();
    // The class name is shortened to R to keep the expected trees readable.
    EXPECT_EQ(ChildrenOf(document, " ").replace("RecordingConstruct", "R"), c.tree) << c.markup.toStdString();
    EXPECT_EQ(RecordingConstruct::log, c.log) << c.markup.toStdString();
  }
  EXPECT_EQ(RecordingConstruct::name, "");
  TQXEqDocument document;
  document.SetMarkup("@INPUT{box1}");
  // The argument of @INPUT reaches the construct as the factory's name parameter and not as a row.
  EXPECT_EQ(RecordingConstruct::name, "box1");
  // After a semicolon another bracketed line must follow, so the closing brace at column 10 is the
  // error.
  EXPECT_EQ(ParseError("@MAT{{a};}"), "Error in expression: @MAT{{a};}\r\n\"{\" expected near column 10");
  // @CHECK needs a second list; with one list the closing brace stands where the separator was
  // due.
  EXPECT_EQ(ParseError("@CHECK{h;{a}}"), "Error in expression: @CHECK{h;{a}}\r\n\";\" expected near column 13");
  EXPECT_EQ(ParseError("@INPUT{}"), "Error in expression: @INPUT{}\r\ntext_ expected near column 8");
}

TEST_F(StandInConstructTest, MixedNumbersOutsideAuthoringAreAWholePartAndAFraction) {
  TQXEqDocument document;
  document.SetMarkup("@MNUM{1;2;3}");
  // The tree holds no node for the mixed number itself, only the whole part as text and the
  // fraction beside it.
  EXPECT_EQ(ChildrenOf(document, " ").replace("RecordingConstruct", "R"), "T:1 R{[T:2];[T:3]}");
  document.EnsureLayout();
  // Although the tree has two separate nodes, writing joins them into one @MNUM again.
  EXPECT_EQ(document.WriteMarkup(), "@MNUM{1;2;3}");
}

TEST_F(MarkupParserTest, TheExampleFormulasReadBackAsWritten) {
  QFile file(KRV_SOURCE_DIR "/examples/formulas.txt");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  // Guards against a file that is empty or cut short, with which the loop would pass without
  // testing much.
  ASSERT_GE(lines.size(), 40);
  for (const QString& line : lines) {
    TQXEqDocument document;
    document.SetAuthoring(true);
    // Compared with a second round and not with the line itself, because the first writing may
    // normalise spelling and spaces. What was written once must then come back unchanged.
    const QString once = Written(document, line);
    TQXEqDocument again;
    // Both documents need the same authoring setting, since it decides how mixed numbers are read.
    again.SetAuthoring(true);
    EXPECT_EQ(Written(again, once), once) << line.toStdString();
  }
}

}  // namespace
}  // namespace krv::test
