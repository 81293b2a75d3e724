// Edit objects of the drawing grapher: kinds, the "object" element, drawables, and the
// base geometry in axis-normalised units.
#include <gtest/gtest.h>

#include <cmath>

#include "core/float_checks.h"
#include "graph/edit_object_fixture.h"
#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_factory.h"
#include "graph/graph_manager.h"
#include "graph/graph_objects.h"
#include "graph/graph_text_objects.h"
#include "platform/xml/document.h"
#include "platform/xml/node.h"

namespace krv {
namespace {

using test::List;
using test::Pair;
using test::ScriptedGrapher;

// The object read from `text` (an "object" element) and written back.
struct RoundTrip {
  // Null when the "type" word is unknown; `written` then stays empty too, so a test that
  // dereferences `object` relies on a known type.
  std::unique_ptr<TKRVXYGraphEditObject> object;
  QString written;
};

// Takes the object through the same steps a stored drawing does: the "type" word chooses the
// class, LoadFromXML fills the object from the element, and SaveToXML writes into an element of a
// second, new document. Nothing of the input element can therefore show up in `written` unless the
// object itself kept it. Both documents die on return while tests go on using the object.
RoundTrip roundTrip(const QString& text, EditObjectContext* context = nullptr) {
  const xml::Document in = xml::Document::parse(text.toUtf8());
  const xml::Element element = in.documentElement();
  RoundTrip result;
  result.object = CreateEditObject(element.attribute(u"type"), context);
  if (!result.object) return result;
  result.object->LoadFromXML(element);
  xml::Document out;
  xml::Element written = out.createDocumentElement(QStringLiteral("object"));
  result.object->SaveToXML(written);
  result.written = written.toXml();
  return result;
}

// Covers what the writer adds or corrects by itself: a default colour for each kind, the colour a
// region insists on, and the spelling of the type word.
TEST(EditObjectXml, ColoursKindsAndTypeWords) {
  const RoundTrip rectangle =
      roundTrip(R"(<object type="rectangle"><point x="0" y="0"/><point x="4" y="3"/></object>)");
  // The element has no colour, so this is the default of the kind. It is written with blue first
  // and red last: red 60 is 3C, green 224 is E0 and blue 112 is 70, which gives $0070E03C.
  EXPECT_EQ(rectangle.object->Color, rtl::RGB(60, 224, 112));
  EXPECT_EQ(rectangle.written,
            R"(<object type="rectangle" color="$0070E03C"><point x="0" y="0"/><point x="4" y="3"/></object>)");
  EXPECT_TRUE(roundTrip(R"(<object type="point"><point x="1" y="2"/></object>)").written.contains(
      R"(color="$00E0703C")"));
  // A region drops the colour it reads and writes its own, while an arrow keeps the colour and
  // even its symbolic name "clRed".
  EXPECT_TRUE(roundTrip(R"(<object type="region" color="clRed"/>)").written.contains(R"(color="$00A6FFFF")"));
  EXPECT_TRUE(roundTrip(R"(<object type="arrow1" color="clRed"/>)").written.contains(R"(color="clRed")"));
  EXPECT_TRUE(roundTrip(R"(<object type="CURVE4"/>)").written.startsWith(R"(<object type="Curve4")"));
  EXPECT_EQ(CreateEditObject("bogus", nullptr), nullptr);

  // `word` is the exact spelling expected in TypeName, so the capital C of "Curve4" matters, next
  // to the small one of "curve3".
  struct Case {
    const char* word;
    int code;
  } cases[] = {{"line", gkLine},         {"arrow1", gkArrow},      {"arrow2", gkDblArrow}, {"circle", gkCircle},
               {"parabola", gkParabolaUpDown}, {"point", gkPoint}, {"region", gkRegion},   {"triangle", gkTriangle},
               {"rectangle", gkRectangle}, {"curve3", gkCurve3},    {"Curve4", gkCurve4},   {"text", gkText},
               {"polygon", gkPolygon},   {"polyline", gkPolyline}};
  for (const Case& c : cases) {
    // The upper-case word shows that the lookup ignores case, and the check of TypeName below
    // shows that the object carries the table's spelling and not the text it was asked for with.
    auto object = CreateEditObject(QString::fromLatin1(c.word).toUpper(), nullptr);
    ASSERT_TRUE(object) << c.word;
    EXPECT_EQ(object->TypeName, QLatin1String(c.word));
    EXPECT_EQ(object->ObjectCode(), c.code) << c.word;
  }
  auto line = CreateEditObject("line", nullptr);
  auto arrow = CreateEditObject("arrow1", nullptr);
  // Lines and arrows share one class and differ in this flag: a line runs on past its two points,
  // an arrow ends at them. The cast to a reference throws std::bad_cast if the factory ever
  // returns another class.
  EXPECT_TRUE(dynamic_cast<TKRVXYGraphEditLine&>(*line).Infinite);
  EXPECT_FALSE(dynamic_cast<TKRVXYGraphEditLine&>(*arrow).Infinite);
}

TEST(EditObjectXml, EveryKindWithEveryAttributeWritesBackByteForByte) {
  // The order in this string is the order in which the writer puts the attributes, because the
  // comparison is on the whole text. An attribute written earlier or later breaks the test even
  // when its value is right.
  const QString attributes =
      R"( useexpr="1" label="L" static="1" undeletable="1" labelpositionset="true" labeldx="0.1" labeldy="-2.5")"
      R"( labelrefpoint="1" dashed="1" color="clRed" showpoints="1")";
  // Coordinates are kept as text: an expression, "~b" and an empty string must come back
  // unchanged, without being evaluated. Each kind gets three points, also those that need fewer,
  // so reading must not cut the list to what the kind uses.
  const QString points = R"(<point x="a+1" y="2"/><point x="3" y="~b"/><point x="" y="5"/>)";
  const char* kinds[] = {"line",     "arrow1", "arrow2", "circle",  "point",   "triangle", "rectangle",
                         "curve3",   "Curve4", "polygon", "polyline"};
  for (const char* kind : kinds) {
    const QString text =
        QStringLiteral("<object type=\"%1\"%2>%3</object>").arg(QLatin1String(kind), attributes, points);
    EXPECT_EQ(roundTrip(text).written, text) << kind;
  }
  // The colour here has to be the region's own, since a region would replace another one and the
  // text would no longer match.
  const QString region = R"(<object type="region" label="R" color="$00A6FFFF"><point x="1" y="1"/></object>)";
  EXPECT_EQ(roundTrip(region).written, region);
  // Attributes that belong to one kind follow the shared ones: "parabolatype" here and "text"
  // below come after "showpoints".
  const QString parabola = QStringLiteral(R"(<object type="parabola"%1 parabolatype="leftright">%2</object>)")
                               .arg(attributes, points);
  EXPECT_EQ(roundTrip(parabola).written, parabola);
  const QString text = QStringLiteral(R"(<object type="text"%1 text="y = 2x">%2</object>)").arg(attributes, points);
  EXPECT_EQ(roundTrip(text).written, text);
}

// Input that is incomplete, misspelt or unknown must load without an error and fall back to a
// default, and the writer must leave out what was not really set.
TEST(EditObjectXml, LenientReading) {
  // Without "labelpositionset" the offsets and the reference point are ignored as a group: DX
  // stays 0 although the element says 3, and nothing of the group is written.
  RoundTrip r = roundTrip(R"(<object type="line" labeldx="3" labeldy="4" labelrefpoint="1"/>)");
  EXPECT_FALSE(r.object->LabelPositionSet);
  EXPECT_EQ(r.object->LabelDX, 0);
  EXPECT_FALSE(r.written.contains("labeldx"));
  // Once the position is set the whole group is written, with "0" for the two values that were
  // missing.
  r = roundTrip(R"(<object type="line" labelpositionset="true" labeldx="0.1"/>)");
  EXPECT_TRUE(r.written.contains(R"(labeldx="0.1" labeldy="0" labelrefpoint="0")")) << r.written.toStdString();
  // A missing, a zero and an unreadable value all mean a solid line, and a solid line writes no
  // attribute at all.
  for (const char* dashed : {"", R"( dashed="0")", R"( dashed="maybe")"}) {
    r = roundTrip(QStringLiteral("<object type=\"line\"%1/>").arg(QLatin1String(dashed)));
    EXPECT_EQ(r.object->LineStyle, 0);
    EXPECT_FALSE(r.written.contains("dashed"));
  }
  // The element name "point" is matched without regard to case and the unknown element is skipped,
  // which leaves one point. Its missing y becomes an empty text, not "0".
  r = roundTrip(R"(<object type="polygon"><POINT x="1"/><other x="5" y="5"/></object>)");
  ASSERT_EQ(r.object->PointCount(), 1);
  EXPECT_EQ(r.object->GetPoint(0).XText, "1");
  EXPECT_EQ(r.object->GetPoint(0).YText, "");
  // Case is ignored here too, and a word that is neither orientation, or an empty one, gives
  // ptUpDown.
  struct {
    const char* type;
    TParabolaType orientation;
  } parabolas[] = {{"LeftRight", ptLeftRight}, {"UPDOWN", ptUpDown}, {"sideways", ptUpDown}, {"", ptUpDown}};
  for (const auto& p : parabolas) {
    r = roundTrip(QStringLiteral("<object type=\"parabola\" parabolatype=\"%1\"/>").arg(QLatin1String(p.type)));
    EXPECT_EQ(dynamic_cast<TKRVXYGraphEditParabola&>(*r.object).Orientation, p.orientation) << p.type;
  }
  EXPECT_TRUE(roundTrip(R"(<object type="text"/>)").written.contains(R"(text="")"));
  // `r` still holds the last parabola of the loop, which has no points, so index 5 is out of range
  // and must throw instead of returning a reference.
  EXPECT_THROW(r.object->GetPoint(5), KrvError);
}

// The same point object is asked again after each change of the grapher's ranges, so an object
// that cached them would fail here.
TEST(EditObjectMeasure, NormalisesOverTheGraphersRangesOnEveryCall) {
  ScriptedGrapher grapher;
  auto& point = grapher.make<TKRVXYGraphEditPoint>({{4, 0}});
  EXPECT_DOUBLE_EQ(point.NormalizeX(5), 0.5);
  EXPECT_DOUBLE_EQ(point.ScaleY(1), 0.1);
  // Differences are judged as fractions of the axis span: 0.2 and 0.1 over a span of 10 are 0.02
  // and 0.01 and count as the same point, while 0.03 and 0.01 do not. On a wider axis the same raw
  // difference would weigh less.
  EXPECT_TRUE(point.SamePoint({4, 0}, {4.2, 0.1}));
  EXPECT_FALSE(point.SamePoint({4, 0}, {4.3, 0.1}));
  // x now runs from -10 to 10, so 5 lies at (5 + 10) / 20 = 0.75, and y runs from 0 to 100, so 50
  // lies at 0.5.
  grapher.ranges = {-10, 10, 0, 100, true};
  EXPECT_DOUBLE_EQ(point.NormalizeX(5), 0.75);
  EXPECT_DOUBLE_EQ(point.NormalizeY(50), 0.5);
  // The x range has no width. Scaling by it must raise FloatError and not let an infinity or NaN
  // reach the comparison.
  grapher.ranges = {2, 2, 0, 10, true};
  EXPECT_THROW(point.SamePoint({4, 0}, {4.2, 0.1}), FloatError);
  // Without a grapher the range is 0 .. 10 too, and texts are plain numbers.
  auto free = CreateEditObject("point", nullptr);
  EXPECT_DOUBLE_EQ(free->NormalizeX(5), 0.5);
}

TEST(EditObjectGeometry, EndAndExtremePointsValuesAlongAndStraightness) {
  ScriptedGrapher g;
  auto& steps = g.make({{0, 0}, {4, 2}, {8, 2}});
  EXPECT_DOUBLE_EQ(steps.XAt(2), 4);  // the first segment, through its end
  // No segment reaches y = 7, and NaN says so. Callers must test for it with isnan, as NaN
  // compares unequal even to itself.
  EXPECT_TRUE(std::isnan(steps.XAt(7)));
  auto& flat = g.make({{4, 2}, {8, 2}});
  // On a level object y = 2 holds at each x, so there is no single answer and the result is
  // infinity, distinct from the NaN of a height that is not reached.
  EXPECT_EQ(flat.XAt(2), INFINITY);
  EXPECT_DOUBLE_EQ(flat.YAt(6), 2);

  auto& peak = g.make({{0, 0}, {5, 5}, {10, 0}}, "peak");
  // One Variant receives the results of many calls below, so each call has to overwrite what the
  // one before left in it.
  Variant r;
  peak.GetProperty("YMaxPt", Variant(), r);
  EXPECT_EQ(r.toText(), "(5,5)");
  EXPECT_FALSE(peak.IsStraight());
  // In normalised units the chord runs from (0,0) to (1,1). The middle point lies 0.02 * sqrt(2)
  // above it, and the distance square to a 45 degree line is that height divided by sqrt(2), hence
  // 0.02. The allowed bend lies between this and the 0.05 of the next line.
  EXPECT_TRUE(g.make({{0, 0}, {5, 5 + 0.2 * std::sqrt(2.0)}, {10, 10}}).IsStraight());  // 0.02 off the chord
  EXPECT_FALSE(g.make({{0, 0}, {5, 5 + 0.5 * std::sqrt(2.0)}, {10, 10}}).IsStraight());  // 0.05 off
  EXPECT_FALSE(g.make({{1, 1}}).IsStraight());

  // The "EndPt" properties look at the first and last point only, the plain "Pt" ones at all
  // points. They also settle ties differently: here the last point wins, while YMinPt below takes
  // the first.
  flat.GetProperty("YMinEndPt", Variant(), r);
  EXPECT_EQ(r.toText(), "(8,2)");  // equal y: the last point
  peak.GetProperty("XMinEndPt", Variant(), r);
  EXPECT_EQ(r.toText(), "(0,0)");
  peak.GetProperty("YMinPt", Variant(), r);
  EXPECT_EQ(r.toText(), "(0,0)");  // the first of equal extremes

  auto& one = g.make({{3, 4}});
  one.MidPt(r);
  EXPECT_EQ(r.toText(), "(3,4)");
  // A fresh Variant, so that the check for an empty result cannot be met or spoilt by the point
  // still held in `r`.
  Variant none;
  g.make({}).MidPt(none);
  EXPECT_TRUE(none.isEmpty());
  // With an even number of points the result is halfway between the middle two: (2,2) and (4,0)
  // give (3,1).
  g.make({{0, 0}, {2, 2}, {4, 0}, {6, 2}}).MidPt(r);
  EXPECT_EQ(r.toText(), "(3,1)");
}

// A two-point polygon at `degrees` in normalised units.
TKRVXYGraphEditObject& segmentAt(ScriptedGrapher& g, double degrees) {
  // The end lies 10 units from the origin. The angle holds in normalised units only while both
  // axes have the same span, as they do in a new ScriptedGrapher.
  const double rad = degrees * M_PI / 180;
  return g.make({{0, 0}, {10 * std::cos(rad), 10 * std::sin(rad)}});
}

// `slope` matters for kind 4 alone, which compares with a given slope; the calls for other kinds
// leave it at 0.
bool slopeTest(TKRVXYGraphEditObject& object, int kind, double slope = 0) {
  Variant r;
  object.SlopeTest(kind, r, slope);
  return r.toBool();
}

TEST(EditObjectGeometry, SlopeClassesAndCurvature) {
  ScriptedGrapher g;
  // Slope classes have a margin around level: 1 degree does not count as rising, 3 degrees does.
  // The classes overlap, since 3 degrees also passes kind 0.
  EXPECT_FALSE(slopeTest(segmentAt(g, 1), 1));
  EXPECT_TRUE(slopeTest(segmentAt(g, 3), 1));
  EXPECT_TRUE(slopeTest(segmentAt(g, 3), 0));
  EXPECT_TRUE(slopeTest(segmentAt(g, 135), 2));
  // Kind 3 accepts nearly upright segments: 88 degrees passes, 80 does not.
  EXPECT_TRUE(slopeTest(segmentAt(g, 88), 3));
  EXPECT_FALSE(slopeTest(segmentAt(g, 80), 3));
  EXPECT_TRUE(slopeTest(g.make({{0, 0}, {2, 4}}), 4, 2));
  EXPECT_FALSE(slopeTest(g.make({{0, 0}, {2, 4}}), 4, 1));
  EXPECT_FALSE(slopeTest(g.make({{0, 0}, {5, 5}, {10, 0}}), 1));  // the second segment falls

  // The segment slopes are 1, -1 and 1: the slope first falls and then rises, so the bend changes
  // direction and there is an inflection.
  auto& zigzag = g.make({{0, 0}, {1, 1}, {2, 0}, {3, 1}});
  EXPECT_FALSE(zigzag.HasNoInflections());
  EXPECT_TRUE(zigzag.SlopeDecreasingIncreasing());
  EXPECT_FALSE(zigzag.SlopeIncreasingDecreasing());
  // Slopes of 1, 0.5 and -0.5 only fall. That means no inflection, but also no second phase for
  // the test that wants a rise followed by a fall.
  auto& cap = g.make({{0, 0}, {1, 1}, {2, 1.5}, {3, 1}});
  EXPECT_TRUE(cap.HasNoInflections());
  EXPECT_FALSE(cap.SlopeIncreasingDecreasing());  // only one phase
  EXPECT_TRUE(g.make({{0, 0}, {1, 1}}).HasNoInflections());
  // The last segment has no width in x, so its slope would divide by zero; the error is passed on
  // to the caller.
  EXPECT_THROW(g.make({{0, 0}, {1, 1}, {1, 2}}).HasNoInflections(), FloatError);
}

// HasPoints compares the points in their order and needs the same number of them, HasVertices
// accepts any order. Both use the tolerance of SamePoint.
TEST(EditObjectGeometry, VerticesPointsAndLookup) {
  ScriptedGrapher g;
  auto& triangle = g.make<TKRVXYGraphEditTriangle>({{0, 0}, {4, 0}, {0, 3}}, "t");
  Variant r;
  triangle.GetProperty("HasPoints", List({Pair(0, 0), Pair(4, 0), Pair(0, 3)}), r);
  EXPECT_TRUE(r.toBool());
  triangle.GetProperty("HasPoints", List({Pair(0, 0), Pair(0, 3), Pair(4, 0)}), r);
  EXPECT_FALSE(r.toBool());
  // The points may also come as one nested list, and in the next call as two lists, x values
  // first: {0, 4, 0} and {0, 0, 3} stand for (0,0), (4,0) and (0,3).
  triangle.GetProperty("HasPoints", List({List({Pair(0, 0), Pair(4, 0), Pair(0, 3)})}), r);
  EXPECT_TRUE(r.toBool());
  triangle.GetProperty("HasPoints", List({List({0, 4, 0}), List({0, 0, 3})}), r);
  EXPECT_TRUE(r.toBool());
  triangle.GetProperty("HasPoints", List({Pair(0, 0), Pair(4, 0)}), r);
  EXPECT_FALSE(r.toBool());
  // A bare number among the pairs makes the answer false; it must not throw or be skipped.
  triangle.GetProperty("HasPoints", List({Pair(0, 0), 4, Pair(0, 3)}), r);
  EXPECT_FALSE(r.toBool());
  auto& copy = g.make<TKRVXYGraphEditTriangle>({{0.1, 0}, {4, 0.1}, {0, 3}}, "copy");
  // "@t" stands for the points of the object made with the name "t". The copy is off by 0.1 in two
  // places, which is 0.01 of the axis and within tolerance.
  copy.GetProperty("HasPoints", List({"@t"}), r);
  EXPECT_TRUE(r.toBool());
  triangle.GetProperty("HasVertices", List({Pair(0, 3), Pair(0, 0), Pair(4.2, 0.1)}), r);
  EXPECT_TRUE(r.toBool());
  triangle.GetProperty("HasVertices", List({Pair(0, 3), Pair(5, 5)}), r);
  EXPECT_FALSE(r.toBool());
  triangle.GetProperty("HasVertices", Variant(), r);
  EXPECT_FALSE(r.toBool());

  ScriptedGrapher other;
  auto& line1 = other.make<TKRVXYGraphEditLine>({{0, 0}, {1, 1}}, "line1");
  // The key is the part between "@" and ":" in a reference. A name without that part is looked up
  // in the object's own grapher, and an unknown grapher or object gives null, not an error.
  g.graphers["gr2"] = &other;
  EXPECT_EQ(triangle.FindObject(QStringLiteral("@gr2:line1")), &line1);
  EXPECT_EQ(triangle.FindObject(QStringLiteral("@gr3:line1")), nullptr);
  EXPECT_EQ(triangle.FindObject(QStringLiteral("@copy")), &copy);
  EXPECT_EQ(triangle.FindObject(QStringLiteral("@nothing")), nullptr);
}

TEST(EditObjectGeometry, SideTests) {
  ScriptedGrapher g;
  auto& level = g.make({{0, 5}, {10, 5}}, "level");
  // Kinds 0 to 3 ask whether the object lies right of, left of, above or below the argument. The
  // object is the subject of the question, not the argument.
  auto side = [](TKRVXYGraphEditObject& object, int kind, const Variant& arg) {
    Variant r;
    object.SideTest(kind, arg, r);
    return r.toBool();
  };
  EXPECT_TRUE(side(level, 2, Pair(5, 2)));   // above (5,2)
  EXPECT_FALSE(side(level, 2, Pair(5, 8)));
  EXPECT_TRUE(side(level, 3, Pair(5, 8)));   // below (5,8)
  EXPECT_FALSE(side(level, 2, Pair(5, 5)));  // a point on the object: neither above nor below
  EXPECT_FALSE(side(level, 3, Pair(5, 5)));
  auto& upright = g.make({{5, 0}, {5, 10}}, "upright");
  // The object is measured at the height of the given point: at y = 3 the segment has x = 5, which
  // is greater than 2.
  EXPECT_TRUE(side(upright, 0, Pair(2, 3)));  // right of (2,3)
  EXPECT_FALSE(side(upright, 1, Pair(2, 3)));
  EXPECT_TRUE(side(upright, 1, Pair(8, 3)));

  auto& dot = g.make<TKRVXYGraphEditPoint>({{2, 3}}, "dot");
  EXPECT_TRUE(side(dot, 1, Pair(3, 0)));  // one point: raw x
  // y = 3 against 2.9 decides, though the two points are 7 apart in x.
  EXPECT_TRUE(side(dot, 2, Pair(9, 2.9)));
  EXPECT_TRUE(side(dot, 1, Variant("@upright")));   // a point left of the segment
  EXPECT_TRUE(side(upright, 0, Variant("@dot")));
  EXPECT_FALSE(side(upright, 1, Variant("@dot")));
  EXPECT_TRUE(side(level, 2, Variant("@dot")));
  auto& high = g.make({{0, 8}, {10, 9}}, "high");
  EXPECT_TRUE(side(high, 2, Variant("@level")));
  EXPECT_FALSE(side(level, 2, Variant("@high")));
  EXPECT_TRUE(side(level, 3, Variant("@high")));
  g.make({{0, 5}, {4, 5}}, "short");
  auto& beside = g.make({{6, 8}, {9, 9}}, "beside");  // no x in common: not above
  EXPECT_FALSE(side(beside, 2, Variant("@short")));
  // `high` and "short" share x from 0 to 4, where `high` runs from 8 to 8.4 and "short" stays at
  // 5. Only such a shared stretch allows an answer of true.
  EXPECT_TRUE(side(high, 2, Variant("@short")));
  // A name that is not found and an argument that is neither a point nor a name both give false.
  EXPECT_FALSE(side(level, 2, Variant("@missing")));
  EXPECT_FALSE(side(level, 2, Variant(4.0)));
}

TEST(EditObjectGeometry, PassingMeetingTangencyAndEquality) {
  ScriptedGrapher g;
  auto& diagonal = g.make({{0, 0}, {10, 10}}, "diagonal");
  auto& cross = g.make({{0, 10}, {10, 0}}, "cross");
  g.make({{0, 20}, {10, 20}}, "away");
  Variant r;
  diagonal.PassesThrough(Variant(5.0), Variant(5.2), r);
  EXPECT_TRUE(r.toBool());
  diagonal.PassesThrough(Variant(5.0), Variant(6.0), r);
  EXPECT_FALSE(r.toBool());
  diagonal.GetProperty("Intersects", List({"@cross"}), r);
  EXPECT_TRUE(r.toBool());
  diagonal.GetProperty("Intersects", List({"@away"}), r);
  EXPECT_FALSE(r.toBool());
  diagonal.GetProperty("IntPt", List({"@cross"}), r);
  EXPECT_EQ(r.toText(), "(5,5)");
  // `r` still holds "(5,5)", so the call has to clear it when there is no meeting point.
  diagonal.GetProperty("IntPt", List({"@away"}), r);
  EXPECT_TRUE(r.isEmpty());
  // The two pairs define the line x + y = 8, which meets the diagonal at (4,4), beyond the stretch
  // between them.
  diagonal.GetProperty("Intersects", List({Pair(0, 8), Pair(1, 7)}), r);  // the line through them, extended
  EXPECT_TRUE(r.toBool());
  // A point after the name also asks where the two meet. (1,1) lies on the diagonal, but the
  // crossing is at (5,5), so the second call is false.
  diagonal.GetProperty("Intersects", List({"@cross", Pair(5, 5)}), r);
  EXPECT_TRUE(r.toBool());
  diagonal.GetProperty("Intersects", List({"@cross", Pair(1, 1)}), r);
  EXPECT_FALSE(r.toBool());

  // Tangency needs both contact and the same direction. This segment has slope 1 and lies 0.1
  // above the diagonal; `cross` touches it with slope -1, and `parallelAway` has the right slope
  // but is 2 units off.
  auto& touching = g.make({{5, 5.1}, {9, 9.1}}, "touching");
  touching.IsTangentTo(List({"@diagonal"}), r);
  EXPECT_TRUE(r.toBool());
  cross.IsTangentTo(List({"@diagonal"}), r);
  EXPECT_FALSE(r.toBool());
  auto& parallelAway = g.make({{0, 2}, {8, 10}}, "parallelAway");
  parallelAway.IsTangentTo(List({"@diagonal"}), r);
  EXPECT_FALSE(r.toBool());

  auto& three = g.make({{0, 0}, {5, 5}, {10, 10}}, "three");
  auto& single = g.make({{0, 0}}, "single");
  // Equality is not symmetric when the counts differ: the points of the object asked are checked
  // against the argument. (5,5) finds no partner in `single`, but the one point of `single` does
  // in `three`. An object without points has nothing that could fail, so it equals the other.
  three.IsEqual(List({"@single"}), r);  // n = 3 against m = 1: compares with point 0 only
  EXPECT_FALSE(r.toBool());
  single.IsEqual(List({"@three"}), r);
  EXPECT_TRUE(r.toBool());
  auto& empty = g.make({}, "empty");
  three.IsEqual(List({"@empty"}), r);
  EXPECT_FALSE(r.toBool());
  empty.IsEqual(List({"@three"}), r);
  EXPECT_TRUE(r.toBool());
  // Both look the same when drawn, but points are compared, not shapes, and (5,5) has no
  // counterpart in a two-point object.
  three.IsEqual(List({"@diagonal"}), r);
  EXPECT_FALSE(r.toBool());
  g.make({{0.1, 0}, {5, 5.1}, {10, 10}}, "three2").IsEqual(List({"@three"}), r);
  EXPECT_TRUE(r.toBool());
}

struct EditObjectDrawables : ::testing::Test {
  TQXXYGraph graph;
  TGraphObjectFactory factory;
  // Built from the addresses of `graph` and `factory`, so both must stay declared above it:
  // members are constructed in this order and destroyed in reverse.
  TGraphManager manager{&graph, &factory};
  ScriptedGrapher grapher;

