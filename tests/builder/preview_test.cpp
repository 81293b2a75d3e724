#include "builder/preview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "builder/error_report.h"
#include "builder/problem_edit.h"
#include "builder/var_list.h"
#include "charts/number_line_cursor.h"
#include "charts/point_cursor.h"
#include "charts/xy_cursor.h"
#include "builder_objects.h"
#include "document/control_info.h"
#include "document/named_object.h"
#include "document/object_kinds.h"
#include "document/object_manager.h"
#include "document/problem.h"
#include "expr/variable.h"
#include "platform/exception_message.h"
#include "platform/richtext/rich_doc.h"
#include "platform/richtext/rich_view.h"
#include "platform/settings/settings.h"
#include "platform/ui/face_button.h"
#include "platform/ui/scripted_presenter.h"
#include "player/popup_msg.h"
#include "player/problem_panel.h"
#include "answers/mult_choice.h"
#include "core/random.h"
#include "graph/graph_axis.h"
#include "graph/graph_blob.h"
#include "graph/graph_factory.h"
#include "graph/graph_manager.h"
#include "graph/graph_palette.h"
#include "graph/graph_tools.h"
#include "graph/xy_graph_control.h"
#include "support/run_krvtool.h"

namespace krv {
namespace {

const char kValuesExercise[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <meta name="title" value="Values"/>
  <objects>
    <var name="V1" common="1" type="int"><constraint><limits><limit type="ge">3</limit><limit type="le">12</limit></limits></constraint></var>
    <field name="S1" points="2" rule="anyform"><solution><expr>~V1+1</expr></solution></field>
    <array name="A"><data expr="4"/><data expr="5"/><data expr="6"/></array>
    %1
  </objects>
  <windows>
    <window name="Question"><step name="Q1"><rvxml><document stringtags="0"><text>%2</text><control name="S1"/></document></rvxml></step></window>
  </windows>
  <layout type="full"><frame window="Question"/></layout>
  <controller><display step="Q1"/></controller>
</krv>
)";

const char kNoInputs[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <objects><var name="V1" type="int"/></objects>
  <windows><window name="Question"><step name="Q1"><rvxml><document stringtags="0"><text>Read.</text></document></rvxml></step></window></windows>
  <layout type="full"><frame window="Question"/></layout>
</krv>
)";

// The paragraphs of a view's text.
QStringList Paragraphs(const rt::RichView& view) {
  QStringList lines;
  const rt::RichDoc& doc = const_cast<rt::RichView&>(view).document();
  for (int i = 0; i < doc.count(); ++i) {
    if (doc.item(i).newParagraph || lines.isEmpty()) lines.append(QString());
    lines.last() += doc.item(i).text;
  }
  return lines;
}

class PreviewTest : public ExerciseObjectsTest {
 protected:
  void SetUp() override { Settings::setConfigFolder(config_.path()); }
  void TearDown() override { Settings::setConfigFolder({}); }

  std::unique_ptr<TKRVProblem> Load(const QByteArray& bytes) {
    auto problem = std::make_unique<TKRVProblem>();
    problem->LoadFromBytes(bytes);
    return problem;
  }
  std::unique_ptr<TKRVProblem> LoadFile(const QString& name) {
    auto problem = std::make_unique<TKRVProblem>();
    problem->LoadFromFile(QStringLiteral(KRV_SOURCE_DIR "/examples/") + name);
    return problem;
  }
  QByteArray ValuesExercise(const QString& extraObjects = {}, const QString& text = {}) {
    return QString::fromLatin1(kValuesExercise).arg(extraObjects, text).toUtf8();
  }
  // The values window of a preview playing the exercise.
  TFrmVarList& OpenValues(TfrmPreview& preview) {
    preview.Panel().ShowVariables();
    auto* window = dynamic_cast<TFrmVarList*>(preview.Panel().VarList());
    EXPECT_NE(window, nullptr);
    return *window;
  }
  int RowOf(TFrmVarList& window, const QString& name) {
    for (int row = 0; row < window.Grid()->rowCount(); ++row)
      if (window.Grid()->Cell(0, row) == name) return row;
    return -1;
  }

  QTemporaryDir config_;
  ui::ScriptedPresenter presenter_;
  ui::PresenterScope scope_{presenter_};
};

TEST_F(PreviewTest, PlaysTheExerciseInTestModeOnlyWithAnEssay) {
  for (const auto& [file, testMode] : {std::pair{"essay.krvex", true}, std::pair{"sample.krvex", false}}) {
    auto problem = LoadFile(QString::fromLatin1(file));
    TfrmPreview preview;
    preview.LoadProblem(*problem);
    EXPECT_EQ(preview.TestMode(), testMode) << file;
    EXPECT_EQ(preview.Panel().TestMode(), testMode) << file;
    EXPECT_EQ(preview.size(), QSize(644, 418)) << file;
    EXPECT_EQ(preview.Panel().size(), QSize(637, 400)) << file;
  }
}

TEST_F(PreviewTest, DoneLeavesItOpenAndShowVariablesOpensTheValuesWindow) {
  auto problem = LoadFile("sample.krvex");
  TfrmPreview preview;
  preview.LoadProblem(*problem);
  preview.show();
  preview.Panel().Done();
  EXPECT_TRUE(preview.isVisible());
  TFrmVarList& window = OpenValues(preview);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), "Current Variable Values");
  EXPECT_EQ(window.Problem(), &preview.Panel().Problem());
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(preview.grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/preview_sample.png")));
}

TEST_F(PreviewTest, CommaSpacesReloadWithSpaceSeparatorsAndReportBack) {
  auto problem = LoadFile("sample.krvex");
  TfrmPreview preview;
  preview.LoadProblem(*problem);
  EXPECT_FALSE(preview.Panel().Problem().SICommaFormatting());
  preview.CommaSpacesBox()->click();
  EXPECT_TRUE(preview.Panel().SIComma());
  EXPECT_TRUE(preview.Panel().Problem().SICommaFormatting());

  TfrmPreview second;
  second.SetCommaSpaces(true);
  second.LoadProblem(*problem);
  EXPECT_TRUE(second.CommaSpacesBox()->isChecked());
  EXPECT_TRUE(second.GetCommaSpaces());
  EXPECT_TRUE(second.Panel().Problem().SICommaFormatting());
}

// The preview keeps the text it wrote deflated and reads its copy from it as it inflates,
// also where the reading has to start again from a tree of the whole text.
TEST_F(PreviewTest, PlaysACopyOfWhatTheBuilderHoldsThroughEveryReload) {
  const struct {
    const char* name;
    QByteArray text;
  } cases[] = {
      {"sample", [] {
         QFile file(QStringLiteral(KRV_SOURCE_DIR "/examples/sample.krvex"));
         return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
       }()},
      {"figure of several blocks",
       "<krv><objects><figure name=\"F1\">" + QByteArray("<line/>").repeated(3000) + "</figure></objects></krv>"},
      {"figure read again whole, kept as written",
       R"(<krv><objects><figure name="1 F"><line/></figure><figure name="F2"><line/></figure></objects></krv>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto problem = Load(c.text);
    const QByteArray written = problem->SaveToBytes();
    TfrmPreview preview;
    preview.LoadProblem(*problem);
    EXPECT_EQ(preview.Xml(), written);
    EXPECT_EQ(preview.Panel().Problem().SaveToBytes(), written);
    preview.Reload();
    EXPECT_EQ(preview.Panel().Problem().SaveToBytes(), written);
    EXPECT_EQ(TfrmPreview::ErrorReport(), nullptr);
  }
}

// Writes an attribute whose name is no XML name, so the written exercise cannot be read.
class UnreadableObject : public TKRVNamedObject {
 public:
  UnreadableObject() : TKRVNamedObject(ObjectKind::Timeline, QStringLiteral("Timeline")) {}
  void WriteXML(xml::Element element) override {
    TKRVNamedObject::WriteXML(element);
    element.setAttribute(QStringLiteral("no name"), QStringLiteral("x"));
  }
};

TEST_F(PreviewTest, ALoadFailureOpensOneErrorReportWithTheLogTheMessageAndTheXml) {
  auto problem = Load(ValuesExercise());
  const ObjectFactory saved = ObjectFactoryOf(ObjectKind::Timeline);
  RegisterObjectFactory(ObjectKind::Timeline, [] { return std::make_unique<UnreadableObject>(); });
  problem->ObjectManager().NewObject(ObjectKind::Timeline, QStringLiteral("TL1"));
  RegisterObjectFactory(ObjectKind::Timeline, saved);
  {
    TfrmPreview preview;
    preview.LoadProblem(*problem);
    TfrmErrorReport* report = TfrmPreview::ErrorReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "Error Report");
    EXPECT_TRUE(report->isVisible());
    // The text the panel tried to read (the edit shows line breaks as its own).
    EXPECT_EQ(report->XmlBox()->toPlainText(), QString::fromUtf8(preview.Xml()).replace("\r\n", "\n"));
    const QStringList errors = report->ErrorsBox()->toPlainText().split(u'\n');
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_FALSE(errors.last().isEmpty());

    report->SetXml("<krv>\n <objects>\n    <var/>\n </objects>\n</krv>");
    QTextCursor caret(report->XmlBox()->document()->findBlockByNumber(2));
    caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 4);
    report->XmlBox()->setTextCursor(caret);
    EXPECT_EQ(report->StatusPanel(0)->text(), "Line: 3");
    EXPECT_EQ(report->StatusPanel(1)->text(), "Col: 5");

    // A second failure reuses the window, the new message last.
    preview.ShowLoadError(QStringLiteral("second failure"));
    EXPECT_EQ(TfrmPreview::ErrorReport(), report);
    EXPECT_EQ(report->ErrorsBox()->toPlainText().split(u'\n').last(), "second failure");
  }
  EXPECT_EQ(TfrmPreview::ErrorReport(), nullptr);  // gone with its preview
}

