#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <limits>

#include "graph/gr_primitives.h"
#include "graph/gr_utils.h"
#include "graph/graph_axis.h"
#include "graph/graph_blob.h"
#include "graph/graph_control.h"
#include "graph/graph_function.h"
#include "graph/graph_hint_window.h"
#include "graph/graph_label.h"
#include "graph/graph_region.h"
#include "graph/graph_shape.h"
#include "graph/region_mask.h"
#include "platform/errors.h"

namespace krv {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A plot through points in axis values: a closed polygon or an open polyline, drawn
// one pixel wide (in the mask colour as a region boundary); it can be told to fail.
class TestPlot : public TQXGraphCustomPlot {
 public:
  TestPlot(QObject* owner, std::vector<TQXGraphPt> points, bool closed = true)
      : TQXGraphCustomPlot(owner), points_(std::move(points)), closed_(closed) {}

  bool Throws = false;

  void Draw(Bitmap32& bitmap, bool asMask, Color32 maskColor) override {
    if (Throws) throw KrvError("plot failed");
    FixedPoints pts;
    for (const TQXGraphPt& p : points_) pts.push_back({XToFixed(p.X), YToFixed(p.Y)});
    GRPolygonDraw(bitmap, pts, asMask ? maskColor : Color32FromColor(Color()), fmAlternate, closed_, 3);
  }
  double HitDistance(int x, int y) override {
    double best = -1;
    const size_t n = points_.size();
    for (size_t i = 0; i + (closed_ ? 0 : 1) < n; ++i) {
      const TQXGraphPt a = points_[i], b = points_[(i + 1) % n];
      const double d = PointSegmentDistance(x, y, false, XToPixel(a.X), YToPixel(a.Y), XToPixel(b.X), YToPixel(b.Y));
      if (best < 0 || d < best) best = d;
    }
    return best;
  }
  std::unique_ptr<TQXGraphPart> Clone() const override {
    auto copy = std::make_unique<TestPlot>(nullptr, points_, closed_);
    CopyPlotTo(*copy);
    return copy;
  }

