#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "core/number_mask.h"
#include "core/random.h"
#include "core/variant_ops.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/reference_expansion.h"
#include "document/value_generation.h"
#include "expr/expression.h"
#include "expr/value_text.h"
#include "expr/variable.h"
#include "platform/exception_message.h"
#include "platform/xml/document.h"

namespace krv {
namespace {

class VariableTest : public testing::Test {
 protected:
  void SetUp() override { SeedRandom(1); }

  void Load(const QString& objects) {
    problem.LoadFromBytes(("<krv><objects>" + objects + "</objects></krv>").toUtf8());
  }
  TKRVVariable& Var(const QString& name) {
    auto* variable = dynamic_cast<TKRVVariable*>(problem.FindObject(name));
    EXPECT_NE(variable, nullptr) << name.toStdString();
    return *variable;
  }
  std::string Objects() {
    const xml::Document document = xml::Document::parse(problem.SaveToBytes());
    return document.documentElement().firstChildElementNoCase(u"objects").toXml().toStdString();
  }
  // The variable's shown text, or its failure.
  std::string Shown(const QString& name) {
    try {
      return Var(name).GetFormattedText().toStdString();
    } catch (const std::exception& e) {
      return "!ERROR " + ExceptionMessage(e).toStdString();
    }
  }
  std::string Evaluate(const QString& text, bool unformatted) {
    TKRVExpression holder = TKRVExpression::CreateDefault(&problem);
    holder.SetText(text);
    return ValueText(unformatted ? holder.EvaluateUnformatted() : holder.Evaluate()).toStdString();
  }

