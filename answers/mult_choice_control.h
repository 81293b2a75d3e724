#pragma once

#include <QPointer>
#include <functional>
#include <vector>

#include "answers/mult_choice.h"
#include "platform/richtext/hosted_control.h"
#include "platform/ui/bevel_panel.h"

class QTimer;

namespace krv {

namespace rt {
class RichView;
}
namespace ui {
class FaceButton;
}

class TKRVMCControl;

// Faces of the choice labels in the "multchoicebuttonsMAD2.bmp" strip.
enum {
  mcfSingleWrong = 0,
  mcfSingleNormal = 1,
  mcfSinglePressed = 2,
  mcfSingleRight = 3,
  mcfSingleDisabled = 4,
  mcfSingleMissed = 6,
  mcfMultiNormal = 7,
  mcfMultiPressed = 8,
  mcfMultiDisabled = 9,
  mcfMultiWrong = 11,
  mcfMultiRight = 12,
  mcfMultiMissed = 13,
};
inline constexpr int kChoiceFaceSize = 15;
inline constexpr const char* kChoiceStripName = "multchoicebuttonsMAD2.bmp";
// The label colour of correct choices once the answers are marked.
inline constexpr QRgb kCorrectLabelColor = 0xFF4774CF;  // RGB(71,116,207)

// One choice in a multiple-choice control: the label area with its radio or tick
// button, and the choice's rich-text body (read-only in the player, an editor in
// the builder).
class TKRVMCAnswerPanel : public QWidget {
 public:
  static constexpr int kLabelWidth = 30;
  static constexpr int kLabelHeight = 18;

  TKRVMCAnswerPanel(TKRVMCControl& control, int index);

  TKRVMCControl& Control() const { return control_; }
  // The model's answer of the panel's own index.
  TKRVMCAnswer* Answer() const;
  QWidget* LabelPanel() const { return labelPanel_; }
  ui::FaceButton* LabelButton() const { return labelButton_; }
  QWidget* BodyPanel() const { return bodyPanel_; }
  rt::RichView* View() const { return view_; }
  // The view as an editor; null in the player.
  rt::RichView* Editor() const;
  bool IsModified() const;
  void SetModified(bool modified);

  bool MarkCorrect() const { return markCorrect_; }
  bool MarkFixed() const { return markFixed_; }
  bool Ticked() const { return ticked_; }
  void SetTicked(bool ticked) { ticked_ = ticked; }
  // In a builder's control the label shows the mark: pressed when correct, bold when fixed.
  void SetCorrect(bool correct);
  void SetFixed(bool fixed);

  // The height the panel needs at width `width` (0: at the present width).
  int MeasureHeight(int width);
  // The label area's width when labels stand left: 30, or what the widest caption needs.
  void SetLabelWidth(int width);
  // Label area at the top or left as the model says; the view takes the rest.
  void AlignChildren();
  void PlaceLabelButton();
  int LabelButtonHeight() const;
  // The least row height that shows the label button whole.
  int LabelButtonRoom() const;
  bool LabelsOnTop() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int LabelAreaWidth() const;

  TKRVMCControl& control_;
  int index_;
  QWidget* labelPanel_;
  ui::FaceButton* labelButton_;
  QWidget* bodyPanel_;
  rt::RichView* view_;
  bool markCorrect_ = false;
  bool markFixed_ = false;
  bool ticked_ = false;
  int labelWidth_ = kLabelWidth;
};

// The live control of a multiple choice: one choice panel per answer, in display
// order, laid out in columns for the width the text gives it. In the player the
// labels take the student's choice; in the builder's editing surface (`Editable`)
// the bodies are editors and a label click marks the correct answer. A finished,
// wrong answer is repeated in a popup while the mouse is over the control.
class TKRVMCControl : public ui::BevelPanel, public rt::HostedControl, public TKRVChoiceInput {
 public:
  TKRVMCControl(TKRVMultChoice& model, bool editable, QWidget* parent = nullptr);
  ~TKRVMCControl() override;

