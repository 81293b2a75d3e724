#include "builder/problem_edit.h"

#include "builder_objects.h"
#include "chart_dialog_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <gtest/gtest.h>

#include "support/answered_on_graph.h"
#include "support/double_click.h"
#include "support/write_package.h"

#include "answers/mult_choice_control.h"
#include "builder/exercise_package.h"
#include "builder/feedback_store.h"
#include "builder/number_line_dialog.h"
#include "charts/bar_chart.h"
#include "charts/number_line.h"
#include "charts/pie_chart.h"
#include "charts/xy_graph.h"
#include "document/answer_graphs.h"
#include "document/content_hooks.h"
#include "document/err_label.h"
#include "document/frame_host_widget.h"
#include "document/krv_rich_view_edit.h"
#include "document/message.h"
#include "document/named_object.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "document/reference_rename.h"
#include "document/step.h"
#include "document/window_manager.h"
#include "equation/rv_items.h"
#include "equation/tool_palette.h"
#include "figure/figure.h"
#include "figure/figure_editor.h"
#include "platform/richtext/control_item.h"
#include "platform/richtext/rich_doc.h"
#include "platform/ui/scripted_presenter.h"
#include "platform/zip/zip_reader.h"

namespace krv {
namespace {

const QString kSample = QStringLiteral(KRV_SOURCE_DIR "/examples/sample.krvex");

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

// The control items of an editor, in text order.
std::vector<rt::ControlItem*> ControlItems(rt::RichView& view) {
  std::vector<rt::ControlItem*> items;
  view.document().forEachControlItem([&](rt::ControlItem& item) {
    items.push_back(&item);
    return true;
  });
  return items;
}

int IndexOfControl(rt::RichView& view, const QString& name) {
  for (rt::ControlItem* item : ControlItems(view)) {
    if (item->text == name) return view.document().indexOf(item);
  }
  return -1;
}

// A dialog entry that records its calls and answers as told.
struct FakeDialog {
  ObjectKind kind;
  bool answer = true;
  std::function<void(TKRVProblem&, TKRVNamedObject*)> work;
  QStringList calls;
  ObjectDialogEntry previous;

  explicit FakeDialog(ObjectKind k, bool a = true) : kind(k), answer(a), previous(ObjectDialogOf(k)) {
    RegisterObjectDialog(kind, [this](TKRVProblem& problem, AuthoringSurface*, TKRVNamedObject* object) {
      calls << (object ? object->Name() : QStringLiteral("new"));
      if (work) work(problem, object);
      return answer;
    });
  }
  ~FakeDialog() { RegisterObjectDialog(kind, previous); }
};

class SurfaceTest : public ExerciseObjectsTest {
 protected:
  void Load(const QByteArray& bytes, const QString& name = QStringLiteral("exercise.krvex")) {
    surface.LoadFromFile(WriteFile(dir, name, bytes));
  }
  TKRVRichViewEdit& Editor(int index = 0) { return *surface.FrameEditors().at(index); }
  TKRVProblem& Problem() { return *surface.Problem(); }

  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  QTemporaryDir dir;
  TfrmProblemEdit surface;
};

// ---- Change detection ----

// An object whose element cannot be written.
class UnwritableObject : public TKRVNamedObject {
 public:
  UnwritableObject() : TKRVNamedObject(ObjectKind::Timeline, QStringLiteral("Timeline")) {}
  void WriteXML(xml::Element) override { throw KrvError("The disk is full"); }
};

TEST_F(SurfaceTest, ChangesCountAgainstTheLastLoadOrSave) {
  surface.LoadFromFile(kSample);
  const QString copy = dir.filePath("copy.krvex");
  surface.SaveToFile(copy);
  EXPECT_FALSE(surface.IsModified());
  surface.LoadFromFile(copy);
  EXPECT_TRUE(surface.Loaded());
  EXPECT_FALSE(surface.IsModified());

  Editor().insertText(QStringLiteral("x"));
  EXPECT_TRUE(surface.IsModified());
  Editor().undo();
  EXPECT_FALSE(surface.IsModified());

  const ObjectFactory previous = ObjectFactoryOf(ObjectKind::Timeline);
  RegisterObjectFactory(ObjectKind::Timeline, [] { return std::make_unique<UnwritableObject>(); });
  Problem().ObjectManager().NewObject(ObjectKind::Timeline, QStringLiteral("T1"));
  RegisterObjectFactory(ObjectKind::Timeline, previous);
  EXPECT_TRUE(surface.IsModified());  // a failed write is no proof of "unchanged"
  surface.TakeSnapshot();
  EXPECT_TRUE(surface.IsModified());  // nor is a failed snapshot
}

// ---- Packages ----

using test::WritePackage;

TEST_F(SurfaceTest, APackageLoadsTheFirstExerciseItsManifestNames) {
  QFile sample(kSample);
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  const QByteArray a = sample.readAll();
  const QByteArray b = EditingExercise({});
  const QByteArray manifest =
      R"(<corvpackage type="QXX"><media/><file type="krvex" name="a.krvex"/><file type="krvex" name="b.krvex"/></corvpackage>)";
  surface.LoadFromFile(WritePackage(dir, {{"_manifest.xml", manifest}, {"a.krvex", a}, {"b.krvex", b}}));
  EXPECT_TRUE(surface.Loaded());
  EXPECT_EQ(surface.PackageMember(), "a.krvex");
  EXPECT_EQ(Problem().PackageMember(), "a.krvex");
  EXPECT_NE(Problem().FindObject("S1"), nullptr);
  EXPECT_FALSE(surface.IsModified());

  surface.LoadFromFile(QStringLiteral(KRV_SOURCE_DIR "/examples/package.zip"));
  EXPECT_EQ(surface.PackageMember(), "sample.krvex");

  // Without a "krvex" file the zip itself is read as exercise XML, which fails.
  const QByteArray noExercise = R"(<corvpackage type="qxx"><file type="media" name="a.krvex"/></corvpackage>)";
  const QString package = WritePackage(dir, {{"_manifest.xml", noExercise}, {"a.krvex", a}});
  EXPECT_ANY_THROW(surface.LoadFromFile(package));
  EXPECT_FALSE(surface.Loaded());
  EXPECT_TRUE(surface.PackageMember().isEmpty());
}

TEST_F(SurfaceTest, APackageMemberOverTheLimitIsNotRead) {
  const QByteArray manifest = R"(<corvpackage type="qxx"><file type="krvex" name="big.krvex"/></corvpackage>)";
  const QByteArray zeros(100 * 1024 * 1024, '\0');
  const QString package = WritePackage(dir, {{"_manifest.xml", manifest}, {"big.krvex", zeros}});
  try {
    surface.LoadFromFile(package);
    FAIL() << "a 100 MB member was read";
  } catch (const zip::MemberTooLarge& error) {
    EXPECT_EQ(error.message(), "The package member \"big.krvex\" is too large.");
  }
  EXPECT_FALSE(surface.Loaded());
}

// ---- Inserting ----

TEST_F(SurfaceTest, AnEssayNeverJoinsOtherAnswerObjects) {
  surface.LoadFromFile(QStringLiteral(KRV_SOURCE_DIR "/examples/essay.krvex"));
  FakeDialog field(ObjectKind::InputField);
  const QByteArray before = Problem().SaveToBytes();
  EXPECT_FALSE(surface.InsertObject(ObjectKind::InputField, &Editor()));
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].messageKind, ui::MessageKind::Warning);
  EXPECT_EQ(presenter.messages()[0].text, "You may not combine an essay answer with other answer types.");
  EXPECT_TRUE(field.calls.isEmpty());
  EXPECT_EQ(Problem().SaveToBytes(), before);

