#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include "answers/essay.h"
#include "answers/essay_control.h"
#include "answers_support.h"
#include "document/control_info.h"
#include "document/krv_rich_view_edit.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "equation/krv_formula_editor.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_view.h"
#include "platform/ui/scripted_presenter.h"
#include "platform/xml/document.h"

namespace krv {
namespace {

using test::kAnswerBox;
const QColor kGrey(128, 128, 128);

const QString kSampleStep =
    "<windows><window name=\"Feedback\"><step name=\"Sample1\"><rvxml><document stringtags=\"0\">"
    "<text>The sample answer.</text></document></rvxml></step></window></windows>";

QString Essay(const QString& name, const QString& inside = {}, const QString& attributes = {}) {
  return QString("<essay name=\"%1\" %2>%3</essay>").arg(name, attributes, inside);
}

const QString kSample = "<sampleanswermsg><display step=\"Sample1\"/></sampleanswermsg>";

// An exercise whose text holds the essay, then a line of text after it.
struct Essays : testing::Test {
  void Show(const QString& objects, const QString& reference = "ES1", const QString& rest = kSampleStep) {
    problem = test::LoadObjects(objects, rest);
    view = std::make_unique<rt::RichView>();
    view->setStyles(problem->SharedStyleSheet());
    view->resize(500, 400);
    problem->LoadContentXML(*view, "<rvxml><document stringtags=\"0\"><text>Explain:</text><control name=\"" +
                                       reference + "\"/><text>After the essay.</text></document></rvxml>");
  }
  TKRVEssay& EssayNamed(const QString& name) { return dynamic_cast<TKRVEssay&>(*problem->FindObject(name)); }
  TKRVControlInfo& Info() { return *problem->ObjectManager().Controls(0); }
  TKRVEssayControl& Control() { return dynamic_cast<TKRVEssayControl&>(*Info().control); }
  rt::RichDoc& Text() { return Control().Editor().document(); }
  // The top of the line of text after the essay.
  int TextAfterTop() { return view->itemRect(&view->document().item(view->document().count() - 1)).top(); }
  void Refresh() { problem->ReplaceErrorLabels(*view); }

  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  std::unique_ptr<TKRVProblem> problem;
  std::unique_ptr<rt::RichView> view;
};

TEST_F(Essays, AWrittenEssayIsLeftForTheInstructor) {
  Show(Essay("ES1"));
  TKRVEssay& essay = EssayNamed("ES1");
  EXPECT_TRUE(essay.TakesPart(Info()));
  EXPECT_EQ(essay.CheckAnswer(Info()), 1) << "one empty paragraph";
  Text().clear();
  EXPECT_EQ(essay.CheckAnswer(Info()), 1) << "nothing at all";

  Control().Editor().insertText("Because");
  EXPECT_EQ(essay.CheckAnswer(Info()), 8);
  EXPECT_TRUE(essay.AnswerXML().contains("<text>Because</text>")) << essay.AnswerXML().toStdString();
  EXPECT_TRUE(essay.Responded());

  Control().ClearContent();
  ASSERT_NE(Control().InsertFormula(), nullptr);
  EXPECT_EQ(essay.CheckAnswer(Info()), 8) << "one formula";
}

TEST_F(Essays, TheAnswerIsSavedAndRestoredWithItsFormulas) {
  Show(Essay("ES1"));
  Control().Editor().insertText("x is ");
  TKRVEqEditor* formula = Control().InsertFormula();
  ASSERT_NE(formula, nullptr);
  formula->SetText("@DIV{1;2}");
  EssayNamed("ES1").StoreResponse(Info());

  xml::Document review;
  xml::Element root = review.createDocumentElement("qxxreviewdata");
  const xml::Element data = EssayNamed("ES1").SaveState(root);
  const QString saved = data.toXml();
  EXPECT_TRUE(saved.startsWith("<data><rvxml")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("name=\"$EQ\"")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("data=\"@DIV{1;2}\"")) << saved.toStdString();

  Show(Essay("ES1"));
  EssayNamed("ES1").LoadState(data);
  Refresh();
  ASSERT_EQ(Text().count(), 2);
  EXPECT_EQ(Text().item(0).text, "x is ");
  auto* restored = dynamic_cast<TKRVEqEditor*>(Text().item(1).asControl()->widget());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Text(), "@DIV{1;2}");
  EXPECT_FALSE(Control().Editor().ReadOnly());
  EXPECT_FALSE(restored->ReadOnly());

