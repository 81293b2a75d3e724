#include "document/reference_expansion.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/variant.h"
#include "document/math_result_markup.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "fake_objects.h"
#include "fake_services.h"
#include "support/error_of.h"

namespace krv {
namespace {

// An array as references see it: no property but "length", and any index property
// read as name + "[index]".
class FakeArray : public TKRVNamedObject {
 public:
  FakeArray() : TKRVNamedObject(ObjectKind::Array, QStringLiteral("array")) {}
  bool HasProperty(const QString& property) override { return property.compare(u"length", Qt::CaseInsensitive) == 0; }
  void GetProperty(const QString& property, Variant& value) override { value = Variant(Name() + "[" + property + "]"); }
};

class ReferenceExpansion : public testing::Test {
 protected:
  ReferenceExpansion() {
    addVariable(problem, "a", "1");
    addVariable(problem, "ab", "2");
    addVariable(problem, "v", "3").properties["prop"] = "P";
    addVariable(problem, "self", "~self");
    addVariable(problem, "p", "~q+1");
    addVariable(problem, "q", "~p");
    addVariable(problem, "sum", "~a+~ab");
    FakeVariable& currency = addVariable(problem, "c", "@CNUM{1234}");
    currency.plainValue = "1234";
    FakeVariable& symbolic = addVariable(problem, "y", "x^2");
    symbolic.symbolic = true;
    symbolic.properties["eq"] = "y=x^2";
    addVariable(problem, "u", "2.5").unformatted = "2.50";
    addVariable(problem, "m", "Sqrt[x]^2").math = true;
    FakePropertyObject& field = addPropertyObject(problem, ObjectKind::InputField, "S1");
    field.properties["output"] = "OUT";
    field.properties["response"] = "RESP";
    addFake<FakeArray>(problem, ObjectKind::Array, "arr");
  }