  // Answer objects the author deleted (kept only for undo) do not count.
  Load(EditingExercise(R"(<field name="S1"/><multchoice name="M1"/>)"));
  EXPECT_FALSE(surface.CanInsertClass(ObjectKind::Essay));
  Problem().FindObject("S1")->SetRemoved(true);
  Problem().FindObject("M1")->SetRemoved(true);
  FakeDialog essay(ObjectKind::Essay);
  essay.work = [](TKRVProblem& problem, TKRVNamedObject*) { problem.NewEssay(); };
  EXPECT_TRUE(surface.InsertObject(ObjectKind::Essay, &Editor()));
  EXPECT_GE(IndexOfControl(Editor(), "ES1"), 0);
}

// Draws a line in the Figure Editor and clicks its OK.
int DrawAFigure(QDialog& dialog) {
  auto& editor = dynamic_cast<fig::TfrmFigureEdit&>(dialog);
  editor.show();
  editor.PaletteKey(Qt::Key_L, Qt::NoModifier);
  editor.MouseDown(Qt::LeftButton, Qt::NoModifier, 20, 20);
  editor.MouseMove(Qt::NoModifier, 120, 80);
  editor.MouseUp(Qt::LeftButton, Qt::NoModifier, 120, 80);
  QTest::mouseClick(editor.btnOK, Qt::LeftButton);
  return editor.result();
}

TEST_F(SurfaceTest, AFigureIsDrawnInTheFigureEditorAndPlaced) {
  Load(EditingExercise({}, "x"));
  presenter.answerDialog(DrawAFigure);
  ASSERT_TRUE(surface.InsertObject(ObjectKind::Figure, &Editor()));
  EXPECT_GE(IndexOfControl(Editor(), "FIG1"), 0);
  auto* figure = dynamic_cast<fig::TKRVFigure*>(Problem().FindObject("FIG1"));
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->ElementCount(), 1);
}

// Clicks the Number Line dialog's Next until it reads Save, then Save.
int SaveANumberLine(QDialog& dialog) {
  auto& line = dynamic_cast<TdlgNumberLine&>(dialog);
  line.show();
  chart_dialog_test::Activate(line);
  for (int page = 0; page < 4 && line.isVisible(); ++page) QTest::mouseClick(line.btnOK1, Qt::LeftButton);
  return line.result();
}

// An object inserted at the foot of what the frame shows pushes the caret out of view:
// the frame scrolls to the caret after it.
TEST_F(SurfaceTest, ANewObjectIsScrolledIntoView) {
  const struct {
    ObjectKind kind;
    int (*dialog)(QDialog&);
  } cases[] = {{ObjectKind::Figure, DrawAFigure}, {ObjectKind::NumberLine, SaveANumberLine}};
  QStringList lines;
  for (int line = 1; line <= 30; ++line) lines << QStringLiteral("line %1").arg(line);
  for (const auto& entry : cases) {
    SCOPED_TRACE(static_cast<int>(entry.kind));
    Load(EditingExercise({}, lines.join(QStringLiteral("</text><text>"))));
    surface.resize(600, 260);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    TKRVRichViewEdit& editor = Editor();
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, QPoint(40, editor.viewport()->height() - 10));
    ASSERT_EQ(editor.scrollPos(), 0);
    presenter.answerDialog(entry.dialog);
    ASSERT_TRUE(surface.InsertObject(entry.kind, &editor)) << ui::describe(presenter.records().last()).toStdString();
    const QRect caret = editor.caretRect();
    EXPECT_GE(caret.top(), editor.scrollPos());
    EXPECT_LE(caret.bottom(), editor.scrollPos() + editor.viewport()->height());
  }
}

TEST_F(SurfaceTest, AMultipleChoiceIsPlacedWithoutADialog) {
  Load(EditingExercise({}));
  FakeDialog dialog(ObjectKind::MultChoice);
  ASSERT_TRUE(surface.InsertObject(ObjectKind::MultChoice, &Editor()));
  ASSERT_TRUE(surface.InsertObject(ObjectKind::MultChoice, &Editor()));
  EXPECT_TRUE(dialog.calls.isEmpty());
  const std::vector<rt::ControlItem*> items = ControlItems(Editor());
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->text, "M1");
  EXPECT_EQ(items[1]->text, "M2");
  EXPECT_NE(dynamic_cast<TKRVMCControl*>(items[0]->widget()), nullptr);
  surface.show();
  Editor().format();
  EXPECT_TRUE(items[0]->widget()->isVisible());  // the new control shows at once
  EXPECT_NE(dynamic_cast<TKRVRVControlItemInfo*>(items[0]), nullptr);
  EXPECT_TRUE(surface.IsModified());
}

// The text of a view's document, its text items joined.
QString TextOf(rt::RichView& view) {
  QString text;
  for (int i = 0; i < view.document().count(); ++i) text += view.document().item(i).text;
  return text;
}

// What the author types right after placing an object goes where the insertion left the
// caret: into a new multiple choice's first choice, else into the text after the object.
TEST_F(SurfaceTest, TypingRightAfterAnInsertGoesWhereTheInsertLeftTheCaret) {
  const struct {
    ObjectKind kind;
    int (*dialog)(QDialog&);
    bool intoFirstChoice;
  } cases[] = {{ObjectKind::MultChoice, nullptr, true},
               {ObjectKind::TrueFalse, nullptr, false},
               {ObjectKind::Figure, DrawAFigure, false},
               {ObjectKind::NumberLine, SaveANumberLine, false}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(static_cast<int>(entry.kind));
    Load(EditingExercise({}, "Pick one: "));
    surface.show();
    surface.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&surface));
    TKRVRichViewEdit& editor = Editor();
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    if (entry.dialog) presenter.answerDialog(entry.dialog);
    ASSERT_TRUE(surface.InsertObject(entry.kind, &editor));
    // Where the window's keys go once it is active again.
    QWidget* focused = surface.window()->focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, "Paris");
    const std::vector<rt::ControlItem*> items = ControlItems(editor);
    ASSERT_EQ(items.size(), 1u);
    auto* choices = dynamic_cast<TKRVMCControl*>(items[0]->widget());
    if (entry.intoFirstChoice) {
      ASSERT_NE(choices, nullptr);
      EXPECT_TRUE(TextOf(*choices->GetAnswerPanel(0).View()).contains("Paris"));
      EXPECT_FALSE(TextOf(editor).contains("Paris"));
    } else {
      EXPECT_TRUE(TextOf(editor).endsWith("Paris")) << TextOf(editor).toStdString();
    }
    surface.hide();
  }
}

TEST_F(SurfaceTest, ACancelledDialogLeavesNothing) {
  Load(EditingExercise({}));
  FakeDialog field(ObjectKind::InputField, false);
  // As a real entry does: makes the object, then removes it on Cancel.
  field.work = [](TKRVProblem& problem, TKRVNamedObject*) {
    problem.NewInputField();
    problem.ObjectManager().DeleteObject(QStringLiteral("S1"));
  };
  const QByteArray before = Problem().SaveToBytes();
  const int objects = Problem().ObjectManager().ObjectCount();
  EXPECT_FALSE(surface.InsertObject(ObjectKind::InputField, &Editor()));
  EXPECT_EQ(field.calls, QStringList{"new"});
  EXPECT_EQ(Problem().ObjectManager().ObjectCount(), objects);
  EXPECT_EQ(Problem().SaveToBytes(), before);

  // A kind without a dialog gets the information box.
  FakeDialog none(ObjectKind::PieChart);
  RegisterObjectDialog(ObjectKind::PieChart, {});
  EXPECT_FALSE(surface.InsertObject(ObjectKind::PieChart, &Editor()));
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text,
            "This object is not available for editing.\n\rVisit the Help section for more information.");
}

