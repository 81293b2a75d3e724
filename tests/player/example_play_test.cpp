// Sample exercises played in the problem panel with the student's keys and clicks.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>

#include "answers/grid/inplace_edit.h"
#include "answers/fill_in_control.h"
#include "answers/fill_in_list_box.h"
#include "answers/input_field_controls.h"
#include "answers/mult_choice_control.h"
#include "document/control_info.h"
#include "document/frame_host_widget.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/face_button.h"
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

  void Play(const char* example) { PlayXml(test::ExampleBytes(example)); }
  void PlayXml(const QByteArray& xml) {
    QBuffer buffer;
    buffer.setData(xml);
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

// The answer object whose control holds the keyboard focus, by name; "" for none.
QString FocusedAnswer(TKRVProblem& problem) {
  QWidget* focused = QApplication::focusWidget();
  TKRVObjectManager& manager = problem.ObjectManager();
  for (int i = 0; focused && i < manager.ControlCount(); ++i) {
    TKRVControlInfo& record = *manager.Controls(i);
    QWidget* control = record.object ? record.object->GetWinControl(record) : nullptr;
    if (control && (control == focused || control->isAncestorOf(focused)) && record.object->TakesPart(record))
      return record.object->Name();
  }
  return {};
}

// Wherever an exercise comes to wait for answers, its first answer control has the keys,
// whatever its kind: typing goes into it and Return checks, with no click first.
TEST_F(ExamplePanel, WhereAnExerciseWaitsItsFirstAnswerControlHasTheKeys) {
  const struct {
    const char* example;
    const char* first;  // the answer object of the top-left answer control
    Qt::Key key;        // a key typed into it (Qt::Key_unknown: none)
    bool answers;       // whether that key alone answers it
  } cases[] = {
      {"sample.krvex", "S1", Qt::Key_5, true},
      {"answer_field.krvex", "S1", Qt::Key_5, true},
      {"essay.krvex", "ES1", Qt::Key_Space, true},
      {"multiple_choice.krvex", "M1", Qt::Key_Space, true},
      {"fill_in.krvex", "FL1", Qt::Key_Down, true},
      // Its first input cell is a pick list, which takes no digit (and must not choke on one).
      {"accounting_table.krvex", "AT1", Qt::Key_5, false},
      {"drawing_grapher.krvex", "SDG1", Qt::Key_unknown, false},
      {"number_line.krvex", "NC1", Qt::Key_unknown, false},
  };
  for (const auto& c : cases) {
    // Each event, then what the student meets.
    const std::pair<const char*, std::function<void()>> events[] = {
        {"open", [&] { Play(c.example); }},
        {"Start Over",
         [&] {
           if (c.key != Qt::Key_unknown) QTest::keyClick(QApplication::focusWidget(), c.key);
           auto* startOver = panel_->findChild<QAbstractButton*>(QStringLiteral("btnStartOver"));
           if (startOver && startOver->isVisible() && startOver->isEnabled())
             QTest::mouseClick(startOver, Qt::LeftButton);
           else
             panel_->btnStartOverClick();
         }},
        {"Similar Exercise", [&] { panel_->btnSimilarExerciseClick(); }},
    };
    panel_->OnReload = [&](TKRVProblemPanelBase&) { Play(c.example); };
    for (const auto& [event, run] : events) {
      run();
      ASSERT_EQ(Problem().ExerciseState(), esWaitingInput) << c.example << ", " << event;
      EXPECT_EQ(FocusedAnswer(Problem()).toStdString(), c.first) << c.example << ", " << event;
      if (c.key == Qt::Key_unknown || !QApplication::focusWidget()) continue;
      TKRVNamedObject& first = *Problem().FindObject(QString::fromLatin1(c.first));
      QTest::keyClick(QApplication::focusWidget(), c.key);
      bool answered = false;
      for (int i = 0; i < Problem().ObjectManager().ControlCount(); ++i) {
        TKRVControlInfo& record = *Problem().ObjectManager().Controls(i);
        if (record.object == &first) answered = answered || !first.IsEmpty(record);
      }
      EXPECT_EQ(answered, c.answers) << c.example << ", " << event << ": the key did not reach the answer";
    }
  }
}

// The focused widget's caret, or the widget, within the part of its frame's view that shows.
bool InSight(const QWidget& focused, const QRect& part) {
  rt::RichView* view = nullptr;
  for (rt::RichView* v = rt::RichView::containing(&focused); v; v = rt::RichView::containing(v->parentWidget()))
    view = v;  // the outermost: the frame's
  if (!view) return false;
  const QRect box(focused.mapTo(view->viewport(), part.topLeft()), part.size());
  return view->viewport()->rect().contains(box);
}

// What has the keys stays in sight: Tab to a control below the shown part scrolls it in,
// the caret of a long answer stays shown, and the arrow marker moves with the text.
TEST_F(ExamplePanel, WhatHasTheKeysStaysInSight) {
  {
    // Scrolled with the wheel, the text takes the marker along; out of sight, the marker goes.
    Play("point_answer.krvex");
    QWidget* marker = panel_->findChild<QWidget*>(QStringLiteral("pnlArrowMarker"));
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(marker && focused);
    ASSERT_TRUE(marker->isVisible());
    rt::RichView* view = rt::RichView::containing(focused);
    ASSERT_TRUE(view);
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0) << "the text fits its frame";
    const auto markerOffset = [&] {
      return marker->mapToGlobal(QPoint(0, marker->height() / 2)).y() - focused->mapToGlobal(QPoint(0, 0)).y();
    };
    const int offset = markerOffset();
    for (int turn = 1; turn <= 3; ++turn) {
      const QPoint at = view->viewport()->rect().center();
      QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), {}, QPoint(0, -40), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(view->viewport(), &wheel);
      if (!view->viewport()->rect().contains(QPoint(0, focused->mapTo(view->viewport(), QPoint(0, offset)).y()))) {
        EXPECT_FALSE(marker->isVisible()) << "turn " << turn;
        break;
      }
      EXPECT_TRUE(marker->isVisible()) << "turn " << turn;
      EXPECT_EQ(markerOffset(), offset) << "turn " << turn;
    }
  }

  {
    // The wheel takes the text away from the focused answer field, and it stays where the
    // wheel took it: the field moves with the text and Qt reports a new caret place, but the
    // caret did not move.
    QByteArray objects, text;
    for (int i = 1; i <= 30; ++i) {
      objects += QStringLiteral(R"(<field name="F%1"><solution><expr>%1</expr></solution></field>)").arg(i).toUtf8();
      text += QStringLiteral(R"(<text>Field %1. </text><control name="F%1" br="0"/><text> </text>)").arg(i).toUtf8();
    }
    PlayXml("<krv><objects>" + objects + R"(</objects><windows><window name="Question"><step name="Q1"><rvxml>)" +
            R"(<document stringtags="0">)" + text + R"(</document></rvxml></step></window></windows>)" +
            R"(<layout type="full"><frame window="Question"/></layout><controller><display step="Q1"/>)" +
            "</controller></krv>");
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && focused->inherits("krv::TQXEqEditor"))
        << (focused ? focused->metaObject()->className() : "nothing focused");
    rt::RichView* view = nullptr;
    for (rt::RichView* v = rt::RichView::containing(focused); v; v = rt::RichView::containing(v->parentWidget()))
      view = v;
    ASSERT_TRUE(view);
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0) << "the text fits its frame";
    for (int turn = 1; turn <= 3; ++turn) {
      const int before = view->verticalScrollBar()->value();
      const QPoint at = view->viewport()->rect().center();
      QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(view->viewport(), &wheel);
      QApplication::processEvents();
      if (before == view->verticalScrollBar()->maximum()) break;
      EXPECT_GT(view->verticalScrollBar()->value(), before) << "turn " << turn;
    }
    EXPECT_EQ(QApplication::focusWidget(), focused);
  }

  // Examples whose text is longer than the preview's frame, and the answers Tab meets in
  // turn (each choice list is one stop).
  const struct {
    const char* example;
    std::vector<const char*> answers;
  } tabbing[] = {{"multiple_choice.krvex", {"M1", "M2", "TF1"}},
                 {"point_answer.krvex", {"XC1"}},
                 {"xygraph.krvex", {}},
                 {"bar_chart.krvex", {}}};
  for (const auto& c : tabbing) {
    Play(c.example);
    std::vector<std::string> met;
    for (int press = 1; press <= 8; ++press) {
      QWidget* focused = QApplication::focusWidget();
      ASSERT_TRUE(focused) << c.example << ", press " << press;
      const std::string answer = FocusedAnswer(Problem()).toStdString();
      if (!answer.empty() && (met.empty() || met.back() != answer)) met.push_back(answer);
      rt::RichView* view = rt::RichView::containing(focused);
      if (view && panel_->MainArea().isAncestorOf(focused) && focused->height() <= view->viewport()->height()) {
        EXPECT_TRUE(InSight(*focused, focused->rect())) << c.example << ", press " << press;
      }
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    met.resize(std::min(met.size(), c.answers.size()));
    EXPECT_EQ(met, std::vector<std::string>(c.answers.begin(), c.answers.end())) << c.example;
  }

  // A long answer typed into a field, and an essay of many lines: the caret stays shown.
  const struct {
    const char* example;
    QString typed;
  } typing[] = {{"sample.krvex", QString(60, u'7')}, {"essay.krvex", QString(30, u'\r')}};
  for (const auto& c : typing) {
    Play(c.example);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && panel_->MainArea().isAncestorOf(focused)) << c.example;
    for (QChar typed : c.typed) {
      if (typed == u'\r')
        QTest::keyClick(focused, Qt::Key_Return);
      else
        QTest::keyClick(focused, typed.toLatin1());
    }
    const QRect caret = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_TRUE(InSight(*focused, caret)) << c.example;
  }
}

