// Text objects and object labels of the graph editor on a 300 x 300 graph with 20-pixel
// margins, both axes -10 .. 10 with ticks every unit (13 pixels).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <cmath>
#include <memory>

#include "graph/graph_axis.h"
#include "graph/graph_control.h"
#include "graph/graph_factory.h"
#include "graph/graph_manager.h"
#include "graph/graph_text_objects.h"
#include "graph/selection_tool.h"

namespace krv {
namespace {

// Fixture that drives the graph either as a user would, with clicks, drags and keys going through
// the manager's tools, or directly, with objects made by the factory. The manager is given
// pointers to the graph and the factory, so it is declared after both and is destroyed before
// them.
struct Labels : ::testing::Test {
  TQXXYGraph graph;
  TGraphObjectFactory factory;
  std::unique_ptr<TGraphManager> manager;
  // Counts OnObjectsMoved calls. A test sets it to zero just before the step it measures, so that
  // earlier placing and selecting don't count.
  int moves = 0;

  Labels() {
    graph.resize(300, 300);
    // Fixed margins leave 260 pixels for 20 units. Zero lies at pixel 150, so x = 4 lies at 150 +
    // 4 * 13 = 202; the pixel distances in the tests rest on this.
    graph.SetAutoAdjustMargins(false);
    for (TQXGraphAxis* axis : {&graph.AxisX(), &graph.AxisY()}) {
      axis->SetRange(-10, 10);
      axis->SetTickSpacing(1);
    }
    graph.show();
    graph.RebuildPicture();
    manager = std::make_unique<TGraphManager>(&graph, &factory);
    manager->OnObjectsMoved = [this](TGraphManager&) { ++moves; };
  }

  QPoint at(double x, double y) const { return {graph.AxisX().ValueToPixel(x), graph.AxisY().ValueToPixel(y)}; }
  // The move comes first so that the graph has seen the pointer at this pixel before the button
  // goes down.
  void clickPixel(QPoint p) {
    QTest::mouseMove(&graph, p);
    QTest::mousePress(&graph, Qt::LeftButton, {}, p);
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, p);
  }
  // Goes to the target in four quarter steps, the last of which lands exactly on it, so a handler
  // sees a gradual drag and the release adds no further movement.
  void drag(QPoint from, QPoint to) {
    QTest::mouseMove(&graph, from);
    QTest::mousePress(&graph, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(&graph, from + (to - from) * i / 4);
    QTest::mouseRelease(&graph, Qt::LeftButton, {}, to);
  }
  // Makes an object with its points but without a tool, so nothing gets selected and no label is
  // created on the way. The graph is passed as the owner.
  IEditableGraphObject* make(int kind, std::initializer_list<TQXGraphPt> points) {
    IEditableGraphObject* object = factory.CreateObject(&graph, kind);
    for (TQXGraphPt p : points) object->AddPoint().SetXY(p);
    return object;
  }
  // Gives null when the object has no label or its label is of another type, so tests check the
  // result before using it.
  static TGraphObjectLabel* labelOf(IEditableGraphObject* object) {
    return dynamic_cast<TGraphObjectLabel*>(object->GetLabel());
  }
  // Null while no edit is open, which is how the tests see that an edit has been committed and
  // closed.
  QLineEdit* inlineEdit(TGraphTextObject* text) { return qobject_cast<QLineEdit*>(text->InlineEdit()); }
  // Opens the edit of the selected text with a click inside its text.
  QLineEdit* openEdit(TGraphTextObject* text) {
    // The layout is brought up to date first, because the click position is taken from the text
    // rectangle: 8 pixels in from its left and 6 down from its top.
    text->UpdateLayout();
    clickPixel({text->TextRect().Left + 8, text->TextRect().Top + 6});
    return inlineEdit(text);
  }
  // Draws one text alone on a white bitmap, so that two texts at the same point can be compared
  // pixel by pixel. The deep copy stays valid after the local bitmap is gone.
  QImage drawn(TGraphTextObject& text) {
    Bitmap32 bitmap(300, 300);
    bitmap.Clear(Color32Of(255, 255, 255));
    text.Draw(bitmap, false, 0);
    return bitmap.Image().copy();
  }
};

TEST_F(Labels, TheTextToolPlacesATextThatIsTypedInPlace) {
  manager->SetTool(gtText);
  EXPECT_EQ(manager->GetInstruction(), factory.GetText(121));
  clickPixel(at(2, 3));
  ASSERT_EQ(manager->ObjectCount(), 1);
  auto* text = dynamic_cast<TGraphTextObject*>(manager->GetObject(0)->GetGraphPart());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetObjectType(), 11);
  EXPECT_EQ(text->Tag(), -1);
  EXPECT_EQ(text->Color(), rtl::RGB(60, 112, 224));
  EXPECT_EQ(text->GetLineStyle(), 2);
  EXPECT_TRUE(text->Text().isEmpty());
  // An empty text stays empty in Text(), and only ShownText() puts the placeholder in, so the
  // question marks are never stored as content.
  EXPECT_EQ(text->ShownText(), QStringLiteral("???"));
  EXPECT_EQ(manager->GetSelected(), text);
  EXPECT_EQ(manager->GetInstruction(), QStringLiteral("Click on the current text, enter new text, and press ENTER."));