// ---- Editing placed objects ----

TEST_F(SurfaceTest, AMathVariableIsNotAvailableForEditing) {
  Load(EditingExercise(R"(<var name="V1" type="math"/>)", "x"));
  ASSERT_TRUE(surface.InsertObjectReference("V1", &Editor()));
  FakeDialog variable(ObjectKind::Variable);
  EXPECT_FALSE(surface.EditObjectAt(Editor(), IndexOfControl(Editor(), "V1")));
  EXPECT_TRUE(variable.calls.isEmpty());
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].messageKind, ui::MessageKind::Information);
  EXPECT_EQ(presenter.messages()[0].text,
            "This object is not available for editing.\n\rVisit the Help section for more information.");
}

TEST_F(SurfaceTest, DoubleClickOpensThePlacedObjectsDialogOnly) {
  Load(EditingExercise(R"(<var name="V1" type="int"><constraint><limits><limit type="ge">3</limit><limit type="le">9</limit></limits></constraint></var>)",
                "Some text "));
  surface.show();
  TKRVRichViewEdit& editor = Editor();
  editor.setFocus();
  editor.setSelection({&editor.document().item(0), 10}, {&editor.document().item(0), 10});
  ASSERT_TRUE(surface.InsertObjectReference("V1", &editor));
  ASSERT_TRUE(surface.InsertObjectReference("S9", &editor));  // not there yet: an error label
  editor.format();
  FakeDialog variable(ObjectKind::Variable);
  variable.work = [](TKRVProblem& problem, TKRVNamedObject*) { problem.NewInputField(QStringLiteral("S9")); };

  // On a character: nothing opens; the editor's own selection stands.
  const QRect text = editor.itemRect(&editor.document().item(0));
  const QPoint onText = text.topLeft() + QPoint(4, text.height() / 2) - editor.toDocument({});
  test::doubleClick(editor.viewport(), onText);
  EXPECT_TRUE(variable.calls.isEmpty());
  EXPECT_TRUE(editor.hasSelection());
  EXPECT_EQ(editor.selectedText(), "Some");

  // On the variable's control: its dialog, then the labels of what now exists are replaced.
  rt::ControlItem& item = *ControlItems(editor)[0];
  const QRect box = editor.itemRect(&item);
  test::doubleClick(editor.viewport(), box.center() - editor.toDocument({}));
  EXPECT_EQ(variable.calls, QStringList{"V1"});
  EXPECT_EQ(dynamic_cast<TErrLabel*>(ControlItems(editor)[1]->widget()), nullptr);
  EXPECT_TRUE(editor.hasSelection());
  EXPECT_EQ(editor.selectedItems(), std::vector<rt::Item*>{&item});
}

TEST_F(SurfaceTest, DoubleClickOnAControlInATableCellOpensItsDialog) {
  const QString table =
      R"(</text><table rows="1" cols="2" cellpadding="4"><row><cell><text>Width</text></cell>)"
      R"(<cell><control name="V1"/></cell></row></table><text>)";
  Load(EditingExercise(R"(<var name="V1" type="int"><constraint><limits><limit type="ge">3</limit><limit type="le">9</limit></limits></constraint></var><var name="V2" type="int"/>)",
                table));
  surface.show();
  TKRVRichViewEdit& editor = Editor();
  editor.format();
  QWidget* control = nullptr;
  for (rt::ControlItem* item : ControlItems(editor)) {
    if (item->text == "V1") control = item->widget();
  }
  ASSERT_NE(control, nullptr);
  FakeDialog variable(ObjectKind::Variable);
  test::doubleClick(editor.viewport(), control->mapTo(editor.viewport(), control->rect().center()));
  EXPECT_EQ(variable.calls, QStringList{"V1"});
}

// After a chart dialog's OK the placed control redraws as the preview shows it: what
// cannot be drawn truly gives way to "!ERROR" with the reason, never the old picture;
// mended, the chart is drawn again. Rows: every chart kind, a fault its dialog let through.
TEST_F(SurfaceTest, AChartMadeFaultyByItsDialogShowsErrorOnTheSurfaceUntilMended) {
  struct Row {
    const char* kind;
    QString object;
    ObjectKind objectKind;
    std::function<void(TKRVNamedObject&, bool faulty)> set;
    const char* reason;
  };
  const std::vector<Row> rows = {
      {"xy graph tick spacing",
       R"(<xygraph name="X1"><xaxis min="-5" max="5" tickspacing="1"/><yaxis min="-5" max="5" tickspacing="1"/></xygraph>)",
       ObjectKind::XYGraph,
       [](TKRVNamedObject& o, bool faulty) { static_cast<TKRVXYGraph&>(o).XAxis.TickSpacing.SetText(faulty ? "abc" : "1"); },
       "setting x tick spacing"},
      {"number line range", R"(<numberline name="X1"><axis min="-10" max="10" tickspacing="1"/></numberline>)",
       ObjectKind::NumberLine,
       [](TKRVNamedObject& o, bool faulty) { static_cast<TKRVNumberLine&>(o).Minimum.SetText(faulty ? "20" : "-10"); },
       "the number line runs from 20 to 10"},
      {"bar chart tick spacing",
       R"(<barchart name="X1"><axis min="0" max="100" tickspacing="10"/><bar value="5" text="Rent"/></barchart>)",
       ObjectKind::BarChart,
       [](TKRVNamedObject& o, bool faulty) { static_cast<TKRVBarChart&>(o).TickSpacing.SetText(faulty ? "0" : "10"); },
       "the spacing 0 draws no tick"},
      {"pie all zero", R"(<piechart name="X1"><data desc="Rent" value="3"/></piechart>)", ObjectKind::PieChart,
       [](TKRVNamedObject& o, bool faulty) { static_cast<TKRVPieChart&>(o).GetPiece(0)->Value.SetText(faulty ? "0" : "3"); },
       "every value is 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    Load(EditingExercise(row.object, "x"));
    ASSERT_TRUE(surface.InsertObjectReference("X1", &Editor()));
    Editor().format();
    const auto shown = [&] {
      const int index = IndexOfControl(Editor(), "X1");
      return index < 0 ? nullptr : Editor().document().item(index).asControl()->widget();
    };
    ASSERT_EQ(dynamic_cast<TErrLabel*>(shown()), nullptr);
    FakeDialog dialog(row.objectKind);
    bool faulty = true;
    dialog.work = [&](TKRVProblem&, TKRVNamedObject* object) { row.set(*object, faulty); };
    EXPECT_TRUE(surface.EditObjectAt(Editor(), IndexOfControl(Editor(), "X1")));
    auto* label = dynamic_cast<TErrLabel*>(shown());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "!ERROR: X1");
    EXPECT_TRUE(label->toolTip().contains(row.reason)) << label->toolTip().toStdString();
    faulty = false;
    EXPECT_TRUE(surface.EditObjectAt(Editor(), IndexOfControl(Editor(), "X1")));
    EXPECT_EQ(dynamic_cast<TErrLabel*>(shown()), nullptr);
    EXPECT_TRUE(presenter.messages().isEmpty()) << presenter.messages().value(0).text.toStdString();
  }
}

// ---- Keys ----