  problem->SetReviewing(true);
  Refresh();
  EXPECT_TRUE(Control().Editor().ReadOnly());
  EXPECT_EQ(Control().bevel().face, kGrey);
}

TEST_F(Essays, ARefreshKeepsWhatTheStudentTypedSinceTheLastStore) {
  Show(Essay("ES1"));
  Control().Editor().insertText("first");
  EssayNamed("ES1").StoreResponse(Info());
  Control().Editor().insertText(" and more");
  Refresh();
  EXPECT_EQ(Text().item(0).text, "first and more");
}

TEST_F(Essays, ForeignStateThatIsNotXmlSavesAnEmptyDataElement) {
  Show(Essay("ES1"));
  EssayNamed("ES1").SetAnswerXML("<rvxml><document>");
  xml::Document review;
  const xml::Element data = EssayNamed("ES1").SaveState(review.createDocumentElement("qxxreviewdata"));
  EXPECT_EQ(data.toXml(), "<data/>");
  ASSERT_FALSE(problem->ParseLog()->isEmpty());
  EXPECT_TRUE(problem->ParseLog()->last().startsWith("[Warning] "));
}

TEST_F(Essays, TheControlGrowsWithItsTextAndNeverShrinksBelow150) {
  Show(Essay("ES1"));
  TKRVEssayControl& control = Control();
  EXPECT_EQ(control.height(), 150);
  const int before = TextAfterTop();
  for (int i = 0; i < 30; ++i) control.Editor().insertText(QString("Line %1\n").arg(i));
  control.Editor().format();
  const int d = 1 + control.Editor().documentHeight();
  EXPECT_GT(d, 150);
  EXPECT_EQ(control.contentsRect().height(), d + 2);
  EXPECT_GT(TextAfterTop(), before + d - 150) << "the text after the essay moved down";

  control.ClearContent();
  EXPECT_EQ(control.height(), 150);
}

TEST_F(Essays, TheOutputDisplayShowsTheSampleAnswerReadOnly) {
  Show(Essay("ES1", kSample), "ES1.output");
  EXPECT_EQ(Text().item(0).text, "The sample answer.");
  EXPECT_TRUE(Control().Editor().ReadOnly());
  EXPECT_EQ(Control().bevel().face, kGrey);
  EXPECT_FALSE(EssayNamed("ES1").TakesPart(Info())) << "a display is no answer control";
}

TEST_F(Essays, TheResponseDisplayShowsTheAnswerReadOnly) {
  Show(Essay("ES1"), "ES1.response");
  EssayNamed("ES1").SetAnswerXML("<rvxml><document><text>Mine.</text></document></rvxml>");
  Refresh();
  EXPECT_EQ(Text().item(0).text, "Mine.");
  EXPECT_TRUE(Control().Editor().ReadOnly());
  EXPECT_FALSE(EssayNamed("ES1").TakesPart(Info()));
}

TEST_F(Essays, ShowSampleAnswer) {
  Show(Essay("ES1") + Essay("ES2", kSample));
  test::PopupRecorder popups;
  EssayNamed("ES1").ShowSampleAnswer();
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text, "Sample answer is not provided for essay ES1");
  EssayNamed("ES2").ShowSampleAnswer();
  ASSERT_EQ(popups.shown.size(), 1u);
  EXPECT_EQ(popups.shown[0].text, "Sample1");
  EXPECT_TRUE(popups.shown[0].modal);
}

TEST_F(Essays, XmlKeepsThePaletteSwitchAndWritesTheSampleOnlyWithSteps) {
  problem = test::LoadObjects(Essay("ES1", kSample, "hidetoolpalette=\"1\"") + Essay("ES2", "<SampleAnswerMsg/>") +
                                  Essay("ES3", "<SAMPLEANSWERMSG><display step=\"Sample1\"/></SAMPLEANSWERMSG>"),
                              kSampleStep);
  EXPECT_TRUE(EssayNamed("ES1").HideToolPalette());
  EXPECT_EQ(EssayNamed("ES3").SampleAnswer().StepCount(), 1) << "read in any case";
  EXPECT_EQ(test::WrittenObjects(*problem).simplified().toStdString(),
            QString("<essay name=\"ES1\" hidetoolpalette=\"1\"><sampleanswermsg cw=\"70\" ch=\"0\"><display "
                    "step=\"Sample1\"/></sampleanswermsg></essay><essay name=\"ES2\"/><essay name=\"ES3\">"
                    "<sampleanswermsg cw=\"70\" ch=\"0\"><display step=\"Sample1\"/></sampleanswermsg></essay>")
                .toStdString());
}

TEST_F(Essays, FormulaEditorsInTheEssayShowWhereTheStudentTypes) {
  Show(Essay("ES1"));
  view->show();
  QApplication::setActiveWindow(view.get());
  EXPECT_EQ(Control().bevel().face, kAnswerBox) << "an editable essay";
  Control().Editor().insertText("The area is ");
  TKRVEqEditor* formula = Control().InsertFormula();
  ASSERT_NE(formula, nullptr);
  EXPECT_TRUE(formula->hasFocus());
  EXPECT_EQ(Control().ActiveFormula(), formula);
  EXPECT_EQ(formula->background(), QColor(255, 251, 240));
  EXPECT_EQ(formula->bevel().outer, ui::BevelStyle::Lowered);
  EXPECT_EQ(formula->bevel().shadow, kGrey);
  QTest::keyClicks(formula, "3x");
  QApplication::processEvents();
  EXPECT_EQ(formula->Text(), "3x");
  EXPECT_EQ(Control().GetXML().count("name=\"$EQ\""), 1);
  EXPECT_TRUE(Control().GetXML().contains("data=\"3x\""));

  // A picture of the essay as the student sees it, to look at.
  Control().Editor().insertText(" square metres.");
  QApplication::processEvents();
  EXPECT_TRUE(view->grab().save(QDir(KRV_BINARY_DIR).filePath("essay.png")));

  Control().Editor().setFocus();
  EXPECT_EQ(formula->background(), QColor(Qt::white));
  EXPECT_EQ(Control().ActiveFormula(), nullptr);
}

}  // namespace
}  // namespace krv