 private:
  std::vector<TQXGraphPt> points_;
  bool closed_;
};

// A label frame's text object with a fixed rectangle.
struct FixedLabelTarget : TGraphLabelTarget {
  PixelRect rect;
  PixelRect LabelScreenRect() const override { return rect; }
};

TEST(GraphLayout, IsotropyCentresOrTopAlignsThePlot) {
  TQXXYGraph graph;
  graph.resize(300, 300);
  graph.SetAutoAdjustMargins(false);
  graph.AxisX().SetRange(0, 100);
  graph.AxisY().SetRange(0, 10);
  graph.RebuildPicture();
  EXPECT_EQ(graph.PlotRect(), (PixelRect{20, 137, 280, 163}));
  EXPECT_EQ(graph.AxisX().ValueToPixel(50), 150);
  EXPECT_EQ(graph.AxisY().ValueToPixel(5), 150);

  graph.IsotropicTopAlign = true;
  graph.Changed();
  graph.RebuildPicture();
  EXPECT_EQ(graph.PlotRect(), (PixelRect{20, 20, 280, 46}));

  graph.SetIsotropic(false);
  graph.SetExtraMarginLeft(10);
  graph.RebuildPicture();
  EXPECT_EQ(graph.PlotRect(), (PixelRect{30, 20, 280, 280}));
  graph.SetSquareGraph(true);
  graph.RebuildPicture();
  EXPECT_EQ(graph.PlotRect(), (PixelRect{30, 25, 280, 275}));
}

TEST(GraphLayout, DefaultGraphGetsASquarePlotInsideTheMargins) {
  TQXXYGraph graph;
  graph.resize(300, 300);
  graph.RebuildPicture();
  const PixelRect p = graph.PlotRect();
  EXPECT_EQ(p.Width(), p.Height());
  EXPECT_GE(p.Left, 20);
  EXPECT_GE(p.Top, 20);
  EXPECT_LE(p.Right, 280);
  EXPECT_LE(p.Bottom, 280);

  // Margins wider than the control collapse the plot to one pixel in the middle.
  graph.SetMargins(200, 200, 200, 200);
  graph.RebuildPicture();
  EXPECT_EQ(graph.PlotRect(), (PixelRect{150, 150, 151, 151}));
}

struct ControlFixture : ::testing::Test {
  TQXXYGraph graph;
  ControlFixture() {
    graph.resize(300, 300);
    graph.SetAutoAdjustMargins(false);
    graph.SetMargins(0, 0, 0, 0);
    graph.AxisX().SetRange(-15, 15);  // 10 pixels per unit
    graph.AxisY().SetRange(-15, 15);
    graph.show();
    graph.RebuildPicture();
  }
  // The pixel of a point in values.
  QPoint at(double x, double y) const { return {graph.AxisX().ValueToPixel(x), graph.AxisY().ValueToPixel(y)}; }
};

TEST_F(ControlFixture, RegionFillsInsideAClosedPlotOnly) {
  new TestPlot(&graph, {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}});
  auto* failing = new TestPlot(&graph, {{-12, -12}, {-11, -12}}, false);
  failing->Throws = true;
  auto* region = new TQXGraphRegion(&graph);
  region->SetColor(rtl::RGB(0, 0, 255));
  const std::unique_ptr<Bitmap32> mask = graph.BuildRegionMask();
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->Pixel(150, 150), 0xFF0000FFu);
  EXPECT_EQ(mask->Pixel(at(10, 10).x(), at(10, 10).y()), kRegionMaskBackground);
  // The fill stops at the boundary; the background just outside its last pixel is softened.
  int x = 150;
  while (mask->Pixel(x + 1, 150) == 0xFF0000FFu) ++x;
  EXPECT_EQ(mask->Pixel(x + 1, 150), 0x7F0000FFu);
  EXPECT_LT(x, at(5, 0).x() + 1);

  // Away from the axes, which cross at (150, 150).
  graph.RebuildPicture();
  EXPECT_EQ(graph.Picture().Pixel(143, 143), Color32Of(0, 0, 255));

  // Near-black colours other than pure black are taken for background.
  region->SetColor(rtl::RGB(10, 10, 10));
  graph.RebuildPicture();
  EXPECT_EQ(graph.Picture().Pixel(143, 143), Color32FromColor(rtl::clWindow));
  region->SetColor(rtl::RGB(0, 0, 0));
  graph.RebuildPicture();
  EXPECT_EQ(graph.Picture().Pixel(143, 143), Color32Of(0, 0, 0));
}

// A graph repainted after what bounds its regions changed shows what a new graph with
// the same parts shows, also when the change did not ask for a repaint itself.
TEST(GraphRegions, RepaintsFollowTheirBoundsAsANewGraphWould) {
  struct Scene {
    double level = 0;  // the plot is the line y = level
    TQXXYGraph graph;
    TQXGraphRegion* region;
    explicit Scene(double seedY) {
      graph.resize(240, 200);
      graph.AxisX().SetRange(-10, 10);
      graph.AxisY().SetRange(-10, 10);
      auto* plot = new TQXGraphFunction(&graph);
      plot->OnGetFuncValue = [this](TQXGraphFunction&, double, TQXGraphPt& pt) {
        pt.Y = level;
        return true;
      };
      region = new TQXGraphRegion(&graph);
      region->SetColor(rtl::RGB(0, 0, 255));
      region->SetLocationY(seedY);
    }
    QImage paint() {
      graph.NeedsRepaint = true;
      graph.RebuildPicture();
      return graph.Picture().Image();
    }
  };
  auto fresh = [](double level, double seedY, QSize size) {
    Scene scene(seedY);
    scene.level = level;
    scene.graph.resize(size);
    return scene.paint();
  };
  Scene kept(-5);
  const QImage first = kept.paint();
  EXPECT_EQ(first, fresh(0, -5, {240, 200}));
  kept.level = 4;  // the callback's value changes without a word to the graph
  EXPECT_NE(kept.paint(), first);
  EXPECT_EQ(kept.paint(), fresh(4, -5, {240, 200}));
  kept.region->SetLocationY(7);
  EXPECT_EQ(kept.paint(), fresh(4, 7, {240, 200}));
  kept.graph.resize(300, 260);
  EXPECT_EQ(kept.paint(), fresh(4, 7, {300, 260}));
  Scene hidden(7);
  hidden.level = 4;
  hidden.graph.resize(300, 260);
  hidden.region->SetVisible(false);
  kept.region->SetVisible(false);
  EXPECT_EQ(kept.paint(), hidden.paint());
  EXPECT_NE(hidden.paint(), fresh(4, 7, {300, 260}));
}