  TKRVProblem problem;
};

TEST_F(VariableTest, VarWithoutTypeIsNotLoaded) {
  Load(R"(<var name="V1"/><var name="V2" type="int"><constraint><limits><limit type="ge">1</limit></limits></constraint></var>)");
  EXPECT_TRUE(problem.ParseLog()->join('\n').contains("[Warning] Invalid type <> for variable <V1>"))
      << problem.ParseLog()->join('\n').toStdString();
  EXPECT_EQ(problem.FindObject("V1"), nullptr);
  EXPECT_NE(problem.FindObject("V2"), nullptr);
}

TEST_F(VariableTest, WritesBackInNewerFormWithoutDefaultFormat) {
  Load(R"(<var name="V1" type="real" format="-.###" group=" " emptyexpr="0">)"
       R"(<constraint><cvalue type="ge"><expr>1</expr><expr>2</expr></cvalue></constraint>)"
       R"(<initvalues><expr>3</expr></initvalues></var>)");
  EXPECT_EQ(Var("V1").GetFormat(), "-.###");
  EXPECT_EQ(Objects(),
            "<objects><var name=\"V1\" type=\"real\" emptyexpr=\"0\"><constraint><limits>"
            "<limit type=\"ge\">1</limit><limit type=\"ge\">2</limit></limits></constraint>"
            "<initvalues><expr>3</expr></initvalues></var></objects>");
}

TEST_F(VariableTest, BadLimitAndConstraintTypesAreReported) {
  Load(R"(<var name="V1" type="int"><constraint><limits><limit type="gte">1</limit></limits></constraint></var>)"
       R"(<var name="V2" type="int"><constraint><cvalue type="between"><expr>1</expr></cvalue></constraint></var>)");
  const QString log = problem.ParseLog()->join('\n');
  EXPECT_TRUE(log.contains("Invalid type <gte> for limit constraint")) << log.toStdString();
  EXPECT_TRUE(log.contains("Invalid type <between> for constraint")) << log.toStdString();
}

TEST_F(VariableTest, BuilderTexts) {
  TKRVConstraint constraint(&problem);
  constraint.AddLimit(TKRVLimitType::Ge, "1");
  constraint.AddLimit(TKRVLimitType::Le, "10");
  constraint.AddInclusion("2");
  constraint.AddInclusion("3");
  constraint.AddExclusion("5");
  constraint.SetPrime(true);
  constraint.RelativePrime.SetText("6");
  EXPECT_EQ(constraint.GetText(), ">=1, <=10, =[2,3], <>5, Prime, RPrime[6]");

  TKRVVariable variable;
  variable.AddConstraint(std::make_unique<TKRVConstraint>(std::move(constraint)));
  variable.InitialValues().Add("10");
  variable.InitialValues().Add("20");
  EXPECT_EQ(variable.GetConstraintsText(), ">=1, <=10, =[2,3], <>5, Prime, RPrime[6]\r\nIV[10,20]");

  auto conditional = std::make_unique<TKRVConstraint>(&problem);
  conditional->Condition.SetText("~a>1");
  conditional->AddInclusion("4");
  // The condition counts as text before the first part, so ", " follows it.
  EXPECT_EQ(conditional->GetText(), "?(~a>1) , =4");
  EXPECT_FALSE(conditional->IsRandom());
  EXPECT_TRUE(TKRVConstraint(&problem).IsRandom());
}

TEST_F(VariableTest, IntegerDrawsCoverTheRangeEvenly) {
  Load(R"(<var name="V1" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">6</limit></limits></constraint></var>)");
  std::map<int, int> counts;
  const int runs = 6000;
  for (int i = 0; i < runs; ++i) {
    Var("V1").Rerandomize();
    counts[static_cast<int>(Var("V1").GetValue().toDouble())]++;
  }
  ASSERT_EQ(counts.size(), 6u);
  EXPECT_EQ(counts.begin()->first, 1);
  EXPECT_EQ(counts.rbegin()->first, 6);
  double chiSquare = 0;
  for (const auto& [value, count] : counts) chiSquare += (count - runs / 6.0) * (count - runs / 6.0) / (runs / 6.0);
  EXPECT_LT(chiSquare, 20.52);  // p > 0.001 with 5 degrees of freedom
}

// A number shown as bare digits is given as its text, and a marked one from the kept
// marking: each edit of the format, the value or the document's settings moves the
// shown text from one to the other and back, never leaving the last one behind.
TEST_F(VariableTest, ShownNumberFollowsEveryEditOfFormatValueAndSettings) {
  Load(R"(<var name="V1" type="int"><constraint><incl><expr>1234</expr></incl></constraint></var>)");
  TKRVVariable& v = Var("V1");
  const struct {
    const char* edit;
    std::function<void()> apply;
    std::string shown;
  } edits[] = {
      {"drawn", [] {}, "1234"},
      {"grouped format", [&] { v.SetFormat("#,###"); }, "@CNUM{1234}"},
      {"bare format", [&] { v.SetFormat("#"); }, "1234"},
      {"currency format", [&] { v.SetFormat("$#"); }, "@CURR{1234}"},
      {"bare format again", [&] { v.SetFormat("#"); }, "1234"},
      {"negative in parentheses", [&] { v.OverrideValue("(5)"); }, "@NEGP{5}"},
      {"bare negative", [&] { v.OverrideValue("-5"); }, "-5"},
      {"grouped by the document's separator",
       [&] {
         problem.SetSICommaFormatting(true);
         problem.SetSICommaChar(u' ');
         v.OverrideValue("4 321");
       },
       "@CNUM{4321}"},
      {"separator back to a comma", [&] { problem.SetSICommaFormatting(false); }, "4 321"},
      {"decimal comma", [&] { problem.SetSICommaFormatting(true); problem.SetSICommaDecimal(true); v.OverrideValue("12,5"); },
       "12.5"},
      {"decimal comma off", [&] { problem.SetSICommaDecimal(false); }, "12,5"},
  };
  for (const auto& e : edits) {
    e.apply();
    EXPECT_EQ(Shown("V1"), e.shown) << e.edit;
  }
}

TEST_F(VariableTest, RealDrawsNeverShowATrailingZero) {
  Load(R"(<var name="V1" type="real"><constraint><limits><limit type="ge">10</limit><limit type="le">20</limit></limits></constraint></var>)");
  for (int i = 0; i < 2000; ++i) {
    Var("V1").Rerandomize();
    const QString text = Var("V1").GetFormattedText();
    ASSERT_EQ(text.size() - text.indexOf('.') - 1, 3) << text.toStdString();
    ASSERT_FALSE(text.endsWith('0')) << text.toStdString();
    const double x = text.toDouble();
    ASSERT_TRUE(x >= 10 && x <= 20) << text.toStdString();
  }
}

TEST_F(VariableTest, InclusionsExclusionsAndGroups) {
  Load(R"(<var name="N" type="int"><constraint><limits><limit type="lt">5</limit></limits>)"
       R"(<incl><expr>2</expr><expr>4</expr><expr>6</expr></incl><excl><expr>4</expr></excl></constraint></var>)"
       R"(<var name="A" type="text" group="G"><constraint><incl><expr>'a'</expr><expr>'b'</expr><expr>'c'</expr></incl></constraint></var>)"
       R"(<var name="B" type="text" group="G"><constraint><incl><expr>'x'</expr><expr>'y'</expr><expr>'z'</expr></incl></constraint></var>)");
  std::set<std::string> pairs;
  for (int i = 0; i < 300; ++i) {
    GenerateValues(problem);
    ASSERT_EQ(Shown("N"), "2");
    pairs.insert(Shown("A") + Shown("B"));
  }
  EXPECT_EQ(pairs, (std::set<std::string>{"ax", "by", "cz"}));
}

// Text and symbolic values are excluded whatever their case, under Unicode folding (the
// Kelvin sign is a "k"); a group name of blanks is no group.
TEST_F(VariableTest, ExclusionsIgnoreCase) {
  Load(R"(<var name="T" type="text" group="  "><constraint><incl><expr>'Apple'</expr><expr>'Kiwi'</expr></incl>)"
       R"(<excl><expr>'APPLE'</expr></excl></constraint></var>)"
       R"(<var name="K" type="text"><constraint><incl><expr>'&#8490;'</expr><expr>'z'</expr></incl>)"
       R"(<excl><expr>'k'</expr></excl></constraint></var>)"
       R"(<var name="S" type="symbolic"><constraint><incl><expr>x+1</expr><expr>y+1</expr></incl>)"
       R"(<excl><expr>X+1</expr></excl></constraint></var>)");
  for (int i = 0; i < 50; ++i) {
    GenerateValues(problem);
    ASSERT_EQ(Shown("T"), "Kiwi");
    ASSERT_EQ(Shown("K"), "z");
    ASSERT_EQ(Shown("S"), "y+1");
  }
}

// A variable keeps what its constraints merged into between generations: a condition
// that changes its answer and a constraint edited in place must both take effect.
TEST_F(VariableTest, ConstraintChangesTakeEffectAtTheNextGeneration) {
  Load(R"(<var name="S" type="int"><constraint><incl><expr>1</expr></incl></constraint></var>)"
       R"(<var name="N" type="int"><constraint><incl><expr>10</expr></incl></constraint>)"
       R"(<constraint><cond>~S=2</cond><incl><expr>20</expr></incl><excl><expr>30</expr></excl></constraint></var>)");
  GenerateValues(problem);
  EXPECT_EQ(Shown("N"), "10");
  Var("S").GetConstraint(0).GetInclusion(0).SetText("2");
  GenerateValues(problem);
  EXPECT_EQ(Shown("N"), "20");
  TKRVConstraint& second = Var("N").GetConstraint(1);
  second.GetInclusion(0).SetText("30");
  GenerateValues(problem);
  EXPECT_EQ(Shown("N"), "!ERROR Could not find acceptable value from inclusion list for variable <N>");
  second.AddInclusion("40");
  GenerateValues(problem);
  EXPECT_EQ(Shown("N"), "40");
  second.AddLimit(TKRVLimitType::Gt, "40");
  GenerateValues(problem);
  EXPECT_EQ(Shown("N"), "!ERROR Could not find acceptable value from inclusion list for variable <N>");
  second.GetLimit(0).SetLimitType(TKRVLimitType::Ge);
  GenerateValues(problem);
  EXPECT_EQ(Shown("N"), "40");
  second.SetPrime(true);
  GenerateValues(problem);
  EXPECT_EQ(Shown("N"), "!ERROR Could not find acceptable value from inclusion list for variable <N>");
  second.GetInclusion(1).SetText("41");
  GenerateValues(problem);
  EXPECT_EQ(Shown("N"), "41");
  // The condition turns the second constraint off and on again.
  Var("S").GetConstraint(0).GetInclusion(0).SetText("1");
  GenerateValues(problem);
  EXPECT_EQ(Shown("N"), "10");
  Var("S").GetConstraint(0).GetInclusion(0).SetText("2");
  GenerateValues(problem);
  EXPECT_EQ(Shown("N"), "41");
  // Constraints replaced as a whole.
  Var("N").ClearConstraints();
  auto constraint = std::make_unique<TKRVConstraint>(&problem);
  constraint->AddInclusion("7");
  Var("N").AddConstraint(std::move(constraint));
  GenerateValues(problem);
  EXPECT_EQ(Shown("N"), "7");
}

// A variable keeps its merged constraint while its constraints count the same changes:
// every way of writing a constraint must change its count, and the next draw must show
// the change.
TEST_F(VariableTest, EveryWriterOfAConstraintChangesWhatTheDrawReads) {
  // Four is the one inclusion within 1..9 and not excluded.
  const QString four = R"(<limits><limit type="ge">1</limit><limit type="le">9</limit></limits>)"
                       R"(<incl><expr>4</expr></incl><excl><expr>7</expr></excl>)";
  // Nothing: four is below five, five is excluded.
  const QString none = R"(<limits><limit type="ge">5</limit><limit type="le">5</limit></limits>)"
                       R"(<incl><expr>4</expr><expr>5</expr></incl><excl><expr>5</expr></excl>)";
  // Five drawn from 5..5.
  const QString drawn = R"(<limits><limit type="ge">5</limit><limit type="le">5</limit></limits>)";
  const std::string noInclusion = "!ERROR Could not find acceptable value from inclusion list for variable <N>";
  struct Case {
    const char* writer;
    QString constraint;
    std::function<void(TKRVConstraint&)> write;
    std::string shown;  // N before is "4" or an error, afterwards this
  };
  const std::vector<Case> cases{
      {"AddLimit", four, [](TKRVConstraint& c) { c.AddLimit(TKRVLimitType::Gt, "4"); }, noInclusion},
      {"SetLimitType", four, [](TKRVConstraint& c) { c.GetLimit(1).SetLimitType(TKRVLimitType::Ge); }, noInclusion},
      {"Bound.SetText", four, [](TKRVConstraint& c) { c.GetLimit(0).Bound.SetText("6"); }, noInclusion},
      {"DeleteLimit", none, [](TKRVConstraint& c) { c.DeleteLimit(0); }, "4"},
      {"RemoveLimits", none, [](TKRVConstraint& c) { c.RemoveLimits(true); }, "4"},
      {"ClearLimits", none, [](TKRVConstraint& c) { c.ClearLimits(); }, "4"},
      {"AddInclusion", drawn, [](TKRVConstraint& c) { c.AddInclusion("4"); }, noInclusion},
      {"inclusion SetText", four, [](TKRVConstraint& c) { c.GetInclusion(0).SetText("6"); }, "6"},
      {"inclusion Assign", four,
       [this](TKRVConstraint& c) { c.GetInclusion(0).Assign(TKRVExpression(&problem, "6")); }, "6"},
      {"inclusion assigned over", four,
       [this](TKRVConstraint& c) { c.GetInclusion(0) = TKRVExpression(&problem, "6"); }, "6"},
      {"ClearInclusions", none, [](TKRVConstraint& c) { c.ClearInclusions(); },
       "!ERROR Could not find a valid random value for <N> given its constraints"},
      {"AddExclusion", four, [](TKRVConstraint& c) { c.AddExclusion("4"); }, noInclusion},
      {"exclusion SetText", four, [](TKRVConstraint& c) { c.GetExclusion(0).SetText("4"); }, noInclusion},
      {"ClearExclusions", none, [](TKRVConstraint& c) { c.ClearExclusions(); }, "5"},
      {"SetPrime", four, [](TKRVConstraint& c) { c.SetPrime(true); }, noInclusion},
      {"RelativePrime.SetText", four, [](TKRVConstraint& c) { c.RelativePrime.SetText("2"); }, noInclusion},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.writer);
    Load(R"(<var name="N" type="int"><constraint>)" + test.constraint + "</constraint></var>");
    GenerateValues(problem);
    const std::string before = Shown("N");
    ASSERT_NE(before, test.shown);
    TKRVConstraint& constraint = Var("N").GetConstraint(0);
    const TKRVConstraint::Changes counted = constraint.ChangeCount();
    test.write(constraint);
    EXPECT_NE(constraint.ChangeCount(), counted);
    GenerateValues(problem);
    EXPECT_EQ(Shown("N"), test.shown);
  }
}

// A constraint built apart and moved into the variable counts the edits of its own
// texts, the relative prime's among them, as one built in place does.
TEST_F(VariableTest, MovedConstraintCountsTheEditsOfItsTexts) {
  Load(R"(<var name="N" type="int"></var>)");
  TKRVConstraint built(&problem);
  built.AddLimit(TKRVLimitType::Ge, "3");
  built.AddLimit(TKRVLimitType::Le, "4");
  built.RelativePrime.SetText("2");
  Var("N").AddConstraint(std::make_unique<TKRVConstraint>(std::move(built)));
  GenerateValues(problem);
  EXPECT_EQ(Shown("N"), "3");
  TKRVConstraint& constraint = Var("N").GetConstraint(0);
  const TKRVConstraint::Changes counted = constraint.ChangeCount();
  constraint.RelativePrime.SetText("3");
  EXPECT_NE(constraint.ChangeCount(), counted);
  GenerateValues(problem);
  EXPECT_EQ(Shown("N"), "4");
}

// Constraints replaced by others of the same shape are merged anew.
TEST_F(VariableTest, ReplacedConstraintsAreMergedAnew) {
  Load(R"(<var name="N" type="int"><constraint><incl><expr>5</expr></incl></constraint></var>)");
  GenerateValues(problem);
  EXPECT_EQ(Shown("N"), "5");
  Var("N").ClearConstraints();
  auto constraint = std::make_unique<TKRVConstraint>(&problem);
  constraint->AddInclusion("6");
  Var("N").AddConstraint(std::move(constraint));
  GenerateValues(problem);
  EXPECT_EQ(Shown("N"), "6");
}

// A variable whose one constraint applies draws from that constraint as it stands;
// beside a second constraint that adds nothing the two are merged into a copy. Both draw
// the same values from the same random stream, before and after an edit, whatever the
// variable's type, the order of its limits (the variables they refer to are drawn in the
// order of the merge) and however its holders were set.
TEST_F(VariableTest, OneConstraintDrawsAsItsMergedCopy) {
  struct Row {
    const char* name;
    QString var;  // N, with "%1" where the second constraint goes
    std::function<void(TKRVConstraint&)> edit;
  };
  const QString limitsLowerFirst = R"(<limits><limit type="ge">~A</limit><limit type="le">~B+50</limit></limits>)";
  const QString limitsUpperFirst = R"(<limits><limit type="le">~B+50</limit><limit type="ge">~A</limit></limits>)";
  const auto integer = [](const QString& constraint) {
    return R"(<var name="N" type="int"><constraint>)" + constraint + "</constraint>%1</var>";
  };
  const std::vector<Row> rows{
      {"lower limits first, a bound edited", integer(limitsLowerFirst),
       [](TKRVConstraint& c) { c.GetLimit(1).Bound.SetText("~B+5"); }},
      {"upper limit first, its type changed", integer(limitsUpperFirst),
       [](TKRVConstraint& c) { c.GetLimit(0).SetLimitType(TKRVLimitType::Lt); }},
      {"a bound assigned over by a holder without its options", integer(limitsLowerFirst),
       [this](TKRVConstraint& c) { c.GetLimit(0).Bound = TKRVExpression(&problem, ""); }},
      {"a bound assigned the options of another", integer(limitsLowerFirst),
       [this](TKRVConstraint& c) { c.GetLimit(0).Bound.Assign(TKRVExpression::CreateDefault(&problem)); }},
      {"inclusions and exclusions, one added",
       integer(R"(<incl><expr>~A</expr><expr>4</expr><expr>~B</expr></incl><excl><expr>4</expr></excl>)"),
       [](TKRVConstraint& c) { c.AddExclusion("~A"); }},
      {"prime, the rule dropped",
       integer(R"(<limits><limit type="ge">2</limit><limit type="le">~B+30</limit></limits><excl><expr>~A</expr></excl>)")
           .replace("<constraint>", R"(<constraint prime="1">)"),
       [](TKRVConstraint& c) { c.SetPrime(false); }},
      {"relative prime, its number edited",
       integer(R"(<limits><limit type="ge">2</limit><limit type="le">60</limit></limits><rprime>~A+1</rprime>)"),
       [](TKRVConstraint& c) { c.RelativePrime.SetText("~B"); }},
      {"an empty bound, a limit added", integer(R"(<limits><limit type="ge"></limit><limit type="le">3</limit></limits>)"),
       [](TKRVConstraint& c) { c.AddLimit(TKRVLimitType::Ge, "~A-5", 0); }},
      {"real", R"(<var name="N" type="real"><constraint><limits><limit type="gt">~A</limit><limit type="lt">~A+1</limit>)"
               R"(</limits></constraint>%1</var>)",
       [](TKRVConstraint& c) { c.GetLimit(1).Bound.SetText("~A+2"); }},
      {"text", R"(<var name="N" type="text"><constraint><incl><expr>'a'</expr><expr>'b'</expr><expr>'c'</expr></incl>)"
               R"(<excl><expr>'a'</expr></excl></constraint>%1</var>)",
       [](TKRVConstraint& c) { c.GetExclusion(0).SetText("'B'"); }},
      {"math", R"(<var name="N" type="math"><constraint><incl><expr>~A</expr><expr>x+~B</expr></incl></constraint>%1</var>)",
       [](TKRVConstraint& c) { c.AddInclusion("~A-~B"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto draws = [&](const char* beside) {
      Load(row.var.arg(QLatin1String(beside)) +
           R"(<var name="A" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">9</limit></limits></constraint></var>)"
           R"(<var name="B" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">20</limit></limits></constraint></var>)");
      SeedRandom(3);
      std::string out;
      for (int i = 0; i < 20; ++i) {
        if (i == 10) row.edit(Var("N").GetConstraint(0));
        GenerateValues(problem);
        out += Shown("N") + " " + Shown("A") + " " + Shown("B") + "|";
      }
      return out;
    };
    EXPECT_EQ(draws(""), draws("<constraint/>"));
  }
}

// Bounds, inclusions and exclusions written as fixed values are read once and kept
// with the merged constraint; editing their texts must still change the draw.
TEST_F(VariableTest, KeptFixedValuesFollowEditedTexts) {
  Load(R"(<var name="I" type="int"><constraint><limits><limit type="ge">3</limit><limit type="le">3</limit></limits></constraint></var>)"
       R"(<var name="P" type="int"><constraint><limits><limit type="ge">2</limit><limit type="le">12</limit></limits>)"
       R"(<rprime>30</rprime><excl><expr>7</expr></excl></constraint></var>)"
       R"(<var name="T" type="text"><constraint><incl><expr>'a'</expr><expr>'b'</expr></incl><excl><expr>'a'</expr></excl></constraint></var>)"
       R"(<var name="N" type="int"><constraint><incl><expr>4</expr><expr>~I</expr></incl><excl><expr>4</expr></excl></constraint></var>)");
  const auto generated = [this] {
    GenerateValues(problem);
    return Shown("I") + " " + Shown("P") + " " + Shown("T") + " " + Shown("N");
  };
  for (int i = 0; i < 3; ++i) ASSERT_EQ(generated(), "3 11 b 3");
  Var("I").GetConstraint(0).GetLimit(0).Bound.SetText("5");
  Var("I").GetConstraint(0).GetLimit(1).Bound.SetText("5");
  Var("P").GetConstraint(0).RelativePrime.SetText("2");
  Var("P").GetConstraint(0).GetExclusion(0).SetText("1");
  Var("P").GetConstraint(0).GetLimit(1).Bound.SetText("3");
  Var("T").GetConstraint(0).GetExclusion(0).SetText("'b'");
  Var("N").GetConstraint(0).GetExclusion(0).SetText("5");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(generated(), "5 3 a 4");
}

// The bounds of fixed limits are kept between generations for the spacing of the
// variable's numbers: a format with more decimals, or another type, narrows them anew.
TEST_F(VariableTest, KeptBoundsFollowTheSpacingOfTheFormat) {
  Load(R"(<var name="R" type="real" format="-.#"><constraint><limits><limit type="gt">1</limit>)"
       R"(<limit type="lt">1.015</limit></limits></constraint></var>)");
  const std::string conflict = "!ERROR Maximum and minimum constraints conflict for variable <R>";
  const auto generated = [this] {
    GenerateValues(problem);
    return Shown("R");
  };
  for (int i = 0; i < 2; ++i) ASSERT_EQ(generated(), conflict);
  Var("R").SetFormat("-.###");
  for (int i = 0; i < 2; ++i) ASSERT_NE(generated(), conflict);
  Var("R").SetFormat("-.#");
  EXPECT_EQ(generated(), conflict);
  Var("R").SetVarType(TKRVVarType::Integer);
  EXPECT_EQ(generated(), conflict);
  Var("R").GetConstraint(0).GetLimit(0).Bound.SetText("0");
  Var("R").GetConstraint(0).GetLimit(1).Bound.SetText("2");
  EXPECT_EQ(generated(), "1.0");
}

// Lists of fixed values are picked from what is kept with the merged constraint; the
// same lists with entries that must be evaluated at every pick draw alike, from the same
// random stream, the exclusions and the group's exclusion check included.
TEST_F(VariableTest, FixedListsDrawAsEvaluatedLists) {
  const auto draws = [this](const QString& b, const QString& y, const QString& three) {
    Load(R"(<var name="I" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">9</limit></limits></constraint></var>)"
         R"(<var name="T" type="text" group="G"><constraint><incl><expr>'a'</expr><expr>)" + b +
         R"(</expr><expr>'c'</expr><expr>'D'</expr></incl><excl><expr>'d'</expr></excl></constraint></var>)"
         R"(<var name="U" type="text" group="g"><constraint><incl><expr>'x'</expr><expr>)" + y +
         R"(</expr><expr>'z'</expr><expr>'w'</expr><expr>'v'</expr></incl><excl><expr>'Z'</expr></excl></constraint></var>)"
         R"(<var name="E" type="int" group="H"><constraint><incl><expr>2</expr><expr>)" + three +
         R"(</expr><expr>5</expr><expr>~I</expr></incl><excl><expr>)" + three + R"(</expr></excl></constraint></var>)"
         R"(<var name="F" type="int" format="#,###" group="H"><constraint><incl><expr>)" + three + R"(</expr><expr>2000</expr>)"
         R"(<expr>3000</expr><expr>4000</expr></incl><excl><expr>)" + three + R"(</expr></excl></constraint></var>)"
         R"(<var name="P" type="int"><constraint><limits><limit type="ge">2</limit><limit type="le">60</limit></limits>)"
         R"(<rprime>6</rprime></constraint></var>)");
    SeedRandom(5);
    std::string out;
    for (int i = 0; i < 60; ++i) {
      GenerateValues(problem);
      for (const char* name : {"T", "U", "E", "F", "P"}) out += Shown(name) + "|";
      out += "\n";
    }
    return out;
  };
  const std::string fixed = draws("'b'", "'y'", "3");
  EXPECT_EQ(fixed, draws("'b'+''", "'y'+''", "1+2"));
  for (const char* drawn : {"a|x|", "b|y|", "|@CNUM{3000}|", "|@CNUM{4000}|"}) {
    EXPECT_NE(fixed.find(drawn), std::string::npos) << drawn;
  }
  // The kept texts follow the variable's format.
  Var("F").SetFormat("#");
  std::set<std::string> shown;
  for (int i = 0; i < 40; ++i) {
    GenerateValues(problem);
    shown.insert(Shown("F"));
  }
  EXPECT_EQ(shown, (std::set<std::string>{"3000", "4000"}));
  // A group's choice that the exclusions remove fails at every pass.
  Load(R"(<var name="T" type="text" group="G"><constraint><incl><expr>'a'</expr></incl></constraint></var>)"
       R"(<var name="U" type="text" group="g"><constraint><incl><expr>'Z'</expr><expr>'q'</expr></incl><excl><expr>'z'</expr></excl></constraint></var>)"
       R"(<var name="E" type="int" group="H"><constraint><incl><expr>3</expr></incl></constraint></var>)"
       R"(<var name="F" type="int" group="H"><constraint><incl><expr>3</expr><expr>4</expr></incl><excl><expr>3</expr></excl></constraint></var>)");
  EXPECT_EQ(GenerateValues(problem), 50);
  const QString log = problem.ActivityLog().join('\n');
  EXPECT_TRUE(log.contains("Value for <U> determined by groupId is excluded base on exclusion list")) << log.toStdString();
  EXPECT_TRUE(log.contains("Value for <F> determined by groupId is excluded based on exclusion list")) << log.toStdString();
}

// A group's later variable draws its own pick and checks its limits before taking the
// group's position, whether its list holds fixed values or evaluated ones; "gt 3" after
// "ge 3" leaves 3 in the drawn range for the limit check to reject.
TEST_F(VariableTest, GroupFollowerChecksItsOwnPickFirst) {
  const auto draws = [this](const QString& three) {
    Load(R"(<var name="A" type="int" group="K"><constraint><incl><expr>4</expr><expr>5</expr></incl></constraint></var>)"
         R"(<var name="B" type="int" group="K"><constraint><limits><limit type="ge">3</limit><limit type="gt">3</limit>)"
         R"(</limits><incl><expr>)" + three + R"(</expr><expr>6</expr></incl></constraint></var>)");
    SeedRandom(3);
    std::string out;
    for (int i = 0; i < 20; ++i) {
      out += std::to_string(GenerateValues(problem)) + ":" + Shown("A") + "|" + Shown("B") + "\n";
    }
    return out;
  };
  // The passes a generation takes count B's own picks of 3 that failed.
  const std::string fixed = draws("3");
  EXPECT_EQ(fixed, draws("1+2"));
  EXPECT_EQ(fixed.find("4|"), std::string::npos) << fixed;
}

// A bound or listed value that is nothing but a reference to a number variable is read
// from the variable once the expression was evaluated; it must give what evaluating it
// gives, failures, renames and objects of other kinds under the name included.
TEST_F(VariableTest, ReferencedNumbersReadAsTheirExpressionsEvaluate) {
  Load(R"(<var name="A" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">9</limit></limits></constraint></var>)"
       R"(<var name="R" type="real" format="$#,###.##"><constraint><limits><limit type="ge">1000</limit>)"
       R"(<limit type="le">2000</limit></limits></constraint></var>)"
       R"(<var name="S" type="int"><constraint><incl><expr>1</expr></incl></constraint></var>)"
       R"(<var name="F" type="int"><constraint><cond>~S=1</cond><incl><expr>5</expr></incl></constraint></var>)"
       R"(<var name="T" type="text"><constraint><incl><expr>'x'</expr></incl></constraint></var>)"
       R"(<var name="B" type="int"><constraint><incl><expr>~A</expr></incl></constraint></var>)"
       R"(<var name="L" type="real" format="-.##"><constraint><limits><limit type="ge">~R</limit>)"
       R"(<limit type="le">~R</limit></limits></constraint></var>)"
       R"(<var name="U" type="real"><constraint><incl><expr>~R</expr></incl></constraint></var>)"
       R"(<var name="E" type="int"><constraint><limits><limit type="ge">~F</limit><limit type="le">9</limit></limits></constraint></var>)");
  for (int i = 0; i < 3; ++i) {
    GenerateValues(problem);
    ASSERT_EQ(Shown("B"), Shown("A"));
    // A value picked from a reference reads the referenced unformatted value as its own.
    ASSERT_EQ(Evaluate("~U", true), Evaluate("~R", true));
    ASSERT_NE(Evaluate("~U", true), Evaluate("~R", false));
    ASSERT_EQ(Var("L").GetValue().toDouble(), Var("R").GetValue().toDouble());
    ASSERT_GE(Var("E").GetValue().toDouble(), 5);
  }
  const auto evaluationError = [this](const QString& text) {
    try {
      TKRVExpression(&problem, text).Evaluate();
    } catch (const std::exception& e) {
      return "!ERROR " + ExceptionMessage(e).toStdString();
    }
    return std::string("no error");
  };
  Var("S").GetConstraint(0).GetInclusion(0).SetText("2");
  GenerateValues(problem);
  const std::string failed = Shown("E");
  EXPECT_EQ(failed, evaluationError("~F"));
  EXPECT_EQ(failed, "!ERROR Error evaluating expression: ~F\r\nConstraint not set for variable F");
  // A rename takes the references along: they read the variable under its new name.
  Var("A").SetName("A2");
  GenerateValues(problem);
  EXPECT_EQ(Shown("B"), Shown("A2"));
  Var("A2").SetName("A");
  GenerateValues(problem);
  EXPECT_EQ(Shown("B"), Shown("A"));
  // A variable gone, and another that takes its name, are read as they are now.
  problem.ObjectManager().DeleteObject("A");
  GenerateValues(problem);
  EXPECT_EQ(Shown("B"), "!ERROR Error evaluating expression: ~A\r\nVariable <A> does not exist.");
  Var("T").SetName("A");
  GenerateValues(problem);
  EXPECT_EQ(Shown("B"), "!ERROR Variable type doesn't match constraints");
}

// Comparisons and arithmetic of referenced numbers run compiled from their second
// evaluation on, reading the variables' numbers directly. Each must give what a first
// evaluation gives (a walk of a fresh tree): value, kind and message, also after the
// referenced variables are renamed, replaced, retyped or deleted.
TEST_F(VariableTest, CompiledReferencesGiveWhatTheWalkGives) {
  Load(R"(<var name="A" type="int"><constraint><incl><expr>4</expr></incl></constraint></var>)"
       R"(<var name="R" type="real" format="$#,###.##"><constraint><incl><expr>1234.5</expr></incl></constraint></var>)"
       R"(<var name="Z" type="int"><constraint><incl><expr>0</expr></incl></constraint></var>)"
       R"(<var name="T" type="text"><constraint><incl><expr>'a'</expr></incl></constraint></var>)"
       R"(<var name="C" type="int"><constraint><incl><expr>~C</expr></incl></constraint></var>)");
  const QStringList texts = {
      "~A<>0",          "~A=4",          "~A>=4.0000000001", "~A+1000",       "-~A<~Z",     "~A/~Z",
      "~A/~Z>1",        "~R=1234.5",     "~R>1234.5",        "~R*2",          "~R=1234.500000001",
      "~R*1=1234.500000001", "~R*1=~R*1.000000001", "~A>~R", "~T='A'",        "~T<>0",      "~T+1",
      "~A.unf=4",       "~NOPE<>0",      "~C>0",             "~A=~A",         "sqrt(~A)<=2", "~Z<>0",
  };
  const auto outcome = [](TKRVExpression& holder) {
    try {
      const Variant value = holder.Evaluate();
      return VarKindName(value.kind()).toStdString() + ":" + ValueText(value).toStdString();
    } catch (const std::exception& e) {
      return "!ERROR " + ExceptionMessage(e).toStdString();
    }
  };
  std::vector<TKRVExpression> kept;
  for (const QString& text : texts) kept.emplace_back(&problem, text);
  const auto compare = [&](const char* state) {
    for (std::size_t i = 0; i < kept.size(); ++i) {
      TKRVExpression fresh(&problem, texts[i]);
      const std::string walked = outcome(fresh);
      for (int evaluation = 1; evaluation <= 3; ++evaluation) {
        EXPECT_EQ(outcome(kept[i]), walked) << texts[i].toStdString() << " " << state << ", evaluation " << evaluation;
      }
    }
  };
  compare("as loaded");
  EXPECT_EQ(outcome(kept[0]), "Boolean:True");
  EXPECT_EQ(outcome(kept[4]), "Boolean:True");
  Var("A").SetName("A2");
  compare("with A renamed");
  Var("T").SetName("A");
  compare("with a text variable named A");
  Var("A").SetName("T");
  Var("A2").SetName("A");
  compare("with A named back");
  Var("A").SetVarType(TKRVVarType::Text);
  compare("with A a text variable");
  Var("A").SetVarType(TKRVVarType::Real);
  compare("with A a real variable");
  problem.ObjectManager().DeleteObject("R");
  compare("with R deleted");
  EXPECT_EQ(outcome(kept[7]), "!ERROR Error evaluating expression: ~R=1234.5\r\nVariable <R> does not exist.");
}

// A condition is evaluated at every draw; compiled, it still follows the edits of its
// own text and the values and names of the variables it reads.
TEST_F(VariableTest, ConditionsFollowTheirTextsAndTheVariablesTheyRead) {
  Load(R"(<var name="S" type="int"><constraint><incl><expr>1</expr></incl></constraint></var>)"
       R"(<var name="N" type="int"><constraint><incl><expr>10</expr></incl></constraint>)"
       R"(<constraint><cond>~S*2&lt;&gt;2</cond><incl><expr>20</expr></incl></constraint></var>)");
  const auto generated = [this] {
    GenerateValues(problem);
    return Shown("N");
  };
  for (int i = 0; i < 3; ++i) ASSERT_EQ(generated(), "10");
  Var("S").GetConstraint(0).GetInclusion(0).SetText("2");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(generated(), "20");
  Var("N").GetConstraint(1).Condition.SetText("~S*2>4");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(generated(), "10");
  Var("S").GetConstraint(0).GetInclusion(0).SetText("3");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(generated(), "20");
  Var("S").SetName("S2");  // the condition follows the rename
  EXPECT_EQ(Var("N").GetConstraint(1).Condition.Text(), "~S2*2>4");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(generated(), "20");
  problem.ObjectManager().DeleteObject("S2");
  EXPECT_EQ(generated(),
            "!ERROR Constraint(2) error for variable N - Constraint conditional error: "
            "Error evaluating expression: ~S2*2>4\r\nVariable <S2> does not exist.");
}

// What a generation keeps of a variable between generations (its merged constraint,
// compiled bounds, the variables its references found) must follow every edit of the
// exercise: the draw after an edit is the one a freshly read exercise makes, whether the
// builder generates again (values kept aside) or the player asks for a similar exercise.
TEST_F(VariableTest, KeptGenerationFollowsEditsBetweenGenerations) {
  const QString reader = R"(<var name="N" type="int"><constraint><limits><limit type="ge">~A</limit>)"
                         R"(<limit type="le">~A</limit></limits></constraint></var>)";
  const QString readA = R"(<var name="A" type="int"><constraint><incl><expr>5</expr></incl></constraint></var>)" + reader;
  const auto addVariable = [this](const QString& name, const QString& inclusion) {
    auto& variable = dynamic_cast<TKRVVariable&>(*problem.ObjectManager().NewVariable(name));
    auto constraint = std::make_unique<TKRVConstraint>(&problem);
    constraint->AddInclusion(inclusion);
    variable.AddConstraint(std::move(constraint));
  };
  // Two constraints draw from a copy merged from their texts.
  const QString readAMerged = R"(<var name="A" type="int"><constraint><incl><expr>5</expr></incl></constraint></var>)"
                              R"(<var name="N" type="int"><constraint><limits><limit type="ge">~A</limit>)"
                              R"(<limit type="le">~A</limit></limits></constraint>)"
                              R"(<constraint><excl><expr>99</expr></excl></constraint></var>)";
  // A constraint under a condition is confirmed at every draw.
  const QString readAUnderCondition =
      R"(<var name="A" type="int"><constraint><incl><expr>5</expr></incl></constraint></var>)"
      R"(<var name="N" type="int"><constraint><cond>~A&gt;0</cond><incl><expr>~A</expr></incl></constraint></var>)";
  const std::string missingA = "!ERROR Error evaluating expression: ~A\r\nVariable <A> does not exist.";
  struct Row {
    const char* edit;
    QString objects;
    std::string before;  // N before the edit
    std::function<void()> apply;
    std::string after;
  };
  const std::vector<Row> rows{
      {"read variable's constraint edited", readA, "5", [&] { Var("A").GetConstraint(0).GetInclusion(0).SetText("6"); },
       "6"},
      {"reader's bounds edited", readA, "5",
       [&] {
         Var("N").GetConstraint(0).GetLimit(0).Bound.SetText("~A+1");
         Var("N").GetConstraint(0).GetLimit(1).Bound.SetText("~A+1");
       },
       "6"},
      {"condition set on the reader's constraint", readA, "5",
       [&] { Var("N").GetConstraint(0).Condition.SetText("~A>5"); }, "!ERROR Constraint not set for variable N"},
      {"reader's limit made strict", readA, "5",
       [&] { Var("N").GetConstraint(0).GetLimit(0).SetLimitType(TKRVLimitType::Gt); },
       "!ERROR Maximum and minimum constraints conflict for variable <N>"},
      {"merged reader's bounds edited", readAMerged, "5",
       [&] {
         Var("N").GetConstraint(0).GetLimit(0).Bound.SetText("~A+1");
         Var("N").GetConstraint(0).GetLimit(1).Bound.SetText("~A+1");
       },
       "6"},
      {"inclusion edited under a condition that still holds", readAUnderCondition, "5",
       [&] { Var("N").GetConstraint(0).GetInclusion(0).SetText("~A*2"); }, "10"},
      {"merged reader's exclusion edited", readAMerged, "5", [&] { Var("N").GetConstraint(1).GetExclusion(0).SetText("5"); },
       "!ERROR Could not find a valid random value for <N> given its constraints"},
      {"reader's constraint replaced", readA, "5",
       [&] {
         Var("N").ClearConstraints();
         auto constraint = std::make_unique<TKRVConstraint>(&problem);
         constraint->AddInclusion("~A*3");
         Var("N").AddConstraint(std::move(constraint));
       },
       "15"},
      {"read variable renamed", readA, "5", [&] { Var("A").SetName("B"); }, "5"},
      {"read variable renamed, another takes its name", readA, "5",
       [&] {
         Var("A").SetName("B");
         addVariable("A", "7");
       },
       "5"},
      {"read variable deleted", readA, "5", [&] { problem.ObjectManager().DeleteObject("A"); }, missingA},
      {"read variable deleted and made again", readA, "5",
       [&] {
         problem.ObjectManager().DeleteObject("A");
         addVariable("A", "9");
       },
       "9"},
      {"read variable added", reader, missingA, [&] { addVariable("A", "8"); }, "8"},
      {"variable added before the reader", readA, "5",
       [&] {
         auto& added = dynamic_cast<TKRVVariable&>(*problem.ObjectManager().NewVariable("C", problem.FindObject("N")));
         auto constraint = std::make_unique<TKRVConstraint>(&problem);
         constraint->AddLimit(TKRVLimitType::Ge, "~A");
         constraint->AddLimit(TKRVLimitType::Le, "~A");
         added.AddConstraint(std::move(constraint));
       },
       "5"},
  };
  const std::vector<std::pair<const char*, std::function<void()>>> entries{
      {"builder", [this] { problem.ObjectManager().GenerateValues(); }},
      {"similar exercise", [this] { GenerateValues(problem); }},
  };
  for (const auto& [entry, generate] : entries) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(entry) + ": " + row.edit);
      Load(row.objects);
      for (int i = 0; i < 2; ++i) {
        generate();
        ASSERT_EQ(Shown("N"), row.before);
      }
      row.apply();
      for (int i = 0; i < 2; ++i) {
        generate();
        EXPECT_EQ(Shown("N"), row.after);
      }
    }
  }
}

