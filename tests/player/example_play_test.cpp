// Sample exercises played in the problem panel with the student's keys and clicks.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QTest>
#include <memory>

#include "answers/input_field_controls.h"
#include "document/frame_host_widget.h"
#include "document/problem.h"
#include "platform/ui/scripted_presenter.h"
#include "player/popup_msg.h"
#include "player/problem_panel.h"
#include "support/example_file.h"

namespace krv {
namespace {

// The panel at the size the builder's preview gives it, playing one example.
class ExamplePanel : public ::testing::Test {
 protected:
  ExamplePanel() : scope_(presenter_), panel_(TKRVProblemPanelBase::Create<TKRVProblemPanel>()) {
    TfrmPopupMsg::SetWorkArea([](const QPoint&) { return QRect(0, 0, 1600, 1000); });
    panel_->show();
    QApplication::setActiveWindow(panel_.get());
  }
  ~ExamplePanel() override { TfrmPopupMsg::SetWorkArea(nullptr); }

  void Play(const char* example) {
    QBuffer buffer;
    buffer.setData(test::ExampleBytes(example));
    buffer.open(QIODevice::ReadOnly);
    panel_->LoadFromStream(buffer, false, -1, -1, false);
  }
  TKRVProblem& Problem() { return panel_->Problem(); }
  void ClickCheckAnswer() {
    auto* check = panel_->findChild<QAbstractButton*>(QStringLiteral("btnCheckAnswer"));
    ASSERT_TRUE(check && check->isVisible() && check->isEnabled());
    QTest::mouseClick(check, Qt::LeftButton);
  }

  ui::ScriptedPresenter presenter_;
  ui::PresenterScope scope_;
  std::unique_ptr<TKRVProblemPanel> panel_;
};

TEST_F(ExamplePanel, TheLiveControlsAngleAsAStudentTypesIt) {
  const struct {
    const char* typed;
    int state;  // after Check Answer
  } cases[] = {
      {"12.57", esComplete},     // 4 pi rounded to two decimal places, as asked
      {"6.28", esWaitingInput},  // one turn only
      {"12.5", esWaitingInput},  // not rounded as asked
  };
  for (const auto& c : cases) {
    Play("live-controls.krvex");
    auto* field = panel_->MainArea().findChild<TKRVEqEditorField*>();
    ASSERT_TRUE(field);
    QTest::keyClicks(field, c.typed);
    ClickCheckAnswer();
    EXPECT_EQ(Problem().ExerciseState(), c.state) << c.typed;
  }
}

}  // namespace
}  // namespace krv
