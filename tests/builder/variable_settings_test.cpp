/*
 * Checks how a variable's settings pass between a plain struct and the variable itself: number
 * format masks, constraint rows, and the checks that guard a write. The usual path loads a small
 * exercise, finds a variable by name, reads its settings, changes them and writes them back. The
 * outcome is judged on the constraint objects, on a second read, or on the saved bytes of the
 * problem. variableOf gives a reference to an object found in the problem, so the problem must
 * outlive it.
 */
#include "builder/variable_settings.h"

#include <gtest/gtest.h>

#include "builder_objects.h"

#include "document/problem.h"
#include "expr/variable.h"

namespace krv {
namespace {

class VariableSettingsOf : public ExerciseObjectsTest {};

// The cast gives null both for a name that is not there and for an object of another kind.
// Throwing ends the test at once with the name in the text, where going on with a null pointer
// would be undefined behaviour.
TKRVVariable& variableOf(TKRVProblem& problem, const QString& name) {
  auto* variable = dynamic_cast<TKRVVariable*>(problem.FindObject(name));
  if (!variable) throw std::runtime_error("no variable " + name.toStdString());
  return *variable;
}

TEST_F(VariableSettingsOf, FormatChoicesMakeAndReadMasks) {
  struct Case {
    NumberFormatChoice choice;
    const char* mask;
  };
  for (const Case& c : {Case{{2, true, true}, "-,---.##"}, Case{{0, false, false}, "-"}, Case{{3, false, false}, "-.---"},
                        Case{{1, true, false}, "-.#"}}) {
    EXPECT_EQ(MaskOfFormatChoice(c.choice), c.mask);
    const NumberFormatChoice back = FormatChoiceOf(c.mask);
    EXPECT_EQ(back.places, c.choice.places) << c.mask;
    // A mask without decimals has no room for the zeros flag, so places 0 reads back with zeros
    // true: {0, false, false} makes "-" and returns as {0, true, false}.
    EXPECT_EQ(back.zeros, c.choice.zeros || c.choice.places == 0) << c.mask;
    EXPECT_EQ(back.grouping, c.choice.grouping) << c.mask;
  }
  // A real variable without a format of its own shows the default "-.###".
  TKRVProblem problem;
  problem.LoadFromBytes(ObjectsExercise("<var name=\"R\" type=\"real\"/><var name=\"I\" type=\"int\"/>"));
  const NumberFormatChoice real = ReadVariableSettings(variableOf(problem, "R")).format;
  EXPECT_EQ(real.places, 3);
  EXPECT_TRUE(real.zeros);
  EXPECT_FALSE(real.grouping);
  EXPECT_EQ(ReadVariableSettings(variableOf(problem, "I")).format.places, 0);
}

TEST_F(VariableSettingsOf, RowsBecomeBoundsValuesAndExclusionsAndReadBackInThatOrder) {
  TKRVProblem problem;
  problem.LoadFromBytes(ObjectsExercise("<var name=\"V1\" type=\"int\"/>"));
  TKRVVariable& variable = variableOf(problem, "V1");
  VariableSettings settings = ReadVariableSettings(variable);
  EXPECT_TRUE(settings.rows.isEmpty());
  // The kinds are mixed here and the write sorts them: the bounds 1 and 10 become limits, 2 and 5
  // inclusions, 3 an exclusion. The blanks around 5 are trimmed, and the last row, which holds
  // only blanks, is dropped.
  settings.rows = {{"=", "2"}, {"=", " 5 "}, {"\u2260", "3"}, {"\u2265", "1"}, {"<", "10"}, {"=", "  "}};
  settings.format = {2, true, true};
  WriteVariableSettings(variable, settings);

  ASSERT_EQ(variable.ConstraintCount(), 1);
  TKRVConstraint& constraint = variable.GetConstraint(0);
  ASSERT_EQ(constraint.LimitCount(), 2);
  EXPECT_EQ(constraint.GetLimit(0).LimitType(), TKRVLimitType::Ge);
  EXPECT_EQ(constraint.GetLimit(0).Bound.Text(), "1");
  EXPECT_EQ(constraint.GetLimit(1).LimitType(), TKRVLimitType::Lt);
  EXPECT_EQ(constraint.GetLimit(1).Bound.Text(), "10");
  ASSERT_EQ(constraint.InclusionCount(), 2);
  EXPECT_EQ(constraint.GetInclusion(0).Text(), "2");
  EXPECT_EQ(constraint.GetInclusion(1).Text(), "5");
  ASSERT_EQ(constraint.ExclusionCount(), 1);
  EXPECT_EQ(constraint.GetExclusion(0).Text(), "3");
  EXPECT_EQ(variable.GetFormat(), "-,---.##");

  // Six rows went in and five come back, grouped as limits, inclusions, exclusions. Within a group
  // the order of entry holds, here 2 before 5.
  const QList<ConstraintRow> expected{{"\u2265", "1"}, {"<", "10"}, {"=", "2"}, {"=", "5"}, {"\u2260", "3"}};
  EXPECT_EQ(ReadVariableSettings(variable).rows, expected);

  // An empty grid still leaves one empty constraint.
  settings.rows.clear();
  WriteVariableSettings(variable, settings);
  ASSERT_EQ(variable.ConstraintCount(), 1);
  EXPECT_EQ(variable.GetConstraint(0).LimitCount() + variable.GetConstraint(0).InclusionCount() +
                variable.GetConstraint(0).ExclusionCount(),
            0);
}

TEST_F(VariableSettingsOf, RefusedSettingsWriteNothing) {
  TKRVProblem problem;
  problem.LoadFromBytes(ObjectsExercise("<var name=\"V1\" type=\"int\" group=\"G\"/><var name=\"V2\" type=\"int\"/>"));
  TKRVVariable& variable = variableOf(problem, "V1");
  const QByteArray before = problem.SaveToBytes();
  struct Case {
    const char* name;
    int type;
    QList<ConstraintRow> rows;
    const char* message;
    int row;
  };
  const QString quotes = QStringLiteral(
      "Since you've selected the \"text or symbol\" algorithmic value type, each value needs to be enclosed in single- "
      "or double-quotation marks. Either change the algorithmic value type, or add quotation marks to any listed "
      "value(s).");
  // An empty message stands for the long quotes text above. Row -1 means that no row is to blame.
  // In the last case row 0 is a bound and needs no quotes and row 1 has them, so the error names
  // row 2, counted from 0.
  const Case cases[] = {
      {"  ", 0, {}, "Variable name must be filled in.", -1},
      {"V2", 0, {}, "A component named V2 already exists", -1},
      {"2X", 0, {}, "''2X'' is not a valid component name", -1},
      {"V1", 2, {{">", "solid"}, {"=", "'a'"}, {"=", "solid"}}, "", 2},
  };
  for (const Case& c : cases) {
    VariableSettings settings = ReadVariableSettings(variable);
    settings.name = c.name;
    settings.type = c.type;
    settings.rows = c.rows;
    settings.notes = "changed";
    const auto error = CheckVariableSettings(variable, settings);
    ASSERT_TRUE(error.has_value()) << c.name;
    EXPECT_EQ(error->message, *c.message ? QString(c.message) : quotes);
    EXPECT_EQ(error->row, c.row);
    // The write refuses by itself and throws, even when a caller ignores the result of the check.
    // A partial write would show in the saved bytes through the changed notes.
    EXPECT_THROW(WriteVariableSettings(variable, settings), std::exception);
    EXPECT_EQ(problem.SaveToBytes(), before) << c.name;
  }
  // Quoted, the text value passes; a ">" row of a text variable stays a bound.
  VariableSettings settings = ReadVariableSettings(variable);
  settings.type = 2;
  settings.rows = {{"=", "\"solid\""}, {">", "solid"}};
  EXPECT_FALSE(CheckVariableSettings(variable, settings).has_value());
  WriteVariableSettings(variable, settings);
  EXPECT_EQ(variable.GetConstraint(0).GetInclusion(0).Text(), "\"solid\"");
  EXPECT_EQ(variable.GetConstraint(0).GetLimit(0).LimitType(), TKRVLimitType::Gt);
}

TEST_F(VariableSettingsOf, OnlyTheFirstConstraintsRowsAreRebuilt) {
  TKRVProblem problem;
  problem.LoadFromBytes(ObjectsExercise(
      "<var name=\"V1\" type=\"int\"><constraint prime=\"1\"><cond>~V2&gt;1</cond>"
      "<limits><limit type=\"ge\">1</limit></limits></constraint><constraint><cond>~V2&lt;=1</cond><incl><expr>7</expr><expr>9</expr></incl>"
      "<excl><expr>8</expr></excl></constraint></var><var name=\"V2\" type=\"int\"/>"));
  TKRVVariable& variable = variableOf(problem, "V1");
  // Cuts out V1's element, from its start tag up to that of V2, so it works only while V2 is saved
  // after V1.
  auto written = [&] {
    const QByteArray bytes = problem.SaveToBytes();
    return bytes.mid(bytes.indexOf("<var name=\"V1\""), bytes.indexOf("<var name=\"V2\"") - bytes.indexOf("<var name=\"V1\""));
  };
  const QByteArray before = written();
  // The last start tag without attributes is the second constraint's; the cut runs on to the end
  // of V1's element.
  const QByteArray second = before.mid(before.lastIndexOf("<constraint>"));
  ASSERT_TRUE(second.contains("7"));

  VariableSettings settings = ReadVariableSettings(variable);
  EXPECT_TRUE(settings.prime);
  settings.rows = {{"\u2264", "20"}};
  settings.relativePrime = "6";
  settings.format = {0, true, false};
  WriteVariableSettings(variable, settings);
  ASSERT_EQ(variable.ConstraintCount(), 2);
  EXPECT_EQ(variable.GetConstraint(0).Condition.Text(), "~V2>1");
  EXPECT_EQ(variable.GetConstraint(0).RelativePrime.Text(), "6");
  EXPECT_EQ(variable.GetConstraint(0).GetLimit(0).LimitType(), TKRVLimitType::Le);
  const QByteArray after = written();
  // The second constraint must stay the same byte for byte, with its values 7, 9 and 8, though the
  // rows of the first were replaced.
  EXPECT_EQ(after.mid(after.lastIndexOf("<constraint>")), second);
}

}  // namespace
}  // namespace krv