// Conditions and bounds of real arithmetic on referenced numbers are computed from the
// variables' numbers once compiled; they must give what evaluating them gives: formatted
// numbers compared by their own tolerance, variables not drawn yet, failures and values
// that are no numbers included.
TEST_F(VariableTest, ComputedConditionsAndBoundsGiveWhatEvaluatingGives) {
  const char* conditions[] = {"~A>4",   "~A*2-1>=~L", "~X=1.000000005*1", "-~A<-4", "abs(~A-5)<=2",
                              "~A/0>1", "~T>1",       "~A^0.5>2"};
  for (const char* condition : conditions) {
    Load(QString(R"(<var name="A" type="int"><constraint><limits><limit type="ge">1</limit>)"
                 R"(<limit type="le">9</limit></limits></constraint></var>)"
                 R"(<var name="X" type="real" format="#.##"><constraint><incl><expr>1</expr></incl></constraint></var>)"
                 R"(<var name="T" type="text"><constraint><incl><expr>'x'</expr></incl></constraint></var>)"
                 R"(<var name="V" type="int"><constraint><incl><expr>1</expr></incl></constraint>)"
                 R"(<constraint><cond>%1</cond><incl><expr>2</expr></incl></constraint></var>)"
                 R"(<var name="W" type="int"><constraint><limits><limit type="ge">~A*10+~L</limit>)"
                 R"(<limit type="le">~A*10+~L</limit></limits></constraint></var>)"
                 R"(<var name="L" type="int"><constraint><limits><limit type="ge">1</limit>)"
                 R"(<limit type="le">9</limit></limits></constraint></var>)")
             .arg(QString(condition).toHtmlEscaped()));
    for (int i = 0; i < 20; ++i) {
      GenerateValues(problem);
      std::string expected;
      try {
        expected = TKRVExpression(&problem, condition).Evaluate().toBool() ? "2" : "1";
      } catch (const std::exception& e) {
        expected =
            "!ERROR Constraint(2) error for variable V - Constraint "
            "conditional error: " +
            ExceptionMessage(e).toStdString();
      }
      ASSERT_EQ(Shown("V"), expected) << condition;
      const double a = Var("A").GetValue().toDouble();
      ASSERT_EQ(Var("W").GetValue().toDouble(), a * 10 + Var("L").GetValue().toDouble()) << condition;
    }
  }
}

