#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "answers/input_field.h"
#include "answers/input_field_controls.h"
#include "answers_support.h"
#include "document/control_info.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/doc_layout.h"
#include "platform/richtext/rich_view.h"
#include "platform/richtext/style_sheet.h"
#include "answers/response_hint.h"
#include "equation/text_run.h"
#include "platform/text/text_measurer.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

using test::kAnswerBox;
using test::kFinished;
using test::kWrongMark;
using test::Grab;

QString Field(const QString& name, const QString& attributes = {}, const QString& solution = "2") {
  const QString format = attributes.contains("format=") ? QString() : QStringLiteral("format=\"\" ");
  return QString("<field name=\"%1\" %2%3><solution><expr>%4</expr></solution></field>")
      .arg(name, format, attributes, solution);
}

// The runs of a formula that are set as mathematics ("e", "i", "sin" ...), one blank apart.
std::string FunctionRuns(TQXEqDocument& document) {
  document.EnsureLayout();
  QStringList runs;
  for (int i = 0; i < document.Count(); ++i) {
    const auto* run = dynamic_cast<const TQXEqText*>(document.Items(i));
    if (run && run->Kind == TQXEqTokenKind::Function) runs << run->Text;
  }
  return runs.join(u' ').toStdString();
}

QString Controls(const QStringList& references) {
  QString text = "<rvxml><document stringtags=\"0\"><text>Answers: </text>";
  for (const QString& reference : references) text += "<control name=\"" + reference + "\" br=\"0\"/>";
  return text + "</document></rvxml>";
}

// An exercise shown in a rich view, its controls placed by the object manager.
struct FieldControls : testing::Test {
  void Show(const QString& objects, const QStringList& references) {
    problem = test::LoadObjects(objects);
    view = std::make_unique<rt::RichView>();
    view->setStyles(problem->SharedStyleSheet());
    view->resize(500, 200);
    problem->LoadContentXML(*view, Controls(references));
  }
  QWidget* ControlOf(const QString& reference) {
    TKRVObjectManager& manager = problem->ObjectManager();
    const QString name = reference.section('.', 0, 0);
    const QString property = reference.section('.', 1);
    for (int i = 0; i < manager.ControlCount(); ++i) {
      TKRVControlInfo* info = manager.Controls(i);
      if (info->object && info->object->Name() == name && info->property == property) return info->control;
    }
    return nullptr;
  }
  TKRVEqEditorField& Editor(const QString& name) { return dynamic_cast<TKRVEqEditorField&>(*ControlOf(name)); }
  TKRVEqLabelField& Label(const QString& reference) { return dynamic_cast<TKRVEqLabelField&>(*ControlOf(reference)); }
  TKRVInputField& FieldNamed(const QString& name) { return *test::FieldNamed(*problem, name); }
  TKRVControlInfo& InfoOf(QWidget* control) { return *problem->ObjectManager().FindControlInfo(control); }
  void Refresh() { problem->ReplaceErrorLabels(*view); }
  void ShowWindow() {
    view->show();
    QApplication::setActiveWindow(view.get());
  }

  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  std::unique_ptr<TKRVProblem> problem;
  std::unique_ptr<rt::RichView> view;
};

