#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "answers/fill_in.h"
#include "answers/fill_in_control.h"
#include "answers/input_field_controls.h"
#include "answers/response_hint.h"
#include "answers_support.h"
#include "core/random.h"
#include "document/control_info.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/value_generation.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

using test::kAnswerBox;
using test::kFinished;
using test::kWrongMark;
using test::Grab;

const QString kWords =
    "<fillin name=\"FL1\" correct=\"1\"><choice value=\"red\"/><choice value=\"green\"/>"
    "<choice value=\"blue\"/></fillin>";

QString PickText(const QStringList& references) {
  QString text = "<rvxml><document stringtags=\"0\"><text>Pick: </text>";
  for (const QString& reference : references) text += "<control name=\"" + reference + "\" br=\"0\"/>";
  return text + "<text br=\"0\"> and go on.</text></document></rvxml>";
}

// An exercise shown in a window, its fill-ins placed by the object manager.
struct FillInControls : testing::Test {
  void Show(const QString& objects, const QStringList& references = {"FL1"}) {
    problem = test::LoadObjects(objects);
    GenerateValues(*problem);
    view = std::make_unique<rt::RichView>();
    view->setStyles(problem->SharedStyleSheet());
    view->resize(500, 200);
    problem->LoadContentXML(*view, PickText(references));
    view->move(20, 20);
    view->show();
    QApplication::setActiveWindow(view.get());
    changes = 0;
    for (const QString& reference : references) {
      if (auto* control = dynamic_cast<TKRVFillInControl*>(ControlOf(reference))) {
        std::function<void()> wired = control->OnChange;
        control->OnChange = [this, wired] {
          ++changes;
          wired();
        };
      }
    }
  }
  QWidget* ControlOf(const QString& reference) {
    TKRVObjectManager& manager = problem->ObjectManager();
    for (int i = 0; i < manager.ControlCount(); ++i) {
      TKRVControlInfo* info = manager.Controls(i);
      const QString name = info->object ? info->object->Name() : QString();
      if ((info->property.isEmpty() ? name : name + "." + info->property) == reference) return info->control;
    }
    return nullptr;
  }
  TKRVFillInControl& Control(const QString& name = "FL1") { return dynamic_cast<TKRVFillInControl&>(*ControlOf(name)); }
  TKRVEqLabelField& Label(const QString& reference) { return dynamic_cast<TKRVEqLabelField&>(*ControlOf(reference)); }
  TKRVFillIn& FillIn(const QString& name = "FL1") { return dynamic_cast<TKRVFillIn&>(*problem->FindObject(name)); }
  TKRVControlInfo& Info(const QString& name = "FL1") { return *problem->ObjectManager().FindControlInfo(ControlOf(name)); }
  QStringList ListTexts() {
    QStringList texts;
    for (int i = 0; i < Control().List().ItemCount(); ++i) texts << Control().List().ItemAt(i).text;
    return texts;
  }
  void Refresh() { problem->ReplaceErrorLabels(*view); }
  void Click(QWidget& widget, QPoint at = {}) { QTest::mouseClick(&widget, Qt::LeftButton, {}, at.isNull() ? QPoint(4, 4) : at); }
  void Key(int key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&Control(), static_cast<Qt::Key>(key), modifiers); }
  // The list entry's centre, in list coordinates.
  QPoint EntryCentre(int index) { return Control().List().ItemRect(index).center(); }
  void Wheel(int delta) {
    QWheelEvent event(QPointF(4, 4), Control().mapToGlobal(QPointF(4, 4)), {}, QPoint(0, delta), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Control(), &event);
  }
  void Finish(bool wrong) {
    Control().List().SetItemIndex(wrong ? 1 : 2);
    Control().CommitSelection();
    FillIn().CheckAnswer(Info());
    if (wrong) FillIn().ShowCorrectAnswer(Info());
    FillIn().Finish(Info());
  }

  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  std::unique_ptr<TKRVProblem> problem;
  std::unique_ptr<rt::RichView> view;
  int changes = 0;
};