// An integer variable's number is its shown text read back as the exercise reads
// numbers, to the bit, under formats of plain digits and others alike.
TEST_F(VariableTest, IntegerNumberIsItsShownTextReadBack) {
  for (const char* format : {"#", "-", "###", "#,###", "$#", "(#)", "#.##", "#.##E"}) {
    Load(QString(R"(<var name="V" type="int" format="%1"><constraint><limits><limit type="ge">-2000</limit>)"
                 R"(<limit type="le">2000</limit></limits></constraint></var>)"
                 R"(<var name="P" type="int" format="%1"><constraint><limits><limit type="ge">-30</limit>)"
                 R"(<limit type="le">3000</limit></limits><rprime>6</rprime></constraint></var>)"
                 // Just below 1e15 the rounding step can show in the last digit.
                 R"(<var name="B" type="int" format="%1"><constraint><limits><limit type="ge">999999999999990</limit>)"
                 R"(<limit type="le">1000000000000000</limit></limits></constraint></var>)")
             .arg(format));
    for (int i = 0; i < 200; ++i) {
      GenerateValues(problem);
      for (const char* name : {"V", "P", "B"}) {
        const Variant value = Var(name).GetValue();
        const double readBack = problem.StrToNumber(ValueText(value));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(value.toDouble()), std::bit_cast<std::uint64_t>(readBack))
            << format << " " << name << " " << ValueText(value).toStdString();
      }
    }
  }
}

