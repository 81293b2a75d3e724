#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "answers/mult_choice.h"
#include "answers/mult_choice_control.h"
#include "answers/rich_view_panel.h"
#include "answers_support.h"
#include "document/control_info.h"
#include "document/krv_resources.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "equation/krv_formula_label.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_edit.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/face_button.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

using test::Answer;

using Face = ui::FaceButton::Face;

const QString kFive = Answer("one", "correct=\"1\"") + Answer("two") + Answer("three") + Answer("four") +
                      Answer("five, a longer choice that wraps onto more lines than the others do");

// An exercise whose text holds the multiple choice M1 (and whatever `references` adds).
struct ChoiceControls : testing::Test {
  ChoiceControls() { DrawMultChoicePictures(resources); }

  void Show(const QString& attributes, const QString& answers, const QStringList& references = {"M1"},
            bool authoring = false) {
    problem = test::LoadObjects("<multchoice name=\"M1\" " + attributes + ">" + answers + "</multchoice>");
    problem->SetAuthoring(authoring);
    view = std::make_unique<rt::RichView>();
    view->setStyles(problem->SharedStyleSheet());
    view->resize(340, 260);
    QString text = "<rvxml><document stringtags=\"0\"><text>Pick:</text>";
    for (const QString& reference : references) text += "<control name=\"" + reference + "\"/>";
    problem->LoadContentXML(*view, text + "</document></rvxml>");
    view->show();
  }
  TKRVMultChoice& Model() { return dynamic_cast<TKRVMultChoice&>(*problem->FindObject("M1")); }
  TKRVControlInfo& Info(int index = 0) { return *problem->ObjectManager().Controls(index); }
  TKRVMCControl& Control() { return dynamic_cast<TKRVMCControl&>(*Info().control); }
  ui::FaceButton& Button(int position) { return *Control().GetAnswerPanel(position).LabelButton(); }
  void Click(int position) { QTest::mouseClick(&Button(position), Qt::LeftButton, {}, QPoint(5, 5)); }
  // True when the label button shows that face of the strip.
  bool ShowsFace(int position, int face) {
    const QImage shown =
        Button(position).grab().toImage().copy(0, 0, kChoiceFaceSize, kChoiceFaceSize).convertToFormat(QImage::Format_RGB32);
    QImage expected(kChoiceFaceSize, kChoiceFaceSize, QImage::Format_RGB32);
    expected.fill(shown.pixel(0, 0));
    QPainter painter(&expected);
    painter.drawPixmap(0, 0, resources.FindStrip(kChoiceStripName)->Face(face));
    painter.end();
    return shown == expected;
  }
  QColor LabelColor(int position) {
    return Button(position).palette().color(QPalette::Disabled, QPalette::ButtonText);
  }
  void Refresh() { problem->ReplaceErrorLabels(*view); }

  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  TKRVResources resources;
  std::unique_ptr<TKRVProblem> problem;
  std::unique_ptr<rt::RichView> view;
};

const QColor kCorrectBlue(71, 116, 207);

