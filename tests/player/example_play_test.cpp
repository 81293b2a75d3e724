// Sample exercises played in the problem panel with the student's keys and clicks.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <memory>

#include "answers/grid/inplace_edit.h"
#include "answers/input_field_controls.h"
#include "document/frame_host_widget.h"
#include "document/problem.h"
#include "platform/richtext/rich_view.h"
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

// Where the widget stands in the part of its rich view that shows.
QRect ShownPart(const QWidget& widget) {
  rt::RichView* view = rt::RichView::containing(&widget);
  const QRect box(widget.mapTo(view->viewport(), QPoint(0, 0)), widget.size());
  return box.intersected(view->viewport()->rect());
}

// The journal entry is wider than the panel: Tab brings every input cell into sight, and a
// click on the arrow of the scroll bar moves the table by a line.
TEST_F(ExamplePanel, TheAccountingCellWithTheFocusIsAlwaysInSight) {
  Play("accounting_table.krvex");
  auto* editor = panel_->MainArea().findChild<TQXInplaceEdit*>();
  ASSERT_TRUE(editor);
  editor->setFocus();
  rt::RichView* view = rt::RichView::containing(editor);
  QScrollBar* bar = view->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the table fits the frame";
  for (int press = 1; press <= 6; ++press) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), editor) << "press " << press;
    EXPECT_EQ(ShownPart(*editor).size(), editor->size()) << "press " << press;
  }

  bar->setValue(0);
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = Qt::Horizontal;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  const QRect arrow = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar);
  QTest::mouseClick(bar, Qt::LeftButton, {}, arrow.center());
  EXPECT_EQ(bar->value(), 10);  // a line
}

}  // namespace
}  // namespace krv