// A listed value read from another variable is shown as that variable shows it at every
// generation, while the variable remembers the texts of the numbers it listed before:
// many numbers, far apart, negative and with decimals.
TEST_F(VariableTest, ListedNumbersShowTheNumberReadNow) {
  Load(R"(<var name="I" type="int"><constraint><limits><limit type="ge">-700</limit><limit type="le">700</limit></limits></constraint></var>)"
       R"(<var name="B" type="int"><constraint><incl><expr>~I</expr></incl></constraint></var>)"
       R"(<var name="R" type="real" format="-.##"><constraint><limits><limit type="ge">-3</limit><limit type="le">3</limit></limits></constraint></var>)"
       R"(<var name="C" type="real" format="-.##"><constraint><incl><expr>~R</expr></incl></constraint></var>)");
  for (int i = 0; i < 400; ++i) {
    GenerateValues(problem);
    ASSERT_EQ(Shown("B"), Shown("I"));
    ASSERT_EQ(Shown("C"), Shown("R"));
  }
}

TEST_F(VariableTest, GroupOfUnequalSizeIsFatal) {
  Load(R"(<var name="V1" type="text" group="G"><constraint><incl><expr>'a'</expr><expr>'b'</expr><expr>'c'</expr></incl></constraint></var>)"
       R"(<var name="V3" type="text" group="G"><constraint><incl><expr>'x'</expr><expr>'y'</expr></incl></constraint></var>)");
  EXPECT_EQ(GenerateValues(problem), 1);  // a fatal failure ends the passes at once
  EXPECT_TRUE(problem.ActivityLog().isEmpty());
  // Values are left reset: read in order, the group's first variable records its pick.
  EXPECT_NE(Shown("V1").find("!ERROR"), 0u);
  EXPECT_EQ(Shown("V3"), "!ERROR Inclusion set for <V3> does not have same amount of items as others in same group.");
}

TEST_F(VariableTest, AlternateVersionsTakeTheFixedEntry) {
  Load(R"(<var name="V1" type="int"><constraint><incl><expr>1</expr></incl></constraint>)"
       R"(<initvalues><expr>10</expr><expr>20</expr><expr>30</expr></initvalues></var>)"
       R"(<var name="V2" type="int"><constraint><limits><limit type="lt">15</limit></limits></constraint>)"
       R"(<initvalues><expr>10</expr><expr>20</expr><expr>30</expr></initvalues></var>)");
  problem.SetUseIV(1);
  EXPECT_EQ(Shown("V1"), "20");
  EXPECT_EQ(Shown("V2"), "!ERROR Variable <V2> range was exceeded.");
}

// A value passes its limits when it passes every one, whatever their order: an alternate
// version's value is checked against them as it stands.
TEST_F(VariableTest, AlternateVersionMustPassEveryLimit) {
  const struct {
    const char* limits;
    const char* value;
    const char* shown;
  } cases[] = {
      {R"(<limit type="ge">1</limit><limit type="ge">5</limit><limit type="le">20</limit>)", "4", nullptr},
      {R"(<limit type="ge">5</limit><limit type="ge">1</limit><limit type="le">20</limit>)", "4", nullptr},
      {R"(<limit type="gt">4</limit><limit type="ge">2</limit><limit type="le">20</limit>)", "4", nullptr},
      {R"(<limit type="ge">2</limit><limit type="gt">4</limit><limit type="le">20</limit>)", "5", "5"},
      {R"(<limit type="ge">1</limit><limit type="le">20</limit><limit type="lt">10</limit>)", "10", nullptr},
      {R"(<limit type="ge">1</limit><limit type="lt">10</limit><limit type="le">20</limit>)", "9", "9"},
      {R"(<limit type="ge">1</limit><limit type="le">8</limit><limit type="lt">10</limit>)", "9", nullptr},
      {R"(<limit type="ge">5</limit><limit type="le">5</limit>)", "5", "5"},
  };
  for (const auto& c : cases) {
    Load(QStringLiteral(R"(<var name="V" type="int"><constraint><limits>%1</limits></constraint>)"
                        R"(<initvalues><expr>0</expr><expr>%2</expr></initvalues></var>)")
             .arg(c.limits, c.value));
    problem.SetUseIV(1);
    EXPECT_EQ(Shown("V"), c.shown ? std::string(c.shown) : "!ERROR Variable <V> range was exceeded.") << c.limits;
  }
}

TEST_F(VariableTest, GenerationMessages) {
  const struct {
    const char* constraint;
    const char* message;
  } cases[] = {
      {R"(<limits><limit type="ge">5</limit><limit type="le">3</limit></limits>)",
       "Maximum and minimum constraints conflict for variable <V1>"},
      {R"(<cond>1=2</cond><limits><limit type="ge">5</limit></limits>)", "Constraint not set for variable V1"},
      {R"(<limits><limit type="ge">1</limit><limit type="le">2</limit></limits><excl><expr>1</expr><expr>2</expr></excl>)",
       "Could not find a valid random value for <V1> given its constraints"},
      {R"(<limits><limit type="le">10</limit></limits>)",
       "Could not find a valid random value for <V1> given its constraints"},
      {R"(<limits><limit type="ge">10</limit></limits><rprime>6</rprime>)",
       "Could not find a valid random value for <V1> given its constraints"},
      {R"(<limits><limit type="ge">24</limit><limit type="le">24</limit></limits><rprime>6</rprime>)",
       "Could not find a relative prime given the constraints."},
      {R"(<limits><limit type="ge">1</limit><limit type="le">3</limit></limits><incl><expr>5</expr></incl>)",
       "Could not find acceptable value from inclusion list for variable <V1>"},
      // gt 3 after ge 3 leaves the lower bound at 3, which the gt limit then rejects.
      {R"(<limits><limit type="ge">3</limit><limit type="gt">3</limit><limit type="le">3</limit></limits>)",
       "Variable <V1> range was exceeded."},
      // A later constraint's lower limits replace the earlier ones; its upper limits stay.
      {R"(<limits><limit type="ge">1</limit><limit type="le">3</limit></limits></constraint><constraint><limits><limit type="ge">10</limit></limits>)",
       "Maximum and minimum constraints conflict for variable <V1>"},
      {R"(<incl><expr>'abc'</expr></incl>)", "Variable type doesn't match constraints"},
      // A relative prime beyond the int range is a range error, whether drawn or picked.
      {R"(<limits><limit type="ge">1</limit><limit type="le">10</limit></limits><rprime>21474836480</rprime>)",
       "Range check error"},
      {R"(<incl><expr>7</expr></incl><rprime>21474836480</rprime>)", "Range check error"},
  };
  for (const auto& c : cases) {
    problem.Clear();
    Load(QStringLiteral(R"(<var name="V1" type="int"><constraint>%1</constraint></var>)").arg(c.constraint));
    EXPECT_EQ(Shown("V1"), std::string("!ERROR ") + c.message) << c.constraint;
  }
}

TEST_F(VariableTest, CircularReferenceFailsAndCanBeReadAgain) {
  Load(R"(<var name="V1" type="int"><constraint><incl><expr>~V1</expr></incl></constraint></var>)");
  EXPECT_NE(Shown("V1").find("Circular reference evalulating variable <V1>"), std::string::npos) << Shown("V1");
  EXPECT_NE(Shown("V1").find("Circular reference evalulating variable <V1>"), std::string::npos);
}

// Each variable reads the next: the draws nest one per link, far deeper than the stack
// allows, and still every value comes out; a cycle through such a chain stays circular.
TEST_F(VariableTest, LongChainsOfVariablesDrawWithoutOverflowingTheStack) {
  const auto chain = [](int count, const QString& last) {
    QString objects;
    for (int i = 0; i < count; ++i) {
      const QString value = i + 1 < count ? QStringLiteral("~V%1+1").arg(i + 1) : last;
      objects += QStringLiteral(R"(<var name="V%1" type="int"><constraint><incl><expr>%2</expr></incl></constraint></var>)")
                     .arg(i)
                     .arg(value);
    }
    return objects;
  };
  Load(chain(10000, "1"));
  EXPECT_EQ(Shown("V0"), "10000");
  EXPECT_EQ(Shown("V5000"), "5000");
  problem.Clear();
  Load(chain(250, "~V0"));
  EXPECT_NE(Shown("V0").find("Circular reference evalulating variable"), std::string::npos);
}

// Every variable of a cycle longer than the draws nest is reported as circular under its
// own name; a variable that only reads the cycle names one of the cycle's.
TEST_F(VariableTest, EveryVariableOfALongCycleIsCircularUnderItsOwnName) {
  constexpr int kCount = 1100;
  QString objects = R"(<var name="W" type="int"><constraint><incl><expr>~V7</expr></incl></constraint></var>)";
  for (int i = 0; i < kCount; ++i) {
    objects += QStringLiteral(R"(<var name="V%1" type="int"><constraint><incl><expr>~V%2*2-1</expr></incl>)"
                              R"(</constraint></var>)")
                   .arg(i)
                   .arg((i + 1) % kCount);
  }
  Load(objects);
  EXPECT_EQ(GenerateValues(problem), 1);
  const std::string outside = Shown("W");
  EXPECT_EQ(outside.rfind("!ERROR Circular reference evalulating variable <V", 0), 0u) << outside;
  for (int i = 0; i < kCount; ++i) {
    const std::string expected = QStringLiteral("!ERROR Circular reference evalulating variable <V%1>").arg(i).toStdString();
    ASSERT_EQ(Shown(QStringLiteral("V%1").arg(i)), expected);
  }
  // A new pass draws anew: with the cycle broken, every value comes out.
  Var("V1099").GetConstraint(0).GetInclusion(0).SetText("1");
  EXPECT_EQ(GenerateValues(problem), 1);
  EXPECT_EQ(Shown("V0"), "1");
  EXPECT_EQ(Shown("W"), "1");
}

// A cycle is reported once, by the variable whose draw found it, in the message of the
// variable read twice, not wrapped in a message of every link.
TEST_F(VariableTest, CycleIsLoggedOnceAtOnce) {
  Load(R"(<var name="A" type="int"><constraint><incl><expr>1</expr></incl></constraint></var>)"
       R"(<var name="V1" type="int"><constraint><limits><limit type="ge">~V2</limit></limits></constraint></var>)"
       R"(<var name="V2" type="int"><constraint><incl><expr>~V3+1</expr></incl></constraint></var>)"
       R"(<var name="V3" type="int"><constraint><cond>~V1&gt;0</cond><incl><expr>2</expr></incl></constraint></var>)");
  EXPECT_EQ(GenerateValues(problem), 1);
  ASSERT_EQ(problem.ActivityLog().size(), 1);
  EXPECT_TRUE(problem.ActivityLog()[0].endsWith("Error in variable <V1>: Circular reference evalulating variable <V1>"))
      << problem.ActivityLog()[0].toStdString();
}

TEST_F(VariableTest, FailingPassesAreLoggedAfterFiftyRounds) {
  Load(R"(<var name="V1" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">2</limit></limits>)"
       R"(<excl><expr>1</expr><expr>2</expr></excl></constraint></var>)");
  // How long the fifty passes take is measured by bench_var_generate (AlwaysFailingVariable).
  EXPECT_EQ(GenerateValues(problem), 50);
  ASSERT_EQ(problem.ActivityLog().size(), 1);
  EXPECT_TRUE(problem.ActivityLog()[0].endsWith(
      "Error in variable <V1>: Could not find a valid random value for <V1> given its constraints"));
}

