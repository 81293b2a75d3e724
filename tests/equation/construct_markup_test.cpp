// Markup, XML and clones of the drawn constructs: fractions, roots, divisions, frames,
// the T layout, decorations, fences, grids, integrals and sums.
#include "equation/fraction.h"
#include "equation/markup_constructs.h"
#include "markup_test_support.h"
#include "support/error_of.h"

namespace krv::test {
namespace {

using ConstructMarkupTest = FakeMetricsTest;

// The markup reader and the bracket pass ask nodes what they are instead of casting:
// every construct the markup can make must answer as its type says.
TEST_F(ConstructMarkupTest, EveryConstructAnswersItsKindAsItsTypeSays) {
  // Compares each answer with dynamic_cast, null included. This catches a type that forgets to
  // override its method as well as one that answers for a kind it is not.
  auto check = [](TQXEqNode& node, const std::string& name) {
    EXPECT_EQ(node.AsMarkupArguments(), dynamic_cast<TQXEqMarkupArguments*>(&node)) << name;
    EXPECT_EQ(node.AsEqComposite(), dynamic_cast<TQXEqComposite*>(&node)) << name;
    EXPECT_EQ(node.AsEqParen(), dynamic_cast<TQXEqParen*>(&node)) << name;
  };
  int made = 0;
  // Tries all codes from 0 to 255, so a new keyword is covered without being listed here. Codes
  // without a keyword, and keywords without a creator, are skipped.
  for (int code = 0; code < 256; ++code) {
    const TQXEqMarkupKeyword* keyword = MarkupKeywordByCode(code);
    if (!keyword || !keyword->create) continue;
    check(*keyword->create(QStringLiteral("box")), keyword->name);
    ++made;
  }
  // Without this bound the test would pass even if the lookup found nothing and the loop checked
  // no node at all.
  EXPECT_GT(made, 40);
  // These constructs are looked up by entity name and not by keyword code, so they need a round of
  // their own.
  for (const char* entity : {"&integral;", "&contourintegral;", "&sum;"}) {
    check(*FindMarkupEntity(QString::fromLatin1(entity))->create(QString()), entity);
  }
  TQXEqParen bracket(u'(');
  check(bracket, "bracket");
}

TEST_F(ConstructMarkupTest, ReadAndWrittenBack) {
  // The first text is read, the second is what must be written. Keywords are accepted in other
  // letter cases but written in one fixed spelling: "@mat" comes back as "@MAT" and "@LDIV" as
  // "@LDiv".
  const std::pair<QString, QString> cases[] = {
      {"@div{1;2}", "@DIV{1;2}"},
      {"@DIVSM{1;2}", "@DIVSM{1;2}"},
      {"@RT{x}", "@RT{x}"},
      {"@RT{x;3}", "@RT{x;3}"},
      {"@CIS{a;b}", "@CIS{a;b}"},
      {"@SYNDIV{a;b}", "@SYNDIV{a;b}"},
      {"@LDIV{a;b}", "@LDiv{a;b}"},
      {"@LDIVQ{a;b;c}", "@LDivQ{a;b;c}"},
      {"@CHECK{h;{a;b};{c;d}}", "@CHECK{h;{a;b};{c;d}}"},
      // A shorter group is padded with empty entries, so no entry changes column.
      {"@CHECK{h;{a};{c;d}}", "@CHECK{h;{a;};{c;d}}"},
      {"@CHECK{h;{a;b};{c}}", "@CHECK{h;{a;b};{c;}}"},
      {"@CHECK{;{};{}}", "@CHECK{;{};{}}"},
      // Every line writes as many cells as the longest line has.
      {"@MAT{{a;b;c};{d}}", "@MAT{{a;b;c};{d;;}}"},
      {"@mat{{a}}", "@MAT{{a}}"},
      {"@TABLER{{};{x;y}}", "@TABLER{{;};{x;y}}"},
  };
  auto check = [](const QString& markup, const QString& written) {
    EXPECT_EQ(Written(markup), written) << markup.toStdString();
    // A clone (an undo snapshot) keeps the kind and every row.
    TQXEqDocument document;
    document.SetMarkup(markup);
    // Looks at item 0 alone, so each markup passed to check must consist of a single construct.
    const std::unique_ptr<TQXEqNode> clone = document.Items(0)->Clone();
    EXPECT_EQ(clone->WriteMarkup(), written) << markup.toStdString();
  };
  for (const auto& [markup, written] : cases) check(markup, written);
  // Every one-row construct writes its keyword as read.
  const char* const oneRow[] = {
      "ABS",     "ABSL",    "ABSR",   "NORM",    "NORML",  "NORMR", "OVERBAR", "UNDRBAR", "SIDOT",
      "OVDBBAR", "UNDBBAR", "ARROWL", "ARROWR",  "ARROWDB", "RAYL", "RAYR",    "RAYDB",   "OVERBRC",
      "UNDRBRC", "ARC",     "SLASH",  "HAT",     "TILDE",  "ACCENT", "UMLAUT", "REP",     "CBRACE",
      "CBRACEL", "CBRACER", "PAREN",  "PARENL",  "PARENR", "BRACE",  "BRACEL", "BRACER",  "VECTOR",
      "VECTORL", "VECTORR", "GRINT",  "DBRACEL", "DBRACER", "HBRACE", "HBRACET", "HBRACEB"};
  // The same text is passed as input and as expected output: these keywords must survive the round
  // trip letter for letter.
  for (const char* keyword : oneRow) check(QStringLiteral("@%1{x}").arg(keyword), QStringLiteral("@%1{x}").arg(keyword));
  const char* const grids[] = {"MAT",    "MATL",    "MATR",    "AUGMENT", "AUGMENTL", "AUGMENTR",
                               "ROW",    "ROWL",    "ROWR",    "COLUMN",  "COLUMNL",  "COLUMNR",
                               "TAB",    "TABL",    "TABR",    "TABLE",   "TABLEL",   "TABLER"};
  // Both lines are equally long, so no padding takes place and the text must come back unchanged.
  for (const char* keyword : grids) {
    check(QStringLiteral("@%1{{a;b};{c;d}}").arg(keyword), QStringLiteral("@%1{{a;b};{c;d}}").arg(keyword));
  }
}

TEST_F(ConstructMarkupTest, MixedNumbersOutsideAuthoring) {
  TQXEqDocument document;
  document.SetMarkup("3 @DIV{1;2}");
  EXPECT_EQ(document.WriteMarkup(), "3 @DIV{1;2}") << "token kinds exist only once measured";
  // Layout changes what is written: once the tokens have their kinds, the number 3 and the integer
  // fraction after it are written as one mixed number.
  document.EnsureLayout();
  EXPECT_EQ(document.WriteMarkup(), "@MNUM{3;1;2}");
  // The x keeps the fraction from being an integer one, so number and fraction stay apart.
  EXPECT_EQ(Written("3 @DIV{1;x}"), "3 @DIV{1;x}");
  // The small fraction joins its number as well, and the written form no longer tells it from a
  // @DIV.
  EXPECT_EQ(Written("3 @DIVSM{1;2}"), "@MNUM{3;1;2}");
  // Reading a mixed number makes no node of its own kind, but the text "1" followed by an ordinary
  // fraction. The next line shows that writing joins the two again.
  EXPECT_EQ(TreeOfMarkup("@MNUM{1;2;3}"), "T:1 DIV{[T:2];[T:3]}");
  EXPECT_EQ(Written("@MNUM{1;2;3}"), "@MNUM{1;2;3}");
  TQXEqDocument fractions;
  // Several digits still make one integer, as in 12. In "2 3" the blank splits the row into two
  // numbers, so the last fraction does not count.
  EXPECT_TRUE(ReadFirst<TQXEqDivide>(fractions, "@DIV{12;5}")->IsIntegerFraction());
  EXPECT_FALSE(ReadFirst<TQXEqDivide>(fractions, "@DIV{1;x}")->IsIntegerFraction());
  EXPECT_FALSE(ReadFirst<TQXEqDivide>(fractions, "@DIV{1;2 3}")->IsIntegerFraction());
}

TEST_F(ConstructMarkupTest, Errors) {
  // Takes a fresh document for each markup, so nothing a failed read leaves behind can reach the
  // next case.
  auto error = [](const QString& markup) {
    TQXEqDocument document;
    return errorOf([&] { document.SetMarkup(markup); });
  };
  // Columns count from 1. "@DIV{1" has 6 characters, so the missing semicolon is reported at
  // column 7, one past the end of the text.
  EXPECT_EQ(error("@DIV{1"), "Error in expression: @DIV{1\r\n\";\" expected near column 7");
  // The keyword is taken to be @DIV, and the X at column 5 stands where its brace should open.
  EXPECT_EQ(error("@DIVX{1;2}"), "Error in expression: @DIVX{1;2}\r\n\"{\" expected near column 5");
  // A root takes one or two entries, so at the second semicolon, column 8, only the closing brace
  // can follow.
  EXPECT_EQ(error("@RT{x;3;4}"), "Error in expression: @RT{x;3;4}\r\n\"}\" expected near column 8");
  EXPECT_EQ(error("@CHECK{h;{a};c}"), "Error in expression: @CHECK{h;{a};c}\r\n\"{\" expected near column 14");
}

TEST_F(ConstructMarkupTest, XmlElements) {
  // Each list holds the first lines of the output and may stop early; @DIV alone is spelled out to
  // its end and shows the indentation of the rows, while the others give just the opening tag.
  const std::pair<QString, QStringList> cases[] = {
      {"@DIV{1;2}", {" <mfrac>", "  <mrow>", "<mi>1</mi>", "  </mrow>", "  <mrow>", "<mi>2</mi>", "  </mrow>",
                     " </mfrac>"}},
      {"@DIVSM{1;2}", {" <mfrac>"}},
      {"@RT{x}", {" <msqrt>"}},
      {"@RT{x;3}", {" <mroot>"}},
      {"@LDIV{a;b}", {" <mLDiv>"}},
      {"@LDIVQ{a;b;c}", {" <mLDivQ>"}},
      {"@CIS{a;b}", {" <mcis>"}},
      {"@SYNDIV{a;b}", {" <msyndiv>"}},
      {"@CHECK{h;{a};{b}}", {" <mCheck>"}},
      {"@OVERBAR{x}", {" <moverbar>"}},
      {"@SIDOT{x}", {" <msidot>"}},
      {"@NORMR{x}", {" <mnormr>"}},
      {"@HBRACEB{x}", {" <mhbraceb>"}},
  };
  for (const auto& [markup, opening] : cases) {
    TQXEqDocument document;
    document.SetMarkup(markup);
    QStringList lines;
    // The 1 is the indentation: the element's own lines start with one blank and its rows with
    // two, while the <mi> lines have none.
    document.Items(0)->WriteXML(lines, 1);
    EXPECT_EQ(lines.mid(0, opening.size()), opening) << markup.toStdString();
    // The closing tag is derived from the opening line, with its indentation: " <mfrac>" becomes "
    // </mfrac>".
    const QString closing = QString(opening.first()).replace("<", "</");
    EXPECT_EQ(lines.last(), closing) << markup.toStdString();
  }
  // Grids write their opening line without indentation.
  TQXEqDocument document;
  document.SetMarkup("@AUGMENTL{{a}}");
  QStringList lines;
  document.Items(0)->WriteXML(lines, 1);
  // The closing line does have its blank, so the two lines differ in indentation. That is why this
  // case is not in the table above, where the closing line is derived from the opening one.
  EXPECT_EQ(lines, QStringList({"<AugmentL>", "  <mrow>", "<mi>a</mi>", "  </mrow>", " </AugmentL>"}));
}

}  // namespace
}  // namespace krv::test
