#include "document/layout_manager.h"

#include <gtest/gtest.h>

#include "document/problem.h"
#include "document/window_manager.h"
#include "platform/text/fake_text_measurer.h"
#include "support/fake_frame_panel.h"

namespace krv {
namespace {

QByteArray windows(const QStringList& names) {
  QByteArray xml = "<windows>";
  for (const QString& name : names) xml += "<window name=\"" + name.toUtf8() + "\"/>";
  return xml + "</windows>";
}

std::string writtenLayout(TKRVProblem& problem) {
  const QByteArray saved = problem.SaveToBytes();
  const qsizetype start = saved.indexOf("<layout");
  return saved.mid(start, saved.indexOf("<controller") - start).toStdString();
}

TEST(LayoutXml, TypeAndFramesAreReadAndWritten) {
  struct Case {
    const char* layout;
    const char* written;
  } cases[] = {
      {"<layout/>", "<layout type=\"topbottom\"/>"},
      {"<layout type=\"TopBottom\"/>", "<layout type=\"topbottom\"/>"},
      {"<layout type=\"nonsense\"/>", "<layout type=\"nonsense\"/>"},  // reads as topbottom, kept as written
      {"<layout type=\"SPLITBOTTOM\"/>", "<layout type=\"splitbottom\"/>"},
      {"<layout type=\"full\"><frame window=\"W1\" x=\"5\" y=\"6\" height=\"7\" minlines=\"0\" width=\"0\"/>"
       "<other/>text<FRAME window=\"W2\" minlines=\"3\" width=\"40%\"/></layout>",
       // The child it does not know is kept after the frame it followed, and so are the
       // attributes no reader knows.
       "<layout type=\"full\"><frame window=\"W1\" x=\"5\" y=\"6\" height=\"7\"/><other/><frame window=\"W2\" minlines=\"3\" width=\"40\"/></layout>"},
      {"<layout type=\"leftright\"><frame/></layout>", "<layout type=\"leftright\"><frame window=\"\"/></layout>"},
  };
  for (const Case& c : cases) {
    TKRVProblem problem;
    problem.LoadFromBytes("<krv>" + windows({"W1", "W2"}) + c.layout + "</krv>");
    EXPECT_EQ(writtenLayout(problem), c.written) << c.layout;
  }

  TKRVProblem problem;
  EXPECT_EQ(writtenLayout(problem), "<layout type=\"full\"/>");  // a new layout
  problem.LoadFromBytes("<krv><layout><frame window=\"W2\" width=\"40%\"/></layout></krv>");
  EXPECT_EQ(problem.LayoutManager().Frames(0).Width(), 40);
}

TEST(LayoutXml, AFrameOfAMissingWindowWarns) {
  TKRVProblem problem;
  problem.LoadFromBytes("<krv>" + windows({"W1"}) +
                        "<layout><frame window=\"w1\"/><frame window=\"W9\"/></layout>"
                        "<layout><frame window=\"W1\"/></layout></krv>");
  EXPECT_EQ(*problem.ParseLog(), QStringList({"[Warning] Window <W9> referenced in layout section does not exist."}));
  TKRVLayoutManager& layout = problem.LayoutManager();
  ASSERT_EQ(layout.FrameCount(), 3);  // a second element appends
  EXPECT_EQ(layout.Frames(0).Window(), &problem.WindowManager().Windows(0));
  EXPECT_EQ(layout.Frames(1).Window(), nullptr);
  EXPECT_TRUE(layout.ShowsWindow(problem.WindowManager().Windows(0)));

  // Only a window counts: the layout itself has no name, the frame's window name
  // must name a window part.
  problem.LoadFromBytes(
      "<krv><windows><window name=\"A\"/><window name=\"a\"/><window/></windows>"
      "<layout><frame window=\"A\"/></layout></krv>");
  EXPECT_TRUE(problem.ParseLog()->isEmpty());
  EXPECT_EQ(problem.WindowManager().WindowCount(), 1);
}

TEST(LayoutXml, FramesFollowARenamedWindow) {
  TKRVProblem problem;
  problem.LoadFromBytes("<krv>" + windows({"W1", "W2"}) +
                        "<layout><frame window=\"W1\"/><frame window=\"w1\"/><frame window=\"W2\"/></layout></krv>");
  problem.WindowManager().Windows(0).SetName("Question");
  EXPECT_EQ(writtenLayout(problem),
            "<layout type=\"topbottom\"><frame window=\"Question\"/>"
            "<frame window=\"Question\"/><frame window=\"W2\"/></layout>");
  EXPECT_EQ(problem.LayoutManager().Frames(1).Window(), &problem.WindowManager().Windows(0));
}

class LayoutArrange : public ::testing::Test {
 protected:
  void SetUp() override {
    measurer_.fixedAscent = 8;
    measurer_.fixedDescent = 2;
    measurer_.fixedCharWidth = 7;
    setDefaultTextMeasurer(&measurer_);
  }
  void TearDown() override { setDefaultTextMeasurer(nullptr); }

