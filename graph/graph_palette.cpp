/*
 * Offers the tool, line style, delete, clear and help buttons with which a user drives a
 * TGraphManager, and paints their faces and the panel behind them. A click travels through
 * buttonClicked to the manager, and the manager's OnToolChanged and OnCursorText callbacks come
 * back to set the button states and the cursor text. The manager is held through a weak link, so
 * it may go before the palette; a palette that goes first clears its callbacks. One table ties
 * tools to buttons, codes and keywords, and serves clicks, state updates and layout alike.
 */
#include "graph/graph_palette.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "graph/gr_primitives.h"
#include "graph/graph_control.h"
#include "graph/graph_factory.h"
#include "graph/graph_manager.h"
#include "platform/ui/event_guard.h"
#include "platform/ui/face_button.h"
#include "platform/ui/presenter.h"

namespace krv {

namespace {

// The two arrange methods compute positions from these pixel sizes, so a changed button size may
// need a new client size as well.
constexpr QSize kToolSize(23, 22);
constexpr QSize kStyleSize(23, 11);
constexpr QSize kWideSize(34, 20);
constexpr QSize kHelpSize(20, 19);
constexpr QSize kHorizontalClient(197, 72);
constexpr QSize kVerticalClient(41, 296);
constexpr Color32 kVerticalEdge = Color32Of(120, 147, 195);

// What a button's face shows.
enum Glyph { gSelect, gPoint, gLine, gParabolaDown, gParabolaSide, gCircle, gFill, gSolid, gDashed, gDelete, gClear, gHelp };

const QColor kInk(32, 48, 96);

// Shapes are placed around the centre of the rectangle, so moving the rectangle moves the whole
// glyph. Disabled buttons get grey ink.
void drawGlyph(QPainter& p, const QRect& r, int glyph, bool enabled) {
  const QColor ink = enabled ? kInk : QColor(150, 150, 160);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(ink, 1.4));
  p.setBrush(Qt::NoBrush);
  const QPointF c = QRectF(r).center();
  switch (glyph) {
    case gSelect: {
      QPainterPath arrow;
      arrow.moveTo(c.x() - 4, c.y() - 7);
      arrow.lineTo(c.x() - 4, c.y() + 5);
      arrow.lineTo(c.x() - 1, c.y() + 2);
      arrow.lineTo(c.x() + 2, c.y() + 7);
      arrow.lineTo(c.x() + 4, c.y() + 6);
      arrow.lineTo(c.x() + 1, c.y() + 1);
      arrow.lineTo(c.x() + 5, c.y() + 1);
      arrow.closeSubpath();
      p.setPen(QPen(ink, 1));
      p.setBrush(Qt::white);
      p.drawPath(arrow);
      break;
    }
    case gPoint:
      p.setBrush(ink);
      p.drawEllipse(c, 3, 3);
      break;
    case gLine: p.drawLine(QPointF(c.x() - 7, c.y() + 6), QPointF(c.x() + 7, c.y() - 6)); break;
    case gParabolaDown: {
      QPainterPath path;
      for (int i = -7; i <= 7; ++i) {
        // At i = 0 the point lies 6 below the centre, and at i = -7 or 7 it lies 12 higher, 6
        // above it. Pixel rows grow downwards, so the curve opens upwards on screen.
        const QPointF q(c.x() + i, c.y() + 6 - 12.0 * i * i / 49);
        if (i == -7) path.moveTo(q);
        else path.lineTo(q);
      }
      p.drawPath(path);
      break;
    }
    case gParabolaSide: {
      QPainterPath path;
      for (int i = -7; i <= 7; ++i) {
        // The same curve turned on its side: the vertex lies 6 left of the centre at i = 0 and
        // both ends lie 6 right of it.
        const QPointF q(c.x() - 6 + 12.0 * i * i / 49, c.y() + i);
        if (i == -7) path.moveTo(q);
        else path.lineTo(q);
      }
      p.drawPath(path);
      break;
    }
    case gCircle: p.drawEllipse(c, 6, 6); break;
    case gFill: {
      p.setPen(QPen(ink, 1));
      p.setBrush(enabled ? QColor(255, 220, 90) : QColor(220, 220, 220));
      QPainterPath blob;
      blob.moveTo(c.x() - 7, c.y() + 5);
      blob.cubicTo(c.x() - 8, c.y() - 8, c.x() + 2, c.y() - 4, c.x() + 7, c.y() - 6);
      blob.lineTo(c.x() + 7, c.y() + 6);
      blob.closeSubpath();
      p.drawPath(blob);
      break;
    }
    case gSolid: p.drawLine(QPointF(r.left() + 4, c.y()), QPointF(r.right() - 3, c.y())); break;
    case gDashed:
      // Dashes of 2.5 pixels start every 5 pixels: a rectangle from 0 to 22 gets three, at 4, 9
      // and 14.
      for (int x = r.left() + 4; x < r.right() - 3; x += 5) p.drawLine(QPointF(x, c.y()), QPointF(x + 2.5, c.y()));
      break;
    case gDelete:
    case gClear:
    case gHelp: {
      QFont font(QStringLiteral("Arial"));
      font.setPixelSize(glyph == gHelp ? 12 : 10);
      font.setBold(true);
      p.setFont(font);
      p.setPen(ink);
      p.drawText(r, Qt::AlignCenter, glyph == gDelete ? QStringLiteral("Delete") : glyph == gClear ? QStringLiteral("Clear") : QStringLiteral("?"));
      break;
    }
    default: break;
  }
}

// A raised face that sinks when pressed or toggled down.
void paintFace(QPainter& p, const QRect& rect, ui::FaceButton::Face face, int glyph) {
  using Face = ui::FaceButton::Face;
  const bool down = face == Face::Down || face == Face::Marked || face == Face::MarkedDisabled;
  const bool enabled = face != Face::Disabled && face != Face::MarkedDisabled;
  // The pen draws one pixel past the rectangle on the right and at the bottom, so it is made
  // smaller to keep the border inside the button.
  const QRect r = rect.adjusted(0, 0, -1, -1);
  QColor fill = down ? QColor(206, 218, 240) : QColor(236, 241, 250);
  if (face == Face::Hover) fill = QColor(250, 252, 255);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(92, 112, 156));
  p.setBrush(fill);
  p.drawRoundedRect(r, 3, 3);
  p.setPen(down ? QColor(120, 140, 180) : Qt::white);
  p.drawLine(r.left() + 1, r.top() + 1, r.right() - 2, r.top() + 1);
  // The glyph moves one pixel right and down with a sunken face, which makes the press visible.
  drawGlyph(p, down ? rect.translated(1, 1) : rect, glyph, enabled);
}

