// The collection and time-line sample shown in a frame as the player shows it: the
// acceptance picture, written to build/collection_timeline.png.
#include <QImage>
#include <gtest/gtest.h>

#include "answers/collection_control.h"
#include "answers/timeline_control.h"
#include "core/random.h"
#include "document/controller.h"
#include "document/frame_host_widget.h"
#include "document/frame_panel_widget.h"
#include "document/layout_manager.h"
#include "answers_support.h"
#include "document/problem.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

TEST(CollectionTimelineSample, TheSampleInAFrame) {
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope(presenter);
  SeedRandom(3);
  TKRVProblem problem;
  TKRVFrameHostWidget host;
  host.resize(620, 400);
  problem.LoadFromFile(QStringLiteral(KRV_SOURCE_DIR "/examples/collection_timeline.krvex"));
  ASSERT_TRUE(problem.ParseLog()->isEmpty()) << problem.ParseLog()->join('\n').toStdString();
  problem.LayoutManager().BuildPanels(host);
  problem.Controller().Rewind();
  for (int i = 0; i < 10 && !problem.Controller().Advance(); ++i) {
  }
  ASSERT_EQ(host.Panels().size(), 1);
  rt::RichView& view = *host.Panels()[0]->View();
  std::vector<QWidget*> controls;
  view.document().forEachControlItem([&](rt::ControlItem& item) {
    controls.push_back(item.widget());
    return true;
  });
  ASSERT_EQ(controls.size(), 3u);
  auto* chosen = dynamic_cast<TKRVCollectionControl*>(controls[0]);
  auto* rate = dynamic_cast<TKRVCollectionControl*>(controls[1]);
  auto* timeline = dynamic_cast<TKRVTimelineControl*>(controls[2]);
  ASSERT_TRUE(chosen && rate && timeline);
  EXPECT_TRUE(chosen->Inner());
  EXPECT_EQ(rate->Shown()->Name(), problem.FindObject("R")->GetPropertyText("").toInt() > 6 ? "HIGH" : "LOW");
  EXPECT_EQ(timeline->ColCount(), 6);
  EXPECT_EQ(timeline->RowCount(), 4);
  EXPECT_EQ(timeline->Shown()[1].mid(2, 3), QStringList(3, timeline->Shown()[1][2]));  // the array of C

  host.show();
  const QImage picture = host.grab().toImage();
  EXPECT_TRUE(picture.save(QStringLiteral(KRV_BINARY_DIR "/collection_timeline.png")));
}

TEST(CollectionTimelineSample, TheSampleSavesAsItReads) {
  const test::SampleSaves saves = test::SaveSampleTwice("collection_timeline.krvex");
  ASSERT_EQ(saves.load.exitCode, 0) << saves.load.err.toStdString();
  EXPECT_TRUE(saves.load.out.contains("collection COL2\nTimeline TL1\n")) << saves.load.out.toStdString();
  EXPECT_FALSE(saves.load.out.contains("[")) << saves.load.out.toStdString();  // nothing logged
  ASSERT_FALSE(saves.first.isEmpty());
  EXPECT_EQ(saves.first, saves.second);
  EXPECT_TRUE(saves.first.contains(R"(<collection name="COL2" defobj="LOW" enumvar="" conditional="yes">)"));
}

}  // namespace
}  // namespace krv
