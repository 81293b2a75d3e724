// The figure editor window, its palette, Object Info and small dialogs, driven as the
// builder opens them; writes build/test-artifacts/figure_editor.png to look at.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QToolButton>
#include <gtest/gtest.h>

#include "document/authoring_surface.h"
#include "document/problem.h"
#include "figure/box_elements.h"
#include "figure/editor_tools.h"
#include "figure/figure.h"
#include "figure/figure_dialogs.h"
#include "figure/figure_editor.h"
#include "figure/figure_palette.h"
#include "figure/image32.h"
#include "figure/line_element.h"
#include "figure/object_info.h"
#include "figure/text_element.h"
#include "platform/settings/settings.h"
#include "platform/ui/scripted_presenter.h"
#include "tests/support/run_krvtool.h"

namespace krv::fig {
namespace {

using ui::ScriptedPresenter;

// Stands in for the builder's window: it hands out the document, offers no menus or dialog owner,
// and notes the help topics asked for. It holds the problem by reference, so the problem must
// outlive it.
struct HelpSurface : AuthoringSurface {
  explicit HelpSurface(TKRVProblem& problem) : problem_(problem) {}
  TKRVProblem& Document() override { return problem_; }
  QWidget* DialogOwner() override { return nullptr; }
  void ShowHelpTopic(const QString& topic) override { topics << topic; }
  QMenu* FeedbackPopup() override { return nullptr; }
  QMenu* ExpressionFieldPopup() override { return nullptr; }
  QStringList topics;
  TKRVProblem& problem_;
};

// The path is fixed to the source tree at compile time, so the working directory of the test run
// does not matter.
QByteArray ExampleBytes() {
  QFile file(QStringLiteral(KRV_SOURCE_DIR "/examples/figures.krvex"));
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// Joining caption and text lets one comparison check both. A text that itself starts with "Error:
// " under the caption "Error" therefore shows the word twice.
QStringList Messages(const ScriptedPresenter& presenter) {
  QStringList texts;
  for (const auto& record : presenter.messages()) texts << record.caption + ": " + record.text;
  return texts;
}

// Draws with the current tool: a press, a move and a release in world units.
void Drag(TfrmFigureEdit& editor, QPointF from, QPointF to) {
  // The calls go straight to the editor's handlers with world coordinates, so neither the window's
  // size nor the pixel conversion affects what is drawn.
  editor.MouseDown(Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
  editor.MouseMove(Qt::NoModifier, to.x(), to.y());
  editor.MouseUp(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
}

// Keys arrive one at a time, as typed. Several in a row can form one sequence, such as R then F,
// because the palette remembers what came before.
void Keys(TfrmFigureEdit& editor, const QList<int>& keys, Qt::KeyboardModifiers shift = Qt::NoModifier) {
  for (int key : keys) editor.PaletteKey(key, shift);
}

// Gives each test its own settings folder, a freshly loaded example problem and a presenter that
// answers dialogs. Members are built in the order they are declared, which matters twice: the
// problem must exist before the surface that refers to it, and the presenter before the scope that
// installs it.
struct FigureEditor : ::testing::Test {
  FigureEditor() : surface(problem), scope(presenter) {
    // This has to come before an editor is created, since an editor takes its recent files from
    // the settings. The temporary folder keeps the tests apart from the user's own settings and
    // from one another.
    Settings::setConfigFolder(config.path());
    problem.LoadFromBytes(ExampleBytes());
    // The baseline is the problem saved once, not the bytes of the file, so a later comparison is
    // not upset by differences in how the file was written.
    before = problem.SaveToBytes();
  }
  // The destructor body runs before the members are destroyed, so the settings stop using the
  // folder while it still exists.
  ~FigureEditor() override { Settings::setConfigFolder({}); }
  // Gives null both for an unknown name and for an object that is not a figure.
  TKRVFigure* Figure(const QString& name) { return dynamic_cast<TKRVFigure*>(problem.FindObject(name)); }
  // An editor on a fresh figure of its own, shown as the builder shows it.
  std::unique_ptr<TfrmFigureEdit> OpenEditor() {
    own.Width = 300;
    own.Height = 200;
    own.SetName(QStringLiteral("Own"));
    auto editor = std::make_unique<TfrmFigureEdit>(nullptr, true);
    // The editor is pointed at a figure that the fixture owns. The editor is returned to the test
    // as a local, so it is gone before the figure is.
    editor->SetFigure(&own);
    editor->SetProblemEditor(&surface);
    editor->show();
    return editor;
  }

  QTemporaryDir config;
  TKRVProblem problem;
  HelpSurface surface;
  ScriptedPresenter presenter;
  ui::PresenterScope scope;
  QByteArray before;
  TKRVFigure own;
};

TEST_F(FigureEditor, NewFigureCancelLeavesNothingAndOkKeepsTheDrawing) {
  // A null pointer asks for a new figure. On OK the pointer is set to the one added to the
  // problem; on Cancel the problem saves to the same bytes as before.
  TKRVFigure* figure = nullptr;
  presenter.answerDialog(QDialog::Rejected);
  EXPECT_FALSE(EditFigureModal(problem, figure, &surface));
  EXPECT_EQ(problem.SaveToBytes(), before);

  // The presenter runs this function in place of the modal dialog and uses the returned number as
  // the dialog's result.
  presenter.answerDialog([](QDialog& dialog) {
    auto& editor = dynamic_cast<TfrmFigureEdit&>(dialog);
    editor.show();
    editor.PaletteKey(Qt::Key_L, Qt::NoModifier);
    Drag(editor, {20, 20}, {120, 80});
    editor.btnOKClick();
    // Returning the dialog's own result, not a fixed Accepted, means that the test also checks
    // that the OK handler accepted the drawing.
    return editor.result();
  });
  ASSERT_TRUE(EditFigureModal(problem, figure, &surface));
  ASSERT_TRUE(figure);
  // The example already holds FIG1, so the new figure gets the next number.
  EXPECT_EQ(figure->Name(), "FIG2");
  EXPECT_EQ(QSize(figure->Width, figure->Height), QSize(300, 200));  // a new figure's size
  ASSERT_EQ(figure->ElementCount(), 1);
  EXPECT_TRUE(dynamic_cast<TLineElement*>(figure->Element(0)));
  EXPECT_TRUE(QString::fromUtf8(problem.SaveToBytes()).contains(R"(<figure name="FIG2")"));
  // The builder's table opens figures with this editor.
  EXPECT_TRUE(ObjectDialogOf(ObjectKind::Figure));
}

TEST_F(FigureEditor, EditingAPlacedFigureChangesItOnlyOnOk) {
  TKRVFigure* fig1 = Figure("FIG1");
  ASSERT_TRUE(fig1);
  const int elements = fig1->ElementCount();
  // Both runs make the same change, so the only difference between them is how the dialog is
  // closed.
  const auto drawRectangle = [](QDialog& dialog) {
    auto& editor = dynamic_cast<TfrmFigureEdit&>(dialog);
    editor.show();
    editor.PaletteKey(Qt::Key_R, Qt::NoModifier);
    Drag(editor, {10, 10}, {60, 40});
    return &editor;
  };
  presenter.answerDialog([&](QDialog& dialog) {
    drawRectangle(dialog);
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(EditFigureObject(problem, &surface, fig1));
  // Comparing the saved bytes of the whole problem would reveal a change anywhere, not just in the
  // element count. The rectangle was drawn on the editor's working figure, which is copied back on
  // OK.
  EXPECT_EQ(problem.SaveToBytes(), before);

  presenter.answerDialog([&](QDialog& dialog) {
    TfrmFigureEdit* editor = drawRectangle(dialog);
    editor->btnOKClick();
    return editor->result();
  });
  EXPECT_TRUE(EditFigureObject(problem, &surface, fig1));
  EXPECT_EQ(fig1->ElementCount(), elements + 1);
  EXPECT_EQ(fig1->Name(), "FIG1");
}

TEST_F(FigureEditor, SettingsPageResizesOnOkAndWarnsWhenLeftSmaller) {
  TKRVFigure* fig1 = Figure("FIG1");
  // The value is set before the editor opens, so a page that wrote a default back on OK would be
  // noticed.
  fig1->AntialiasShapes = false;  // saved with aashapes="false"
  presenter.answerDialog([](QDialog& dialog) {
    auto& editor = dynamic_cast<TfrmFigureEdit&>(dialog);
    editor.show();
    editor.PageControl->setCurrentWidget(editor.tabSettings);
    EXPECT_EQ(editor.edtWidth->value(), 400);
    EXPECT_EQ(editor.edtName->text(), "FIG1");
    editor.edtWidth->setValue(450);
    // OK is pressed while the Settings page is still in front, so the typed width must be taken
    // over without a change of page. Growing from 400 to 450 gives no warning.
    editor.btnOKClick();
    return editor.result();
  });
  ASSERT_TRUE(EditFigureObject(problem, &surface, fig1));
  EXPECT_EQ(fig1->Width, 450);
  EXPECT_FALSE(fig1->AntialiasShapes);  // the page keeps the figure's own antialiasing
  EXPECT_TRUE(Messages(presenter).isEmpty());

  auto editor = OpenEditor();
  editor->PageControl->setCurrentWidget(editor->tabSettings);
  editor->edtHeight->setValue(150);
  // The warning comes on leaving the page, not while the number is being typed. Going from 200 to
  // 150 is smaller and triggers it, yet the new height is applied all the same.
  editor->PageControl->setCurrentWidget(editor->tabFigure);
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].caption, "Resize Warning");
  EXPECT_TRUE(presenter.messages()[0].text.startsWith("You have made the figure area smaller."));
  EXPECT_EQ(editor->WorkingFigure().Height, 150);
}

TEST_F(FigureEditor, LineStyleMenuSetsWidthsAndArrows) {
  auto editor = OpenEditor();
  EXPECT_EQ(editor->LineStyleMenu(), nullptr);
  Keys(*editor, {Qt::Key_L});
  ASSERT_TRUE(editor->LineStyleMenu());
  // The menu exists only while a tool or a selection can use it, so it is fetched after the line
  // tool has been picked.
  QMenu* menu = editor->LineStyleMenu();
  // Items are found by the start of their text because the rest can change, as in "Currently: 2
  // pixels". The cast on null gives both returns the same type, which the lambda needs.
  const auto item = [menu](const QString& prefix) {
    for (QAction* action : menu->actions())
      if (action->text().startsWith(prefix)) return action;
    return static_cast<QAction*>(nullptr);
  };
  item("Decrease Width")->trigger();
  EXPECT_EQ(item("Currently:")->text(), "Currently: 1 pixel");
  item("Increase Width")->trigger();
  EXPECT_EQ(item("Currently:")->text(), "Currently: 2 pixels");
  // Styles chosen before drawing go into the next line, so head and tail together give arBoth and
  // the width is 2.
  item("Arrow at head")->trigger();
  item("Arrow at tail")->trigger();
  Drag(*editor, {20, 20}, {120, 20});
  auto* line = dynamic_cast<TLineElement*>(editor->WorkingFigure().Element(0));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->ArrowStyle, arBoth);
  EXPECT_EQ(line->Thickness, 2);
  // The line just drawn is still selected, so taking the tail away turns its arBoth into arHead
  // without another drag.
  item("Arrow at tail")->trigger();  // the selected line follows at once
  EXPECT_EQ(line->ArrowStyle, arHead);

  Keys(*editor, {Qt::Key_T});
  ASSERT_TRUE(editor->TextStyleMenu());
  // Emitting the signal lets the editor bring the item texts up to date as it would on opening,
  // without a popup that waits for the user.
  emit editor->TextStyleMenu()->aboutToShow();
  EXPECT_EQ(editor->TextStyleMenu()->actions()[0]->text(), "Times New Roman 10pt");
  Keys(*editor, {Qt::Key_Escape});  // Select, nothing selected: no style menus
  EXPECT_EQ(editor->TextStyleMenu(), nullptr);
  EXPECT_EQ(editor->LineStyleMenu(), nullptr);
}

TEST_F(FigureEditor, PasteLandsOneCellAwaySelectedWithSelectTool) {
  auto editor = OpenEditor();
  Keys(*editor, {Qt::Key_R});
  Drag(*editor, {40, 40}, {90, 80});
  TAbstractElement* original = editor->WorkingFigure().Element(0);
  // The position is read before the copy is made, so the checks below compare against where the
  // original stood.
  const double x = original->PositionX();
  const double y = original->PositionY();
  // No selecting is needed first, because a shape that has just been drawn is the selection.
  editor->EditCopy();
  editor->EditPaste();
  ASSERT_EQ(editor->WorkingFigure().ElementCount(), 2);
  TAbstractElement* pasted = editor->WorkingFigure().Element(1);
  EXPECT_EQ(pasted->PositionX(), x + 10);
  // The copy lies 10 to the right and 10 down, and down is minus because world y counts upwards.
  // Without the shift it would hide the original exactly.
  EXPECT_EQ(pasted->PositionY(), y - 10);
  ASSERT_EQ(editor->Workspace()->SelectionCount(), 1);
  EXPECT_EQ(editor->Workspace()->SelectedElement(0), pasted);
  // Pasting leaves the rectangle tool for Select, so the pasted element can be dragged at once.
  EXPECT_EQ(editor->Palette().CurrentTool, toolTranslation);
  EXPECT_TRUE(dynamic_cast<TTranslationTool*>(editor->Tool()));

  editor->MouseMove(Qt::NoModifier, 120, 45);
  EXPECT_EQ(editor->StatusBar->text(), " X=120   Y=45");
}

TEST_F(FigureEditor, PaletteKeysPickTools) {
  auto editor = OpenEditor();
  TPaletteForm& palette = editor->Palette();
  struct Case {
    QList<int> keys;
    int tool;
  };
  // A later letter refines the tool picked by the first: P, P, F goes from polygon to polyline to
  // filled polygon. A letter that means nothing after the one before changes nothing, so L, C and
  // L, O both stay with the line, although C follows S and O follows R.
  const Case cases[] = {
      {{Qt::Key_S, Qt::Key_C}, toolScaling},          {{Qt::Key_L, Qt::Key_C}, toolLine},
      {{Qt::Key_P, Qt::Key_P}, toolPolyline},         {{Qt::Key_P, Qt::Key_P, Qt::Key_F}, toolFilledPolygon},
      {{Qt::Key_R, Qt::Key_O}, toolRotation},         {{Qt::Key_E, Qt::Key_F}, toolFilledEllipse},
      {{Qt::Key_R, Qt::Key_F}, toolFilledRectangle},  {{Qt::Key_V}, toolVertex},
      {{Qt::Key_A}, toolArc},                         {{Qt::Key_L, Qt::Key_O}, toolLine},
  };
  for (const Case& c : cases) {
    // S starts from a known tool, so the last key of one case cannot join the first key of the
    // next.
    Keys(*editor, {Qt::Key_S});
    Keys(*editor, c.keys);
    EXPECT_EQ(palette.CurrentTool, c.tool) << c.keys.size() << " keys ending " << c.keys.back();
    EXPECT_TRUE(palette.Button(c.tool)->isChecked());
  }
  Keys(*editor, {Qt::Key_T});
  // The same letter with Ctrl is a different command: T picks the text tool, and Ctrl+T returns to
  // Select.
  Keys(*editor, {Qt::Key_T}, Qt::ControlModifier);
  EXPECT_EQ(palette.CurrentTool, toolTranslation);
  EXPECT_EQ(editor->ToolPanel->text(), " Select (S)");

  // Esc while drawing a polygon drops it and keeps the tool.
  Keys(*editor, {Qt::Key_P});
  editor->MouseDown(Qt::LeftButton, Qt::NoModifier, 20, 20);
  editor->MouseUp(Qt::LeftButton, Qt::NoModifier, 20, 20);
  editor->MouseDown(Qt::LeftButton, Qt::NoModifier, 80, 20);
  editor->MouseUp(Qt::LeftButton, Qt::NoModifier, 80, 20);
  ASSERT_EQ(dynamic_cast<TPolygonTool*>(editor->Tool())->Points().Count(), 2);
  Keys(*editor, {Qt::Key_Escape});
  EXPECT_EQ(palette.CurrentTool, toolPolygon);
  // Esc acts on the unfinished shape first. The tool is kept but its two points are gone, and
  // nothing was added to the figure.
  EXPECT_EQ(dynamic_cast<TPolygonTool*>(editor->Tool())->Points().Count(), 0);
  EXPECT_EQ(editor->WorkingFigure().ElementCount(), 0);

  // Esc with another tool: Select, nothing selected.
  Keys(*editor, {Qt::Key_E});
  Drag(*editor, {20, 20}, {80, 60});
  ASSERT_EQ(editor->Workspace()->SelectionCount(), 1);
  Keys(*editor, {Qt::Key_Escape});
  EXPECT_EQ(palette.CurrentTool, toolTranslation);
  EXPECT_EQ(editor->Workspace()->SelectionCount(), 0);

  // Palette clicks leave the focus in the editor.
  editor->Workspace()->FImage().setFocus();
  QTest::mouseClick(palette.Button(toolLine), Qt::LeftButton);
  EXPECT_EQ(palette.CurrentTool, toolLine);
  // If a button took the focus, the next key would go to the palette button and not to the
  // drawing.
  EXPECT_FALSE(palette.Button(toolLine)->hasFocus());
  EXPECT_TRUE(palette.Button(toolLine)->toolTip() == "Line (L)");
  EXPECT_EQ(palette.Button(toolFilledRectangle)->toolTip(), "Fillled Rectangle (RF)");
}

TEST_F(FigureEditor, ObjectInfoShowsTheFilteredPropertiesAndAppliesTypedValues) {
  TKRVFigure* fig1 = Figure("FIG1");
  auto editor = std::make_unique<TfrmFigureEdit>(nullptr, true);
  editor->SetFigure(fig1);
  editor->show();
  TfrmInspect& info = editor->Inspector();
  // Choosing a name in Object Info also selects that element in the workspace, which is how the
  // test gets hold of it.
  info.ChooseElement("Arrow");
  ASSERT_EQ(editor->Workspace()->SelectionCount(), 1);
  EXPECT_EQ(editor->Workspace()->SelectedElement(0)->Name(), "Arrow");
  EXPECT_EQ(info.PropertyNames(), QStringList({"Length", "Style", "ArrowStyle", "Thickness"}));
  EXPECT_EQ(info.Value("ArrowStyle"), "arBoth");

  // The element is taken from the workspace and not from fig1, because the editor changes its own
  // working figure until OK.
  auto* arrow = dynamic_cast<TLineElement*>(editor->Workspace()->SelectedElement(0));
  // The picture must be taken before the length changes, as it is the one that the redrawn image
  // is compared with.
  const QImage wide = editor->Workspace()->FImage().Composite();
  info.SetValue("Length", "50");
  EXPECT_EQ(arrow->Length(), "50");
  EXPECT_NE(editor->Workspace()->FImage().Composite(), wide);  // redrawn
  // Text that is not a number is reported and the old thickness of 3 stays.
  info.SetValue("Thickness", "zero");
  EXPECT_TRUE(Messages(presenter).join('|').contains("'zero' is not a valid integer value"));
  EXPECT_EQ(arrow->Thickness, 3);

  info.ChooseElement("KLabel");
  // A dotted name reaches a property inside another one, so the font's name and size appear as
  // separate rows.
  EXPECT_EQ(info.PropertyNames(), QStringList({"ForeColor", "Font.Name", "Font.Size"}));
  info.ChooseElement("Box");
  EXPECT_EQ(info.PropertyNames(), QStringList({"FillStyle", "Width", "Height", "Style"}));
  EXPECT_EQ(info.cbxComponents->count(), fig1->ElementCount());
}

TEST_F(FigureEditor, NewDialogChecksNamesAndNewKeepsTheDrawingOnCancel) {
  // The three names fail for different reasons: a leading digit, a space inside, and nothing but a
  // space. The dialog is not accepted, and one message is shown for each.
  for (const QString name : {"1abc", "a b", " "}) {
    TNewForm dialog;
    dialog.SetName(name);
    dialog.btnOK1Click();
    EXPECT_NE(dialog.result(), QDialog::Accepted) << name.toStdString();
  }
  EXPECT_EQ(Messages(presenter), QStringList(3, "Error: Figure name is not valid"));

  auto editor = OpenEditor();
  Keys(*editor, {Qt::Key_R});
  Drag(*editor, {40, 40}, {90, 80});
  presenter.answerDialog(QDialog::Rejected);
  // Cancel is tried through the menu action and OK through the button's handler, so both ways to a
  // new figure are run.
  editor->actNew->trigger();
  EXPECT_EQ(editor->WorkingFigure().ElementCount(), 1);

  presenter.answerDialog([](QDialog& dialog) {
    auto& form = dynamic_cast<TNewForm&>(dialog);
    form.SetName("Sketch");
    form.SetFigureWidth(320);
    return int(QDialog::Accepted);
  });
  editor->btnNewFigureClick();
  // Accepting the dialog empties the drawing and takes over the name and width from the form,
  // whereas cancelling above kept the rectangle.
  EXPECT_EQ(editor->WorkingFigure().ElementCount(), 0);
  EXPECT_EQ(editor->WorkingFigure().Width, 320);
  EXPECT_EQ(editor->windowTitle(), "Figure Editor - Sketch");
}

TEST_F(FigureEditor, FilesOpenSaveAndRecentFiles) {
  auto editor = OpenEditor();
  Keys(*editor, {Qt::Key_E});
  Drag(*editor, {40, 40}, {140, 100});
  // The pointer is kept to show that a failed open leaves the very same workspace in place, not a
  // new one with equal content.
  TFigureWorkSpace* workspace = editor->Workspace();

  presenter.clear();
  editor->doOpen(QStringLiteral("/nowhere/X.fig"));
  EXPECT_EQ(Messages(presenter), QStringList("Information: File /nowhere/X.fig does not exist."));
  EXPECT_EQ(editor->Workspace(), workspace);
  // A file that could not be opened must not enter the recent files.
  EXPECT_TRUE(editor->RecentFiles().isEmpty());
  EXPECT_EQ(editor->WorkingFigure().ElementCount(), 1);

  QTemporaryDir dir;
  const QString file = dir.filePath("saved.xml");
  presenter.answerFile(file);
  editor->SaveAsCmdClick();
  ASSERT_TRUE(editor->Saved());
  EXPECT_EQ(editor->RecentFiles(), QStringList(file));
  // The saved file is read by a separate program, so the check does not rest on the editor
  // understanding its own output.
  const test::ToolRun run = test::runKrvtool({"render", file, "--dump", dir.filePath("saved.png")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("element ellipse")) << run.out.toStdString();

  // Another editor opens it from the recent files.
  auto second = std::make_unique<TfrmFigureEdit>(nullptr, true);
  // The first editor is still open, so the list must have been written to the settings when the
  // file was saved, not when the editor closed.
  EXPECT_EQ(second->RecentFiles(), QStringList(file));
  TKRVFigure target;
  second->SetFigure(&target);
  second->doOpen(file);
  EXPECT_EQ(second->WorkingFigure().ElementCount(), 1);
  // Opening a file also makes it the target for saving. Save then asks before writing over it, and
  // the queued Yes answers that.
  EXPECT_EQ(second->SaveFileName(), file);
  presenter.answer(ui::Answer::Yes);
  second->btnSaveFigureClick();
  EXPECT_TRUE(Messages(presenter).last().contains("Are you sure you want to save this problem to file " + file));
}

TEST_F(FigureEditor, CaptionHelpAndMissingFigure) {
  auto editor = OpenEditor();
  EXPECT_EQ(editor->windowTitle(), "Figure Editor - Own");
  editor->btnHelp1->click();
  // The click passes through the editor to the surface it was given, where the topic is recorded.
  EXPECT_EQ(surface.topics, QStringList("figeeditor"));
  EXPECT_EQ(editor->PageControl->tabText(0), "Figure");
  EXPECT_EQ(editor->PageControl->tabText(1), "Settings");

  TfrmFigureEdit empty;
  // A missing figure is reported by a message, and the call returns normally.
  empty.SetFigure(nullptr);
  EXPECT_EQ(Messages(presenter), QStringList("Error: Error: Modal Dialog without Figure"));
}

// Notes, when a tool window shows, whether the editor's own window was mapped by then.
class ShowProbe : public QObject {
 public:
  explicit ShowProbe(QWidget& owner) : owner_(owner) {}
  int shows = 0;
  // Starts as true and is combined with each show, so a single tool window that came too early
  // leaves it false for good.
  bool ownerMapped = true;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      ++shows;
      // windowHandle() is null until the native window has been created, so it is tested before it
      // is used.
      ownerMapped = ownerMapped && owner_.windowHandle() && owner_.windowHandle()->isVisible();
    }
    // Returning false lets the event go on to the window. Returning true would swallow it.
    return false;
  }

 private:
  QWidget& owner_;
};

TEST_F(FigureEditor, PaletteAndObjectInfoAreTransientForTheEditorAndMapAfterIt) {
  own.SetName(QStringLiteral("Own"));
  TfrmFigureEdit editor(nullptr, true);
  editor.SetFigure(&own);
  // The probe has to be installed before editor.show(), or the first show events would be missed.
  ShowProbe probe(editor);
  editor.Palette().installEventFilter(&probe);
  editor.Inspector().installEventFilter(&probe);
  editor.show();
  // The tool windows may appear only once events are handled, so this waits, processing events,
  // until both have been shown.
  QTRY_COMPARE(probe.shows, 2);
  EXPECT_TRUE(probe.ownerMapped);
  for (QWidget* tool : {static_cast<QWidget*>(&editor.Palette()), static_cast<QWidget*>(&editor.Inspector())}) {
    ASSERT_NE(tool->windowHandle(), nullptr);
    // The transient parent ties a tool window to the editor, so the window system can keep it
    // above the editor.
    EXPECT_EQ(tool->windowHandle()->transientParent(), editor.windowHandle()) << tool->windowTitle().toStdString();
  }
  // QRect::right() is the last column inside the rectangle, so adding 1 gives the first free
  // column. Object Info touches the editor without overlapping it.
  EXPECT_EQ(editor.Inspector().frameGeometry().left(), editor.frameGeometry().right() + 1);
}

TEST_F(FigureEditor, PictureOfTheEditorWithPaletteAndObjectInfo) {
  TKRVFigure* fig1 = Figure("FIG1");
  TfrmFigureEdit editor(nullptr, true);
  editor.SetFigure(fig1);
  editor.show();
  editor.Inspector().ChooseElement("Arrow");
  Keys(editor, {Qt::Key_L});
  // Pending layout and paint events are handled before the windows are grabbed, so the pictures
  // show the chosen element and tool.
  QApplication::processEvents();
  const QPixmap palette = editor.Palette().grab();
  const QPixmap main = editor.grab();
  const QPixmap info = editor.Inspector().grab();
  // The extra 8 pixels are two gaps of 4 between the three pictures. The height is that of the
  // tallest, and dark grey shows where the others end.
  QImage sheet(palette.width() + main.width() + info.width() + 8, std::max({palette.height(), main.height(), info.height()}),
               QImage::Format_RGB32);
  sheet.fill(Qt::darkGray);
  QPainter painter(&sheet);
  painter.drawPixmap(0, 0, palette);
  painter.drawPixmap(palette.width() + 4, 0, main);
  painter.drawPixmap(palette.width() + main.width() + 8, 0, info);
  // The painter must let go of the image before it is saved.
  painter.end();
  EXPECT_EQ(main.size(), QSize(500, 377));
  EXPECT_EQ(palette.width(), 60);
  // QImage::save does not create folders, so the folder is made first.
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  EXPECT_TRUE(sheet.save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/figure_editor.png")));
}

}  // namespace
}  // namespace krv::fig