TEST_F(PreviewTest, ValuesWindowListsVariablesAndAnswerFields) {
  auto problem = Load(ValuesExercise({}, QStringLiteral("x")));
  TfrmPreview preview;
  preview.LoadProblem(*problem);
  TFrmVarList& window = OpenValues(preview);
  const int v1 = RowOf(window, "V1");
  const int s1 = RowOf(window, "S1");
  ASSERT_EQ(v1, 0);
  ASSERT_EQ(s1, 1);
  TQXStringGrid& grid = *window.Grid();
  EXPECT_EQ(grid.Cell(3, v1), "yes");
  EXPECT_EQ(grid.Cell(4, s1), "Points: 2 Earned: 0");
  EXPECT_EQ(grid.Cell(1, s1), "~V1+1");
  const QString v1Value = grid.Cell(1, v1);
  window.ExpandBox()->click();
  EXPECT_EQ(grid.Cell(1, s1), v1Value + "+1");
  EXPECT_EQ(grid.rowHeight(v1), TQXStringGrid::kDefaultRowHeight);

  grid.SetCell(4, v1, QString(200, u'w').replace(QRegularExpression("w{10}"), "wwwwwwwww "));
  grid.AdjustRowHeights();
  EXPECT_GT(grid.rowHeight(v1), TQXStringGrid::kDefaultRowHeight);
}

TEST_F(PreviewTest, CurrentInputsAndMetaDataDescribeTheExercise) {
  auto problem = Load(ValuesExercise());
  problem->SetSourceID(QStringLiteral("src-7"));
  TfrmPreview preview;
  preview.LoadProblem(*problem);
  preview.Panel().Problem().SetSourceID(QStringLiteral("src-7"));
  TFrmVarList& window = OpenValues(preview);
  window.Refresh();
  const QStringList inputs = Paragraphs(*window.InputsView());
  EXPECT_GE(inputs.size(), 6);
  EXPECT_EQ(inputs.value(0), "Input Field: S1");
  EXPECT_TRUE(inputs.contains("Answer Rule"));
  EXPECT_TRUE(inputs.contains("Accept any form"));
  EXPECT_TRUE(inputs.contains("Solutions"));
  EXPECT_TRUE(inputs.contains("Current Step: Q1"));
  const QStringList meta = Paragraphs(*window.MetaView());
  EXPECT_EQ(meta.value(0), "title=Values");
  const qsizetype blank = meta.indexOf(QString());
  ASSERT_GT(blank, 0);
  EXPECT_EQ(meta.value(blank + 1), "SourceId=src-7");
  EXPECT_EQ(meta.size(), blank + 2);

  auto empty = Load(kNoInputs);
  TfrmPreview quiet;
  quiet.LoadProblem(*empty);
  quiet.Panel().Problem().SetCurrentStep(nullptr);
  TFrmVarList& none = OpenValues(quiet);
  none.Refresh();
  EXPECT_EQ(Paragraphs(*none.InputsView()), QStringList{"There are no inputs currently active."});
}

TEST_F(PreviewTest, OverrideSetsAVariableOnlyAndKeepsItThroughGeneration) {
  auto problem = Load(ValuesExercise());
  TfrmPreview preview;
  preview.LoadProblem(*problem);
  TFrmVarList& window = OpenValues(preview);
  int changes = 0;
  const auto restart = window.OnChange;
  window.OnChange = [&] {
    ++changes;
    restart();
  };
  window.Grid()->setCurrentCell(RowOf(window, "S1"), 0);
  EXPECT_FALSE(window.OverrideButton()->isEnabled());
  EXPECT_TRUE(window.ValueField()->isReadOnly());

  window.Grid()->setCurrentCell(RowOf(window, "V1"), 0);
  EXPECT_TRUE(window.OverrideButton()->isEnabled());
  EXPECT_FALSE(window.ValueField()->isReadOnly());
  window.ValueField()->setText("7");
  window.OverrideButton()->click();
  EXPECT_EQ(changes, 1);
  auto* v1 = dynamic_cast<TKRVVariable*>(preview.Panel().Problem().FindObject("V1"));
  ASSERT_NE(v1, nullptr);
  EXPECT_EQ(v1->GetValue().toText(), "7");
  // The generation of the next display keeps it.
  preview.Panel().Problem().ObjectManager().ResetAllValues();
  preview.Panel().Problem().ObjectManager().GenerateValues();
  EXPECT_EQ(v1->GetValue().toText(), "7");

  // A text an integer refuses changes nothing and says why.
  window.Grid()->setCurrentCell(RowOf(window, "V1"), 0);
  window.ValueField()->setText("seven");
  QTest::keyClick(window.ValueField(), Qt::Key_Return);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(v1->GetValue().toText(), "7");
  EXPECT_FALSE(presenter_.messages().isEmpty());

  // Down and Up move the current row within the data rows; the focus stays.
  window.Grid()->setCurrentCell(0, 0);
  QTest::keyClick(window.ValueField(), Qt::Key_Up);
  EXPECT_EQ(window.Grid()->currentRow(), 0);
  QTest::keyClick(window.ValueField(), Qt::Key_Down);
  EXPECT_EQ(window.Grid()->currentRow(), 1);
  QTest::keyClick(window.ValueField(), Qt::Key_Down);
  EXPECT_EQ(window.Grid()->currentRow(), 1);
}

TEST_F(PreviewTest, AfterAnOverrideEveryRowShowsTheNewValue) {
  auto problem = Load(ValuesExercise());
  TfrmPreview preview;
  preview.LoadProblem(*problem);
  TFrmVarList& window = OpenValues(preview);
  window.show();
  TQXStringGrid& grid = *window.Grid();
  grid.setCurrentCell(RowOf(window, "V1"), 0);
  window.ValueField()->selectAll();
  QTest::keyClicks(window.ValueField(), "7");
  QTest::keyClick(window.ValueField(), Qt::Key_Return);
  const int v1 = RowOf(window, "V1");
  const int s1 = RowOf(window, "S1");
  EXPECT_EQ(grid.Cell(1, v1), "7");
  EXPECT_EQ(grid.Cell(2, v1), "7");
  EXPECT_EQ(grid.Cell(2, s1), "8");
  window.ExpandBox()->click();
  EXPECT_EQ(grid.Cell(1, s1), "7+1");
  // Every heading fits its column, the current row's too.
  QHeaderView& header = *grid.horizontalHeader();
  const int margin = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
  for (int column = 0; column < grid.columnCount(); ++column) {
    const QString heading = grid.horizontalHeaderItem(column)->text();
    QFont font = header.font();
    font.setBold(header.highlightSections());
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(heading) + margin, grid.columnWidth(column)) << heading.toStdString();
  }
  // The field of the preview judges against the new value.
  auto* v1Object = dynamic_cast<TKRVVariable*>(preview.Panel().Problem().FindObject("V1"));
  ASSERT_NE(v1Object, nullptr);
  EXPECT_EQ(v1Object->GetUnformattedValue().toText(), "7");
}

