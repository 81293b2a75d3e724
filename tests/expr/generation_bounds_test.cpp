// What one generation of values may cost: a variable whose draw failed is not drawn
// again in the same pass, whoever reads it, and a generation has a budget of its own.
#include <gtest/gtest.h>

#include <random>

#include "core/random.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/value_generation.h"

namespace krv {
namespace {

// Draws 50 random numbers, all excluded, and fails.
const QString kFailingB =
    R"(<var name="B" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">1</limit></limits>)"
    R"(<excl><expr>1</expr></excl></constraint></var>)";

class GenerationBoundsTest : public testing::Test {
 protected:
  void Load(const QString& objects) {
    problem.LoadFromBytes(("<krv><objects>" + objects + "</objects></krv>").toUtf8());
  }
  QString Log() { return problem.ActivityLog().join('\n'); }
  TKRVProblem problem;
};

// The readers stand before B, so that each pass draws B first for one of them. B's draw
// takes 50 numbers of the generator: once per pass, however many read it.
TEST_F(GenerationBoundsTest, AVariableThatFailedFailsOncePerPass) {
  const QStringList readers = {
      R"(<var name="A" type="int"><constraint><incl><expr>~B+1</expr></incl></constraint></var>)",
      R"(<var name="A" type="int"><constraint><limits><limit type="ge">~B</limit><limit type="le">9</limit></limits></constraint></var>)",
      R"(<var name="A" type="int"><constraint><incl><expr>1</expr><expr>2</expr></incl><excl><expr>~B</expr></excl></constraint></var>)",
      R"(<var name="A" type="int"><constraint><cond>~B&gt;0</cond><incl><expr>1</expr></incl></constraint></var>)",
      R"(<var name="A" type="int"><constraint><limits><limit type="ge">2</limit><limit type="le">9</limit></limits><rprime>~B</rprime></constraint></var>)",
      R"(<var name="A" type="text"><constraint><incl><expr>~B</expr></incl></constraint></var>)",
      R"(<var name="A" type="symbolic"><constraint><incl><expr>x+~B</expr></incl></constraint></var>)",
      R"(<var name="A" type="int"><constraint><incl><expr>~C+1</expr></incl></constraint></var>)"
      R"(<var name="C" type="int"><constraint><incl><expr>~B+1</expr></incl></constraint></var>)",
      R"(<var name="A1" type="int"><constraint><incl><expr>~B</expr></incl></constraint></var>)"
      R"(<var name="A2" type="int"><constraint><limits><limit type="le">~B</limit></limits></constraint></var>)"
      R"(<var name="A3" type="real"><constraint><incl><expr>~B/2</expr></incl></constraint></var>)",
  };
  for (const QString& reader : readers) {
    Load(reader + kFailingB);
    SeedRandom(7);
    EXPECT_EQ(GenerateValues(problem), 50) << reader.toStdString();
    std::mt19937_64 expected(7);
    expected.discard(50 * 50);
    EXPECT_EQ(RandomEngine()(), expected()) << reader.toStdString();
    EXPECT_TRUE(Log().contains("Error in variable <B>: Could not find a valid random value for <B> given its constraints"))
        << Log().toStdString();
  }
}

// A chain of variables, each the next one plus 1, whose last link does not parse: every
// link fails with the message of the one it reads, in every pass.
TEST_F(GenerationBoundsTest, AChainWithABadLinkFailsAsBefore) {
  QString objects;
  for (int i = 1; i < 200; ++i) {
    objects += QStringLiteral(R"(<var name="V%1" type="int"><constraint><incl><expr>~V%2+1</expr></incl></constraint></var>)")
                   .arg(i)
                   .arg(i + 1);
  }
  objects += R"(<var name="V200" type="int"><constraint><incl><expr>1+</expr></incl></constraint></var>)";
  Load(objects);
  EXPECT_EQ(GenerateValues(problem), 50);
  const QStringList log = problem.ActivityLog();
  ASSERT_EQ(log.size(), 200);
  EXPECT_TRUE(log[0].contains("\tError in variable <V1>: ")) << log[0].toStdString();
  EXPECT_TRUE(log[199].contains("\tError in variable <V200>: ")) << log[199].toStdString();
}

// Each link of a broken chain says its own fault: a link that reads a failed one says the
// fault of that one alone when it is that one's own, else names it, so the log grows with
// the chain, not its square (a chain of 300 said 1.8 MB).
TEST_F(GenerationBoundsTest, EachLinkOfABrokenChainSaysItsOwnFault) {
  for (const int links : {10, 300}) {
    QString objects;
    for (int i = 1; i < links; ++i) {
      objects += QStringLiteral(R"(<var name="V%1" type="int"><constraint><incl><expr>~V%2+1</expr></incl></constraint></var>)")
                     .arg(i)
                     .arg(i + 1);
    }
    objects += QStringLiteral(R"(<var name="V%1" type="int"><constraint><incl><expr>1+</expr></incl></constraint></var>)").arg(links);
    Load(objects);
    EXPECT_EQ(GenerateValues(problem), 50);
    const QStringList log = problem.ActivityLog();
    ASSERT_EQ(log.size(), links);
    const QString all = log.join('\n');
    // The bad link's own line and the line of the one that reads it.
    EXPECT_EQ(all.count("Error in expression: 1+"), 2) << links;
    EXPECT_LT(all.size(), 200 * links) << links;
    EXPECT_TRUE(log[1].contains("~V3+1")) << log[1].toStdString();
    EXPECT_TRUE(log[1].contains("Variable <V3> has no value")) << log[1].toStdString();
  }
}

// A range whose draws all fall on exclusions still gives the one value left.
TEST_F(GenerationBoundsTest, TheOneValueLeftBetweenExclusionsIsFound) {
  for (const int left : {1, 7777, 20000}) {
    QString exclusions;
    for (int i = 1; i <= 20000; ++i)
      if (i != left) exclusions += QStringLiteral("<expr>%1</expr>").arg(i);
    Load(QStringLiteral(R"(<var name="N" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">20000</limit></limits><excl>%1</excl></constraint></var>)")
             .arg(exclusions));
    SeedRandom(3);
    EXPECT_EQ(GenerateValues(problem), 1) << Log().toStdString();
    EXPECT_EQ(problem.ObjectManager().GetText("N"), QString::number(left));
  }
}

// Work that no single evaluation is too large for, but that together passes the
// generation's budget, ends the generation with a message saying so.
TEST_F(GenerationBoundsTest, OneGenerationHasABudgetOfItsOwn) {
  const QStringList cases = {
      // Each draw fails after building its list: every pass builds them all again.
      QStringLiteral(R"(<var name="V%1" type="int"><constraint><incl><expr>FillArray(3000000,1,1)</expr></incl></constraint></var>)"),
      // Each draw succeeds, reading a large list.
      QStringLiteral(R"(<var name="V%1" type="int"><constraint><incl><expr>max(FillArray(2000000,1,1))</expr></incl></constraint></var>)"),
  };
  for (const QString& variable : cases) {
    QString objects;
    for (int i = 1; i <= 30; ++i) objects += variable.arg(i);
    Load(objects);
    EXPECT_LT(GenerateValues(problem), 50) << variable.toStdString();
    EXPECT_TRUE(Log().contains("Generating the values takes too much work")) << Log().toStdString();
  }
}

// Text variables made of references to text variables, ten to a level, over a value of
// ten "~" naming nothing: the characters each expansion copies count against the
// generation, which stops before passes of millions of characters add up.
TEST_F(GenerationBoundsTest, TextsMadeOfValuesCountTheirCharacters) {
  const struct {
    int levels;
    int passes;
    bool overBudget;
  } rows[] = {{3, 1, false}, {4, 7, true}, {5, 7, true}, {6, 7, true}};
  for (const auto& row : rows) {
    QString objects;
    const auto textVariable = [&](int level, const QString& value) {
      objects += QStringLiteral(R"(<var name="fan%1" type="text"><constraint><incl><expr>'%2'</expr></incl></constraint></var>)")
                     .arg(level)
                     .arg(value);
    };
    for (int i = 0; i < row.levels; ++i) textVariable(i, QStringLiteral("~[fan%1]").arg(i + 1).repeated(10));
    textVariable(row.levels, QStringLiteral("~[none]").repeated(10));
    Load(objects);
    EXPECT_EQ(GenerateValues(problem), row.passes) << row.levels << " levels\n" << Log().toStdString();
    EXPECT_EQ(Log().contains("Generating the values takes too much work"), row.overBudget)
        << row.levels << " levels\n" << Log().toStdString();
  }
}

// A generation past its deadline ends with the message, once, however many objects each
// pass holds between the pass loop's reads of the clock, or on the line of the object
// whose own draw found it; the next generation within its time runs whole. The numbers
// drawn before it ends show where the clock was read.
TEST_F(GenerationBoundsTest, ADeadlinePastIsReachedWhereverTheClockIsRead) {
  const QString whole = QStringLiteral(
      R"(<var name="V%1" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">9</limit></limits></constraint></var>)");
  // A whole number drawn by its own draw, which reads the clock before it draws.
  const QString formatted = QStringLiteral(
      R"(<var name="F" type="int" format="#,###"><constraint><limits><limit type="ge">1000</limit><limit type="le">9000</limit></limits></constraint></var>)");
  const QString message = "Generating the values takes too much work (more than 5000000 list elements or 10 seconds)";
  struct Case {
    int wholes;
    bool failingFirst;  // a variable that draws 50 times, reading the clock as it draws
    QString line;
    int draws;  // the numbers drawn before the generation ends
    int formattedAt = -1;  // the place among the wholes of one that draws itself
  };
  const Case cases[] = {{1, false, message, 1},
                        {31, false, message, 31},
                        {32, false, message, 32},
                        {33, false, message, 32},
                        {70, false, message, 32},
                        {40, true, "Error in variable <B>: " + message, 0},
                        {40, false, "Error in variable <F>: " + message, 10, 10},
                        {40, false, "Error in variable <F>: " + message, 31, 31},
                        {40, false, message, 32, 32}};
  for (const Case& c : cases) {
    QString objects = c.failingFirst ? kFailingB : QString();
    for (int i = 1; i <= c.wholes; ++i) {
      if (i - 1 == c.formattedAt) objects += formatted;
      objects += whole.arg(i);
    }
    Load(objects);
    GenerateValues(problem);  // the generation plan is made within the time
    SetGenerationTimeAllowed(-1'000'000'000);
    SeedRandom(3);
    const int passes = GenerateValues(problem);
    ResetGenerationTimeAllowed();
    const std::string row = std::to_string(c.wholes) + (c.failingFirst ? " after a failing one" : "") +
                            (c.formattedAt >= 0 ? ", one drawing itself at " + std::to_string(c.formattedAt) : "");
    EXPECT_EQ(passes, 1) << row;
    ASSERT_EQ(problem.ActivityLog().size(), 1) << row << "\n" << Log().toStdString();
    EXPECT_EQ(problem.ActivityLog().first().section(u'\t', 1), c.line) << row;
    std::mt19937_64 expected(3);
    expected.discard(static_cast<unsigned long long>(c.draws));
    EXPECT_EQ(RandomEngine()(), expected()) << row;
    EXPECT_EQ(GenerateValues(problem), c.failingFirst ? 50 : 1) << row;
    EXPECT_FALSE(Log().contains("too much work")) << row;
  }
}

}  // namespace
}  // namespace krv
