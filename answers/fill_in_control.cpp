/*
 * Runs the drop-down blank on the page: a framed label with the chosen text, an arrow while it is
 * blank, and a list that opens below or above it. The control takes the mouse and key input itself
 * and tells the list what to highlight. DropDown opens the list, CloseUp closes it, and
 * CommitSelection turns the highlighted entry into the shown one and calls OnChange. Measuring and
 * drawing entries share one formula document, so its font must be back to font_ after each use.
 * The fill-in pointer may be null and is tested before use.
 */
#include "answers/fill_in_control.h"

#include <QApplication>
#include <algorithm>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include "answers/fill_in.h"
#include "answers/input_field_controls.h"
#include "answers/response_hint.h"
#include "document/problem.h"
#include "equation/formula_document.h"
#include "platform/canvas/canvas.h"
#include "platform/rtl/color.h"
#include "platform/ui/event_guard.h"

namespace krv {

namespace {

constexpr const char* kFillInControlGuard = "Fill-in";

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Any value other than right or center, including one out of range, aligns left.
Qt::Alignment QtAlignment(int alignment) {
  switch (alignment) {
    case TKRVFillIn::alRight: return Qt::AlignRight;
    case TKRVFillIn::alCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

// Draws a raised face with light top and left edges and dark bottom and right ones. When down, the
// colours swap and the glyph moves one pixel right and down, so the face looks pressed.
void PaintArrowFace(QPainter& painter, const QRect& rect, bool down, const QImage& glyph) {
  const QColor face = QApplication::palette().color(QPalette::Button);
  painter.fillRect(rect, face);
  const QRect edge = rect.adjusted(0, 0, -1, -1);
  painter.setPen(down ? QColor(128, 128, 128) : QColor(255, 255, 255));
  painter.drawLine(edge.topLeft(), edge.topRight());
  painter.drawLine(edge.topLeft(), edge.bottomLeft());
  painter.setPen(down ? QColor(255, 255, 255) : QColor(128, 128, 128));
  painter.drawLine(edge.bottomLeft(), edge.bottomRight());
  painter.drawLine(edge.topRight(), edge.bottomRight());
  const int shift = down ? 1 : 0;
  painter.drawImage(rect.left() + (rect.width() - glyph.width()) / 2 + shift,
                    rect.top() + (rect.height() - glyph.height()) / 2 + shift, glyph);
}

}  // namespace

// ---- The arrow ---------------------------------------------------------------------

QImage TKRVFillinArrowButton::Glyph(const QColor& color) {
  // Drawn on the red key colour, which then becomes transparent.
  QImage glyph(10, 6, QImage::Format_ARGB32);
  glyph.fill(QColor(255, 0, 0));
  QPainter painter(&glyph);
  painter.setPen(color);
  painter.setBrush(color);
  const QPoint corners[] = {QPoint(2, 2), QPoint(8, 2), QPoint(5, 5)};
  painter.drawPolygon(corners, 3);
  // The painter must let go of the image before the loop below changes its pixels directly.
  painter.end();
  for (int y = 0; y < glyph.height(); ++y) {
    for (int x = 0; x < glyph.width(); ++x) {
      // The painter draws without antialiasing by default, so there are no blended edge pixels and
      // an exact comparison finds the whole background.
      if (glyph.pixelColor(x, y) == QColor(255, 0, 0)) glyph.setPixelColor(x, y, Qt::transparent);
    }
  }
  return glyph;
}

TKRVFillinArrowButton::TKRVFillinArrowButton(QWidget* parent) : ui::FaceButton(parent) {
  setCaptionShown(false);
  // The control takes every click, so the list opens and closes in one place.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  // The glyph is made once, with the palette's text colour at construction, and the face painter
  // keeps its own copy.
  const QImage glyph = Glyph(QApplication::palette().color(QPalette::ButtonText));
  setFacePainter([this, glyph](QPainter& painter, const QRect& rect, Face) {
    // The button gets no clicks of its own, so its pressed look comes from whether the parent's
    // list is open. That is why DropDown and CloseUp both have to ask the arrow to repaint.
    const auto* control = dynamic_cast<const TKRVFillInControl*>(parentWidget());
    PaintArrowFace(painter, rect, control && control->Dropped(), glyph);
  });
}

// ---- Placing the list ---------------------------------------------------------------

QPoint FillInListPosition(const QRect& controlOnScreen, int listHeight, const QRect& screen) {
  // The list overlaps the control's lower edge by two pixels.
  const int top = controlOnScreen.top() + controlOnScreen.height() - 2;
  // QRect::bottom() is the last row inside, hence the + 1. On a screen with rows 0 to 767, a
  // control at 700 that is 24 high puts a 100 high list at 722; it would end at 822, past 768, so
  // it goes above, at 600.
  if (top + listHeight > screen.bottom() + 1) return QPoint(controlOnScreen.left(), controlOnScreen.top() - listHeight);
  return QPoint(controlOnScreen.left(), top);
}

int FillInListHeight(int contentHeight, int lineHeight) {
  // A content height of 4 or less counts as an empty list, which still opens one text line high: a
  // line height of 16 gives 18.
  return contentHeight <= 4 ? lineHeight + 2 : contentHeight;
}

// ---- The control ----------------------------------------------------------------------

const QString TKRVFillInControl::BlankText = QStringLiteral(" ");

TKRVFillInControl::TKRVFillInControl(TKRVFillIn* fillIn, QWidget* parent)
    : ui::BevelPanel(parent),
      fillIn_(fillIn),
      label_(new TKRVEqLabelField(this)),
      arrow_(new TKRVFillinArrowButton(this)),
      list_(std::make_unique<TKRVFillInListBox>(*this)) {
  setFocusPolicy(Qt::StrongFocus);
  setBackground(Qt::white);
  // Clicks on the label fall through to the control, which handles them in HandleMousePress.
  label_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  label_->SetAutoSize(false);
  label_->SetIncludeLeading(true);
  label_->SetVAlignment(TQXVAlignment::taTop);
  label_->SetTransparent(true);
  label_->EqDocument().SetSyntaxColoring(false);
  ApplyLabelSettings();
  label_->SetText(BlankText);
  // The open list holds the mouse, so it is closed without a commit as soon as the application
  // loses activation. Using this as the context object ends the connection with the control.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                   ui::guard(kFillInControlGuard, [this](Qt::ApplicationState state) {
                     if (state != Qt::ApplicationActive) CloseUp(false);
                   }));
  PlaceChildren();
}