TEST_F(PreviewTest, ColumnWidthsComeBackAndArraysOpenTheirOwnWindow) {
  auto problem = Load(ValuesExercise());
  TfrmPreview preview;
  preview.LoadProblem(*problem);
  {
    TFrmVarList window;
    window.Grid()->setColumnWidth(2, 171);
    window.close();
  }
  {
    TFrmVarList window;
    EXPECT_EQ(window.Grid()->columnWidth(2), 171);
  }
  Settings(QStringLiteral("Software\\corvantech\\LessonViewer")).writeString("TFrmVarList", "commonwidth", "wide");
  {
    TFrmVarList window;
    EXPECT_EQ(window.Grid()->columnWidth(2), 130);
  }

  TFrmVarList& window = OpenValues(preview);
  window.Refresh();
  const QList<QTreeWidgetItem*> rows = window.ArrayList()->findItems("A", Qt::MatchExactly, 0);
  ASSERT_EQ(rows.size(), 1);
  window.ShowArray(rows.first());
  ASSERT_NE(window.ArrayView(), nullptr);
  EXPECT_EQ(window.ArrayView()->windowTitle(), "A");
  QTreeWidget& values = *window.ArrayView()->List();
  ASSERT_EQ(values.topLevelItemCount(), 3);
  EXPECT_EQ(values.topLevelItem(0)->text(0), "1");
  EXPECT_EQ(values.topLevelItem(2)->text(1), "6");

  const QString folder = QStringLiteral(KRV_BINARY_DIR "/test-artifacts/");
  for (int page = 0; page < window.Pages()->count(); ++page) {
    window.Pages()->setCurrentIndex(page);
    EXPECT_TRUE(window.grab().save(folder + QStringLiteral("var_list_page%1.png").arg(page + 1)));
  }
}

// The preview plays the exercise as the builder writes it; a data plot's gap must come
// through that, so that the preview draws what `krvtool render` draws from the file.
TEST_F(PreviewTest, ADataPlotShowsItsGapAsRenderDrawsIt) {
  const QString file = QStringLiteral(KRV_SOURCE_DIR "/examples/data_plots.krvex");
  SeedRandom(2);
  auto problem = LoadFile("data_plots.krvex");
  TfrmPreview preview;
  preview.LoadProblem(*problem);
  TKRVXYGraphControl* control = nullptr;
  TKRVObjectManager& manager = preview.Panel().Problem().ObjectManager();
  for (int i = 0; i < manager.ControlCount() && !control; ++i)
    control = dynamic_cast<TKRVXYGraphControl*>(manager.Controls(i)->control.data());
  ASSERT_NE(control, nullptr);
  const QImage shown = control->grab().toImage().convertToFormat(QImage::Format_RGB32);

  const QString png = QStringLiteral(KRV_BINARY_DIR "/test-artifacts/data_plots_render.png");
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  const test::ToolRun run = test::runKrvtool({"render", file, "--seed", "2", "--object", "X1", png});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QImage rendered = QImage(png).convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(shown.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/data_plots_preview.png")));

  // No purple of the dashed line between (1.5, 0.2) and (2.5, 0.1), where it has its gap.
  const TQXGraphAxis& ax = control->AxisX();
  const TQXGraphAxis& ay = control->AxisY();
  for (const QImage* picture : {&shown, &rendered}) {
    int purple = 0;
    for (int x = ax.ValueToPixel(1.7); x <= ax.ValueToPixel(2.3); ++x)
      for (int y = ay.ValueToPixel(0.19); y <= ay.ValueToPixel(0.11); ++y) {
        const QRgb c = picture->pixel(x, y);
        if (qRed(c) > qGreen(c) + 40 && qBlue(c) > qGreen(c) + 40) ++purple;
      }
    EXPECT_EQ(purple, 0) << (picture == &shown ? "preview" : "render");
  }
  EXPECT_EQ(shown, rendered);
}

// Escape closes the preview wherever the focus is: no control of a played exercise keeps
// the key to itself when it has nothing of its own to close.
TEST_F(PreviewTest, EscapeClosesItFromEveryControlThatCanHoldTheFocus) {
  for (const char* file : {"accounting_table.krvex", "answer_field.krvex", "essay.krvex", "multiple_choice.krvex",
                           "fill_in.krvex", "point_answer.krvex", "sample.krvex"}) {
    auto problem = LoadFile(QString::fromLatin1(file));
    TfrmPreview preview;
    preview.LoadProblem(*problem);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview)) << file;
    QList<QWidget*> focusable;
    for (QWidget* widget : preview.findChildren<QWidget*>())
      if (widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus) focusable << widget;
    int tried = 0;
    for (QWidget* widget : focusable) {
      preview.show();
      preview.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&preview)) << file;
      widget->setFocus(Qt::OtherFocusReason);
      QWidget* focused = QApplication::focusWidget();
      if (!focused || !preview.isAncestorOf(focused)) continue;
      ++tried;
      QTest::keyClick(focused, Qt::Key_Escape);
      EXPECT_FALSE(preview.isVisible()) << file << ": " << focused->metaObject()->className() << " "
                                        << focused->objectName().toStdString();
    }
    EXPECT_GT(tried, 0) << file;
  }
}

// A figure in progress on the inline drawing grapher owns Escape at any corner count:
// the preview stays open, and the answers with it. With nothing in progress Escape
// closes the preview as before. Rows: tools x corners placed 0 to 3 (a corner that
// completes the figure ends it, so the next Escape is the preview's again).
TEST_F(PreviewTest, EscapeWithAFigureInProgressStaysWithTheDrawingTool) {
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/examples/drawing_grapher.krvex"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  struct Row {
    int tool;
    int corners;  // to finish the figure by clicks; 0: only Escape finishes it
  } const tools[] = {{gtLine, 2}, {gtCircle, 2}, {gtTriangle, 3}, {gtPolygon, 0}, {gtPolyline, 0}};
  const TQXGraphPt corners[] = {{-3, -3}, {3, -3}, {3, 3}};
  for (const Row& row : tools) {
    for (int placed = 0; placed <= 3; ++placed) {
      SCOPED_TRACE(testing::Message() << "tool " << row.tool << ", corners " << placed);
      auto problem = Load(bytes);
      TfrmPreview preview;
      preview.LoadProblem(*problem);
      preview.show();
      preview.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
      TKRVXYGraphControl* graph = preview.findChild<TKRVXYGraphControl*>();
      ASSERT_NE(graph, nullptr);
      graph->GraphManager().SetTool(row.tool);
      bool inProgress = false;
      for (int i = 0; i < placed; ++i) {
        const QPoint pixel(graph->AxisX().ValueToPixel(corners[i].X), graph->AxisY().ValueToPixel(corners[i].Y));
        QTest::mouseMove(graph, pixel);
        QTest::mouseClick(graph, Qt::LeftButton, {}, pixel);
        inProgress = row.corners == 0 || i + 1 < row.corners;
      }
      graph->setFocus(Qt::OtherFocusReason);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      EXPECT_EQ(preview.isVisible(), inProgress);
    }
  }
}

// Plays the exercise in the preview, shown and active.
void ShowPlaying(TfrmPreview& preview, TKRVProblem& problem) {
  preview.LoadProblem(problem);
  preview.show();
  preview.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
}

// Escape takes back what the tool has begun on the inline drawing grapher, and the
// preview stays with everything drawn; with nothing begun it closes the preview as
// before. Rows: every drawing tool x nothing begun / first point(s) / text placed / text
// being typed, each over a line drawn earlier that must survive.
TEST_F(PreviewTest, EscapeTakesBackTheFigureBegunAndKeepsTheDrawing) {
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/examples/drawing_grapher.krvex"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  struct Row {
    int tool;
    int begun;  // clicks placed; for the text, 1 placed and 2 being typed
  };
  std::vector<Row> rows;
  for (int tool : {gtLine, gtCircle, gtParabolaUpDown, gtParabolaLeftRight, gtTriangle, gtRectangle, gtCurve3,
                   gtCurve4, gtArrow, gtDblArrow, gtPolygon, gtPolyline, gtPoint, gtRegion})
    for (int begun : {0, 1}) rows.push_back({tool, begun});
  for (int begun : {0, 1, 2}) rows.push_back({gtText, begun});
  const TQXGraphPt corner{-3, 4};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "tool " << row.tool << ", begun " << row.begun);
    auto problem = Load(bytes);
    TfrmPreview preview;
    ShowPlaying(preview, *problem);
    TKRVXYGraphControl* graph = preview.findChild<TKRVXYGraphControl*>();
    ASSERT_NE(graph, nullptr);
    TGraphManager& manager = graph->GraphManager();
    auto clickAt = [graph](TQXGraphPt at) {
      const QPoint pixel(graph->AxisX().ValueToPixel(at.X), graph->AxisY().ValueToPixel(at.Y));
      QTest::mouseMove(graph, pixel);
      QTest::mouseClick(graph, Qt::LeftButton, {}, pixel);
    };
    manager.SetTool(gtLine);
    clickAt({-5, -5});
    clickAt({5, -5});
    ASSERT_EQ(manager.ObjectCount(), 1);
    manager.SetTool(row.tool);
    graph->setFocus(Qt::OtherFocusReason);
    if (row.begun > 0) clickAt(corner);
    if (row.begun == 2) {
      // A click on the inline graph opens the Graph Window: the edit is opened as its
      // second click there opens it.
      manager.BeginObjectEdit(manager.GetSelected());
      ASSERT_TRUE(manager.Editing());
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A"));
    }
    // A point or a region is finished by its one click: nothing is begun after it.
    const bool begun = row.begun > 0 && row.tool != gtPoint && row.tool != gtRegion;
    const int drawn = manager.ObjectCount();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(preview.isVisible(), begun);
    if (!begun) continue;
    // Polygon and polyline keep their first corner for Escape to finish them later.
    const bool keepsCorners = row.tool == gtPolygon || row.tool == gtPolyline;
    EXPECT_EQ(manager.Tool() ? manager.Tool()->ClickCount() : 0, keepsCorners ? 1 : 0);
    EXPECT_EQ(manager.ObjectCount(), row.tool == gtText && row.begun == 2 ? drawn : 1);
    if (keepsCorners) continue;
    if (row.tool == gtText) {
      // The text put back to unwritten (typed) or taken back (placed); Escape again
      // takes the unwritten one back, and the next closes.
      if (row.begun == 2) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      EXPECT_TRUE(preview.isVisible());
      EXPECT_EQ(manager.ObjectCount(), 1);
      EXPECT_EQ(manager.ToolCode(), gtText);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
  }
}