  TKRVMultChoice& Model() const { return model_; }
  // The model is being destroyed: the control no longer stores its edits into it.
  void ModelGone() { modelGone_ = true; }
  bool Editable() const { return editable_; }
  int Columns() const { return columns_; }
  void SetColumns(int columns) { columns_ = columns; }
  void SetSelectedPos(int position) { selectedPos_ = position; }
  int LaidOutWidth() const { return laidOutWidth_; }
  bool Updating() const { return updating_; }
  void SetUpdating(bool updating) { updating_ = updating; }
  // The builder's editor whose text holds the control.
  QWidget* HostEditor() const { return hostEditor_; }
  void SetHostEditor(QWidget* editor) { hostEditor_ = editor; }

  int AnswerPanelCount() const { return static_cast<int>(panels_.size()); }
  TKRVMCAnswerPanel& GetAnswerPanel(int position) const { return *panels_.at(position); }
  // Appends or frees panels from the end; true for each panel made new in `made`.
  void SetPanelCount(int count, std::vector<bool>* made = nullptr);

  // Lays the panels out for width `width` and gives the control's height.
  int ArrangePanels(int width);
  void UpdateSize();
  void EnableChoices();
  void UncheckAll();
  void ResetButtonFaces();
  // Widens every label area to the widest caption ("10." needs more than 30 pixels).
  void FitLabelWidth();
  // A label button was clicked.
  void ChoiceClick(int position);
  // A choice editor's text changed (builder).
  void ChoiceEdited(TKRVMCAnswerPanel& panel);
  // A choice editor lost the focus; leaving the whole control stores the edits.
  void ChoiceEditorLeft(TKRVMCAnswerPanel& panel);
  // Tab (Shift+Tab: `back`) in the editor of the choice at `position` (builder): the next
  // (previous) choice's editor takes the focus, past the last (first) the text around
  // the control, after (before) it. False when the control stands in no editable text.
  bool TabFromChoice(int position, bool back);
  const QString& AnswerHint() const { return answerHint_; }
  // The choice the student's keys act on, marked while the control has the focus: the
  // arrows move it, Space or the choice's label key ("B", "2") selects it.
  int KeyPos() const { return keyPos_; }

  // Fired after every label click (the player's: the exercise changed).
  std::function<void()> OnChoiceClick;

  // The hover popup while it shows; null otherwise.
  QWidget* HoverPopup() const { return hoverPopup_; }
  void ShowHoverPopup();
  // The popup leaves once the mouse is over neither the control nor its children.
  void CheckHoverLeave();

  // TKRVChoiceInput
  int SelectedPos() const override { return selectedPos_; }
  int ChoicePanelCount() const override { return AnswerPanelCount(); }
  bool TickedAt(int position) const override;
  void MarkAnswers() override;
  void ReopenChoices(bool uncheck) override;
  void SetAnswerHint(const QString& text) override;
  void ClearEditorUndo() override;

  // rt::HostedControl
  bool setHostedWidth(int width) override;
  bool printsItself() const override { return true; }
  void printItem(QPainter& painter, const rt::PrintNotice& notice) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void SetButtonFaces(ui::FaceButton& button, int normal, int disabled, int pressed, int marked);
  void SetLabelLook(TKRVMCAnswerPanel& panel, bool greyed, bool correctColor);
  void FreeHoverPopup();
  bool Socratic() const;
  // Answers a choosing key as a radio or check group does; false for other keys.
  bool ChoiceKey(const QKeyEvent& event);
  void MoveKeyPos(int position);
  // The label button at the position, as a click would; a pressed radio stays pressed.
  void PressWithKey(int position);
  // The position whose label the typed text names, or -1.
  int LabelKeyPosition(const QString& typed) const;
  void ShowFocusMark();

  TKRVMultChoice& model_;
  bool editable_;
  int columns_ = 1;
  int selectedPos_ = -1;
  int keyPos_ = 0;
  int laidOutWidth_ = -1;
  bool updating_ = false;
  bool modelGone_ = false;
  QPointer<QWidget> hostEditor_;
  std::vector<TKRVMCAnswerPanel*> panels_;
  QString answerHint_;
  QPointer<QWidget> hoverPopup_;
  QTimer* hoverTimer_ = nullptr;
};

// Where the hover popup of a control goes: (5, control height + 5) below the control's
// top-left; above the control when it would pass the screen's bottom, moved left when
// it would pass its right edge.
QPoint HoverPopupPosition(QPoint controlTopLeft, int controlHeight, QSize popup, const QRect& screen);

// Draws the choice labels' faces into the resources' strip.
class TKRVResources;
void DrawMultChoicePictures(TKRVResources& resources);

}  // namespace krv
