#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "answers/mult_choice.h"
#include "answers/mult_choice_control.h"
#include "answers/mult_choice_hint.h"
#include "answers/rich_view_panel.h"
#include "answers_support.h"
#include "document/control_info.h"
#include "document/krv_resources.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/face_button.h"

namespace krv {
namespace {

using test::Answer;

// A multiple choice answered with its first answer (wrong) and finished.
struct ChoiceHint : testing::Test {
  void Finish(const QString& chosen) {
    problem = test::LoadObjects("<multchoice name=\"M1\">" + Answer(chosen) + Answer("b", "correct=\"1\"") +
                                "</multchoice>");
    view = std::make_unique<rt::RichView>();
    view->setStyles(problem->SharedStyleSheet());
    view->setGeometry(100, 100, 340, 200);
    problem->LoadContentXML(*view, "<rvxml><document stringtags=\"0\"><text>Pick:</text><control name=\"M1\"/>"
                                   "</document></rvxml>");
    view->show();
    const int position = Model().DisplayIndex(Model().GetAnswer(0));
    QTest::mouseClick(Control().GetAnswerPanel(position).LabelButton(), Qt::LeftButton, {}, QPoint(5, 5));
    Model().CheckAnswer(Info());
    Model().Finish(Info());
  }
  TKRVMultChoice& Model() { return dynamic_cast<TKRVMultChoice&>(*problem->FindObject("M1")); }
  TKRVControlInfo& Info() { return *problem->ObjectManager().Controls(0); }
  TKRVMCControl& Control() { return dynamic_cast<TKRVMCControl&>(*Info().control); }

  TKRVResources resources;
  std::unique_ptr<TKRVProblem> problem;
  std::unique_ptr<rt::RichView> view;
};

TEST_F(ChoiceHint, ArrangesTheSummaryUnderItsLabel) {
  const struct {
    const char* chosen;
    int width;
  } cases[] = {{"a", 200}, {"an answer of a few words", 200}, {"a rather long answer that will not fit at all in so few pixels", 60}};
  for (const auto& c : cases) {
    Finish(c.chosen);
    TfrmMultChoiceHint hint(nullptr, c.width, Model());
    const QLabel& label = *hint.Label();
    const TKRVRichViewPanel& panel = *hint.Panel();
    EXPECT_EQ(label.text(), "You answered:");
    EXPECT_EQ(hint.MaxWidth(), c.width + 36);
    EXPECT_LE(panel.width(), hint.MaxWidth()) << c.chosen;
    EXPECT_EQ(panel.pos(), QPoint(5, label.y() + label.height() - 2));
    EXPECT_EQ(hint.width(), std::max(100, panel.width() + 9)) << c.chosen;
    EXPECT_EQ(hint.height(), panel.y() + panel.height() + 2);
    EXPECT_TRUE(panel.Content().contains(c.chosen));
  }
  // The long answer wraps at the maximum width.
  EXPECT_EQ(TfrmMultChoiceHint(nullptr, 60, Model()).Panel()->width(), 96);
}

TEST_F(ChoiceHint, ShownUnderAFinishedWrongChoicePicture) {
  Finish("three quarters of the circle");
  Control().ShowHoverPopup();
  auto* hint = dynamic_cast<TfrmMultChoiceHint*>(Control().HoverPopup());
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->pos(), Control().mapToGlobal(QPoint(5, Control().height() + 5)));
  const QRect shown = hint->geometry();
  QImage picture(QSize(360, shown.bottom() - view->y() + 10), QImage::Format_ARGB32);
  picture.fill(Qt::darkGray);
  QPainter painter(&picture);
  painter.drawPixmap(0, 0, view->grab());
  painter.drawPixmap(shown.topLeft() - view->pos(), hint->grab());
  painter.end();
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(picture.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/multchoice_tooltip.png")));
  const QImage grabbed = hint->grab().toImage();
  EXPECT_EQ(QColor(grabbed.pixel(grabbed.width() - 3, grabbed.height() / 2)), QColor(255, 255, 187));
}

}  // namespace
}  // namespace krv
