// The drawn objects of the graph editor and their geometry routines, on a 300 x 300
// graph with fixed 20-pixel margins and both axes -10 .. 10 (13 pixels a unit).
#include <gtest/gtest.h>

#include <QDir>
#include <cmath>

#include "core/float_checks.h"
#include "graph/drawable_geometry.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_objects.h"
#include "platform/errors.h"
#include "platform/rtl/convert.h"

namespace krv {
namespace {

// Each test gets a fresh graph, and the objects it makes are built with that graph as their owner,
// so a test deletes one only to take it out of the next picture. Expected distances are units
// times 13.
struct DrawnObjects : ::testing::Test {
  TQXXYGraph graph;

  DrawnObjects() {
    graph.resize(300, 300);
    graph.SetAutoAdjustMargins(false);
    graph.AxisX().SetRange(-10, 10);
    graph.AxisY().SetRange(-10, 10);
    // Built once up front, because PickDistanceByKind measures in pixels without painting first.
    graph.RebuildPicture();
  }

  template <class T>
  T* make(std::initializer_list<TQXGraphPt> points) {
    // The number of points is not checked against the kind, which lets the tests build a circle
    // with three points or a curve with none.
    auto* object = new T(&graph);
    for (TQXGraphPt p : points) object->AddPoint().SetXY(p);
    return object;
  }