// A graph with one curve of `f` and a region below it that counts the curve's
// evaluations.
struct CountedCurve {
  TQXXYGraph graph;
  TQXGraphRegion* region;
  int evaluations = 0;
  explicit CountedCurve(std::function<bool(double, TQXGraphPt&)> f) {
    graph.resize(240, 200);
    auto* plot = new TQXGraphFunction(&graph);
    plot->OnGetFuncValue = [this, f](TQXGraphFunction&, double t, TQXGraphPt& pt) {
      ++evaluations;
      return f(t, pt);
    };
    region = new TQXGraphRegion(&graph);
    region->SetLocationY(-5);
  }
  // The evaluations of one repaint.
  int repaint() {
    evaluations = 0;
    graph.NeedsRepaint = true;
    graph.RebuildPicture();
    return evaluations;
  }
};

// The region pass and the plot pass of one repaint share the curve's samples: each
// repaint evaluates a curve once per pixel column, whether the region mask is built
// or found current.
TEST(GraphRegions, EachRepaintEvaluatesACurveOncePerColumn) {
  CountedCurve scene([](double t, TQXGraphPt& pt) {
    pt.Y = t / 2;
    return true;
  });
  const TQXGraphAxis& x = scene.graph.AxisX();
  for (int paint = 0; paint < 3; ++paint) {
    const int evaluations = scene.repaint();
    EXPECT_EQ(evaluations, std::abs(x.ValueToPixel(x.Maximum()) - x.ValueToPixel(x.Minimum())) + 1) << paint;
  }
}

// A curve's way is traced once per repaint, its edge searches and asymptote tests
// included, and the region pass and the plot pass both draw it: shading a region costs
// the curve no evaluation.
TEST(GraphRegions, ACurveIsTracedOncePerRepaintWithOrWithoutRegions) {
  CountedCurve scene([](double t, TQXGraphPt& pt) {
    if (t < -5) return false;  // a domain edge to search
    pt.Y = 1 / t;              // an asymptote at 0
    return true;
  });
  scene.region->SetVisible(false);
  const int alone = scene.repaint();
  scene.region->SetVisible(true);
  EXPECT_EQ(scene.repaint(), alone);  // the mask is built
  EXPECT_EQ(scene.repaint(), alone);  // the mask is found current
}

TEST_F(ControlFixture, HintsComeFromTheNearestPlot) {
  auto* near = new TestPlot(&graph, {{-10, 0.2}, {10, 0.2}}, false);   // 2 pixels above y = 0
  auto* far = new TestPlot(&graph, {{-10, -0.3}, {10, -0.3}}, false);  // 3 pixels below
  near->SetHint("near");
  far->SetHint("far");
  graph.UpdateHint(at(0, 0));
  ASSERT_TRUE(graph.HintWindow());
  EXPECT_TRUE(graph.HintWindow()->isVisible());
  EXPECT_EQ(graph.HintWindow()->Text(), "near");

  auto* shape = new TQXGraphShape(&graph);
  for (TQXGraphPt p : {TQXGraphPt{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}) shape->AddPoint(p);
  shape->SetHint("shape");
  graph.UpdateHint(at(0, 0.1));  // inside the shape, the near plot 1 pixel away
  EXPECT_EQ(graph.HintWindow()->Text(), "near");
  graph.UpdateHint(at(0, 1.5));  // inside the shape, every plot beyond reach
  EXPECT_EQ(graph.HintWindow()->Text(), "shape");
  graph.UpdateHint(at(10, 10));
  EXPECT_FALSE(graph.HintWindow()->isVisible());

  graph.UpdateHint(at(0, 0));
  ASSERT_TRUE(graph.HintWindow()->isVisible());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&graph, &leave);
  EXPECT_FALSE(graph.HintWindow()->isVisible());
}