TEST_F(ChoiceControls, ChoicesAreLaidOutInColumns) {
  Show("columns=\"2\"", kFive);
  TKRVMCControl& control = Control();
  ASSERT_EQ(control.AnswerPanelCount(), 5);
  control.setHostedWidth(301);
  EXPECT_EQ(control.width(), 301);
  int rowTop = 1;
  for (int row = 0; row < 3; ++row) {
    const QRect left = control.GetAnswerPanel(row * 2).geometry();
    EXPECT_EQ(left.topLeft(), QPoint(0, rowTop)) << "row " << row;
    EXPECT_EQ(left.width(), 150);
    EXPECT_GE(left.height(), 10);
    if (row < 2) {
      const QRect right = control.GetAnswerPanel(row * 2 + 1).geometry();
      EXPECT_EQ(right.topLeft(), QPoint(150, rowTop));
      EXPECT_EQ(right.width(), 150);
      EXPECT_EQ(right.height(), left.height()) << "a row takes its tallest choice";
    }
    rowTop = left.bottom() + 2;
  }
  EXPECT_EQ(control.height(), rowTop);
  EXPECT_GT(control.GetAnswerPanel(Model().DisplayIndex(Model().GetAnswer(4))).height(), 30) << "the long choice wraps";
  EXPECT_EQ(Button(0).geometry().topLeft(), QPoint(1, 3));
  EXPECT_EQ(Button(0).text(), "A.");

  Show("columns=\"0\" distalignment=\"centerleft\"", kFive);
  Control().setHostedWidth(301);
  EXPECT_EQ(Control().GetAnswerPanel(1).geometry().topLeft(), QPoint(0, Control().GetAnswerPanel(0).geometry().bottom() + 2))
      << "fewer than one column lays out as one";
  const QWidget* labels = Control().GetAnswerPanel(0).LabelPanel();
  EXPECT_EQ(Button(0).y(), (labels->height() - Button(0).height()) / 2 + 5);
  EXPECT_TRUE(test::WrittenObjects(*problem).contains("columns=\"0\""));

  // An empty choice takes a row of at least 10, and as much as shows its label button
  // whole: labels at the top and centred, and without labels (the button alone).
  for (const char* labels : {"", "distalignment=\"centerleft\"", "distractor=\"none\""}) {
    SCOPED_TRACE(labels);
    Show(labels, "<answer correct=\"1\"/>");
    Control().setHostedWidth(200);
    const QWidget& empty = Control().GetAnswerPanel(0);
    EXPECT_GE(empty.height(), 10);
    EXPECT_GE(empty.height(), Button(0).geometry().bottom() + 1) << "the label button is not clipped";
    EXPECT_GE(Control().height(), empty.geometry().bottom() + 1);
  }
}

TEST_F(ChoiceControls, SingleAnswerLabelsActAsOneGroup) {
  Show("", kFive);
  int clicks = 0;
  Control().OnChoiceClick = [&] { ++clicks; };
  Click(0);
  EXPECT_EQ(Control().SelectedPos(), 0);
  EXPECT_TRUE(Button(0).isChecked());
  Click(2);
  EXPECT_EQ(Control().SelectedPos(), 2);
  EXPECT_FALSE(Button(0).isChecked());
  EXPECT_TRUE(ShowsFace(2, mcfSinglePressed));
  EXPECT_TRUE(ShowsFace(0, mcfSingleNormal));
  Click(2);
  EXPECT_EQ(Control().SelectedPos(), -1) << "a second click releases the label";
  EXPECT_FALSE(Button(2).isChecked());
  EXPECT_EQ(clicks, 3);
  EXPECT_TRUE(Model().IsEmpty(Info()));
}

TEST_F(ChoiceControls, SeveralAnswerLabelsToggleAlone) {
  Show("multianswers=\"1\"", kFive);
  Click(0);
  Click(3);
  EXPECT_TRUE(Control().TickedAt(0) && Control().TickedAt(3));
  Click(0);
  EXPECT_FALSE(Control().TickedAt(0));
  EXPECT_TRUE(Control().TickedAt(3));
  EXPECT_TRUE(ShowsFace(3, mcfMultiPressed));
  EXPECT_TRUE(ShowsFace(0, mcfMultiNormal));
}

TEST_F(ChoiceControls, FinishedAnswersAreMarked) {
  Show("", Answer("a") + Answer("b", "correct=\"1\"") + Answer("c"));
  problem->SetAuthoring(false);
  const int correct = Model().DisplayIndex(Model().GetAnswer(1));
  const int wrong = Model().DisplayIndex(Model().GetAnswer(0));
  const int other = Model().DisplayIndex(Model().GetAnswer(2));
  Click(wrong);
  EXPECT_EQ(Model().CheckAnswer(Info()), 5);
  Model().ShowCorrectAnswer(Info());
  Model().Finish(Info());
  EXPECT_TRUE(ShowsFace(wrong, mcfSingleWrong));
  EXPECT_TRUE(ShowsFace(correct, mcfSingleMissed));
  EXPECT_FALSE(Button(other).isChecked());
  EXPECT_EQ(LabelColor(correct), kCorrectBlue);
  EXPECT_NE(LabelColor(wrong), kCorrectBlue);
  EXPECT_FALSE(Button(correct).isEnabled());
  EXPECT_EQ(Control().AnswerHint(), "You answered " + Model().LabelAt(wrong) + ".");

  Model().RestoreAnswer(Info());
  EXPECT_TRUE(Button(wrong).isEnabled());
  EXPECT_TRUE(Button(wrong).isChecked()) << "a retry keeps the choice";
  EXPECT_TRUE(ShowsFace(wrong, mcfSinglePressed));
  Model().ClearAnswer(Info());
  EXPECT_FALSE(Button(wrong).isChecked());
  EXPECT_EQ(Control().SelectedPos(), -1);

  Click(correct);
  EXPECT_EQ(Model().CheckAnswer(Info()), 0);
  Model().Finish(Info());
  EXPECT_TRUE(ShowsFace(correct, mcfSingleRight));
}

