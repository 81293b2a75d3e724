/*
 * Checks the arithmetic under the figure elements: 3 by 3 matrices, the mapping between world and
 * window, and the way an element's pivot, position, scale and rotation combine. QTransform serves
 * as an independent reference for the matrix product. The later tests build small trees under a
 * root TPartElement, which owns its children, and use the plain pointers they get back to check
 * geometry, sibling names and child order.
 */
#include <QTransform>
#include <gtest/gtest.h>

#include "figure/transform_matrix.h"
#include "figure/viewport.h"
#include "support/error_of.h"
#include "test_element.h"

namespace krv::fig {
namespace {

using testing::AddBox;
using testing::TTestBox;

// The nine values are stored row by row with the shift in the last row, at 6 and 7. The third
// column is left out, as this constructor makes an affine transform.
QTransform ToQt(const TMatrix& m) { return QTransform(m[0], m[1], m[3], m[4], m[6], m[7]); }

// A point is scaled first, then turned, then moved, the reverse of the order of the calls.
// Sample(30, 2, 3, 5, -7) takes (1, 0) to (2, 0), then to about (1.732, 1), then to (6.732, -6).
TMatrix Sample(double angle, double sx, double sy, double tx, double ty) {
  QTransform t;
  t.translate(tx, ty);
  t.rotate(angle);
  t.scale(sx, sy);
  return {t.m11(), t.m12(), 0, t.m21(), t.m22(), 0, t.m31(), t.m32(), 1};
}

TEST(FigureMatrix, ProductAndPointsAgreeWithQTransform) {
  const TMatrix a = Sample(30, 2, 3, 5, -7);
  const TMatrix b = Sample(-75, 0.5, 4, -1, 2);
  TMatrix c;
  MultiplyMatrices(a, b, c);
  // Points are multiplied from the left as rows, so in both libraries the product applies a before
  // b. Swapping the factors would give another result.
  const QTransform q = ToQt(a) * ToQt(b);
  double x = 0;
  double y = 0;
  TransformPoint(c, x, y, 3, 4);
  const QPointF expected = q.map(QPointF(3, 4));
  EXPECT_NEAR(x, expected.x(), 1e-9);
  EXPECT_NEAR(y, expected.y(), 1e-9);
}

TEST(FigureMatrix, InvertAndDecompose) {
  TMatrix m = Sample(30, 2, 3, 5, -7);
  TMatrix inverse = m;
  InvertMatrix(inverse);
  TMatrix product;
  MultiplyMatrices(m, inverse, product);
  // In a 3 by 3 matrix stored by rows the diagonal has the indexes 0, 4 and 8, the multiples of 4.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(product[i], (i % 4 == 0) ? 1 : 0, 1e-9) << i;

  double angle = 0, sx = 0, sy = 0;
  DecomposeMatrix(m, angle, sx, sy);
  EXPECT_NEAR(angle, 30, 1e-9);
  EXPECT_NEAR(sx, 2, 1e-9);
  EXPECT_NEAR(sy, 3, 1e-9);
  // A mirrored matrix keeps angle 0 and a negative x scale.
  DecomposeMatrix({-2, 0, 0, 0, 3, 0, 0, 0, 1}, angle, sx, sy);
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(sx, -2);
  EXPECT_EQ(sy, 3);

  // An x scale of 0 makes the determinant 0. The matrix must come out untouched, so the check for
  // it has to come before any entry is overwritten.
  TMatrix flat = Sample(0, 0, 1, 4, 4);
  const TMatrix before = flat;
  EXPECT_EQ(errorOf([&] { InvertMatrix(flat); }), "Floating point division by zero");
  EXPECT_EQ(flat, before);
}

TEST(FigureMatrix, EntriesOfAnElementEvaluateItsExpressions) {
  TTestBox box;
  box.SetScaleX("2*3");
  box.SetRotation("90");
  box.SetPositionX(5);
  TMatrix m;
  box.Matrix().GetValues(m);
  for (int row = 1; row <= 3; ++row)
    for (int column = 1; column <= 3; ++column)
      EXPECT_EQ(box.Matrix().Entry(row, column), m[(row - 1) * 3 + column - 1]);
  // The scale "2*3" is 6 and the sine of 90 degrees is 1, so this entry is 6 * 1. Entry counts
  // rows and columns from 1, which is why row 0 is refused below.
  EXPECT_EQ(m[1], 6);  // m12 = sin * sx
  EXPECT_EQ(m[6], 5);  // m31
  EXPECT_EQ(errorOf([&] { box.Matrix().Entry(0, 1); }), "Range check error");
  // Storing a faulty scale does not throw; the error appears when the matrix is evaluated.
  // SetRotation differs, as it computes cosine and sine at once.
  box.SetScaleX("1/0");
  EXPECT_NE(errorOf([&] { box.Matrix().GetValues(m); }), "");
}

TEST(FigureViewPort, MapsWorldToWindowAndBack) {
  TViewPort v;
  v.SetOneToOne(300, 200);
  v.Mode = ANISOTROPIC;
  EXPECT_EQ(v.WorldToWindow(0, 0), QPoint(0, 200));
  EXPECT_EQ(v.WorldToWindow(300, 200), QPoint(300, 0));
  // Halves are rounded to the even neighbour: 10.5 goes down to 10 and 11.5 up to 12.
  EXPECT_EQ(v.WorldToWindow(10.5, 0), QPoint(10, 200));
  EXPECT_EQ(v.WorldToWindow(11.5, 0), QPoint(12, 200));
  EXPECT_EQ(v.WindowToWorld(10, 200), QPointF(10, 0));
  EXPECT_EQ(v.WindowSizeToWorld(3, 3), QPointF(3, -3));
  EXPECT_EQ(v.WorldSizeToWindow(20, 10), QPoint(20, -10));

  // The mode is left at its default, which uses one scale for both axes. Width allows 300/300 = 1
  // and height 100/200 = 0.5, and the smaller wins: (300, 200) lands at x = 150 and y = 100 - 100
  // = 0.
  TViewPort iso;
  iso.WindowWidth = 300;
  iso.WindowHeight = 100;
  iso.WorldWidth = 300;
  iso.WorldHeight = 200;
  EXPECT_EQ(iso.WorldToWindow(300, 200), QPoint(150, 0));
  // Back: the larger world-per-pixel for points, the smaller for sizes.
  EXPECT_EQ(iso.WindowToWorld(150, 0), QPointF(300, 200));
  EXPECT_EQ(iso.WindowSizeToWorld(1, 1), QPointF(1, -1));

  TViewPort empty;
  empty.WindowWidth = 300;
  empty.WindowHeight = 200;
  // With no world size set there is no scale to compute, and both directions give zeros instead of
  // dividing by zero.
  EXPECT_EQ(empty.WorldToWindow(10, 10), QPoint(0, 0));
  EXPECT_EQ(empty.WindowToWorld(10, 10), QPointF(0, 0));
  TViewPort far;
  far.SetOneToOne(10, 10);
  // 1e12 does not fit into an int. The whole point then becomes (0, 0); y alone would have been
  // 10.
  EXPECT_EQ(far.WorldToWindow(1e12, 0), QPoint(0, 0));
}

TEST(FigureTransform, RotationKeepsRoundedCosineAndSine) {
  TTestBox box;
  box.SetRotation("90");
  EXPECT_EQ(box.CosineText(), "0");
  EXPECT_EQ(box.SineText(), "1");
  box.SetRotation("30");
  EXPECT_EQ(box.CosineText(), "0.866");
  EXPECT_EQ(box.SineText(), "0.5");
  TMatrix m;
  box.Matrix().GetValues(m);
  double angle = 0, sx = 0, sy = 0;
  DecomposeMatrix(m, angle, sx, sy);
  // The angle is computed back from the rounded pair 0.866 and 0.5, whose arctangent is slightly
  // more than 30 degrees.
  EXPECT_EQ(CoordText(angle), "30.0007");

  // K is unknown to an element outside an exercise. The new text is kept all the same, while
  // cosine and sine stay those of 30 degrees.
  EXPECT_NE(errorOf([&] { box.SetRotation("~K*15"); }), "");
  EXPECT_EQ(box.Rotation(), "~K*15");
  EXPECT_EQ(box.CosineText(), "0.866");
  EXPECT_EQ(box.SineText(), "0.5");
}

TEST(FigureTransform, NormaliseOfATopLevelElement) {
  TPartElement root(true);
  TTestBox* box = AddBox(root, 50, 50, 100, 100);
  box->SetRotation("30");
  box->Normalise();
  EXPECT_EQ(box->Rotation(), "30.0007");
  // The rounded pair has the length sqrt(0.866² + 0.5²) = 0.999978, so normalising a width of 100
  // gives 99.9978.
  EXPECT_EQ(box->ScaleX(), "99.9978");
  EXPECT_EQ(box->PositionX(), 50);
}

TEST(FigureTransform, RootGroupTurnsItsChildrenAboutItsPivot) {
  TPartElement root(true);
  root.SetOriginX(10);
  root.SetOriginY(10);
  root.SetRotation("90");
  TTestBox* box = AddBox(root, 20, 10);
  // The box lies 10 to the right of the pivot (10, 10); a quarter turn puts it 10 above, at (10,
  // 20).
  EXPECT_EQ(box->GetInsertionPointWorld(), QPointF(10, 20));
  EXPECT_EQ(box->GetRoot(), &root);

  TTestBox* other = AddBox(root, 30, 10);
  // Moving the root changes its children's positions and its own pivot by the same amounts, so the
  // turned picture shifts by exactly (5, -5).
  root.MoveBy(5, -5);
  EXPECT_EQ(box->PositionX(), 25);
  EXPECT_EQ(other->PositionY(), 5);
  EXPECT_EQ(root.OriginX(), 15);
  EXPECT_EQ(root.OriginY(), 5);
}

TEST(FigureTransform, HitsCornersAndBounds) {
  TViewPort v;
  v.SetOneToOne(200, 200);
  TPartElement root(true);
  TTestBox* box = AddBox(root, 10, 10, 20, 10);
  TMatrix p = IdentityMatrix();
  EXPECT_TRUE(box->HitTest(v, p, 15, 15));
  p = IdentityMatrix();
  EXPECT_FALSE(box->HitTest(v, p, 35, 15));
  box->SetScaleX("0");
  p = IdentityMatrix();
  EXPECT_FALSE(box->HitTest(v, p, 10, 15));
  box->SetScaleX("20");

  p = IdentityMatrix();
  // The rectangle may be given with its corners in either order. The next check ends at 29.9,
  // short of the box's edge at 30, so one corner outside is enough to fail.
  EXPECT_TRUE(box->CornersInRect(v, p, 30, 20, 10, 10));  // the border counts as inside
  p = IdentityMatrix();
  EXPECT_FALSE(box->CornersInRect(v, p, 10, 10, 29.9, 20));

  AddBox(root, 50, -5, 5, 5);
  TWorldPoints corners;
  p = IdentityMatrix();
  root.AddCorners(corners, p);
  EXPECT_EQ(corners, (TWorldPoints{{10, -5}, {10, 20}, {55, 20}, {55, -5}}));
  TElementList hits;
  p = IdentityMatrix();
  root.AddIfInsideRect(v, p, hits, 0, 0, 100, 100);
  // The root itself is listed, not the box that lies within the rectangle, even though the second
  // box reaches down to y = -5.
  EXPECT_EQ(hits, (TElementList{&root}));
}

TEST(FigureTransform, MovingThePivotKeepsTheShape) {
  TPartElement root(true);
  TTestBox* box = AddBox(root, 50, 50, 20, 10);
  box->SetRotation("30");
  auto worldCorners = [&] {
    TWorldPoints points;
    TMatrix p;
    box->GetParentMatrix(p);
    box->AddCorners(points, p);
    return points;
  };
  const TWorldPoints before = worldCorners();
  // The pivot moves to (60, 55) in the world, and the position has to make up for it so that the
  // corners stay. The tolerance of 0.01 covers the rounded cosine and sine.
  box->MoveInsertionPoint(60, 55);
  const TWorldPoints after = worldCorners();
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(after[i].x(), before[i].x(), 0.01);
    EXPECT_NEAR(after[i].y(), before[i].y(), 0.01);
  }
  EXPECT_NEAR(box->GetInsertionPointWorld().x(), 60, 0.01);
  EXPECT_NEAR(box->GetInsertionPointWorld().y(), 55, 0.01);