TEST_F(FieldControls, OpenRightAndWrongFieldsLookAsTheStudentExpects) {
  Show(Field("S1") + Field("S2") + Field("S3"), {"S1", "S2", "S3"});
  for (const char* name : {"S1", "S2", "S3"}) Editor(name).SetText("2");
  Editor("S3").TypeText("5");  // typed after "2": the correct answer must replace it
  FieldNamed("S2").CheckAnswer(InfoOf(&Editor("S2")));
  FieldNamed("S2").Finish(InfoOf(&Editor("S2")));
  FieldNamed("S3").CheckAnswer(InfoOf(&Editor("S3")));
  FieldNamed("S3").ShowCorrectAnswer(InfoOf(&Editor("S3")));
  Refresh();

  const QImage open = Grab(Editor("S1"));
  EXPECT_EQ(open.pixelColor(0, open.height() / 2), kAnswerBox);
  EXPECT_EQ(open.pixelColor(open.width() / 2, 0), kAnswerBox);
  EXPECT_EQ(open.pixelColor(open.width() - 1, open.height() - 1), kAnswerBox);
  EXPECT_EQ(open.pixelColor(1, 1), QColor(Qt::white));
  EXPECT_FALSE(Editor("S1").ReadOnly());

  const QImage right = Grab(Editor("S2"));
  EXPECT_EQ(right.pixelColor(0, right.height() / 2), kFinished);  // flat frame
  EXPECT_EQ(right.pixelColor(right.width() - 3, 2), kFinished);   // no mark
  EXPECT_TRUE(Editor("S2").ReadOnly());

  const QImage wrong = Grab(Editor("S3"));
  const int w = wrong.width();
  EXPECT_EQ(wrong.pixelColor(0, wrong.height() / 2), kFinished);
  for (const QPoint corner : {QPoint(w - 2, 1), QPoint(w - 6, 1), QPoint(w - 2, 5), QPoint(w - 3, 2)})
    EXPECT_EQ(wrong.pixelColor(corner), kWrongMark) << corner.x() << "," << corner.y();
  EXPECT_EQ(Editor("S3").Text(), "2");  // the correct answer shows

  // A picture of the three fields side by side, to look at.
  QImage sheet(open.width() + right.width() + w + 40, std::max({open.height(), right.height(), wrong.height()}) + 20,
               QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  painter.drawImage(10, 10, open);
  painter.drawImage(20 + open.width(), 10, right);
  painter.drawImage(30 + open.width() + right.width(), 10, wrong);
  painter.end();
  EXPECT_TRUE(sheet.save(QDir(KRV_BINARY_DIR).filePath("answer_fields.png")));
}

// Where a fresh layout of the view's text puts each field.
// Where a field stands in the viewport of its view.
QPoint ShownAt(const QWidget& field) { return field.mapTo(rt::RichView::containing(&field)->viewport(), QPoint()); }

void ExpectFieldsWhereAFreshLayoutPutsThem(rt::RichView& view, const QList<QWidget*>& fields) {
  rt::LayoutEnv env;
  env.styles = view.styles().get();
  env.measurer = &defaultTextMeasurer();
  const auto fresh = rt::DocLayout::build(view.document(), env, view.textWidth());
  EXPECT_EQ(view.documentHeight(), fresh->height);
  for (QWidget* field : fields) {
    const rt::ControlItem* item = view.controlItemOf(field);
    ASSERT_NE(item, nullptr);
    const int space = item->spacingAt(rt::screenPpi);
    EXPECT_EQ(ShownAt(*field), fresh->itemRect(item).topLeft() + QPoint(space, space));
  }
}

// A long text shown in a window: each field receives the resize it had while hidden,
// and the layout made at those sizes stands; a field that grows as the student types
// moves the fields after it where a fresh layout puts them.
TEST_F(FieldControls, ShowingTheTextKeepsItsLayoutAndAGrowingFieldMovesTheOthers) {
  QString objects;
  QStringList references;
  for (int i = 1; i <= 12; ++i) {
    objects += Field(QStringLiteral("S%1").arg(i));
    references << QStringLiteral("S%1").arg(i);
  }
  Show(objects, references);
  view->format();
  QApplication::processEvents();
  int layouts = 0;
  QObject::connect(view.get(), &rt::RichView::formatted, [&] { ++layouts; });
  ShowWindow();
  QApplication::processEvents();
  EXPECT_EQ(layouts, 0);

  QList<QWidget*> fields;
  for (const QString& reference : references) fields << ControlOf(reference);
  const QPoint second = ShownAt(*fields[1]);
  const int width = fields[0]->width();
  QTest::keyClicks(&Editor("S1"), "123456789");
  QApplication::processEvents();
  ASSERT_GT(fields[0]->width(), width);
  EXPECT_GE(layouts, 1);
  EXPECT_NE(ShownAt(*fields[1]), second);
  ExpectFieldsWhereAFreshLayoutPutsThem(*view, fields);
}

TEST_F(FieldControls, TheBuildersAnswerViewTintsTheField) {
  Show(Field("S1"), {"S1"});
  problem->SetAnswerView(true);
  Refresh();
  TKRVEqEditorField& editor = Editor("S1");
  EXPECT_EQ(editor.background(), kFinished);
  EXPECT_EQ(editor.bevel().face, kFinished);
  EXPECT_EQ(editor.HighlightColor(), kFinished);
}

TEST_F(FieldControls, EnterChecksOrMovesOnAndCtrlTabMovesOn) {
  Show(Field("S1") + Field("S2") + Field("S3"), {"S1", "S2", "S3"});
  ShowWindow();
  std::vector<QWidget*> clicked;
  problem->OnObjectClick = [&](QWidget* control) { clicked.push_back(control); };
  Editor("S1").SetText("1");
  Editor("S2").SetText("2");

  Editor("S2").setFocus();
  QTest::keyClick(&Editor("S2"), Qt::Key_Return);
  EXPECT_TRUE(clicked.empty());
  EXPECT_TRUE(Editor("S3").hasFocus()) << "the empty field takes the focus";

  Editor("S3").SetText("3");
  QTest::keyClick(&Editor("S3"), Qt::Key_Return);
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], &Editor("S3"));

  QTest::keyClick(&Editor("S3"), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_TRUE(Editor("S1").hasFocus());
  EXPECT_EQ(Editor("S3").Text(), "3") << "Ctrl+Tab is consumed";
  QTest::keyClick(&Editor("S1"), Qt::Key_Tab);
  EXPECT_TRUE(Editor("S1").hasFocus()) << "Tab alone stays in the editor";

  problem->SetChecking(true);
  QTest::keyClicks(&Editor("S1"), "9");
  QTest::keyClick(&Editor("S1"), Qt::Key_Return);
  EXPECT_EQ(Editor("S1").Text(), "1");
  EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(FieldControls, TheEditorIsSetUpFromTheFieldAndTheExercise) {
  struct Case {
    QString attributes;
    int solutions;
    bool commaNumbers;
  };
  const Case cases[] = {
      {"", 1, true},
      {"commanumber=\"required\"", 1, true},
      {"commanumber=\"notallowed\"", 1, false},
      {"orderedpairs=\"1\"", 1, false},
      {"allsolutions=\"1\" commanumber=\"allowed\"", 2, false},
      {"allsolutions=\"1\" commanumber=\"allowed\"", 1, true},
  };
  for (const Case& c : cases) {
    QString solutions;
    for (int i = 0; i < c.solutions; ++i) solutions += "<solution><expr>1</expr></solution>";
    Show("<field name=\"S1\" format=\"\" " + c.attributes + ">" + solutions + "</field>", {"S1"});
    EXPECT_EQ(Editor("S1").EqDocument().AllowCommaNumbers(), c.commaNumbers) << c.attributes.toStdString();
  }

  Show(Field("S1", "rule=\"numeric\" format=\"$(#,###.##)\"") + Field("S2", "rule=\"numeric\" format=\"#,###\"") +
           Field("S3", "rule=\"anyform\" format=\"$(#,###.##)\""),
       {"S1", "S2", "S3"});
  EXPECT_TRUE(Editor("S1").EqDocument().AllowDollarNumbers());
  EXPECT_TRUE(Editor("S1").EqDocument().AllowNegParens());
  for (const char* other : {"S2", "S3"}) {
    EXPECT_FALSE(Editor(other).EqDocument().AllowDollarNumbers()) << other;
    EXPECT_FALSE(Editor(other).EqDocument().AllowNegParens()) << other;
  }
  EXPECT_EQ(problem->RunningScore(), 3) << "each field's point goes to the total";

  problem = test::LoadObjects(Field("S1", "points=\"4\""));
  problem->SetCurrency(2);
  problem->SetSICommaFormatting(true);
  problem->SetSICommaChar(u'.');
  problem->SetSICommaDecimal(true);
  problem->SetAuthoring(true);
  view = std::make_unique<rt::RichView>();
  view->setStyles(problem->SharedStyleSheet());
  problem->LoadContentXML(*view, Controls({"S1"}));
  TKRVEqEditorField& editor = Editor("S1");
  EXPECT_EQ(editor.EqDocument().CurrencyType(), static_cast<TQXEqCurrency>(2));
  EXPECT_TRUE(editor.EqDocument().SIComma());
  EXPECT_EQ(editor.EqDocument().SICommaChar(), u'.');
  EXPECT_TRUE(editor.EqDocument().SICommaDecimal());
  EXPECT_FALSE(editor.isEnabled()) << "disabled in design mode";
  EXPECT_EQ(editor.FormulaFont().spec.face, problem->StyleSheet().textStyle(0).fontName);
  EXPECT_EQ(problem->RunningScore(), 4);
}

TEST_F(FieldControls, LabelsShowTheAnswersOrSayWhatIsMissing) {
  Show("<field name=\"S1\" format=\"\"/>" + Field("S2"), {"S1", "S1.response", "S1.output", "S1.correct", "S2.output"});
  EXPECT_EQ(Label("S1.response").Text(), "S1.response");
  EXPECT_EQ(Label("S1.output").Text(), "No Solution Defined");
  EXPECT_EQ(Label("S1.correct").Text(), "INVALID_INPUT_PROPERTY");
  EXPECT_EQ(Label("S2.output").Text(), "2");
  EXPECT_FALSE(Label("S2.output").isEnabled());

  FieldNamed("S1").ShowCorrectAnswer(InfoOf(&Editor("S1")));
  Refresh();
  EXPECT_EQ(Label("S1.response").Text(), "nothing");
  EXPECT_EQ(Editor("S1").Text(), "No Solution");
}

TEST_F(FieldControls, DoneFieldsShowTheCorrectAnswerOrTheResponse) {
  Show(Field("S1") + Field("S2"), {"S1", "S2"});
  Editor("S1").SetText("2");
  Editor("S2").SetText("7");
  for (const char* name : {"S1", "S2"}) {
    FieldNamed(name).CheckAnswer(InfoOf(&Editor(name)));
    FieldNamed(name).Finish(InfoOf(&Editor(name)));
  }
  Editor("S1").Clear();
  Editor("S2").Clear();
  Refresh();
  EXPECT_EQ(Editor("S1").Text(), "2") << "correct: the response";
  EXPECT_EQ(Editor("S2").Text(), "2") << "wrong: the correct answer";
}

TEST_F(FieldControls, TheBuilderShowsSolutionsInRedAndTheirErrors) {
  problem = test::LoadObjects(Field("S1", "rule=\"text\"", "nosuchname") + Field("S2", "rule=\"anyform\"", "3+4"));
  problem->SetAuthoring(true);
  view = std::make_unique<rt::RichView>();
  view->setStyles(problem->SharedStyleSheet());
  problem->LoadContentXML(*view, Controls({"S1", "S2"}));

  EXPECT_EQ(Editor("S1").Text(), "!ERROR");
  EXPECT_EQ(Editor("S1").FormulaFont().color, rtl::RGB(255, 0, 0));
  EXPECT_TRUE(Editor("S1").toolTip().contains("Error parsing: nosuchname\n\rMake sure you use quotes around text"))
      << Editor("S1").toolTip().toStdString();
  EXPECT_EQ(Editor("S2").Text(), "3+4");
  EXPECT_FALSE(Editor("S2").toolTip().contains("Error"));

  problem->SetShowNames(true);
  Refresh();
  EXPECT_EQ(Editor("S1").Text(), "nosuchname");
  EXPECT_FALSE(Editor("S1").toolTip().contains("Error"));
}

TEST_F(FieldControls, AFinishedWrongFieldShowsTheResponseOnHover) {
  Show(Field("S1") + Field("S2"), {"S1", "S2"});
  ShowWindow();
  Editor("S1").SetText("5");
  Editor("S2").SetText("2");
  for (const char* name : {"S1", "S2"}) {
    FieldNamed(name).CheckAnswer(InfoOf(&Editor(name)));
    FieldNamed(name).ShowCorrectAnswer(InfoOf(&Editor(name)));
  }
  Editor("S2").setFocus();
  QWidget* focused = QApplication::focusWidget();

  auto hover = [](QWidget& widget) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&widget, &enter);
  };
  hover(Editor("S1"));
  TfrmResponseHint* hint = Editor("S1").ResponseHint();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->pos(), Editor("S1").mapToGlobal(QPoint(5, Editor("S1").height() + 5)));
  EXPECT_EQ(hint->Formula()->Text(), "5");
  EXPECT_EQ(QApplication::focusWidget(), focused) << "the hint takes no focus";
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&Editor("S1"), &leave);
  EXPECT_FALSE(hint->isVisible());

  FieldNamed("S2").CheckAnswer(InfoOf(&Editor("S2")));  // right now
  hover(Editor("S2"));
  EXPECT_EQ(Editor("S2").ResponseHint(), nullptr);

  problem->SetProblemType(ptSocratic);
  EXPECT_FALSE(FieldNamed("S1").ShowsResponseHint());
  const QImage socratic = Grab(Editor("S1"));
  EXPECT_EQ(socratic.pixelColor(socratic.width() - 3, 2), kWrongMark) << "the mark stays";
}

