/*
 * Checks formulas and math images as objects of a problem: what is read from and written to the
 * XML, and which control an object shows in a text view. A typical test loads or creates objects,
 * gets the control through show(), and then looks at the control and at the object behind it. The
 * control depends on the state of the problem and the view at that moment, so flags and server
 * answers are set before show(). Math images ask a local HTTP stub in place of a math server.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <gtest/gtest.h>

#include "document/control_info.h"
#include "document/fake_objects.h"
#include "document/inline_formula_switch.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/reference_expansion.h"
#include "document/step.h"
#include "equation/formula_object.h"
#include "equation/inline_formula_editor.h"
#include "equation/input_box.h"
#include "equation/math_image.h"
#include "equation/math_image_control.h"
#include "platform/richtext/rich_edit.h"
#include "platform/ui/scripted_presenter.h"
#include "support/loopback_http_stub.h"

namespace krv {
namespace {

QByteArray exercise(const QString& objects) {
  return ("<?xml version=\"1.0\"?><krv version=\"1.0\"><objects>" + objects + "</objects></krv>").toUtf8();
}

// A variable fixed at one value.
QString fixedVariable(const QString& name, int value) {
  // arg() replaces both places marked %2, so the lower and the upper limit are equal and one value
  // remains possible.
  return QString("<var name=\"%1\" type=\"int\"><constraint><limits><limit type=\"ge\">%2</limit>"
                 "<limit type=\"le\">%2</limit></limits></constraint></var>")
      .arg(name)
      .arg(value);
}

// An answer object whose control is a formula editor, or a label when `editor` is false.
class BoxedAnswer : public FakePropertyObject {
 public:
  explicit BoxedAnswer(bool editor) : FakePropertyObject(ObjectKind::InputField, "field"), editor_(editor) {}
  QWidget* NewControl(rt::RichView&, const QStringList&, const QString&) override {
    if (!editor_) return new QLabel(Name());
    auto* control = new TKRVEqEditor;
    control->SetAutoSize(true);
    control->SetText("@DIV{1;2}");
    return control;
  }

 private:
  bool editor_;
};

// Holds one problem, a view that uses its styles and a scripted presenter. The scope refers to the
// presenter and is declared after it, so it is destroyed first.
struct FormulaObjects : testing::Test {
  FormulaObjects() {
    view.setStyles(problem.SharedStyleSheet());
    view.resize(600, 300);
  }
  void load(const QString& objects) { problem.LoadFromBytes(exercise(objects)); }
  QString saved() { return QString::fromUtf8(problem.SaveToBytes()); }
  // The control of the object, made and refreshed as a control item does.
  QWidget* show(const QString& name, rt::RichView& target) {
    QWidget* control = problem.CreateObjectControlFor(target, name);
    int offset = 0;
    if (TKRVNamedObject* object = problem.FindObject(name)) object->RefreshControl(target, control, offset);
    return control;
  }
  QWidget* show(const QString& name) { return show(name, view); }
  template <typename Object>
  Object& object(const QString& name) {
    // The cast is to a reference, so an object of another class throws std::bad_cast and fails the
    // test.
    return dynamic_cast<Object&>(*problem.FindObject(name));
  }

  TKRVProblem problem;
  rt::RichView view;
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
};

TEST_F(FormulaObjects, FormulaXml) {
  // A missing dofunc reads as off, "yes" and "1" both as on, and EXPR counts as expr. The unknown
  // element is logged and kept on saving, while the processing instruction is logged and not
  // written back.
  load("<formula name=\"F1\"><expr>a+b</expr><junk/><?note x?></formula>"
       "<formula name=\"F2\" dofunc=\"yes\" commanumbers=\"1\"><EXPR>1,000</EXPR></formula>");
  EXPECT_FALSE(object<TKRVFormula>("F1").InterpretFunctions());
  EXPECT_EQ(object<TKRVFormula>("F1").Markup(), "a+b");
  EXPECT_TRUE(object<TKRVFormula>("F2").InterpretFunctions());
  EXPECT_TRUE(object<TKRVFormula>("F2").CommaNumbers());
  EXPECT_EQ(object<TKRVFormula>("F2").Markup(), "1,000");
  EXPECT_TRUE(problem.ParseLog()->join('\n').contains("<?note x?>")) << problem.ParseLog()->join('\n').toStdString();
  EXPECT_TRUE(problem.ParseLog()->join('\n').contains(R"(Unknown element <junk> in formula "F1": it is saved as written)"))
      << problem.ParseLog()->join('\n').toStdString();

  auto& fresh = dynamic_cast<TKRVFormula&>(*problem.NewFormula("F3"));
  // A formula made by NewFormula() interprets functions, unlike one loaded without the attribute,
  // so saving has to write the flag out.
  EXPECT_TRUE(fresh.InterpretFunctions());
  fresh.SetMarkup("x<y");
  const QString text = saved();
  EXPECT_TRUE(text.contains("<formula name=\"F1\"><expr>a+b</expr><junk/></formula>")) << text.toStdString();
  EXPECT_TRUE(text.contains("<formula name=\"F2\" dofunc=\"1\" commanumbers=\"1\">")) << text.toStdString();
  EXPECT_TRUE(text.contains("<formula name=\"F3\" dofunc=\"1\">")) << text.toStdString();
  EXPECT_TRUE(text.contains("<expr>x&lt;y</expr>")) << text.toStdString();
}

TEST_F(FormulaObjects, AFormulaShowsItsExpandedMarkupOrWhyItCannot) {
  load(fixedVariable("A", 3) + "<formula name=\"F1\" dofunc=\"1\"><expr>~A x^{2}</expr></formula>"
                               "<formula name=\"F2\"><expr>@DIV{~A</expr></formula>");
  auto* label = dynamic_cast<TKRVEqLabel*>(show("F1"));
  ASSERT_TRUE(label);
  // The variable A is fixed at 3, so the reference expands to a known value and the shown markup
  // starts with "3".
  EXPECT_EQ(label->EqDocument().Markup(), problem.ExpandTextEx("~A x^{2}", efEquations));
  EXPECT_TRUE(label->EqDocument().Markup().startsWith("3")) << label->EqDocument().Markup().toStdString();
  EXPECT_TRUE(label->EqDocument().InterpretFunctions());
  EXPECT_TRUE(label->Transparent());
  EXPECT_FALSE(label->isEnabled());
  EXPECT_EQ(label->size(), label->ContentSize());

  auto* broken = dynamic_cast<TKRVEqLabel*>(show("F2"));
  ASSERT_TRUE(broken);
  // The error stands in the control and its reason in the tooltip; the markup of the object stays
  // as the author wrote it.
  EXPECT_EQ(broken->EqDocument().Markup(), "!!ERROR");
  EXPECT_TRUE(broken->toolTip().contains("Error in expression")) << broken->toolTip().toStdString();
  EXPECT_EQ(object<TKRVFormula>("F2").Markup(), "@DIV{~A");

  // With both flags set the label shows the raw markup, reference included, on a coloured ground
  // instead of a transparent one.
  problem.SetBuilderOwned(true);
  problem.SetShowNames(true);
  auto* named = dynamic_cast<TKRVEqLabel*>(show("F1"));
  ASSERT_TRUE(named);
  EXPECT_EQ(named->EqDocument().Markup(), "~A x^{2}");
  EXPECT_FALSE(named->Transparent());
  EXPECT_EQ(named->Color(), QColor(210, 230, 255));
  EXPECT_GE(named->minimumWidth(), 4);
  EXPECT_GE(named->minimumHeight(), 10);
}

TEST_F(FormulaObjects, InputBoxesHoldTheAnswerControlsOnTheBaseline) {
  addFake<BoxedAnswer>(problem, ObjectKind::InputField, "S1", true);
  addFake<BoxedAnswer>(problem, ObjectKind::InputField, "S2", false);
  problem.NewFormula("F1");
  // Both spellings of the command make a box, so the formula has two, numbered from the left.
  object<TKRVFormula>("F1").SetMarkup("x = @input{S1} + @INPUT{S2}");

  auto* editor = dynamic_cast<TKRVEqEditor*>(show("F1"));
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->ReadOnly());
  TQXEqDocument& document = editor->EqDocument();
  ASSERT_EQ(document.ObjectCount(), 2);
  auto* answer = dynamic_cast<TKRVEqEditor*>(document.Objects(0)->Control());
  ASSERT_TRUE(answer);
  EXPECT_EQ(problem.ObjectManager().FindControlInfo(answer)->object, problem.FindObject("S1"));
  // The answer sits with its baseline on that of the formula: the box reaches below the line by
  // the descent of the control, hence the minus sign.
  EXPECT_EQ(document.Objects(0)->BaselineOffset(), -answer->Descent());
  // S2 gives a QLabel and not a formula editor, so its box exists but holds no control.
  EXPECT_EQ(document.Objects(1)->Control(), nullptr);
  EXPECT_EQ(editor->size(), QSize(document.Width() + 2 * editor->Inset(), document.Height() + 2 * editor->Inset()));
}

// The inline editor shows the markup itself: what the author types keeps the "~"
// references, never their values of the moment.
TEST_F(FormulaObjects, InTheBuildersEditorAFormulaIsEditedInPlace) {
  load(fixedVariable("A", 3) + "<formula name=\"F1\" dofunc=\"1\"><expr>~A x</expr></formula>");
  problem.SetBuilderOwned(true);
  rt::RichEdit edit;
  edit.setStyles(problem.SharedStyleSheet());
  // The switch belongs to a view, not to the problem: before it is set this view gets another kind
  // of control, and the fixture's view stays without it afterwards.
  EXPECT_FALSE(dynamic_cast<TKRVInlineEqEditor*>(show("F1", edit)));
  SetInlineFormulas(edit, true);
  EXPECT_FALSE(InlineFormulas(view));
  auto* editor = dynamic_cast<TKRVInlineEqEditor*>(show("F1", edit));
  ASSERT_TRUE(editor);
  EXPECT_FALSE(editor->ReadOnly());
  EXPECT_EQ(editor->background(), QColor(Qt::white));

  // Sent by hand, so that the test needs no active window.
  QFocusEvent in(QEvent::FocusIn);
  QCoreApplication::sendEvent(editor, &in);
  EXPECT_TRUE(editor->Editing());
  EXPECT_EQ(editor->background(), QColor(255, 251, 240));
  EXPECT_EQ(editor->bevel().light, QColor(128, 128, 128));
  EXPECT_EQ(editor->bevel().shadow, QColor(128, 128, 128));
  // One place before the end, so "+1" goes in front of the last item and the reference at the
  // start stays untouched.
  editor->SetCaret(&editor->EqDocument(), editor->EqDocument().CaretCount() - 1);
  editor->TypeText("+1");
  // Read while the editor still has the focus: the typed text has reached the object without
  // waiting for FocusOut.
  EXPECT_EQ(object<TKRVFormula>("F1").Markup(), editor->Text());
  EXPECT_TRUE(object<TKRVFormula>("F1").Markup().startsWith("~A")) << editor->Text().toStdString();
  EXPECT_TRUE(object<TKRVFormula>("F1").Markup().contains("+1")) << editor->Text().toStdString();

  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(editor, &out);
  EXPECT_FALSE(editor->Editing());
  EXPECT_EQ(editor->background(), QColor(Qt::white));
}

TEST_F(FormulaObjects, MathImageXml) {
  // Saving writes the attributes in an order of its own and turns "on" into "1". Attributes that
  // were not given are left out, apart from expr, which M2 gets empty.
  load("<mathimage name=\"M1\" expr=\"Plot[x]\" plot=\"1\" plotheight=\"200\" offset=\"-3\" eval=\"on\"/>"
       "<mathimage name=\"M2\" forceimage=\"1\" plotwidth=\"50\"/>");
  const TKRVMathImage& m1 = object<TKRVMathImage>("M1");
  EXPECT_TRUE(m1.Plot());
  EXPECT_TRUE(m1.Evaluate());
  EXPECT_EQ(m1.PlotHeight(), 200);
  EXPECT_EQ(m1.Offset(), -3);
  const QString text = saved();
  EXPECT_TRUE(text.contains("<mathimage name=\"M1\" eval=\"1\" plot=\"1\" offset=\"-3\" plotheight=\"200\" "
                            "expr=\"Plot[x]\"/>"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("<mathimage name=\"M2\" plotwidth=\"50\" forceimage=\"1\" expr=\"\"/>"))
      << text.toStdString();
}

// Adds a math server that runs inside the test: a test sets the reply on stub, and the recorded
// requests show what was sent. The picture bytes serve as the body of a plot answer.
struct MathImages : FormulaObjects {
  MathImages() {
    problem.SetMathServerPath(stub.url("/mathserver/MathServ"));
    QFile gif(QStringLiteral(KRV_SOURCE_DIR "/tests/document/data/white_background.gif"));
    EXPECT_TRUE(gif.open(QIODevice::ReadOnly));
    gifBytes = gif.readAll();
  }
  QStringList targets() const {
    QStringList list;
    for (const auto& request : stub.requests()) list << QString::fromUtf8(request.target);
    return list;
  }
  test::LoopbackHttpStub stub;
  QByteArray gifBytes;
};

TEST_F(MathImages, ATextAnswerIsTypesetWithoutItsHolds) {
  load("<mathimage name=\"M1\" expr=\"x^2\"/>");
  // Set before show(), which sends the one request.
  stub.answerText("HoldForm[x^2]+1");
  auto* control = dynamic_cast<TMathImageControl*>(show("M1"));
  ASSERT_TRUE(control);
  ASSERT_EQ(stub.requests().size(), 1);
  // Decoded, %5B, %5E and %5D are "[", "^" and "]": the expression goes out wrapped in HoldForm.
  EXPECT_TRUE(targets()[0].startsWith("/mathserver/MathServ?expr=HoldForm%5Bx%5E2%5D")) << targets()[0].toStdString();
  // A hold in the answer becomes a pair of brackets before the text is turned into markup.
  EXPECT_EQ(control->EqDocument().Markup(), problem.MathResultToMarkup("(x^2)+1"));
  EXPECT_FALSE(control->Image());
}

TEST_F(MathImages, APlotIsAPictureOnItsOffset) {
  load("<mathimage name=\"M1\" expr=\"Plot[x,{x,0,1}]\" plot=\"1\" offset=\"4\"/>");
  stub.reply.headers = {{"Content-Type", "image/gif"}};
  stub.reply.body = gifBytes;
  auto* control = dynamic_cast<TMathImageControl*>(show("M1"));
  ASSERT_TRUE(control);
  ASSERT_EQ(stub.requests().size(), 1);
  EXPECT_TRUE(targets()[0].contains("?plot=")) << targets()[0].toStdString();
  ASSERT_TRUE(control->Image());
  EXPECT_EQ(control->size(), control->Image()->size());
  // An offset of 4 lifts the picture above the baseline, so its descent is negative.
  EXPECT_EQ(control->hostedDescent(), -4);
}

TEST_F(MathImages, AFailedPictureSaysSoAndLogsTheRequest) {
  load("<mathimage name=\"M1\" expr=\"x+1\" forceimage=\"1\"/>");
  // One failed request is final and is not repeated. The control shows the error, and the log
  // names the image and ends with the syntax sent.
  stub.reply.status = 404;
  auto* control = dynamic_cast<TMathImageControl*>(show("M1"));
  ASSERT_TRUE(control);
  EXPECT_EQ(stub.requests().size(), 1);
  EXPECT_EQ(control->DisplayText(), "!!Error getting image from MathServer");
  const QString log = problem.ActivityLog().join('\n');
  EXPECT_TRUE(log.contains("MathImage M1 received an error sending the following syntax:\n")) << log.toStdString();
  EXPECT_TRUE(problem.ActivityLog().last().endsWith("x+1")) << log.toStdString();
}

// The sample's window as the student sees it, and in the builder's editor with its
// formulas edited in place; both written as pictures to look at.
TEST(FormulaSample, TheWindowOfTheSampleRendersToAPicture) {
  // The first pass draws the student's view, the second the builder's; each has a problem and a
  // presenter of its own, so nothing carries over.
  for (const bool builder : {false, true}) {
    TKRVProblem problem;
    ui::ScriptedPresenter presenter;
    ui::PresenterScope scope{presenter};
    // The path stays on this machine, so drawing the sample asks no outside server.
    problem.SetMathServerPath(QStringLiteral("http://127.0.0.1:9/none"));
    problem.LoadFromFile(QStringLiteral(KRV_SOURCE_DIR "/examples/formulas.krvex"));
    problem.SetBuilderOwned(builder);
    auto* step = dynamic_cast<TKRVStep*>(problem.FindElement("Q1"));
    ASSERT_TRUE(step);
    rt::RichEdit view;
    view.setReadOnly(!builder);
    // Set before LoadContentXML(), because the kind of control is chosen when the control is made.
    SetInlineFormulas(view, builder);
    view.setStyles(problem.SharedStyleSheet());
    view.resize(640, 320);
    problem.LoadContentXML(view, step->Content());
    view.show();
    view.format();
    const QImage picture = view.grab().toImage();
    const QString name = builder ? "formulas-builder.png" : "formulas-window.png";
    EXPECT_TRUE(picture.save(QDir(QStringLiteral(KRV_BINARY_DIR)).filePath(name)));
    // A lower bound catches an empty or collapsed layout without tying the test to the exact
    // height of the fonts.
    EXPECT_GT(view.documentHeight(), 100);
  }
}

}  // namespace
}  // namespace krv