// The inline drawing grapher answered by keys: the graph reached, the arrows move the
// tool's cursor and Space or Enter clicks there, so the line tool draws its line; the
// dotted frame shows the graph has the keys. Rows: Space / Enter / Return.
TEST_F(PreviewTest, TheInlineDrawingGrapherIsDrawnByKeys) {
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/examples/drawing_grapher.krvex"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  for (const Qt::Key press : {Qt::Key_Space, Qt::Key_Enter, Qt::Key_Return}) {
    SCOPED_TRACE(press);
    auto problem = Load(bytes);
    TfrmPreview preview;
    ShowPlaying(preview, *problem);
    TKRVXYGraphControl* graph = preview.findChild<TKRVXYGraphControl*>();
    ASSERT_NE(graph, nullptr);
    TGraphManager& manager = graph->GraphManager();
    ASSERT_EQ(manager.ToolCode(), gtLine);  // the exercise's first tool
    const QImage unfocused = graph->grab().toImage();
    graph->setFocus(Qt::TabFocusReason);
    EXPECT_NE(graph->grab().toImage(), unfocused) << "no dotted frame on the graph with the keys";
    TGraphCursor& cursor = *manager.Cursor();
    QTest::keyClick(graph, Qt::Key_Right);
    const TQXGraphPt first{cursor.LocationX(), cursor.LocationY()};
    QTest::keyClick(graph, press);
    QTest::keyClick(graph, Qt::Key_Up);
    QTest::keyClick(graph, Qt::Key_Up);
    const TQXGraphPt second{cursor.LocationX(), cursor.LocationY()};
    QTest::keyClick(graph, press);
    ASSERT_EQ(manager.ObjectCount(), 1);
    EXPECT_EQ(manager.GetObject(0)->GetPoint(0).GetXY().X, first.X);
    EXPECT_EQ(manager.GetObject(0)->GetPoint(1).GetXY().Y, second.Y);
    EXPECT_NE(first.Y, second.Y);
    EXPECT_TRUE(preview.isVisible());
  }
}

// The widget a placed object hands the keys to, and the object's point (none but for
// the cursors).
QWidget* WinControlOf(TKRVProblem& problem, const QString& name) {
  TKRVObjectManager& manager = problem.ObjectManager();
  for (int i = 0; i < manager.ControlCount(); ++i) {
    TKRVControlInfo& record = *manager.Controls(i);
    if (record.object && record.object->Name() == name && record.property.isEmpty())
      return record.object->GetWinControl(record);
  }
  return nullptr;
}
TQXGraphBlob* PointOf(TKRVProblem& problem, const QString& name) {
  TKRVNamedObject* object = problem.ObjectManager().FindObject(name);
  if (auto* cursor = dynamic_cast<TKRVXYCursor*>(object)) return cursor->ActivePointCursor();
  if (auto* cursor = dynamic_cast<TKRVNumberLineCursor*>(object)) return cursor->ActivePointCursor();
  return nullptr;
}

// Plays the exercise with two points on one graph, a number line, a drawing grapher, a
// choice list and a field in the preview, shown and active.
void PlayCursorsAndControls(TKRVProblem& problem, TfrmPreview& preview) {
  problem.LoadFromFile(QStringLiteral(KRV_SOURCE_DIR "/tests/roads/data/cursors_and_controls.krvex"));
  preview.LoadProblem(problem);
  preview.show();
  preview.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
}

// Every stop of the preview's Tab ring shows where the keys are: the pictures of the
// window at the stops of one round all differ (a stop without a mark would look like
// another), and the panel itself, which has nothing to show it on, is no stop. Rows:
// choice lists, a drawing grapher with its palette, graphs only shown x Tab / Shift+Tab.
TEST_F(PreviewTest, EveryStopOfTheTabRingShowsAMark) {
  for (const char* file : {"multiple_choice.krvex", "drawing_grapher.krvex", "xygraph.krvex"}) {
    for (const bool backwards : {false, true}) {
      SCOPED_TRACE(testing::Message() << file << (backwards ? ", Shift+Tab" : ", Tab"));
      auto problem = LoadFile(QString::fromLatin1(file));
      TfrmPreview preview;
      ShowPlaying(preview, *problem);
      QWidget* start = QApplication::focusWidget();
      ASSERT_NE(start, nullptr);
      QList<QWidget*> stops;
      QList<QImage> pictures;
      for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (stops.contains(focus)) break;
        EXPECT_NE(focus, &preview.Panel()) << "the panel is a Tab stop";
        stops << focus;
        pictures << preview.grab().toImage();
      }
      ASSERT_GE(stops.size(), 3);
      for (qsizetype i = 0; i < pictures.size(); ++i)
        for (qsizetype j = i + 1; j < pictures.size(); ++j)
          EXPECT_NE(pictures[i], pictures[j]) << "stops " << i << " (" << stops[i]->metaObject()->className() << ") and "
                                              << j << " (" << stops[j]->metaObject()->className() << ") look the same";
    }
  }
}

// A drawing grapher with every tool on its graph, then a choice list.
const char kGrapherThenChoices[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <objects>
    <xygraph name="X1" grid="1" title=""><xaxis labelspacing="2" title="x" min="-5" max="5" tickspacing="1"/>
      <yaxis labelspacing="2" title="y" min="-5" max="5" tickspacing="1"/></xygraph>
    <sdgrapher name="SDG1" maxtries="2" graph="X1" toolbuttons="select,point,line,parabup,parabside,circle,region,style">
      <answer><object type="point"><point x="1" y="3"/></object></answer></sdgrapher>
    <multchoice name="M1" columns="2">
      <answer correct="1"><rvxml><document stringtags="0"><text>Two</text></document></rvxml></answer>
      <answer><rvxml><document stringtags="0"><text>Three</text></document></rvxml></answer></multchoice>
  </objects>
  <windows><window name="Main"><step name="Ask"><rvxml><document stringtags="0">
    <text>Draw: </text><control name="SDG1" br="0"/><control name="X1"/><text>Which?</text><control name="M1"/>
  </document></rvxml></step></window></windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller><display step="Ask"/></controller>
</krv>)";

// Plays the exercise in the preview, shown and active; its graph "X1" with the drawing
// palette beside it, or none.
TKRVXYGraphControl* PlayGrapherWithPalette(TfrmPreview& preview, TKRVProblem& problem) {
  preview.LoadProblem(problem);
  preview.show();
  preview.activateWindow();
  if (!QTest::qWaitForWindowActive(&preview)) return nullptr;
  auto* graph = dynamic_cast<TKRVXYGraphControl*>(WinControlOf(preview.Panel().Problem(), "X1"));
  return graph && graph->Palette() ? graph : nullptr;
}

