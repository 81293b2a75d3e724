// The drawing palette beside a 300 x 300 graph (axes -10 .. 10) with its factory and
// manager; and the pictures of the palette under and beside a labelled graph, written
// to build/test-artifacts/graph_palette_horizontal.png and graph_palette_vertical.png.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTest>
#include <memory>

#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_factory.h"
#include "graph/graph_manager.h"
#include "graph/graph_palette.h"
#include "graph/graph_text_objects.h"
#include "platform/ui/face_button.h"
#include "platform/ui/scripted_presenter.h"

namespace krv {
namespace {

// Fixed margins and ranges keep the plot the same from run to run, whatever the axes have to
// label.
void setAxes(TQXXYGraph& graph, int width, int height) {
  graph.resize(width, height);
  graph.SetAutoAdjustMargins(false);
  for (TQXGraphAxis* axis : {&graph.AxisX(), &graph.AxisY()}) {
    axis->SetRange(-10, 10);
    axis->SetTickSpacing(1);
  }
}

// Members are destroyed in reverse order, so the manager goes before the factory it points to and
// before the window, which owns the graph and the palette. The presenter answers message boxes
// from a script, and its scope, declared after it, ends first.
struct Palette : ::testing::Test {
  QWidget window;
  TQXXYGraph* graph = new TQXXYGraph(&window);
  TGraphObjectFactory factory;
  std::unique_ptr<TGraphManager> manager;
  TfrmGraphPalette* palette = new TfrmGraphPalette(&window);
  ui::ScriptedPresenter presenter;
  ui::PresenterScope scope{presenter};