// The "Style" caption of the solid and dashed pair.
QPixmap styleCaption() {
  QPixmap picture(25, 13);
  // A new QPixmap has undefined contents, so it must be filled before text is drawn on it.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(10);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Style"));
  return picture;
}

}  // namespace

// Keeps the manager's address together with a weak link to it. The address is handed out only
// while the link has not expired, so callers must go through live() and be ready for null.
struct TfrmGraphPalette::Hook {
  TGraphManager* manager = nullptr;
  std::weak_ptr<TGraphManager*> link;
  TGraphManager* live() const { return link.expired() ? nullptr : manager; }
};

const QColor& TfrmGraphPalette::FormColor() {
  static const QColor color(154, 174, 210);
  return color;
}

TfrmGraphPalette::TfrmGraphPalette(QWidget* parent) : QWidget(parent), hook_(std::make_unique<Hook>()) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  // Qt no longer clears the widget before a paint, so paintEvent has to cover all of it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  lblCursor = new QLabel(this);
  QFont cursorFont(QStringLiteral("Arial"));
  cursorFont.setPixelSize(13);
  cursorFont.setBold(true);
  lblCursor->setFont(cursorFont);
  lblCursor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette cursorColors = lblCursor->palette();
  cursorColors.setColor(QPalette::WindowText, Qt::white);
  lblCursor->setPalette(cursorColors);

  btnSelect = makeButton(QStringLiteral("Select object"), kToolSize, true, gSelect);
  btnPoint = makeButton(QStringLiteral("Plot point"), kToolSize, true, gPoint);
  btnLine = makeButton(QStringLiteral("Plot line"), kToolSize, true, gLine);
  btnParabolaDown = makeButton(QStringLiteral("Plot vertical parabola "), kToolSize, true, gParabolaDown);
  btnParabolaSide = makeButton(QStringLiteral("Plot horizontal parabola"), kToolSize, true, gParabolaSide);
  btnCircle = makeButton(QStringLiteral("Plot circle"), kToolSize, true, gCircle);
  btnFill = makeButton(QStringLiteral("Fill region"), kToolSize, true, gFill);
  btnSolid = makeButton(QStringLiteral("Make line solid"), kStyleSize, true, gSolid);
  btnDashed = makeButton(QStringLiteral("Make line dashed"), kStyleSize, true, gDashed);
  imgStyle = new QLabel(this);
  imgStyle->setFixedSize(25, 13);
  imgStyle->setPixmap(styleCaption());
  btnDelete = makeButton(QStringLiteral("Delete current object"), kWideSize, false, gDelete);
  btnClearAll = makeButton(QStringLiteral("Clear all drawn objects"), kWideSize, false, gClear);
  btnHelp = makeButton(QStringLiteral("Help"), kHelpSize, false, gHelp);
  // Has to come last, since it moves and shows the buttons made above.
  arrangeButtons();
}