// The palette beside an inline drawing grapher answered by keys: each tool is a Tab stop
// right after the graph, reached by Tab from the graph and by Shift+Tab from the control
// after it, shows its dotted frame, is picked by Space or Enter (also the tool picked
// already) and hands the keys to the graph, where the arrows and Space or Enter draw its
// figure at the crosshair. Rows: every tool x Tab / Shift+Tab in x Space / Return.
TEST_F(PreviewTest, TheInlinePalettesToolsArePickedAndDrawnByKeys) {
  struct Row {
    ui::FaceButton* TfrmGraphPalette::*button;
    int tool;
    int clicks;  // to draw one figure; none for the select tool
  } const rows[] = {
      {&TfrmGraphPalette::btnSelect, gtSelect, 0},           {&TfrmGraphPalette::btnPoint, gtPoint, 1},
      {&TfrmGraphPalette::btnLine, gtLine, 2},               {&TfrmGraphPalette::btnParabolaDown, gtParabolaUpDown, 2},
      {&TfrmGraphPalette::btnParabolaSide, gtParabolaLeftRight, 2}, {&TfrmGraphPalette::btnCircle, gtCircle, 2},
      {&TfrmGraphPalette::btnFill, gtRegion, 1},
  };
  for (const Row& row : rows) {
    for (const bool backwards : {false, true}) {
      for (const Qt::Key press : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(testing::Message() << "tool " << row.tool << (backwards ? ", Shift+Tab" : ", Tab") << ", key " << press);
        auto problem = Load(kGrapherThenChoices);
        TfrmPreview preview;
        TKRVXYGraphControl* graph = PlayGrapherWithPalette(preview, *problem);
        ASSERT_NE(graph, nullptr);
        TKRVProblem& played = preview.Panel().Problem();
        TfrmGraphPalette& palette = *graph->Palette();
        QWidget* button = palette.*row.button;
        const QList<QWidget*> tools = palette.TabStops();
        ASSERT_TRUE(tools.contains(button));
        const QImage unmarked = button->grab().toImage();
        // In from the graph by Tab, or from the choice list by Shift+Tab, stop by stop.
        const bool fromGraph = !backwards;
        (fromGraph ? static_cast<QWidget*>(graph) : WinControlOf(played, "M1"))->setFocus(Qt::TabFocusReason);
        for (int stop = fromGraph ? 0 : int(tools.size()) - 1; QApplication::focusWidget() != button;
             stop += fromGraph ? 1 : -1) {
          ASSERT_TRUE(stop >= 0 && stop < tools.size()) << "the tool not reached";
          QTest::keyClick(QApplication::focusWidget(), fromGraph ? Qt::Key_Tab : Qt::Key_Backtab,
                          fromGraph ? Qt::NoModifier : Qt::ShiftModifier);
          ASSERT_EQ(QApplication::focusWidget(), tools[stop]);
        }
        EXPECT_NE(button->grab().toImage(), unmarked) << "no dotted frame on the tool with the keys";
        // Picked twice by keys: a tool picked already stays picked.
        for (int twice = 0; twice < 2; ++twice) {
          button->setFocus(Qt::TabFocusReason);
          QTest::keyClick(button, press);
          EXPECT_EQ(graph->GraphManager().ToolCode(), row.tool);
          EXPECT_TRUE(graph->hasFocus()) << "the keys went back to the graph";
        }
        for (int click = 0; click < row.clicks; ++click) {
          QTest::keyClick(graph, click % 2 ? Qt::Key_Up : Qt::Key_Right);
          QTest::keyClick(graph, press);
        }
        EXPECT_EQ(graph->GraphManager().ObjectCount(), row.clicks > 0 ? 1 : 0);
        EXPECT_TRUE(preview.isVisible());
      }
    }
  }
  // Out of the palette: past its last tool to the choice list, before its first to the graph.
  auto problem = Load(kGrapherThenChoices);
  TfrmPreview preview;
  TKRVXYGraphControl* graph = PlayGrapherWithPalette(preview, *problem);
  ASSERT_NE(graph, nullptr);
  TKRVProblem& played = preview.Panel().Problem();
  const QList<QWidget*> tools = graph->Palette()->TabStops();
  tools.last()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(tools.last(), Qt::Key_Tab);
  QWidget* choices = WinControlOf(played, "M1");
  EXPECT_TRUE(QApplication::focusWidget() == choices || choices->isAncestorOf(QApplication::focusWidget()));
  tools.first()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(tools.first(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), graph);
}

// Every answer control of a question is reached by Tab in the order of the text and by
// Shift+Tab back, two points on one graph as two stops; the arrow keys move the point
// reached and no other, and the point reached is the one drawn focused on its graph.
// Rows: the stops (two XY points on one graph, a number-line point, the drawing
// grapher's button, its graph and its palette's tools, a choice list, a field) x Tab,
// Shift+Tab and Right.
TEST_F(PreviewTest, TabReachesEveryAnswerControlInTheOrderOfTheTextAndTheArrowsMoveIt) {
  TKRVProblem problem;
  TfrmPreview preview;
  PlayCursorsAndControls(problem, preview);
  TKRVProblem& played = preview.Panel().Problem();
  const QStringList stops = {"XC1", "XC2", "NC1", "SDG1", "G2", "M1", "F1"};
  const QStringList points = {"XC1", "XC2", "NC1"};
  auto locations = [&] {
    std::vector<double> xs;
    for (const QString& name : points) xs.push_back(PointOf(played, name) ? PointOf(played, name)->LocationX() : NAN);
    return xs;
  };
  // The focus is at `stop`: its widget has the keys, its point (if any) is the one
  // focused on its graph, and Right moves that point and no other (Left puts it back).
  auto expectAt = [&](int stop, const char* how) {
    SCOPED_TRACE(testing::Message() << how << " to " << stops[stop].toStdString());
    QWidget* focus = QApplication::focusWidget();
    QWidget* expected = WinControlOf(played, stops[stop]);
    ASSERT_NE(expected, nullptr);
    EXPECT_TRUE(focus == expected || expected->isAncestorOf(focus))
        << (focus ? focus->metaObject()->className() : "no focus");
    // The grapher's button has no point: its arrows walk the focus as a button's do.
    if (qobject_cast<QAbstractButton*>(focus)) return;
    const std::vector<double> before = locations();
    QTest::keyClick(focus, Qt::Key_Right);
    const std::vector<double> after = locations();
    for (int i = 0; i < points.size(); ++i) {
      TQXGraphBlob* point = PointOf(played, points[i]);
      ASSERT_NE(point, nullptr) << points[i].toStdString();
      const bool reached = points[i] == stops[stop];
      EXPECT_EQ(after[i] != before[i], reached) << points[i].toStdString() << " moved";
      // The two points of one graph: the one the keys move is the one drawn focused.
      if (points[i].startsWith("XC") && stops[stop].startsWith("XC")) {
        EXPECT_EQ(point->Focused(), reached) << points[i].toStdString() << " focused";
      }
    }
    QTest::keyClick(focus, Qt::Key_Left);
    EXPECT_EQ(locations(), before);
  };
  // The drawing grapher's palette follows its graph: its tools shown, in their order.
  auto* drawn = dynamic_cast<TKRVXYGraphControl*>(WinControlOf(played, "G2"));
  ASSERT_TRUE(drawn && drawn->Palette());
  const QList<QWidget*> tools = drawn->Palette()->TabStops();
  ASSERT_GE(tools.size(), 2) << "select and point";
  auto expectTool = [&](int tool, const char* how) {
    EXPECT_EQ(QApplication::focusWidget(), tools[tool]) << how << " to the palette's tool " << tool;
  };
  expectAt(0, "open");
  for (int stop = 1; stop < stops.size(); ++stop) {
    if (stops[stop - 1] == "G2") {
      for (int tool = 0; tool < tools.size(); ++tool) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        expectTool(tool, "Tab");
      }
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    expectAt(stop, "Tab");
  }
  // Shift+Tab from the choice list goes back through the palette to its graph.
  WinControlOf(played, "M1")->setFocus(Qt::TabFocusReason);
  for (int tool = int(tools.size()) - 1; tool >= 0; --tool) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    expectTool(tool, "Shift+Tab");
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  expectAt(stops.indexOf("G2"), "Shift+Tab");
  // Tab stays in the field (it moves between its boxes): go back from the grapher's graph.
  WinControlOf(played, "G2")->setFocus(Qt::BacktabFocusReason);
  for (int stop = stops.indexOf("G2") - 1; stop >= 0; --stop) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    expectAt(stop, "Shift+Tab");
  }
}

