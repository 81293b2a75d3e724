/*
 * Checks how a drawing grapher marks a drawing against required objects and rules. Required, Rule
 * and Exercise build the exercise as XML; the drawing is given as text, and a check then looks for
 * an assignment of required names to drawn objects that satisfies kinds, styles and rules. The
 * check writes the chosen names into the drawn objects, so names, score, best failing rule and
 * message are read only after it. Code 0 is a correct drawing, 1 an empty one, 7 a wrong number of
 * objects and 5 a right number without a fitting assignment. The last tests hold the fast search
 * against a plain one.
 */
#include <gtest/gtest.h>

#include <random>

#include "expr/reference_nodes.h"
#include "graph/drawn_objects_text.h"
#include "sd_grapher_support.h"
#include "support/error_of.h"

namespace krv {
namespace {

using test::CheckDrawing;
using test::GrapherNamed;
using test::LoadGrapherProblem;

// The extra text goes into the tag as it stands, so it must be well-formed attributes.
QString Required(const QString& name, const QString& type, const QString& extra = {}) {
  return QStringLiteral("<reqobject name=\"%1\" type=\"%2\" %3/>").arg(name, type, extra);
}

QString Rule(const QString& condition, const QString& step = {}, const QString& extra = {}) {
  // Without a step the rule gets no display element, and so has no feedback to show when it fails.
  QString display = step.isEmpty() ? QString() : QStringLiteral("<display step=\"%1\"/>").arg(step);
  // Conditions contain < and >, which would break the XML unless escaped. All three values go in
  // with one arg call, so a per cent sign inside one of them is not taken for a placeholder.
  return QStringLiteral("<rule %1><expr>%2</expr>%3</rule>").arg(extra, condition.toHtmlEscaped(), display);
}

// The result has to be kept while its grapher is in use, because GrapherNamed returns a reference
// into the problem.
std::unique_ptr<TKRVProblem> Exercise(const QString& inside, const QString& attributes = {}) {
  return LoadGrapherProblem(
      QStringLiteral("<xygraph name=\"G1\"/><sdgrapher name=\"SDG1\" graph=\"G1\" %1>%2</sdgrapher>")
          .arg(attributes, inside));
}

// The names come in drawing order, which can differ from the order of the required objects.
QStringList Names(TKRVSDGrapher& grapher) {
  QStringList names;
  for (const auto& object : grapher.Drawn()) names << object->Name;
  return names;
}

TEST(SDGrapherCheck, CodesByCountsKindsAndStyles) {
  // An empty drawing gives 1 and not 7, even though its count is wrong too. Labels match whatever
  // their case. A level parabola passes as a line. The Curve4 accepted as curve3 bends one way,
  // with slopes 1, 0.5 and 0.2 between its points; the refused one turns back, with slopes 1, -2
  // and 1.
  struct Case {
    QString required;
    QString drawing;
    int code;
  } cases[] = {
      {"", "", 0},
      {"", "line (0,0) (1,1)", 7},
      {Required("l", "line"), "", 1},
      {Required("l", "line") + Required("m", "line"), "line (0,0) (1,1)", 7},
      {Required("l", "line") + Required("m", "line"), "line (0,0) (1,1); line (0,1) (1,2); line (0,2) (1,3)", 7},
      {Required("l", "line", "dashed=\"1\""), "line (0,0) (1,1)", 5},
      {Required("l", "line", "dashed=\"1\""), "line (0,0) (1,1) dashed", 0},
      {Required("l", "line"), "arrow1 (0,0) (1,1)", 5},
      {Required("p", "point"), "region (1,1)", 5},
      {Required("l", "line", "requirelabel=\"1\" label=\"A\""), "line (0,0) (1,1) label=a", 0},
      {Required("l", "line", "requirelabel=\"1\" label=\"C\""), "line (0,0) (1,1) label=B", 5},
      // A three-point polyline whose middle point is 0.0002 or 0.00005 (normalised) off its chord.
      {Required("l", "line"), "polyline (0,0) (2,2.004) (4,4)", 5},
      {Required("l", "line"), "polyline (0,0) (2,2.001) (4,4)", 0},
      {Required("l", "line"), "parabola (0,0) (3,0)", 0},
      {Required("l", "line"), "parabola (0,0) (3,1)", 5},
      {Required("c", "curve3"), "Curve4 (0,0) (1,1) (2,1.5) (3,1.7)", 0},
      {Required("c", "curve3"), "Curve4 (0,0) (1,1) (2,-1) (3,0)", 5},
      {Required("c", "lineorcurve"), "polyline (0,0) (1,1) (2,0)", 0},
  };
  for (const Case& c : cases) {
    // A new problem for each case, so no names or results carry over from the one before.
    auto problem = Exercise(c.required);
    EXPECT_EQ(CheckDrawing(GrapherNamed(*problem), c.drawing), c.code)
        << c.required.toStdString() << " / " << c.drawing.toStdString();
  }
}

TEST(SDGrapherCheck, TheMatchingAssignmentNamesTheDrawing) {
  auto problem = Exercise(Required("l", "line") + Required("c", "circle") + Rule("@c.Radius = 5"));
  TKRVSDGrapher& grapher = GrapherNamed(*problem);
  TKRVControlInfo info;
  grapher.SetDrawnText("circle (0,0) (3,4); line (0,0) (1,1)");
  EXPECT_EQ(grapher.CheckAnswer(info), 0);
  // The circle is drawn first but required second, so the names must follow the match and not the
  // required order. Its radius, from (0, 0) to (3, 4), is 5 as the rule demands.
  EXPECT_EQ(Names(grapher), (QStringList{"c", "l"}));
  EXPECT_TRUE(grapher.IsCorrect());
  EXPECT_EQ(grapher.Score(), 1);
  EXPECT_TRUE(info.message.isEmpty());

  // A drawing changed after a correct check is wrong again, whatever the code.
  grapher.SetDrawnText("circle (0,0) (3,4); line (0,0) (1,1); point (1,1)");
  // Three objects against two required: the count alone decides, and the earlier success must not
  // remain in IsCorrect or Score.
  EXPECT_EQ(grapher.CheckAnswer(info), 7);
  EXPECT_FALSE(grapher.IsCorrect());
  EXPECT_EQ(grapher.Score(), 0);
}

TEST(SDGrapherCheck, ThreeHundredObjectsAreNamedWithoutWrapping) {
  QString required, drawing;
  // 300 is past 255, where an index held in one byte would start again at 0.
  for (int i = 0; i < 300; ++i) {
    required += Required(QString("p%1").arg(i), "point");
    drawing += QString("point (%1,0);").arg(i % 10);
  }
  for (bool plain : {false, true}) {
    auto problem = Exercise(required);
    TKRVSDGrapher& grapher = GrapherNamed(*problem);
    grapher.UsePlainSearch = plain;
    EXPECT_EQ(CheckDrawing(grapher, drawing), 0);
    // All the objects are points and there are no rules, so the first assignment, in plain order,
    // already fits and the last object gets the last name. Trying all the orders of 300 objects
    // would never end.
    EXPECT_EQ(grapher.GetDrawn(299)->Name, "p299");
  }
}

TEST(SDGrapherCheck, TheBestFailingRuleHasFeedback) {
  // Neither line is steep: every assignment holds no rule. The first failing rule has no
  // steps, so the second is the one whose feedback is shown.
  const QString rules = Rule("@l.Slope > 5") + Rule("@m.Slope > 5", "S1");
  auto problem = Exercise(Required("l", "line") + Required("m", "line") + rules);
  TKRVSDGrapher& grapher = GrapherNamed(*problem);
  // The slopes are 1 and -1, so neither rule holds whichever line is called l or m.
  EXPECT_EQ(CheckDrawing(grapher, "line (0,0) (1,1); line (0,0) (1,-1)"), 5);
  ASSERT_NE(grapher.BestFailingRule(), nullptr);
  EXPECT_EQ(grapher.BestFailingRule()->Message.GetStep(0), "S1");
  EXPECT_EQ(Names(grapher), (QStringList{"l", "m"}));  // ties keep the first assignment
  // Must exist before ShowWrongMessage is called, so that the feedback is recorded.
  test::FeedbackRecorder popups;
  TKRVControlInfo info;
  int result = -1;
  EXPECT_TRUE(grapher.ShowWrongMessage(info, true, result));
  EXPECT_EQ(popups.shown, std::vector<QString>{"S1"});

  // With negative tries the last kind-matching assignment is kept.
  auto negative = Exercise(Required("l", "line") + Required("m", "line") + rules, "maxtries=\"-1\"");
  TKRVSDGrapher& last = GrapherNamed(*negative);
  EXPECT_EQ(CheckDrawing(last, "line (0,0) (1,1); line (0,0) (1,-1)"), 5);
  // The two assignments are tried as l, m and then m, l; here the second one stays.
  EXPECT_EQ(Names(last), (QStringList{"m", "l"}));

  // Without a failing rule that has steps, the grapher's own wrong messages answer.
  auto silent = Exercise(Required("l", "line") + Rule("@l.Slope > 5"));
  EXPECT_EQ(CheckDrawing(GrapherNamed(*silent), "line (0,0) (1,1)"), 5);
  EXPECT_EQ(GrapherNamed(*silent).BestFailingRule(), nullptr);
  // False tells the caller that no rule's feedback was shown.
  EXPECT_FALSE(GrapherNamed(*silent).ShowWrongMessage(info, true, result));
}

TEST(SDGrapherCheck, ReferencesAndTheirErrors) {
  const QString objects = "<xygraph name=\"G1\"/>"
                          "<sdgrapher name=\"gr2\" graph=\"G1\">" + Required("line1", "line") + "</sdgrapher>"
                          "<sdgrapher name=\"SDG1\" graph=\"G1\">" + Required("l", "line") +
                          Rule("@l.IsParallelTo(@gr2:line1)") + Rule("@nothing.Slope = 1", "S9") + "</sdgrapher>";
  auto problem = LoadGrapherProblem(objects);
  TKRVSDGrapher& other = GrapherNamed(*problem, "gr2");
  other.SetDrawnText("line (0,1) (1,2)");
  // This grapher is never checked, so its object has no name yet; the reference @gr2:line1 finds
  // it only by the name given here.
  other.GetDrawn(0)->Name = "line1";
  TKRVSDGrapher& grapher = GrapherNamed(*problem);
  // The second rule never holds, whatever is drawn.
  EXPECT_EQ(CheckDrawing(grapher, "line (0,0) (1,1)"), 5);
  // Both lines have slope 1, so the first rule holds and the failing one is the second.
  EXPECT_EQ(grapher.BestFailingRule()->Message.GetStep(0), "S9");
  // The names from the check are still in place, so a condition can be evaluated on them
  // afterwards.
  EXPECT_TRUE(grapher.ConditionValue("@l.IsParallelTo(@gr2:line1)"));

  // The messages below are built from the name and property passed in, not from this node's own
  // text.
  const TKRVExprObject node(QStringLiteral("@x"));
  EXPECT_EQ(errorOf([&] { grapher.ValidateReference(node, "nothing", 0, "Slope"); }),
            "Object <nothing> not found in list of available objects.");
  EXPECT_EQ(errorOf([&] { grapher.ValidateReference(node, "nowhere:l", 0, "Slope"); }),
            "Reference to SDGrapher <nowhere> not found.");
  EXPECT_EQ(errorOf([&] { grapher.ValidateReference(node, "l", 0, "Wobble"); }), "@l.Wobble is not a valid property");
  // Validating looks among the objects a rule may name, while resolving looks among those drawn,
  // so the same unknown name gives a different message.
  EXPECT_EQ(errorOf([&] { grapher.ResolveReference(node, "nothing", Variant(), "Slope"); }),
            "Object <nothing> not found in SDGrapher <SDG1>.");
  EXPECT_EQ(errorOf([&] { grapher.RejectReference(node, "l", 0, "Slope"); }),
            "Object reference <l> is not allowed in the context.");
}

TEST(SDGrapherCheck, ActiveConditionsSwitchObjectsAndRules) {
  const QString inside = Required("l", "line") + Required("c", "circle", "activecondition=\"1 = 2\"") +
                         Rule("@l.HasPositiveSlope", "S1", "activecondition=\"0\"");
  auto problem = Exercise(inside);
  TKRVSDGrapher& grapher = GrapherNamed(*problem);
  // The inactive circle is not counted, or one drawn line against two required objects would give
  // 7. The inactive rule is not applied, or the falling line would give 5.
  EXPECT_EQ(CheckDrawing(grapher, "line (0,0) (1,-1)"), 0);
  EXPECT_EQ(grapher.GetRequiredCount(), 1);
  EXPECT_EQ(grapher.GetRuleCount(), 0);

  auto naming = Exercise(Required("l", "line") + Rule("1", "", "activecondition=\"@l.Slope\""));
  // An active condition may not refer to an object, and the error leaves the check as an
  // exception. Comparing rfind from position 0 with 0 tests only the beginning of the message, as
  // the rest is not fixed here.
  EXPECT_EQ(errorOf([&] { CheckDrawing(GrapherNamed(*naming), "line (0,0) (1,1)"); }).rfind("Active condition error: ", 0),
            0u);
  auto required = Exercise(Required("l", "line", "activecondition=\"@l.Slope\""));
  EXPECT_EQ(errorOf([&] { CheckDrawing(GrapherNamed(*required), "line (0,0) (1,1)"); }),
            "Required object active condition error: Object reference <l> is not allowed in the context.");
}

TEST(SDGrapherCheck, AnErrorWhileMatchingIsTheCheckMessage) {
  // A graph without a Y range: measuring whether a parabola is flat fails.
  auto problem = LoadGrapherProblem(
      "<xygraph name=\"G1\" ymin=\"0\" ymax=\"0\"/><sdgrapher name=\"SDG1\" graph=\"G1\">" +
      Required("l", "line") + Required("m", "line") + "</sdgrapher>");
  TKRVSDGrapher& grapher = GrapherNamed(*problem);
  QString messages[2];
  int codes[2];
  // The flag also serves as the index: 0 holds the fast search's result and 1 the plain one's.
  for (bool plain : {false, true}) {
    grapher.UsePlainSearch = plain;
    grapher.SetDrawnText("parabola (0,0) (1,1); polyline (0,0) (1,1) (2,3)");
    TKRVControlInfo info;
    codes[plain] = grapher.CheckAnswer(info);
    messages[plain] = info.message;
  }
  // What the code and message are is left open; the two searches only have to report the same.
  EXPECT_EQ(codes[0], codes[1]);
  EXPECT_EQ(messages[0], messages[1]);
}

// The pruned, memoised search and the plain loop agree on generated exercises.
TEST(SDGrapherCheck, TheFastSearchAgreesWithThePlainLoop) {
  // The fixed seed gives the same random numbers in each run, so a failing round can be repeated.
  std::mt19937 random(52);
  const QStringList kinds{"line", "point", "circle", "lineorcurve"};
  // Rules are picked without regard to the object's kind, so a point may be asked for its Radius,
  // and both names may be the same. The two searches must agree on those outcomes as well.
  const QStringList rules{"@%1.HasPositiveSlope", "@%1.X(0) > 0", "@%1.IsParallelTo(@%2)", "@%1.Y(1) < @%2.Y(1)",
                          "@%1.PassesThrough(0,0)", "@%1.Radius > 2", "@%1.IsVertical"};
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto drawnOf = [&](const QString& kind) {
    auto v = [&] { return QString::number(pick(7) - 3); };
    if (kind == "point") return "point (" + v() + "," + v() + ")";
    if (kind == "circle") return "circle (" + v() + "," + v() + ") (" + v() + ",4)";
    // One line in four is drawn as a polyline through (1, v), which is straight only when v is 1
    // and so may or may not pass as a line.
    if (pick(4) == 0) return "polyline (0,0) (1," + v() + ") (2,2)";
    // The first x is at most 3 and the second at least 4, so the ends never coincide. The circle's
    // fixed 4 does the same for its two points.
    return "line (" + v() + "," + v() + ") (" + QString::number(pick(3) + 4) + "," + v() + ")";
  };
  for (int round = 0; round < 60; ++round) {
    // At most six objects keeps the plain loop to 720 orders.
    const int n = 1 + pick(6);
    QString inside, drawing;
    QStringList names;
    for (int i = 0; i < n; ++i) {
      names << QString("o%1").arg(i);
      const QString kind = kinds[pick(kinds.size())];
      // Dashes are required and drawn independently, so some rounds can't match in style although
      // the number of objects is always right.
      inside += Required(names.back(), kind, pick(5) == 0 ? "dashed=\"1\"" : "");
      drawing += drawnOf(kind) + (pick(6) == 0 ? " dashed" : "") + ";";
    }
    const int ruleCount = pick(4);
    for (int r = 0; r < ruleCount; ++r)
      inside += Rule(QString(rules[pick(rules.size())]).replace("%1", names[pick(n)]).replace("%2", names[pick(n)]),
                    pick(2) ? QString("S%1").arg(r) : "");
    const QString tries = pick(4) == 0 ? "maxtries=\"-1\"" : "";
    // Two separate problems, so nothing one search writes or remembers can reach the other.
    auto fast = Exercise(inside, tries);
    auto plain = Exercise(inside, tries);
    GrapherNamed(*plain).UsePlainSearch = true;
    TKRVControlInfo fastInfo, plainInfo;
    GrapherNamed(*fast).SetDrawnText(drawing);
    GrapherNamed(*plain).SetDrawnText(drawing);
    const int fastCode = GrapherNamed(*fast).CheckAnswer(fastInfo);
    const int plainCode = GrapherNamed(*plain).CheckAnswer(plainInfo);
    SCOPED_TRACE((inside + " / " + drawing).toStdString());
    EXPECT_EQ(fastCode, plainCode);
    EXPECT_EQ(Names(GrapherNamed(*fast)), Names(GrapherNamed(*plain)));
    // The rules of the two problems are different objects, so they are compared by their condition
    // text, with a dash for none.
    auto failing = [](TKRVSDGrapher& g) { return g.BestFailingRule() ? g.BestFailingRule()->GetCondition() : "-"; };
    EXPECT_EQ(failing(GrapherNamed(*fast)), failing(GrapherNamed(*plain)));
    EXPECT_EQ(fastInfo.message, plainInfo.message);
  }
}

}  // namespace
}  // namespace krv