TEST_F(ControlFixture, ClearingAndCopyingPartsByTag) {
  auto* kept = new TestPlot(&graph, {{0, 0}, {1, 1}}, false);
  kept->SetTag(-1);
  new TestPlot(&graph, {{0, 0}, {2, 2}}, false);
  auto* label = new TQXGraphLabel(&graph);
  label->SetTag(5);
  auto* blob = new TQXGraphShapeBlob(&graph);

  TQXXYGraph copy;
  copy.CopyParts(&graph, {5});
  EXPECT_EQ(copy.GetPartCount(), 1);
  EXPECT_EQ(copy.GetLabelCount(), 1);

  graph.ClearParts(-1);
  EXPECT_EQ(graph.GetPlotCount(), 1);
  EXPECT_EQ(graph.GetPlot(0), kept);
  EXPECT_EQ(graph.GetLabelCount(), 0);
  EXPECT_EQ(graph.GetBlob(0), blob);
  graph.ClearAll();
  EXPECT_EQ(graph.GetPlotCount(), 0);
  EXPECT_EQ(graph.GetBlobCount(), 1);
}

// Parts are freed one by one or, many at once, in their owner's order: either way the
// doomed go, and the kept stay, filed and copied in the order they were made.
TEST_F(ControlFixture, ClearingKeepsThePartsTaggedInTheirOrder) {
  const std::vector<std::pair<const char*, std::function<bool(int i, int count)>>> kept = {
      {"none", [](int, int) { return false; }},
      {"the first", [](int i, int) { return i == 0; }},
      {"every third", [](int i, int) { return i % 3 == 0; }},
      {"all but the last", [](int i, int count) { return i != count - 1; }},
  };
  for (const int count : {5, 300}) {
    for (const auto& [which, keeps] : kept) {
      SCOPED_TRACE(testing::Message() << count << " plots, keeping " << which);
      graph.ClearAll();
      QStringList expected;
      for (int i = 0; i < count; ++i) {
        auto* plot = new TestPlot(&graph, {{0, 0}, {1, double(i)}}, false);
        plot->SetHint(QString::number(i));
        const bool keep = keeps(i, count);
        plot->SetTag(keep ? -1 : 2);
        if (keep) expected << plot->Hint();
      }
      graph.ClearParts(-1);
      QStringList filed;
      for (int i = 0; i < graph.GetPlotCount(); ++i) filed << graph.GetPlot(i)->Hint();
      EXPECT_EQ(filed, expected);
      TQXXYGraph copy;
      copy.CopyParts(&graph, {-1});
      QStringList copied;
      for (int i = 0; i < copy.GetPlotCount(); ++i) copied << copy.GetPlot(i)->Hint();
      EXPECT_EQ(copied, expected);
    }
  }
}

TEST_F(ControlFixture, PressesDragTheEarlierBlobOrClickThePlot) {
  auto* first = new TQXGraphShapeBlob(&graph);
  auto* second = new TQXGraphShapeBlob(&graph);
  first->SetLocationX(1);
  second->SetLocationX(1.5);
  graph.RebuildPicture();
  QTest::mousePress(&graph, Qt::LeftButton, {}, at(1.2, 0));
  EXPECT_EQ(graph.DragBlob(), first);
  EXPECT_EQ(graph.FocusedBlob(), first);
  QTest::mouseMove(&graph, at(4, 3));
  EXPECT_DOUBLE_EQ(first->LocationX(), 3.8);
  EXPECT_DOUBLE_EQ(first->LocationY(), 3);
  QTest::mouseRelease(&graph, Qt::LeftButton, {}, at(4, 3));
  EXPECT_EQ(graph.DragBlob(), nullptr);

  // A click away from the blobs keeps a sticky blob focused and picks the nearest plot.
  first->StickyFocus = true;
  auto* plotA = new TestPlot(&graph, {{-10, -8}, {10, -8}}, false);
  auto* plotB = new TestPlot(&graph, {{-10, -8.2}, {10, -8.2}}, false);
  QSignalSpy clicks(&graph, &TQXCustomGraph::PlotMouseDown);
  QTest::mouseClick(&graph, Qt::LeftButton, {}, at(0, -8.25));
  EXPECT_EQ(graph.FocusedBlob(), first);
  EXPECT_EQ(graph.ClickedPlot(), plotB);
  EXPECT_EQ(clicks.count(), 1);
  QTest::mouseClick(&graph, Qt::LeftButton, {}, at(0, 12));
  EXPECT_EQ(graph.ClickedPlot(), nullptr);
  (void)plotA;
}