// A mouse click never scrolls the frame it lands in, whatever kind of control it lands
// on: the next click would land off the point aimed at. Rows: clickable control kinds
// (the drawing grapher's graph, a cursor's graph, a number line, a choice list, a field)
// x the control cut by the frame's bottom edge and by its top edge.
TEST_F(PreviewTest, AClickNeverScrollsTheFrameItLandsIn) {
  TKRVProblem problem;
  TfrmPreview preview;
  PlayCursorsAndControls(problem, preview);
  TKRVProblem& played = preview.Panel().Problem();
  for (const char* name : {"G2", "XC1", "NC1", "M1", "F1"}) {
    for (const bool cutAtBottom : {true, false}) {
      SCOPED_TRACE(testing::Message() << name << (cutAtBottom ? " cut by the bottom edge" : " cut by the top edge"));
      QWidget* control = WinControlOf(played, QString::fromLatin1(name));
      ASSERT_NE(control, nullptr);
      rt::RichView* view = nullptr;
      for (QWidget* w = control; w && !view; w = w->parentWidget()) view = qobject_cast<rt::RichView*>(w);
      ASSERT_NE(view, nullptr);
      QScrollBar& bar = *view->verticalScrollBar();
      // 12 pixels of the control show at the edge.
      const int top = control->mapTo(view->viewport(), QPoint()).y() + bar.value();
      const int shown = 12;
      bar.setValue(cutAtBottom ? top - (view->viewport()->height() - shown) : top + control->height() - shown);
      preview.setFocus();
      const int before = bar.value();
      const QPoint inside(control->width() / 2, cutAtBottom ? shown / 2 : control->height() - shown / 2);
      QTest::mouseClick(control, Qt::LeftButton, {}, inside);
      EXPECT_EQ(bar.value(), before);
    }
  }
}

// A question with a control of one kind before and after a field that takes a long answer:
// "a) " X1, the field W on a line of its own, "c) " X2.
QByteArray WideAnswerExercise(const QString& objects, const QString& first, const QString& second) {
  return (QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <objects>%1<field name="W" maxtries="2" rule="anyform"><solution><expr>7</expr></solution></field></objects>
  <windows><window name="Main"><step name="Ask"><rvxml><document stringtags="0">
    <text>a) </text>%2
    <text>b) </text><control name="W" br="0"/>
    <text>c) </text>%3
  </document></rvxml></step></window></windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller><display step="Ask"/></controller>
</krv>)").arg(objects, first, second)).toUtf8();
}

// When the focus comes to a control after a long answer scrolled the frame sideways, the
// frame shows the control and the start of its line, where the question is read from.
// Rows: control kinds (field, essay, choice list, fill-in, number line, XY cursor) x how
// the focus came (on from the long answer by the field's Tab, Ctrl+Tab, as Tab walks a
// field's boxes; back into the text by Shift+Tab from the stop after it; Start Over).
TEST_F(PreviewTest, TheFocusComingBackAfterALongAnswerShowsTheStartOfItsLine) {
  const QString choices = QStringLiteral(R"(<multchoice name="%1" columns="2">
      <answer correct="1"><rvxml><document stringtags="0"><text>Two</text></document></rvxml></answer>
      <answer><rvxml><document stringtags="0"><text>Three</text></document></rvxml></answer></multchoice>)");
  const QString numberLine = QStringLiteral(R"(<NumberLine name="N%1"><axis labelspacing="2" min="-5" max="5" tickspacing="1"/></NumberLine>
      <nlcursor name="X%1" graph="N%1" maxtries="2" start="0" show="1"><points><pt x="2" y=""/></points></nlcursor>)");
  const QString xyGraph = QStringLiteral(R"(<xygraph name="G%1" grid="1" title="">
      <xaxis labelspacing="2" title="x" min="-5" max="5" tickspacing="1"/><yaxis labelspacing="2" title="y" min="-5" max="5" tickspacing="1"/></xygraph>
      <xycursor name="X%1" graph="G%1" maxtries="2" startx="-2" starty="0" show="1"><points><pt x="-3" y="1"/></points></xycursor>)");
  const QString placed = QStringLiteral(R"(<control name="X%1" br="0"/>)");
  const QString onGraph = QStringLiteral(R"(<control name="%2%1" br="0"/><text> at </text><control name="X%1" br="0"/>)");
  struct Kind {
    const char* name;
    QString object;  // %1: the object's name
    QString line;    // %1: 1 or 2
  } const kinds[] = {
      {"field", R"(<field name="%1" maxtries="2" rule="anyform"><solution><expr>1</expr></solution></field>)", placed},
      {"essay", R"(<essay name="%1"/>)", placed},
      {"choice", choices, placed},
      {"fill-in", R"(<fillin name="%1" correct="1"><choice value="one"/><choice value="two"/></fillin>)", placed},
      {"number line", numberLine, onGraph.arg("%1", "N")},
      {"XY cursor", xyGraph, onGraph.arg("%1", "G")},
  };
  enum How { kTab, kShiftTab, kStartOver };
  for (const Kind& kind : kinds) {
    for (const How how : {kTab, kShiftTab, kStartOver}) {
      SCOPED_TRACE(testing::Message() << kind.name << (how == kShiftTab ? ", Shift+Tab" : how == kTab ? ", Tab" : ", Start Over"));
      const bool onAGraph = kind.line != placed;
      const QString objects = onAGraph ? kind.object.arg(1) + kind.object.arg(2)
                                       : kind.object.arg("X1") + kind.object.arg("X2");
      auto problem = Load(WideAnswerExercise(objects, kind.line.arg(1), kind.line.arg(2)));
      TfrmPreview preview;
      preview.LoadProblem(*problem);
      preview.show();
      preview.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
      TKRVProblem& played = preview.Panel().Problem();
      QWidget* wide = WinControlOf(played, "W");
      ASSERT_NE(wide, nullptr);
      wide->setFocus(Qt::OtherFocusReason);
      QTest::keyClicks(QApplication::focusWidget(), QString(300, u'7'));
      rt::RichView* view = rt::RichView::containing(wide);
      ASSERT_NE(view, nullptr);
      ASSERT_GT(view->horizontalScrollBar()->value(), 0) << "the long answer scrolled the frame";
      if (how == kTab) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
      if (how == kShiftTab) {
        // The next stop after the text: the check box under it.
        preview.findChild<QCheckBox*>("cbxCommaSpaces")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      }
      if (how == kStartOver) QTest::mouseClick(preview.Panel().btnStartOver, Qt::LeftButton);
      QWidget* expected = WinControlOf(played, how == kStartOver ? "X1" : "X2");
      ASSERT_NE(expected, nullptr);
      QWidget* focus = QApplication::focusWidget();
      ASSERT_TRUE(focus == expected || expected->isAncestorOf(focus))
          << (focus ? focus->metaObject()->className() : "no focus");
      // The line starts at the text's left edge: nothing of it is scrolled away.
      EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
      const QRect box(focus->mapTo(view->viewport(), QPoint()), focus->size());
      EXPECT_GE(box.left(), 0);
      EXPECT_LE(box.right(), view->viewport()->width());
    }
  }
}

// A question line, its choice list, a long text, a second choice list and a field at the end.
QByteArray ChoiceThenLongTextThenField() {
  QString filler;
  for (int i = 1; i <= 40; ++i) filler += QStringLiteral("<text>Some more of the story, line %1.</text>").arg(i);
  const QString choices = QStringLiteral(R"(<multchoice name="M%1" columns="2">
      <answer correct="1"><rvxml><document stringtags="0"><text>Two</text></document></rvxml></answer>
      <answer><rvxml><document stringtags="0"><text>Three</text></document></rvxml></answer></multchoice>)");
  return (QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0">
  <objects>%2%3
    <field name="F1" maxtries="2" rule="anyform"><solution><expr>7</expr></solution></field></objects>
  <windows><window name="Main"><step name="Ask"><rvxml><document stringtags="0">
    <text>Which of these is even?</text><control name="M1"/>%1<text>And this?</text><control name="M2"/>
    <text>x = </text><control name="F1" br="0"/>
  </document></rvxml></step></window></windows>
  <layout type="full"><frame window="Main"/></layout>
  <controller><display step="Ask"/></controller>
</krv>)").arg(filler, choices.arg(1), choices.arg(2))).toUtf8();
}

// The focus coming back up to the first control brings its question line with it: the
// text scrolls to its top when all down to the control fits. Rows: back by Shift+Tab /
// by Tab round the window / set by the program (as after a popup).
TEST_F(PreviewTest, TheFirstControlReachedAgainShowsItsQuestionLine) {
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    auto problem = Load(ChoiceThenLongTextThenField());
    TfrmPreview preview;
    ShowPlaying(preview, *problem);
    TKRVProblem& played = preview.Panel().Problem();
    QWidget* choices = WinControlOf(played, "M1");
    QWidget* field = WinControlOf(played, "F1");
    ASSERT_TRUE(choices && field);
    rt::RichView* view = rt::RichView::containing(field);
    ASSERT_NE(view, nullptr);
    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_GT(view->verticalScrollBar()->value(), 0) << "the field at the end scrolled the text";
    if (how == 0) {
      WinControlOf(played, "M2")->setFocus(Qt::TabFocusReason);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    }
    if (how == 1) {
      preview.findChild<QCheckBox*>("cbxCommaSpaces")->setFocus(Qt::OtherFocusReason);
      for (int i = 0; i < 8 && !choices->isAncestorOf(QApplication::focusWidget()) &&
                      QApplication::focusWidget() != choices;
           ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    if (how == 2) choices->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == choices || choices->isAncestorOf(focus)) << (focus ? focus->metaObject()->className() : "none");
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
  }
}

