// The generation plan draws what each variable's own draw would: the same numbers taken
// from the random stream, the same values, texts and failures; and it is made anew after
// every edit of what it was made from.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/random.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "expr/generation_plan.h"
#include "expr/value_text.h"
#include "expr/variable.h"
#include "platform/exception_message.h"

namespace krv {
namespace {

QString Objects(const QString& objects) { return "<krv><objects>" + objects + "</objects></krv>"; }

// Everything a generation leaves behind: passes, the next number of the random stream,
// the log without its times, and each variable's value, shown text and unformatted text (or its failure).
std::string Generated(TKRVProblem& problem, int seed) {
  SeedRandom(seed);
  const int passes = GenerateValues(problem);
  std::string out = "passes " + std::to_string(passes) + ", next " + std::to_string(RandomEngine()()) + "\n";
  for (const QString& line : problem.ActivityLog()) out += line.section(u'\t', 1).toStdString() + "\n";  // no time
  TKRVObjectManager& objects = problem.ObjectManager();
  for (int i = 0; i < objects.ObjectCount(); ++i) {
    auto* variable = dynamic_cast<TKRVVariable*>(objects.Objects(i));
    if (!variable) continue;
    out += variable->Name().toStdString() + ": ";
    try {
      out += ValueText(variable->GetValue()).toStdString() + " | " + variable->GetFormattedText().toStdString() +
             " | " + variable->GetPropertyText("unf").toStdString() + "\n";
    } catch (const std::exception& e) {
      out += "failed: " + ExceptionMessage(e).toStdString() + "\n";
    }
  }
  return out;
}

// The same generation with every object generating itself.
std::string GeneratedWithoutPlan(TKRVProblem& problem, int seed) {
  RegisterGenerationPlanMaker(nullptr);
  std::string out = Generated(problem, seed);
  RegisterGenerationPlanMaker(MakeGenerationPlan);
  return out;
}

int PlannedCount(TKRVProblem& problem) {
  auto* plan = dynamic_cast<GenerationPlan*>(problem.ObjectManager().GenerationPlan());
  return plan ? plan->PlannedCount() : -1;
}

// Each variable's value and shown text as a caller keeps them (shared copies), with the
// texts they had when kept.
struct Kept {
  Variant value;
  QString shown;
  std::string texts;
};
std::vector<Kept> KeptValues(TKRVProblem& problem) {
  std::vector<Kept> kept;
  TKRVObjectManager& objects = problem.ObjectManager();
  for (int i = 0; i < objects.ObjectCount(); ++i) {
    auto* variable = dynamic_cast<TKRVVariable*>(objects.Objects(i));
    if (!variable) continue;
    try {
      Kept k{variable->GetValue(), variable->GetFormattedText(), {}};
      k.texts = (ValueText(k.value) + " | " + k.shown).toStdString();
      kept.push_back(std::move(k));
    } catch (const std::exception&) {
    }
  }
  return kept;
}

// Generations of `seeds` seeds with and without the plan, alternating on one document;
// what a caller kept of one generation stays as it was through the next ones.
void ExpectSameAsWithoutPlan(TKRVProblem& problem, int seeds, const std::string& row) {
  for (int seed = 1; seed <= seeds; ++seed) {
    const std::string planned = Generated(problem, seed);
    const std::vector<Kept> kept = KeptValues(problem);
    ASSERT_EQ(planned, GeneratedWithoutPlan(problem, seed)) << row << ", seed " << seed;
    Generated(problem, seed + 1);
    for (const Kept& k : kept) {
      ASSERT_EQ((ValueText(k.value) + " | " + k.shown).toStdString(), k.texts) << row << ", seed " << seed;
    }
  }
}

const QString kWhole =
    R"(<var name="I" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">100</limit></limits></constraint></var>)";

// A variable with its attributes after the name and its one constraint.
QString Var(const char* name, const char* attributes, const char* constraint) {
  return QStringLiteral(R"(<var name="%1" %2><constraint>%3</constraint></var>)")
      .arg(QString::fromLatin1(name), QString::fromLatin1(attributes), QString::fromLatin1(constraint));
}

struct PlanCase {
  const char* row;
  QString objects;
  int planned;  // records that draw from the plan
};

TEST(GenerationPlan, DrawsAsEveryVariableDrawsItself) {
  const PlanCase cases[] = {
      {"whole number", kWhole, 1},
      {"whole numbers of one to five characters",
       R"(<var name="W" type="int"><constraint><limits><limit type="ge">-5000</limit><limit type="le">9</limit></limits></constraint></var>)",
       1},
      {"reals of four to ten characters",
       Var("R", R"(type="real" format="$#,###.##")", R"(<limits><limit type="ge">0</limit><limit type="le">99999</limit></limits>)"),
       1},
      {"open bounds, gt and lt",
       R"(<var name="W" type="int"><constraint><limits><limit type="gt">-5</limit><limit type="lt">5</limit></limits></constraint></var>)",
       1},
      {"bounds between whole numbers",
       R"(<var name="W" type="int"><constraint><limits><limit type="ge">1.5</limit><limit type="le">10.4</limit></limits></constraint></var>)",
       1},
      {"a bound the shown number may fail",
       R"(<var name="W" type="int"><constraint><limits><limit type="ge">0.5</limit><limit type="le">10.5</limit></limits></constraint></var>)",
       0},
      {"bounds that conflict",
       R"(<var name="W" type="int"><constraint><limits><limit type="ge">5</limit><limit type="le">1</limit></limits></constraint></var>)",
       0},
      {"one bound only", R"(<var name="W" type="int"><constraint><limits><limit type="ge">5</limit></limits></constraint></var>)", 0},
      {"relative prime",
       R"(<var name="P" type="int"><constraint><limits><limit type="ge">2</limit><limit type="le">500</limit></limits><rprime>30</rprime></constraint></var>)",
       1},
      {"relative prime nothing meets",
       R"(<var name="P" type="int"><constraint><limits><limit type="ge">4</limit><limit type="le">4</limit></limits><rprime>2</rprime></constraint></var>)",
       1},
      {"relative primes of one rule shared by two variables, beside another rule",
       Var("P", R"(type="int")", R"(<limits><limit type="ge">2</limit><limit type="le">500</limit></limits><rprime>30</rprime>)")
       + Var("Q", R"(type="int")", R"(<limits><limit type="ge">1</limit><limit type="le">60</limit></limits><rprime>6</rprime>)")
       + Var("S", R"(type="int")", R"(<limits><limit type="ge">2</limit><limit type="le">500</limit></limits><rprime>30</rprime>)"),
       3},
      {"relative prime with first factors below the bounds, of many candidates",
       Var("P", R"(type="int")", R"(<limits><limit type="ge">3000</limit><limit type="le">9000</limit></limits><rprime>6</rprime>)"),
       1},
      {"relative prime the limits refuse at the lower end",
       Var("P", R"(type="int")", R"(<limits><limit type="ge">4</limit><limit type="gt">4.5</limit><limit type="le">12</limit></limits><rprime>1</rprime>)"),
       1},
      {"text with exclusions in another case",
       R"(<var name="T" type="text"><constraint><incl><expr>'a'</expr><expr>'b'</expr><expr>'c'</expr></incl><excl><expr>'B'</expr></excl></constraint></var>)",
       1},
      {"text of numbers", R"(<var name="T" type="text"><constraint><incl><expr>10</expr><expr>'x'</expr></incl></constraint></var>)", 1},
      {"text group, position excluded in the second",
       R"(<var name="T1" type="text" group="H"><constraint><incl><expr>'a'</expr><expr>'b'</expr></incl></constraint></var>)"
       R"(<var name="T2" type="text" group="H"><constraint><incl><expr>'c'</expr><expr>'d'</expr></incl><excl><expr>'D'</expr></excl></constraint></var>)",
       2},
      {"text group with fewer items",
       R"(<var name="T1" type="text" group="H"><constraint><incl><expr>'a'</expr><expr>'b'</expr><expr>'c'</expr></incl></constraint></var>)"
       R"(<var name="T2" type="text" group="H"><constraint><incl><expr>'d'</expr></incl></constraint></var>)",
       2},
      {"text group beside a number group",
       R"(<var name="G" type="int" group="H"><constraint><incl><expr>10</expr><expr>20</expr><expr>30</expr></incl></constraint></var>)"
       R"(<var name="T" type="text" group="H"><constraint><incl><expr>'a'</expr><expr>'b'</expr><expr>'c'</expr></incl></constraint></var>)",
       2},
      {"number list with exclusions",
       R"(<var name="N" type="int"><constraint><incl><expr>1</expr><expr>2.5</expr><expr>-3</expr><expr>4</expr></incl><excl><expr>4</expr></excl></constraint></var>)",
       1},
      {"number list with a member out of bounds",
       R"(<var name="N" type="int"><constraint><limits><limit type="le">3</limit></limits><incl><expr>1</expr><expr>5</expr></incl></constraint></var>)",
       0},
      {"number group, the chosen position out of bounds or excluded in the second",
       R"(<var name="N1" type="int" group="K"><constraint><incl><expr>1</expr><expr>2</expr><expr>3</expr></incl></constraint></var>)"
       R"(<var name="N2" type="int" group="K"><constraint><limits><limit type="le">20</limit></limits><incl><expr>10</expr><expr>20</expr><expr>30</expr></incl><excl><expr>30</expr></excl></constraint></var>)",
       2},
      {"groups whose names differ in case or by a blank",
       Var("N", R"(type="int" group="K")", R"(<incl><expr>1</expr><expr>2</expr><expr>3</expr></incl>)")
       + Var("T", R"(type="text" group="k")", R"(<incl><expr>'a'</expr><expr>'b'</expr><expr>'c'</expr></incl>)")
       + Var("U", R"(type="text" group="K ")", R"(<incl><expr>'x'</expr><expr>'y'</expr><expr>'z'</expr></incl>)")
       + Var("M", R"(type="int" group="K ")", R"(<incl><expr>7</expr><expr>8</expr><expr>9</expr></incl>)"),
       4},
      {"a group chosen between planned variables by one that draws itself", kWhole
       + Var("N1", R"(type="int" group="K")", R"(<incl><expr>1</expr><expr>2</expr><expr>3</expr></incl>)")
       + Var("V", R"(type="text" group="k")", R"(<incl><expr>~I</expr><expr>'b'</expr><expr>'c'</expr></incl>)")
       + Var("N2", R"(type="int" group="K")", R"(<incl><expr>10</expr><expr>20</expr><expr>30</expr></incl>)"),
       3},
      {"a group chosen first by a variable that draws itself", kWhole
       + Var("V", R"(type="text" group="K")", R"(<incl><expr>~I</expr><expr>'b'</expr><expr>'c'</expr></incl>)")
       + Var("T", R"(type="text" group="K")", R"(<incl><expr>'a'</expr><expr>'b'</expr><expr>'c'</expr></incl>)"),
       2},
      {"groups chosen in turn by a variable that draws itself and by the plan, a pass failing in some draws",
       kWhole + Var("V", R"(type="text" group="K")", R"(<incl><expr>~I</expr><expr>'b'</expr><expr>'c'</expr></incl>)")
       + Var("N", R"(type="int" group="L")", R"(<incl><expr>1</expr><expr>2</expr><expr>3</expr></incl>)")
       + Var("T", R"(type="text" group="k")", R"(<incl><expr>'a'</expr><expr>'b'</expr><expr>'c'</expr></incl>)")
       + Var("M", R"(type="int" group="l")", R"(<incl><expr>4</expr><expr>5</expr><expr>6</expr></incl><excl><expr>6</expr></excl>)"),
       4},
      {"a variable that draws itself between planned ones, passes failing in some draws", kWhole
       + Var("F", R"(type="int" format="#,###")", R"(<limits><limit type="ge">1000</limit><limit type="le">9000</limit></limits>)")
       + Var("E", R"(type="int")", R"(<cond>~I&lt;30</cond><limits><limit type="ge">1</limit><limit type="le">9</limit></limits>)"),
       2},
      {"number group with fewer items",
       R"(<var name="N1" type="int" group="K"><constraint><incl><expr>1</expr><expr>2</expr></incl></constraint></var>)"
       R"(<var name="N2" type="int" group="K"><constraint><incl><expr>10</expr></incl></constraint></var>)",
       2},
      {"read by an earlier variable",
       R"(<var name="A" type="int"><constraint><incl><expr>~B+1</expr></incl></constraint></var>)" +
           QString(kWhole).replace("\"I\"", "\"B\""),
       1},
      {"a formatted whole number",
       R"(<var name="F" type="int" format="#,###"><constraint><limits><limit type="ge">1000</limit><limit type="le">9000</limit></limits></constraint></var>)",
       0},
      // Constraints that read another variable at each draw.
      {"bounds from another variable", kWhole +
           Var("W", R"(type="int")", R"(<limits><limit type="ge">~I</limit><limit type="le">~I*2+1</limit></limits>)"),
       2},
      {"bounds from another variable that conflict in some draws", kWhole +
           Var("W", R"(type="int")", R"(<limits><limit type="gt">~I</limit><limit type="le">60</limit></limits>)"),
       2},
      {"a whole number the bounds read may fail", kWhole +
           Var("W", R"(type="int")", R"(<limits><limit type="ge">~I/3</limit><limit type="le">~I/2</limit></limits>)"),
       2},
      {"an error in the bound: division by zero", kWhole +
           Var("W", R"(type="int")", R"(<limits><limit type="ge">1</limit><limit type="le">100/(~I-50)</limit></limits>)"),
       2},
      {"a bound read from a later variable",
           Var("W", R"(type="int")", R"(<limits><limit type="ge">~I</limit><limit type="le">200</limit></limits>)") +
           kWhole,
       2},
      {"a real from another variable's bounds, formatted",
       kWhole + Var("R", R"(type="real" format="$#,###.##")", R"(<limits><limit type="ge">~I</limit><limit type="lt">~I+1000</limit></limits>)"),
       2},
      {"a real that reads back outside its bounds",
       Var("R", R"(type="real" format="#.#")", R"(<limits><limit type="gt">1.04</limit><limit type="lt">1.06</limit></limits>)"),
       1},
      {"a real between fixed bounds, formats that end in zeros",
       Var("R", R"(type="real" format="0.00")", R"(<limits><limit type="ge">0</limit><limit type="le">1</limit></limits>)")
       + Var("S", R"(type="real")", R"(<limits><limit type="ge">-5</limit><limit type="le">5</limit></limits>)"),
       2},
      {"a real without an upper bound",
       Var("R", R"(type="real")", R"(<limits><limit type="ge">0</limit></limits>)"), 0},
      {"a condition on another variable that fails then retries", kWhole +
           Var("E", R"(type="int")", R"(<cond>~I&lt;30</cond><limits><limit type="ge">1</limit><limit type="le">9</limit></limits>)"),
       2},
      {"a condition that is not boolean", kWhole +
           Var("E", R"(type="int")", R"(<cond>~I+1</cond><limits><limit type="ge">1</limit><limit type="le">9</limit></limits>)"),
       1},
      {"a condition on a text variable",
       Var("T", R"(type="text")", R"(<incl><expr>'a'</expr></incl>)")
       + Var("E", R"(type="int")", R"(<cond>~T=1</cond><limits><limit type="ge">1</limit><limit type="le">9</limit></limits>)"),
       1},
      {"a condition on an undefined variable",
       Var("E", R"(type="int")", R"(<cond>~Z&lt;&gt;0</cond><limits><limit type="ge">1</limit><limit type="le">9</limit></limits>)"),
       0},
      {"inclusion of another variable, excluded in some draws", kWhole +
           Var("E", R"(type="int")", R"(<cond>~I&lt;&gt;0</cond><incl><expr>2</expr><expr>3</expr><expr>~I</expr></incl><excl><expr>3</expr><expr>50</expr></excl>)"),
       2},
      {"inclusions of two variables among fixed ones, each excluded in some draws", kWhole
       + Var("J", R"(type="int")", R"(<limits><limit type="ge">1</limit><limit type="le">9</limit></limits>)")
       + Var("E", R"(type="int")", R"(<incl><expr>~J</expr><expr>2</expr><expr>~I</expr><expr>5</expr><expr>6</expr></incl><excl><expr>5</expr><expr>7</expr><expr>3</expr></excl>)"),
       3},
      {"inclusion of another variable alone, excluded in some draws", kWhole +
           Var("E", R"(type="int")", R"(<incl><expr>~I</expr></incl><excl><expr>7</expr></excl>)"),
       2},
      {"inclusion of another variable outside the bounds in some draws", kWhole +
           Var("E", R"(type="int")", R"(<limits><limit type="le">40</limit></limits><incl><expr>2</expr><expr>~I</expr></incl>)"),
       2},
      {"inclusion of a real variable",
       Var("R", R"(type="real")", R"(<limits><limit type="ge">0</limit><limit type="le">9</limit></limits>)")
       + Var("E", R"(type="int")", R"(<incl><expr>2</expr><expr>~R</expr></incl>)"),
       2},
      {"inclusion of a formatted variable, its unformatted value held apart",
       Var("F", R"(type="int" format="#,###")", R"(<limits><limit type="ge">1000</limit><limit type="le">9000</limit></limits>)")
       + Var("E", R"(type="int")", R"(<incl><expr>2</expr><expr>~F</expr></incl>)"),
       1},
      {"a variable that failed when read before its turn, then reached by the plan",
       Var("A", R"(type="int")", R"(<incl><expr>~R+1</expr></incl>)")
       + Var("R", R"(type="real" format="#.#")", R"(<limits><limit type="gt">1.04</limit><limit type="lt">1.06</limit></limits>)"),
       1},
      {"inclusion of a text variable",
       Var("T", R"(type="text")", R"(<incl><expr>'5'</expr></incl>)")
       + Var("E", R"(type="int")", R"(<incl><expr>2</expr><expr>~T</expr></incl>)"),
       1},
      {"inclusion of an undefined variable",
       Var("E", R"(type="int")", R"(<incl><expr>2</expr><expr>~Z</expr></incl>)"), 0},
      {"inclusion of another variable in a group", kWhole +
           Var("E", R"(type="int" group="K")", R"(<incl><expr>2</expr><expr>~I</expr></incl>)"),
       1},
      {"a bound from a text variable",
       Var("T", R"(type="text")", R"(<incl><expr>'5'</expr></incl>)")
       + Var("W", R"(type="int")", R"(<limits><limit type="ge">~T</limit><limit type="le">9</limit></limits>)"),
       1},
      // Lists and readings laid side by side in the plan, each read from its own place.
      {"lists of different lengths side by side, numbers and texts",
       Var("A", R"(type="int")", R"(<incl><expr>1</expr><expr>2</expr></incl>)")
       + Var("S", R"(type="text")", R"(<incl><expr>'p'</expr><expr>'q'</expr><expr>'r'</expr><expr>'s'</expr></incl><excl><expr>'Q'</expr></excl>)")
       + Var("B", R"(type="int")", R"(<incl><expr>10</expr><expr>20</expr><expr>30</expr><expr>40</expr><expr>50</expr></incl><excl><expr>20</expr><expr>40</expr></excl>)")
       + Var("C", R"(type="int")", R"(<incl><expr>7</expr></incl>)")
       + Var("U", R"(type="text")", R"(<incl><expr>'z'</expr></incl>)"),
       5},
      {"a reference list read by two variables, each list its own length", kWhole
       + Var("J", R"(type="int")", R"(<limits><limit type="ge">1</limit><limit type="le">9</limit></limits>)")
       + Var("E", R"(type="int")", R"(<incl><expr>~I</expr><expr>3</expr><expr>~J</expr></incl><excl><expr>3</expr><expr>5</expr></excl>)")
       + Var("F", R"(type="int")", R"(<incl><expr>8</expr><expr>~J</expr><expr>1</expr><expr>2</expr><expr>~I</expr></incl><excl><expr>2</expr><expr>7</expr></excl>)"),
       4},
      {"a variable left unplanned midway through its list, between planned lists", kWhole
       + Var("A", R"(type="int")", R"(<incl><expr>~I</expr><expr>4</expr></incl><excl><expr>4</expr></excl>)")
       + Var("X", R"(type="int")", R"(<limits><limit type="ge">~I</limit><limit type="le">200</limit></limits><incl><expr>~I</expr><expr>~I+1</expr></incl>)")
       + Var("Y", R"(type="int")", R"(<cond>~I&gt;5</cond><incl><expr>~I</expr><expr>~I+1</expr></incl>)")
       + Var("B", R"(type="int")", R"(<cond>~I&lt;90</cond><incl><expr>6</expr><expr>~I</expr><expr>9</expr></incl><excl><expr>9</expr></excl>)"),
       3},
      {"formulas of different lengths side by side, one stored by a variable then left unplanned", kWhole
       + Var("A", R"(type="int")", R"(<limits><limit type="ge">~I*2-1</limit><limit type="le">(~I+40)*3</limit></limits>)")
       + Var("X", R"(type="int")", R"(<limits><limit type="ge">~I-3</limit><limit type="le">~I/2+90</limit></limits><incl><expr>5</expr><expr>60</expr></incl>)")
       + Var("B", R"(type="int")", R"(<cond>~I*~I&gt;400</cond><limits><limit type="ge">-~I</limit><limit type="le">100-~I/4</limit></limits>)")
       + Var("R", R"(type="real" format="#,###.#")", R"(<limits><limit type="gt">~I/8</limit><limit type="lt">~I+0.5*~A</limit></limits>)")
       + Var("C", R"(type="int")", R"(<cond>~R&gt;=~I</cond><limits><limit type="ge">1</limit><limit type="le">9</limit></limits>)"),
       5},
      {"a condition read before a text pick, a relative prime and a number list", kWhole
       + Var("T", R"(type="text")", R"(<cond>~I&gt;20</cond><incl><expr>'a'</expr><expr>'b'</expr></incl>)")
       + Var("P", R"(type="int")", R"(<cond>~I&lt;80</cond><limits><limit type="ge">2</limit><limit type="le">50</limit></limits><rprime>6</rprime>)")
       + Var("N", R"(type="int")", R"(<cond>~I&lt;&gt;50</cond><incl><expr>1</expr><expr>2</expr></incl>)")
       + Var("W", R"(type="int")", R"(<cond>~I&gt;10</cond><limits><limit type="ge">~I</limit><limit type="le">~I+5</limit></limits>)"),
       5},
      // One operation of a reference and a constant, computed without running a formula.
      {"one operation of each arithmetic kind, the constant on either side", kWhole
       + Var("W", R"(type="int")", R"(<limits><limit type="ge">~I/4</limit><limit type="le">~I*2</limit></limits>)")
       + Var("X", R"(type="int")", R"(<limits><limit type="gt">~I-10</limit><limit type="lt">3*~I</limit></limits>)")
       + Var("Y", R"(type="int")", R"(<cond>60&gt;=~I</cond><limits><limit type="ge">0-~I</limit><limit type="le">150-~I</limit></limits>)"),
       4},
      {"one operation dividing by a reference that is zero in some draws",
       Var("J", R"(type="int")", R"(<limits><limit type="ge">-2</limit><limit type="le">2</limit></limits>)")
       + Var("W", R"(type="int")", R"(<limits><limit type="ge">1</limit><limit type="le">10/~J</limit></limits>)"),
       2},
      {"comparisons of each kind with a formatted reference, on either side",
       Var("F", R"(type="real" format="#.#")", R"(<limits><limit type="ge">0</limit><limit type="le">9</limit></limits>)")
       + Var("A", R"(type="int")", R"(<cond>~F&lt;=8.5</cond><limits><limit type="ge">1</limit><limit type="le">9</limit></limits>)")
       + Var("B", R"(type="int")", R"(<cond>0.5&lt;~F</cond><limits><limit type="ge">1</limit><limit type="le">9</limit></limits>)")
       + Var("C", R"(type="int")", R"(<cond>~F&lt;&gt;3</cond><incl><expr>1</expr><expr>2</expr></incl>)")
       + Var("D", R"(type="int")", R"(<cond>9&gt;=~F</cond><limits><limit type="ge">1</limit><limit type="le">9</limit></limits>)")
       + Var("E", R"(type="int")", R"(<cond>~F&gt;0.2</cond><limits><limit type="ge">1</limit><limit type="le">9</limit></limits>)")
       + Var("G", R"(type="int")", R"(<cond>8.9&gt;~F</cond><limits><limit type="ge">~F-1</limit><limit type="le">~F+1</limit></limits>)"),
       7},
      {"a comparison for equality that seldom holds",
       Var("F", R"(type="real" format="#.#")", R"(<limits><limit type="ge">0</limit><limit type="le">1</limit></limits>)")
       + Var("E", R"(type="int")", R"(<cond>~F=0.5</cond><limits><limit type="ge">1</limit><limit type="le">9</limit></limits>)"),
       2},
      {"one operation on a variable the plan does not draw, and on a text variable",
       Var("F", R"(type="int" format="#,###")", R"(<limits><limit type="ge">1000</limit><limit type="le">9000</limit></limits>)")
       + Var("T", R"(type="text")", R"(<incl><expr>'5'</expr></incl>)")
       + Var("W", R"(type="int")", R"(<limits><limit type="ge">~F-1</limit><limit type="le">~F+1</limit></limits>)")
       + Var("E", R"(type="int")", R"(<cond>~T&gt;1</cond><incl><expr>1</expr><expr>2</expr></incl>)"),
       2},
      {"one operation on a later variable, read before its turn",
       Var("W", R"(type="int")", R"(<cond>~I&lt;95</cond><limits><limit type="ge">~I-5</limit><limit type="le">~I+5</limit></limits>)")
       + kWhole,
       2},
  };
  for (const PlanCase& c : cases) {
    TKRVProblem problem;
    problem.LoadFromBytes(Objects(c.objects).toUtf8());
    ExpectSameAsWithoutPlan(problem, 200, c.row);
    EXPECT_EQ(PlannedCount(problem), c.planned) << c.row;
  }
}

TEST(GenerationPlan, ThirtyVariablesDrawAsWithoutPlan) {
  TKRVProblem problem;
  problem.LoadFromFile(KRV_SOURCE_DIR "/examples/variables-30.krvex");
  ASSERT_EQ(problem.ObjectManager().ObjectCount(), 30);
  ExpectSameAsWithoutPlan(problem, 300, "variables-30");
  EXPECT_EQ(PlannedCount(problem), 30);
}

TKRVVariable& Variable(TKRVProblem& problem, const char* name) {
  return dynamic_cast<TKRVVariable&>(*problem.FindObject(QString::fromLatin1(name)));
}

struct EditCase {
  const char* row;
  std::function<void(TKRVProblem&)> edit;
  std::string expected;  // a line the generation after the edit shows
};

// The plan kept after a generation of `objects` no longer holds after the edit, and the
// generation after it shows the expected line, as without the plan.
void ExpectMadeAnew(const QString& objects, const EditCase& c) {
  TKRVProblem problem;
  problem.LoadFromBytes(Objects(objects).toUtf8());
  Generated(problem, 1);
  TKRVGenerationPlan* kept = problem.ObjectManager().GenerationPlan();
  ASSERT_TRUE(kept->Holds(problem.ObjectManager())) << c.row;
  c.edit(problem);
  EXPECT_FALSE(kept->Holds(problem.ObjectManager())) << c.row;
  const std::string after = Generated(problem, 1);
  EXPECT_NE(after.find(c.expected), std::string::npos) << c.row << "\n" << after;
  EXPECT_EQ(after, GeneratedWithoutPlan(problem, 1)) << c.row;
}

// One row per way of editing what a plan is made of: the kept plan no longer holds,
// and the values follow the edit.
TEST(GenerationPlan, IsMadeAnewAfterEveryEdit) {
  const QString objects =
      R"(<var name="I" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">1</limit></limits></constraint></var>)"
      R"(<var name="T" type="text"><constraint><incl><expr>'a'</expr></incl></constraint></var>)";
  const EditCase cases[] = {
      {"an expression", [](TKRVProblem& p) {
         TKRVConstraint& c = Variable(p, "I").GetConstraint(0);
         c.GetLimit(0).Bound.SetText("7");
         c.GetLimit(1).Bound.SetText("7");
       }, "I: 7 | 7 | 7"},
      {"a constraint", [](TKRVProblem& p) {
         TKRVConstraint& c = Variable(p, "T").GetConstraint(0);
         c.ClearInclusions();
         c.AddInclusion("'z'");
       }, "T: z | z | z"},
      {"a condition", [](TKRVProblem& p) { Variable(p, "I").GetConstraint(0).Condition.SetText("1=2"); },
       "I: failed"},
      {"a variable's format", [](TKRVProblem& p) {
         TKRVConstraint& c = Variable(p, "I").GetConstraint(0);
         c.GetLimit(0).Bound.SetText("7000");
         c.GetLimit(1).Bound.SetText("7000");
         Variable(p, "I").SetFormat("#,###");
       }, "I: 7,000 | @CNUM{7000} | 7000"},
      {"a variable added", [](TKRVProblem& p) { p.ObjectManager().CopyVariable("T"); }, "V1: a | a | a"},
      {"a variable deleted", [](TKRVProblem& p) { p.ObjectManager().DeleteObject("I"); }, "passes 1"},
      {"a variable renamed", [](TKRVProblem& p) { Variable(p, "T").SetName("U"); }, "U: a | a | a"},
      {"a variable deleted and another added, as many objects", [](TKRVProblem& p) {
         p.ObjectManager().DeleteObject("I");
         p.ObjectManager().CopyVariable("T");
       }, "V1: a | a | a"},
  };
  for (const EditCase& c : cases) ExpectMadeAnew(objects, c);
}

// Two variables of one group draw the same position; each edit of their groups between
// generations is followed, as without the plan.
TEST(GenerationPlan, FollowsEveryEditOfTheGroups) {
  TKRVProblem problem;
  problem.LoadFromBytes(Objects(Var("A", R"(type="int" group="G")", R"(<incl><expr>1</expr><expr>2</expr><expr>3</expr></incl>)") +
                                Var("B", R"(type="text" group="G")", R"(<incl><expr>'a'</expr><expr>'b'</expr><expr>'c'</expr></incl>)"))
                            .toUtf8());
  const EditCase cases[] = {
      {"the second's group renamed", [](TKRVProblem& p) { Variable(p, "B").SetGroup("H"); }, ""},
      {"the first's renamed to the second's in another case", [](TKRVProblem& p) { Variable(p, "A").SetGroup("h"); }, ""},
      {"the second's group dropped", [](TKRVProblem& p) { Variable(p, "B").SetGroup(""); }, ""},
      {"the second grouped with the first again", [](TKRVProblem& p) { Variable(p, "B").SetGroup("H"); }, ""},
  };
  ExpectSameAsWithoutPlan(problem, 30, "as read");
  for (const EditCase& c : cases) {
    TKRVGenerationPlan* kept = problem.ObjectManager().GenerationPlan();
    c.edit(problem);
    EXPECT_FALSE(kept->Holds(problem.ObjectManager())) << c.row;
    ExpectSameAsWithoutPlan(problem, 30, c.row);
    EXPECT_EQ(PlannedCount(problem), 2) << c.row;
  }
}

// Two variables of one relative prime rule, whose draw the plan works out once for both:
// each edit of either rule is followed, the other keeping its own.
TEST(GenerationPlan, IsMadeAnewAfterARelativePrimeRuleIsEdited) {
  const QString objects =
      Var("P", R"(type="int")", R"(<limits><limit type="ge">2</limit><limit type="le">500</limit></limits><rprime>30</rprime>)")
      + Var("Q", R"(type="int")", R"(<limits><limit type="ge">2</limit><limit type="le">500</limit></limits><rprime>30</rprime>)");
  const auto bounds = [](TKRVProblem& p, const char* name, const char* lo, const char* hi) {
    TKRVConstraint& c = Variable(p, name).GetConstraint(0);
    c.GetLimit(0).Bound.SetText(lo);
    c.GetLimit(1).Bound.SetText(hi);
  };
  const EditCase cases[] = {
      {"the first's bounds", [&](TKRVProblem& p) { bounds(p, "P", "7", "7"); }, "P: 7 | 7 | 7"},
      {"the second's bounds", [&](TKRVProblem& p) { bounds(p, "Q", "11", "11"); }, "Q: 11 | 11 | 11"},
      {"the second's number, with bounds only it then meets", [&](TKRVProblem& p) {
         bounds(p, "Q", "4", "5");
         Variable(p, "Q").GetConstraint(0).RelativePrime.SetText("6");
       }, "Q: 5 | 5 | 5"},
      {"the first's bounds to ones nothing prime to its number meets", [&](TKRVProblem& p) { bounds(p, "P", "4", "4"); },
       "P: failed"},
  };
  for (const EditCase& c : cases) ExpectMadeAnew(objects, c);
}

// A variable read by the others' bounds, condition and inclusion, edited under them.
TEST(GenerationPlan, IsMadeAnewAfterTheVariableReadIsEdited) {
  const QString objects =
      R"(<var name="I" type="int"><constraint><limits><limit type="ge">4</limit><limit type="le">4</limit></limits></constraint></var>)"
      R"(<var name="W" type="int"><constraint><cond>~I&gt;0</cond><limits><limit type="ge">~I</limit><limit type="le">~I+0.5</limit></limits></constraint></var>)"
      R"(<var name="E" type="int"><constraint><incl><expr>~I</expr></incl></constraint></var>)";
  const EditCase cases[] = {
      {"renamed, the references following", [](TKRVProblem& p) { Variable(p, "I").SetName("J"); }, "J: 4 | 4 | 4"},
      {"deleted", [](TKRVProblem& p) { p.ObjectManager().DeleteObject("I"); }, "E: failed"},
      {"retyped as text", [](TKRVProblem& p) {
         Variable(p, "I").SetVarType(TKRVVarType::Text);
         Variable(p, "I").GetConstraint(0).AddInclusion("'x'");
       }, "I: x | x | x"},
      {"retyped as real", [](TKRVProblem& p) {
         Variable(p, "I").SetVarType(TKRVVarType::Real);
         Variable(p, "I").SetFormat("0");
         Variable(p, "I").GetConstraint(0).GetLimit(1).Bound.SetText("4.4");
       }, "E: 4 | 4 | 4"},
      {"its bound edited", [](TKRVProblem& p) {
         TKRVConstraint& c = Variable(p, "I").GetConstraint(0);
         c.GetLimit(0).Bound.SetText("-3");
         c.GetLimit(1).Bound.SetText("-3");
       }, "E: -3 | -3 | -3"},
      {"the list reading it made longer, the read one excluded", [](TKRVProblem& p) {
         TKRVConstraint& c = Variable(p, "E").GetConstraint(0);
         c.AddInclusion("9");
         c.AddExclusion("4");
       }, "E: 9 | 9 | 9"},
      {"the bounds reading it given other constants", [](TKRVProblem& p) {
         TKRVConstraint& c = Variable(p, "W").GetConstraint(0);
         c.GetLimit(0).Bound.SetText("~I*2-1");
         c.GetLimit(1).Bound.SetText("~I*2-0.5");
       }, "W: 7 | 7 | 7"},
      {"the bounds reading it given a condition that fails", [](TKRVProblem& p) {
         Variable(p, "W").GetConstraint(0).Condition.SetText("~I<0");
       }, "W: failed"},
      {"the constant of a bound's one operation edited", [](TKRVProblem& p) {
         TKRVConstraint& c = Variable(p, "W").GetConstraint(0);
         c.GetLimit(0).Bound.SetText("~I+2");
         c.GetLimit(1).Bound.SetText("~I+2.5");
       }, "W: 6 | 6 | 6"},
      {"the operands of a bound's one operation swapped", [](TKRVProblem& p) {
         TKRVConstraint& c = Variable(p, "W").GetConstraint(0);
         c.GetLimit(0).Bound.SetText("10-~I");
         c.GetLimit(1).Bound.SetText("10.5-~I");
       }, "W: 6 | 6 | 6"},
      {"the constant of the condition's comparison edited", [](TKRVProblem& p) {
         Variable(p, "W").GetConstraint(0).Condition.SetText("~I>4");
       }, "W: failed"},
  };
  for (const EditCase& c : cases) ExpectMadeAnew(objects, c);
}

}  // namespace
}  // namespace krv