  QPoint at(double x, double y) const { return {graph.AxisX().ValueToPixel(x), graph.AxisY().ValueToPixel(y)}; }
  Color32 pixelAt(double x, double y) {
    // Objects made, changed or deleted since the last paint show only after a rebuild. Tests that
    // read graph.Picture() straight after this call rely on it too.
    graph.RebuildPicture();
    const QPoint p = at(x, y);
    return graph.Picture().Pixel(p.x(), p.y());
  }
};

void expectPoint(TQXGraphPt actual, double x, double y) {
  EXPECT_NEAR(actual.X, x, 1e-9);
  EXPECT_NEAR(actual.Y, y, 1e-9);
}

// The line through p1 and p2 is cut where it first leaves either range, with r1 on the side of p1
// and r2 on the side of p2. A slope of 2 through the origin reaches y = 10 at x = 5, before x runs
// out; a slope of 30 does so at x = 10 / 30. Vertical and horizontal lines take the full range of
// one axis.
TEST(DrawableGeometry, ExtendLineToRangeEndsInsideTheRanges) {
  struct Case {
    TQXGraphPt p1, p2, r1, r2;
  } cases[] = {
      {{0, 0}, {1, 2}, {-5, -10}, {5, 10}},
      {{3, 1}, {3, 4}, {3, -10}, {3, 10}},
      {{1, 2}, {5, 2}, {-10, 2}, {10, 2}},
      {{0, 0}, {1, 30}, {-1.0 / 3, -10}, {1.0 / 3, 10}},
      {{0, 0}, {1, -30}, {-1.0 / 3, 10}, {1.0 / 3, -10}},
  };
  for (const Case& c : cases) {
    TQXGraphPt r1, r2;
    ExtendLineToRange(c.p1, c.p2, -10, 10, -10, 10, r1, r2);
    expectPoint(r1, c.r1.X, c.r1.Y);
    expectPoint(r2, c.r2.X, c.r2.Y);
  }
}

TEST(DrawableGeometry, ParabolaPointsSampleOrFallBack) {
  // The vertex (0, 0) and the point (2, 4) give y = x^2, which leaves the range at y = 10, so the
  // samples run from x = -sqrt(10) to sqrt(10).
  const double r10 = std::sqrt(10.0);
  TQXGraphPtArray p = ParabolaPoints(ptUpDown, {0, 0}, {2, 4}, -10, 10, -10, 10);
  ASSERT_EQ(p.size(), 100u);
  expectPoint(p.front(), -r10, 10);
  expectPoint(p.back(), r10, 10);
  // Here y = x^2 / 100 is so flat that the x range ends first: y is only 1 at x = -10 and x = 10.
  p = ParabolaPoints(ptUpDown, {0, 0}, {10, 1}, -10, 10, -10, 10);
  ASSERT_EQ(p.size(), 100u);
  expectPoint(p.front(), -10, 1);
  expectPoint(p.back(), 10, 1);

  // Degenerate points give no samples but a straight piece or nothing. A point level with the
  // vertex gives a line across the whole range, and one straight above or below it gives a ray
  // from the vertex to the edge on that side. An offset of 1e-7, almost straight above, gives an
  // empty result.
  struct Case {
    TParabolaType type;
    TQXGraphPt point;
    TQXGraphPtArray expected;
  } fallbacks[] = {
      {ptUpDown, {5, 0}, {{-10, 0}, {10, 0}}},
      {ptUpDown, {0, 3}, {{0, 0}, {0, 10}}},
      {ptUpDown, {0, -3}, {{0, 0}, {0, -10}}},
      {ptUpDown, {1e-7, 1}, {}},
      {ptLeftRight, {0, 4}, {{0, 10}, {0, -10}}},
      {ptLeftRight, {-3, 0}, {{0, 0}, {-10, 0}}},
  };
  for (const Case& c : fallbacks) {
    p = ParabolaPoints(c.type, {0, 0}, c.point, -10, 10, -10, 10);
    ASSERT_EQ(p.size(), c.expected.size()) << c.point.X << "," << c.point.Y;
    for (size_t i = 0; i < p.size(); ++i) expectPoint(p[i], c.expected[i].X, c.expected[i].Y);
  }
  // Left/right mirrors up/down: x = y^2 opening right.
  p = ParabolaPoints(ptLeftRight, {0, 0}, {4, 2}, -10, 10, -10, 10);
  ASSERT_EQ(p.size(), 100u);
  expectPoint(p.front(), 10, -r10);
  expectPoint(p.back(), 10, r10);
}

TEST(DrawableGeometry, CurveFitAnglesAndSegmentDistances) {
  TQXGraphPt a, b, c;
  // The curve is a*t^2 + b*t + c with t from 0 to 1. At t = 0.5 it gives x = 2 * 0.5 = 1 and y =
  // -4 * 0.25 + 4 * 0.5 = 1, the middle point; at t = 1 it gives (2, 0).
  FitCurve3({0, 0}, {1, 1}, {2, 0}, a, b, c);
  expectPoint(a, 0, -4);
  expectPoint(b, 2, 4);
  expectPoint(c, 0, 0);
  // When the middle point coincides with either neighbour, a and b come out as zero, leaving a
  // constant instead of a curve.
  for (auto [p0, p1, p2] : {std::tuple{TQXGraphPt{1, 1}, TQXGraphPt{1, 1}, TQXGraphPt{3, 2}},
                            std::tuple{TQXGraphPt{1, 1}, TQXGraphPt{3, 2}, TQXGraphPt{3, 2}}}) {
    FitCurve3(p0, p1, p2, a, b, c);
    expectPoint(a, 0, 0);
    expectPoint(b, 0, 0);
  }

  // The four points are two lines of two points each and the result is in degrees. A line whose
  // two points coincide has no direction, and the answer is then 0.
  EXPECT_NEAR(AngleBetween({0, 1}, {0, 0}, {0, 0}, {5, 0}), 90, 1e-9);
  EXPECT_NEAR(AngleBetween({1, 1}, {0, 0}, {0, 0}, {-1, 0}), 45, 1e-9);
  EXPECT_EQ(AngleBetween({0, 0}, {0, 0}, {0, 0}, {5, 0}), 0);

  // The flag extends the segment to an endless line. From (12, 1) the nearest point of the segment
  // is its end (10, 0), at sqrt(2^2 + 1^2); on the extended line it is (12, 0), at 1. A segment
  // only 1e-5 long still measures like a point: 3 across and 4 up is 5.
  EXPECT_NEAR(SegmentDistance({0, 0}, {10, 0}, false, 5, 3), 3, 1e-12);
  EXPECT_NEAR(SegmentDistance({0, 0}, {10, 0}, false, 12, 1), std::sqrt(5.0), 1e-12);
  EXPECT_NEAR(SegmentDistance({0, 0}, {10, 0}, true, 12, 1), 1, 1e-12);
  EXPECT_NEAR(SegmentDistance({2, 2}, {2, 2 + 1e-5}, false, 5, 6), 5, 1e-4);
}

TEST_F(DrawnObjects, NormalizingOverAZeroRangeRaises) {
  // Normalizing divides by the width of the axis range without shifting by its minimum: 5 / 20 =
  // 0.25 and 2 / 20 = 0.1. A range of 3 .. 3 has width 0, and the division must raise instead of
  // passing an infinity on.
  TQXGraphPtArray points{{5, 2}};
  NormalizePoints(graph, points);
  expectPoint(points[0], 0.25, 0.1);
  DenormalizePoints(graph, points);
  expectPoint(points[0], 5, 2);
  graph.AxisX().SetRange(3, 3);
  EXPECT_THROW(NormalizePoints(graph, points), FloatError);
}

TEST_F(DrawnObjects, PickDistanceByKind) {
  // PickDistance takes graph units and returns whole pixels, or -1 for no hit. Two equal points
  // act as an endless vertical line: (2, 8) lies on it and (4, 8) is 2 * 13 = 26 pixels away.
  auto* line = make<TGraphLineObject>({{2, 2}, {2, 2}});
  EXPECT_EQ(line->PickDistance(2, 8), 0);
  EXPECT_EQ(line->PickDistance(4, 8), 26);
  auto* segment = make<TGraphLineObject>({{0, 0}, {4, 0}});
  EXPECT_EQ(segment->PickDistance(6, 0), 26);
  segment->SetExtendLine(true);
  EXPECT_EQ(segment->PickDistance(6, 1), 13);

  // The second point sets the radius, here 5. (6, 8) is 10 from the centre, so 5 units or 65
  // pixels outside the rim, while the centre itself is no hit.
  auto* circle = make<TGraphCircleObject>({{0, 0}, {3, 4}});
  EXPECT_EQ(circle->PickDistance(6, 8), 65);
  EXPECT_EQ(circle->PickDistance(0, 0), -1);

  auto* parabola = make<TGraphParabolaObject>({{0, 0}, {2, 4}});
  // (1, 1) is on the curve, but sampling and rounding may cost a pixel. (0, 5) lies inside the
  // opening and is refused, although the curve passes within about 2.2 units of it.
  EXPECT_GE(parabola->PickDistance(1, 1), 0);
  EXPECT_LE(parabola->PickDistance(1, 1), 1);
  EXPECT_EQ(parabola->PickDistance(0, 5), -1);

  auto* rectangle = make<TGraphRectangleObject>({{0, 0}, {4, 3}});
  EXPECT_EQ(rectangle->PickDistance(2, 1), 0);
  EXPECT_EQ(rectangle->PickDistance(4, 1), 0);
  // Outside, the distance goes to the nearest side or corner. (6, 5) is 2 units right of and 2
  // above the corner (4, 3): sqrt(8) * 13 = 36.8, rounded to 37. Triangles and polygons answer
  // only 0 or -1 in the cases below.
  EXPECT_EQ(rectangle->PickDistance(6, 1.5), 26);
  EXPECT_EQ(rectangle->PickDistance(6, 5), 37);

  auto* triangle = make<TGraphTriangleObject>({{0, 0}, {6, 0}, {0, 6}});
  EXPECT_EQ(triangle->PickDistance(1, 1), 0);
  EXPECT_EQ(triangle->PickDistance(5, 5), -1);
  // A five-pointed star drawn in one stroke: its middle is outside by the even-odd rule.
  auto* star = make<TGraphPolygonObject>({{0, 5}, {3, -4}, {-5, 2}, {5, 2}, {-3, -4}});
  EXPECT_EQ(star->PickDistance(0, 0), -1);
  EXPECT_EQ(star->PickDistance(0, 4), 0);

  auto* point = make<TGraphPointObject>({{1, 1}});
  EXPECT_EQ(point->PickDistance(4, 5), 65);
  auto* region = make<TGraphRegionObject>({{-5, -5}});
  EXPECT_EQ(region->PickDistance(-5, -4), 13);

  // One point makes no segment, so even a click right on it misses. With three points the nearest
  // leg counts: (5, 2) is one unit from the upright one.
  auto* polyline = make<TGraphPolylineObject>({{0, 0}});
  EXPECT_EQ(polyline->PickDistance(0, 0), -1);
  polyline->AddPoint().SetXY({4, 0});
  polyline->AddPoint().SetXY({4, 4});
  EXPECT_EQ(polyline->PickDistance(5, 2), 13);

  auto* curve3 = make<TGraphCurve3Object>({{-4, 0}, {0, 4}, {4, 0}});
  EXPECT_EQ(curve3->PickDistance(0, 4), 0);
  auto* curve4 = make<TGraphCurveXObject>({{-6, 0}, {-2, 2}, {2, -2}, {6, 0}});
  EXPECT_EQ(curve4->PickDistance(-6, 0), 0);
  const int far = curve4->PickDistance(-6, 9);  // measured to the nearest sample, whatever the distance
  EXPECT_GT(far, 13 * 5);
  // The first point is 9 units below, 9 * 13 = 117 pixels. The curve rises from there, so another
  // sample must be nearer.
  EXPECT_LT(far, 117);

  // A wrong number of points is never hit.
  EXPECT_EQ(make<TGraphLineObject>({{0, 0}})->PickDistance(0, 0), -1);
  EXPECT_EQ(make<TGraphCircleObject>({{0, 0}, {1, 1}, {2, 2}})->PickDistance(1, 1), -1);
  EXPECT_EQ(make<TGraphTriangleObject>({{0, 0}, {6, 0}})->PickDistance(1, 0), -1);
  EXPECT_EQ(make<TGraphCurve3Object>({{0, 0}, {6, 0}})->PickDistance(1, 0), -1);
  EXPECT_EQ(make<TGraphPointObject>({})->PickDistance(1, 0), -1);
  EXPECT_EQ(make<TGraphRegionObject>({})->PickDistance(1, 0), -1);
}

TEST_F(DrawnObjects, ACurveWithoutPointsDrawsNothingAndIsNotHit) {
  graph.RebuildPicture();
  // A deep copy is needed, as the next rebuild paints into the same picture and the comparison
  // must be with the old pixels.
  const QImage before = graph.Picture().Image().copy();
  auto* curve = make<TGraphCurveXObject>({});
  EXPECT_EQ(curve->PickDistance(0, 0), -1);
  graph.RebuildPicture();
  EXPECT_EQ(graph.Picture().Image(), before);
  EXPECT_EQ(SplineHitDistance(&graph, {}, 0, 0), -1);
}

TEST_F(DrawnObjects, PointsFollowTheirTextsThroughTheEvaluator) {
  auto* point = make<TGraphPointObject>({{0, 0}});
  TQXGraphExprPt& p = point->GetPoint(0);
  // Coordinates are kept as texts and turned into numbers when a distance or a drawing needs them.
  // Without OnEvaluate a text has to be a plain number.
  p.XText = QStringLiteral("a+1");
  try {
    point->PickDistance(0, 0);
    ADD_FAILURE() << "a text that is no number must raise";
  } catch (const KrvError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("'a+1' is not a valid floating point value"));
  }
  Bitmap32 bitmap(300, 300);
  // Called directly, Draw lets the error out; only the graph's own paint, tested at the end,
  // passes over it.
  EXPECT_THROW(point->Draw(bitmap, false, 0), KrvError);
  double a = 2;
  // The variable is captured by reference, so changing it moves the point without touching its
  // text: 2 + 1 = 3, later 4 + 1 = 5. The Y text is still a plain number and takes the StrToFloat
  // branch.
  p.OnEvaluate = [&](const QString& text) { return text == QStringLiteral("a+1") ? a + 1 : rtl::StrToFloat(text); };
  EXPECT_EQ(point->PickDistance(3, 0), 0);
  a = 4;  // nothing is cached
  EXPECT_EQ(point->PickDistance(5, 0), 0);