TEST_F(SurfaceTest, CtrlKeysTypeOperatorSymbols) {
  Load(EditingExercise({}));
  surface.show();
  surface.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&surface));
  TKRVRichViewEdit& editor = Editor();
  editor.setFocus();
  QTest::keyClick(&editor, Qt::Key_8, Qt::ControlModifier);
  QTest::keyClick(&editor, Qt::Key_Equal, Qt::ControlModifier);
  QTest::keyClick(&editor, Qt::Key_Minus, Qt::ControlModifier);
  QTest::keyClick(&editor, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
  QStringList symbols;
  QString text;
  for (const auto& item : editor.document().items()) {
    if (const auto* symbol = dynamic_cast<const TKRVRVSymbolItemInfo*>(item.get())) symbols << symbol->Markup();
    if (item->asText()) text += item->text;
  }
  EXPECT_EQ(symbols, (QStringList{"*", "+", "-", "="}));
  EXPECT_FALSE(text.contains('8'));
  EXPECT_FALSE(text.contains('='));
}

// ---- Feedback ----

TEST_F(SurfaceTest, FeedbackBecomesTheMessagesOnlyStep) {
  Load(EditingExercise(R"(<field name="S1"/>)"));
  TKRVMessage message;
  message.AddStep(QStringLiteral("Old"));
  TKRVRichViewEdit feedback;
  feedback.setStyles(Editor().styles());
  feedback.insertText(QStringLiteral("Wrong"));
  StoreFeedback(Problem(), message, QStringLiteral("S1_wrong"), feedback);
  EXPECT_EQ(message.GetStepsCommaText(), "S1_wrong");
  TKRVStep* step = Problem().WindowManager().FindStep("S1_wrong");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->Window(), Problem().WindowManager().LastUnplacedWindow());
  EXPECT_TRUE(step->Content().contains("Wrong"));

  TKRVMessage blankMessage;
  TKRVRichViewEdit blank;
  blank.setStyles(Editor().styles());
  blank.insertText(QStringLiteral("   "));
  StoreFeedback(Problem(), blankMessage, QStringLiteral("S1_right"), blank);
  EXPECT_EQ(blankMessage.StepCount(), 0);
  EXPECT_EQ(Problem().WindowManager().FindStep("S1_right"), nullptr);
  EXPECT_TRUE(presenter.messages().isEmpty());
}

// ---- The surface as the author sees it ----

TEST_F(SurfaceTest, PictureOfTheSurfaceWithTheSample) {
  surface.LoadFromFile(kSample);
  surface.show();
  QCoreApplication::processEvents();
  const QImage picture = surface.grab().toImage();
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(picture.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/builder_surface.png")));
  EXPECT_EQ(picture.width(), 632);
  EXPECT_EQ(picture.pixelColor(1, 200), QColor(154, 176, 218));

  QWidget* field = nullptr;
  for (TKRVRichViewEdit* editor : surface.FrameEditors()) {
    for (rt::ControlItem* item : ControlItems(*editor)) {
      if (item->text == "S1") field = item->widget();
    }
  }
  ASSERT_NE(field, nullptr);
  EXPECT_FALSE(field->isEnabled());
  const QPoint inside = field->mapTo(&surface, QPoint(field->width() - 4, field->height() / 2));
  EXPECT_EQ(picture.pixelColor(inside), QColor(210, 230, 255));

  TfrmToolPalette* palette = surface.ToolPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_TRUE(palette->isVisible());
  EXPECT_EQ(palette->pos(), QPoint(4, 60));
  EXPECT_TRUE(surface.btnEditPalette->isVisible());
  EXPECT_EQ(surface.btnEditPalette->y(), palette->geometry().bottom() + 1 + 5);
}

// ---- Copy, cut and paste of placed objects, within one exercise and between two builders ----


// Every kind of object the text places, named as the builder names it, most of them
// using the variable "a".
struct Placed {
  const char* name;
  ObjectKind kind;
  const char* xml;  // %1 is the name
};

const Placed kPlaced[] = {
    {"X1", ObjectKind::XYGraph, R"(<xygraph name="%1" title="y = ~a x"><xaxis min="-6" max="6"/><yaxis min="-6" max="6"/><plot type="function" fx="~a*x"/></xygraph>)"},
    {"X1", ObjectKind::NumberLine, R"(<numberline name="%1"><axis min="-~a" max="~a" tickspacing="1"/></numberline>)"},
    {"P1", ObjectKind::PieChart, R"(<piechart name="%1"><data desc="N" color="clBlue" value="~a"/><data desc="S" color="clRed" value="3"/></piechart>)"},
    {"B1", ObjectKind::BarChart, R"(<BarChart name="%1"><axis min="0" max="100"/><bar color="clBlue" value="~a+1" text="Mon"/></BarChart>)"},
    {"F1", ObjectKind::Formula, R"(<formula name="%1" dofunc="1"><expr>r = 2*~a</expr></formula>)"},
    {"FIG1", ObjectKind::Figure, R"(<figure name="%1" width="200" height="100"><line name="L" originx="0" originy="0" length="~a*10" color="clBlack"/></figure>)"},
    {"S1", ObjectKind::InputField, R"(<field name="%1" rule="anyform"><solution><expr>(~a)/6</expr></solution></field>)"},
    {"M1", ObjectKind::MultChoice, R"(<multchoice name="%1"><answer correct="1"><rvxml><document stringtags="0"><text>~a apples</text></document></rvxml></answer><answer><rvxml><document stringtags="0"><text>none</text></document></rvxml></answer></multchoice>)"},
    {"ES1", ObjectKind::Essay, R"(<essay name="%1" points="2"/>)"},
};

const char kVariableA[] = R"(<var name="a" type="int"><constraint><incl><expr>3</expr></incl></constraint></var>)";
const char kOtherA[] = R"(<var name="a" type="int"><constraint><incl><expr>40</expr></incl></constraint></var>)";
// What holds the name in the exercise pasted into, when it is taken.
const char kNameTaken[] = R"(<numberline name="%1"><axis min="0" max="9" tickspacing="1"/></numberline>)";

QString Text(const char* name) { return QStringLiteral("</text><control name=\"%1\"/><text>").arg(name); }

class Builder {
 public:
  explicit Builder(const QTemporaryDir& dir, const QString& file, const QString& objects, const QString& text)
      : Builder(dir, file, EditingExercise(objects, text)) {}
  Builder(const QTemporaryDir& dir, const QString& file, const QByteArray& exercise) {
    const QString path = dir.filePath(file);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(exercise);
    out.close();
    surface.LoadFromFile(path);
    surface.show();
    QCoreApplication::processEvents();
  }
  TKRVRichViewEdit& Editor() { return *surface.FrameEditors().at(0); }
  TKRVProblem& Problem() { return *surface.Problem(); }
  // The control items of the text, in order.
  std::vector<rt::ControlItem*> Items() {
    std::vector<rt::ControlItem*> items;
    Editor().document().forEachControlItem([&](rt::ControlItem& item) {
      items.push_back(&item);
      return true;
    });
    return items;
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Editor().setFocus();
    QTest::keyClick(&Editor(), static_cast<Qt::Key>(key), modifiers);
  }

  TfrmProblemEdit surface;
};

// The element of an object without what tells copies apart.
QString Element(TKRVProblem& problem, const QString& name) {
  TKRVNamedObject* object = problem.FindObject(name);
  return object ? WrittenElement(*object) : QString();
}

enum class Target { SameExercise, OtherNameFree, OtherNameTaken };

class PasteBetween : public ExerciseObjectsTest {
 protected:
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};
  QTemporaryDir dir;
};