TEST_F(ControlFixture, LabelHoverRepaintsAtOnceAndSurvivesTheLabelGoing) {
  auto* label = new TQXGraphLabel(&graph);
  label->SetLocationX(5);
  label->SetLocationY(5);
  label->OnEnter = [](TQXCustomGraph&, TQXGraphLabel& l, bool& update) {
    l.SetText("entered");
    update = true;
  };
  graph.RebuildPicture();
  const int builds = graph.PictureBuilds();
  QSignalSpy moves(&graph, &TQXCustomGraph::PlotMouseMove);
  QTest::mouseMove(&graph, at(5, 5));
  EXPECT_EQ(graph.HoverLabel(), label);
  EXPECT_EQ(graph.PictureBuilds(), builds + 1);  // painted during the move
  EXPECT_EQ(moves.count(), 0);
  delete label;
  EXPECT_EQ(graph.HoverLabel(), nullptr);
  QTest::mouseMove(&graph, at(0, 0));
  EXPECT_EQ(moves.count(), 1);
}

TEST_F(ControlFixture, SnappingToAGridAndToTicks) {
  graph.AxisX().SetRange(-10, 10);
  auto* blob = new TQXGraphShapeBlob(&graph);
  blob->SetSnapIntervalX(0.5);
  blob->SetSnapOriginX(0.25);
  double xMin = -10, xMax = 10, yMin = -15, yMax = 15;
  blob->SnapRange(xMin, xMax, yMin, yMax);
  EXPECT_DOUBLE_EQ(xMin, -9.75);
  EXPECT_DOUBLE_EQ(xMax, 9.75);
  const std::pair<double, double> cases[] = {{3.1, 3.25}, {3.0, 3.25}, {3.5, 3.25}, {2.5, 2.25}, {20, 9.75}};
  for (auto [in, out] : cases) {
    double x = in, y = 0;
    blob->Constrain(x, y);
    EXPECT_DOUBLE_EQ(x, out) << in;
  }

  // Ticks every 2 units, 20 pixels apart.
  graph.SetMargins(50, 0, 50, 0);
  graph.RebuildPicture();
  graph.AxisX().BuildTickList();
  blob->SetSnapIntervalX(0);
  blob->SnapToTicks = true;
  double x = 3.96, y = 0;
  blob->Constrain(x, y);
  EXPECT_EQ(x, 4);
  x = 4.2;
  blob->Constrain(x, y);
  EXPECT_EQ(x, 4.2);
}

TEST_F(ControlFixture, InfiniteLocationsKeysAndLayerRedraws) {
  auto* blob = new TQXGraphShapeBlob(&graph);
  graph.SetFocusedBlob(blob);
  // Constrain keeps moves inside the axes; an OnMoved handler may send a blob to infinity.
  blob->OnMoved = [](TQXGraphBlob&, double& x, double&, TQXGraphBlobState) { x = -kInf; };
  blob->MoveTo(bsPress, 0, 0);
  blob->OnMoved = nullptr;
  EXPECT_EQ(blob->LocationX(), -kInf);
  EXPECT_EQ(blob->ViewX(), graph.AxisX().PixelMin() - 10);
  QTest::keyClick(&graph, Qt::Key_Right);
  EXPECT_EQ(blob->LocationX(), graph.AxisX().Minimum());

  // An OnMoved that undoes the move: nothing is redrawn.
  graph.RebuildPicture();
  const QImage before = blob->Layer()->Image().copy();
  blob->OnMoved = [&](TQXGraphBlob& b, double& x, double& y, TQXGraphBlobState) {
    x = b.LocationX();
    y = b.LocationY();
  };
  blob->MoveTo(bsKey, 3, 3);
  EXPECT_EQ(blob->LocationX(), graph.AxisX().Minimum());
  blob->OnMoved = nullptr;

  // Dragging redraws the blob's layer only, never the graph's picture.
  const int builds = graph.PictureBuilds();
  QTest::mousePress(&graph, Qt::LeftButton, {}, QPoint(blob->ViewX(), blob->ViewY()));
  for (int i = 0; i < 20; ++i) QTest::mouseMove(&graph, at(-10 + i, 2));
  QTest::mouseRelease(&graph, Qt::LeftButton, {}, at(9, 2));
  EXPECT_EQ(graph.PictureBuilds(), builds);
  EXPECT_NE(blob->Layer()->Image(), before);
  EXPECT_DOUBLE_EQ(blob->LocationY(), 2);
}