  box->SetScaleX("0");
  const QString pivot = box->OriginXText();
  const double position = box->PositionX();
  // A flat element has no inverse matrix to find the new pivot with. Pivot and position must both
  // keep their values when that fails.
  EXPECT_EQ(errorOf([&] { box->MoveInsertionPoint(70, 70); }), "Floating point division by zero");
  EXPECT_EQ(box->OriginXText(), pivot);
  EXPECT_EQ(box->PositionX(), position);
}

TEST(FigureElementNames, UniqueAmongSiblings) {
  TPartElement root(true);
  TTestBox* first = root.Add(std::make_unique<TTestBox>());
  first->AssignDefaultName();
  EXPECT_EQ(first->Name(), "Line1");
  TTestBox* read = root.Add(std::make_unique<TTestBox>());
  // Names clash regardless of case, so "line1" is taken by Line1. The replacement has the spelling
  // of the default name with the next free number.
  read->MakeUniqueName("line1", false);
  EXPECT_EQ(read->Name(), "Line2");
  TTestBox* arrow = root.Add(std::make_unique<TTestBox>());
  arrow->MakeUniqueName("Arrow", false);
  EXPECT_EQ(arrow->Name(), "Arrow");
  TTestBox* unnamed = root.Add(std::make_unique<TTestBox>());
  unnamed->MakeUniqueName("", false);
  EXPECT_EQ(unnamed->Name(), "");
  TTestBox* under = root.Add(std::make_unique<TTestBox>());
  // With true, a number is added after an underscore even though no sibling is called "Line".
  under->MakeUniqueName("Line", true);
  EXPECT_EQ(under->Name(), "Line_1");

  EXPECT_EQ(errorOf([&] { unnamed->SetName("2x"); }), "''2x'' is not a valid component name");
  EXPECT_EQ(errorOf([&] { unnamed->SetName("ARROW"); }), "A component named ARROW already exists");
  EXPECT_EQ(errorOf([&] { unnamed->MakeUniqueName("Bad name", false); }),
            "''Bad name'' is not a valid component name");

  TPartElement full(true);
  for (int i = 1; i <= 1000; ++i) full.Add(std::make_unique<TTestBox>())->SetName(QStringLiteral("Line%1").arg(i));
  TTestBox* last = full.Add(std::make_unique<TTestBox>());
  // The search ends after 1000 numbers, so it fails although Line1001 would be free.
  EXPECT_EQ(errorOf([&] { last->AssignDefaultName(); }), "Can not figure out a unique name.");
}

// Names are looked up in the owner's index: whatever frees a name makes it (and its
// number) the first to be taken again.
TEST(FigureElementNames, AFreedNameIsTakenAgain) {
  TPartElement root(true);
  auto added = [&] {
    TTestBox* box = root.Add(std::make_unique<TTestBox>());
    box->AssignDefaultName();
    return box;
  };
  TTestBox* one = added();
  TTestBox* two = added();
  TTestBox* three = added();
  // The returned pointer now owns the element, which keeps its name while the root gives that name
  // free.
  std::unique_ptr<TAbstractElement> taken = root.TakeChild(two);
  EXPECT_EQ(added()->Name(), "Line2");
  three->SetName("Other");
  EXPECT_EQ(added()->Name(), "Line3");
  one->SetName("LINE1");  // another case of its own name keeps it taken
  EXPECT_EQ(added()->Name(), "Line4");
  EXPECT_EQ(errorOf([&] { added()->SetName("line1"); }), "A component named line1 already exists");
  // Add does not check names, so two children are now called Line2 until the children are deleted.
  root.Add(std::move(taken));  // back with the name it had, taken again meanwhile
  EXPECT_EQ(errorOf([&] { three->SetName("line2"); }), "A component named line2 already exists");
  root.DeleteChildren();
  EXPECT_EQ(added()->Name(), "Line1");
}

TEST(FigureElementOrder, ChangeChildOrderAndOutline) {
  TPartElement root(true);
  TTestBox* a = root.Add(std::make_unique<TTestBox>());
  TTestBox* b = root.Add(std::make_unique<TTestBox>());
  TTestBox* c = root.Add(std::make_unique<TTestBox>());
  a->SetName("A");
  b->SetName("B");
  c->SetName("C");
  auto order = [&] {
    QString names;
    for (int i = 0; i < root.ChildCount(); ++i) names += root.GetChild(i)->Name();
    return names;
  };
  const struct {
    TAbstractElement* child;
    int how;
    const char* expected;
  } cases[] = {
      {c, zoFront, "ABC"}, {a, zoBack, "ABC"},     {a, zoForward, "BAC"}, {a, zoBackward, "ABC"},
      {a, zoFront, "BCA"}, {a, zoBack, "ABC"},     {b, 4, "ABC"},         {b, -1, "ABC"},
  };
  // Each step starts from the order the previous one left. The front is the end of the list: A
  // sent to the front of ABC gives BCA. The values 4 and -1 are no known moves and change nothing.
  for (const auto& step : cases) {
    root.ChangeChildOrder(step.child, step.how);
    EXPECT_EQ(order(), step.expected) << step.how;
  }
  TTestBox stranger;
  root.ChangeChildOrder(&stranger, zoFront);
  EXPECT_EQ(order(), "ABC");

  std::vector<TOutlineEntry> outline;
  root.AddToOutline(outline, 0);
  // Four entries are the root, shown as "Model", and its three children, indented by one tab.
  ASSERT_EQ(outline.size(), 4u);
  EXPECT_EQ(outline[0].Text, "Model");
  EXPECT_EQ(outline[1].Text, "\tA");
  EXPECT_EQ(outline[1].Element, a);
}

}  // namespace
}  // namespace krv::fig