TEST_F(PasteBetween, APastedControlBringsItsObjectAsACopyUnderAFreeName) {
  for (const Placed& placed : kPlaced) {
    for (const bool cut : {false, true}) {
      for (const Target target : {Target::SameExercise, Target::OtherNameFree, Target::OtherNameTaken}) {
        const QString name = QString::fromLatin1(placed.name);
        SCOPED_TRACE(name.toStdString() + " kind " + std::to_string(int(placed.kind)) + (cut ? " cut" : " copy") +
                     " target " + std::to_string(int(target)));
        Builder source(dir, "source.krvex", kVariableA + QString::fromLatin1(placed.xml).arg(name), Text(placed.name));
        const QString original = Element(source.Problem(), name);
        ASSERT_FALSE(original.isEmpty());
        source.Key(Qt::Key_A, Qt::ControlModifier);
        source.Key(cut ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);

        std::unique_ptr<Builder> other;
        if (target != Target::SameExercise) {
          const QString taken = target == Target::OtherNameTaken ? QString::fromLatin1(kNameTaken).arg(name) : QString();
          other = std::make_unique<Builder>(dir, "other.krvex", kOtherA + taken, QStringLiteral("Here: "));
        }
        Builder& into = other ? *other : source;
        const QString takenBefore = Element(into.Problem(), name);
        into.Key(Qt::Key_End, Qt::ControlModifier);
        into.Key(Qt::Key_V, Qt::ControlModifier);

        const std::vector<rt::ControlItem*> items = into.Items();
        ASSERT_FALSE(items.empty());
        rt::ControlItem& pasted = *items.back();
        EXPECT_EQ(dynamic_cast<TErrLabel*>(pasted.widget()), nullptr) << pasted.text.toStdString();
        TKRVNamedObject* copy = into.Problem().FindObject(pasted.text);
        ASSERT_NE(copy, nullptr) << pasted.text.toStdString();
        EXPECT_TRUE(ObjectIs(*copy, placed.kind));
        // Cut and pasted within its exercise, the object moves.
        if (target == Target::OtherNameFree || (cut && target == Target::SameExercise)) {
          EXPECT_EQ(copy->Name(), name);
        } else {
          EXPECT_NE(copy->Name().toLower(), name.toLower());
        }
        // Another object of that name stays as it was.
        EXPECT_EQ(Element(into.Problem(), name), takenBefore.isEmpty() ? Element(into.Problem(), name) : takenBefore);
        // The copy refers to the variable it came with: the exercise's own "a" where the
        // text came from, a copy of it where the other exercise has an "a" of its own.
        const QString expected = target == Target::SameExercise ? original : QString(original).replace("~a", "~a1");
        // A figure writes its own name into its element.
        const QString written = WrittenElement(*copy).replace("name=\"" + copy->Name() + '"', "name=\"" + name + '"');
        EXPECT_EQ(written.toStdString(), expected.toStdString());
        if (target != Target::SameExercise && original.contains("~a")) {
          TKRVNamedObject* broughtA = into.Problem().FindObject("a1");
          ASSERT_NE(broughtA, nullptr);
          EXPECT_EQ(WrittenElement(*broughtA), Element(source.Problem(), "a"));
          EXPECT_TRUE(into.Problem().SaveToBytes().contains(("name=\"" + copy->Name() + "\"").toUtf8()));
        }
        // Cut takes the object out of its own exercise only when the text goes.
        TKRVNamedObject* first = source.Problem().FindObject(name);
        ASSERT_NE(first, nullptr);
        if (target != Target::SameExercise) {
          EXPECT_EQ(first->Removed(), cut);
        }
      }
    }
  }
}

// ---- The links between pasted objects ----

// Objects that name one another, and the text that places some of them.
struct Linked {
  const char* link;
  const char* objects;
  const char* placed;
  const char* feedback;  // steps of the feedback window
};

const Linked kLinked[] = {
    {"point answer's graph",
     R"(<xygraph name="X1"><xaxis min="-5" max="5"/><yaxis min="-5" max="5"/></xygraph><xycursor name="XC1" graph="X1" maxtries="3"><points><pt x="2" y="3"/></points></xycursor>)",
     R"(<control name="X1"/><text>Point: </text><control name="XC1"/>)", ""},
    {"number-line cursor's line",
     R"(<numberline name="N1"><axis min="0" max="9" tickspacing="1"/></numberline><nlcursor name="NC1" graph="N1"/>)",
     R"(<control name="N1"/><control name="NC1"/>)", ""},
    {"drawing grapher's graph and feedback",
     R"(<xygraph name="G1"><xaxis min="-5" max="5"/><yaxis min="-5" max="5"/></xygraph><sdgrapher name="SDG1" graph="G1"><defmsgwrong cw="50" ch="0"><display step="SDG1_wrong"/></defmsgwrong></sdgrapher>)",
     R"(<control name="G1"/><control name="SDG1"/>)",
     R"(<step name="SDG1_wrong"><rvxml><document stringtags="0"><text>Draw it again.</text></document></rvxml></step>)"},
    {"collection's members",
     R"(<BarChart name="B1"><axis min="0" max="100"/><bar color="clBlue" value="4" text="Mon"/></BarChart><piechart name="P1"><data desc="N" color="clBlue" value="3"/></piechart><collection name="COL1" defobj="P1" enumvar=""><object name="B1" cond=""/><object name="P1" cond=""/></collection>)",
     R"(<control name="COL1"/>)", ""},
    {"field's condition, solution and feedback",
     R"(<var name="V11" type="int"><constraint><incl><expr>7</expr></incl></constraint></var><field name="S1" rule="anyform"><solution><expr>~V11-1</expr></solution><msgwrong cw="50" ch="0"><expr>~S1.response &lt; ~V11</expr><display step="S1_low"/></msgwrong><defmsgwrong cw="50" ch="0"><display step="S1_wrong"/></defmsgwrong></field>)",
     R"(<text>Type ~V11: </text><control name="S1"/><text> (you gave ~S1.response)</text>)",
     R"(<step name="S1_low"><rvxml><document stringtags="0"><text>~S1.response is below ~V11.</text></document></rvxml></step>)"
     R"(<step name="S1_wrong"><rvxml><document stringtags="0"><text>You gave </text><control name="S1.response" br="0"/></document></rvxml></step>)"},
    {"multiple choice's feedback",
     R"(<multchoice name="M1"><answer correct="1"><rvxml><document stringtags="0"><text>yes</text></document></rvxml></answer><answer><rvxml><document stringtags="0"><text>no</text></document></rvxml></answer><defmsg cw="50" ch="0"><display step="M1_wrong"/></defmsg></multchoice>)",
     R"(<control name="M1"/>)",
     R"(<step name="M1_wrong"><rvxml><document stringtags="0"><text>Read them again.</text></document></rvxml></step>)"},
    {"essay's sample answer",
     R"(<essay name="ES1" points="2"><sampleanswermsg cw="50" ch="0"><display step="ES1_sample"/></sampleanswermsg></essay>)",
     R"(<control name="ES1"/>)",
     R"(<step name="ES1_sample"><rvxml><document stringtags="0"><text>A sample essay.</text></document></rvxml></step>)"},
    {"fill-in's feedback and its choices' feedback",
     R"(<var name="N" type="int"><constraint><incl><expr>5</expr></incl></constraint></var><fillin name="FL1" correct="1" maxtries="2"><defmsgwrong cw="50" ch="0"><display step="FL1_wrong"/></defmsgwrong><choice value="square"><msg cw="50" ch="0"><display step="FL1_square"/></msg></choice><choice value="polygon with ~N sides"/></fillin><fillin name="FL2" choicesource="FL1" correct="2"/>)",
     R"(<control name="FL1"/><control name="FL2"/>)",
     R"(<step name="FL1_wrong"><rvxml><document stringtags="0"><text>Count the ~N sides.</text></document></rvxml></step>)"
     R"(<step name="FL1_square"><rvxml><document stringtags="0"><text>A square has four.</text></document></rvxml></step>)"},
    {"formula's answer box",
     R"(<field name="S1" rule="anyform"><solution><expr>4</expr></solution></field><formula name="F1"><expr>x = @INPUT{S1}</expr></formula>)",
     R"(<control name="F1"/>)", ""},
};