TEST_F(ChoiceControls, SeveralAnswersAreMarkedEachByItsOwnFace) {
  Show("multianswers=\"1\"", Answer("a", "correct=\"1\"") + Answer("b") + Answer("c", "correct=\"1\"") + Answer("d"));
  auto at = [&](int model) { return Model().DisplayIndex(Model().GetAnswer(model)); };
  Click(at(0));
  Click(at(1));
  EXPECT_EQ(Model().CheckAnswer(Info()), 5);
  Model().Finish(Info());
  EXPECT_TRUE(ShowsFace(at(0), mcfMultiRight));
  EXPECT_TRUE(ShowsFace(at(1), mcfMultiWrong));
  EXPECT_TRUE(ShowsFace(at(2), mcfMultiMissed));
  EXPECT_TRUE(ShowsFace(at(3), mcfMultiDisabled));
  EXPECT_EQ(LabelColor(at(2)), kCorrectBlue);
}

TEST_F(ChoiceControls, ASocraticExerciseNeverRevealsAnUnchosenAnswer) {
  for (const QString& mode : {QString(), QString("multianswers=\"1\"")}) {
    Show(mode, Answer("a") + Answer("b", "correct=\"1\""));
    problem->SetProblemType(ptSocratic);
    const int correct = Model().DisplayIndex(Model().GetAnswer(1));
    Click(1 - correct);
    Model().CheckAnswer(Info());
    Model().Finish(Info());
    EXPECT_FALSE(Button(correct).isChecked()) << mode.toStdString();
    EXPECT_NE(LabelColor(correct), kCorrectBlue);
    EXPECT_FALSE(ShowsFace(correct, mcfSingleMissed) || ShowsFace(correct, mcfMultiMissed));
  }
}

TEST_F(ChoiceControls, PropertyDisplaysShowTheAnswer) {
  Show("", Answer("a", "correct=\"1\"") + Answer("b"), {"M1", "M1.hint", "M1.response", "M1.output", "M1.colour"});
  auto* hint = dynamic_cast<TKRVRichViewPanel*>(Info(1).control.data());
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(Model().TakesPart(Info(1)));
  EXPECT_EQ(hint->Content(), "<rvxml><document><text>nothing</text></document></rvxml>");
  auto label = [&](int index) { return dynamic_cast<TKRVEqLabel*>(Info(index).control.data()); };
  ASSERT_NE(label(2), nullptr);
  EXPECT_EQ(label(2)->Text(), "nothing");
  EXPECT_EQ(label(4)->Text(), "M1.colour");

  const int first = Model().DisplayIndex(Model().GetAnswer(0));
  Click(first);
  Model().CheckAnswer(Info());
  Model().Finish(Info());
  Refresh();
  EXPECT_EQ(hint->Content(),
            "<rvxml><document><table rows=\"1\" cols=\"2\" color=\"$00BBFFFF\"><row><cell width=\"16\"><text>" +
                Model().LabelText(first) + "</text></cell><cell><text br=\"0\">a</text></cell></row></table></document></rvxml>");
  EXPECT_GT(hint->height(), 10);
  EXPECT_EQ(label(2)->Text(), Model().LabelAt(first));
  EXPECT_EQ(label(3)->Text(), Model().LabelAt(first));
}

