/*
 * Covers the way from the button catalogue to an inserted command. Names are looked up in the
 * catalogue, laid out in its order in the tool palette or grouped in the larger More palette, and
 * a click acts on the target editor. A tracker posts focus changes to the registered forms, and
 * these keep the palette's target and the More window's visibility up to date. Events must
 * therefore be processed between moving the focus and checking its effects.
 */
#include <QPainter>
#include <QSignalSpy>

#include "equation/more_palette.h"
#include "equation/palette_catalogue.h"
#include "equation/symbol_table.h"
#include "palette_test_support.h"
#include "platform/ui/bevel_panel.h"
#include "platform/ui/face_button.h"

namespace krv {
namespace {

using test::PaletteHost;

QMap<QString, QPoint> PlacesOf(const QList<ui::FaceButton*>& buttons) {
  QMap<QString, QPoint> places;
  // A map compares places by name, whatever order the buttons are listed in.
  for (ui::FaceButton* button : buttons) places.insert(button->text(), button->pos());
  return places;
}

TEST(PaletteCatalogue, HasSixtyThreeUniqueNamesInGroupOrderWithTheirSymbols) {
  QSet<QString> names;
  int group = 0;
  for (int i = 0; i < kPaletteButtonCount; ++i) {
    const TPaletteButtonRec& button = PaletteButtons()[i];
    names.insert(button.name);
    // Group numbers may not fall along the table. The grouped layouts start a new block where the
    // number changes, so a group in two pieces would be drawn as two blocks.
    EXPECT_GE(button.group, group) << button.name;
    group = button.group;
    // Comparing addresses proves two things: the lookup ignores case, and it returns the table
    // entry itself and not a copy or a namesake.
    EXPECT_EQ(TdmPalette::Instance().FindButton(QString(button.name).toUpper()), &button);
  }
  EXPECT_EQ(names.size(), kPaletteButtonCount);
  EXPECT_EQ(TdmPalette::Instance().FindButton("bogus"), nullptr);
  // Symbol numbers name the entities the palette means.
  const std::pair<const char*, const char*> symbols[] = {
      {"union", "cup"}, {"pi", "pi"}, {"inf", "inf"}, {"cdelta", "cdelta"}, {"partiald", "partiald"},
      {"notpropsubset", "notpropsubset"}, {"lognot", "lognot"}, {"phiv", "phiv"}, {"grad", "grad"},
      {"lambda", "lambda"}, {"chi", "chi"}, {"omega", "omega"}};
  for (const auto& [name, entity] : symbols) {
    const TPaletteButtonRec* button = TdmPalette::Instance().FindButton(name);
    ASSERT_EQ(button->command.kind, TPaletteCommand::Symbol) << name;
    // The command stores a number into the symbol table, so an entry moved in that table would
    // silently change what a button inserts. The name need not match the entity: union gives cup.
    EXPECT_STREQ(SymbolInfo(button->command.number).entity, entity) << name;
  }
}

TEST(PaletteCatalogue, EveryFaceIsATypesetPicture) {
  QApplication::processEvents();
  TdmPalette& pictures = TdmPalette::Instance();
  const TPaletteButtonRec& asterisk = *pictures.FindButton("asterisk");
  // Equal cache keys mean that both faces share one pixmap.
  EXPECT_EQ(pictures.ButtonPicture(asterisk.faceB).cacheKey(), pictures.ButtonPicture(asterisk.faceC).cacheKey());
  // Every face of every button on one sheet, a button a row, for the developer to look at.
  QImage sheet(4 * 27, kPaletteButtonCount * 27, QImage::Format_RGB32);
  QPainter painter(&sheet);
  for (int i = 0; i < kPaletteButtonCount; ++i) {
    const TPaletteButtonRec& button = PaletteButtons()[i];
    const int faces[] = {button.faceA, button.faceB, button.faceC, button.faceD};
    for (int k = 0; k < 4; ++k) painter.drawPixmap(k * 27, i * 27, pictures.ButtonPicture(faces[k]));
    const QImage face = pictures.ButtonPicture(button.faceA).toImage();
    // The size must be right before the loop below reads pixels up to index 24.
    ASSERT_EQ(face.size(), QSize(27, 27)) << button.name;
    int ink = 0;  // dark pixels of the formula inside the frame
    // Skips two pixels on every side of the 27 pixel face, so a frame drawn around an empty
    // picture does not count as ink.
    for (int y = 2; y < 25; ++y)
      for (int x = 2; x < 25; ++x) ink += qGray(face.pixel(x, y)) < 128;
    EXPECT_GT(ink, 3) << button.name;
  }
  // Painting has to be finished before the image is saved. The sheet is only written out and not
  // compared with anything.
  painter.end();
  sheet.save(QStringLiteral(KRV_BINARY_DIR "/palette-faces.png"));
  EXPECT_TRUE(pictures.ButtonPicture(7).isNull());
}

TEST(ToolPalette, BuildsTwoColumnsInCatalogueOrder) {
  TfrmToolPalette palette;
  // The unknown name is dropped, the second spelling of sqrt counts as a duplicate, and over moves
  // ahead of sqrt as in the catalogue.
  palette.BuildButtons({"sqrt", "over", "SQRT", "bogus"});
  EXPECT_EQ(PlacesOf(palette.Buttons()), (QMap<QString, QPoint>{{"over", {5, 0}}, {"sqrt", {32, 0}}}));

  palette.ShowDefaultButtons();
  const QMap<QString, QPoint> expected{{"over", {5, 0}},  {"mnum", {32, 0}},  {"super", {5, 27}},
                                       {"abs", {32, 27}}, {"sqrt", {5, 54}},  {"nroot", {32, 54}},
                                       {"sub", {5, 81}},  {"pair", {32, 81}}};
  EXPECT_EQ(PlacesOf(palette.Buttons()), expected);
  // Eight buttons in two columns make four rows of 27. The palette adds one strip's height above
  // and one below in its total.
  EXPECT_EQ(palette.pnlMain->height(), 4 * 27);
  EXPECT_EQ(palette.height(), 2 * TfrmToolPalette::kStripHeight + 4 * 27);
  // A button that accepted the focus would take it from the editor on a click, and a command needs
  // its target to have the focus.
  for (ui::FaceButton* button : palette.Buttons()) EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

TEST(ToolPalette, RunsTheCommandOfTheButtonOnTheFocusedTarget) {
  const std::pair<const char*, const char*> cases[] = {
      {"le", "&le;"}, {"pipe", "|"}, {"integral", "&integral;"}, {"subsub", "@Sub{}@Sub{}"}, {"plus", "+"},
  };
  PaletteHost host;
  host.palette->BuildButtons({"le", "pipe", "integral", "subsub", "plus"});
  host.ShowWithFocus(host.editor);
  ASSERT_EQ(host.palette->Target(), host.editor);
  for (const auto& [name, text] : cases) {
    // Starts each case from an empty editor, since the check compares the whole text.
    host.editor->Clear();
    QTest::mouseClick(host.palette->Button(name), Qt::LeftButton);
    EXPECT_EQ(host.editor->Text(), text) << name;
    EXPECT_EQ(QApplication::focusWidget(), host.editor) << name;
  }

  // Pointed at an editor that does not have the focus, a click does nothing.
  host.editor->Clear();
  // Setting the target by hand does not move the focus. The click has to check both, or it would
  // change an editor the user is not typing in.
  host.palette->SetTarget(host.other);
  host.palette->Button("le")->click();
  EXPECT_EQ(host.other->Text(), "");
  EXPECT_EQ(host.editor->Text(), "");
}

TEST(ToolPalette, SuperDoesNothingInAnEmptySuperscriptBoxEvenInAuthoring) {
  for (const bool authoring : {false, true}) {
    PaletteHost host;
    host.palette->BuildButtons({"super"});
    host.editor->EqDocument().SetAuthoring(authoring);
    host.ShowWithFocus(host.editor);
    host.editor->TypeChar(u'x');
    // The first click leaves the cursor in the new, still empty superscript box. The second would
    // nest another one there and must do nothing, whether or not the document is in authoring
    // mode.
    host.palette->Button("super")->click();
    const QString once = host.editor->Text();
    // Without this check a button that never worked would pass the comparison below.
    ASSERT_NE(once, "x");
    host.palette->Button("super")->click();
    EXPECT_EQ(host.editor->Text(), once) << authoring;
  }
}

TEST(ToolPalette, WithoutATargetForceEnabledAsksTheRequestForOne) {
  PaletteHost host;
  host.palette->BuildButtons({"pi"});
  host.ShowWithFocus(host.line);
  ASSERT_EQ(host.palette->Target(), nullptr);
  host.palette->Button("pi")->click();  // disabled, and nothing to act on
  EXPECT_EQ(host.editor->Text(), "");

  int requests = 0;
  host.palette->SetForceEnabled(true);
  host.palette->SetTargetRequest([&](TfrmToolPalette& sender, TQXEqEditor*& target) {
    EXPECT_EQ(&sender, host.palette);
    ++requests;
    // The handler moves the focus as well as naming the target, because a target without the focus
    // is not acted on.
    host.other->setFocus();
    target = host.other;
  });
  EXPECT_TRUE(host.palette->Button("pi")->isEnabled());
  host.palette->Button("pi")->click();
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(host.other->Text(), "&pi;");
}

TEST(ToolPalette, EnablesButtonsAndUndoByTargetAndFollowsTheUndoSignal) {
  PaletteHost host;
  host.palette->ShowDefaultButtons();
  // Includes the More button, which follows the same rule. Undo is checked apart because it
  // depends on the target's history: forcing the others on leaves it disabled while there is no
  // target.
  const auto allEnabled = [&](bool enabled) {
    for (ui::FaceButton* button : host.palette->Buttons())
      if (button->isEnabled() != enabled) return false;
    return host.palette->btnMore->isEnabled() == enabled;
  };
  EXPECT_TRUE(allEnabled(false));
  EXPECT_FALSE(host.palette->btnUndo->isEnabled());
  host.palette->SetForceEnabled(true);
  EXPECT_TRUE(allEnabled(true));
  EXPECT_FALSE(host.palette->btnUndo->isEnabled());
  host.palette->SetForceEnabled(false);

  // The character is typed before the editor becomes the target, so no undo signal reaches the
  // palette. SetTarget must read the current state by itself.
  host.editor->TypeChar(u'x');
  host.palette->SetTarget(host.editor);
  EXPECT_TRUE(allEnabled(true));
  EXPECT_TRUE(host.palette->btnUndo->isEnabled());
  host.editor->Undo();
  EXPECT_FALSE(host.palette->btnUndo->isEnabled());
  host.editor->TypeChar(u'y');
  EXPECT_TRUE(host.palette->btnUndo->isEnabled());
  host.palette->btnUndo->click();
  EXPECT_EQ(host.editor->Text(), "");

  // Re-targeting leaves the editor's other listeners connected, and the old editor
  // no longer drives this palette's Undo.
  QSignalSpy listener(host.editor, &TQXEqEditor::OnUndoChanged);
  // Only the palette's own connection to the old editor may go. Cutting all connections of the
  // signal would silence the listener too, and its count below would stay 0.
  host.palette->SetTarget(host.other);
  EXPECT_FALSE(host.palette->btnUndo->isEnabled());
  host.editor->TypeChar(u'z');
  EXPECT_EQ(listener.count(), 1);
  // The old editor can undo again, but the new target cannot, so the button stays disabled.
  EXPECT_FALSE(host.palette->btnUndo->isEnabled());
  host.palette->SetTarget(nullptr);
  EXPECT_TRUE(allEnabled(false));
}

TEST(ToolPalette, LooksHelpAndPanelSwitch) {
  TfrmToolPalette palette;
  palette.ShowDefaultButtons();
  EXPECT_EQ(palette.palette().color(QPalette::Window), QColor(179, 196, 227));
  palette.SetAlternateLook(true);
  EXPECT_EQ(palette.palette().color(QPalette::Window), QColor(165, 195, 189));
  // The pixel at x = 2 lies left of the first button column, which starts at 5, so it shows the
  // background as painted and not just the colour stored in the palette.
  EXPECT_EQ(palette.grab().toImage().pixelColor(2, 40), QColor(165, 195, 189));
  palette.SetAlternateLook(false);
  EXPECT_EQ(palette.palette().color(QPalette::Window), QColor(179, 196, 227));

  // Enabled for the picture only and switched back, so that the buttons are not drawn greyed out.
  palette.SetForceEnabled(true);
  test::WritePicture(palette, "palette-default.png", 3);
  palette.SetForceEnabled(false);

  int helps = 0;
  palette.OnHelp = [&] { ++helps; };
  palette.btnHelp->click();
  EXPECT_EQ(helps, 1);
  palette.SetPanelEnabled(false);
  EXPECT_FALSE(palette.btnHelp->isEnabled());
  // A disabled button ignores click(), so the counter stays at 1.
  palette.btnHelp->click();
  EXPECT_EQ(helps, 1);
  EXPECT_EQ(palette.btnHelp->toolTip(), "Help");
}

TEST(ToolPalette, DestroyedTargetOrPaletteLeavesNoDanglingLink) {
  PaletteHost host;
  auto* doomed = new TQXEqEditor(&host);
  // The palette does not own its target and must notice its destruction, dropping the pointer and
  // the undo state with it.
  host.palette->SetTarget(doomed);
  delete doomed;
  EXPECT_EQ(host.palette->Target(), nullptr);
  EXPECT_FALSE(host.palette->btnUndo->isEnabled());

  // The palette goes first: the editor's undo changes touch nothing.
  QSignalSpy listener(host.editor, &TQXEqEditor::OnUndoChanged);
  host.palette->SetTarget(host.editor);
  // Opens the More window as well, so the palette is destroyed while that window exists.
  host.palette->ShowMore();
  delete host.palette;
  host.palette = nullptr;
  host.editor->TypeChar(u'x');
  host.editor->Undo();
  // One signal for typing and one for undo: the editor keeps reporting after the palette has gone.
  EXPECT_EQ(listener.count(), 2);
}

// --- More palette ------------------------------------------------------------------

struct MorePaletteLayout : testing::Test {
  TfrmToolPalette owner;
  TfrmMorePalette* more = new TfrmMorePalette(&owner);

  int Start() const { return more->pnlMain->bevelExtent() + 5; }
  QMap<QString, QPoint> Places() const {
    // Direct children only, so buttons nested deeper in the panel would not be taken for palette
    // buttons.
    return PlacesOf(more->pnlMain->findChildren<ui::FaceButton*>(Qt::FindDirectChildrenOnly));
  }
  QList<int> SeparatorTops() const {
    QList<int> tops;
    for (QWidget* line : more->pnlMain->findChildren<QWidget*>("separator")) tops.append(line->y());
    return tops;
  }
};

TEST_F(MorePaletteLayout, TenColumnsSetTheWidth) {
  const int bevels = more->pnlMain->bevelExtent() + more->PaletteBevelExtent();
  EXPECT_EQ(more->Columns(), 10);
  // Ten buttons of 27 make 270, and the bevels plus a margin of 5 are added on both sides. Four
  // columns make 108.
  EXPECT_EQ(more->width(), 2 * (bevels + 5) + 270);
  more->SetColumns(4);
  EXPECT_EQ(more->width(), 2 * (bevels + 5) + 108);
}

TEST_F(MorePaletteLayout, ShowNamesRunsTheFirstThreeGroupsTogether) {
  QStringList all;
  for (int i = 0; i < kPaletteButtonCount; ++i) all.append(PaletteButtons()[i].name);
  more->ShowNames(all.join(u','));
  const QMap<QString, QPoint> places = Places();
  ASSERT_EQ(places.size(), kPaletteButtonCount);
  const int s = Start();
  // Groups 0 to 2 (15 buttons) fill the first row and go on in the second, no gaps.
  EXPECT_EQ(places["plus"], QPoint(s, s));
  // The first group has 5 buttons, the second 6 and the third 4. lt follows cross directly at
  // column 5, and equal, the sixth of its group, is the first to wrap.
  EXPECT_EQ(places["lt"], QPoint(s + 5 * 27, s));
  EXPECT_EQ(places["ne"], QPoint(s + 9 * 27, s));
  EXPECT_EQ(places["equal"], QPoint(s, s + 30));
  EXPECT_EQ(places["over"], QPoint(s + 27, s + 30));
  EXPECT_EQ(places["abs"], QPoint(s + 4 * 27, s + 30));
  // Group 3 (6 buttons) does not fit after the 12-pixel gap: a new row.
  EXPECT_EQ(places["sqrt"], QPoint(s, s + 60));
  EXPECT_EQ(places["pair"], QPoint(s + 5 * 27, s + 60));
  // The line lies 3 pixels above its row. It is drawn here although the row break falls inside a
  // group.
  EXPECT_EQ(SeparatorTops().first(), s + 30 - 3);
  EXPECT_EQ(more->height(), places["subsub"].y() + 35 + more->captionStrip()->minimumHeight() +
                                2 * more->PaletteBevelExtent());
}

TEST_F(MorePaletteLayout, ShowAllSeparatesEveryGroup) {
  more->ShowAll();
  const QMap<QString, QPoint> places = Places();
  const int s = Start();
  // Here the first group ends its row after five buttons, because 135 + 12 + 162 = 309 exceeds
  // 270. Four buttons with a group of six come to 108 + 12 + 162 = 282, which is too wide as well.
  EXPECT_EQ(places["cross"], QPoint(s + 4 * 27, s));
  EXPECT_EQ(places["lt"], QPoint(s, s + 30));  // 5 + gap + 6 buttons do not fit
  EXPECT_EQ(places["over"], QPoint(s, s + 60));
  EXPECT_EQ(places["sqrt"], QPoint(s, s + 90));  // 4 + gap + 6 do not fit either
  EXPECT_EQ(places["alpha"], QPoint(s, s + 210));
  EXPECT_EQ(places["chi"], QPoint(s + 9 * 27, s + 210));  // a full row of ten
  // Adding the 3 pixels back gives the top of the row below, which must be a whole number of 30
  // pixel steps from the start.
  for (int top : SeparatorTops()) EXPECT_EQ((top + 3 - s) % 30, 0);
}

TEST_F(MorePaletteLayout, AGroupWiderThanTheRowWrapsAndANarrowRowStillEnds) {
  more->SetColumns(4);
  more->ShowButtons({"alpha", "beta", "gamma", "epsi", "eta", "theta"});
  QMap<QString, QPoint> places = Places();
  const int s = Start();
  EXPECT_EQ(places["alpha"], QPoint(s, s));
  EXPECT_EQ(places["epsi"], QPoint(s + 3 * 27, s));
  // Four columns take alpha to epsi and leave eta and theta for a second row, with one line
  // between them.
  EXPECT_EQ(places["eta"], QPoint(s, s + 30));
  EXPECT_EQ(SeparatorTops(), QList<int>{s + 27});

  // One column without bevels: the row is narrower than the rule for adding a button
  // wants, yet each row takes one and the layout ends.
  more->pnlMain->setBevel(ui::Bevel{ui::BevelStyle::None, ui::BevelStyle::None});
  more->layout()->setContentsMargins(0, 0, 0, 0);
  more->SetColumns(1);
  more->ShowButtons({"alpha", "beta", "gamma"});
  places = Places();
  // Without a bevel the start is 0 + 5, and rows of one button follow at steps of 30.
  EXPECT_EQ(places["alpha"], QPoint(5, 5));
  EXPECT_EQ(places["beta"], QPoint(5, 35));
  EXPECT_EQ(places["gamma"], QPoint(5, 65));
}

TEST(MorePalette, HidesWhileNoEditorHasTheFocusUnlessClosed) {
  PaletteHost host;
  host.palette->ShowDefaultButtons();
  host.ShowWithFocus(host.editor);
  host.palette->btnMore->click();
  TfrmMorePalette* more = host.palette->MorePalette();
  ASSERT_TRUE(more);
  // Showing the window and the focus notices are handled as events, so they must run before
  // visibility is checked.
  QApplication::processEvents();
  EXPECT_TRUE(more->isVisible());
  EXPECT_EQ(QApplication::activeWindow(), &host);
  EXPECT_EQ(more->CurrentControl(), host.editor);

  host.Focus(host.line);
  EXPECT_FALSE(more->isVisible());
  // This state separates a window hidden because the focus left the editors from one the user
  // closed. The first comes back when an editor gets the focus, the second does not.
  EXPECT_TRUE(more->HiddenByFocus());
  host.Focus(host.other);
  EXPECT_TRUE(more->isVisible());
  // Coming back must not activate the window, or the editor that caused it would lose the focus
  // and the window would hide again.
  EXPECT_EQ(QApplication::activeWindow(), &host);
  EXPECT_EQ(QApplication::focusWidget(), host.other);

  // A click on one of its buttons acts on the focused editor.
  more->pnlMain->findChild<ui::FaceButton*>("alpha")->click();
  EXPECT_EQ(host.other->Text(), "&alpha;");

  test::WritePicture(*more, "palette-more.png", 2);

  more->captionStrip()->findChild<ui::FaceButton*>("closeButton")->click();
  EXPECT_FALSE(more->isVisible());
  // Goes away from the editors and back once more, which would bring back a window hidden by
  // focus.
  host.Focus(host.line);
  host.Focus(host.editor);
  EXPECT_FALSE(more->isVisible());
  host.palette->btnMore->click();
  EXPECT_TRUE(more->isVisible());
  // The button shows the same window again and does not build a second one.
  EXPECT_EQ(host.palette->MorePalette(), more);
}

// --- focus tracker -------------------------------------------------------------------

TEST(ActiveControlManager, PostsOneNoticePerLiveFormAfterEachFocusChange) {
  // The counters are declared before the hosts that hold pointers to them, so they are still there
  // when the hosts are destroyed.
  int first = 0, second = 0, doomed = 0;
  PaletteHost host(&first);
  PaletteHost other(&second);
  auto* gone = new PaletteHost(&doomed);
  host.ShowWithFocus(host.editor);
  QApplication::processEvents();
  // Showing the window has already produced notices, so the count starts again from here.
  first = second = doomed = 0;

  host.editor->setFocus();
  // Two changes in a row before any event is handled must end as one notice for each form, not
  // two.
  host.other->setFocus();
  EXPECT_EQ(first, 0);  // posted, not sent
  // Deleted while a notice for it may be waiting. The notice must be dropped, or it would reach a
  // destroyed form.
  delete gone;
  QApplication::processEvents();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(doomed, 0);
  // The active control is the last one focused, not the one in between, so nothing acts on an
  // outdated control.
  EXPECT_EQ(host.seenActive, host.other);  // handled after the change
  EXPECT_EQ(host.palette->Target(), host.other);
  EXPECT_EQ(other.palette->Target(), nullptr);  // not its editor

  const int forms = TActiveControlManager::Instance().FormCount();
  // Registering a form twice must not add a second entry, since it would then get two notices for
  // a change.
  TActiveControlManager::Instance().RegisterForm(&host);
  EXPECT_EQ(TActiveControlManager::Instance().FormCount(), forms);
}

}  // namespace
}  // namespace krv