TEST_F(ControlFixture, LabelFramesAreHitOnTheirEdges) {
  auto* group = new TQXBlobGroup(&graph);
  FixedLabelTarget target;
  target.rect = {100, 100, 180, 130};
  auto* frame = new TGraphLabelBlob(group, &target);
  auto value = [&](int px, int py) { return graph.PixelToValue(px, py); };
  TQXGraphPt p = value(97, 115);
  EXPECT_EQ(group->HitTest(p.X, p.Y), frame);
  p = value(140, 115);
  EXPECT_EQ(group->HitTest(p.X, p.Y), nullptr);
  EXPECT_EQ(graph.GetBlobCount(), 1);  // members are drawn by their group

  // A freed member is forgotten as the focused blob.
  graph.SetFocusedBlob(frame);
  EXPECT_EQ(graph.FocusedBlob(), frame);
  delete frame;
  EXPECT_EQ(graph.FocusedBlob(), nullptr);
  EXPECT_TRUE(group->Members().empty());
}

TEST(GraphPicture, WritesAGrabOfAGraphWithEveryPart) {
  TQXXYGraph graph;
  graph.resize(420, 420);
  graph.SetShowGrid(true);
  graph.SetTitle("Graph control");
  graph.AxisX().SetShowMaxArrow(true);
  graph.AxisY().SetShowMaxArrow(true);
  new TestPlot(&graph, {{-6, -6}, {-1, -6}, {-1, -1}, {-6, -1}});
  auto* curve = new TestPlot(&graph, {{-9, 8}, {-3, 2}, {2, 4}, {9, -7}}, false);
  curve->SetColor(rtl::RGB(200, 0, 0));
  curve->SetHint("a curve");
  auto* inside = new TQXGraphRegion(&graph);
  inside->SetColor(rtl::RGB(150, 200, 255));
  inside->SetLocationX(-3);
  inside->SetLocationY(-3);
  auto* outside = new TQXGraphRegion(&graph);
  outside->SetColor(rtl::RGB(255, 240, 180));
  outside->SetLocationX(6);
  outside->SetLocationY(-8);
  auto* shape = new TQXGraphShape(&graph);
  for (TQXGraphPt p : {TQXGraphPt{3, 3}, {8, 3}, {6, 8}}) shape->AddPoint(p);
  shape->SetFilled(true);
  shape->SetFillColor(Color32Of(0, 160, 0, 120));
  shape->SetOutlined(true);
  shape->SetLineColor(Color32Of(0, 100, 0));
  auto* label = new TQXGraphLabel(&graph);
  label->SetText("A(2, 4)");
  label->SetLocationX(2);
  label->SetLocationY(4);
  auto* cursor = new TGraphCursor(&graph);
  cursor->MoveTo(bsFollow, -7, 6);
  graph.SetFocusedBlob(cursor);
  cursor->MoveTo(bsFollow, -7, 6);
  auto* group = new TQXBlobGroup(&graph);
  group->OnDraw = [&](TQXBlobGroup&, Bitmap32& bitmap) {
    GRPolyline(bitmap, {FixedPointOfInt(graph.AxisX().ValueToPixel(4), graph.AxisY().ValueToPixel(-4)),
                        FixedPointOfInt(graph.AxisX().ValueToPixel(8), graph.AxisY().ValueToPixel(-6))},
               Color32Of(64, 128, 255), 1.2, grSolid);
  };
  for (TQXGraphPt p : {TQXGraphPt{4, -4}, {8, -6}}) {
    auto* handle = new TGraphHandle(group);
    handle->MoveTo(bsPress, p.X, p.Y);
  }
  graph.show();
  graph.RebuildPicture();
  graph.UpdateHint(QPoint(graph.AxisX().ValueToPixel(-3), graph.AxisY().ValueToPixel(2)));
  ASSERT_TRUE(graph.HintWindow() && graph.HintWindow()->isVisible());

  // The grab with the hint pasted where it shows, above the pointer.
  QImage picture = graph.grab().toImage();
  {
    QPainter painter(&picture);
    const QPoint hintAt = graph.mapFromGlobal(graph.HintWindow()->pos());
    painter.drawPixmap(hintAt, graph.HintWindow()->grab());
  }
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(picture.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/graph_control.png")));
}

}  // namespace
}  // namespace krv