  QLineEdit* edit = openEdit(text);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(manager->Editing());
  EXPECT_EQ(edit->parentWidget(), &graph);
  EXPECT_EQ(edit->geometry().left(), text->TextRect().Left);
  // QRect::right() is left + width - 1, so the added one gives the edge: the edit runs from the
  // start of the text to the right side of the graph.
  EXPECT_EQ(edit->geometry().right() + 1, graph.width());
  QTest::keyClicks(edit, QStringLiteral("  Area  "));
  // From here only the commit counts: Return trims the blanks around the typed text, closes the
  // edit and reports exactly one move.
  moves = 0;
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(text->Text(), QStringLiteral("Area"));
  EXPECT_EQ(inlineEdit(text), nullptr);
  EXPECT_FALSE(manager->Editing());
  EXPECT_EQ(moves, 1);

  // Leaving the edit commits, and so does a click elsewhere on the graph.
  edit = openEdit(text);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("Area"));
  edit->setText(QStringLiteral("Width"));
  // The event is sent straight to the edit, so the test doesn't depend on the window having the
  // keyboard focus.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(edit, &out);
  EXPECT_EQ(text->Text(), QStringLiteral("Width"));
  EXPECT_EQ(inlineEdit(text), nullptr);
  edit = openEdit(text);
  ASSERT_NE(edit, nullptr);
  // Blanks alone are trimmed to an empty text, which then shows the placeholder again.
  edit->setText(QStringLiteral("   "));
  clickPixel(at(-6, -6));
  EXPECT_EQ(text->Text(), QString());
  EXPECT_EQ(text->ShownText(), QStringLiteral("???"));
  EXPECT_EQ(inlineEdit(text), nullptr);
}

TEST_F(Labels, TextsShowFormulasAndPickInsideTheirText) {
  auto* text = static_cast<TGraphTextObject*>(make(gkText, {{0, 0}}));
  auto* plain = static_cast<TGraphTextObject*>(make(gkText, {{0, 0}}));
  text->SetFormula(true);
  // The brace is left open on purpose. A formula that can't be parsed is drawn as its source
  // behind an error prefix, the same picture as that string in a plain text.
  text->SetText(QStringLiteral("@DIV{1;"));
  plain->SetText(QStringLiteral("!ERROR-@DIV{1;"));
  EXPECT_EQ(drawn(*text), drawn(*plain));
  // The same source in both texts: only the formula flag differs, so the pictures must differ too.
  text->SetText(QStringLiteral("x^{2}"));
  plain->SetText(QStringLiteral("x^{2}"));
  EXPECT_NE(drawn(*text), drawn(*plain));
  plain->SetText(QStringLiteral("  "));
  auto* shown = static_cast<TGraphTextObject*>(make(gkText, {{0, 0}}));
  shown->SetText(QStringLiteral("???"));
  EXPECT_EQ(drawn(*plain), drawn(*shown));

  ASSERT_TRUE(plain->UpdateLayout());
  const PixelRect r = plain->TextRect();
  auto value = [&](int px, int py) {
    return TQXGraphPt{graph.AxisX().PixelToValue(px), graph.AxisY().PixelToValue(py)};
  };
  const TQXGraphPt inside = value(r.Left + 2, r.Top + 2), outside = value(r.Right + 2, r.Top + 2);
  // Inside the rectangle the distance is a constant 3, not a measured one, and outside it is -1
  // for no hit, even two pixels past the right edge.
  EXPECT_EQ(plain->PickDistance(inside.X, inside.Y), 3);
  EXPECT_EQ(plain->PickDistance(outside.X, outside.Y), -1);
  // Straight from the factory the text has tag 0, unlike one placed with the tool, which has -1.
  // With neither text nor point given, it can't be picked.
  auto* empty = static_cast<TGraphTextObject*>(factory.CreateText(&graph));
  EXPECT_EQ(empty->Tag(), 0);
  EXPECT_EQ(empty->PickDistance(0, 0), -1);
}