TEST_F(ChoiceControls, TheHoverPopupRepeatsAWrongAnswer) {
  const QRect screen(0, 0, 1000, 800);
  EXPECT_EQ(HoverPopupPosition(QPoint(100, 100), 50, QSize(200, 40), screen), QPoint(105, 155));
  EXPECT_EQ(HoverPopupPosition(QPoint(100, 740), 50, QSize(200, 40), screen), QPoint(105, 740 + 55 - 95))
      << "above the control near the bottom";
  EXPECT_EQ(HoverPopupPosition(QPoint(900, 100), 50, QSize(200, 40), screen), QPoint(800, 155));

  Show("", Answer("a") + Answer("b", "correct=\"1\""));
  Control().ShowHoverPopup();
  EXPECT_EQ(Control().HoverPopup(), nullptr) << "nothing before the answer is finished";
  Click(Model().DisplayIndex(Model().GetAnswer(0)));
  Model().CheckAnswer(Info());
  Model().Finish(Info());
  Control().ShowHoverPopup();
  ASSERT_NE(Control().HoverPopup(), nullptr);
  EXPECT_TRUE(Control().HoverPopup()->isVisible());
  QCursor::setPos(5000, 5000);
  Control().CheckHoverLeave();
  EXPECT_EQ(Control().HoverPopup(), nullptr) << "freed once the mouse left";
}

TEST_F(ChoiceControls, TheBuilderMarksCorrectAnswersAndStoresEdits) {
  Show("", kFive, {"M1", "M1"}, true);
  TKRVMCControl& control = Control();
  EXPECT_TRUE(control.Editable());
  EXPECT_TRUE(Button(0).isChecked()) << "the correct answer shows pressed";
  Click(2);
  EXPECT_TRUE(Model().GetAnswer(2).Correct);
  EXPECT_FALSE(Model().GetAnswer(0).Correct);
  EXPECT_FALSE(Button(0).isChecked());
  Click(2);
  EXPECT_TRUE(Model().GetAnswer(2).Correct) << "single mode: the clicked answer is the correct one";

  auto* editor = dynamic_cast<rt::RichEdit*>(control.GetAnswerPanel(1).View());
  ASSERT_NE(editor, nullptr);
  editor->insertText("edited ");
  ASSERT_TRUE(editor->isModified());
  Model().EditorExit(&control);
  EXPECT_TRUE(Model().GetAnswer(1).Body.contains("edited")) << Model().GetAnswer(1).Body.toStdString();
  auto& other = dynamic_cast<TKRVMCControl&>(*Info(1).control);
  EXPECT_TRUE(problem->SaveContentXML(*other.GetAnswerPanel(1).View()).contains("edited"));

  Show("multianswers=\"1\"", kFive, {"M1"}, true);
  Click(3);
  EXPECT_TRUE(Model().GetAnswer(3).Correct && Model().GetAnswer(0).Correct);
  Click(3);
  EXPECT_TRUE(Model().GetAnswer(3).Correct) << "a marked label stays marked";
  EXPECT_TRUE(Button(3).isChecked());
}

TEST_F(ChoiceControls, AnEditedChoiceListCanBeDeletedWithItsObject) {
  Show("", kFive, {"M1"}, true);
  auto* editor = dynamic_cast<rt::RichEdit*>(Control().GetAnswerPanel(0).View());
  ASSERT_NE(editor, nullptr);
  editor->insertText("unsaved ");
  problem.reset();  // the object goes first and takes its control with it
  view.reset();
  SUCCEED();
}

TEST_F(ChoiceControls, KeysAreSwallowedWhileChecking) {
  Show("", kFive);
  int actions = 0;
  problem->OnObjectClick = [&](QWidget*) { ++actions; };
  Control().setFocus();
  problem->SetChecking(true);
  QTest::keyClick(&Control(), Qt::Key_Return);
  EXPECT_EQ(actions, 0);
  problem->SetChecking(false);
  QTest::keyClick(&Control(), Qt::Key_Return);
  EXPECT_EQ(actions, 0) << "not every answer is given";
  Click(1);
  QTest::keyClick(&Control(), Qt::Key_Return);
  EXPECT_EQ(actions, 1);
}