  Palette() {
    setAxes(*graph, 300, 300);
    window.resize(300, 380);
    palette->move(0, 300);
    window.show();
    manager = std::make_unique<TGraphManager>(graph, &factory);
    // From here on the palette listens to the manager's OnToolChanged and OnCursorText; a manager
    // has to exist before it can be handed over.
    palette->SetManager(manager.get());
  }
  IEditableGraphObject* make(int kind, std::initializer_list<TQXGraphPt> points) {
    // Goes through the factory as a tool would, and returns only the interface, which is what the
    // manager's SelectObject takes.
    IEditableGraphObject* object = factory.CreateObject(graph, kind);
    for (TQXGraphPt p : points) object->AddPoint().SetXY(p);
    return object;
  }
  std::vector<ui::FaceButton*> toolButtons() const {
    return {palette->btnSelect,       palette->btnPoint,  palette->btnLine, palette->btnParabolaDown,
            palette->btnParabolaSide, palette->btnCircle, palette->btnFill};
  }
  // Counts the checked tool buttons, so a test can tell that picking one tool released the others.
  // The style buttons are not among them.
  int pressedTools() const {
    int n = 0;
    for (ui::FaceButton* b : toolButtons()) n += b->isChecked();
    return n;
  }
  static QImage grabbed(QWidget& widget) { return widget.grab().toImage(); }
};

TEST_F(Palette, TheButtonsSitWhereTheLayoutsPutThem) {
  EXPECT_EQ(palette->size(), QSize(197, 72));
  const std::vector<ui::FaceButton*> tools = toolButtons();
  for (size_t i = 0; i < tools.size(); ++i) {
    // Buttons are 23 wide and touch: the seventh starts at 8 + 6 * 23 = 146 and ends where the
    // style buttons begin, at 169.
    EXPECT_EQ(tools[i]->pos(), QPoint(8 + 23 * static_cast<int>(i), 22)) << i;
    EXPECT_EQ(tools[i]->size(), QSize(23, 22));
  }
  EXPECT_EQ(palette->btnSolid->pos(), QPoint(169, 22));
  EXPECT_EQ(palette->btnDashed->pos(), QPoint(170, 33));
  EXPECT_EQ(palette->btnDelete->pos(), QPoint(51, 49));
  EXPECT_EQ(palette->btnClearAll->pos(), QPoint(111, 49));
  EXPECT_EQ(palette->btnHelp->pos(), QPoint(88, 50));
  EXPECT_FALSE(palette->lblCursor->isHidden());
  EXPECT_EQ(palette->btnParabolaDown->toolTip(), QStringLiteral("Plot vertical parabola "));
  EXPECT_EQ(palette->btnFill->toolTip(), QStringLiteral("Fill region"));
  const QImage h = grabbed(*palette);
  EXPECT_EQ(h.pixelColor(100, 3), QColor(154, 174, 210));
  EXPECT_EQ(h.pixelColor(0, 71), QColor(Qt::white));

  // The names filter the tools without regard to case. Select stays although it is not named, and
  // the buttons keep their own order, not that of the text. The rest close up at 23 pixels a
  // button and move toward the middle.
  palette->SetToolNames(QStringLiteral("Line,POINT"));
  EXPECT_EQ(palette->btnSelect->x(), 65);
  EXPECT_EQ(palette->btnPoint->x(), 88);
  EXPECT_EQ(palette->btnLine->x(), 111);
  for (QWidget* hidden : {static_cast<QWidget*>(palette->btnCircle), static_cast<QWidget*>(palette->btnFill),
                          static_cast<QWidget*>(palette->btnSolid), static_cast<QWidget*>(palette->btnDashed)})
    EXPECT_TRUE(hidden->isHidden());
  EXPECT_FALSE(palette->imgStyle->isHidden());
  // A list that differs only in case counts as the same, so the earlier spelling is kept.
  palette->SetToolNames(QStringLiteral("line,point"));
  EXPECT_EQ(palette->ToolNames(), (QStringList{"Line", "POINT"}));
  // A null string lifts the filter and brings the hidden tools back.
  palette->SetToolNames(QString());
  EXPECT_FALSE(palette->btnCircle->isHidden());

  palette->SetVertical(true);
  EXPECT_TRUE(palette->lblCursor->isHidden());
  EXPECT_EQ(palette->size(), QSize(41, 296));
  // Upright, the step is 25 pixels from 7: the seventh tool is at 7 + 6 * 25 = 157 and ends at
  // 179, just above the style buttons at 182.
  for (size_t i = 0; i < tools.size(); ++i) EXPECT_EQ(tools[i]->pos(), QPoint(9, 7 + 25 * static_cast<int>(i))) << i;
  EXPECT_EQ(palette->btnSolid->pos(), QPoint(8, 182));
  EXPECT_EQ(palette->btnDashed->pos(), QPoint(9, 193));
  EXPECT_EQ(palette->imgStyle->pos(), QPoint(7, 204));
  EXPECT_EQ(palette->btnDelete->pos(), QPoint(4, 222));
  EXPECT_EQ(palette->btnHelp->pos(), QPoint(10, 246));
  EXPECT_EQ(palette->btnClearAll->pos(), QPoint(4, 269));
  const QImage v = grabbed(*palette);
  EXPECT_EQ(v.pixelColor(36, 150), QColor(154, 174, 210));
  EXPECT_EQ(v.pixelColor(0, 295), QColor(120, 147, 195));
}

TEST_F(Palette, ButtonsPickToolsAndStylesAndFollowTheManager) {
  palette->btnLine->click();
  EXPECT_EQ(manager->ToolCode(), gtLine);
  EXPECT_TRUE(palette->btnLine->isChecked());
  EXPECT_EQ(pressedTools(), 1);
  // A second click on the active tool switches it off and leaves no button pressed.
  palette->btnLine->click();
  EXPECT_EQ(manager->ToolCode(), gtNone);
  EXPECT_EQ(pressedTools(), 0);
  // Set on the manager this time, not by a click, to show that the palette follows it. The circle
  // and point tools have no use for a line style, so the style buttons go grey.
  manager->SetTool(gtCircle);
  EXPECT_TRUE(palette->btnCircle->isChecked());
  EXPECT_EQ(pressedTools(), 1);
  EXPECT_FALSE(palette->btnSolid->isEnabled());
  manager->SetTool(gtPoint);
  EXPECT_FALSE(palette->btnDashed->isEnabled());
  manager->SetTool(gtLine);
  EXPECT_TRUE(palette->btnDashed->isEnabled());

  EXPECT_FALSE(palette->btnDelete->isEnabled());
  EXPECT_FALSE(palette->btnClearAll->isEnabled());
  IEditableGraphObject* circle = make(gkCircle, {{0, 0}, {2, 0}});
  manager->SelectObject(circle);
  // The test refreshes the buttons itself after selecting from code. Delete needs a selection and
  // Clear All needs an object on the graph; the style buttons need a selection with a line style,
  // which a circle lacks.
  palette->UpdateButtons();
  EXPECT_FALSE(palette->btnSolid->isEnabled());
  EXPECT_TRUE(palette->btnDelete->isEnabled());
  EXPECT_TRUE(palette->btnClearAll->isEnabled());
  IEditableGraphObject* line = make(gkLine, {{1, 1}, {4, 3}});
  manager->SelectObject(line);
  palette->UpdateButtons();
  EXPECT_TRUE(palette->btnSolid->isChecked());
  // The click changes the selected line and also the manager's LineStyle.
  palette->btnDashed->click();
  EXPECT_EQ(line->GetLineStyle(), 1);
  EXPECT_EQ(manager->LineStyle, 1);
  EXPECT_TRUE(palette->btnDashed->isChecked());
  EXPECT_FALSE(palette->btnSolid->isChecked());
  // Only the selected line goes; the circle remains and is what Clear All meets below.
  palette->btnDelete->click();
  EXPECT_EQ(manager->ObjectCount(), 1);

  // Adding the comparison to a counter counts a call only if it came from the expected sender.
  int cleared = 0, helped = 0, cursorMoves = 0;
  manager->OnClearAll = [&](TGraphManager&) { ++cleared; };
  palette->OnHelp = [&](TfrmGraphPalette& sender) { helped += &sender == palette; };
  palette->OnCursorMoved = [&](TGraphManager& sender) { cursorMoves += &sender == manager.get(); };
  // The answer must be queued before the click, because the question is put and answered inside
  // it. Cancel keeps the objects and does not fire OnClearAll.
  presenter.answer(ui::Answer::Cancel);
  palette->btnClearAll->click();
  ASSERT_EQ(presenter.messages().size(), 1);
  EXPECT_EQ(presenter.messages()[0].text,
            QStringLiteral("This will clear all objects drawn on your graph. Are you sure you \r\nwant to continue?"));
  EXPECT_EQ(presenter.messages()[0].buttons, ui::Buttons::YesCancel);
  EXPECT_EQ(manager->ObjectCount(), 1);
  EXPECT_EQ(cleared, 0);
  presenter.answer(ui::Answer::Yes);
  palette->btnClearAll->click();
  EXPECT_EQ(manager->ObjectCount(), 0);
  EXPECT_EQ(cleared, 1);
  palette->btnHelp->click();
  EXPECT_EQ(helped, 1);
  // Reset so that only the next call is counted. The text shows two decimals: 1.234 becomes 1.23
  // and 4.567 becomes 4.57.
  cursorMoves = 0;
  manager->UpdateCursorText({1.234, 4.567});
  EXPECT_EQ(palette->lblCursor->text(), QStringLiteral("(1.23,4.57)"));
  EXPECT_EQ(cursorMoves, 1);

  // A manager handed over reaches the palette no more, even after the palette is gone.
  TGraphManager other(graph, &factory);
  // Taking a new manager must clear the callbacks in the old one, which would otherwise still call
  // into this palette.
  palette->SetManager(&other);
  EXPECT_FALSE(manager->OnToolChanged);
  EXPECT_FALSE(manager->OnCursorText);
  other.SetTool(gtCircle);
  EXPECT_TRUE(palette->btnCircle->isChecked());
  // A deleted child leaves its parent window, so the window will not delete it again. The calls
  // that follow would reach a dead palette if its destructor had left the callbacks set.
  delete palette;
  palette = nullptr;
  other.SetTool(gtLine);
  other.UpdateCursorText({1, 1});
  EXPECT_FALSE(other.OnToolChanged);
}

// The palette under and beside a graph with a text, a formula label and a label
// dragged away from its line, for the developer to look at.
TEST(PalettePictures, UnderAndBesideALabelledGraph) {
  QDir().mkpath(QStringLiteral(KRV_BINARY_DIR "/test-artifacts"));
  for (bool vertical : {false, true}) {
    QWidget window;
    auto* graph = new TQXXYGraph(&window);
    setAxes(*graph, 420, 460);
    TGraphObjectFactory factory;
    TGraphManager manager(graph, &factory);
    auto* palette = new TfrmGraphPalette(&window);
    // Direction comes first, because the position and the window size below are worked out from
    // the palette's width and height.
    palette->SetVertical(vertical);
    palette->SetManager(&manager);
    if (vertical) {
      palette->move(420, 0);
      window.resize(420 + palette->width(), 460);
    } else {
      // Centred under the graph: with a width of 197 it starts at (420 - 197) / 2 = 111.
      palette->move((420 - palette->width()) / 2, 460);
      window.resize(420, 460 + palette->height());
    }
    window.show();
    manager.LabelTypes = {0, 4};
    manager.FormulaLabels = true;
    manager.SetTool(gtLine);
    manager.UpdateCursorText({1.5, -2});
    // Each p is the upper end of a line that starts 4 left and 3 down. The left one, with negative
    // x, gets the formula label and the other a plain letter.
    for (TQXGraphPt p : {TQXGraphPt{-6, -4}, TQXGraphPt{5, 3}}) {
      IEditableGraphObject* line = factory.CreateObject(graph, gkLine);
      line->AddPoint().SetXY({p.X - 4, p.Y - 3});
      line->AddPoint().SetXY(p);
      line->SetColor(factory.GetObjectColor(line));
      line->SetLabelText(&manager, p.X < 0 ? QStringLiteral("y=@DIV{x;2}") : QStringLiteral("L"));
    }
    // The fourth object is the label of the second line, as each label follows its line. The cast
    // is checked, since a wrong order would give null here.
    auto* away = dynamic_cast<TGraphObjectLabel*>(manager.GetObject(3)->GetGraphPart());
    ASSERT_NE(away, nullptr);
    // Moved well above its line, which runs from (1, 0) to (5, 3), so that a leader line has to
    // join the two.
    away->GetPoint(0).SetXY({1.5, 6.5});
    auto* text = static_cast<TGraphTextObject*>(factory.CreateObject(graph, gkText));
    text->AddPoint().SetXY({-8, 8});
    text->SetColor(factory.GetObjectColor(text));
    text->SetText(QStringLiteral("Area"));
    graph->RebuildPicture();
    TQXGraphPt nearPoint, boxEnd;
    EXPECT_TRUE(away->LeaderLine(nearPoint, boxEnd));
    const QString name = vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal");
    EXPECT_TRUE(window.grab().save(QStringLiteral(KRV_BINARY_DIR "/test-artifacts/graph_palette_") + name + ".png"));
  }
}

}  // namespace
}  // namespace krv