  EditObjectDrawables() {
    graph.resize(300, 300);
    graph.AxisX().SetRange(-10, 10);
    graph.AxisY().SetRange(-10, 10);
  }
};

TEST_F(EditObjectDrawables, AddToManagerCopiesPointsStyleAndFlags) {
  auto& line = grapher.make<TKRVXYGraphEditLine>({{1, 2}, {3, 4}});
  // The text itself must arrive in the drawable. AddToManager must not evaluate it, and the error
  // appears only when GetX asks for a number.
  line.GetPoint(1).XText = QStringLiteral("1+2");
  line.UseExpr = true;
  line.LineStyle = 1;
  line.Color = rtl::clRed;
  line.Static = true;
  IEditableGraphObject* drawable = line.AddToManager(manager);
  ASSERT_NE(drawable, nullptr);
  EXPECT_EQ(drawable->GetObjectType(), gkLine);
  ASSERT_EQ(drawable->GetPointCount(), 2);
  EXPECT_EQ(drawable->GetPoint(1).XText, "1+2");
  EXPECT_THROW(drawable->GetPoint(1).GetX(), KrvError);  // through the grapher's evaluator: "1+2" is no number
  EXPECT_FALSE(drawable->GetEditable());
  EXPECT_EQ(drawable->GetLineStyle(), 1);
  EXPECT_EQ(drawable->GetColor(), rtl::clRed);
  EXPECT_TRUE(drawable->GetStatic());
  EXPECT_EQ(manager.ObjectCount(), 1);

  // These settings are read when an object is added, so they have to be in place before
  // AddToManager.
  manager.ShowPointsTypes = {gkPoint};
  manager.HidePointValues = true;
  auto& point = grapher.make<TKRVXYGraphEditPoint>({{1, 1}});
  auto* drawnPoint = dynamic_cast<TGraphPointObject*>(point.AddToManager(manager)->GetGraphPart());
  ASSERT_NE(drawnPoint, nullptr);
  EXPECT_TRUE(drawnPoint->GetShowPoints());
  EXPECT_FALSE(drawnPoint->DrawValues());

  auto& parabola = grapher.make<TKRVXYGraphEditParabola>({{0, 0}, {2, 4}});
  // One edit class serves both parabola kinds, and the orientation decides which object code the
  // drawable gets.
  parabola.Orientation = ptLeftRight;
  EXPECT_EQ(parabola.AddToManager(manager)->GetObjectType(), gkParabolaLeftRight);
}

TEST_F(EditObjectDrawables, ADamagedLabelReferenceLeavesTheLaterObjectsBuilt) {
  manager.LabelTypes = {gkLine, gkPoint};
  auto& line = grapher.make<TKRVXYGraphEditLine>({{1, 2}, {3, 4}});
  line.Label = QStringLiteral(" l ");
  line.LabelPositionSet = true;
  // The line has points 0 and 1 only. The bad index must neither throw nor keep the point that
  // follows from being added.
  line.LabelRefPoint = 7;
  auto& point = grapher.make<TKRVXYGraphEditPoint>({{1, 1}});
  EXPECT_NE(line.AddToManager(manager), nullptr);
  EXPECT_NE(point.AddToManager(manager), nullptr);
  EXPECT_EQ(manager.ObjectCount(), 4);  // the line and the point, each with its label
  // The stored value is left as it was, so building drawables does not alter what would be saved.
  EXPECT_EQ(line.LabelRefPoint, 7);
}

TEST_F(EditObjectDrawables, AStoredLabelPlacementAndATextReachTheDrawables) {
  manager.LabelTypes = {gkLine};
  auto& line = grapher.make<TKRVXYGraphEditLine>({{1, 2}, {3, 4}});
  line.Label = QStringLiteral(" l ");
  line.LabelPositionSet = true;
  line.LabelDX = 0.5;
  line.LabelDY = -1;
  line.LabelRefPoint = 0;
  auto* label = dynamic_cast<TGraphObjectLabel*>(line.AddToManager(manager)->GetLabel());
  ASSERT_NE(label, nullptr);
  // The blanks around the label are trimmed for the drawable.
  EXPECT_EQ(label->Text(), "l");
  EXPECT_TRUE(label->PositionSet);
  EXPECT_EQ(label->DX, 0.5);
  EXPECT_EQ(label->DY, -1);
  EXPECT_EQ(label->RefPoint, 0);
  // The label sits at the reference point plus the offsets, in axis units: (1 + 0.5, 2 - 1) =
  // (1.5, 1).
  EXPECT_EQ(label->GetPoint(0).GetX(), 1.5);
  EXPECT_EQ(label->GetPoint(0).GetY(), 1);

  auto& text = grapher.make<TKRVXYGraphEditText>({{2, 2}});
  text.Text = QStringLiteral("Area");
  auto* drawn = dynamic_cast<TGraphTextObject*>(text.AddToManager(manager));
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->Text(), "Area");
}

TEST_F(EditObjectDrawables, FreezeWritesTheValues) {
  auto& point = grapher.make<TKRVXYGraphEditPoint>({{1, 1}});
  point.UseExpr = true;
  point.GetPoint(0).XText = QStringLiteral("3.14159");
  // Freeze replaces each coordinate text by its rounded value and turns expressions off, so the
  // point no longer depends on the evaluator afterwards.
  point.Freeze();
  EXPECT_FALSE(point.UseExpr);
  EXPECT_EQ(point.GetPoint(0).XText, "3.142");
}

}  // namespace
}  // namespace krv