// The choice labels at first display, in the font of the text they are placed in, read
// whole ("A." with its period, a gap before the choice) and as any later layout lays them.
TEST_F(ExamplePanel, ChoiceLabelsAreWholeAtFirstDisplay) {
  Play("multiple_choice.krvex");
  const auto choiceLists = [&] {
    std::vector<TKRVMCControl*> lists;
    TKRVObjectManager& manager = Problem().ObjectManager();
    for (int i = 0; i < manager.ControlCount(); ++i)
      if (auto* list = dynamic_cast<TKRVMCControl*>(manager.Controls(i)->control.data())) lists.push_back(list);
    return lists;
  };
  const auto labels = [&] {
    std::vector<std::pair<QString, QRect>> shown;
    for (TKRVMCControl* control : choiceLists()) {
      for (int p = 0; p < control->AnswerPanelCount(); ++p) {
        const TKRVMCAnswerPanel& panel = control->GetAnswerPanel(p);
        const ui::FaceButton& label = *panel.LabelButton();
        EXPECT_GE(label.width(), label.sizeHint().width()) << label.text().toStdString() << " is cut";
        EXPECT_GT(panel.BodyPanel()->x(), label.geometry().right() + 1) << label.text().toStdString() << " touches its choice";
        shown.emplace_back(label.text(), label.geometry());
      }
    }
    return shown;
  };
  const auto first = labels();
  ASSERT_EQ(first.size(), 4u + 5u + 2u);
  for (TKRVMCControl* control : choiceLists()) control->Model().RebuildControl(control);
  Problem().UpdateLayout();
  EXPECT_EQ(labels(), first);
}