  // A layout of `type` with one frame per width (its "width" attribute), panels
  // built in a 620 × 400 host, each view `viewHeight` high.
  TKRVLayoutManager& build(const char* type, std::vector<int> widths, int viewHeight = 0) {
    QByteArray layout = QByteArray("<layout type=\"") + type + "\">";
    QStringList names;
    for (size_t i = 0; i < widths.size(); ++i) {
      names << QStringLiteral("W%1").arg(i);
      layout += QStringLiteral("<frame window=\"W%1\" width=\"%2\"/>").arg(i).arg(widths[i]).toUtf8();
    }
    problem_.LoadFromBytes("<krv>" + windows(names) + layout + "</layout></krv>");
    TKRVLayoutManager& manager = problem_.LayoutManager();
    host_.panels.clear();
    manager.BuildPanels(host_);
    for (auto& panel : host_.panels) panel->viewHeight = viewHeight;
    manager.Arrange(host_);
    return manager;
  }
  QRect bounds(int frame) { return host_.panel(frame).bounds; }

  FakeTextMeasurer measurer_;
  TKRVProblem problem_;
  FakeFrameHost host_;
};

TEST_F(LayoutArrange, TopBottomGivesTheFirstFrameItsContentHeight) {
  TKRVLayoutManager& layout = build("topbottom", {0, 0}, 96);
  EXPECT_EQ(layout.CharHeight(), 10);
  EXPECT_EQ(layout.CharWidth(), 7);
  EXPECT_EQ(bounds(0), QRect(10, 0, 600, 100));
  EXPECT_EQ(bounds(1), QRect(10, 110, 600, 290));
  EXPECT_FALSE(host_.panel(0).scrollBar);

  // A long first window is cut so that the second keeps 6 lines (6 × 10 − 2).
  host_.panel(0).viewHeight = 500;
  layout.Arrange(host_);
  EXPECT_EQ(bounds(0), QRect(10, 0, 600, 322));
  EXPECT_EQ(bounds(1), QRect(10, 332, 600, 68));
  EXPECT_TRUE(host_.panel(0).scrollBar);

  // "minlines" and the client width of the host.
  layout.Frames(1).SetMinLines(10);
  host_.clientWidth = 600;
  layout.Arrange(host_);
  EXPECT_EQ(bounds(0), QRect(10, 0, 600, 282));
  EXPECT_EQ(bounds(1), QRect(10, 292, 580, 108));
}

TEST_F(LayoutArrange, EachTypePlacesItsFrames) {
  struct Case {
    const char* type;
    std::vector<int> widths;
    int viewHeight;
    std::vector<QRect> expected;
  } cases[] = {
      {"full", {0, 0}, 0, {{10, 0, 600, 400}, {}}},
      {"topbottom", {0}, 96, {{10, 0, 600, 400}}},
      {"leftright", {0, 0}, 0, {{10, 0, 295, 400}, {315, 0, 295, 400}}},
      {"leftright", {0}, 0, {{10, 0, 600, 400}}},
      {"splittop", {0, 0, 0}, 96, {{10, 0, 295, 100}, {315, 0, 295, 100}, {10, 110, 600, 290}}},
      {"splittop", {0, 0}, 96, {{10, 0, 600, 100}, {10, 110, 600, 290}}},
      {"splitleft", {0, 0, 0}, 96, {{10, 0, 295, 100}, {315, 0, 295, 400}, {10, 110, 295, 290}}},
      {"splitright", {0, 0, 0}, 500, {{10, 0, 295, 400}, {315, 0, 295, 322}, {315, 332, 295, 68}}},
      {"splitbottom", {0, 0, 200}, 96, {{10, 0, 600, 100}, {10, 110, 390, 290}, {410, 110, 200, 290}}},
      {"splitbottom", {0, 0, 0}, 96, {{10, 0, 600, 100}, {10, 110, 295, 290}, {315, 110, 295, 290}}},
  };
  for (const Case& c : cases) {
    build(c.type, c.widths, c.viewHeight);
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(bounds(static_cast<int>(i)), c.expected[i]) << c.type << " frames " << c.widths.size() << " #" << i;
  }
}

TEST_F(LayoutArrange, SplitBottomKeepsTheLargerMinimumOfTheFramesBelow) {
  problem_.LoadFromBytes("<krv>" + windows({"A", "B", "C"}) +
                         "<layout type=\"splitbottom\"><frame window=\"A\"/><frame window=\"B\" minlines=\"2\"/>"
                         "<frame window=\"C\" minlines=\"12\"/></layout></krv>");
  problem_.LayoutManager().BuildPanels(host_);
  host_.panel(0).viewHeight = 1000;
  problem_.LayoutManager().Arrange(host_);
  EXPECT_EQ(bounds(0).height(), 400 - 118 - 20);
}

TEST_F(LayoutArrange, ScrollBarsAreHiddenOnlyWhenTheHostChangesSize) {
  TKRVLayoutManager& layout = build("topbottom", {0, 0}, 500);
  ASSERT_TRUE(host_.panel(0).scrollBar);
  const int hides = host_.panel(0).scrollBarHides;
  layout.Arrange(host_);  // content grew: the bar stays
  EXPECT_EQ(host_.panel(0).scrollBarHides, hides);
  host_.height = 390;
  layout.Arrange(host_);
  EXPECT_EQ(host_.panel(0).scrollBarHides, hides + 1);
  EXPECT_TRUE(host_.panel(0).scrollBar);
}

TEST_F(LayoutArrange, OddSizesNeverReachThePanels) {
  host_.clientHeight = 50;  // less than the second frame's minimum
  build("topbottom", {0, 0}, 96);
  EXPECT_EQ(bounds(0), QRect(10, 0, 600, 0));
  EXPECT_EQ(bounds(1), QRect(10, -18, 600, 68));

  host_.width = host_.clientWidth = 20;  // narrower than the margins
  build("splitbottom", {0, 0, 100}, 0);
  EXPECT_EQ(bounds(0).width(), 0);
  EXPECT_EQ(bounds(1).width(), 0);

  build("full", {}, 0);  // no frames: nothing to place
  EXPECT_TRUE(host_.panels.empty());
}

TEST_F(LayoutArrange, AFrameForgetsAFreedPanel) {
  TKRVLayoutManager& layout = build("topbottom", {0, 0});
  ASSERT_EQ(layout.Frames(0).Panel(), &host_.panel(0));
  EXPECT_EQ(layout.FramePanelOf(problem_.WindowManager().Windows(1)), &host_.panel(1));
  layout.Reset();
  EXPECT_EQ(host_.panel(1).clears, 1);
  host_.panels.clear();
  EXPECT_EQ(layout.Frames(0).Panel(), nullptr);
  layout.Arrange(host_);  // no panels left: nothing happens
  layout.Reset();
}

TEST(LayoutPrintWidth, PerTypeAndFrame) {
  struct Case {
    const char* type;
    std::vector<int> widths;
    std::vector<int> expected;  // per window W0, W1, ...
  } cases[] = {
      {"full", {0, 0}, {577, 0}},
      {"topbottom", {0, 0}, {577, 577}},
      {"topbottom", {0}, {0}},
      {"leftright", {0, 0}, {283, 283}},
      {"splittop", {0, 0, 0}, {283, 283, 577}},
      {"splittop", {0, 0}, {0, 0}},
      {"splitleft", {0, 0, 0}, {283, 283, 283}},
      {"splitright", {0, 0, 0}, {283, 283, 283}},
      {"splitbottom", {0, 0, 200}, {577, 367, 200}},
      {"splitbottom", {0, 0, 0}, {577, 283, 283}},
  };
  for (const Case& c : cases) {
    TKRVProblem problem;
    TKRVLayoutManager& layout = problem.LayoutManager();
    layout.SetLayoutType(LayoutTypeWords().indexOf(c.type));
    for (size_t i = 0; i < c.widths.size(); ++i) {
      TKRVFrame& frame = layout.AddFrame();
      frame.SetWindowName(QStringLiteral("W%1").arg(i));
      frame.SetWidth(c.widths[i]);
    }
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(layout.PrintWidth(QStringLiteral("w%1").arg(i)), c.expected[i]) << c.type << " #" << i;
    EXPECT_EQ(layout.PrintWidth("Elsewhere"), 0) << c.type;
  }
}

}  // namespace
}  // namespace krv