QByteArray LinkedExercise(const QString& objects, const QString& text, const QString& feedback) {
  return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0"><objects>%1</objects><windows>
<window name="Question"><step name="Q1"><rvxml><document stringtags="0"><text>Start </text>%2<text> end</text></document></rvxml></step></window>
<window name="Feedback">%3</window></windows>
<layout type="full"><frame window="Question"/></layout><controller><display step="Q1"/></controller></krv>
)")
      .arg(objects, text, feedback)
      .toUtf8();
}

enum class PasteInto { CopyWithin, CutWithin, OtherFree, OtherClash, OtherCaseClash };

// `text` with every whole name of `names` (in any letter case) as `names` maps it.
QString Renamed(const QString& text, const QHash<QString, QString>& names) {
  QString renamed = text;
  QStringList keys = names.keys();
  if (keys.isEmpty()) return renamed;
  std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  for (QString& key : keys) key = QRegularExpression::escape(key);
  const QRegularExpression name(QStringLiteral(R"(\b(%1)(?![A-Za-z0-9]))").arg(keys.join(u'|')),
                                QRegularExpression::CaseInsensitiveOption);
  for (qsizetype at = 0;;) {
    const QRegularExpressionMatch match = name.match(renamed, at);
    if (!match.hasMatch()) break;
    const QString to = names.value(match.captured(1).toLower());
    renamed.replace(match.capturedStart(), match.capturedLength(), to);
    at = match.capturedStart() + to.size();
  }
  return renamed;
}

TEST_F(PasteBetween, EveryLinkOfAPastedObjectNamesThePastedCopies) {
  for (const Linked& linked : kLinked) {
    for (const PasteInto into : {PasteInto::CopyWithin, PasteInto::CutWithin, PasteInto::OtherFree,
                                 PasteInto::OtherClash, PasteInto::OtherCaseClash}) {
      SCOPED_TRACE(std::string(linked.link) + ", paste " + std::to_string(int(into)));
      const QByteArray exercise = LinkedExercise(linked.objects, linked.placed, linked.feedback);
      Builder source(dir, "source.krvex", exercise);
      TKRVProblem& from = source.Problem();
      // What the source holds before the copy: elements and steps by name.
      QHash<QString, QString> elements;
      std::vector<const TKRVNamedObject*> originals;
      QString otherObjects;
      for (int i = 0; i < from.ObjectManager().ObjectCount(); ++i) {
        TKRVNamedObject& object = *from.ObjectManager().Objects(i);
        elements.insert(object.Name(), WrittenElement(object));
        const QString clash = into == PasteInto::OtherCaseClash ? object.Name().toLower() : object.Name();
        otherObjects += QStringLiteral(R"(<var name="%1" type="int"/>)").arg(clash);
      }
      QHash<QString, QString> steps;
      TKRVWindow& feedback = *from.WindowManager().LastUnplacedWindow();
      for (int i = 0; i < feedback.StepCount(); ++i)
        steps.insert(feedback.GetStep(i).Name(), NormalRichText(from, feedback.GetStep(i).Content()));
      source.Key(Qt::Key_A, Qt::ControlModifier);
      source.Key(into == PasteInto::CutWithin ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);

      std::unique_ptr<Builder> other;
      if (into == PasteInto::OtherFree)
        other = std::make_unique<Builder>(dir, "other.krvex", LinkedExercise({}, {}, {}));
      if (into == PasteInto::OtherClash || into == PasteInto::OtherCaseClash)
        other = std::make_unique<Builder>(dir, "other.krvex", LinkedExercise(otherObjects, {}, {}));
      Builder& target = other ? *other : source;
      QSet<QString> before;
      for (int i = 0; i < target.Problem().ObjectManager().ObjectCount(); ++i)
        before.insert(target.Problem().ObjectManager().Objects(i)->Name());
      target.Key(Qt::Key_End, Qt::ControlModifier);
      target.Key(Qt::Key_V, Qt::ControlModifier);

      // What each of the source's objects became: the next new object of its kind, in
      // the order of both, or itself.
      TKRVProblem& to = target.Problem();
      QHash<QString, QString> names;
      QSet<QString> taken;
      for (int o = 0; o < from.ObjectManager().ObjectCount(); ++o) {
        const TKRVNamedObject& original = *from.ObjectManager().Objects(o);
        if (!elements.contains(original.Name())) continue;
        QString became = original.Name();
        for (int i = 0; i < to.ObjectManager().ObjectCount(); ++i) {
          TKRVNamedObject& object = *to.ObjectManager().Objects(i);
          if (before.contains(object.Name()) || taken.contains(object.Name()) || object.Kind() != original.Kind()) continue;
          became = object.Name();
          taken.insert(became);
          break;
        }
        names.insert(original.Name().toLower(), became);
      }
      for (auto it = steps.cbegin(); it != steps.cend(); ++it) names.insert(it.key().toLower(), Renamed(it.key(), names));
      if (into == PasteInto::CutWithin || into == PasteInto::OtherFree) {
        for (auto it = names.cbegin(); it != names.cend(); ++it) EXPECT_EQ(it.key(), it.value().toLower());
      } else if (into != PasteInto::CopyWithin) {
        for (auto it = names.cbegin(); it != names.cend(); ++it) EXPECT_NE(it.key(), it.value().toLower());
      }
      // The pasted items name the copies.
      QStringList items;
      for (rt::ControlItem* item : target.Items()) items << item->text;
      for (const QString& placed : QString::fromLatin1(linked.placed).split(u'"')) {
        if (elements.contains(placed)) {
          EXPECT_TRUE(items.contains(names.value(placed.toLower()))) << items.join(' ').toStdString();
        }
      }

      // Saved and opened again, every copy and step names the copies.
      TKRVProblem reopened;
      reopened.LoadFromBytes(to.SaveToBytes());
      for (auto it = elements.cbegin(); it != elements.cend(); ++it) {
        TKRVNamedObject* copy = reopened.FindObject(names.value(it.key().toLower()));
        ASSERT_NE(copy, nullptr) << names.value(it.key().toLower()).toStdString();
        EXPECT_EQ(WrittenElement(*copy).toStdString(), Renamed(it.value(), names).toStdString());
      }
      static const QRegularExpression reference(QStringLiteral("~([A-Za-z0-9]+)"));
      const QString question = reopened.WindowManager().FindStep(QStringLiteral("Q1"))->Content();
      for (const QRegularExpressionMatch& match : reference.globalMatch(QString::fromLatin1(linked.placed)))
        EXPECT_TRUE(question.contains('~' + names.value(match.captured(1).toLower()))) << question.toStdString();
      for (auto it = steps.cbegin(); it != steps.cend(); ++it) {
        TKRVStep* step = reopened.WindowManager().FindStep(names.value(it.key().toLower()));
        ASSERT_NE(step, nullptr) << names.value(it.key().toLower()).toStdString();
        EXPECT_EQ(NormalRichText(reopened, step->Content()).toStdString(), Renamed(it.value(), names).toStdString());
      }

      // Undone, the paste leaves none of the objects it brought in the saved file.
      if (into == PasteInto::CutWithin) continue;
      target.Key(Qt::Key_Z, Qt::ControlModifier);
      const QByteArray undone = to.SaveToBytes();
      for (int i = 0; i < to.ObjectManager().ObjectCount(); ++i) {
        const QString name = to.ObjectManager().Objects(i)->Name();
        if (!before.contains(name)) {
          EXPECT_FALSE(undone.contains(("name=\"" + name + '"').toUtf8())) << name.toStdString();
        }
      }
    }
  }
}