TEST_F(FillInControls, AClickF4OrAltDownOpensTheListBelowTheControl) {
  Show(kWords);
  TKRVFillInControl& control = Control();
  EXPECT_TRUE(control.Arrow().isVisible());
  EXPECT_EQ(ListTexts(), (QStringList{"", "red", "green", "blue"}));

  Click(control);
  ASSERT_TRUE(control.Dropped());
  TKRVFillInListBox& list = control.List();
  EXPECT_TRUE(list.isVisible());
  EXPECT_TRUE(list.isWindow());
  EXPECT_EQ(list.width(), control.width());
  EXPECT_EQ(list.height(), list.ContentHeight());
  EXPECT_EQ(list.pos(), control.mapToGlobal(QPoint(0, control.height() - 2)));
  EXPECT_EQ(list.ItemIndex(), -1) << "nothing shown, nothing highlighted";
  Click(control);
  EXPECT_FALSE(control.Dropped());
  EXPECT_FALSE(list.isVisible());
  EXPECT_EQ(changes, 0) << "closed without committing";

  Key(Qt::Key_F4);
  EXPECT_TRUE(control.Dropped());
  EXPECT_TRUE(control.hasFocus());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(control.Dropped());
  Key(Qt::Key_F4);
  view->setFocus();
  EXPECT_FALSE(control.Dropped()) << "losing the focus closes the list";
  control.setFocus();
  Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(control.Dropped());
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_FALSE(control.Dropped());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(control.Label().Text(), "red");
  EXPECT_FALSE(control.Arrow().isVisible());

  Click(control);
  EXPECT_EQ(list.ItemIndex(), 1) << "the shown entry is highlighted";
  Key(Qt::Key_Escape);
  EXPECT_EQ(control.Label().Text(), "red");
  EXPECT_EQ(changes, 1);
}

TEST_F(FillInControls, AClickOnAnEntryCommitsItAndLaysTheTextOutAnew) {
  Show(kWords);
  TKRVFillInControl& control = Control();
  const int narrow = control.width();
  Click(control);
  Click(control.List(), EntryCentre(2));
  EXPECT_FALSE(control.Dropped());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(control.SelectedChoice(), &FillIn().GetChoice(1));
  EXPECT_EQ(control.width(), narrow) << "sized for its widest entry from the start";
  EXPECT_FALSE(FillIn().Empty());
  EXPECT_EQ(FillIn().CheckAnswer(Info()), 0);
  EXPECT_EQ(FillIn().Selected(), 1);

  // Moving over the list highlights; a press the control holds, outside the list, closes it.
  Click(control);
  QMouseEvent move(QEvent::MouseMove, EntryCentre(3), control.List().mapToGlobal(EntryCentre(3)), Qt::NoButton,
                   Qt::NoButton, {});
  QApplication::sendEvent(&control.List(), &move);
  EXPECT_EQ(control.List().ItemIndex(), 3);
  const QPoint outside(control.width() + 30, 4);
  QMouseEvent press(QEvent::MouseButtonPress, outside, control.mapToGlobal(outside), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(&control, &press);
  EXPECT_FALSE(control.Dropped());
  EXPECT_EQ(control.Label().Text(), "green");
  EXPECT_EQ(changes, 1);
}

TEST_F(FillInControls, TheListOpensUpwardNearTheScreenBottom) {
  const QRect screen(0, 0, 800, 600);
  struct Case {
    QRect control;
    int listHeight;
    QPoint at;
  } cases[] = {
      {QRect(10, 100, 60, 20), 80, QPoint(10, 118)},
      {QRect(10, 500, 60, 20), 82, QPoint(10, 518)},  // ends on the last row
      {QRect(10, 500, 60, 20), 83, QPoint(10, 417)},
  };
  for (const Case& c : cases) EXPECT_EQ(FillInListPosition(c.control, c.listHeight, screen), c.at) << c.listHeight;
}

TEST_F(FillInControls, AListOfNoHeightOpensOneTextLineHigh) {
  const std::pair<int, int> cases[] = {{2, 18}, {4, 18}, {5, 5}, {120, 120}};
  for (auto [content, height] : cases) EXPECT_EQ(FillInListHeight(content, 16), height) << content;
  Show("<fillin name=\"FL1\"/>");
  Key(Qt::Key_F4);
  ASSERT_TRUE(Control().Dropped());
  EXPECT_EQ(Control().List().height(), Control().List().ContentHeight()) << "the blank entry alone";
}

TEST_F(FillInControls, ArrowsAndTheWheelStepAndCommitWhileClosed) {
  Show(kWords);
  TKRVFillInControl& control = Control();
  control.setFocus();
  Key(Qt::Key_Up);
  EXPECT_EQ(changes, 0) << "Up on the blank does nothing";
  Key(Qt::Key_Down);
  EXPECT_EQ(control.Label().Text(), "red");
  EXPECT_EQ(changes, 1);
  Key(Qt::Key_Up);
  EXPECT_EQ(control.SelectedIndex(), -1) << "back on the blank";
  EXPECT_EQ(control.SelectedChoice(), nullptr);
  EXPECT_TRUE(control.Arrow().isVisible());
  EXPECT_EQ(changes, 2);
  Wheel(-120);
  Wheel(-120);
  EXPECT_EQ(control.Label().Text(), "green");
  Wheel(120);
  EXPECT_EQ(control.Label().Text(), "red");
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Down);
  EXPECT_EQ(control.Label().Text(), "blue") << "stops at the last entry";

  Finish(true);
  const int before = changes;
  Click(control);
  Key(Qt::Key_F4);
  Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_FALSE(control.Dropped()) << "a done fill-in does not open";
  Key(Qt::Key_Up);
  Wheel(-120);
  EXPECT_EQ(changes, before);
}