// A choice list answers the keys of a radio group (one answer) or a check group (several):
// the arrows move the dotted focus mark, Space or a label's key selects.
TEST_F(ChoiceControls, KeysChooseAsARadioOrCheckGroupDoes) {
  const struct {
    const char* name;
    const char* attributes;
    std::vector<Qt::Key> keys;
    std::vector<int> chosen;  // positions selected or ticked after the keys
    int keyPos;
  } cases[] = {
      {"arrows then Space", "", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Space}, {2}, 2},
      {"Space on the first", "", {Qt::Key_Space}, {0}, 0},
      {"Space again keeps the radio", "", {Qt::Key_Space, Qt::Key_Space}, {0}, 0},
      {"a second Space moves the radio", "", {Qt::Key_Right, Qt::Key_Space, Qt::Key_Left, Qt::Key_Space}, {0}, 0},
      {"Up stops at the first", "", {Qt::Key_Up, Qt::Key_Space}, {0}, 0},
      {"Down stops at the last", "", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, {}, 4},
      {"a label's letter", "", {Qt::Key_D}, {3}, 3},
      {"a label's number", "distractor=\"number\"", {Qt::Key_2}, {1}, 1},
      {"ticks toggle alone", "multianswers=\"1\"", {Qt::Key_Space, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space}, {0, 2}, 2},
      {"a second Space unticks", "multianswers=\"1\"", {Qt::Key_Space, Qt::Key_Space}, {}, 0},
      // Unlabelled, as a true/false is: the arrows and Space answer it, a letter does not.
      {"no labels", "distractor=\"none\"", {Qt::Key_Down, Qt::Key_Space}, {1}, 1},
      {"no labels take no letter", "distractor=\"none\"", {Qt::Key_A}, {}, 0},
  };
  for (const auto& c : cases) {
    Show(c.attributes, kFive);
    QApplication::setActiveWindow(view.get());
    Control().setFocus();
    ASSERT_TRUE(Control().hasFocus()) << c.name;
    for (Qt::Key key : c.keys) QTest::keyClick(&Control(), key);
    std::vector<int> chosen;
    for (int p = 0; p < Control().AnswerPanelCount(); ++p) {
      if (Model().MultiAnswers() ? Control().TickedAt(p) : Control().SelectedPos() == p) chosen.push_back(p);
    }
    EXPECT_EQ(chosen, c.chosen) << c.name;
    EXPECT_EQ(Model().IsEmpty(Info()), c.chosen.empty()) << c.name;
    EXPECT_EQ(Control().KeyPos(), c.keyPos) << c.name;
    for (int p = 0; p < Control().AnswerPanelCount(); ++p)
      EXPECT_EQ(Button(p).focusMarked(), p == c.keyPos) << c.name << ", position " << p;
  }
  Control().clearFocus();
  EXPECT_FALSE(Button(Control().KeyPos()).focusMarked()) << "the mark leaves with the focus";
}

// Writes build/multiple_choice.png: an open multiple choice over two columns, the same
// finished with its marks, then a finished several-answers list.
TEST_F(ChoiceControls, Screenshot) {
  Show("columns=\"2\"", kFive, {"M1"});
  const QImage open = view->grab().toImage();
  Click(1);
  Model().CheckAnswer(Info());
  Model().ShowCorrectAnswer(Info());
  Model().Finish(Info());
  const QImage marked = view->grab().toImage();

  Show("multianswers=\"1\" distractor=\"number\"",
       Answer("2", "correct=\"1\"") + Answer("3", "correct=\"1\"") + Answer("4") + Answer("9"));
  auto at = [&](int model) { return Model().DisplayIndex(Model().GetAnswer(model)); };
  Click(at(0));
  Click(at(2));
  Model().CheckAnswer(Info());
  Model().ShowCorrectAnswer(Info());
  Model().Finish(Info());
  const QImage several = view->grab().toImage();

  QImage all(open.width(), open.height() * 3, QImage::Format_RGB32);
  all.fill(Qt::white);
  QPainter painter(&all);
  painter.drawImage(0, 0, open);
  painter.drawImage(0, open.height(), marked);
  painter.drawImage(0, 2 * open.height(), several);
  painter.end();
  EXPECT_TRUE(all.save(QStringLiteral(KRV_BINARY_DIR "/multiple_choice.png")));
}

}  // namespace
}  // namespace krv