  // The graph's paint leaves a failing object out and draws the rest.
  p.OnEvaluate = nullptr;
  make<TGraphRectangleObject>({{0, 0}, {4, 3}})->SetColor(rtl::RGB(60, 224, 112));
  EXPECT_NE(pixelAt(2, 1.5) & 0xFFFFFF, pixelAt(-5, -5) & 0xFFFFFF);
}

TEST_F(DrawnObjects, FillsStrokesMarkersAndMasks) {
  // Taken while the graph is still empty, so that later comparisons are with an untouched pixel.
  const Color32 background = pixelAt(-5, -5);
  auto* rectangle = make<TGraphRectangleObject>({{0, 0}, {4, 3}});
  rectangle->SetColor(rtl::RGB(60, 224, 112));
  const Color32 fill = pixelAt(2, 1.5);
  // Fills are laid on with alpha 200 of 255. Over a white channel, 60 becomes (60 * 200 + 255 *
  // 55) / 255 = 102; the tolerance of 1 covers rounding.
  auto blend = [](int fg, int bg) { return (fg * 200 + bg * 55) / 255; };
  EXPECT_NEAR(qRed(fill), blend(60, qRed(background)), 1);
  EXPECT_NEAR(qGreen(fill), blend(224, qGreen(background)), 1);
  EXPECT_NEAR(qBlue(fill), blend(112, qBlue(background)), 1);

  // A rectangle without height is a segment: drawn along its side, nothing filled.
  delete rectangle;
  auto* flat = make<TGraphRectangleObject>({{0, 2}, {4, 2}});
  flat->SetColor(rtl::RGB(255, 0, 0));
  // Half a unit below the side is about 6 pixels, out of reach of the stroke, so only a fill could
  // colour this pixel.
  EXPECT_EQ(pixelAt(2, 1.5), background);
  EXPECT_NE(pixelAt(2, 2), background);
  delete flat;

  // A triangle with two points draws nothing at all.
  graph.RebuildPicture();
  const QImage plain = graph.Picture().Image().copy();
  auto* triangle = make<TGraphTriangleObject>({{0, 0}, {5, 5}});
  graph.RebuildPicture();
  EXPECT_EQ(graph.Picture().Image(), plain);
  delete triangle;

  auto* line = make<TGraphLineObject>({{-6, -6}, {6, -2}});
  line->SetColor(rtl::RGB(60, 112, 224));
  line->SetShowPoints(true);
  EXPECT_EQ(pixelAt(-6, -6), Color32Of(60, 112, 224));
  EXPECT_EQ(pixelAt(6, -2), Color32Of(60, 112, 224));
  const QPoint marker = at(6, -2);
  // The pixel is 2 right and 2 down, sqrt(8) = 2.8 from the centre: inside a radius of 3, and
  // clear of the line, which arrives from the left.
  EXPECT_NE(graph.Picture().Pixel(marker.x() + 2, marker.y() + 2), background);  // radius 3, not 1
  line->SetShowPoints(false);
  graph.RebuildPicture();
  EXPECT_EQ(graph.Picture().Pixel(marker.x() + 2, marker.y() + 2), background);
  delete line;

  // Into a region mask: a dashed line draws solid in the mask colour, a point in its own.
  const Color32 mask = Color32Of(254, 254, 254);
  auto* dashed = make<TGraphLineObject>({{-8, 0}, {8, 0}});
  dashed->SetLineStyle(grDashed);
  auto* point = make<TGraphPointObject>({{0, 5}});
  point->SetColor(rtl::RGB(200, 0, 0));
  Bitmap32 bitmap(300, 300);
  // Cleared first, so that each pixel counted below in the mask colour was put there by the line.
  bitmap.Clear(0);
  dashed->Draw(bitmap, true, mask);
  point->Draw(bitmap, true, mask);
  int covered = 0;
  // Each pixel along the row must carry the mask colour, since a gap between dashes would lower
  // the count. Two pixels are left out at both ends, and the alpha byte is ignored.
  for (int x = at(-8, 0).x() + 2; x < at(8, 0).x() - 2; ++x) covered += (bitmap.Pixel(x, at(0, 0).y()) & 0xFFFFFF) == 0xFEFEFE;
  EXPECT_EQ(covered, at(8, 0).x() - at(-8, 0).x() - 4);
  EXPECT_EQ(bitmap.Pixel(at(0, 5).x(), at(0, 5).y()), Color32Of(200, 0, 0));
}

TEST_F(DrawnObjects, TheEditableInterface) {
  IEditableGraphObject* region = make<TGraphRegionObject>({{1, 1}});
  IEditableGraphObject* circle = make<TGraphCircleObject>({{0, 0}, {1, 1}});
  IEditableGraphObject* polygon = make<TGraphPolygonObject>({{0, 0}, {1, 1}, {1, 0}});
  auto* line = make<TGraphLineObject>({{0, 0}, {1, 1}});
  // The same method name is used in two ways: through the class it takes a style value, through
  // the interface a number.
  IEditableGraphObject* l = line;
  // The interface knows 0 for solid, 1 for a broken line and 2 for an object without a line style,
  // which ignores attempts to set one. Dotted and dashed both read as 1, but writing 1 gives
  // dashed, and an unknown number such as 7 gives solid.
  EXPECT_EQ(region->GetLineStyle(), 2);
  EXPECT_EQ(circle->GetLineStyle(), 2);
  EXPECT_EQ(l->GetLineStyle(), 0);
  line->SetLineStyle(grDotted);
  EXPECT_EQ(l->GetLineStyle(), 1);
  for (IEditableGraphObject* o : {region, circle, polygon}) {
    o->SetLineStyle(1);
    EXPECT_EQ(o->GetLineStyle(), 2);
  }
  l->SetLineStyle(1);
  EXPECT_EQ(line->LineStyle(), grDashed);
  l->SetLineStyle(7);
  EXPECT_EQ(line->LineStyle(), grSolid);

  // Writing past the last point is ignored and adds none, whereas reading there raises.
  l->SetPoint(5, 3, 3);
  EXPECT_EQ(l->GetPointCount(), 2);
  EXPECT_THROW(l->GetPoint(5), KrvError);
  // Numbers become texts of four significant digits: 1.23456 turns into 1.235 and 123456 into
  // 123500.
  l->SetPoint(1, 1.23456, 123456);
  EXPECT_EQ(l->GetPoint(1).XText, QStringLiteral("1.235"));
  EXPECT_EQ(l->GetPoint(1).YText, QStringLiteral("123500"));
  TQXGraphExprPt& added = l->AddPoint();
  EXPECT_EQ(added.XText, QStringLiteral("0"));
  EXPECT_EQ(added.YText, QStringLiteral("0"));
  EXPECT_FALSE(added.OnEvaluate);
  EXPECT_EQ(l->GetGraphPart(), line);
  EXPECT_EQ(AsEditableObject(line), l);

  EXPECT_EQ(circle->GetDragPointIndex(), 0);
  EXPECT_EQ(l->GetDragPointIndex(), -1);
  EXPECT_EQ(region->GetDragPointIndex(), -1);
  EXPECT_TRUE(region->CanSelect(nullptr));
  EXPECT_FALSE(region->BeginEdit(nullptr));
  EXPECT_EQ(l->GetLabel(), nullptr);
  EXPECT_TRUE(l->GetLabelText().isEmpty());

  // A parabola reports 2 or 3 depending on its current type, so its number changes with
  // SetParabolaType.
  auto* parabola = make<TGraphParabolaObject>({});
  EXPECT_EQ(parabola->GetObjectType(), 2);
  parabola->SetParabolaType(ptLeftRight);
  const std::pair<IEditableGraphObject*, int> kinds[] = {
      {line, 0},
      {circle, 1},
      {parabola, 3},
      {make<TGraphPointObject>({}), 4},
      {make<TGraphTriangleObject>({}), 5},
      {make<TGraphRectangleObject>({}), 6},
      {make<TGraphCurve3Object>({}), 7},
      {make<TGraphCurveXObject>({}), 8},
      {make<TGraphArrowLineObject>({}), 9},
      {make<TGraphDblArrowLineObject>({}), 10},
      {region, 12},
      {polygon, 13},
      {make<TGraphPolylineObject>({}), 14},
  };
  for (auto [object, kind] : kinds) EXPECT_EQ(object->GetObjectType(), kind);
}

TEST_F(DrawnObjects, CloningKeepsKindStyleAndPointTexts) {
  auto* line = make<TGraphDblArrowLineObject>({{1, 2}, {3, 4}});
  line->SetExtendLine(true);
  line->SetColor(rtl::RGB(1, 2, 3));
  line->SetLineStyle(grDashed);
  line->SetEditable(false);
  line->SetShowPoints(true);
  line->GetPoint(0).XText = QStringLiteral("a");
  auto* parabola = make<TGraphParabolaObject>({{0, 0}, {1, 1}});
  parabola->SetParabolaType(ptLeftRight);
  auto* point = make<TGraphPointObject>({{5, 5}});
  point->SetDrawValues(true);
  auto* region = make<TGraphRegionObject>({{-3, -3}});
  region->SetColor(rtl::RGB(255, 255, 166));
  make<TGraphPolygonObject>({});
  // CopyParts picks parts by tag, so each one gets the tag that is asked for below.
  for (int i = 0; i < graph.GetPartCount(); ++i) graph.GetPart(i)->SetTag(-1);

  TQXXYGraph copy;
  copy.CopyParts(&graph, {-1});
  ASSERT_EQ(copy.GetPlotCount(), 4);
  ASSERT_EQ(copy.GetRegionCount(), 1);
  auto* l = dynamic_cast<TGraphDblArrowLineObject*>(copy.GetPlot(0));
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(l->ExtendLine() && l->StartArrow() && l->EndArrow());
  EXPECT_EQ(l->Color(), rtl::RGB(1, 2, 3));
  EXPECT_EQ(l->LineStyle(), grDashed);
  EXPECT_EQ(l->Tag(), -1);
  EXPECT_EQ(l->GetPoint(0).XText, QStringLiteral("a"));
  EXPECT_EQ(l->GetPoint(1).YText, QStringLiteral("4"));
  // Editable and ShowPoints were set the other way on the source; a clone starts with its own
  // defaults for these two.
  EXPECT_TRUE(l->GetEditable());
  EXPECT_FALSE(l->GetShowPoints());
  EXPECT_EQ(dynamic_cast<TGraphParabolaObject*>(copy.GetPlot(1))->ParabolaType(), ptLeftRight);
  EXPECT_TRUE(dynamic_cast<TGraphPointObject*>(copy.GetPlot(2))->DrawValues());
  EXPECT_TRUE(copy.GetPlot(2)->findChildren<QObject*>().isEmpty());
  EXPECT_EQ(dynamic_cast<TGraphPolygonObject*>(copy.GetPlot(3))->GetPointCount(), 0);
  auto* r = dynamic_cast<TGraphRegionObject*>(copy.GetRegion(0));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Color(), rtl::RGB(255, 255, 166));
  EXPECT_TRUE(r->GetDrawMarker());
  EXPECT_EQ(r->GetPoint(0).XText, QStringLiteral("-3"));
}