TEST_F(FillInControls, EnterMovesOnOrActsAndChecksSwallowKeys) {
  Show(kWords + "<fillin name=\"FL2\"><choice value=\"a\"/><choice value=\"b\"/></fillin>", {"FL1", "FL2"});
  QWidget* clicked = nullptr;
  problem->OnObjectClick = [&](QWidget* control) { clicked = control; };
  Control().setFocus();
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_EQ(clicked, nullptr) << "FL2 still waits for an answer";
  dynamic_cast<TKRVFillInControl&>(*ControlOf("FL2")).SelectNext();
  Key(Qt::Key_Return);
  EXPECT_EQ(clicked, &Control());
}

// In the dropped list a typed minus-like sign finds the entry written with "-".
TEST_F(FillInControls, AMinusLikeSignTypedInTheListFindsTheMinusEntry) {
  for (const char16_t sign : {u'\u2212', u'\u2013', u'\uFE63', u'\uFF0D'}) {
    Show("<fillin name=\"FL1\"><choice value=\"2\"/><choice value=\"-2\"/><choice value=\"x\"/></fillin>", {"FL1"});
    Control().setFocus();
    Key(Qt::Key_F4);
    ASSERT_TRUE(Control().Dropped());
    QTest::sendKeyEvent(QTest::Click, &Control(), Qt::Key_unknown, QString(QChar(sign)), Qt::NoModifier);
    EXPECT_EQ(Control().List().ItemAt(Control().List().ItemIndex()).text, "-2") << int(sign);
    Key(Qt::Key_Escape);
  }
}

TEST_F(FillInControls, TheShownTextFollowsModeAndState) {
  Show(kWords + "<fillin name=\"FL2\" useformulas=\"1\" correct=\"1\"><choice value=\"x^{2}\"/>"
                "<choice value=\"@DIV{a;b}\"/><choice value=\"@DIV{\"/></fillin>",
       {"FL1", "FL2", "FL1.output", "FL1.response", "FL1.other", "FL2.output"});
  EXPECT_EQ(Control().Label().DisplayText(), " ");
  EXPECT_EQ(Label("FL1.output").DisplayText(), "green");
  EXPECT_EQ(Label("FL1.response").DisplayText(), "FL1.response");
  EXPECT_EQ(Label("FL1.other").DisplayText(), "INVALID_INPUT_PROPERTY");

  // Formula entries are typeset; one that does not parse shows and measures the error text.
  TKRVFillInControl& formulas = Control("FL2");
  EXPECT_TRUE(formulas.FormulaMode());
  EXPECT_FALSE(formulas.Label().TextMode());
  const QSize fraction = formulas.MeasureItem(2);
  EXPECT_GT(fraction.height(), formulas.MeasureItem(0).height() + 4) << "a fraction stands higher than a line";
  EXPECT_EQ(formulas.MeasureItem(3), formulas.MeasureDoc().TextExtent(formulas.Label().ErrorText()));

  // Finished: the right answer shows the response, a wrong one the correct answer.
  Finish(true);
  Refresh();
  EXPECT_EQ(Control().Label().Text(), "green");
  EXPECT_EQ(Label("FL1.response").DisplayText(), "red");

  FillIn().ClearAnswer(Info());
  Refresh();
  EXPECT_EQ(Control().Label().DisplayText(), " ");
  EXPECT_EQ(Label("FL1.response").DisplayText(), "FL1.response");
  FillIn().Finish(Info());
  Refresh();
  EXPECT_EQ(Label("FL1.response").DisplayText(), "nothing");

  Show(kWords + "<fillin name=\"FL2\"/>", {"FL1", "FL2.output"});
  problem->SetAuthoring(true);
  Refresh();
  EXPECT_EQ(Control().Label().Text(), "green") << "the builder shows the correct choice";
  EXPECT_EQ(Label("FL2.output").DisplayText(), "Correct answer not defined");
}