// The manager's callbacks capture this palette, so they must be cleared before it goes.
TfrmGraphPalette::~TfrmGraphPalette() { unhookManager(); }

// Makes one button with a painted face in place of a caption. The painter keeps its own copy of
// the glyph number, so it does not depend on this call's variables.
ui::FaceButton* TfrmGraphPalette::makeButton(const QString& hint, QSize size, bool toggle, int glyph) {
  auto* button = new ui::FaceButton(this);
  button->setFixedSize(size);
  button->setToolTip(hint);
  button->setCheckable(toggle);
  button->setCaptionShown(false);
  button->setFacePainter([glyph](QPainter& p, const QRect& r, ui::FaceButton::Face face) { paintFace(p, r, face, glyph); });
  button->installEventFilter(this);  // Enter presses it, as Space does
  // Qt flips a checkable button before it sends clicked, so buttonClicked already sees the new
  // state.
  connect(button, &QAbstractButton::clicked, this, ui::guard("Graph palette", [this, button] { buttonClicked(button); }));
  return button;
}

// ---- manager ----------------------------------------------------------------------------

TGraphManager* TfrmGraphPalette::Manager() const { return hook_->live(); }

// Clears the callbacks only on a manager that still exists, then forgets it in either case.
void TfrmGraphPalette::unhookManager() {
  if (TGraphManager* old = hook_->live()) {
    old->OnToolChanged = nullptr;
    old->OnCursorText = nullptr;
  }
  hook_->manager = nullptr;
  hook_->link.reset();
}

// The old manager is released before the new one is taken, so that it no longer calls this
// palette. A null manager just disconnects and leaves the buttons as they stand; a new one sets
// them at once from its current tool.
void TfrmGraphPalette::SetManager(TGraphManager* manager) {
  if (manager == Manager()) return;
  unhookManager();
  if (!manager) return;
  hook_->manager = manager;
  hook_->link = manager->WeakLink();
  manager->OnToolChanged = [this](TGraphManager&) { updateToolButtons(); };
  manager->OnCursorText = [this](TGraphManager&) { updateCursorLabel(); };
  updateToolButtons();
}

// ---- buttons ----------------------------------------------------------------------------

namespace {

// The button is a pointer to a member and not to a widget, so a single table works for any
// palette. The keyword is what SetToolNames matches against.
struct ToolButton {
  ui::FaceButton* TfrmGraphPalette::*button;
  int code;
  const char* keyword;
};

const ToolButton kToolButtons[] = {
    {&TfrmGraphPalette::btnSelect, gtSelect, "select"},
    {&TfrmGraphPalette::btnPoint, gtPoint, "point"},
    {&TfrmGraphPalette::btnLine, gtLine, "line"},
    {&TfrmGraphPalette::btnParabolaDown, gtParabolaUpDown, "parabup"},
    {&TfrmGraphPalette::btnParabolaSide, gtParabolaLeftRight, "parabside"},
    {&TfrmGraphPalette::btnCircle, gtCircle, "circle"},
    {&TfrmGraphPalette::btnFill, gtRegion, "region"},
};

}  // namespace

