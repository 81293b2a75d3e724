#include <QImage>
#include <memory>
#include <gtest/gtest.h>

#include "document/control_info.h"
#include "document/frame_host_widget.h"
#include "document/frame_panel_widget.h"
#include "document/krv_rich_view_edit.h"
#include "document/layout_manager.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "fake_objects.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/text/fake_text_measurer.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

QString rvxml(const QString& body) { return "<rvxml><document>" + body + "</document></rvxml>"; }

// A document shown in a 620 x 400 host; text measured with arithmetic metrics
// (lines 10 pixels high).
struct FramePanels : testing::Test {
  FramePanels() {
    measurer.fixedAscent = 8;
    measurer.fixedDescent = 2;
    measurer.fixedCharWidth = 7;
    setDefaultTextMeasurer(&measurer);
    host.resize(620, 400);
  }
  ~FramePanels() override { setDefaultTextMeasurer(nullptr); }

  void build(const QByteArray& xml) {
    problem.LoadFromBytes(xml);
    problem.LayoutManager().BuildPanels(host);
  }
  TKRVFramePanelWidget& panel(int index) { return *host.Panels().at(index); }

  FakeTextMeasurer measurer;
  ScopedObjectFactory fields{ObjectKind::InputField, [] { return std::make_unique<FakeEditField>(); }};
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  TKRVProblem problem;
  TKRVFrameHostWidget host;
};

const QByteArray twoWindows =
    "<krv><windows><window name=\"W0\"/><window name=\"W1\"/></windows>"
    "<layout type=\"topbottom\"><frame window=\"W0\"/><frame window=\"W1\"/></layout></krv>";

TEST_F(FramePanels, PanelsSitWhereTheLayoutPutsThemAndGrowWithTheirContent) {
  build(twoWindows);
  ASSERT_EQ(host.Panels().size(), 2);
  EXPECT_EQ(panel(0).Editor(), nullptr);
  EXPECT_FALSE(panel(0).View()->vScrollBarVisible());

  // One line: 4 above, 10 for the line, + 4.
  panel(0).LoadContent(rvxml("<text>one line</text>"), TKRVLineMode::AddBlank);
  EXPECT_EQ(panel(0).ContentHeight(), 18);
  EXPECT_EQ(panel(0).geometry(), QRect(10, 0, 600, 18));
  EXPECT_EQ(panel(1).geometry(), QRect(10, 28, 600, 372));
  EXPECT_EQ(panel(0).View()->geometry(), QRect(1, 1, 598, 16));  // inside the border

  // Higher than its frame may be: cut so that the second keeps 6 lines, with a bar.
  QString lines;
  for (int i = 0; i < 60; ++i) lines += "<text>line</text>";
  panel(0).LoadContent(rvxml(lines), TKRVLineMode::NextLine);
  EXPECT_EQ(panel(0).ContentStart(), 1);
  EXPECT_EQ(panel(0).geometry(), QRect(10, 0, 600, 322));
  EXPECT_EQ(panel(1).geometry(), QRect(10, 332, 600, 68));
  EXPECT_TRUE(panel(0).View()->vScrollBarVisible());
  EXPECT_FALSE(panel(1).View()->vScrollBarVisible());

  panel(0).RemoveLastContent();
  EXPECT_EQ(panel(0).View()->document().count(), 1);

  // A viewer's links go to the document.
  QString clicked;
  problem.OnLinkClicked = [&](TKRVProblem&, const QString& name, const QString& text) { clicked = name + ":" + text; };
  emit panel(1).View()->jump("L1", "more");
  EXPECT_EQ(clicked, "L1:more");

  // While the builder edits the text, the panels hold editors.
  problem.SetEditingDisplay(true);
  TKRVFrameHostWidget editing;
  editing.resize(620, 400);
  problem.LayoutManager().BuildPanels(editing);
  ASSERT_EQ(editing.Panels().size(), 2);
  TKRVRichViewEdit* editor = editing.Panels()[0]->Editor();
  ASSERT_NE(editor, nullptr);
  std::vector<int> heights;
  QObject::connect(editor, &TKRVRichViewEdit::heightChanged, [&](int height) { heights.push_back(height); });
  editing.Panels()[0]->LoadContent(rvxml("<text>one</text><text>two</text>"), TKRVLineMode::AddBlank);
  editor->format();  // the same height: no second notice
  EXPECT_EQ(heights, std::vector<int>{24});
}

TEST_F(FramePanels, TheFrameHoldingTheControlIsHighlighted) {
  build(twoWindows);
  problem.ObjectManager().NewInputField("S1");
  panel(1).LoadContent(rvxml("<text>x = </text><control name=\"S1\" br=\"0\"/>"), TKRVLineMode::AddBlank);
  ASSERT_EQ(problem.ObjectManager().ControlCount(), 1);
  QWidget* control = problem.ObjectManager().Controls(0)->control;

  const auto borderColour = [&](int index) {
    const QRect box = panel(index).geometry();
    return host.grab().toImage().pixelColor(box.left(), box.top() + box.height() / 2);
  };
  problem.LayoutManager().HighlightFrame(control);
  EXPECT_EQ(borderColour(1), QColor(51, 102, 204));
  EXPECT_EQ(borderColour(0), QColor(192, 192, 192));
  problem.LayoutManager().HighlightFrame(nullptr);
  EXPECT_EQ(borderColour(1), QColor(192, 192, 192));
}

// The frames' controls end with their frames, their records with them in one
// go; a control placed elsewhere keeps its record.
TEST_F(FramePanels, RemovingTheFramesDropsTheRecordsOfTheirControlsOnly) {
  build(twoWindows);
  problem.ObjectManager().NewInputField("S1");
  problem.ObjectManager().NewInputField("S2");
  panel(0).LoadContent(rvxml("<control name=\"S1\"/>"), TKRVLineMode::AddBlank);
  panel(1).LoadContent(rvxml("<control name=\"S1\"/><control name=\"S2\"/>"), TKRVLineMode::AddBlank);
  rt::RichView elsewhere;
  const std::unique_ptr<QWidget> kept(problem.CreateObjectControlFor(elsewhere, "S2"));
  ASSERT_TRUE(kept);
  ASSERT_EQ(problem.ObjectManager().ControlCount(), 4);

  host.RemoveFramePanels();
  ASSERT_EQ(problem.ObjectManager().ControlCount(), 1);
  EXPECT_EQ(problem.ObjectManager().Controls(0)->control, kept.get());
  EXPECT_EQ(problem.ObjectManager().FindControlInfo(kept.get()), problem.ObjectManager().Controls(0));
}

TEST_F(FramePanels, ADocumentFreedBeforeItsHostLeavesThePanelsInert) {
  auto shortLived = std::make_unique<TKRVProblem>();
  shortLived->LoadFromBytes(twoWindows);
  shortLived->LayoutManager().BuildPanels(host);
  host.show();
  shortLived.reset();
  EXPECT_EQ(panel(0).Problem(), nullptr);
  panel(0).LoadContent(rvxml("<text>ignored</text>"), TKRVLineMode::AddBlank);
  host.resize(500, 300);
  EXPECT_EQ(panel(0).View()->document().count(), 0);
}

}  // namespace
}  // namespace krv