TEST_F(FillInControls, AFinishedWrongAnswerIsMarkedAndShowsTheResponseOnHover) {
  Show("<fillin name=\"FL1\" correct=\"1\"><choice value=\"x-1\"/><choice value=\"x+1\"/></fillin>");
  const QImage open = Grab(Control());
  EXPECT_EQ(open.pixelColor(1, 1), QColor(Qt::white));
  EXPECT_EQ(open.pixelColor(open.width() - 1, open.height() / 2), kAnswerBox);
  Control().List().SetItemIndex(1);
  Control().CommitSelection();
  FillIn().CheckAnswer(Info());
  FillIn().ShowCorrectAnswer(Info());
  FillIn().Finish(Info());
  EXPECT_TRUE(problem->AnswersRevealed());
  EXPECT_EQ(Control().Label().Text(), "x+1");

  const QImage wrong = Grab(Control());
  const int w = wrong.width();
  EXPECT_EQ(wrong.pixelColor(0, wrong.height() / 2), kFinished);
  for (const QPoint corner : {QPoint(w - 2, 1), QPoint(w - 6, 1), QPoint(w - 2, 5), QPoint(w - 3, 2)})
    EXPECT_EQ(wrong.pixelColor(corner), kWrongMark) << corner.x() << "," << corner.y();

  QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), Control().mapToGlobal(QPointF(3, 3)));
  QApplication::sendEvent(&Control(), &enter);
  TfrmResponseHint* hint = Control().ResponseHint();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->pos(), Control().mapToGlobal(QPoint(5, Control().height() + 5)));
  EXPECT_EQ(hint->Formula()->Text(), "x&hyphen;1") << "text choices keep their hyphens";
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&Control(), &leave);
  EXPECT_FALSE(hint->isVisible());

  Show("<fillin name=\"FL1\"><choice value=\"a\"/><choice value=\"b\"/></fillin>");
  problem->SetProblemType(ptSocratic);
  Finish(true);
  QApplication::sendEvent(&Control(), &enter);
  EXPECT_EQ(Control().ResponseHint(), nullptr);
}

TEST_F(FillInControls, TheDescentIsTheTextsPlusTheFrame) {
  Show(kWords + "<fillin name=\"FL2\" useformulas=\"1\"><choice value=\"@DIV{1;2}\"/></fillin>", {"FL1", "FL2"});
  TKRVFillInControl& text = Control();
  EXPECT_EQ(text.hostedDescent(), text.Label().EqDocument().GetTextMetrics(&text.FormulaFont()).descent + 3);
  TKRVFillInControl& formula = Control("FL2");
  formula.List().SetItemIndex(1);
  formula.CommitSelection();
  EXPECT_EQ(formula.hostedDescent(), formula.Label().EqDocument().Descent() + 3);
  EXPECT_GT(formula.hostedDescent(), *text.hostedDescent());
}

// Writes build/fill_in.png: the sample's fill-ins closed, a list open, finished wrong.
TEST_F(FillInControls, PictureOfTheSample) {
  SeedRandom(2);
  QFile sample(QStringLiteral(KRV_SOURCE_DIR "/examples/fill_in.krvex"));
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  problem = std::make_unique<TKRVProblem>();
  problem->LoadFromBytes(sample.readAll());
  GenerateValues(*problem);
  view = std::make_unique<rt::RichView>();
  view->setStyles(problem->SharedStyleSheet());
  view->resize(560, 150);
  problem->LoadContentXML(*view, PickText({"FL1", "FL2", "FL3", "FL4"}));
  view->show();
  const QImage closed = Grab(*view);

  Click(Control("FL2"));
  ASSERT_TRUE(Control("FL2").Dropped());
  Control("FL2").List().SetItemIndex(3);
  QImage opened = Grab(*view);
  {
    QPainter painter(&opened);
    const QPoint at = view->mapFromGlobal(Control("FL2").List().pos());
    painter.drawImage(at, Grab(Control("FL2").List()));
  }
  Control("FL2").CloseUp(false);

  Control().List().SetItemIndex(1);
  Control().CommitSelection();
  FillIn().CheckAnswer(Info());
  FillIn().ShowCorrectAnswer(Info());
  FillIn().Finish(Info());
  const QImage finished = Grab(*view);

  QImage sheet(closed.width() + 20, closed.height() + opened.height() + finished.height() + 40, QImage::Format_RGB32);
  sheet.fill(QColor(230, 230, 230));
  QPainter painter(&sheet);
  painter.drawImage(10, 10, closed);
  painter.drawImage(10, 20 + closed.height(), opened);
  painter.drawImage(10, 30 + closed.height() + opened.height(), finished);
  painter.end();
  EXPECT_TRUE(sheet.save(QDir(KRV_BINARY_DIR).filePath("fill_in.png")));
}

}  // namespace
}  // namespace krv