TEST_F(FieldControls, TextAnswersAndErrorTextsAreWordsNotFormulas) {
  struct Case {
    const char* field;
    const char* solution;
    const char* shown;
    const char* functions;
  };
  const Case cases[] = {
      {"rule=\"text\" allsolutions=\"1\"", "'red'</expr></solution><solution><expr>'blue'", "red,blue", ""},
      {"rule=\"anyform\"", "~nosuch", "Error parsing: ~nosuch", ""},
      {"rule=\"anyform\" dispans=\"~B\"", "1", "Error parsing: ~B", ""},
      {"rule=\"anyform\"", "sin(x)+e", "sin x+e", "sin e"},  // a formula stays one
  };
  for (const Case& c : cases) {
    // B's value cannot be drawn: a text that shows it fails to expand.
    const QString failing = R"(<var name="B" type="int"><constraint><limits><limit type="ge">~Nope</limit></limits></constraint></var>)";
    Show(failing + Field("S1", c.field, c.solution), {"S1", "S1.output"});
    Editor("S1").SetText("7");
    FieldNamed("S1").CheckAnswer(InfoOf(&Editor("S1")));
    FieldNamed("S1").ShowCorrectAnswer(InfoOf(&Editor("S1")));
    Refresh();
    EXPECT_EQ(Editor("S1").Text().toStdString(), c.shown) << c.field;
    EXPECT_EQ(FunctionRuns(Editor("S1").EqDocument()), c.functions) << c.field << " in the field";
    EXPECT_EQ(FunctionRuns(Label("S1.output").EqDocument()), c.functions) << c.field << " as the correct answer";
  }

  // What the student types into a text answer is words too, while typed and after.
  Show(Field("S1", "rule=\"text\"", "'red'"), {"S1", "S1.response"});
  Editor("S1").TypeText("white");
  EXPECT_EQ(FunctionRuns(Editor("S1").EqDocument()), "");
  FieldNamed("S1").CheckAnswer(InfoOf(&Editor("S1")));
  Refresh();
  EXPECT_EQ(Label("S1.response").Text(), "white");
  EXPECT_EQ(FunctionRuns(Label("S1.response").EqDocument()), "");
}