TKRVFillInControl::~TKRVFillInControl() {
  // An open list means the control may still hold the mouse, and the grab must not outlast it.
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

bool TKRVFillInControl::Done() const { return fillIn_ && fillIn_->Done(); }

void TKRVFillInControl::SetFormulaFont(const CanvasFont& font) {
  font_ = font;
  label_->SetFormulaFont(font);
  // The measuring document may not exist yet; MeasureDoc gives it the stored font when it is
  // created.
  if (measureDoc_) measureDoc_->SetFont(font);
  list_->InvalidateHeights();
}

void TKRVFillInControl::SetMargin(int margin) {
  margin_ = margin;
  PlaceChildren();
}

void TKRVFillInControl::SetAlignment(int alignment) {
  alignment_ = alignment;
  ApplyLabelSettings();
  list_->update();
}

void TKRVFillInControl::SetFormulaMode(bool on) {
  if (on == formulaMode_) return;
  formulaMode_ = on;
  ApplyLabelSettings();
  // Plain and typeset entries differ in height, so heights measured in the other mode no longer
  // hold.
  list_->InvalidateHeights();
}

void TKRVFillInControl::SetInterpretFunctions(bool on) {
  if (on == interpretFunctions_) return;
  interpretFunctions_ = on;
  ApplyLabelSettings();
  list_->InvalidateHeights();
}

// Passes the stored settings to the label and to the measuring document if there is one. Both need
// the same function setting, or entries would be measured differently from how the label shows
// them.
void TKRVFillInControl::ApplyLabelSettings() {
  label_->SetTextMode(!formulaMode_);
  label_->EqDocument().SetInterpretFunctions(interpretFunctions_);
  label_->SetAlignment(QtAlignment(alignment_));
  if (measureDoc_) measureDoc_->SetInterpretFunctions(interpretFunctions_);
}

TQXEqDocument& TKRVFillInControl::MeasureDoc() {
  // Created on first use with the settings stored so far. From then on the setters have to update
  // it, as SetFormulaFont and ApplyLabelSettings do.
  if (!measureDoc_) {
    measureDoc_ = std::make_unique<TQXEqDocument>();
    measureDoc_->SetContainer(this);
    measureDoc_->SetSyntaxColoring(false);
    measureDoc_->SetInterpretFunctions(interpretFunctions_);
    measureDoc_->SetFont(font_);
  }
  return *measureDoc_;
}

void TKRVFillInControl::SetItems(std::vector<TKRVFillInListBox::Item> items) {
  list_->SetItems(std::move(items));
  // The selection is an index into the list, so it is dropped when the new list is too short for
  // it. The label's text is not touched here.
  if (selectedIndex_ >= list_->ItemCount()) selectedIndex_ = -1;
}

// ---- What is shown ----------------------------------------------------------------

void TKRVFillInControl::SetText(const QString& text) {
  // Text that failed before is set again even when unchanged, since what made it fail may have
  // changed meanwhile.
  if (text != label_->Text() || label_->EqError()) {
    try {
      label_->SetText(text);
    } catch (const std::exception&) {
      // The label shows its error text.
    }
  }
  // The text decides the selection here, so a text that is not in the list can still be shown, but
  // then has no entry behind it.
  selectedIndex_ = list_->IndexOfText(text);
  list_->SetItemIndex(selectedIndex_);
  arrow_->setVisible(text.isEmpty() || text == BlankText);
  AutoSize();
  update();
}

void TKRVFillInControl::SetSelected(int index) {
  if (index == selectedIndex_) return;
  // An index outside the list counts as no selection.
  selectedIndex_ = index >= 0 && index < list_->ItemCount() ? index : -1;
  if (selectedIndex_ < 0) {
    SetText(BlankText);
    // SetText looks the blank up in the list and may have found a blank entry, so the selection is
    // set back to none.
    selectedIndex_ = -1;
  } else {
    try {
      label_->SetText(list_->ItemAt(selectedIndex_).text);
    } catch (const std::exception&) {
      // The label shows its error text.
    }
    // The arrow covers part of the label, so it shows only while the label has neither text nor an
    // error to display.
    arrow_->setVisible(label_->DisplayText().isEmpty() && !label_->EqError());
  }
  AutoSize();
  update();
}

TKRVFillInChoice* TKRVFillInControl::SelectedChoice() const {
  // The list's own highlight must be set too: CommitSelection clears it when the blank is taken,
  // and then no choice is reported.
  if (selectedIndex_ < 0 || selectedIndex_ >= list_->ItemCount() || list_->ItemIndex() < 0) return nullptr;
  return list_->ItemAt(selectedIndex_).choice;
}

// ---- Measuring and drawing entries -----------------------------------------------

QSize TKRVFillInControl::MeasureItem(int index) {
  const QString& text = list_->ItemAt(index).text;
  TQXEqDocument& doc = MeasureDoc();
  if (formulaMode_) {
    try {
      doc.SetMarkup(text);
      return QSize(doc.Width(), doc.Height());
    } catch (const std::exception&) {
      // Markup that cannot be typeset is measured as the error text, which is also what DrawItem
      // draws for it.
      return doc.TextExtent(label_->ErrorText());
    }
  }
  // An empty entry is measured as a blank, which gives its row the height of a text line.
  return doc.TextExtent(text.isEmpty() ? BlankText : text);
}

void TKRVFillInControl::DrawItem(QPainter& painter, int index, const QRect& rect, bool selected) {
  painter.fillRect(rect, selected ? QApplication::palette().color(QPalette::Highlight) : QColor(Qt::white));
  const QString& text = list_->ItemAt(index).text;
  CanvasFont font = font_;
  if (selected) {
    const QColor text = QApplication::palette().color(QPalette::HighlightedText);
    font.color = rtl::RGB(text.red(), text.green(), text.blue());
  }
  TQXEqDocument& doc = MeasureDoc();
  doc.SetFont(font);
  bool parsed = false;
  QString shown = text;
  if (formulaMode_) {
    try {
      if (fillIn_ && fillIn_->Problem()) {
        const TKRVProblem& problem = *fillIn_->Problem();
        // The separator settings must be in place before SetMarkup, as the text is laid out with
        // them.
        doc.SetSIComma(problem.SICommaFormatting());
        doc.SetSICommaChar(problem.SICommaChar());
        doc.SetSICommaDecimal(problem.SICommaDecimal());
      }
      doc.SetMarkup(text);
      parsed = true;
    } catch (const std::exception&) {
      // parsed stays false, so the error text is drawn as plain text below.
      shown = label_->ErrorText();
    }
  }
  const int width = parsed ? doc.Width() : doc.TextExtent(shown).width();
  // The inset follows the frame and margin that surround the label, so entries line up with the
  // shown text.
  const int inset = bevelExtent() + margin_ - 1;
  int x = rect.left() + inset;
  // QRect::right() is the last column inside, hence the + 1. In a row from 0 to 99 with inset 3, a
  // text 40 wide starts at 57 and leaves 3 pixels free; centred it starts at 30.
  if (alignment_ == TKRVFillIn::alRight) x = rect.right() + 1 - inset - width;
  if (alignment_ == TKRVFillIn::alCenter) x = rect.left() + (rect.width() - width) / 2;
  Canvas canvas(painter);
  // With a clear brush, the row's fill stays visible behind the text.
  canvas.setBrush(CanvasBrush{0, CanvasBrush::Clear});
  if (parsed) {
    // The document draws from its own origin, so the origin is moved to the entry's place for the
    // time of the drawing.
    CanvasOriginShift shift(canvas, x, rect.top());
    doc.Draw(canvas);
  } else {
    canvas.setFont(font);
    canvas.textOut(x, rect.top(), shown);
  }
  // The document is shared with MeasureDoc's other callers, so the highlight colour must not stay
  // in its font.
  if (selected) doc.SetFont(font_);
}

// ---- Size and layout -----------------------------------------------------------

void TKRVFillInControl::AutoSize() {
  const int frame = 2 * bevelExtent();
  int content = std::max(MeasureDoc().TextExtent(BlankText).width(), arrow_->width());
  // The width fits the widest entry, not the chosen one, so it stays the same whichever is picked.
  // The height follows the label alone. A widest entry of 60, margin 3 and bevel extent 2 give 60
  // + 6 + 4 = 70.
  for (int i = 0; i < list_->ItemCount(); ++i) content = std::max(content, MeasureItem(i).width());
  const QSize size(content + 2 * margin_ + frame, label_->ContentSize().height() + frame);
  if (size != this->size()) resize(size);
  // Called even without a change of size, and needed for a hidden control, whose resize event Qt
  // holds back until it is shown.
  PlaceChildren();
}

void TKRVFillInControl::PlaceChildren() {
  const QRect area = contentsRect();
  label_->setGeometry(area.left() + margin_, area.top(), std::max(0, area.width() - 2 * margin_), area.height());
  // The arrow lies over the right end of the label, one pixel inside the control's edge. The lower
  // bound of 0 keeps a very small control from giving a negative height.
  arrow_->setGeometry(width() - 1 - TKRVFillinArrowButton::kWidth, 1, TKRVFillinArrowButton::kWidth,
                      std::max(0, height() - 2));
}

void TKRVFillInControl::resizeEvent(QResizeEvent* event) {
  ui::BevelPanel::resizeEvent(event);
  PlaceChildren();
}

std::optional<int> TKRVFillInControl::hostedDescent() const {
  try {
    // The distance from the text's baseline to the control's lower edge: the formula's or font's
    // descent plus the bevel below it. It lets the blank sit on the baseline of the surrounding
    // line; a failed layout gives no value.
    const int descent = formulaMode_ ? label_->EqDocument().Descent()
                                     : label_->EqDocument().GetTextMetrics(&font_).descent;
    return descent + bevel().outerWidth + bevel().borderWidth;
  } catch (...) {
    return std::nullopt;
  }
}

void TKRVFillInControl::paintContents(QPainter& painter, const QRect&) {
  if (!fillIn_ || !fillIn_->Done() || fillIn_->Correct()) return;
  const quint32 red = fillIn_->Problem() ? fillIn_->Problem()->WrongMarkColor() : rtl::RGB(191, 35, 36);
  Canvas canvas(painter);
  canvas.setPen(CanvasPen{red});
  canvas.setBrush(CanvasBrush{red});
  const int w = width();
  // Marks a finished wrong answer with a small triangle in the upper right corner. At width 60 its
  // corners are (58, 1), (54, 1) and (58, 5).
  canvas.polygon({QPoint(w - 2, 1), QPoint(w - 6, 1), QPoint(w - 2, 5)});
}

// ---- Opening and closing the list --------------------------------------------------

void TKRVFillInControl::DropDown() {
  // The press that closed the list must not open it again. The flag lasts until the mouse is
  // released or enters the control, or a key is pressed.
  if (justClosed_) return;
  if (dropped_) {
    CloseUp(false);
    return;
  }
  // The control needs the focus while the list is open, because the keys for the list arrive here
  // and losing the focus closes it.
  setFocus(Qt::OtherFocusReason);
  dropped_ = true;
  QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect screenRect = shownOn ? shownOn->geometry() : QRect(0, 0, 1 << 20, 1 << 20);
  const QRect onScreen(mapToGlobal(QPoint(0, 0)), size());
  const int listHeight =
      FillInListHeight(list_->ContentHeight(), MeasureDoc().TextExtent(QStringLiteral("Wq")).height());
  list_->resize(width(), listHeight);
  list_->move(FillInListPosition(onScreen, listHeight, screenRect));
  // Opens with the shown text highlighted, not with what the pointer last touched.
  list_->SetItemIndex(list_->IndexOfText(label_->Text()));
  // Activating the list would take the focus from the control, and focusOutEvent would close it at
  // once.
  list_->showWithoutActivating();
  // The grab brings presses outside the control here, where they close the list. Qt lets only a
  // visible widget grab the mouse.
  if (isVisible()) grabMouse();
  arrow_->update();
}

void TKRVFillInControl::CloseUp(bool commit) {
  if (!dropped_) return;
  justClosed_ = true;
  if (isVisible() && !hasFocus()) setFocus(Qt::OtherFocusReason);
  // Cleared before the list is hidden and the commit runs, so that a CloseUp set off by either
  // returns at once.
  dropped_ = false;
  if (QWidget::mouseGrabber() == this) releaseMouse();
  list_->hide();
  arrow_->update();
  if (commit) CommitSelection();
}

void TKRVFillInControl::CommitSelection() {
  const int index = list_->ItemIndex();
  // Entry 0 stands for the blank. Taking it, an empty entry or no entry at all clears the
  // selection.
  if (index > 0 && !list_->ItemAt(index).text.isEmpty()) {
    SetSelected(index);
  } else {
    list_->SetItemIndex(-1);
    SetSelected(-1);
  }
  // Called for every commit, even when the same entry was taken again.
  if (OnChange) OnChange();
}

void TKRVFillInControl::Step(int delta) {
  const int last = list_->ItemCount() - 1;
  if (last < 0) return;
  // With nothing highlighted the blank is what shows.
  const int current = std::max(list_->ItemIndex(), 0);
  // Steps stop at the ends instead of wrapping around: on the last entry, + 1 gives the same index
  // and nothing is committed.
  const int index = std::clamp(current + delta, 0, last);
  if (index == current) return;
  list_->SetItemIndex(index);
  // With the list closed, each step is a choice of its own and is committed; with it open, only
  // the highlight moves until the user confirms.
  if (!dropped_) CommitSelection();
}

void TKRVFillInControl::SelectNext() { Step(1); }
void TKRVFillInControl::SelectPrevious() { Step(-1); }

// ---- Mouse and keys -------------------------------------------------------------------

void TKRVFillInControl::mousePressEvent(QMouseEvent* event) {
  ui::guarded(kFillInControlGuard, [&] { HandleMousePress(*event); });
}

void TKRVFillInControl::HandleMousePress(QMouseEvent& event) {
  if (dropped_) {
    // While open the control holds the mouse: a press on an entry commits it, any
    // other press closes the list.
    const QPoint inList = list_->mapFromGlobal(event.globalPosition().toPoint());
    const int index = list_->rect().contains(inList) ? list_->ItemAtPoint(inList) : -1;
    if (index >= 0) list_->SetItemIndex(index);
    // Another button on an entry moves the highlight and closes the list, but commits nothing.
    CloseUp(index >= 0 && event.button() == Qt::LeftButton);
    return;
  }
  if (event.button() != Qt::LeftButton || Done() || !isEnabled()) return;
  DropDown();
}

void TKRVFillInControl::mouseMoveEvent(QMouseEvent* event) {
  ui::guarded(kFillInControlGuard, [&] {
    if (!dropped_) return;
    const QPoint inList = list_->mapFromGlobal(event->globalPosition().toPoint());
    const int index = list_->rect().contains(inList) ? list_->ItemAtPoint(inList) : -1;
    // Off the entries the last highlight stays, so Enter still has something to commit.
    if (index >= 0) list_->SetItemIndex(index);
  });
}

void TKRVFillInControl::mouseReleaseEvent(QMouseEvent* event) {
  ui::BevelPanel::mouseReleaseEvent(event);
  ClearJustClosed();
}

void TKRVFillInControl::wheelEvent(QWheelEvent* event) {
  ui::guarded(kFillInControlGuard, [&] {
    if (Done()) return;
    const int delta = event->angleDelta().y();
    // One event is one step, whatever the size of the delta; turning down goes to the next entry.
    if (delta < 0) SelectNext();
    if (delta > 0) SelectPrevious();
  });
  // Accepted even when the fill-in is done, so the wheel does not reach the parent and scroll the
  // text under the pointer.
  event->accept();
}

void TKRVFillInControl::keyPressEvent(QKeyEvent* event) {
  bool used = false;
  ui::guarded(kFillInControlGuard, [&] {
    justClosed_ = false;
    if (dropped_) {
      // An open list swallows every key, so none of them reaches OnKeyPress or the parent.
      used = true;
      if (event->key() == Qt::Key_Escape) {
        CloseUp(false);
      } else if (IsEnterKey(event->key())) {
        CloseUp(true);
      } else {
        list_->HandleKey(event->key(), event->text());
      }
      return;
    }
    if (!Done()) {
      const bool alt = event->modifiers().testFlag(Qt::AltModifier);
      used = true;
      // Must be tested before the plain Down key, which would otherwise take Alt+Down as a step.
      if (event->key() == Qt::Key_F4 || (alt && event->key() == Qt::Key_Down)) {
        DropDown();
      } else if (event->key() == Qt::Key_Up) {
        SelectPrevious();
      } else if (event->key() == Qt::Key_Down) {
        SelectNext();
      } else {
        used = false;
      }
    }
    if (used || !OnKeyPress) return;
    // Both Enter keys are passed on as a carriage return, other keys as the first character of
    // their text. Keys without text, such as the modifiers, are not offered to the handler.
    const QChar typed = IsEnterKey(event->key()) ? QChar(u'\r') : event->text().isEmpty() ? QChar() : event->text().front();
    if (!typed.isNull()) used = OnKeyPress(typed);
  });
  if (used) {
    event->accept();
    return;
  }
  ui::BevelPanel::keyPressEvent(event);
}

void TKRVFillInControl::focusOutEvent(QFocusEvent* event) {
  ui::BevelPanel::focusOutEvent(event);
  // Leaving the control counts as cancelling: the highlighted entry is not committed.
  ui::guarded(kFillInControlGuard, [this] { CloseUp(false); });
}

void TKRVFillInControl::hideEvent(QHideEvent* event) {
  ui::BevelPanel::hideEvent(event);
  ui::guarded(kFillInControlGuard, [this] {
    CloseUp(false);
    if (hint_) hint_->hide();
  });
}

void TKRVFillInControl::enterEvent(QEnterEvent* event) {
  ui::BevelPanel::enterEvent(event);
  // The release after closing may have gone elsewhere, so a pointer coming back clears the flag
  // and the next press can open the list.
  justClosed_ = false;
  ui::guarded(kFillInControlGuard, [this] { ShowResponseHint(); });
}

void TKRVFillInControl::leaveEvent(QEvent* event) {
  ui::BevelPanel::leaveEvent(event);
  if (hint_) hint_->hide();
}

void TKRVFillInControl::ShowResponseHint() {
  if (!fillIn_ || !fillIn_->ShowsResponseHint()) return;
  if (!hint_) {
    hint_ = std::make_unique<TfrmResponseHint>(this);
    hint_->SetInterpretFunctions(false);
    QString response = fillIn_->DisplayTextAt(fillIn_->Selected());
    // Outside formula mode a "-" is plain text, so it goes to the hint as an entity: "x-1" becomes
    // "x&hyphen;1".
    if (!formulaMode_) response.replace(u'-', QStringLiteral("&hyphen;"));
    hint_->SetResponse(response);
  }
  // The hint appears 5 pixels below the control's lower edge and 5 in from its left one.
  hint_->ShowAt(mapToGlobal(QPoint(5, height() + 5)));
}

}  // namespace krv