// Without a manager a click does nothing, and this includes Help.
void TfrmGraphPalette::buttonClicked(ui::FaceButton* button) {
  TGraphManager* manager = Manager();
  if (!manager) return;
  if (button == btnSolid || button == btnDashed) {
    // Style 1 is dashed and 0 is solid, the same codes that UpdateButtons reads back.
    const int style = button == btnDashed ? 1 : 0;
    if (IEditableGraphObject* selected = manager->GetSelected()) selected->SetLineStyle(style);
    // The choice changes the selected object, if there is one, and also becomes the manager's own
    // style, which the buttons show when no object is selected.
    manager->LineStyle = style;
  } else if (button == btnDelete) {
    manager->DeleteSelected();
  } else if (button == btnClearAll) {
    const ui::Answer answer = ui::confirm(
        QStringLiteral("This will clear all objects drawn on your graph. Are you sure you \r\nwant to continue?"),
        ui::Buttons::YesCancel);
    // Objects are cleared only on a clear Yes; any other answer leaves them as they are.
    if (answer == ui::Answer::Yes) {
      manager->ClearObjects();
      manager->DoClearAll();
    }
  } else if (button == btnHelp) {
    if (OnHelp) OnHelp(*this);
    return;
  } else {
    toolButtonClicked(button);
  }
  // The manager is asked for again, since after the action there may be none connected.
  if (Manager()) UpdateButtons();
}

// The button has already flipped by now. A mouse click on the pressed tool therefore finds it
// released and sets gtNone, while with the focus on it the button is pressed again and its tool
// stays.
void TfrmGraphPalette::toolButtonClicked(ui::FaceButton* button) {
  for (const ToolButton& entry : kToolButtons) {
    if (this->*entry.button != button) continue;
    // Space or Enter picks the framed tool, also the one picked already.
    if (button->hasFocus()) button->setChecked(true);
    // One tool at a time; clicking the pressed one releases it and leaves no tool.
    if (button->isChecked())
      for (const ToolButton& other : kToolButtons)
        if (this->*other.button != button) (this->*other.button)->setChecked(false);
    Manager()->SetTool(button->isChecked() ? entry.code : gtNone);
    // A tool picked by keys hands them to the graph, where the arrows move its cursor.
    if (button->hasFocus() && button->isChecked())
      if (QWidget* graph = Manager()->Graph()) graph->setFocus(Qt::OtherFocusReason);
    return;
  }
}

// Tab focus leaves mouse clicks without effect on the focus, so clicking a tool does not by itself
// move the focus to its button.
void TfrmGraphPalette::SetTabStops() {
  for (QWidget* button : findChildren<ui::FaceButton*>()) button->setFocusPolicy(Qt::TabFocus);
}

// Lists the stops in a fixed order, leaving out hidden and disabled buttons. While the palette
// itself is not shown, isVisible is false for its buttons and the list is empty.
QList<QWidget*> TfrmGraphPalette::TabStops() const {
  QList<QWidget*> stops;
  for (ui::FaceButton* button : {btnSelect, btnPoint, btnLine, btnParabolaDown, btnParabolaSide, btnCircle, btnFill,
                                 btnSolid, btnDashed, btnDelete, btnClearAll, btnHelp})
    if (button->isVisible() && button->isEnabled()) stops.append(button);
  return stops;
}

// Return and Enter on a button become a click and go no further. Other events pass on untouched,
// so Space still reaches the button's own handling.
bool TfrmGraphPalette::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  auto* button = dynamic_cast<ui::FaceButton*>(watched);
  if (!button || (key != Qt::Key_Return && key != Qt::Key_Enter)) return false;
  button->click();
  return true;
}

// Presses the button of the manager's tool and releases the others; without a manager the code is
// gtNone. Setting the checked state from code does not send clicked, so this cannot run back into
// buttonClicked.
void TfrmGraphPalette::updateToolButtons() {
  TGraphManager* manager = Manager();
  const int code = manager ? manager->ToolCode() : gtNone;
  for (const ToolButton& entry : kToolButtons) (this->*entry.button)->setChecked(entry.code == code);
  UpdateButtons();
}