  ScopedBorrowedServices services{identityServices()};
  TKRVProblem problem;
};

TEST_F(ReferenceExpansion, ReplacesReferencesByTheirValues) {
  struct Case {
    const char* text;
    int flags;
    const char* expanded;
  };
  const Case cases[] = {
      {"no references", 0, "no references"},
      {"~abc", 0, "2c"},  // the longest name that names an object
      {"~a+~AB", 0, "1+2"},
      {"~x and ~", 0, "~x and ~"},
      {"~v.prop!", 0, "P!"},
      {"~v.zzz", 0, "3.zzz"},
      {"~v.", 0, "3."},
      {"~v.propx", 0, "Px"},  // the longest prefix that is a property
      {"~[v.prop]x", 0, "Px"},
      {"~[v.prop\\x", 0, "Px"},
      {"~[v]x", 0, "3x"},
      {"~[v", 0, "3"},
      {"~[v.zzz]", 0, "~[v.zzz]"},
      {"~[x]", 0, "~[x]"},
      {"~[]", 0, "~[]"},
      {"~S1", 0, "OUT"},
      {"~S1", efResponse, "RESP"},
      {"~S1.output", efResponse, "OUT"},
      {"~v", efParenthesize, "(3)"},
      {"~sum", 0, "1+2"},
      {"~self", 0, "~self"},  // a variable is not expanded inside its own value
      {"~p", 0, "~p+1"},
      {"~c", 0, "@CNUM{1234}"},
      {"~c", efPlainNumbers, "1234"},
      {"~y", 0, "x^2"},
      {"~y", efEquations, "y=x^2"},
      {"~y", efEquations | efParenthesize, "(x^2)"},
      {"~u", efUnformatted, "2.50"},
      {"~u.value", efUnformatted, "2.5"},
      {"~m", 0, "(Sqrt(x))^2"},
      {"~m", efKeepMathResults, "Sqrt[x]^2"},
      {"~m", efParenthesize, "(Sqrt(x))^2"},
      {"~arr", 0, "~arr"},
      {"~arr.length", 0, "arr[length]"},
      {"~arr.~v+1", 0, "arr[3]+1"},  // the index reference, then the value text expanded
      {"~[arr.~v]", 0, "arr[3]"},
      {"~arr.~zz", 0, "~arr.~zz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(problem.ExpandTextEx(c.text, c.flags).toStdString(), c.expanded) << c.text << " flags " << c.flags;
  }
  EXPECT_EQ(problem.ExpandText("~v"), "3");
}

// The longest name is matched against the names as they are now: after a rename, a
// rename of the letter case only, a deletion and a new object under an old name.
TEST_F(ReferenceExpansion, NamesMatchAsRenamedAndDeleted) {
  TKRVObjectManager& objects = problem.ObjectManager();
  const struct {
    const char* change;
    std::function<void()> apply;
    const char* expanded;  // of "~abcd ~AB"
  } rows[] = {
      {"as loaded", [] {}, "2cd 2"},
      {"renamed longer", [&] { objects.FindObject("ab")->SetName("abc"); }, "2d 1B"},
      {"letter case only", [&] { objects.FindObject("abc")->SetName("ABC"); }, "2d 1B"},
      {"deleted", [&] { objects.DeleteObject("abc"); }, "1bcd 1B"},
      {"old name again", [&] { addVariable(problem, "Ab", "5"); }, "5cd 5"},
  };
  for (const auto& row : rows) {
    row.apply();
    EXPECT_EQ(problem.ExpandText("~abcd ~AB").toStdString(), row.expanded) << row.change;
  }
}

TEST_F(ReferenceExpansion, RunawayExpansionsEndInAnError) {
  // Ten references to a variable holding ten references, eight levels down.
  for (int i = 0; i < 8; ++i) addVariable(problem, QString("fan%1").arg(i), QString("~[fan%1]").arg(i + 1).repeated(10));
  addVariable(problem, "fan8", "x");
  EXPECT_EQ(errorOf([&] { problem.ExpandText("~fan0"); }), "The references of the text expand more than 100000 times");
  // A chain of variables each naming the next.
  for (int i = 0; i < 300; ++i) addVariable(problem, QString("chain%1").arg(i), QString("~chain%1").arg(i + 1));
  EXPECT_EQ(errorOf([&] { problem.ExpandText("~chain0"); }), "The references of the text nest more than 256 levels deep");
}

// Every "~" is looked up, one that names nothing as one that names a variable: a text
// or values full of "~" naming nothing end in an error as references do, instead of
// every expansion copying millions of characters.
TEST_F(ReferenceExpansion, RunawayTildesThatNameNothingEndInAnError) {
  const char* const tooMany = "The text and the values it shows hold more than 100000 \"~\"";
  // Four levels of ten references (11,111 looked up) above a value of `bottom` "~[none]".
  const auto fan = [&](const QString& prefix, int bottom) {
    for (int i = 0; i < 4; ++i)
      addVariable(problem, prefix + QString::number(i), QStringLiteral("~[%1%2]").arg(prefix).arg(i + 1).repeated(10));
    addVariable(problem, prefix + u'4', QStringLiteral("~[none]").repeated(bottom));
    return u'~' + prefix + u'0';
  };
  const struct {
    const char* name;
    QString text;
    qsizetype expandedLength;  // 0: the error
  } rows[] = {
      {"a text of 100,000 \"~\"", QString(100000, u'~'), 100000},
      {"a text of 100,001 \"~\"", QString(100001, u'~'), 0},
      {"values, 91,111 looked up", fan(QStringLiteral("eight"), 8), 80000 * 7},
      {"values, 101,111 looked up", fan(QStringLiteral("nine"), 9), 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.expandedLength > 0) {
      EXPECT_EQ(problem.ExpandText(row.text).size(), row.expandedLength);
    } else {
      EXPECT_EQ(errorOf([&] { problem.ExpandText(row.text); }), tooMany);
    }
  }
}

TEST_F(ReferenceExpansion, SymbolicVariablesShowTheirValueWhenTheDocumentHasNoEquations) {
  problem.LoadFromBytes("<krv><meta name=\"atversion\" value=\"3.9\"/></krv>");
  ASSERT_FALSE(problem.SymbolicVarsAsEquations());
  addVariable(problem, "y", "x^2").symbolic = true;
  EXPECT_EQ(problem.ExpandTextEx("~y", efEquations), "x^2");
}

TEST_F(ReferenceExpansion, ErrorsOfValuesReachTheCaller) {
  const ScopedBorrowedServices none{BorrowedServices()};
  EXPECT_EQ(errorOf([&] { problem.ExpandText("value ~m"); }),
            "Math-server result conversion is not available: the subsystem that provides it is not started");
}

TEST_F(ReferenceExpansion, MatchReferenceMeasuresNameAndProperty) {
  struct Case {
    const char* text;
    bool found;
    qsizetype length;
  };
  const Case cases[] = {
      {"~abc", true, 2},     {"~v.prop+", true, 6}, {"~v.zzz", true, 1}, {"~[v.prop]x", true, 7},
      {"~[v.zzz]", true, 2}, {"~arr.~v", true, 6},    {"~x", false, 0},    {"~[x.prop]", false, 0},
      {"~", false, 0},
  };
  for (const Case& c : cases) {
    qsizetype length = -1;
    EXPECT_EQ(problem.MatchReference(c.text, 1, length), c.found) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
  }
}

TEST(MathResultMarkup, ParenthesizesPowersOfBracketedCalls) {
  EXPECT_EQ(ParenthesizeBracketPowers("Sqrt[x]^2"), "(Sqrt[x])^2");
  EXPECT_EQ(ParenthesizeBracketPowers("f[g[x]^2]^3"), "(f[(g[x])^2])^3");
  EXPECT_EQ(ParenthesizeBracketPowers("1+[x]^2"), "1+([x])^2");
  // A "]" that no "[" opens is left alone, and the places after it are still done.
  EXPECT_EQ(ParenthesizeBracketPowers("a]^2"), "a]^2");
  EXPECT_EQ(ParenthesizeBracketPowers("]^2 f[x]^2"), "]^2 (f[x])^2");
}

TEST(MathResultMarkup, ReplacesKnownLongNames) {
  const auto entityOf = [](const QString& name) {
    return name == "Pi" ? QString("pi") : name == "LessEqual" ? QString("le") : QString();
  };
  EXPECT_EQ(ReplaceLongNames("2\\[Pi] x \\[LessEqual] \\[Foo] \\[ \\[Pi", entityOf),
            "2&pi; x &le; \\[Foo] \\[ \\[Pi");
}

TEST(MathResultMarkup, RunsTheStepsInOrder) {
  BorrowedServices fakes = identityServices();
  QStringList normalised;
  fakes.markup.holdFormToPlain = [](QString text) { return text.replace("HoldForm[x]", "(x)"); };
  fakes.markup.longNameEntity = [](const QString& name) { return name == "Pi" ? QString("pi") : QString(); };
  fakes.expressions.normalize = [&](TKRVProblem&, const QString& text) {
    normalised << text;
    return text == "y" ? QString("a<>b") : text;
  };
  const ScopedBorrowedServices services(fakes);
  TKRVProblem problem;
  EXPECT_EQ(problem.MathResultToMarkup("Sqrt[x]^2"), "(Sqrt(x))^2");
  EXPECT_EQ(problem.MathResultToMarkup("x <= 3 >= \\[Pi]"), "x &le; 3 &ge; &pi;");
  EXPECT_EQ(problem.MathResultToMarkup("HoldForm[x]^2"), "(x)^2");
  EXPECT_EQ(problem.MathResultToMarkup("a]^2"), "a)^2");
  EXPECT_EQ(problem.MathResultToMarkup("y"), "a&ne;b");
  EXPECT_EQ(normalised, QStringList({"(Sqrt(x))^2", "x <= 3 >= &pi;", "(x)^2", "a)^2", "y"}));
}

}  // namespace
}  // namespace krv
