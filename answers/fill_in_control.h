#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "platform/richtext/hosted_control.h"
#include "platform/ui/bevel_panel.h"
#include "answers/fill_in_list_box.h"
#include "platform/canvas/canvas_style.h"
#include "platform/ui/face_button.h"

class QImage;

namespace krv {

class TKRVEqLabelField;
class TKRVFillIn;
class TKRVFillInChoice;
class TQXEqDocument;

namespace ui {
class HoverHint;
}

// The drop-down arrow at the right of a fill-in: a combo-box button with a small
// black triangle. The control takes its clicks; it looks pressed while the list is open.
class TKRVFillinArrowButton : public ui::FaceButton {
 public:
  explicit TKRVFillinArrowButton(QWidget* parent);
  static constexpr int kWidth = 15;
  // The 10 x 6 triangle picture, transparent around the triangle.
  static QImage Glyph(const QColor& color);
};

// Where a drop-down list of that height opens for a control at that place of the
// screen: just below it (overlapping its bottom frame), or above it when it would
// pass the screen's bottom.
QPoint FillInListPosition(const QRect& controlOnScreen, int listHeight, const QRect& screen);

// The height of a list whose entries stack `contentHeight` high with its frame: a
// list of no real height still opens one line ("Wq" + 2) high.
int FillInListHeight(int contentHeight, int lineHeight);

// The control of a fill-in: a small bevelled box showing the chosen text (plain or
// typeset) and, while nothing is chosen, a blank with a drop-down arrow. A click, F4
// or Alt+Down opens the list of a blank entry and the choices in display order;
// Up, Down and the wheel step through them at once while it is closed.
class TKRVFillInControl : public ui::BevelPanel, public rt::HostedControl {
 public:
  explicit TKRVFillInControl(TKRVFillIn* fillIn, QWidget* parent = nullptr);
  ~TKRVFillInControl() override;

  // Shown when nothing is chosen.
  static const QString BlankText;

  TKRVFillIn* FillIn() const { return fillIn_; }
  TKRVFillInListBox& List() const { return *list_; }
  TKRVEqLabelField& Label() const { return *label_; }
  TKRVFillinArrowButton& Arrow() const { return *arrow_; }
  ui::HoverHint* ResponseHint() const { return hint_.get(); }
  bool Dropped() const { return dropped_; }
  bool JustClosed() const { return justClosed_; }
  // The press that closed the list is over: a later one may open it again.
  void ClearJustClosed() { justClosed_ = false; }
  int SelectedIndex() const { return selectedIndex_; }
  // Fired when the student commits a choice.
  std::function<void()> OnChange;
  // Given each typed character (Enter as '\r') while the list is closed; true swallows it.
  std::function<bool(QChar key)> OnKeyPress;

  int Margin() const { return margin_; }
  void SetMargin(int margin);
  // 0 left, 1 right, 2 centre, as the fill-in's "align".
  int Alignment() const { return alignment_; }
  void SetAlignment(int alignment);
  bool FormulaMode() const { return formulaMode_; }
  void SetFormulaMode(bool on);
  bool InterpretFunctions() const { return interpretFunctions_; }
  void SetInterpretFunctions(bool on);
  // The font of the shown text and of the list's entries.
  const CanvasFont& FormulaFont() const { return font_; }
  void SetFormulaFont(const CanvasFont& font);
  // Replaces the list's entries (the blank first); the highlight stays when in range.
  void SetItems(std::vector<TKRVFillInListBox::Item> items);
  // The document that measures and draws formula entries; made on first use.
  TQXEqDocument& MeasureDoc();

  // Shows the text and selects the first entry with exactly that text (-1 if none).
  void SetText(const QString& text);
  // Shows entry `index`; -1 shows the blank and the arrow.
  void SetSelected(int index);
  // The choice of the shown entry; none for the blank or without a highlighted entry.
  TKRVFillInChoice* SelectedChoice() const;

  void DropDown();
  void CloseUp(bool commit);
  // The list's highlighted entry becomes the selection; then OnChange.
  void CommitSelection();
  void SelectNext();
  void SelectPrevious();

  // Size of an entry as the list measures it.
  QSize MeasureItem(int index);
  // Draws an entry in its rectangle of the list.
  void DrawItem(QPainter& painter, int index, const QRect& rect, bool selected);
  // Takes the size the content asks for.
  void AutoSize();

  std::optional<int> hostedDescent() const override;

 protected:
  void paintContents(QPainter& painter, const QRect& inside) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool Done() const;
  void PlaceChildren();
  void Step(int delta);
  void ShowResponseHint();
  void ApplyLabelSettings();
  void HandleMousePress(QMouseEvent& event);

  TKRVFillIn* fillIn_;
  TKRVEqLabelField* label_;
  TKRVFillinArrowButton* arrow_;
  std::unique_ptr<TKRVFillInListBox> list_;
  std::unique_ptr<TQXEqDocument> measureDoc_;
  std::unique_ptr<ui::HoverHint> hint_;
  bool dropped_ = false;
  bool justClosed_ = false;
  int selectedIndex_ = -1;
  int margin_ = 2;
  int alignment_ = 0;
  bool formulaMode_ = false;
  bool interpretFunctions_ = false;
  CanvasFont font_;
};

}  // namespace krv