void TfrmGraphPalette::UpdateButtons() {
  TGraphManager* manager = Manager();
  if (!manager) return;
  // The selected object decides the style buttons only while the select tool is active. With
  // another tool they show the manager's style.
  IEditableGraphObject* selected = manager->ToolCode() == gtSelect ? manager->GetSelected() : nullptr;
  int style = manager->LineStyle;
  bool styleEnabled = manager->ToolCode() != gtCircle && manager->ToolCode() != gtPoint;
  if (selected) {
    style = selected->GetLineStyle();
    // An object that answers 2, as TGraphRegionObject does, has no style to switch, so both style
    // buttons are disabled. Solid then shows as pressed, because anything but 1 counts as solid.
    styleEnabled = style != 2;
  }
  btnDashed->setChecked(style == 1);
  btnSolid->setChecked(style != 1);
  btnSolid->setEnabled(styleEnabled);
  btnDashed->setEnabled(styleEnabled);
  // Delete looks at the selection whatever the tool is, unlike the style buttons above.
  btnDelete->setEnabled(manager->GetSelected() != nullptr);
  btnClearAll->setEnabled(manager->ObjectCount() > 0);
}

// The label is skipped in the vertical layout, which hides it, but OnCursorMoved is still called
// so that its owner can show the position.
void TfrmGraphPalette::updateCursorLabel() {
  TGraphManager* manager = Manager();
  if (!manager) return;
  if (!lblCursor->isHidden()) {
    lblCursor->setText(manager->GetCursorText());
    // Paints at once instead of waiting for the event loop, so the text keeps up with the cursor.
    lblCursor->repaint();
  }
  if (OnCursorMoved) OnCursorMoved(*manager);
}

// ---- layout -----------------------------------------------------------------------------

void TfrmGraphPalette::SetVertical(bool value) {
  if (vertical_ == value) return;
  vertical_ = value;
  arrangeButtons();
  // background() checks only the size of its cached bitmap, so a change of direction has to drop
  // it here.
  background_.reset();
  update();
}

// Takes the keywords of the tools to show, in any letter case; an empty text shows them all.
// Spaces around names are trimmed and empty entries skipped, so "point,, line" gives two names.
// The order of the names has no effect on the layout, which follows the table.
void TfrmGraphPalette::SetToolNames(const QString& commaText) {
  if (commaText.compare(toolNames_.join(QLatin1Char(',')), Qt::CaseInsensitive) == 0) return;
  toolNames_.clear();
  for (const QString& name : commaText.split(QLatin1Char(','), Qt::SkipEmptyParts)) toolNames_.append(name.trimmed());
  arrangeButtons();
}

void TfrmGraphPalette::arrangeButtons() {
  auto listed = [this](const char* keyword) {
    return toolNames_.isEmpty() || toolNames_.contains(QLatin1String(keyword), Qt::CaseInsensitive);
  };
  // Select comes first and is placed even when the names leave it out.
  std::vector<QWidget*> order{btnSelect};
  std::vector<QWidget*> placed;
  for (const ToolButton& entry : kToolButtons) {
    if (entry.code == gtSelect) continue;
    if (listed(entry.keyword)) order.push_back(this->*entry.button);
  }
  // The solid button stands for the whole style group in the list. The arrange methods move the
  // dashed button and the caption along with it.
  if (listed("style")) order.push_back(btnSolid);
  if (vertical_) arrangeVertical(order);
  else arrangeHorizontal(order);
  for (const ToolButton& entry : kToolButtons)
    if (entry.code != gtSelect)
      (this->*entry.button)->setVisible(std::find(order.begin(), order.end(), this->*entry.button) != order.end());
  const bool styled = std::find(order.begin(), order.end(), btnSolid) != order.end();
  btnSolid->setVisible(styled);
  btnDashed->setVisible(styled);
}