// ---- Feedback steps pasted into an exercise without a feedback window ----

// What carries feedback steps, placed by the text; every message shows a step.
struct WithSteps {
  const char* what;
  const char* objects;
  const char* placed;
  const char* steps;
  bool guided;  // copied from a guided solution
};

const WithSteps kWithSteps[] = {
    {"answer field with messages",
     R"(<field name="S1" rule="anyform"><solution><expr>4</expr></solution><msgwrong cw="50" ch="0"><expr>~S1.response &lt; 4</expr><display step="S1_low"/></msgwrong><defmsgwrong cw="50" ch="0"><display step="S1_wrong"/></defmsgwrong></field>)",
     R"(<control name="S1"/>)",
     R"(<step name="S1_low"><rvxml><document stringtags="0"><text>Too low.</text></document></rvxml></step>)"
     R"(<step name="S1_wrong"><rvxml><document stringtags="0"><text>Count again.</text></document></rvxml></step>)",
     false},
    {"choice with messages",
     R"(<multchoice name="M1"><answer correct="1"><rvxml><document stringtags="0"><text>yes</text></document></rvxml></answer><answer><rvxml><document stringtags="0"><text>no</text></document></rvxml></answer><defmsg cw="50" ch="0"><display step="M1_wrong"/></defmsg></multchoice>)",
     R"(<control name="M1"/>)",
     R"(<step name="M1_wrong"><rvxml><document stringtags="0"><text>Read them again.</text></document></rvxml></step>)",
     false},
    {"guided solution's field with steps",
     R"(<field name="S1" rule="anyform"><solution><expr>4</expr></solution><defmsgwrong cw="50" ch="0"><display step="S1_wrong"/></defmsgwrong><msgright cw="50" ch="0"><display step="S1_right"/></msgright></field>)",
     R"(<control name="S1"/>)",
     R"(<step name="S1_wrong"><rvxml><document stringtags="0"><text>Add 3 to both sides.</text></document></rvxml></step>)"
     R"(<step name="S1_right"><rvxml><document stringtags="0"><text>Right.</text></document></rvxml></step>)",
     true},
    {"cursor with messages",
     R"(<xygraph name="X1"><xaxis min="-5" max="5"/><yaxis min="-5" max="5"/></xygraph><xycursor name="XC1" graph="X1"><points><pt x="2" y="3"/></points><defmsgwrong cw="50" ch="0"><display step="XC1_wrong"/></defmsgwrong></xycursor>)",
     R"(<control name="X1"/><control name="XC1"/>)",
     R"(<step name="XC1_wrong"><rvxml><document stringtags="0"><text>Look at the grid.</text></document></rvxml></step>)",
     false},
};

// An exercise whose objects' messages show `steps`: in its feedback window, or, without
// one, in a window the layout's second frame shows.
QByteArray StepsExercise(const WithSteps& with, bool feedbackWindow, bool holdsObjects = true) {
  const QString steps = holdsObjects ? QString::fromLatin1(with.steps) : QString();
  const QString windows =
      feedbackWindow
          ? QStringLiteral(R"(<window name="Answer"><step name="A1"><rvxml><document stringtags="0"><text>Notes</text></document></rvxml></step></window><window name="Feedback">%1</window>)")
                .arg(steps)
          : QStringLiteral(R"(<window name="Answer"><step name="A1"><rvxml><document stringtags="0"><text>Notes</text></document></rvxml></step>%1</window>)")
                .arg(steps);
  return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">%1<objects>%2</objects><windows>
<window name="Question"><step name="Q1"><rvxml><document stringtags="0"><text>Start </text>%3<text> end</text></document></rvxml></step></window>
%4</windows>
<layout type="topbottom"><frame window="Question"/><frame window="Answer"/></layout><controller><display step="Q1"/><display step="A1"/></controller></krv>
)")
      .arg(with.guided ? QStringLiteral(R"(<meta name="problemtype" value="guided"/>)") : QString(),
           holdsObjects ? QString::fromLatin1(with.objects) : QString(), holdsObjects ? QString::fromLatin1(with.placed) : QString(),
           windows)
      .toUtf8();
}