TEST_F(Labels, TheTextRectangleFollowsTheAlignmentsAndMargin) {
  // Expected rectangles for a 40 x 12 text at (100, 100) with margin 5. Left and top: the frame
  // starts at the point and the text 5 pixels further in, at 105. Right and bottom: the frame ends
  // at 100, so the text spans 55 to 95. Centred: the text spans 80 to 120 and the frame adds 5 on
  // each side.
  struct Case {
    TQXHAlignment h;
    TQXVAlignment v;
    PixelRect text, frame;
  } cases[] = {
      {taLeftJustify, taTop, {105, 105, 145, 117}, {100, 100, 150, 122}},
      {taRightJustify, taBottom, {55, 83, 95, 95}, {50, 78, 100, 100}},
      {taCenter, taMiddle, {80, 94, 120, 106}, {75, 89, 125, 111}},
  };
  TGraphTextObject text(&graph);
  text.SetMargin(5);
  for (const Case& c : cases) {
    text.SetHAlignment(c.h);
    text.SetVAlignment(c.v);
    // This call comes before FrameRect(), which takes no arguments and reflects the rectangle
    // calculated here.
    EXPECT_EQ(text.CalcTextRect({100, 100}, {40, 12}), c.text);
    EXPECT_EQ(text.FrameRect(), c.frame);
  }
}

TEST_F(Labels, ALabelIsPlacedOnceBesideTheRightmostPoint) {
  manager->LabelTypes = {0, 5, 4, 12};
  // The rightmost point becomes the reference, and its height against the others picks the
  // vertical alignment: taTop when it is higher, taBottom when lower, taMiddle when level or in
  // between. The triangle's (4, 2) lies between heights 0 and 4, hence taMiddle. In the last case
  // both X are 6, and point 1, the upper one, is expected.
  struct Case {
    int kind;
    std::vector<TQXGraphPt> points;
    int ref;
    TQXVAlignment v;
  } cases[] = {
      {gkLine, {{1, 1}, {4, 3}}, 1, taTop},
      {gkLine, {{1, 3}, {4, 1}}, 1, taBottom},
      {gkTriangle, {{0, 0}, {4, 2}, {2, 4}}, 1, taMiddle},
      {gkLine, {{-3, 2}, {5, 2}}, 1, taMiddle},
      {gkLine, {{6, 2}, {6, 5}}, 1, taTop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    IEditableGraphObject* object = factory.CreateObject(&graph, c.kind);
    for (TQXGraphPt p : c.points) object->AddPoint().SetXY(p);
    manager->CreateObjectLabel(object);
    TGraphObjectLabel* label = labelOf(object);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Tag(), -1);
    EXPECT_EQ(label->LabelledObject(), object);
    EXPECT_TRUE(label->PositionSet);
    EXPECT_EQ(label->RefPoint, c.ref);
    EXPECT_EQ(label->GetPoint(0).GetXY().X, c.points[static_cast<size_t>(c.ref)].X);
    EXPECT_EQ(label->GetPoint(0).GetXY().Y, c.points[static_cast<size_t>(c.ref)].Y);
    EXPECT_EQ(label->DX, 0);
    EXPECT_EQ(label->HAlignment(), taLeftJustify);
    EXPECT_EQ(label->VAlignment(), c.v);
    EXPECT_EQ(label->Margin(), 5);
    EXPECT_FALSE(label->GetEditable());
    // Placed once: moving the points leaves it.
    object->SetPoint(0, 9, 9);
    // Point 0 at (9, 9) is now the rightmost, yet the label keeps the X of the point first chosen.
    EXPECT_EQ(label->GetPoint(0).GetXY().X, c.points[static_cast<size_t>(c.ref)].X);
    // Asking again for a labelled object keeps the existing label instead of making a second one.
    manager->CreateObjectLabel(object);
    EXPECT_EQ(labelOf(object), label);
  }

  IEditableGraphObject* line = make(gkLine, {{1, 1}, {4, 3}});
  // The handler turns the stored text into the displayed one: "~b" is shown as 7, while
  // GetLabelText() still returns "~b".
  manager->OnLabelText = [](const QString& raw, QString& display) { display = raw == "~b" ? "7" : raw; };
  line->SetLabelText(manager.get(), QStringLiteral("~b"));
  EXPECT_EQ(labelOf(line)->ShownText(), QStringLiteral("7"));
  EXPECT_EQ(line->GetLabelText(), QStringLiteral("~b"));

  // A region's label works differently: it names no labelled object, sits on the region's point,
  // and each move of that point takes it along and resets its alignment to left and middle,
  // overriding the taCenter set here.
  IEditableGraphObject* region = make(gkRegion, {{-5, -5}});
  region->CreateLabel(manager.get());
  TGraphObjectLabel* regionLabel = labelOf(region);
  EXPECT_EQ(regionLabel->LabelledObject(), nullptr);
  regionLabel->SetHAlignment(taCenter);
  region->SetPoint(0, -6, -4);
  EXPECT_EQ(regionLabel->GetPoint(0).GetXY().X, -6);
  EXPECT_EQ(regionLabel->GetPoint(0).GetXY().Y, -4);
  EXPECT_EQ(regionLabel->HAlignment(), taLeftJustify);
  EXPECT_EQ(regionLabel->VAlignment(), taMiddle);

  // A freed label is forgotten; a freed object frees its label.
  delete labelOf(line);
  EXPECT_EQ(line->GetLabel(), nullptr);
  EXPECT_EQ(line->GetLabelText(), QString());
  line->CreateLabel(manager.get());
  // QPointer turns null when its object is destroyed, so the deletion can be checked without
  // touching freed memory.
  QPointer<TQXGraphPart> label = line->GetLabel();
  delete line->GetGraphPart();
  EXPECT_TRUE(label.isNull());
}