// The message popup open on the screen, if any.
TfrmPopupMsg* OpenMessagePopup() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* popup = dynamic_cast<TfrmPopupMsg*>(widget); popup && popup->isVisible()) return popup;
  return nullptr;
}

// Answers both choice lists by keys (the first choice, "Two", is right) and the field at
// the end of the long text with `field`, and checks: the field scrolled the text down.
void AnswerChoicesAndField(TKRVProblem& played, const QString& field) {
  for (const char* name : {"M1", "M2"}) {
    WinControlOf(played, QString::fromLatin1(name))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  }
  WinControlOf(played, "F1")->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(QApplication::focusWidget(), field);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
}

// A real popup closed by keys gives the focus back to the first control, and the text
// shows it with its question line, although the answer checked stood at the end of a
// long text. Rows: the popup's button pressed by Return / by Tab to it and Space.
TEST_F(PreviewTest, TheControlFocusedAfterAPopupClosesShowsItsQuestionLine) {
  for (const bool tabbed : {false, true}) {
    SCOPED_TRACE(tabbed ? "Tab and Space" : "Return");
    auto problem = Load(ChoiceThenLongTextThenField());
    TfrmPreview preview;
    ShowPlaying(preview, *problem);
    TKRVProblem& played = preview.Panel().Problem();
    rt::RichView* view = rt::RichView::containing(WinControlOf(played, "F1"));
    ASSERT_NE(view, nullptr);
    AnswerChoicesAndField(played, QStringLiteral("8"));
    TfrmPopupMsg* popup = OpenMessagePopup();
    ASSERT_NE(popup, nullptr) << "the try-again popup";
    ASSERT_GT(view->verticalScrollBar()->value(), 0) << "the field at the end scrolled the text";
    popup->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup));
    if (tabbed) {
      auto* done = popup->findChild<QWidget*>(QStringLiteral("btnDone"));
      ASSERT_NE(done, nullptr);
      for (int i = 0; i < 4 && QApplication::focusWidget() != done; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), done);
      QTest::keyClick(done, Qt::Key_Space);
    } else {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QApplication::processEvents();
    ASSERT_EQ(OpenMessagePopup(), nullptr) << "the popup closed by keys";
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    QApplication::processEvents();
    QWidget* choices = WinControlOf(played, "M1");
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == choices || choices->isAncestorOf(focus)) << (focus ? focus->metaObject()->className() : "none");
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
  }
}

// A detour opened by Need Help or by its link gives the keys to its first question (a
// number-line point here), not to the question it helps. Rows: Need Help in the first
// try's popup / in the final feedback / the detour's link.
TEST_F(PreviewTest, ADetourOpenedGivesTheFocusToItsFirstQuestion) {
  enum How { kFirstTry, kFinalTry, kLink };
  for (const How how : {kFirstTry, kFinalTry, kLink}) {
    SCOPED_TRACE(how == kFirstTry ? "Need Help after the first try" : how == kFinalTry ? "Need Help in the final feedback" : "the link");
    TKRVProblem problem;
    problem.LoadFromFile(QStringLiteral(KRV_SOURCE_DIR "/tests/roads/data/detour_three_questions.krvgs"));
    TfrmPreview preview;
    ShowPlaying(preview, problem);
    TKRVProblem& played = preview.Panel().Problem();
    QWidget* field = WinControlOf(played, "T1");
    ASSERT_NE(field, nullptr);
    auto backToThePreview = [&] {
      QApplication::processEvents();
      preview.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    };
    auto checkWrong = [&] {
      field->setFocus(Qt::OtherFocusReason);
      QTest::keyClicks(field, QStringLiteral("30"));
      preview.Panel().btnCheckAnswer->click();
      QApplication::processEvents();
    };
    if (how == kLink) {
      auto* link = qobject_cast<QAbstractButton*>(WinControlOf(played, "DL1"));
      ASSERT_NE(link, nullptr);
      link->click();
    } else {
      checkWrong();
      if (how == kFinalTry) {
        // The final feedback is modal: Need Help pressed in it.
        presenter_.answerDialog([](QDialog& dialog) {
          auto* popup = dynamic_cast<TfrmPopupMsg*>(&dialog);
          if (popup) popup->PressNeedHelp();
          return popup ? TfrmPopupMsg::NeedHelpResult : int(QDialog::Accepted);
        });
        if (TfrmPopupMsg* popup = OpenMessagePopup()) popup->PressDone();
        backToThePreview();
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        checkWrong();
      } else {
        TfrmPopupMsg* popup = OpenMessagePopup();
        ASSERT_NE(popup, nullptr) << "the try-again popup";
        ASSERT_FALSE(popup->NeedHelpButton()->isHidden());
        popup->NeedHelpButton()->click();
      }
    }
    QApplication::processEvents();
    if (TfrmPopupMsg* popup = OpenMessagePopup()) popup->PressDone();
    backToThePreview();
    QWidget* first = WinControlOf(played, "NC1");
    ASSERT_NE(first, nullptr) << "the detour's first question placed";
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == first || first->isAncestorOf(focus)) << (focus ? focus->metaObject()->className() : "none");
  }
}