// The placed answer control of the object NAME.
template <typename Control>
Control* PlacedControl(TKRVProblem& problem, const char* name) {
  TKRVObjectManager& objects = problem.ObjectManager();
  for (int i = 0; i < objects.ControlCount(); ++i) {
    TKRVControlInfo& record = *objects.Controls(i);
    if (record.object && record.object->Name() == name && record.property.isEmpty())
      return dynamic_cast<Control*>(record.control.data());
  }
  return nullptr;
}

// What the student's keys and clicks can still change of the learning aids' question
// once Need Help opened its detour: nothing once its correct answers were shown (the
// final try), everything after a first wrong try.
TEST_F(ExamplePanel, ARevealedQuestionTakesNoKeyOrClickInItsDetour) {
  for (const bool final : {false, true}) {
    SCOPED_TRACE(final ? "final try revealed" : "first try wrong");
    Play("learning_aids.krvgs");
    auto* field = PlacedControl<TKRVEqEditorField>(Problem(), "S1");
    auto* choices = PlacedControl<TKRVMCControl>(Problem(), "M1");
    auto* fillIn = PlacedControl<TKRVFillInControl>(Problem(), "FL1");
    ASSERT_TRUE(field && choices && fillIn);
    QTest::keyClicks(field, "10");
    QTest::mouseClick(choices->GetAnswerPanel(0).LabelButton(), Qt::LeftButton);
    fillIn->List().SetItemIndex(fillIn->List().IndexOfText("a pentagon"));
    fillIn->CommitSelection();
    const auto needHelp = [](QDialog& dialog) {
      QTest::mouseClick(static_cast<TfrmPopupMsg&>(dialog).NeedHelpButton(), Qt::LeftButton);
      return dialog.result();
    };
    ClickCheckAnswer();
    if (final) {
      presenter_.answerDialog(needHelp);
      ClickCheckAnswer();
    } else {
      auto* tryAgain = dynamic_cast<TfrmPopupMsg*>(Problem().PopupForm());
      ASSERT_TRUE(tryAgain);
      needHelp(*tryAgain);
    }
    QApplication::processEvents();
    ASSERT_EQ(Problem().ExerciseState(), esPaused) << "the detour's step waits for Continue";

    // Keys in the field, a click on another choice, a click that would drop the list down.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, "9");
    const auto ticked = [choices] {
      QList<bool> labels;
      for (int p = 0; p < choices->AnswerPanelCount(); ++p) labels << choices->GetAnswerPanel(p).LabelButton()->isChecked();
      return labels;
    };
    const QList<bool> before = ticked();
    QTest::mouseClick(choices->GetAnswerPanel(2).LabelButton(), Qt::LeftButton);
    QTest::mouseClick(fillIn, Qt::LeftButton);
    const bool dropped = fillIn->Dropped();
    if (dropped) QTest::keyClick(fillIn, Qt::Key_Escape);
    EXPECT_EQ(field->Text(), final ? "10" : "109");
    EXPECT_EQ(ticked() == before, final);
    EXPECT_EQ(dropped, !final);
  }
}

}  // namespace
}  // namespace krv