TEST_F(Labels, ALabelDraggedAwayDrawsALeaderAndFollowsItsPoint) {
  manager->LabelTypes = {0};
  manager->SetTool(gtLine);
  clickPixel(at(-4, 2));
  clickPixel(at(4, 2));
  IEditableGraphObject* line = manager->GetSelected();
  ASSERT_NE(line, nullptr);
  TGraphObjectLabel* label = labelOf(line);
  ASSERT_NE(label, nullptr);
  auto* tool = dynamic_cast<TSelectionTool*>(manager->Tool());
  const auto& members = tool->Handles()->Members();
  // Two ends and the label: the label's frame is the last member, and the cast below confirms its
  // type.
  ASSERT_EQ(members.size(), 3u);
  TQXGraphBlob* frame = members.back();
  EXPECT_EQ(frame->Tag(), -1);
  EXPECT_FALSE(frame->SnapToTicks);
  EXPECT_TRUE(dynamic_cast<TGraphLabelBlob*>(frame));

  graph.RebuildPicture();
  TQXGraphPt nearPoint, boxEnd;
  EXPECT_FALSE(label->LeaderLine(nearPoint, boxEnd));
  // Drag the frame by its top edge 40 pixels to the right.
  const PixelRect box = label->FrameRect();
  // The grip is on the top edge because a label frame is hit only along its edges, not in its
  // interior.
  const QPoint grip((box.Left + box.Right) / 2, box.Top);
  drag(grip, grip + QPoint(40, 0));
  graph.RebuildPicture();
  EXPECT_TRUE(label->PositionSet);
  EXPECT_EQ(label->RefPoint, 1);
  // The offset from the reference point is kept in axis units: 40 pixels at 13 per unit is about
  // 3.08.
  EXPECT_NEAR(label->DX, 40.0 / 13, 0.01);
  EXPECT_NEAR(label->DY, 0, 0.01);
  ASSERT_TRUE(label->LeaderLine(nearPoint, boxEnd));
  const PixelRect moved = label->FrameRect();
  // The box now lies to the right of its point, so the leader meets it at the middle of its left
  // edge.
  EXPECT_NEAR(boxEnd.X, graph.AxisX().PixelToValue(moved.Left), 1e-9);
  EXPECT_NEAR(boxEnd.Y, graph.AxisY().PixelToValue((moved.Top + moved.Bottom) / 2.0), 1e-9);
  EXPECT_NEAR(label->CenterX, graph.AxisX().PixelToValue((moved.Left + moved.Right) / 2.0), 1e-9);
  EXPECT_NEAR(label->CenterY, boxEnd.Y, 1e-9);
  // The leader starts 7 pixels away from the point. The box edge is 40 pixels away, so the start
  // lies 7/40 of the way: X is about 4 + 3.08 * 0.175 = 4.54.
  const double f = 7.0 / 40;
  EXPECT_NEAR(nearPoint.X, 4 + (boxEnd.X - 4) * f, 0.02);
  EXPECT_NEAR(nearPoint.Y, 2 + (boxEnd.Y - 2) * f, 0.02);

  // The end's handle takes the label along, and so do the arrow keys.
  const double labelX = label->GetPoint(0).GetX();
  // Only the end with the label moves, from y = 2 to 4. The label keeps its offset, so it rises to
  // 4 with X unchanged.
  drag(at(4, 2), at(4, 4));
  EXPECT_EQ(line->GetPoint(1).GetY(), 4);
  EXPECT_NEAR(label->GetPoint(0).GetY(), 4, 0.01);
  EXPECT_NEAR(label->GetPoint(0).GetX(), labelX, 0.01);
  // Without a focused blob the arrow key moves the whole line by one unit, and the label goes with
  // it.
  graph.SetFocusedBlob(nullptr);
  QTest::keyClick(&graph, Qt::Key_Left);
  EXPECT_EQ(line->GetPoint(0).GetX(), -5);
  EXPECT_EQ(line->GetPoint(1).GetX(), 3);
  EXPECT_NEAR(label->GetPoint(0).GetX(), labelX - 1, 0.01);

  // Within 20 pixels of its point there is no leader.
  label->GetPoint(0).SetXY({3.5, 4});
  // The line's end is at (3, 4) and the label at 3.5, half a unit or 6.5 pixels away.
  graph.RebuildPicture();
  EXPECT_FALSE(label->LeaderLine(nearPoint, boxEnd));
}