// The status line speaks of the control with the focus, and in a field it says how to
// move on (Tab stays in a formula). Rows: the choice list / the field / the drawing
// grapher's graph / the XY point, each reached after another.
TEST_F(PreviewTest, TheStatusLineFollowsTheFocus) {
  TKRVProblem problem;
  TfrmPreview preview;
  PlayCursorsAndControls(problem, preview);
  TKRVProblem& played = preview.Panel().Problem();
  QLabel* status = preview.Panel().lblStatus;
  auto focusOn = [&](const char* name) {
    QWidget* control = WinControlOf(played, QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    if (control) control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    return status->text();
  };
  const QString choice = focusOn("M1");
  EXPECT_EQ(choice, QStringLiteral("Click to select your answer, then click Check Answer."));
  EXPECT_EQ(focusOn("F1"), QStringLiteral("Enter any number or expression in the blue-outlined box, then click "
                                          "Check Answer. Enter or Ctrl+Tab moves on to the next answer."));
  auto* graph = dynamic_cast<TKRVXYGraphControl*>(WinControlOf(played, QStringLiteral("G2")));
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(focusOn("G2"), graph->GraphManager().GetInstruction());
  const QString point = focusOn("XC1");
  EXPECT_NE(point, choice);
  EXPECT_NE(point, graph->GraphManager().GetInstruction());
  EXPECT_EQ(focusOn("M1"), choice);
}

// `krvtool play` speaks in its status of the control the script typed into last, as the
// preview's status line speaks of the control with the focus; after a press, of the whole
// question as before. Rows: the choice list, the field, an XY point, a number-line point,
// the drawing grapher, then a press.
TEST_F(PreviewTest, KrvtoolPlaysStatusSpeaksOfTheControlTypedInto) {
  TKRVProblem problem;
  TfrmPreview preview;
  PlayCursorsAndControls(problem, preview);
  TKRVProblem& played = preview.Panel().Problem();
  QLabel* status = preview.Panel().lblStatus;
  const QString file = QStringLiteral(KRV_SOURCE_DIR "/tests/roads/data/cursors_and_controls.krvex");
  const std::pair<const char*, const char*> answers[] = {
      {"M1", "0"}, {"F1", "7"}, {"XC1", "(-3,1)"}, {"NC1", "2"}, {"SDG1", "point (1,1)"}};
  QStringList args{"--seed", "3", "play", file};
  QStringList expected;
  for (const auto& [name, text] : answers) {
    args << "--answer" << QStringLiteral("%1=%2").arg(QLatin1String(name), QLatin1String(text));
    // The grapher's instruction follows its drawing, which the preview's has not: it is
    // compared below with the whole question's.
    if (QLatin1String(name) == QLatin1String("SDG1")) continue;
    WinControlOf(played, QString::fromLatin1(name))->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    expected << QStringLiteral("status ") + status->text();
  }
  args << "--press" << "startover";
  const test::ToolRun run = test::runKrvtool(args);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  QStringList printed;
  for (const QString& line : run.out.split(u'\n'))
    if (line.startsWith(QStringLiteral("status "))) printed << line;
  ASSERT_EQ(printed.size(), 7) << run.out.toStdString();  // the load, each answer, the press
  EXPECT_EQ(printed.mid(1, 4), expected);
  EXPECT_EQ(printed.last(), printed.first()) << "the whole question's instruction after a press";
  for (const QString& line : printed.mid(1, 5)) EXPECT_NE(line, printed.first()) << "speaks of one control";
}

// Whatever shows "!ERROR" in an exercise says why when the mouse rests on it, in the
// builder and in the preview alike.
enum Where { kBuilder = 1, kPreview = 2, kBoth = 3 };

struct ErrorCase {
  const char* what;
  const char* objects;
  const char* control;  // the placed object's name
  const char* hint;     // what the hint says, in part
  int where;
};

const ErrorCase kCases[] = {
    {"a variable referring to itself", R"(<var name="a" type="int"><constraint><incl><expr>~a+1</expr></incl></constraint></var>)",
     "a", "a", kBoth},
    {"limits with the minimum above the maximum",
     R"(<var name="b" type="int"><constraint><limits><limit type="ge">10</limit><limit type="le">1</limit></limits></constraint></var>)",
     "b", "b", kBoth},
    {"a text answer typed without quotes", R"(<field name="S1" rule="text"><solution><expr>red</expr></solution></field>)",
     "S1", "Make sure you use quotes around text", kBuilder},
    {"a formula that does not parse", R"(<formula name="F1"><expr>x^{</expr></formula>)", "F1", "\"}\" expected", kBoth},
    {"a pie slice that comes out negative",
     R"(<var name="n" type="int"><constraint><incl><expr>-3</expr></incl></constraint></var><piechart name="P1" title=""><legend visible="true" labelformat="percent"/><data desc="North" color="clBlue" value="6"/><data desc="East" color="clLime" value="~n"/></piechart>)",
     "P1", "East: the value -3 is negative", kBoth},
};

class ErrorHintsTest : public ExerciseObjectsTest {
 protected:
  void SetUp() override { Settings::setConfigFolder(config_.path()); }
  void TearDown() override { Settings::setConfigFolder({}); }

  static QByteArray Exercise(const ErrorCase& c) {
    const QString text = QStringLiteral("Here: </text><control name=\"%1\" br=\"0\"/><text br=\"0\">.").arg(c.control);
    return EditingExercise(QString::fromUtf8(c.objects), text);
  }

  // Rests the mouse on the object's placed control (the view receives the hover, as
  // every placed control in the builder is disabled) and reads the hint shown.
  static QString HintOver(TKRVProblem& problem, const QString& name) {
    TKRVObjectManager& objects = problem.ObjectManager();
    for (int i = 0; i < objects.ControlCount(); ++i) {
      const TKRVControlInfo* record = objects.Controls(i);
      if (!record->object || record->object->Name() != name || !record->control || !record->view) continue;
      QWidget* viewport = record->view->viewport();
      const QPoint at = record->control->mapTo(viewport, record->control->rect().center());
      QToolTip::hideText();
      QHelpEvent hover(QEvent::ToolTip, at, viewport->mapToGlobal(at));
      QApplication::sendEvent(viewport, &hover);
      if (!QToolTip::isVisible()) return {};
      // What the reader sees: a tip in markup read as Qt reads it.
      if (!Qt::mightBeRichText(QToolTip::text())) return QToolTip::text();
      QTextDocument shown;
      shown.setHtml(QToolTip::text());
      return shown.toPlainText();
    }
    ADD_FAILURE() << "no placed control of " << name.toStdString();
    return {};
  }

  // The message the object's own failure gives, to find in the hint.
  static QString Expected(TKRVProblem& problem, const ErrorCase& c) {
    if (QString::fromLatin1(c.hint) != QString::fromLatin1(c.control)) return QString::fromUtf8(c.hint);
    TKRVNamedObject* object = problem.FindObject(QString::fromLatin1(c.control));
    try {
      object->GetPropertyText({});
    } catch (const std::exception& error) {
      return ExceptionMessage(error);
    }
    return QStringLiteral("(no failure)");
  }

  QTemporaryDir config_;
  QTemporaryDir dir_;
  ui::ScriptedPresenter presenter_;
  ui::PresenterScope scope_{presenter_};
};

TEST_F(ErrorHintsTest, EveryErrorShownSaysWhyOnHover) {
  for (const ErrorCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const QByteArray bytes = Exercise(c);
    if (c.where & kBuilder) {
      TfrmProblemEdit surface;
      const QString path = dir_.filePath(QStringLiteral("errors.krvex"));
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(bytes);
      file.close();
      surface.LoadFromFile(path);
      surface.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
      const QString hint = HintOver(*surface.Problem(), QString::fromLatin1(c.control));
      EXPECT_TRUE(hint.contains(Expected(*surface.Problem(), c))) << "builder hint: " << hint.toStdString();
    }
    if (c.where & kPreview) {
      TKRVProblem problem;
      problem.LoadFromBytes(bytes);
      TfrmPreview preview;
      preview.LoadProblem(problem);
      preview.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
      TKRVProblem& played = preview.Panel().Problem();
      const QString hint = HintOver(played, QString::fromLatin1(c.control));
      EXPECT_TRUE(hint.contains(Expected(played, c))) << "preview hint: " << hint.toStdString();
    }
  }
}

}  // namespace
// Two whole numbers and a shuffled multiple choice.
const char kSeedExercise[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<krv version="1.0"><meta name="problemtype" value="exercise"/><objects>
<var name="a" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">99</limit></limits></constraint></var>
<var name="b" type="int"><constraint><limits><limit type="ge">1</limit><limit type="le">99</limit></limits></constraint></var>
<multchoice name="M1" columns="1"><answer correct="1"><rvxml><document stringtags="0"><text>A</text></document></rvxml></answer>
<answer><rvxml><document stringtags="0"><text>B</text></document></rvxml></answer>
<answer><rvxml><document stringtags="0"><text>C</text></document></rvxml></answer>
<answer><rvxml><document stringtags="0"><text>D</text></document></rvxml></answer></multchoice></objects>
<windows><window name="W"><step name="S"><rvxml><document stringtags="0"><control name="a"/><control name="b"/>
<control name="M1"/></document></rvxml></step></window></windows><layout type="full"><frame window="W"/></layout>
<controller><display step="S"/></controller></krv>)";

// The values drawn for a and b and the order M1 shows its choices in.
QString Drawn(TKRVProblem& problem) {
  QStringList drawn{problem.FindObject("a")->GetPropertyText({}), problem.FindObject("b")->GetPropertyText({})};
  for (const int index : dynamic_cast<TKRVMultChoice&>(*problem.FindObject("M1")).Order()) drawn << QString::number(index);
  return drawn.join(u' ');
}

// One seed, one draw: the builder's preview plays from the seed the program was given as
// krvtool play does (the preview panel loading the exercise, its play started at the
// seed), whatever the builder drew for its own surface before, and a play opened again
// draws the same. Without a seed nothing is started again.
TEST_F(PreviewTest, PlaysFromTheGivenSeedAsKrvtoolPlayDoes) {
  for (const std::uint64_t seed : {1u, 7u}) {
    SCOPED_TRACE(seed);
    SetGivenSeed(seed);
    SeedRandom(seed);
    // krvtool play's road.
    std::unique_ptr<TKRVProblemPanel> panel(TKRVProblemPanelBase::Create<TKRVProblemPanel>());
    SetUpPreviewPanel(*panel, {});
    TKRVProblem probe;
    probe.LoadFromBytes(kSeedExercise);
    QByteArray bytes = probe.SaveToBytes();
    ReseedWithGivenSeed();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    panel->LoadFromStream(buffer, false, -1, -1, false);
    const QString played = Drawn(panel->Problem());

    // The builder's road: its own values drawn first, then the preview.
    SeedRandom(seed);
    auto problem = Load(kSeedExercise);
    problem->ObjectManager().GenerateValues();
    for (int opening = 0; opening < 2; ++opening) {
      TfrmPreview preview;
      preview.LoadProblem(*problem);
      EXPECT_EQ(Drawn(preview.Panel().Problem()), played) << "opening " << opening;
    }
  }
  SetGivenSeed(std::nullopt);
  SeedRandom(1);
  auto problem = Load(kSeedExercise);
  TfrmPreview first;
  first.LoadProblem(*problem);
  TfrmPreview second;
  second.LoadProblem(*problem);
  EXPECT_NE(Drawn(first.Panel().Problem()), Drawn(second.Panel().Problem())) << "without a seed each play draws anew";
}

}  // namespace krv
