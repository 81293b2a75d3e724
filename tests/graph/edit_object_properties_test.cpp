// Rule properties of the drawing grapher's edit objects: tables, validation, the base's
// evaluation steps and every kind's own properties, on the default range 0 .. 10.
#include <gtest/gtest.h>

#include <cmath>

#include "core/float_checks.h"
#include "graph/edit_object_fixture.h"
#include "support/error_of.h"

namespace krv {
namespace {

using test::List;
using test::Pair;
using test::ScriptedGrapher;

// The property's value, or the text of the error it raised ("!" + message).
struct Ask {
  // Held by reference: the object belongs to the ScriptedGrapher's `owned` list, so an Ask must
  // not outlive the grapher that made it.
  TKRVXYGraphEditObject& object;
  // The result starts out empty, so a property that GetProperty leaves unanswered comes back as an
  // empty Variant, which tests can tell apart from a raised error.
  Variant operator()(const QString& name, const Variant& args = Variant()) const {
    Variant result;
    object.GetProperty(name, args, result);
    return result;
  }
  // Evaluates the property for its error alone and drops any value. Only a KrvError is turned into
  // its bare message; another kind of exception passes through to the test.
  QString error(const QString& name, const Variant& args = Variant()) const {
    try {
      (*this)(name, args);
    } catch (const KrvError& e) {
      return e.message();
    }
    // A text that no expected message equals, so a missing error shows up as a readable mismatch.
    return QStringLiteral("(no error)");
  }
  // Asks whether a name with `count` arguments is acceptable, without evaluating it. An empty text
  // means that it passed.
  QString validation(const QString& name, int count) const {
    try {
      object.ValidateProperty(name, count);
    } catch (const KrvError& e) {
      return e.message();
    }
    return QString();
  }
};

// Validation and evaluation are separate steps that can disagree about the same name, so the cases
// here often ask both.
TEST(EditObjectProperties, ValidationTablesAndErrors) {
  ScriptedGrapher g;
  Ask a{g.make({{0, 0}, {5, 5}, {10, 0}}, "a")};
  // The unknown suffix z is refused by validation, yet evaluation ignores it and gives the whole
  // point. Both (0,0) and (10,0) are lowest; the first one is the answer.
  EXPECT_EQ(a.validation("YMinPt.z", 0), "@a.YMinPt.z is not a valid property");
  EXPECT_EQ(a("YMinPt.z").toText(), "(0,0)");
  EXPECT_EQ(a.validation("YMinPt.x", 0), "");
  EXPECT_EQ(a.validation("ymaxendpt.Y", 0), "");
  EXPECT_EQ(a.validation("HasPoint", 1), "@a.HasPoint needs at least 2 argument.");
  EXPECT_EQ(a.validation("HasVertices", 0), "");
  // Three plain numbers are refused at evaluation with the message for too few. Validation lets a
  // count of 1 pass, as the parabola shows below, because one ordered pair can stand for both
  // coordinates.
  EXPECT_EQ(a.error("PassesThrough", List({1, 2, 3})), "@a.PassesThrough needs at least 2 argument.");
  EXPECT_EQ(a("").toText(), "@a");
  EXPECT_TRUE(a("Bogus").isEmpty());  // the polygon leaves unknown names unanswered

  Ask parabola{g.make<TKRVXYGraphEditParabola>({{0, 0}, {2, 4}}, "a")};
  EXPECT_EQ(parabola.validation("HasVertex", 1), "@a.HasVertex needs at least 2 argument.");
  EXPECT_EQ(parabola.validation("hasvertex", 2), "");
  EXPECT_EQ(parabola.validation("IsParabola", 3), "");
  EXPECT_EQ(parabola.validation("PassesThrough", 1), "");  // the base table follows
  Ask curve3{g.make<TKRVXYGraphEditCurve3>({{0, 0}, {1, 1}, {2, 0}}, "a")};
  // Validation refuses this name for the three-point curve, while evaluating it still yields a
  // Boolean.
  EXPECT_EQ(curve3.validation("HasSlope", 1), "@a.HasSlope is not a valid property");
  EXPECT_EQ(curve3("HasSlope", List({0})).kind(), VarKind::Boolean);
  Ask arrow{g.make<TKRVXYGraphEditArrow1>({{0, 0}, {2, 1}}, "a")};
  EXPECT_EQ(arrow.validation("IsUp", 0), "");
  EXPECT_EQ(arrow.validation("IsLine", 1), "@a.IsLine needs at least 2 argument.");
  // An arrow with two heads has no single direction, so unlike the one-headed arrow it refuses
  // IsUp in both steps.
  Ask dbl{g.make<TKRVXYGraphEditArrow2>({{0, 0}, {2, 1}}, "a")};
  EXPECT_EQ(dbl.validation("IsUp", 0), "@a.IsUp is not a valid property");
  EXPECT_EQ(dbl.error("IsUp"), "@a.IsUp is not a valid property");
  Ask circle{g.make<TKRVXYGraphEditCircle>({{0, 0}, {3, 4}}, "a")};
  EXPECT_EQ(circle.validation("HasCenter", 1), "");
  // A count of 1 passes validation, but the plain number 1 gives just one coordinate, so
  // evaluation raises the error.
  EXPECT_EQ(circle.error("HasCenter", List({1})), "@a.HasCenter needs at least 2 argument.");
  Ask rectangle{g.make<TKRVXYGraphEditRectangle>({{0, 0}, {4, 3}}, "a")};
  EXPECT_EQ(rectangle.validation("Slope", 0), "@a.Slope is not a valid property");
  EXPECT_EQ(rectangle.error("Slope"), "@a.Slope is not a valid property");
}

TEST(EditObjectProperties, PointValuedResultsTakeSubPropertiesAndArguments) {
  ScriptedGrapher g;
  Ask a{g.make({{0, 0}, {4, 2}}, "a")};
  EXPECT_EQ(a("MidPt").toText(), "(2,1)");
  EXPECT_EQ(a("MidPt.x").toDouble(), 2);
  EXPECT_EQ(a("midpt.Y").toDouble(), 1);
  EXPECT_TRUE(a("MidPt.x", List({2.2})).toBool());
  EXPECT_FALSE(a("MidPt.x", List({2.5})).toBool());
  // For a .y comparison the pair supplies its own y, 1.1, and its x of 9 plays no part.
  EXPECT_TRUE(a("MidPt.y", List({Pair(9, 1.1)})).toBool());
  EXPECT_TRUE(a("MidPt", List({Pair(2.1, 1.1)})).toBool());
  // A lone number is not a point, so the comparison answers false instead of raising an error.
  EXPECT_FALSE(a("MidPt", List({2})).toBool());
  EXPECT_TRUE(a("MidPt", List({Pair(0, 2), Pair(4, 0)})).toBool());  // on that segment
  EXPECT_FALSE(a("MidPt", List({Pair(0, 5), Pair(4, 5)})).toBool());
  EXPECT_EQ(a("XMaxEndPt.y").toDouble(), 2);
  EXPECT_EQ(a("FofX", List({2})).toText(), "(2,1)");
  // Y takes the x of the pair, 2, and ignores the 7: on the segment from (0,0) to (4,2) the height
  // there is 1.
  EXPECT_EQ(a("Y", List({Pair(2, 7)})).toDouble(), 1);
  EXPECT_EQ(a("X", List({1})).toDouble(), 2);
  EXPECT_TRUE(a("HasPoint", List({4.1, 2.2})).toBool());
  EXPECT_TRUE(a("IsSolid").toBool());
  EXPECT_TRUE(a("PassesThrough", List({Pair(2, 1)})).toBool());
  // The segment meets the x axis at exactly 0, which does not count as negative.
  EXPECT_TRUE(a("HasNegativeXIntercept").toBool() == false);
}

TEST(EditObjectProperties, LinesArrowsAndPolylines) {
  ScriptedGrapher g;
  Ask line{g.make<TKRVXYGraphEditLine>({{1, 1}, {3, 5}}, "l")};
  EXPECT_EQ(line("Slope").toDouble(), 2);
  // Through (1,1) and (3,5) the slope is 4/2 = 2 and the intercept 1 - 2*1 = -1, so -1 matches
  // while -1.5 lies outside the tolerance.
  EXPECT_TRUE(line("IsLine", List({2, -1})).toBool());
  EXPECT_FALSE(line("IsLine", List({2, -1.5})).toBool());
  EXPECT_TRUE(line("HasPositiveSlope").toBool());
  EXPECT_TRUE(line("HasSlope", List({2})).toBool());
  EXPECT_TRUE(line("IsParallelTo", List({Pair(0, 0), Pair(1, 2)})).toBool());
  EXPECT_EQ(line.error("IsParallelTo", List({1, 2, 3})), "@l.IsParallelTo needs at least 1 argument.");
  EXPECT_TRUE(line("HasYIntercept", List({-1})).toBool());
  EXPECT_TRUE(line("PassesThrough", List({0, -1})).toBool());  // beyond the two points: infinite
  EXPECT_EQ(line("MidPt").toText(), "(2,3)");

  Ask arrow{g.make<TKRVXYGraphEditArrow1>({{0, 0}, {2, 1}}, "a")};
  // The arrow follows y = x/2 and ends at (2,1). Height 1.5 would need x = 3, too far past the
  // end, so the answer is NaN; height 1.2 overshoots slightly and still gives 2.4.
  EXPECT_TRUE(std::isnan(arrow("X", List({1.5})).toDouble()));
  EXPECT_DOUBLE_EQ(arrow("X", List({1.2})).toDouble(), 2.4);
  EXPECT_FALSE(arrow("PassesThrough", List({4, 2})).toBool());  // a segment ends
  Ask rising{g.make<TKRVXYGraphEditArrow1>({{2, 2}, {4, 4}}, "r")};
  // Extended, this arrow would meet the y axis at 0, but it starts at x = 2. Having no value at x
  // = 0, it raises FloatError instead of answering false.
  EXPECT_THROW(rising("HasYIntercept", List({0})), FloatError);
  Ask down{g.make<TKRVXYGraphEditArrow1>({{2, 4}, {2.5, 1}}, "d")};
  // The two axes are judged apart: a move of +0.5 in x and -3 in y is both right and down.
  EXPECT_FALSE(down("IsUp").toBool());
  EXPECT_TRUE(down("IsDown").toBool());
  EXPECT_TRUE(down("IsRight").toBool());
  Ask vertical{g.make<TKRVXYGraphEditLine>({{5, 1}, {5, 3}}, "v")};
  // A vertical line has no slope to return and raises FloatError, and so does asking a horizontal
  // line for its x at a height. Tests for verticality go through IsVertical instead.
  EXPECT_THROW(vertical("Slope"), FloatError);
  EXPECT_TRUE(vertical("IsVertical").toBool());
  EXPECT_THROW(g.make<TKRVXYGraphEditLine>({{1, 5}, {3, 5}}).XAt(5), FloatError);

  Ask straight{g.make<TKRVXYGraphEditPolyline>({{0, 0}, {5, 5.0001}, {10, 10}}, "p")};
  // A middle vertex 0.0001 off the diagonal still leaves the polyline straight, with slope 1. In
  // the next case the vertex is a whole unit off, and Slope yields an empty value, not an error.
  EXPECT_DOUBLE_EQ(straight("Slope").toDouble(), 1);
  EXPECT_TRUE(straight("IsLinear").toBool());
  Ask bent{g.make<TKRVXYGraphEditPolyline>({{0, 0}, {5, 6}, {10, 10}}, "b")};
  EXPECT_TRUE(bent("Slope").isEmpty());
  EXPECT_EQ(bent("YMaxPt").toText(), "(10,10)");
  auto& chain = g.make<TKRVXYGraphEditPolyline>({{0, 0}, {3, 0}, {3, 1}});
  const TQXGraphPtArray samples = chain.GetPoints();
  // The chain is 3 + 1 = 4 long and is sampled at about 100 points, the last at its final vertex.
  // A polyline of zero length cannot be divided this way and raises FloatError.
  EXPECT_NEAR(static_cast<double>(samples.size()), 100, 1);
  EXPECT_DOUBLE_EQ(samples.back().Y, 1);
  EXPECT_THROW(g.make<TKRVXYGraphEditPolyline>({{1, 1}, {1, 1}}).GetPoints(), FloatError);
  // A polyline through 200 samples of a plot keeps every vertex: its values follow the curve.
  std::vector<TQXGraphPt> parabola;
  for (int i = 0; i < 200; ++i) {
    const double x = -6 + 12.0 * i / 199;
    parabola.push_back({x, x * x / 4 - 3});
  }
  Ask sampled{g.make<TKRVXYGraphEditPolyline>(parabola, "F")};
  // The vertices are 12/199, about 0.06, apart, so the ones nearest to x = 0 lie at about -0.03
  // and 0.03, where the height is about -2.9998. Dropping vertices would cut across the curve and
  // miss the 0.01 margin.
  EXPECT_NEAR(sampled("Y", List({0})).toDouble(), -3, 0.01);
  EXPECT_FALSE(sampled("PassesThrough", List({0, 2})).toBool());

  // The side of a point against an infinite line, asked of either.
  auto& upright = g.make<TKRVXYGraphEditLine>({{5, 0}, {5, 3}}, "upright");
  Ask dot{g.make<TKRVXYGraphEditPoint>({{2, 3}}, "dot")};
  EXPECT_TRUE(dot("IsLeftOf", List({"@upright"})).toBool());
  EXPECT_FALSE(dot("IsRightOf", List({"@upright"})).toBool());
  // A name that is not in the grapher's table makes the side test false; it raises no error.
  EXPECT_FALSE(Ask{upright}("IsRightOf", List({"@missing"})).toBool());
}

TEST(EditObjectProperties, Circles) {
  ScriptedGrapher g;
  Ask c{g.make<TKRVXYGraphEditCircle>({{0, 0}, {3, 4}}, "c")};
  // The first point is the centre and the second lies on the rim, so the radius is sqrt(9 + 16) =
  // 5.
  EXPECT_EQ(c("Radius").toDouble(), 5);
  EXPECT_EQ(c("CenterX").toDouble(), 0);
  EXPECT_TRUE(c("HasRadius", List({5.2})).toBool());
  EXPECT_FALSE(c("PassesThrough", List({0, 5.4})).toBool());
  EXPECT_TRUE(c("PassesThrough", List({0, 5.2})).toBool());
  EXPECT_TRUE(c("Contains", List({Pair(4.9, 0)})).toBool());
  // A point exactly on the rim does not count as outside.
  EXPECT_FALSE(c("DoesNotContain", List({Pair(5, 0)})).toBool());
  EXPECT_TRUE(c("DoesNotContain", List({Pair(6, 0)})).toBool());
  EXPECT_TRUE(c("IsCircle", List({Pair(0, 0), 5})).toBool());
  // Centre and radius must both match: here the centre is off by 0.5, in the next case the radius
  // is off by 2.
  EXPECT_FALSE(c("IsCircle", List({Pair(0.5, 0), 5})).toBool());
  EXPECT_FALSE(c("IsCircle", List({Pair(0, 0), 7})).toBool());
  EXPECT_TRUE(c("HasCenter", List({0.2, 0.1})).toBool());
  g.make<TKRVXYGraphEditPoint>({{1, 1}}, "inner");
  EXPECT_TRUE(c("Contains", List({"@inner"})).toBool());

  g.make<TKRVXYGraphEditCircle>({{0, 0}, {5, 0}}, "round");
  Ask line{g.make<TKRVXYGraphEditLine>({{5, 0}, {5, 3}}, "touch")};
  // The line x = 5 lies at distance 5 from the centre, equal to the radius, and touches. The line
  // x = 3 is closer than the radius, so it cuts the circle and is no tangent.
  EXPECT_TRUE(line("IsTangentTo", List({"@round"})).toBool());
  Ask cut{g.make<TKRVXYGraphEditLine>({{3, 0}, {3, 3}}, "cut")};
  EXPECT_FALSE(cut("IsTangentTo", List({"@round"})).toBool());
  Ask far{g.make<TKRVXYGraphEditPoint>({{8, 8}}, "far")};
  EXPECT_TRUE(far("IsRightOf", List({"@round"})).toBool());  // the circle's IsLeftOf of the point
}

TEST(EditObjectProperties, Parabolas) {
  ScriptedGrapher g;
  // The first point is the vertex and the second fixes the width: 4 = a*2*2 gives a = 1, so the
  // curve is y = x*x.
  Ask p{g.make<TKRVXYGraphEditParabola>({{0, 0}, {2, 4}}, "p")};
  EXPECT_TRUE(p("IsUp").toBool());
  EXPECT_FALSE(p("IsLeft").toBool());
  EXPECT_TRUE(p("IsVertical").toBool());
  EXPECT_EQ(p("VertexX").toDouble(), 0);
  EXPECT_TRUE(p("HasVertex", List({0.1, 0.2})).toBool());
  EXPECT_TRUE(p("IsParabola", List({"V", Pair(0, 0), 1})).toBool());
  EXPECT_TRUE(p("IsParabola", List({"v", Pair(0, 0), 1})).toBool());
  EXPECT_FALSE(p("IsParabola", List({"H", Pair(0, 0), 1})).toBool());
  EXPECT_FALSE(p("IsParabola", List({"V", Pair(0, 0), 3})).toBool());
  EXPECT_EQ(p.error("IsParabola", List({"X", Pair(0, 0), 1})), "IsParabola test needs \"H\" or \"V\" as first argument");
  EXPECT_TRUE(p("PassesThrough", List({3, 9})).toBool());
  EXPECT_TRUE(p("PassesThrough", List({3, 7})).toBool());  // the box around (3,7) reaches y = 7.29
  // The box around (3,6) reaches left to x = 2.7, where the curve is already at 7.29, but its top
  // is only at 6.3, so the curve passes it by.
  EXPECT_FALSE(p("PassesThrough", List({3, 6})).toBool());
  EXPECT_TRUE(p("Slope").isEmpty());  // a name of its own that yields nothing here
  EXPECT_EQ(p.error("Radius"), "@p.Radius is not a valid property");

  g.make<TKRVXYGraphEditPoint>({{0, 5}}, "inside");
  g.make<TKRVXYGraphEditPoint>({{3, 0}}, "outside");
  // The side is that of the parabola relative to the point: at x = 0 the curve is at 0, under the
  // point's 5, so it is below and not above.
  EXPECT_FALSE(p("IsAbove", List({"@inside"})).toBool());
  EXPECT_TRUE(p("IsBelow", List({"@inside"})).toBool());
  EXPECT_TRUE(p("IsLeftOf", List({"@outside"})).toBool());
  EXPECT_FALSE(p("IsRightOf", List({"@outside"})).toBool());

  Ask flat{g.make<TKRVXYGraphEditParabola>({{0, 2}, {3, 2.1}}, "f")};
  // A rise of 0.1 over a width of 3 is flat enough to be treated as the line y = 2, so the line
  // properties answer here, although Slope is empty for the parabola above. IsHorizontal and
  // IsVertical then describe that line and not the axis.
  EXPECT_TRUE(flat("HasZeroSlope").toBool());
  EXPECT_EQ(flat("Slope").toDouble(), 0);
  EXPECT_TRUE(flat("IsLinear").toBool());
  EXPECT_TRUE(flat("IsLine", List({0, 2})).toBool());
  EXPECT_TRUE(flat("HasSlope", List({0.00001})).toBool());
  EXPECT_TRUE(flat("HasYIntercept", List({2.0001})).toBool());
  EXPECT_TRUE(flat("IsHorizontal").toBool());
  EXPECT_FALSE(flat("IsVertical").toBool());
  EXPECT_TRUE(flat("IsParallelTo", List({Pair(0, 0), Pair(1, 0)})).toBool());
  EXPECT_EQ(flat.error("IsParallelTo", List({1, 2, 3})), "@f.IsParallelTo needs at least 1 argument.");

  auto& same = g.make<TKRVXYGraphEditParabola>({{1, 1}, {1, 1}}, "same");
  // With both points the same there is no width to compute a focal length from.
  EXPECT_THROW(same.Focal(), FloatError);
  // No opening direction: the side test yields nothing, so the name counts as unknown.
  EXPECT_EQ(Ask{same}.error("IsAbove", List({"@inside"})), "@same.IsAbove is not a valid property");

  g.make<TKRVXYGraphEditLine>({{0, 0}, {1, 0}}, "floor");
  Ask cup{g.make<TKRVXYGraphEditParabola>({{5, 0}, {7, 4}}, "cup")};
  // The floor is given by points at x = 0 and 1 but is infinite, so it touches the vertex at
  // (5,0). The shelf at y = 1 crosses y = (x-5)(x-5) at x = 4 and x = 6, which is no tangency.
  EXPECT_TRUE(cup("IsTangentTo", List({"@floor"})).toBool());
  g.make<TKRVXYGraphEditLine>({{0, 1}, {1, 1}}, "shelf");
  EXPECT_FALSE(cup("IsTangentTo", List({"@shelf"})).toBool());
}

TEST(EditObjectProperties, PointsCurvesAndShapes) {
  ScriptedGrapher g;
  Ask point{g.make<TKRVXYGraphEditPoint>({{2, 3}}, "pt")};
  EXPECT_EQ(point("X").toDouble(), 2);
  EXPECT_TRUE(point("HasX", List({2.2})).toBool());
  EXPECT_FALSE(point("HasX", List({Pair(2.5, 0)})).toBool());
  // One pair is compared as a point and two pairs as the segment between them: (0,0) to (4,6) has
  // height 3 at x = 2. The point (2,4) in the next case is 1 above it.
  EXPECT_TRUE(point("Intersects", List({Pair(2.2, 3.1)})).toBool());
  EXPECT_TRUE(point("Intersects", List({Pair(0, 0), Pair(4, 6)})).toBool());
  EXPECT_FALSE(Ask{g.make<TKRVXYGraphEditPoint>({{2, 4}})}("Intersects", List({Pair(0, 0), Pair(4, 6)})).toBool());
  EXPECT_THROW(point("Intersects"), KrvError);
  EXPECT_EQ(point.error("Slope"), "@pt.Slope is not a valid property");
  g.make<TKRVXYGraphEditLine>({{5, 0}, {5, 10}}, "l");
  EXPECT_TRUE(point("IsLeftOf", List({"@l"})).toBool());
  g.make({{0, 0}, {4, 6}}, "seg");
  // The named object has the same two points as the pairs above, so giving it by reference leads
  // to the same answer.
  EXPECT_TRUE(point("Intersects", List({"@seg"})).toBool());

  Ask curve3{g.make<TKRVXYGraphEditCurve3>({{0, 0}, {1, 1}, {2, 0}}, "c3")};
  EXPECT_TRUE(curve3("IsConcave").toBool());
  EXPECT_TRUE(curve3("IsInvertedUShaped").toBool());
  EXPECT_FALSE(curve3("IsUShaped").toBool());
  EXPECT_FALSE(curve3("IsConvex").toBool());
  // No object is called "anything" here, so this true answer does not depend on finding one.
  EXPECT_TRUE(curve3("IsParallelTo", List({"@anything"})).toBool());
  EXPECT_EQ(curve3.object.GetPoints().size(), 100u);
  // The shape tests need the third point and raise a KrvError without it. Three points that share
  // one x do get an answer, which is false.
  EXPECT_THROW(Ask{g.make<TKRVXYGraphEditCurve3>({{0, 0}, {1, 1}})}("IsUShaped"), KrvError);
  EXPECT_FALSE(Ask{g.make<TKRVXYGraphEditCurve3>({{1, 0}, {1, 1}, {1, 0}})}("IsConcave").toBool());

  auto& curve4 = g.make<TKRVXYGraphEditCurve4>({{0, 0}, {1, 2}, {2, 2}, {3, 0}}, "c4");
  EXPECT_TRUE(Ask{curve4}("IsInvertedUShaped").toBool());
  EXPECT_TRUE(Ask{curve4}("IsConcave").toBool());
  const TQXGraphPtArray samples = curve4.GetPoints();
  ASSERT_EQ(samples.size(), 100u);
  // The samples run from the first point to the last; the middle two points shape the arch between
  // them.
  EXPECT_NEAR(samples.front().X, 0, 1e-12);
  EXPECT_NEAR(samples.front().Y, 0, 1e-12);
  EXPECT_NEAR(samples.back().X, 3, 1e-12);
  EXPECT_NEAR(samples.back().Y, 0, 1e-9);

  Ask rectangle{g.make<TKRVXYGraphEditRectangle>({{0, 0}, {4, 3}}, "r")};
  // HasPoints depends on order: the corners match going up the left side first, and the same four
  // corners listed the other way round do not.
  EXPECT_TRUE(rectangle("HasPoints", List({Pair(0, 0), Pair(0, 3), Pair(4, 3), Pair(4, 0)})).toBool());
  EXPECT_FALSE(rectangle("HasPoints", List({Pair(0, 0), Pair(4, 0), Pair(4, 3), Pair(0, 3)})).toBool());
  // Two pairs are enough here: the corners the rectangle was made from.
  EXPECT_TRUE(rectangle("HasVertices", List({Pair(0, 0), Pair(4, 3)})).toBool());
  EXPECT_TRUE(rectangle("PassesThrough", List({2, 1.5})).toBool());
  EXPECT_FALSE(rectangle("PassesThrough", List({4, 1.5})).toBool());  // only its diagonal
}

}  // namespace
}  // namespace krv