TEST_F(Labels, AClickOnALabelOffersTheLabelChoices) {
  manager->LabelTypes = {0};
  manager->SetLabelChoices({QStringLiteral("A"), QStringLiteral("~b")});
  manager->OnLabelText = [](const QString& raw, QString& display) { display = raw == "~b" ? "7" : raw; };
  IEditableGraphObject* line = make(gkLine, {{-4, 2}, {4, 2}});
  line->SetLabelText(manager.get(), QStringLiteral("A"));
  TGraphObjectLabel* label = labelOf(line);
  manager->SetTool(gtSelect);
  graph.RebuildPicture();
  const PixelRect r = label->TextRect();
  clickPixel({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  // The click on the label opens its menu and doesn't select the line.
  EXPECT_EQ(manager->GetSelected(), nullptr);
  QMenu* menu = label->ChoiceMenu();
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 2);
  // An entry shows the display text, keeps the raw choice as its tool tip, and carries its index
  // in the choice list as data, so "7" and "~b" stay linked.
  EXPECT_EQ(actions[0]->text(), QStringLiteral("A"));
  EXPECT_EQ(actions[1]->text(), QStringLiteral("7"));
  EXPECT_EQ(actions[0]->toolTip(), QStringLiteral("A"));
  EXPECT_EQ(actions[1]->toolTip(), QStringLiteral("~b"));
  EXPECT_EQ(actions[1]->data().toInt(), 1);
  EXPECT_EQ(menu->pos(), graph.mapToGlobal(QPoint(label->FrameRect().Left, label->FrameRect().Bottom)));
  // Triggering the action picks the entry without a pointer; the label stores the raw choice and
  // shows the translated one.
  actions[1]->trigger();
  EXPECT_EQ(line->GetLabelText(), QStringLiteral("~b"));
  EXPECT_EQ(label->ShownText(), QStringLiteral("7"));
  menu->close();

  // A formula label lists its choices typeset, the same entries.
  label->SetFormula(true);
  // Click is called directly here, and the menu is fetched again from the label, since the earlier
  // pointer belongs to the first click.
  label->Click(manager.get(), 0, 0);
  ASSERT_EQ(label->ChoiceMenu()->actions().size(), 2);
  EXPECT_EQ(label->ChoiceMenu()->actions()[1]->text(), QStringLiteral("7"));
  label->ChoiceMenu()->actions()[0]->trigger();
  EXPECT_EQ(line->GetLabelText(), QStringLiteral("A"));
  label->ChoiceMenu()->close();
}

}  // namespace
}  // namespace krv