// Every kind but text on one graph, for the developer to look at.
TEST(DrawnObjectsPicture, WritesGraphDrawables) {
  TQXXYGraph graph;
  graph.resize(525, 570);
  graph.SetShowGrid(true);
  // Returning the object with its concrete type lets a call be chained that only that kind has,
  // such as SetExtendLine.
  auto add = [&](auto* object, std::initializer_list<TQXGraphPt> points, rtl::Color color) {
    for (TQXGraphPt p : points) object->AddPoint().SetXY(p);
    object->SetColor(color);
    object->SetTag(-1);
    return object;
  };
  const rtl::Color blue = rtl::RGB(60, 112, 224), green = rtl::RGB(60, 224, 112), red = rtl::RGB(255, 0, 0);
  add(new TGraphLineObject(&graph), {{-9, 8}, {-5, 6}}, blue)->SetExtendLine(true);
  add(new TGraphLineObject(&graph), {{-9, -9}, {-3, -5}}, blue)->SetLineStyle(grDashed);
  add(new TGraphArrowLineObject(&graph), {{1, -9}, {5, -6}}, red);
  add(new TGraphDblArrowLineObject(&graph), {{6, -9}, {9, -4}}, red);
  add(new TGraphCircleObject(&graph), {{-5, 2}, {-2, 2}}, blue);
  add(new TGraphParabolaObject(&graph), {{4, 2}, {6, 6}}, blue);
  add(new TGraphParabolaObject(&graph), {{-2, -8}, {0, -6}}, blue)->SetParabolaType(ptLeftRight);
  add(new TGraphPointObject(&graph), {{2, 8}}, blue);
  add(new TGraphTriangleObject(&graph), {{-9, -2}, {-6, -2}, {-8, 1}}, green);
  add(new TGraphRectangleObject(&graph), {{6, 6}, {9, 9}}, green);
  add(new TGraphCurve3Object(&graph), {{-1, 4}, {1, 7}, {3, 4}}, blue);
  add(new TGraphCurveXObject(&graph), {{-9, -7}, {-6, -4}, {-3, -8}, {1, -3}}, blue)->SetShowPoints(true);
  add(new TGraphPolygonObject(&graph), {{1, -1}, {4, -1}, {5, -4}, {2, -5}, {0, -3}}, green);
  add(new TGraphPolylineObject(&graph), {{6, -1}, {7, 1}, {8, -2}, {9, 0}}, blue)->SetLineStyle(grDashed);
  // Two regions: inside the circle, and between the two lines across the top left.
  add(new TGraphRegionObject(&graph), {{-5, 2}}, rtl::RGB(255, 255, 166));
  add(new TGraphRegionObject(&graph), {{-9, 9}}, rtl::RGB(200, 220, 255));

  const QImage picture = graph.Render();
  EXPECT_EQ(picture.size(), QSize(525, 570));
  // Saving an image does not create missing folders, so the folder has to exist first.
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(picture.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/graph_drawables.png")));
}

}  // namespace
}  // namespace krv