// The kinds the "objects" meta entry names.
QString MetaObjectsOf(const QByteArray& saved) {
  static const QRegularExpression entry(QStringLiteral(R"re(<meta name="objects" value="([^"]*)")re"));
  return entry.match(QString::fromUtf8(saved)).captured(1);
}

QString WindowsOf(const QByteArray& saved) {
  const QString text = QString::fromUtf8(saved);
  const qsizetype from = text.indexOf("<windows>");
  return text.mid(from, text.indexOf("</windows>") - from);
}

// The steps the messages of an object's element show.
QStringList ShownSteps(const QString& element) {
  static const QRegularExpression shown(QStringLiteral(R"re(<display step="([^"]*)")re"));
  QStringList names;
  for (const QRegularExpressionMatch& match : shown.globalMatch(element)) names << match.captured(1);
  return names;
}

enum class Route { CopyWithin, CutWithin, Between };

// Rows: answer field, choice, a guided solution's field and a cursor, each with the steps
// its messages show, x the exercise pasted into with and without a feedback window x
// copied within one builder, cut and pasted within it, pasted into another builder; then
// Undo and Redo. The copy's messages show copies of the steps, in the feedback window,
// which an exercise without one gets; Undo leaves the windows as they were.
TEST_F(PasteBetween, FeedbackStepsComeWithTheCopyIntoAFeedbackWindow) {
  for (const WithSteps& with : kWithSteps) {
    for (const bool feedbackWindow : {true, false}) {
      for (const Route route : {Route::CopyWithin, Route::CutWithin, Route::Between}) {
        SCOPED_TRACE(std::string(with.what) + (feedbackWindow ? ", with" : ", without") + " a feedback window, route " +
                     std::to_string(int(route)));
        // Pasted into another builder, the text comes from an exercise with a feedback window.
        Builder source(dir, "source.krvex", StepsExercise(with, route == Route::Between || feedbackWindow));
        source.Key(Qt::Key_A, Qt::ControlModifier);
        source.Key(route == Route::CutWithin ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
        std::unique_ptr<Builder> other;
        if (route == Route::Between)
          other = std::make_unique<Builder>(dir, "other.krvex", StepsExercise(with, feedbackWindow, false));
        Builder& target = other ? *other : source;
        TKRVProblem& to = target.Problem();
        QSet<QString> before;
        for (int i = 0; i < to.ObjectManager().ObjectCount(); ++i) before.insert(to.ObjectManager().Objects(i)->Name());
        const QString windowsBefore = WindowsOf(to.SaveToBytes());
        const QString kindsBefore = MetaObjectsOf(to.SaveToBytes());
        target.Key(Qt::Key_End, Qt::ControlModifier);
        target.Key(Qt::Key_V, Qt::ControlModifier);

        QStringList copiedSteps;
        for (int i = 0; i < to.ObjectManager().ObjectCount(); ++i) {
          TKRVNamedObject& object = *to.ObjectManager().Objects(i);
          if (object.Removed()) continue;
          const QStringList shown = ShownSteps(WrittenElement(object));
          for (const QString& name : shown) {
            TKRVStep* step = to.WindowManager().FindStep(name);
            ASSERT_NE(step, nullptr) << object.Name().toStdString() << " shows " << name.toStdString();
            EXPECT_FALSE(step->Removed()) << name.toStdString();
            EXPECT_FALSE(NormalRichText(to, step->Content()).isEmpty()) << name.toStdString();
          }
          if (before.contains(object.Name()) && route != Route::Between) continue;
          // A copy's steps are copies, in the feedback window.
          for (const QString& name : shown) {
            EXPECT_EQ(to.WindowManager().FindStep(name)->Window(), to.WindowManager().LastUnplacedWindow()) << name.toStdString();
            copiedSteps << name;
          }
        }
        if (route != Route::CutWithin) {
          EXPECT_EQ(copiedSteps.size(), ShownSteps(QString::fromLatin1(with.objects)).size()) << copiedSteps.join(' ').toStdString();
        }
        const QStringList* log = to.ParseLog();
        EXPECT_FALSE(log && log->join('\n').contains("was not pasted")) << log->join('\n').toStdString();
        for (const auto& message : presenter.messages()) EXPECT_FALSE(message.text.contains("not pasted")) << message.text.toStdString();

        // Saved and opened again, the steps are where the messages look for them.
        TKRVProblem reopened;
        reopened.LoadFromBytes(to.SaveToBytes());
        for (const QString& name : copiedSteps) {
          TKRVStep* step = reopened.WindowManager().FindStep(name);
          ASSERT_NE(step, nullptr) << name.toStdString();
          EXPECT_EQ(step->Window(), reopened.WindowManager().LastUnplacedWindow());
        }

        if (route == Route::CutWithin) continue;
        // Undone, the windows are as they were; done again, the steps are back.
        target.Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(WindowsOf(to.SaveToBytes()).toStdString(), windowsBefore.toStdString());
        EXPECT_EQ(MetaObjectsOf(to.SaveToBytes()).toStdString(), kindsBefore.toStdString());
        target.Key(Qt::Key_Y, Qt::ControlModifier);
        const QByteArray redone = to.SaveToBytes();
        for (const QString& name : copiedSteps) EXPECT_TRUE(redone.contains(("<step name=\"" + name + '"').toUtf8())) << name.toStdString();
      }
    }
  }
}

// ---- A pasted answer object brings the graph it is answered on into the text ----

// Rows: XY cursor, number-line cursor, drawing grapher x its graph shown in the
// exercise pasted into (the same one) or in none (another builder). Only the line
// holding the answer object is copied. Where no text shows the graph, the graph comes
// on a line of its own before the answer's line; Undo takes both out.
TEST_F(PasteBetween, APastedAnswerBringsTheGraphNoTextShows) {
  for (const test::AnsweredOnGraph& on : test::kAnsweredOnGraph) {
    for (const bool shown : {true, false}) {
      SCOPED_TRACE(std::string(on.what) + (shown ? ", graph shown" : ", graph shown nowhere"));
      const QString placed = QStringLiteral(R"(<control name="%1" br="0"/><text>Point: </text><control name="%2" br="0"/>)")
                                 .arg(on.graph, on.answer);
      Builder source(dir, "source.krvex", LinkedExercise(on.objects, placed, {}));
      // The answer's line alone: from "Point: " to the answer.
      const rt::RichDoc& text = source.Editor().document();
      rt::Item* lineStart = nullptr;
      rt::Item* answerItem = nullptr;
      for (int i = 0; i < text.count(); ++i) {
        if (text.item(i).text == "Point: ") lineStart = &text.item(i);
        if (text.item(i).asControl() && text.item(i).text == on.answer) answerItem = &text.item(i);
      }
      ASSERT_TRUE(lineStart && answerItem);
      source.Editor().setFocus();
      source.Editor().setSelection({lineStart, 0}, {answerItem, 1});
      source.Key(Qt::Key_C, Qt::ControlModifier);
      std::unique_ptr<Builder> other;
      if (!shown) other = std::make_unique<Builder>(dir, "other.krvex", LinkedExercise({}, {}, {}));
      Builder& target = other ? *other : source;
      TKRVProblem& to = target.Problem();
      const QByteArray before = to.SaveToBytes();
      target.Key(Qt::Key_End, Qt::ControlModifier);
      target.Key(Qt::Key_V, Qt::ControlModifier);

      // The answer's copy, and the graph it is answered on, each placed once.
      QStringList items;
      for (rt::ControlItem* item : target.Items()) items << item->text;
      ASSERT_GE(items.size(), 1);
      TKRVNamedObject* answer = to.FindObject(items.back());
      ASSERT_NE(answer, nullptr) << items.join(' ').toStdString();
      const QString graph = AnswerGraphOf(*answer);
      ASSERT_FALSE(graph.isEmpty());
      EXPECT_EQ(items.count(graph), 1) << items.join(' ').toStdString();
      EXPECT_LT(items.indexOf(graph), items.size() - 1) << items.join(' ').toStdString();
      EXPECT_TRUE(AnswersOnUnshownGraphs(to).isEmpty()) << AnswersOnUnshownGraphs(to).join('\n').toStdString();
      if (shown) {
        EXPECT_EQ(graph, QString::fromLatin1(on.graph));
        EXPECT_EQ(items.size(), 3) << items.join(' ').toStdString();
      } else {
        // The graph stands on a line of its own before the answer's.
        const rt::RichDoc& doc = target.Editor().document();
        int at = -1;
        for (int i = 0; i < doc.count(); ++i) {
          if (doc.item(i).asControl() && doc.item(i).text == graph) at = i;
        }
        ASSERT_GE(at, 0);
        EXPECT_TRUE(doc.startsParagraph(at + 1)) << at;
      }

      // Undone, neither the answer's copy nor the graph is left.
      target.Key(Qt::Key_Z, Qt::ControlModifier);
      QStringList left;
      for (rt::ControlItem* item : target.Items()) left << item->text;
      EXPECT_EQ(left.count(graph), shown ? 1 : 0) << left.join(' ').toStdString();
      if (!shown) {
        EXPECT_FALSE(to.SaveToBytes().contains(("name=\"" + graph + '"').toUtf8()));
      }
    }
  }
}

// Text copied in the player never carries the objects: their elements hold the solutions.
TEST_F(PasteBetween, OnlyAnAuthorsCopyCarriesTheObjects) {
  TKRVProblem problem;
  problem.LoadFromBytes(EditingExercise(kVariableA + QString::fromLatin1(kPlaced[6].xml).arg("S1")));
  rt::ControlItem item;
  item.text = QStringLiteral("S1");
  const std::vector<const rt::Item*> items{&item};
  EXPECT_TRUE(TKRVContentHooks(problem, nullptr).clipHead(items).isEmpty());
  problem.SetAuthoring(true);
  const QString carried = TKRVContentHooks(problem, nullptr).clipHead(items);
  EXPECT_TRUE(carried.contains("<solution>")) << carried.toStdString();
  EXPECT_TRUE(carried.contains("name=\"a\"")) << carried.toStdString();
}

}  // namespace
}  // namespace krv