// Stacks the listed controls from the top and places the other three from the bottom up, in a
// client of fixed height.
void TfrmGraphPalette::arrangeVertical(const std::vector<QWidget*>& listed) {
  lblCursor->hide();
  const int x = 9;
  int y = 7;
  for (QWidget* control : listed) {
    if (control == btnSolid) {
      btnSolid->move(x - 1, y);
      btnDashed->move(x, btnSolid->geometry().bottom() + 1);
      imgStyle->move(x - 2, btnDashed->geometry().bottom() + 1);
      // Seven tools of 22 pixels with gaps of 3 end at 182, where the solid button then starts.
      // Dashed follows at 193 and the caption at 204, ending at row 216.
      y = imgStyle->geometry().bottom() + 1 + 2;
    } else {
      control->move(x, y);
      y += control->height() + 3;
    }
  }
  setFixedSize(kVerticalClient);
  const int width = kVerticalClient.width(), height = kVerticalClient.height();
  // Counted up from a height of 296, Clear sits at 269, Help at 246 and Delete at 222, just below
  // the full tool column. The left position is provisional, since Clear is lined up with Delete
  // further down.
  btnClearAll->move(0, height - 7 - btnClearAll->height());
  btnHelp->move((width - btnHelp->width()) / 2, btnClearAll->y() - 4 - btnHelp->height());
  btnDelete->move((width - btnDelete->width()) / 2 + 1, btnHelp->y() - 4 - btnDelete->height());
  btnClearAll->move(btnDelete->x(), btnClearAll->y());
}

void TfrmGraphPalette::arrangeHorizontal(const std::vector<QWidget*>& listed) {
  lblCursor->show();
  lblCursor->setGeometry(0, 0, kHorizontalClient.width(), 16);
  const int y = 22;
  const int n = static_cast<int>(listed.size());
  // Keeps the row near the middle: each missing control moves it right by half a button. All 8
  // start at 8, and 6 of them start at 31.
  int x = ((8 - n) * btnSelect->width() + 4) / 2 + 6;
  for (QWidget* control : listed) {
    control->move(x, y);
    if (control == btnSolid) {
      // The dashed button and the caption go below the solid one, so the group takes one place in
      // the row but reaches further down.
      btnDashed->move(x + 1, btnSolid->geometry().bottom() + 1);
      imgStyle->move(btnDashed->x() - 1, btnDashed->geometry().bottom() + 1);
    }
    x += control->width();
  }
  setFixedSize(kHorizontalClient);
  const int half = kHorizontalClient.width() / 2;
  const int row = y + btnSelect->height() + 5;
  btnDelete->move(half - btnDelete->width() - 13, row);
  btnClearAll->move(half + 13, row);
  btnHelp->move((kHorizontalClient.width() - btnHelp->width()) / 2, row + 1);
  const bool styled = std::find(listed.begin(), listed.end(), btnSolid) != listed.end();
  const int clearRight = btnClearAll->x() + btnClearAll->width();
  // The style caption reaches into the row of Delete and Clear, so a short tool row would put it
  // on top of them. With only select, point and style listed, solid lands at 111 while Clear ends
  // at 145, and the group moves 39 right to 150.
  if (styled && btnSolid->x() < clearRight + 5) {
    const int shift = clearRight + 5 - btnSolid->x();
    for (QWidget* w : {static_cast<QWidget*>(btnSolid), static_cast<QWidget*>(btnDashed), static_cast<QWidget*>(imgStyle)})
      w->move(w->x() + shift, w->y());
  }
}

// ---- background -------------------------------------------------------------------------

const Bitmap32& TfrmGraphPalette::background() {
  // The bitmap is drawn again only when the size has changed or the cache was dropped.
  if (background_ && background_->Width() == width() && background_->Height() == height()) return *background_;
  // A palette without area still gets a bitmap of one pixel a side.
  background_ = std::make_unique<Bitmap32>(std::max(1, width()), std::max(1, height()));
  Bitmap32& b = *background_;
  const QColor& form = FormColor();
  const Color32 formColor = Color32Of(form.red(), form.green(), form.blue());
  // This colour shows where the rounded rectangle leaves the corners open.
  b.Clear(vertical_ ? kVerticalEdge : Color32Of(255, 255, 255));
  const FixedRect whole{0, 0, (width() - 1) * FixedOne, height() * FixedOne};
  GRDrawRoundRect(b, whole, 10 * FixedOne, 15, formColor);
  // The side that touches the graph runs straight into it.
  if (vertical_) b.FillRect(width() - 10, 0, width(), height(), formColor);
  else b.FillRect(0, 0, width(), 10, formColor);
  return b;
}

void TfrmGraphPalette::paintEvent(QPaintEvent*) {
  ui::guarded("Graph palette", [this] {
    QPainter painter(this);
    painter.drawImage(0, 0, background().Image());
  });
}

}  // namespace krv