TEST_F(VariableTest, FormattedTexts) {
  const struct {
    const char* variable;
    const char* shown;
  } cases[] = {
      {R"(type="int" format="#,###"><constraint><incl><expr>1234</expr></incl>)", "@CNUM{1234}"},
      {R"(type="real" format="$#.##"><constraint><incl><expr>5</expr></incl>)", "@CURR{5.00}"},
      {R"x(type="int" format="(#)"><constraint><incl><expr>-3</expr></incl>)x", "@NEGP{3}"},
      {R"(type="int" emptyexpr="7"><constraint><incl><expr>7</expr></incl>)", ""},
  };
  for (const auto& c : cases) {
    problem.Clear();
    Load(QStringLiteral(R"(<var name="V1" %1</constraint></var>)").arg(c.variable));
    EXPECT_EQ(Shown("V1"), c.shown) << c.variable;
  }
  EXPECT_EQ(Var("V1").GetPropertyText("eq"), "");
}

// References read a variable's shown text many times: what it shows follows a new
// value and the document's currency, whichever changed since the last read.
TEST_F(VariableTest, ShownTextFollowsTheValueAndTheCurrency) {
  Load(R"(<var name="A" type="real" format="$#.##"><constraint><limits><limit type="ge">1</limit>)"
       R"(<limit type="le">9</limit></limits></constraint></var>)");
  for (int seed = 1; seed <= 4; ++seed) {
    SeedRandom(seed);
    GenerateValues(problem);
    const QString value = ValueText(Var("A").GetValue());
    ASSERT_TRUE(value.startsWith(u'$')) << value.toStdString();
    const struct {
      int currency;
      std::string shown;
    } reads[] = {
        {currDollar, "@CURR{" + value.mid(1).toStdString() + "}"},
        {currDollar, "@CURR{" + value.mid(1).toStdString() + "}"},
        {currEuro, value.toStdString()},
        {currDollar, "@CURR{" + value.mid(1).toStdString() + "}"},
    };
    for (const auto& read : reads) {
      problem.SetCurrency(read.currency);
      EXPECT_EQ(Shown("A"), read.shown) << "seed " << seed << ", currency " << read.currency;
    }
  }
}

// The marked text is written over the last one's characters: every shape of number text,
// read after a value of every other shape (longer, shorter, unmarked), under the
// document's separator, currency and decimal comma, shows as marked afresh; a shown text
// a caller kept stays as it was.
TEST_F(VariableTest, MarkedTextFollowsEveryShapeAndSettingAndKeptTextsStay) {
  Load(R"(<var name="R" type="real" format="#,###.##"><constraint><incl><expr>1</expr></incl></constraint></var>)");
  struct Setting {
    const char* name;
    bool siComma;  // the separator a blank
    bool siCommaDecimal;
    int currency;
  };
  const Setting settings[] = {{"plain", false, false, currDollar},
                              {"decimal comma", false, true, currDollar},
                              {"blank separator and decimal comma", true, true, currEuro}};
  const struct {
    const char* text;
    const char* plain;
    const char* decimalComma;
    const char* blankSeparator;
  } rows[] = {
      {"1,234.5", "@CNUM{1234.5}", "@CNUM{1234.5}", "1.234.5"},
      {" ,12,345,678.25 ", "@CNUM{12345678.25}", "@CNUM{12345678.25}", "@CNUM{.12,345,678.25}"},
      {"$5.00", "@CURR{5.00}", "@CURR{5.00}", "$5.00"},
      {" $ 7 ", "@CURR{7}", "@CURR{7}", "@CNUM{$7}"},
      {"(3)", "@NEGP{3}", "@NEGP{3}", "@NEGP{3}"},
      {"  (1,5)  ", "@CNUM{(15)}", "@CNUM{(15)}", "@CNUM{(1.5)}"},
      {"(3", "(3", "(3", "(3"},
      {"1 234,5", "@CNUM{1 2345}", "@CNUM{1 2345}", "@CNUM{1234.5}"},
      {"\u20AC9", "\u20AC9", "\u20AC9", "@CURR{9}"},
      {"42", "42", "42", "42"},
  };
  TKRVVariable& r = Var("R");
  for (const Setting& setting : settings) {
    problem.SetSICommaFormatting(setting.siComma);
    problem.SetSICommaDecimal(setting.siCommaDecimal);
    problem.SetCurrency(setting.currency);
    // Twice round, so that every row follows another one: the first round writes over the
    // last marked text, the second keeps each one while the next is marked.
    QString keptShown;
    std::string keptText;
    for (int round = 0; round < 2; ++round) {
      for (const auto& row : rows) {
        r.SetValue(Variant(TKRVData(QString::fromUtf8(row.text), 1.0)));
        const char* expected =
            setting.siComma ? row.blankSeparator : setting.siCommaDecimal ? row.decimalComma : row.plain;
        const std::string expectedText = expected;
        EXPECT_EQ(r.GetFormattedText().toStdString(), expectedText) << setting.name << ", " << row.text;
        EXPECT_EQ(r.GetFormattedText().toStdString(), expectedText) << setting.name << ", " << row.text << " again";
        EXPECT_EQ(keptShown.toStdString(), keptText) << setting.name << ", kept before " << row.text;
        if (round == 1) {
          keptShown = r.GetFormattedText();
          keptText = keptShown.toStdString();
        }
      }
    }
  }
}

// A variable first read through an unformatted lookup still computes its own value
// from the shown values of the variables it refers to.
TEST_F(VariableTest, ValueDoesNotDependOnReadOrder) {
  const QString objects =
      R"(<var name="a" type="real" format="#.#"><constraint><incl><expr>1.25</expr></incl></constraint></var>)"
      R"(<var name="c" type="real" format="-.--"><constraint><incl><expr>~a*2</expr></incl></constraint></var>)";
  Load(objects);
  EXPECT_EQ(Evaluate("~c", true), "2.5");
  EXPECT_EQ(Evaluate("~c", false), "2.6");
  problem.Clear();
  Load(objects);
  EXPECT_EQ(Evaluate("~c", false), "2.6");
  EXPECT_EQ(Evaluate("~c", true), "2.5");
  EXPECT_EQ(Var("c").GetPropertyText("unf"), "2.5");
}

// A drawn whole number's unformatted text is its digits, whether it is shown bare or
// padded, drawn within limits or as a relative prime, negative or zero.
TEST_F(VariableTest, DrawnWholeNumbersAreTheirOwnUnformattedText) {
  Load(R"(<var name="D" type="int"><constraint><limits><limit type="ge">-3</limit><limit type="le">3</limit></limits></constraint></var>)"
       R"(<var name="P" type="int"><constraint><limits><limit type="ge">-40</limit><limit type="le">40</limit></limits><rprime>6</rprime></constraint></var>)"
       R"(<var name="W" type="int" format="###"><constraint><limits><limit type="ge">-9</limit><limit type="le">9</limit></limits></constraint></var>)");
  for (int seed = 1; seed <= 30; ++seed) {
    SeedRandom(seed);
    GenerateValues(problem);
    for (const QString name : {"D", "P", "W"}) {
      const QString shown = Var(name).GetFormattedText();
      EXPECT_EQ(Var(name).GetPropertyText("unf"), shown.trimmed()) << name.toStdString() << " seed " << seed;
      EXPECT_EQ(Evaluate("~" + name + ".unf*1", false), shown.trimmed().toStdString());
    }
  }
}

// A drawn real's unformatted text is the number its shown text reads back as, written
// plainly; it is the current draw's whether or not the draws before it were read.
TEST_F(VariableTest, DrawnRealsUnformattedTextIsTheCurrentDraws) {
  Load(R"(<var name="R" type="real" format="$#,###.##"><constraint><limits><limit type="ge">1</limit>)"
       R"(<limit type="le">5000</limit></limits></constraint></var>)");
  for (int seed = 1; seed <= 20; ++seed) {
    SeedRandom(seed);
    GenerateValues(problem);
    if (seed % 3 == 0) continue;  // left unread
    QString plain = ValueText(Var("R").GetValue()).remove(u'$').remove(u',').trimmed();
    while (plain.endsWith(u'0')) plain.chop(1);
    if (plain.endsWith(u'.')) plain.chop(1);
    EXPECT_EQ(Var("R").GetPropertyText("unf"), plain) << "seed " << seed;
    EXPECT_EQ(Evaluate("~R.unf", false), plain.toStdString()) << "seed " << seed;
  }
}

// Number variables write each new text in the room of their last one: the texts must be
// those a freshly loaded exercise draws with the same seed, and a value read earlier
// must keep its own text.
TEST_F(VariableTest, RedrawnTextsAreFreshTextsAndLeaveEarlierValuesAlone) {
  const QString objects =
      R"(<var name="I" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">100</limit></limits></constraint></var>)"
      R"(<var name="D" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">3</limit></limits>)"
      R"(<excl><expr>2</expr></excl></constraint></var>)"
      R"(<var name="W" type="int" format="###"><constraint><limits><limit type="ge">-99</limit><limit type="le">99</limit></limits></constraint></var>)"
      R"(<var name="R" type="real" format="$#,###.##"><constraint><limits><limit type="ge">~I</limit>)"
      R"(<limit type="lt">~I+10000</limit></limits></constraint></var>)"
      R"(<var name="P" type="int"><constraint><limits><limit type="ge">2</limit><limit type="le">500</limit></limits><rprime>30</rprime></constraint></var>)";
  Load(objects);
  std::vector<std::pair<Variant, std::u16string>> earlier;
  for (int seed = 1; seed <= 12; ++seed) {
    SeedRandom(seed);
    GenerateValues(problem);
    TKRVProblem fresh;
    fresh.LoadFromBytes(("<krv><objects>" + objects + "</objects></krv>").toUtf8());
    SeedRandom(seed);
    GenerateValues(fresh);
    for (const QString name : {"I", "D", "W", "R", "P"}) {
      const Variant value = Var(name).GetValue();
      EXPECT_EQ(ValueText(value), ValueText(dynamic_cast<TKRVVariable&>(*fresh.FindObject(name)).GetValue()))
          << name.toStdString() << " seed " << seed;
      if (seed % 2) earlier.emplace_back(value, ValueText(value).toStdU16String());
    }
  }
  for (const auto& [value, text] : earlier) EXPECT_EQ(ValueText(value).toStdU16String(), text);
}

// A drawn number is its own unformatted value; a value set over it afterwards (a
// restored state, a value set by its owner) leaves the unformatted value drawn.
TEST_F(VariableTest, ValueSetAfterTheDrawLeavesTheDrawnUnformattedValue) {
  Load(R"(<var name="I" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">100</limit></limits></constraint></var>)"
       R"(<var name="E" type="int"><constraint><incl><expr>~I</expr></incl></constraint></var>)");
  xml::Document document = xml::Document::parse(R"(<state><data value="1,234"/></state>)");
  const std::vector<std::pair<const char*, std::function<void(TKRVVariable&)>>> setters{
      {"LoadState", [&](TKRVVariable& v) { v.LoadState(document.documentElement().childElements().front()); }},
      {"SetValue", [](TKRVVariable& v) { v.SetValue(Variant(QStringLiteral("set"))); }},
  };
  for (const auto& [how, set] : setters) {
    for (const QString name : {"I", "E"}) {
      GenerateValues(problem);
      const QString drawn = Var(name).GetFormattedText();
      set(Var(name));
      EXPECT_NE(Var(name).GetFormattedText(), drawn) << how;
      EXPECT_EQ(Var(name).GetPropertyText("unf"), drawn) << how << " " << name.toStdString();
    }
  }
}

// The unformatted value a variable holds apart from its value follows every way a value
// is set or cleared: right after it, the shown and unformatted texts are those the way
// gives, and the next generation draws what a freshly loaded exercise draws. The value,
// shown and unformatted texts a caller kept before it stay as they were.
TEST_F(VariableTest, HeldUnformattedValueFollowsEverySetterAndClearer) {
  const QString objects =
      R"(<var name="I" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">100</limit></limits></constraint></var>)"
      R"(<var name="R" type="real" format="$#,###.##"><constraint><limits><limit type="ge">~I</limit>)"
      R"(<limit type="lt">~I+1000</limit></limits></constraint></var>)"
      R"(<var name="E" type="int"><constraint><incl><expr>~I</expr></incl></constraint></var>)";
  // A variable that never draws, and two that read each other: each document fails the
  // generation in its own way.
  const QString failing =
      R"(<var name="F" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">2</limit></limits>)"
      R"(<excl><expr>1</expr><expr>2</expr></excl></constraint></var>)";
  const QString cycle = R"(<var name="C1" type="int"><constraint><incl><expr>~C2</expr></incl></constraint></var>)"
                        R"(<var name="C2" type="int"><constraint><incl><expr>~C1</expr></incl></constraint></var>)";
  const auto Shown = [](TKRVVariable& v) {
    try {
      return v.GetFormattedText().toStdString();
    } catch (const std::exception& e) {
      return "!ERROR " + ExceptionMessage(e).toStdString();
    }
  };
  const auto unf = [](TKRVVariable& v) {
    try {
      return v.GetPropertyText("unf").toStdString();
    } catch (const std::exception& e) {
      return "!ERROR " + ExceptionMessage(e).toStdString();
    }
  };
  TKRVProblem other;
  other.LoadFromBytes(R"(<krv><objects><var name="I" type="int"><constraint><incl><expr>77</expr></incl></constraint></var>)"
                      R"(</objects></krv>)");
  GenerateValues(other);
  xml::Document state = xml::Document::parse(R"(<state><data value="1,234"/></state>)");
  struct Row {
    const char* way;
    QString extra;  // objects after the three
    const char* name;
    std::function<void(TKRVVariable&)> act;
    // The shown and unformatted texts after it, from the shown and unformatted texts before.
    std::function<std::pair<std::string, std::string>(const std::string&, const std::string&)> expected;
  };
  const auto unchanged = [](const std::string& shown, const std::string& unformatted) {
    return std::pair{shown, unformatted};
  };
  const auto drawnAgain = [](const std::string&, const std::string&) { return std::pair{std::string("*"), std::string("*")}; };
  // The state saved, a generation between, the state loaded: the saved value is shown, and
  // the unformatted value is the one drawn between ("*": not compared).
  const auto savedAndLoaded = [](TKRVVariable& v) {
    xml::Document saved = xml::Document::parse("<state/>");
    const xml::Element data = v.SaveState(saved.documentElement());
    SeedRandom(999);
    GenerateValues(*v.Problem());
    v.LoadState(data);
  };
  const auto loadedState = [&](TKRVVariable& v) { v.LoadState(state.documentElement().childElements().front()); };
  const std::vector<Row> rows{
      {"draw, real read unformatted", {}, "R", [](TKRVVariable&) {}, unchanged},
      {"override", {}, "R", [](TKRVVariable& v) { v.OverrideValue("7"); }, [](auto&, auto&) { return std::pair{std::string("7"), std::string("7")}; }},
      {"override longer than the room of a drawn text", {}, "R", [](TKRVVariable& v) { v.OverrideValue("-1234567890.25"); },
       [](auto&, auto&) { return std::pair{std::string("-1234567890.25"), std::string("-1234567890.25")}; }},
      {"set value over a whole number", {}, "I", [](TKRVVariable& v) { v.SetValue(Variant(QStringLiteral("set"))); },
       [](auto&, const std::string& u) { return std::pair{std::string("set"), u}; }},
      {"load state", {}, "E", [&](TKRVVariable& v) { v.LoadState(state.documentElement().childElements().front()); },
       [](auto&, const std::string& u) { return std::pair{std::string("@CNUM{1234}"), u}; }},
      {"import from another exercise", {}, "I", [&](TKRVVariable& v) { v.SetCommon(true); v.ImportValue(other); },
       [](auto&, auto&) { return std::pair{std::string("77"), std::string("77")}; }},
      {"clear", {}, "R", [](TKRVVariable& v) { v.Rerandomize(); }, drawnAgain},
      {"retype", {}, "E", [](TKRVVariable& v) { v.SetVarType(TKRVVarType::Real); v.SetVarType(TKRVVarType::Integer); }, drawnAgain},
      {"rename", {}, "R", [](TKRVVariable& v) { v.SetName("R2"); }, unchanged},
      {"failed draw", failing, "F", [](TKRVVariable&) {}, unchanged},
      {"cycle", cycle, "C1", [](TKRVVariable&) {}, unchanged},
      {"locked by a state, every value reset", {}, "I",
       [&](TKRVVariable& v) {
         loadedState(v);
         v.Problem()->ObjectManager().ResetAllValues();
       },
       [](auto&, const std::string& u) { return std::pair{std::string("@CNUM{1234}"), u}; }},
      {"locked by a state, values generated anew but for the locked", {}, "E",
       [&](TKRVVariable& v) {
         loadedState(v);
         v.Problem()->ObjectManager().GenerateValues();
       },
       [](auto&, const std::string& u) { return std::pair{std::string("@CNUM{1234}"), u}; }},
      {"locked by a state, then rerandomized", {}, "I",
       [&](TKRVVariable& v) {
         loadedState(v);
         v.Rerandomize();
       },
       drawnAgain},
      {"state saved, a generation between, state loaded", {}, "I", savedAndLoaded,
       [](const std::string& s, auto&) { return std::pair{s, std::string("*")}; }},
      {"real's state saved, a generation between, state loaded", {}, "R", savedAndLoaded,
       [](const std::string& s, auto&) { return std::pair{s, std::string("*")}; }},
  };
  for (const Row& row : rows) {
    for (int seed = 1; seed <= 4; ++seed) {
      TKRVProblem doc;
      doc.LoadFromBytes(("<krv><objects>" + objects + row.extra + "</objects></krv>").toUtf8());
      SeedRandom(seed);
      GenerateValues(doc);
      auto& v = dynamic_cast<TKRVVariable&>(*doc.FindObject(row.name));
      const std::string shownBefore = Shown(v);
      const std::string unfBefore = unf(v);
      // What a caller kept of every variable: the value and its texts, shared copies.
      std::vector<std::pair<std::vector<QString>, std::vector<std::string>>> kept;
      for (int i = 0; i < doc.ObjectManager().ObjectCount(); ++i) {
        auto& variable = dynamic_cast<TKRVVariable&>(*doc.ObjectManager().Objects(i));
        try {
          const std::vector<QString> copies{ValueText(variable.GetValue()), variable.GetFormattedText(),
                                            variable.GetPropertyText("unf")};
          std::vector<std::string> texts;
          for (const QString& copy : copies) texts.push_back(copy.toStdString());
          kept.emplace_back(copies, texts);
        } catch (const std::exception&) {
        }
      }
      row.act(v);
      auto [shown, unformatted] = row.expected(shownBefore, unfBefore);
      if (shown != "*") {
        EXPECT_EQ(Shown(v), shown) << row.way << " seed " << seed;
        if (unformatted != "*") {
          EXPECT_EQ(unf(v), unformatted) << row.way << " seed " << seed;
        }
      }
      // The next generation: a fresh exercise's values, whatever the way left behind. Each
      // document is read at once: a value drawn when read takes the next random numbers.
      const auto generated = [&](TKRVProblem& document, int generationSeed) {
        SeedRandom(generationSeed);
        GenerateValues(document);
        std::vector<std::string> texts;
        for (const QString name : {"I", "R", "E", "F", "C1", "C2"}) {
          TKRVNamedObject* object = document.FindObject(name);
          if (!object && name == "R") object = document.FindObject("R2");
          if (!object) continue;
          auto& variable = dynamic_cast<TKRVVariable&>(*object);
          texts.push_back(name.toStdString() + " " + Shown(variable) + " " + unf(variable));
        }
        return texts;
      };
      TKRVProblem fresh;
      fresh.LoadFromBytes(("<krv><objects>" + objects + row.extra + "</objects></krv>").toUtf8());
      const std::vector<std::string> expectedTexts = generated(fresh, seed + 100);
      v.Rerandomize();
      EXPECT_EQ(generated(doc, seed + 100), expectedTexts) << row.way << " seed " << seed;
      for (const auto& [copies, texts] : kept) {
        for (std::size_t i = 0; i < copies.size(); ++i) EXPECT_EQ(copies[i].toStdString(), texts[i]) << row.way;
      }
    }
  }
}

// A variable given another's content without a document of its own takes the other's
// document, and shows its numbers under that document's settings.
TEST_F(VariableTest, AssignedVariableShowsUnderTheDocumentItTook) {
  Load(R"(<var name="R" type="real" format="$#,###.##"><constraint><incl><expr>1234.5</expr></incl></constraint></var>)");
  GenerateValues(problem);
  TKRVVariable copy;
  copy.Assign(Var("R"));
  ASSERT_EQ(copy.Problem(), &problem);
  EXPECT_EQ(copy.GetFormattedText(), Var("R").GetFormattedText());
  EXPECT_TRUE(copy.GetFormattedText().startsWith(QLatin1String("@CNUM{"))) << copy.GetFormattedText().toStdString();
}

TEST_F(VariableTest, StateRestoresALockedValue) {
  Load(R"(<var name="V1" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">1000</limit></limits></constraint></var>)");
  xml::Document document = xml::Document::parse("<state/>");
  const xml::Element data = Var("V1").SaveState(document.documentElement());
  ASSERT_FALSE(data.isNull());
  const QString saved = data.attribute(u"value");
  EXPECT_EQ(saved, Var("V1").GetFormattedText());

  Var("V1").Rerandomize();
  Var("V1").LoadState(data);
  Var("V1").ResetValues();  // a restored value is locked
  EXPECT_EQ(Var("V1").GetFormattedText(), saved);
  EXPECT_EQ(Shown("V1"), saved.toStdString());
  std::string unf;
  try {
    Var("V1").GetPropertyText("unf");
  } catch (const std::exception& e) {
    unf = ExceptionMessage(e).toStdString();
  }
  EXPECT_EQ(unf, "Unformatted value was not calculated for variable: V1");
}

TEST_F(VariableTest, MathServerErrorIsAskedAgain) {
  Load(R"(<var name="M" type="math" usemma="1"><constraint><incl><expr>'x+1'</expr></incl></constraint></var>)");
  xml::Document document = xml::Document::parse(R"(<state><data value="!!Error" mmaerror="1"/></state>)");
  Var("M").LoadState(document.documentElement().childElements().front());
  EXPECT_TRUE(Var("M").MathServerError());
  EXPECT_FALSE(Var("M").Locked());
}

// A value shown in exponent form reads back as the same number when it stands in an
// expression (E alone is the constant e there), and small values keep their digits.
TEST_F(VariableTest, ExponentFormReadsBackInExpressions) {
  Load(R"(<var name="S" type="real" format="#.##E"><constraint><incl><expr>123000</expr></incl></constraint></var>)"
       R"(<var name="N" type="real" format="#.##E"><constraint><incl><expr>-123000</expr></incl></constraint></var>)"
       R"(<var name="T" type="real" format="-.##"><constraint><incl><expr>4.631/100000</expr></incl></constraint></var>)"
       R"(<var name="G" type="real" format="#.##E"><constraint><incl><expr>6.67/100000000000</expr></incl></constraint></var>)");
  EXPECT_EQ(Shown("S"), "1.23E5");
  EXPECT_EQ(Shown("G"), "6.67E-11");
  const auto number = [this](const QString& text) {
    TKRVExpression holder = TKRVExpression::CreateDefault(&problem);
    holder.SetText(text);
    return holder.Evaluate().toDouble();
  };
  EXPECT_DOUBLE_EQ(number("~S*1"), 123000);
  EXPECT_DOUBLE_EQ(number("~N*1"), -123000);
  EXPECT_DOUBLE_EQ(number("~T.unf"), 4.631e-05);
  EXPECT_DOUBLE_EQ(number("~G*1"), 6.67e-11);
  EXPECT_EQ(ExponentFreeNumberText("1.23E5"), "(1.23*10^5)");
  EXPECT_EQ(ExponentFreeNumberText("-4.631E-5"), "(-4.631/10^5)");
  EXPECT_EQ(ExponentFreeNumberText("12.5"), "12.5");
  EXPECT_EQ(ExponentFreeNumberText("E5"), "E5");
}

// Variables live in a slab of their own: those read one after the other sit side by side,
// and any may go at any time, in any document, in any order, the others keeping their
// values. Rows: variables deleted before or after a second document reads its own, copied
// into it, and the documents closed in either order (run under AddressSanitizer too).
TEST(VariableSlab, VariablesSitSideBySideAndGoInAnyOrder) {
  const auto objects = [](int count) {
    QString text;
    for (int i = 0; i < count; ++i) {
      text += QStringLiteral(R"(<var name="I%1" type="int"><constraint><limits><limit type="ge">1</limit>)"
                             R"(<limit type="le">1000</limit></limits></constraint></var>)")
                  .arg(i);
    }
    return "<krv><objects>" + text + "</objects></krv>";
  };
  const auto shownValues = [](TKRVProblem& problem) {
    SeedRandom(3);
    GenerateValues(problem);
    QStringList shown;
    TKRVObjectManager& manager = problem.ObjectManager();
    for (int i = 0; i < manager.ObjectCount(); ++i) {
      auto* variable = dynamic_cast<TKRVVariable*>(manager.Objects(i));
      if (variable) shown << variable->Name() + "=" + variable->GetFormattedText();
    }
    return shown;
  };

  TKRVProblem plain;
  plain.LoadFromBytes(objects(300).toUtf8());
  const TKRVObjectManager& plainObjects = plain.ObjectManager();
  int neighbours = 0;
  for (int i = 1; i < plainObjects.ObjectCount(); ++i) {
    const auto step = reinterpret_cast<std::uintptr_t>(plainObjects.Objects(i)) -
                      reinterpret_cast<std::uintptr_t>(plainObjects.Objects(i - 1));
    neighbours += step == sizeof(TKRVVariable);
  }
  EXPECT_GE(neighbours, 290);  // all but the steps from one chunk to the next
  const QStringList expected = shownValues(plain);

  struct Row {
    bool deleteBeforeSecondReads;
    bool copyIntoSecond;
    bool closeFirstFirst;
  };
  for (const Row row : {Row{true, false, true}, Row{false, false, true}, Row{true, true, false},
                        Row{false, true, true}, Row{false, true, false}}) {
    SCOPED_TRACE(testing::Message() << row.deleteBeforeSecondReads << row.copyIntoSecond << row.closeFirstFirst);
    auto first = std::make_unique<TKRVProblem>();
    auto second = std::make_unique<TKRVProblem>();
    first->LoadFromBytes(objects(300).toUtf8());
    const auto deleteEveryThird = [&first] {
      for (int i = 0; i < 300; i += 3) first->ObjectManager().DeleteObject(QStringLiteral("I%1").arg(i));
    };
    if (row.deleteBeforeSecondReads) deleteEveryThird();
    second->LoadFromBytes(objects(300).toUtf8());
    if (!row.deleteBeforeSecondReads) deleteEveryThird();
    if (row.copyIntoSecond) {
      for (int i = 1; i < 300; i += 3) second->ObjectManager().ImportCommonObject(*first->FindObject(QStringLiteral("I%1").arg(i)));
    }
    QStringList firstLeft;
    for (const QString& shown : expected) {
      if (shown.mid(1, shown.indexOf(u'=') - 1).toInt() % 3 != 0) firstLeft << shown;
    }
    const QStringList secondShown = shownValues(*second);
    EXPECT_EQ(secondShown.mid(0, 300), expected);
    EXPECT_EQ(secondShown.size(), row.copyIntoSecond ? 400 : 300);
    if (row.closeFirstFirst) {
      first.reset();
      EXPECT_EQ(shownValues(*second), secondShown);
    } else {
      second.reset();
      EXPECT_EQ(shownValues(*first).size(), firstLeft.size());
    }
  }
}

}  // namespace
}  // namespace krv