// A solution that fails says why as the hint of whatever shows it: the field in the
// builder, the field that reveals the answer, the label of the correct answer.
TEST_F(FieldControls, AFailingSolutionSaysWhyWhereverItIsShown) {
  const QString failing =
      R"(<var name="B" type="int"><constraint><limits><limit type="ge">~Nope</limit></limits></constraint></var>)";
  struct Failure {
    const char* solution;
    const char* reason;
  };
  const Failure failures[] = {{"~nosuch*2", "Variable <nosuch> does not exist."},
                              {"~nosuch+", "invalid"}};
  enum class Place { Builder, Revealed, OutputLabel };
  for (const Failure& failure : failures) {
    for (const Place place : {Place::Builder, Place::Revealed, Place::OutputLabel}) {
      SCOPED_TRACE(testing::Message() << failure.solution << " shown at " << static_cast<int>(place));
      QWidget* shown = nullptr;
      if (place == Place::Builder) {
        problem = test::LoadObjects(Field("S1", "rule=\"anyform\"", failure.solution));
        problem->SetAuthoring(true);
        view = std::make_unique<rt::RichView>();
        view->setStyles(problem->SharedStyleSheet());
        problem->LoadContentXML(*view, Controls({"S1"}));
        shown = &Editor("S1");
      } else {
        Show(failing + Field("S1", "rule=\"anyform\"", failure.solution), {"S1", "S1.output"});
        Editor("S1").SetText("7");
        FieldNamed("S1").CheckAnswer(InfoOf(&Editor("S1")));
        FieldNamed("S1").ShowCorrectAnswer(InfoOf(&Editor("S1")));
        Refresh();
        shown = place == Place::Revealed ? static_cast<QWidget*>(&Editor("S1")) : &Label("S1.output");
      }
      const QString hint = shown->toolTip();
      EXPECT_TRUE(hint.contains(QStringLiteral("Error parsing: ") + failure.solution)) << hint.toStdString();
      EXPECT_TRUE(hint.contains(failure.reason)) << hint.toStdString();
    }
  }
}

TEST_F(FieldControls, TheBuilderShowsTextSolutionsAsWords) {
  problem = test::LoadObjects(Field("S1", "rule=\"text\" allsolutions=\"1\"", "'red'</expr></solution><solution><expr>'blue'"));
  problem->SetAuthoring(true);
  view = std::make_unique<rt::RichView>();
  view->setStyles(problem->SharedStyleSheet());
  problem->LoadContentXML(*view, Controls({"S1"}));
  EXPECT_EQ(Editor("S1").Text(), "red,blue");
  EXPECT_EQ(FunctionRuns(Editor("S1").EqDocument()), "");
}

TEST_F(FieldControls, ALabelWhoseTextDoesNotParseSaysSo) {
  Show("<field name=\"S1\" format=\"\" dispans=\"@DIV{1\"><solution><expr>1</expr></solution></field>", {"S1.output"});
  EXPECT_EQ(Label("S1.output").DisplayText(), "!ERROR");
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_TRUE(presenter.messages()[0].text.startsWith("Error parsing expression:@DIV{1\r\n"));
}

}  // namespace
}  // namespace krv
