// A reference to a variable shows the text its value shows now, whatever changed since
// the last reference: the texts the expander keeps between references never go stale.
#include "document/reference_expansion.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/random.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "expr/variable.h"
#include "platform/xml/document.h"

namespace krv {
namespace {

class ReferenceExpansion : public testing::Test {
 protected:
  void SetUp() override {
    SeedRandom(7);
    problem.LoadFromBytes(
        R"(<krv><objects>)"
        R"(<var name="A" type="int"><constraint><limits><limit type="ge">1000</limit><limit type="le">999999</limit></limits></constraint></var>)"
        R"(<var name="B" type="real" format="#,###.##"><constraint><limits><limit type="ge">1000</limit><limit type="le">900000</limit></limits></constraint></var>)"
        R"(<var name="T" type="text"><constraint><incl><expr>"is ~A"</expr></incl></constraint></var>)"
        R"(<var name="E" type="int" emptyexpr="~A"><constraint><limits><limit type="ge">1</limit><limit type="le">3</limit></limits></constraint></var>)"
        R"(<formula name="F"><expr>x</expr></formula>)"
        R"(</objects></krv>)");
    GenerateValues(problem);
  }

  TKRVVariable& Var(const QString& name) { return *dynamic_cast<TKRVVariable*>(problem.FindObject(name)); }
  TKRVProblem problem;
};

// Each change comes after the texts were shown once, so that a text kept from before
// the change would show; each row says what the references show after it.
TEST_F(ReferenceExpansion, KeptTextsFollowEveryChange) {
  const QString text = "~A|~B|~T|~E|~F|~A2";
  // A shown text with its reference to A (or to A2, as a rename may write it) expanded.
  const auto withA = [&](const QString& name) {
    const QString shown = problem.FindObject(name) ? Var(name).GetFormattedText() : "~" + name;
    for (const char* a : {"A2", "A"}) {
      if (shown.contains(QString("~") + a) && problem.FindObject(a)) {
        return QString(shown).replace(QString("~") + a, Var(a).GetFormattedText()).toStdString();
      }
    }
    return shown.toStdString();
  };
  const auto expected = [&] {
    return withA("A") + "|" + withA("B") + "|" + withA("T") + "|" + withA("E") + "|" +
           problem.FindObject("F")->GetPropertyText({}).toStdString() + "|" +
           // Without A2, the longest name that names an object: A, then "2".
           (problem.FindObject("A2") || !problem.FindObject("A") ? withA("A2") : withA("A") + "2");
  };
  const auto ownValue = [&](const char* name, const char* value) {
    xml::Document state = xml::Document::parse(QStringLiteral("<data value=\"%1\"/>").arg(value).toUtf8());
    Var(name).LoadState(state.documentElement());
  };
  const struct {
    const char* change;
    std::function<void()> apply;
  } rows[] = {
      {"as drawn", [] {}},
      {"drawn again (a new generation)", [&] { GenerateValues(problem); }},
      {"emptied and drawn at the reference (a new attempt)", [&] { problem.ObjectManager().ResetAllValues(); }},
      {"overridden by the author", [&] { Var("A").OverrideValue("1234567"); }},
      {"overridden with the text it had", [&] { Var("B").OverrideValue(Var("B").GetFormattedText()); }},
      {"loaded from saved state", [&] { ownValue("B", "7,654.32"); }},
      {"the empty value's variable takes its value", [&] { Var("A").OverrideValue(Var("E").GetFormattedText()); }},
      {"the empty value's variable leaves it", [&] { Var("A").OverrideValue("42"); }},
      {"a format edited", [&] { Var("B").SetFormat("#.#"); }},
      {"comma decimal", [&] { problem.SetSICommaDecimal(true); }},
      {"separator", [&] { problem.SetSICommaFormatting(true), problem.SetSICommaChar(u'.'); }},
      {"loaded with a pound sign", [&] { ownValue("B", "\u00A31234"); }},
      {"currency", [&] { problem.SetCurrency(1); }},
      {"a locked text becomes a number", [&] { ownValue("T", "9,876"), Var("T").SetVarType(TKRVVarType::Integer); }},
      {"renamed", [&] { problem.FindObject("A")->SetName("A2"); }},
      {"deleted", [&] { problem.ObjectManager().DeleteObject("A2"); }},
  };
  for (const auto& row : rows) {
    problem.ExpandTextEx(text, efPlainNumbers);
    problem.ExpandText(text);  // kept under the flags asked for below
    row.apply();
    EXPECT_EQ(problem.ExpandText(text).toStdString(), expected()) << row.change;
    EXPECT_EQ(problem.ExpandText(text).toStdString(), expected()) << row.change << ", again";
  }
}

// The flags a text was made under are part of what it is kept for.
TEST_F(ReferenceExpansion, KeptTextsAreThoseOfTheFlags) {
  Var("B").OverrideValue("1,234.5");
  const struct {
    int flags;
    const char* expanded;
  } cases[] = {
      {0, "@CNUM{1234.5}"},
      {efPlainNumbers, "1,234.5"},  // the plain value is the value as it was written
      {efParenthesize, "(@CNUM{1234.5})"},
      {efEquations, "@CNUM{1234.5}"},
      {0, "@CNUM{1234.5}"},
  };
  for (const auto& c : cases) {
    for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(problem.ExpandTextEx("~B", c.flags).toStdString(), c.expanded);
  }
}

}  // namespace
}  // namespace krv
